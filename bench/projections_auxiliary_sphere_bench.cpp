// The auxiliary-sphere variants through the drivers against PROJ's twin of
// their base on +R (the same sphere), 1e6 points each: Mercator on types 0
// and 3, Stereographic and Lambert azimuthal equal area on type 3 (type 3
// adds two latitude conversions per point, types 0 to 2 none). The base
// Mercator on the sphere of radius a runs beside type 0 for the cost of the
// variant's own step.
#include <cmath>

#include "projection_bench.h"
#include "qv_spheroid_math.h"

namespace {

// The radius slot 12 picks, for the peer's +R.
double radius_of(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const int type = static_cast<int>(parms[12] + 0.001);
  if (type == 1) return pair.a * std::sqrt(1 - pair.e2);
  if (type == 2 || type == 3) return qv_auth_r(pair.a, pair.e2);
  return pair.a;
}
std::string on_radius(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return " +lon_0=" + hxref::peer_angle(parms[2]) + " +R=" + hxref::peer_number(radius_of(parms, pair));
}
std::string peer_merc(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=merc +lat_ts=" + hxref::peer_angle(parms[3]) + on_radius(parms, pair);
}
std::string peer_stere(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=stere +lat_0=" + hxref::peer_angle(parms[6]) +
         " +k_0=" + hxref::peer_number(parms[5]) + on_radius(parms, pair);
}
std::string peer_laea(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=laea +lat_0=" + hxref::peer_angle(parms[6]) + on_radius(parms, pair);
}

std::string mercator(const hxref::figure &f, const char *projection, double type) {
  return hxref::projcs_text(projection, f,
                            {{"False_Easting", 0.0},
                             {"False_Northing", 0.0},
                             {"Central_Meridian", 0.0},
                             {"Standard_Parallel_1", 0.0},
                             {"Auxiliary_Sphere_Type", type}});
}

const hxref::area kWorld{-180.0, 180.0, -85.0, 85.0};
const hxref::area kAroundCentre{-40.0, 40.0, 20.0, 85.0};

const hxbench::projection_bench kMercatorBase{
    "mercator_base_sphere", mercator(hxref::kSphere, "Mercator", 0), peer_merc, kWorld};
const hxbench::projection_bench kMercatorType0{
    "mercator_auxs_type0", mercator(hxref::kWgs84, "Mercator_Auxiliary_Sphere", 0), peer_merc,
    kWorld};
const hxbench::projection_bench kMercatorType3{
    "mercator_auxs_type3", mercator(hxref::kWgs84, "Mercator_Auxiliary_Sphere", 3), peer_merc,
    kWorld};
const hxbench::projection_bench kStereographicType3{
    "stereographic_auxs_type3",
    hxref::projcs_text("Stereographic_Auxiliary_Sphere", hxref::kWgs84,
                       {{"False_Easting", 0.0},
                        {"False_Northing", 0.0},
                        {"Central_Meridian", 10.0},
                        {"Scale_Factor", 0.9999},
                        {"Latitude_Of_Origin", 52.0},
                        {"Auxiliary_Sphere_Type", 3.0}}),
    peer_stere, kAroundCentre};
const hxbench::projection_bench kLaeaType3{
    "laea_auxs_type3",
    hxref::projcs_text("Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", hxref::kWgs84,
                       {{"False_Easting", 0.0},
                        {"False_Northing", 0.0},
                        {"Central_Meridian", 10.0},
                        {"Latitude_Of_Origin", 52.0},
                        {"Auxiliary_Sphere_Type", 3.0}}),
    peer_laea, kAroundCentre};

}  // namespace

HXBENCH_PROJECTION(kMercatorBase);
HXBENCH_PROJECTION(kMercatorType0);
HXBENCH_PROJECTION(kMercatorType3);
HXBENCH_PROJECTION(kStereographicType3);
HXBENCH_PROJECTION(kLaeaType3);
