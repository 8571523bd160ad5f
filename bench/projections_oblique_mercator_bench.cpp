// The oblique Mercator family through the drivers against PROJ, 1e6 points
// within 15 degrees of the centre: the Hotine centre form on the Swiss
// grid's line (CH1903+ LV95's centre and azimuth, on Bessel) against omerc,
// the Borneo rectified skew orthomorphic (centre form, rotation given)
// against omerc +gamma, and Laborde on Madagascar's grid against labrd.
#include "projection_bench.h"

namespace {

constexpr hxref::figure kBessel{"Bessel 1841", "Bessel_1841", 6377397.155, 299.1528128};
constexpr hxref::figure kEverest1967{"Everest 1830 (1967)", "Everest_Definition_1967",
                                     6377298.556, 300.8017};
constexpr hxref::figure kInternational{"International 1924", "International_1924", 6378388.0,
                                       297.0};

std::string omerc(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=omerc +lonc=" + hxref::peer_angle(p[10]) + " +lat_0=" + hxref::peer_angle(p[11]) +
         " +alpha=" + hxref::peer_angle(p[7]) + " +k_0=" + hxref::peer_number(p[5]) +
         hxref::peer_figure(pair);
}
std::string omerc_gamma(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return omerc(p, pair) + " +gamma=" + hxref::peer_angle(p[14]);
}
std::string labrd(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=labrd +lon_0=" + hxref::peer_angle(p[10]) + " +lat_0=" + hxref::peer_angle(p[11]) +
         " +azi=" + hxref::peer_angle(p[7]) + " +k_0=" + hxref::peer_number(p[5]) +
         hxref::peer_figure(pair);
}

// The texts name no central meridian: the areas' longitudes are absolute.
const hxbench::projection_bench kHotineCentre{
    "hotine_azimuth_center_lv95",
    hxref::projcs_text("Hotine_Oblique_Mercator_Azimuth_Center", kBessel,
                       {{"False_Easting", 2600000.0},
                        {"False_Northing", 1200000.0},
                        {"Scale_Factor", 1.0},
                        {"Azimuth", 90.0},
                        {"Longitude_Of_Center", 7.439583333333333},
                        {"Latitude_Of_Center", 46.95240555555556}}),
    omerc,
    {7.44 - 15, 7.44 + 15, 46.95 - 15, 46.95 + 15}};

const hxbench::projection_bench kRsoCentre{
    "rso_center_borneo",
    hxref::projcs_text("Rectified_Skew_Orthomorphic_Center", kEverest1967,
                       {{"False_Easting", 590476.87},
                        {"False_Northing", 442857.65},
                        {"Scale_Factor", 0.99984},
                        {"Azimuth", 53.31582047222222},
                        {"Longitude_Of_Center", 115.0},
                        {"Latitude_Of_Center", 4.0},
                        {"XY_Plane_Rotation", 53.13010236111111}}),
    omerc_gamma,
    {100.0, 130.0, -11.0, 19.0}};

const hxbench::projection_bench kLaborde{
    "laborde_madagascar",
    hxref::projcs_text("Laborde_Oblique_Mercator", kInternational,
                       {{"False_Easting", 400000.0},
                        {"False_Northing", 800000.0},
                        {"Scale_Factor", 0.9995},
                        {"Azimuth", 18.9},
                        {"Longitude_Of_Center", 46.43722916666667},
                        {"Latitude_Of_Center", -18.9}}),
    labrd,
    {46.44 - 15, 46.44 + 15, -18.9 - 15, -18.9 + 15}};

}  // namespace

HXBENCH_PROJECTION(kHotineCentre);
HXBENCH_PROJECTION(kRsoCentre);
HXBENCH_PROJECTION(kLaborde);
