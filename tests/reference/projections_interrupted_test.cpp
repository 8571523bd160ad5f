// The interrupted and polynomial projections against PROJ where PROJ has
// them. Where a case departs from the oracle's defaults it says why:
//
// - New_Zealand_Map_Grid: nzmg, which fixes its own origin (173 E, 41 S)
//   and false origin (2510000, 6023150); ours is given the same. Within 7
//   degrees of the origin the forward is the same polynomials; PROJ's
//   inverse iterates to convergence while ours takes two Newton steps,
//   which hold the point to 1e-10 rad (under 1 mm) there.
// - Goode_Homolosine: PROJ's goode switches at 40 deg 44' 00" and shifts
//   its Mollweide by 0.05280 a, ours at 40 deg 44' 11.98" by 0.0528035 a,
//   so Option 0 is compared to goode in the sinusoidal zone below 40.73
//   degrees, and poleward of 41 degrees to moll shifted by our d[4]. igh's switch latitude and shift are ours to their last
//   digits (1 mm), so Option 1 is compared to igh in both zones, away from
//   the lobe bounds; Option 2 to igh_o only in the lobes both tables share
//   (igh_o's north bound is -90 degrees where ours is -100, its south-east
//   lobe starts at 90 degrees and is centred on 150).
// - Berghaus_Star: no peer; its disc (north-polar, theta_r = 0, the
//   northern hemisphere) is the polar azimuthal equidistant, on the
//   ellipsoid too: R (pi/2 - mu) is the meridian arc from the pole. PROJ's
//   meridian distance is a few micrometres off on the ellipsoid (see the
//   cylindrical family), so there 1e-5 m and its image's round trip.
// - Cube: no peer; its band (|phi| <= 45 degrees, every layout) is the
//   plate carree of radius a.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "projection_oracle.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxref::figure;

constexpr figure kInternational{"International 1924", "International_1924", 6378388.0, 297.0};
constexpr unsigned kSeed = 20261226;
constexpr double kDegree = 0.017453292519943295;
constexpr int kPoints = 4000;

std::string peer_nzmg(const double *, const qv_spheroid_pair &pair) {
  return "+proj=nzmg" + hxref::peer_figure(pair);
}

TEST(ProjectionsInterruptedReference, NewZealandMapGridNearItsOrigin) {
  const hxref::oracle_case c{
      "New_Zealand_Map_Grid",
      hxref::projcs_text("New_Zealand_Map_Grid", kInternational,
                         {{"False_Easting", 2510000.0},
                          {"False_Northing", 6023150.0},
                          {"Longitude_Of_Origin", 173.0},
                          {"Latitude_Of_Origin", -41.0}}),
      peer_nzmg,
      {-7.0, 7.0, -48.0, -34.0},
      {.forward_m = 1e-8, .inverse_rad = 1.6e-10, .round_trip_m = 1e-3}};
  hxref::run_oracle(c, kPoints, kSeed);
}

std::string lon0(const double *parms) {
  return " +lon_0=" + hxref::peer_angle(parms[2]);
}
std::string sphere_of_a(const qv_spheroid_pair &pair) {
  return " +R=" + hxref::peer_number(pair.a);
}
std::string peer_goode(const double *parms, const qv_spheroid_pair &pair) {
  return "+proj=goode" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_igh(const double *parms, const qv_spheroid_pair &pair) {
  return "+proj=igh" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_igh_o(const double *parms, const qv_spheroid_pair &pair) {
  return "+proj=igh_o" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_polar_aeqd(const double *parms, const qv_spheroid_pair &pair) {
  return "+proj=aeqd +lat_0=90" + lon0(parms) + hxref::peer_figure(pair);
}

std::string peer_plate_carree(const double *parms, const qv_spheroid_pair &pair) {
  return "+proj=eqc" + lon0(parms) + sphere_of_a(pair);
}

std::string goode_text(const figure &f, double option) {
  return hxref::projcs_text("Goode_Homolosine", f,
                            {{"False_Easting", 1e5}, {"Central_Meridian", 20.0}, {"Option", option}});
}

TEST(ProjectionsInterruptedReference, GoodeWholeInTheSinusoidalZone) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84}) {
    const hxref::oracle_case c{std::string("Goode_Homolosine 0 ") + f.label, goode_text(f, 0),
                               peer_goode, {-180.0, 180.0, -40.73, 40.73}};
    hxref::run_oracle(c, kPoints, kSeed);
  }
}

TEST(ProjectionsInterruptedReference, GoodeWholeMollweideZoneIsTheShiftedMollweide) {
  const qv_spheroid_pair sphere{6378137.0, 0.0};
  double parms[QV_PARM_SLOTS] = {};
  parms[2] = 0.3;
  qv_constants *k = qv_constants_new();
  ASSERT_EQ(qv_prj_goode_homolosine_vector.constants(k, &sphere, parms), 6);
  const double shift = qv_constants_dvals(k)[4];
  qv_constants_del(k);
  const hxref::peer_projection moll("+proj=moll +lon_0=0.3r +R=6378137");
  ASSERT_TRUE(moll.ok());
  for (const hxref::area &zone : {hxref::area{-180, 180, 41, 89.9}, hxref::area{-180, 180, -89.9, -41}}) {
    std::vector<double> ours = hxref::as_radians(
        hxref::sample_points(zone, 0.3 / kDegree, kPoints, kSeed), kDegree);
    std::vector<double> peer = ours;
    const int n = kPoints;
    ASSERT_EQ(qv_prj_goode_homolosine_vector.fwd(&sphere, parms, n,
                                                  reinterpret_cast<double(*)[2]>(ours.data()),
                                                  nullptr, nullptr),
              n);
    moll.forward(peer);
    const double sign = zone.lat_min > 0 ? 1.0 : -1.0;
    double worst = 0;
    for (int i = 0; i < n; ++i)
      worst = std::max({worst, std::fabs(ours[2 * i] - peer[2 * i]),
                        std::fabs(ours[2 * i + 1] - (peer[2 * i + 1] - sign * shift))});
    // Both root finders lose digits of theta where 2 theta + sin 2 theta is
    // flat, at the poles (0.4 m in x within 1e-4 degrees of them): the caps
    // beyond 89.9 degrees are left to the round trip, 0.1 mm below them.
    EXPECT_LE(worst, 1e-4) << zone.lat_min;
  }
}

TEST(ProjectionsInterruptedReference, GoodeLobesAgainstIghAwayFromTheBounds) {
  // One region per lobe, 1 degree inside its bounds, in each zone.
  struct lobe_region {
    double option, west, east, south, north;
  } lobes[] = {
      {1, -179, -41, 0, 89},   {1, -39, 179, 0, 89},   {1, -179, -101, -89, -0.1},
      {1, -99, -21, -89, -0.1}, {1, -19, 79, -89, -0.1}, {1, 81, 179, -89, -0.1},
      {2, -179, -101, 0, 89},  {2, -89, 59, 0, 89},    {2, 61, 179, 0, 89},
      {2, -179, -61, -89, -0.1}, {2, -59, 89, -89, -0.1},
  };
  // The Mollweide zone's shift and switch agree with igh's to 1 mm; our
  // root finder leaves 2^-48 in 2 theta + sin 2 theta.
  const hxref::oracle_tolerance within_a_mm{
      .forward_m = 1e-3, .inverse_rad = 2e-10, .round_trip_m = 1e-3};
  for (const lobe_region &l : lobes) {
    const hxref::oracle_case c{
        "Goode_Homolosine " + std::to_string(l.option) + " " + std::to_string(l.west),
        goode_text(hxref::kSphere, l.option), l.option == 1 ? peer_igh : peer_igh_o,
        {l.west, l.east, l.south, l.north}, within_a_mm};
    hxref::run_oracle(c, kPoints / 4, kSeed);
  }
}

TEST(ProjectionsInterruptedReference, BerghausDiscIsThePolarAzimuthalEquidistant) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    const hxref::oracle_case c{
        std::string("Berghaus_Star disc ") + f.label,
        hxref::projcs_text("Berghaus_Star", f,
                           {{"False_Northing", -1e5},
                            {"Central_Meridian", -40.0},
                            {"Latitude_Of_Origin", 90.0},
                            {"XY_Plane_Rotation", 0.0}}),
        peer_polar_aeqd,
        {-180.0, 180.0, 0.0, 89.9},
        f.rf == 0.0 ? hxref::oracle_tolerance{.forward_m = 1e-8, .round_trip_m = 1e-8}
                    : hxref::oracle_tolerance{.forward_m = 1e-5,
                                              .peer_inverse_exact = false,
                                              .round_trip_m = 1e-5}};
    hxref::run_oracle(c, kPoints, kSeed);
  }
}

TEST(ProjectionsInterruptedReference, CubeBandIsThePlateCarree) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84})
    for (double option : {0.0, 6.0, 15.0}) {
      const hxref::oracle_case c{
          "Cube band " + std::to_string(option) + " " + f.label,
          hxref::projcs_text("Cube", f,
                             {{"False_Easting", -2e5}, {"Central_Meridian", 110.0}, {"Option", option}}),
          peer_plate_carree, {-180.0, 180.0, -45.0, 45.0}};
      hxref::run_oracle(c, kPoints, kSeed);
    }
}

}  // namespace
