// PROJ's hgridshift on an NTv2 file by absolute path: (longitude, latitude)
// pairs in radians through proj_trans_generic, either way; the comparison
// of a grid method's runs with it; and a transformation object of a grid
// method between two GRS 1980 systems in degrees, for the point driver.
#ifndef HX_TESTS_REFERENCE_HGRIDSHIFT_PEER_H
#define HX_TESTS_REFERENCE_HGRIDSHIFT_PEER_H

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "grid_shifts.hpp"
#include "qv_geogtran.h"

namespace hxtest {

inline LonLat hgridshift(const std::string &gsb, const LonLat &in, PJ_DIRECTION direction) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, ("+proj=hgridshift +grids=" + gsb).c_str());
  EXPECT_NE(pj, nullptr) << proj_errno_string(proj_context_errno(ctx));
  LonLat out = in;
  if (pj && !out.empty()) {
    const size_t stride = sizeof out[0];
    proj_trans_generic(pj, direction, &out[0][0], stride, out.size(), &out[0][1], stride, out.size(),
                       nullptr, 0, 0, nullptr, 0, 0);
  }
  if (pj) proj_destroy(pj);
  proj_context_destroy(ctx);
  return out;
}

// How two runs of (longitude, latitude) radians differ, in degrees.
struct Difference {
  double worst = 0;
  int beyond = 0;  // coordinates further apart than the tolerance
  int first = -1;  // the first point with one
};

inline Difference compare(const LonLat &ours, const LonLat &peer, double tolerance_deg) {
  constexpr double kDegrees = 57.29577951308232;
  Difference d;
  for (size_t i = 0; i < ours.size() && i < peer.size(); ++i)
    for (int k = 0; k < 2; ++k) {
      const double diff = std::fabs(ours[i][k] - peer[i][k]) * kDegrees;
      d.worst = std::fmax(d.worst, diff);
      if (!(diff <= tolerance_deg)) {
        if (d.beyond++ == 0) d.first = static_cast<int>(i);
      }
    }
  return d;
}

// Every point of a run shifted and within the tolerance of the peer's, both
// ways; the worst difference in degrees.
inline double expect_agreement(const ShiftRun &run, const LonLat &peer_fwd, const LonLat &peer_inv,
                               double tolerance_deg) {
  const int n = static_cast<int>(peer_fwd.size());
  EXPECT_EQ(run.fwd_count, n);
  EXPECT_EQ(run.inv_count, n);
  const Difference fwd = compare(run.fwd, peer_fwd, tolerance_deg);
  const Difference inv = compare(run.inv, peer_inv, tolerance_deg);
  EXPECT_EQ(fwd.beyond, 0) << "forward, first at point " << fwd.first;
  EXPECT_EQ(inv.beyond, 0) << "inverse, first at point " << inv.first;
  return std::fmax(fwd.worst, inv.worst);
}

inline std::string grid_transformation(const char *method, const std::string &dataset, double value) {
  const std::string gcs =
      "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  char parameter[160];
  std::snprintf(parameter, sizeof parameter, "PARAMETER[\"Dataset_%s\",%.1f]", dataset.c_str(), value);
  return "GEOGTRAN[\"T\"," + gcs + "," + gcs + ",METHOD[\"" + method + "\"]," + parameter + "]";
}

struct GeogtranDeleter {
  void operator()(qv_geogtran *gt) const { qv_geogtran_del(gt); }
};
using GeogtranPtr = std::unique_ptr<qv_geogtran, GeogtranDeleter>;

}  // namespace hxtest

#endif
