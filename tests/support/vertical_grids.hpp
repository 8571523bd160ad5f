// Vertical grid handles for tests: a grid file opened by its format's
// reader and loaded in memory or on demand, owned by the test; and the
// transform of one position.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "qv_vtm.h"

namespace hxtest {

struct VtmCloser {
  void operator()(qv_vtm_hdr *h) const { qv_vtm_hdr_close(h); }
};
using VtmHandle = std::unique_ptr<qv_vtm_hdr, VtmCloser>;

struct VtmFormat {
  const char *name;
  qv_vtm_hdr *(*open)(const char *, FILE *);
  int (*from_file)(qv_vtm_hdr *, int, int);
};
inline constexpr VtmFormat kVtmVtd{"VTGridFile", qv_vtm_vtgridfile_hdr_open,
                                   qv_vtm_vtgridfile_hdr_from_file};
inline constexpr VtmFormat kVtmEgm96{"EGM96", qv_vtm_egm96_hdr_open, qv_vtm_egm96_hdr_from_file};
inline constexpr VtmFormat kVtmGeoid{"GEOID", qv_vtm_geoid_hdr_open, qv_vtm_geoid_hdr_from_file};
inline constexpr VtmFormat kVtmVertcon{"VERTCON", qv_vtm_vertcon_hdr_open,
                                       qv_vtm_vertcon_hdr_from_file};

// The file at path read by the format and loaded; none on a failure.
inline VtmHandle load_vtm(const std::string &path, const VtmFormat &f, int interpolation,
                          bool in_memory) {
  FILE *file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(file, nullptr) << path;
  if (!file) return nullptr;
  qv_vtm_hdr *h = f.open(path.c_str(), file);
  if (!h) {
    std::fclose(file);
    ADD_FAILURE() << "open " << path;
    return nullptr;
  }
  if (f.from_file(h, interpolation, 0) != 0) {
    qv_vtm_hdr_close(h);
    ADD_FAILURE() << "header of " << path;
    return nullptr;
  }
  // Without constants a loaded handle stays the caller's; a failed load
  // closed it.
  if (qv_vtm_std_load_constants(nullptr, h, in_memory ? 1 : 0, nullptr) != 1) {
    ADD_FAILURE() << "load of " << path;
    return nullptr;
  }
  return VtmHandle(h);
}

// One height at (lon, lat) in degrees through a transform of the grid
// loops; the count it returned.
struct VtmOne {
  int count;
  double height;
};
using VtmLoop = int (*)(const qv_vtm_hdr *, double, double, double, double, int, int,
                        const double (*)[2], double *);
inline VtmOne vtm_one(const qv_vtm_hdr *h, double lon, double lat, double height, int direction = 0,
                      VtmLoop loop = qv_vtm_transform) {
  constexpr double kRad = 0.017453292519943295;
  const double xy[1][2] = {{lon, lat}};
  double z = height;
  const int count = loop(h, kRad, 0, 1, 1, direction, 1, xy, &z);
  return {count, z};
}

}  // namespace hxtest
