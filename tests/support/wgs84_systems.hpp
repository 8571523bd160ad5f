// GCS_WGS_1984 and UTM zone 31N on it as spatial-reference arguments of the
// agent, for the Transform checks and benchmark that move data between them.
#ifndef HX_TESTS_SUPPORT_WGS84_SYSTEMS_HPP
#define HX_TESTS_SUPPORT_WGS84_SYSTEMS_HPP

#include "agent.h"

namespace hxtest {

inline constexpr char kWgs84Text[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
inline constexpr char kUtm31Text[] =
    "PROJCS[\"WGS_1984_UTM_Zone_31N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// A reference of srid 1 on the description, with one false origin for x
// and y and their units per system unit.
inline hxagent::SpatialRef spatial_ref(const char *description, double false_xy, double units) {
  hxagent::SpatialRef r;
  r.srid = 1;
  r.false_x = r.false_y = false_xy;
  r.xy_units = units;
  r.description = description;
  return r;
}

}  // namespace hxtest

#endif
