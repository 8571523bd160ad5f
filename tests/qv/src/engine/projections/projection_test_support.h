// Small helpers the projection tests share: degrees, owned coordinate
// systems read from text, and projected CS texts over a named figure.
#ifndef HX_TESTS_PROJECTIONS_SUPPORT_H
#define HX_TESTS_PROJECTIONS_SUPPORT_H

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "qv_coordsys.h"
#include "qv_point_drivers.h"
#include "qv_vectors.h"

namespace hxtest {

inline constexpr double kDegree = 0.017453292519943295;
inline double radians(double degrees) { return degrees * kDegree; }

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
