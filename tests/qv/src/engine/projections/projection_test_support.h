// Small helpers the projection tests share: degrees, owned coordinate
// systems read from text, and projected CS texts over a named figure.
#ifndef HX_TESTS_PROJECTIONS_SUPPORT_H
#define HX_TESTS_PROJECTIONS_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "qv_coordsys.h"
#include "qv_point_drivers.h"
#include "qv_vectors.h"

namespace hxtest {

inline constexpr double kDegree = 0.017453292519943295;
inline double radians(double degrees) { return degrees * kDegree; }

// The two figures the projections' own tests run on.
inline constexpr qv_spheroid_pair kSpherePair{6378137.0, 0.0};
inline constexpr qv_spheroid_pair kWgs84Pair{6378137.0, 0.0066943799901413165};

struct coordsys_deleter {
  void operator()(qv_coordsys *cs) const { qv_coordsys_del(cs); }
};
using coordsys_ptr = std::unique_ptr<qv_coordsys, coordsys_deleter>;

inline coordsys_ptr read_cs(const std::string &text) {
  return coordsys_ptr(qv_coordsys_from_string(text.c_str()));
}
inline qv_projcs *as_projcs(const coordsys_ptr &cs) {
  return reinterpret_cast<qv_projcs *>(cs.get());
}

// Bitwise equality of point arrays, NaN payloads included.
inline bool same_bits(const double (*a)[2], const double (*b)[2], int n) {
  return std::memcmp(a, b, sizeof(double[2]) * static_cast<size_t>(n)) == 0;
}

// EPSG:3388 and EPSG:3395 as PROJ's projinfo writes them in the WKT1
// variant this library reads.
inline constexpr const char kCaspianSeaMercator[] =
    "PROJCS[\"Pulkovo_1942_Caspian_Sea_Mercator\",GEOGCS[\"GCS_Pulkovo_1942\",DATUM[\"D_Pulkovo_"
    "1942\",SPHEROID[\"Krasovsky_1940\",6378245.0,298.3]],PRIMEM[\"Greenwich\",0.0],UNIT["
    "\"Degree\","
    "0.0174532925199433]],PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER["
    "\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",51.0],PARAMETER[\"Standard_Parallel_"
    "1\",42.0],UNIT[\"Meter\",1.0]]";
inline constexpr const char kWorldMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
    "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
    "0.0174532925199433]],PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER["
    "\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\","
    "0.0],UNIT[\"Meter\",1.0]]";

// A Mercator CS on WGS 84 with the geographic and linear units and the
// false easting (in the linear unit) given.
inline std::string mercator_text(const char *angular_unit, double angular_factor,
                                 const char *linear_unit, double linear_factor,
                                 double false_easting, double central_meridian = 0.0) {
  char text[1024];
  std::snprintf(
      text, sizeof text,
      "PROJCS[\"Test\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
      "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"%s\",%.17g]],"
      "PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",%.17g],PARAMETER["
      "\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",%.17g],PARAMETER["
      "\"Standard_Parallel_1\",0.0],UNIT[\"%s\",%.17g]]",
      angular_unit, angular_factor, false_easting, central_meridian, linear_unit, linear_factor);
  return text;
}

// The parameter array of a projection call, by the slots' names (radians
// and metres); the second standard parallel is the first unless given, as
// the parameter array fills it.
struct parms {
  double false_easting = 0, false_northing = 0, lambda0 = 0, phi1 = 0;
  std::optional<double> phi2 = std::nullopt;
  double k0 = 1, phi0 = 0;
  struct array {
    double values[QV_PARM_SLOTS] = {};
  };
  array slots() const {
    array a;
    a.values[0] = false_easting;
    a.values[1] = false_northing;
    a.values[2] = lambda0;
    a.values[3] = phi1;
    a.values[4] = phi2.value_or(phi1);
    a.values[5] = k0;
    a.values[6] = phi0;
    return a;
  }
};

// A grid's text read, one point (degrees) projected through the drivers to
// (x, y) in the grid's unit within tolerance, and back to the point.
inline void expect_through_drivers(const char *text, double lon, double lat, double x, double y,
                                   double tolerance) {
  coordsys_ptr cs = read_cs(text);
  ASSERT_TRUE(qv_projcs_p(cs.get())) << text;
  double xy[1][2] = {{lon, lat}};
  ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1) << text;
  EXPECT_NEAR(xy[0][0], x, tolerance) << text;
  EXPECT_NEAR(xy[0][1], y, tolerance) << text;
  ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1) << text;
  EXPECT_NEAR(xy[0][0], lon, 1e-12) << text;
  EXPECT_NEAR(xy[0][1], lat, 1e-12) << text;
}

// A parameter array by (slot, value) pairs, radians and metres; the scale
// factor (slot 5) is 1 unless given, as the parameter array fills it.
struct slot_array {
  double values[QV_PARM_SLOTS] = {};
  slot_array(std::initializer_list<std::pair<int, double>> list) {
    values[5] = 1.0;
    for (const auto &[slot, value] : list) values[slot] = value;
  }
};

// One projection routine on a copy of the parameter array, no block given.
inline int run_slots(qv_prj_point_fn fn, const qv_spheroid_pair &pair, slot_array p,
                     double (*xy)[2], int n) {
  return fn(&pair, p.values, n, xy, nullptr, nullptr);
}

// The parameter array of a transverse Mercator: central meridian, scale
// and latitude of origin (radians), the other slots 0.
struct tm_parms {
  double values[QV_PARM_SLOTS] = {};
  explicit tm_parms(double lambda0 = 0, double phi0 = 0, double k0 = 0.9996) {
    values[2] = lambda0;
    values[5] = k0;
    values[6] = phi0;
  }
};

}  // namespace hxtest

#endif
