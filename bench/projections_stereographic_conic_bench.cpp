// The conformal conic (two standard parallels, EPSG:32040's Texas South
// Central on Clarke 1866), Stereographic oblique and polar, and
// Double_Stereographic (RD New's origin on Bessel 1841) through the
// drivers against PROJ's lcc, stere and sterea, 1e6 points of each one's
// area; Ney's modified conic, which PROJ lacks, is timed against PROJ's lcc
// on the same cone.
#include "projection_bench.h"

namespace {

using hxref::peer_angle;
using hxref::peer_figure;
using hxref::peer_number;

// Five cases each pair a coordinate system text of ours with a function that writes the PROJ
// definition to time it against. The functions read the parameter slots (2 the central meridian, 3
// and 4 the parallels, 5 the scale, 6 the latitude of origin) and the spheroid pair instead of
// fixed numbers, so PROJ's cone or centre follows the case. False easting and northing are not
// written into the strings. The macro calls at the end take the finished cases.
std::string peer_lcc(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=lcc +lat_1=" + peer_angle(p[3]) + " +lat_2=" + peer_angle(p[4]) +
         " +lat_0=" + peer_angle(p[6]) + " +lon_0=" + peer_angle(p[2]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}
std::string peer_stere(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=stere +lat_0=" + peer_angle(p[6]) + " +lon_0=" + peer_angle(p[2]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}
// sterea goes through the conformal sphere, as a double projection does; stere on an ellipsoid
// gives other coordinates away from the centre, so the two names are not interchangeable.
std::string peer_sterea(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=sterea +lat_0=" + peer_angle(p[6]) + " +lon_0=" + peer_angle(p[2]) +
         " +k_0=" + peer_number(p[5]) + peer_figure(pair);
}

const hxref::figure kBessel{"Bessel 1841", "Bessel_1841", 6377397.155, 299.1528128};
// Shared by kLcc and kNey, so that one peer_lcc string serves both. It must stay above them:
// namespace constants built at run time are initialized in order of definition. It names no scale
// factor, so +k_0 is whatever slot 5 holds without one.
const hxref::parameter_list kTexasCone = {{"False_Easting", 600000.0},
                                          {"Central_Meridian", -99.0},
                                          {"Standard_Parallel_1", 28.38333333333333},
                                          {"Standard_Parallel_2", 30.28333333333333},
                                          {"Latitude_Of_Origin", 27.83333333333333}};

// The area's longitudes count from the central meridian: -30 to 30 about -99 covers -129 to -69
// degrees.
const hxbench::projection_bench kLcc{
    "lambert_conformal_conic_2sp",
    hxref::projcs_text("Lambert_Conformal_Conic", hxref::kClarke1866, kTexasCone), peer_lcc,
    {-30.0, 30.0, 0.0, 60.0}};
const hxbench::projection_bench kNey{
    "ney_modified_conic_vs_lcc",
    hxref::projcs_text("Ney_Modified_Conic", hxref::kClarke1866, kTexasCone), peer_lcc,
    {-30.0, 30.0, 0.0, 60.0}};
const hxbench::projection_bench kStereOblique{
    "stereographic_oblique",
    hxref::projcs_text("Stereographic", hxref::kWgs84,
                       {{"Central_Meridian", 10.0}, {"Scale_Factor", 0.9999},
                        {"Latitude_Of_Origin", 52.0}}),
    peer_stere,
    {-40.0, 40.0, 20.0, 85.0}};
// A latitude of origin of 90 selects the polar form, hence the full circle of longitudes with the
// pole as the upper bound.
const hxbench::projection_bench kSterePolar{
    "stereographic_polar_ups_north",
    hxref::projcs_text("Stereographic", hxref::kWgs84,
                       {{"False_Easting", 2e6}, {"False_Northing", 2e6}, {"Central_Meridian", 0.0},
                        {"Scale_Factor", 0.994}, {"Latitude_Of_Origin", 90.0}}),
    peer_stere,
    {-180.0, 180.0, 60.0, 90.0}};
const hxbench::projection_bench kDoubleStere{
    "double_stereographic_rd_new",
    hxref::projcs_text("Double_Stereographic", kBessel,
                       {{"False_Easting", 155000.0}, {"False_Northing", 463000.0},
                        {"Central_Meridian", 5.38763888888889}, {"Scale_Factor", 0.9999079},
                        {"Latitude_Of_Origin", 52.15616055555555}}),
    peer_sterea,
    {-10.0, 10.0, 45.0, 60.0}};

}  // namespace

HXBENCH_PROJECTION(kLcc);
HXBENCH_PROJECTION(kStereOblique);
HXBENCH_PROJECTION(kSterePolar);
HXBENCH_PROJECTION(kDoubleStere);
HXBENCH_PROJECTION(kNey);
