// The cylindrical family through the drivers against PROJ on the same 1e6
// points: Plate_Carree (eqc), Miller (mill), Cylindrical_Equal_Area on WGS 84
// (cea), Cassini (cass, within 1.5 degrees of its meridian) and Polyconic
// (poly, within 30 degrees), forward and inverse; the ellipsoidal
// equidistant cylindrical has no PROJ twin and its PROJ rows run eqc on the
// sphere of radius a, for scale only.
#include "projection_bench.h"

namespace {

using hxref::peer_angle;
using hxref::peer_number;

std::string lon0(const double parms[QV_PARM_SLOTS]) { return " +lon_0=" + peer_angle(parms[2]); }
std::string sphere_of_a(const qv_spheroid_pair &pair) { return " +R=" + peer_number(pair.a); }

std::string peer_eqc(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=eqc +lat_ts=" + peer_angle(parms[3]) + lon0(parms) + sphere_of_a(pair);
}
std::string peer_mill(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=mill" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_cea(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=cea +lat_ts=" + peer_angle(parms[3]) + lon0(parms) + hxref::peer_figure(pair);
}
std::string peer_cass(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=cass +lat_0=" + peer_angle(parms[6]) + lon0(parms) + hxref::peer_figure(pair);
}
std::string peer_poly(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=poly +lat_0=" + peer_angle(parms[6]) + lon0(parms) + hxref::peer_figure(pair);
}

const hxref::area kWorld{-180.0, 180.0, -85.0, 85.0};

const hxbench::projection_bench kPlateCarree{
    "plate_carree",
    hxref::projcs_text("Plate_Carree", hxref::kWgs84, {{"Central_Meridian", 0.0}}), peer_eqc,
    kWorld};
const hxbench::projection_bench kMiller{
    "miller", hxref::projcs_text("Miller_Cylindrical", hxref::kWgs84, {{"Central_Meridian", 0.0}}),
    peer_mill, kWorld};
const hxbench::projection_bench kEqualArea{
    "cylindrical_eqarea_wgs84",
    hxref::projcs_text("Cylindrical_Equal_Area", hxref::kWgs84,
                       {{"Central_Meridian", 10.0}, {"Standard_Parallel_1", 30.0}}),
    peer_cea, kWorld};
const hxbench::projection_bench kCassini{
    "cassini_wgs84",
    hxref::projcs_text("Cassini", hxref::kWgs84,
                       {{"False_Easting", 5e5}, {"Central_Meridian", 35.0},
                        {"Scale_Factor", 1.0}, {"Latitude_Of_Origin", 31.0}}),
    peer_cass, {-1.5, 1.5, -80.0, 80.0}};
const hxbench::projection_bench kPolyconic{
    "polyconic_wgs84",
    hxref::projcs_text("Polyconic", hxref::kWgs84,
                       {{"Central_Meridian", -96.0}, {"Latitude_Of_Origin", 30.0}}),
    peer_poly, {-30.0, 30.0, -85.0, 85.0}};
const hxbench::projection_bench kEllipsoidalEquidistant{
    "equidistant_cylindrical_ellipsoidal_wgs84",
    hxref::projcs_text("Equidistant_Cylindrical_Ellipsoidal", hxref::kWgs84,
                       {{"Central_Meridian", 0.0}, {"Standard_Parallel_1", 34.0}}),
    peer_eqc, kWorld};

}  // namespace

HXBENCH_PROJECTION(kPlateCarree);
HXBENCH_PROJECTION(kMiller);
HXBENCH_PROJECTION(kEqualArea);
HXBENCH_PROJECTION(kCassini);
HXBENCH_PROJECTION(kPolyconic);
HXBENCH_PROJECTION(kEllipsoidalEquidistant);
