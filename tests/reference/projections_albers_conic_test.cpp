// The Albers equal-area conic, the equidistant conic and Krovak against
// PROJ, one table:
// - Albers against aea (+lat_1 +lat_2 +lat_0), northern, southern and
//   one-parallel cones, |dlambda| <= 60 degrees, from the equator to 85
//   degrees on the apex side; its cylindrical setting, which aea refuses,
//   against cea +lat_ts=phis less y of (lambda0, phi0);
// - Equidistant_Conic against eqdc, the same sets; its cylindrical setting
//   on the sphere against eqc +lat_ts=phi1 +lat_0=phi0 (on the ellipsoid
//   PROJ has no twin: GeographicLib's meridian distance below);
// - Krovak against krovak, whose alpha and pseudo parallel are fixed, so
//   the standard set with the centre moved, within 10 degrees of it. PROJ
//   writes the east-north form (X_Scale -1, Y_Scale 1, rotation 90); the
//   default form is (-y, -x) of it.
// Where a figure departs from the defaults (4e-15 of the row's reach) its
// row says why.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "projection_oracle.h"
#include "projections_albers_conic_peer.h"

namespace {

using hxref::figure;
using hxref::peer_angle;
using hxref::peer_figure;
using hxref::peer_number;

using hxref::peer_aea;
using hxref::peer_eqdc;
using hxref::peer_krovak;

// cea at phis with the northing of (lambda0, phi0) taken off.
std::string peer_aea_cylinder(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const double phis = (std::fabs(p[3]) + std::fabs(p[4])) / 2;
  const std::string cea =
      "+proj=cea +lat_ts=" + peer_angle(phis) + " +lon_0=" + peer_angle(p[2]) + peer_figure(pair);
  hxref::peer_projection peer(cea);
  std::vector<double> origin = {p[2], p[6]};
  peer.forward(origin);
  return "+proj=pipeline +step " + cea + " +step +proj=affine +yoff=" + peer_number(-origin[1]);
}
std::string peer_eqdc_cylinder(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=eqc +lat_ts=" + peer_angle(p[3]) + " +lat_0=" + peer_angle(p[6]) +
         " +lon_0=" + peer_angle(p[2]) + peer_figure(pair);
}

// The default (southing, westing) form: x = -y_PROJ, y = -x_PROJ.
std::string peer_krovak_classic(const double p[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=pipeline +step " + peer_krovak(p, pair) +
         " +step +proj=affine +s11=0 +s12=-1 +s21=-1 +s22=0";
}

using parameters = hxref::parameter_list;

hxref::oracle_case row(const char *what, const char *projection, const figure &f,
                       parameters list, std::string (*peer)(const double *, const qv_spheroid_pair &),
                       hxref::area region, double reach) {
  const double rounding = 4e-15 * reach;
  return {std::string(what) + " " + f.label, hxref::projcs_text(projection, f, list), peer,
          region, {.forward_m = rounding, .round_trip_m = rounding}};
}

constexpr figure kBessel{"Bessel", "Bessel_1841", 6377397.155, 299.1528128};
constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;

// Krovak's standard set with the centre given (degrees).
hxref::oracle_case krovak_row(const char *what, const figure &f, double lon_c, double lat_c,
                              bool east_north) {
  const double reach = 2e6;
  hxref::oracle_case c = row(
      what, "Krovak", f,
      {{"False_Easting", 0}, {"Pseudo_Standard_Parallel_1", 78.5}, {"Scale_Factor", 0.9999},
       {"Azimuth", 30.28813975277778}, {"Longitude_Of_Center", lon_c},
       {"Latitude_Of_Center", lat_c}, {"X_Scale", east_north ? -1.0 : 1.0}, {"Y_Scale", 1.0},
       {"XY_Plane_Rotation", east_north ? 90.0 : 0.0}},
      east_north ? peer_krovak : peer_krovak_classic,
      // Slot 2 is 0 for Krovak: the area is in plain longitudes.
      {lon_c - 10, lon_c + 10, lat_c - 8, lat_c + 8}, reach);
  // PROJ parts from these formulas, evaluated directly in double, by up
  // to 7e-6 m at 1e6 m (its fixed constants are not the cause); ours
  // agrees with that direct evaluation to the micrometre at the grid's
  // own test point, and its round trip is held to 1e-9 m by the unit test.
  c.tolerance.forward_m = c.tolerance.round_trip_m = 1e-5;
  return c;
}

// Near the far pole the Albers inverse's sine s = (C - (rho n / a)^2) / (n K)
// keeps the rounding of C, which asin magnifies by 1 / cos beta: at 85
// degrees some 5e-8 m of round trip on either side (PROJ's own round trip
// there is as loose).
constexpr double kAlbersRoundTrip = 1.5e-7;
hxref::oracle_case albers(hxref::oracle_case c) {
  c.tolerance.round_trip_m = kAlbersRoundTrip;
  return c;
}
// On the ellipsoid PROJ's inverse authalic series (cea) is short by up to
// 2.6e-10 rad, so ours is held to the round trip there.
hxref::oracle_case albers_cylinder(hxref::oracle_case c, const figure &f) {
  c = albers(c);
  if (f.rf != 0.0) c.tolerance.peer_inverse_exact = false;
  return c;
}
// On the ellipsoid PROJ's meridian-distance series (eqdc) is a few
// micrometres off (ours is held to GeographicLib's meridian distance below
// and by the cylinder), so its images, and our inverse of them, within 1e-5
// m; its inverse is that series' own, within 2e-12 rad of ours.
hxref::oracle_case eqdc(hxref::oracle_case c, const figure &f) {
  if (f.rf == 0.0) return c;
  c.tolerance.forward_m = c.tolerance.round_trip_m = 1e-5;
  c.tolerance.inverse_rad = 2e-12;
  return c;
}

TEST(ProjectionsAlbersConicReference, AlbersAndEquidistantConicAgainstPeer4000PointsEach) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    std::vector<hxref::oracle_case> cases = {
        albers(row("Albers CONUS", "Albers", f,
                   {{"False_Easting", 1e5}, {"Central_Meridian", -96},
                    {"Standard_Parallel_1", 29.5}, {"Standard_Parallel_2", 45.5},
                    {"Latitude_Of_Origin", 23}},
                   peer_aea, {-60, 60, 0, 85}, 1.2e7)),
        albers(row("Albers south", "Albers", f,
                   {{"Central_Meridian", 132}, {"Standard_Parallel_1", -18},
                    {"Standard_Parallel_2", -36}, {"Latitude_Of_Origin", 0}},
                   peer_aea, {-60, 60, -85, 0}, 1.2e7)),
        albers(row("Albers one parallel", "Albers", f,
                   {{"False_Northing", -3e5}, {"Central_Meridian", 10},
                    {"Standard_Parallel_1", 52}, {"Latitude_Of_Origin", 40}},
                   peer_aea, {-60, 60, 0, 85}, 1.2e7)),
        albers_cylinder(row("Albers as cylinder", "Albers", f,
                            {{"Central_Meridian", -20}, {"Standard_Parallel_1", 20},
                             {"Standard_Parallel_2", -20}, {"Latitude_Of_Origin", 10}},
                            peer_aea_cylinder, {-180, 180, -85, 85}, 2.1e7),
                        f),
        eqdc(row("Equidistant_Conic north", "Equidistant_Conic", f,
                 {{"False_Easting", 1e5}, {"Central_Meridian", -96},
                  {"Standard_Parallel_1", 29.5}, {"Standard_Parallel_2", 45.5},
                  {"Latitude_Of_Origin", 23}},
                 peer_eqdc, {-60, 60, 0, 85}, 1.2e7),
             f),
        eqdc(row("Equidistant_Conic south", "Equidistant_Conic", f,
                 {{"Central_Meridian", 132}, {"Standard_Parallel_1", -18},
                  {"Standard_Parallel_2", -36}, {"Latitude_Of_Origin", -10}},
                 peer_eqdc, {-60, 60, -85, 0}, 1.2e7),
             f),
        eqdc(row("Equidistant_Conic one parallel", "Equidistant_Conic", f,
                 {{"Central_Meridian", 10}, {"Standard_Parallel_1", 52},
                  {"Latitude_Of_Origin", 40}},
                 peer_eqdc, {-60, 60, 0, 85}, 1.2e7),
             f),
    };
    if (f.rf == 0.0) {
      cases.push_back(row("Equidistant_Conic as cylinder", "Equidistant_Conic", f,
                          {{"Central_Meridian", 30}, {"Standard_Parallel_1", -30},
                           {"Standard_Parallel_2", 30}, {"Latitude_Of_Origin", 15}},
                          peer_eqdc_cylinder, {-180, 180, -90, 90}, 2.1e7));
    }
    for (const hxref::oracle_case &c : cases) hxref::run_oracle(c, kPoints, kSeed);
  }
}

// PROJ's krovak fixes the figure as well (Bessel), so only Bessel, with
// the centre moved.
TEST(ProjectionsAlbersConicReference, KrovakAgainstPeerOnBessel4000PointsEach) {
  const hxref::oracle_case cases[] = {
      krovak_row("Krovak east-north", kBessel, 24.83333333333333, 49.5, true),
      krovak_row("Krovak classic", kBessel, 24.83333333333333, 49.5, false),
      krovak_row("Krovak moved centre", kBessel, -40, 30, true),
      krovak_row("Krovak southern centre", kBessel, 140, -35, false),
  };
  for (const hxref::oracle_case &c : cases) hxref::run_oracle(c, kPoints, kSeed);
}

// No PROJ twin for the ellipsoidal cylinder: x = a m1 dlambda and y the
// meridian distance (GeographicLib's geodesic along the meridian) less
// that of phi0.
TEST(ProjectionsAlbersConicReference, EquidistantCylinderAgainstMeridianDistance4000Points) {
  constexpr double kPhi1 = 30, kPhi0 = 15, kLon0 = 30;
  for (const figure &f : {hxref::kWgs84, hxref::kClarke1866}) {
    hxref::our_projcs ours(hxref::projcs_text(
        "Equidistant_Conic", f,
        {{"Central_Meridian", kLon0}, {"Standard_Parallel_1", kPhi1},
         {"Standard_Parallel_2", -kPhi1}, {"Latitude_Of_Origin", kPhi0}}));
    ASSERT_TRUE(ours.ok());
    const GeographicLib::Geodesic geodesic(f.a, 1.0 / f.rf);
    const double u = ours.angular(), to_degrees = 180 / M_PI, e2 = ours.pair().e2;
    auto meridian = [&](double lat_degrees) {
      double s12 = 0;
      geodesic.Inverse(0.0, 0.0, std::fabs(lat_degrees), 0.0, s12);
      return std::copysign(s12, lat_degrees);
    };
    const double p1 = kPhi1 * u, m0 = meridian(kPhi0 * u * to_degrees);
    const double scale = f.a * std::cos(p1) / std::sqrt(1 - e2 * std::sin(p1) * std::sin(p1));
    std::vector<double> points = hxref::sample_points({-180, 180, -90, 90}, kLon0, kPoints, kSeed);
    const std::vector<double> degrees = points;
    auto *xy = reinterpret_cast<double(*)[2]>(points.data());
    ASSERT_EQ(qv_geog_to_proj(ours.cs(), kPoints, xy), kPoints);
    double worst = 0;
    for (int i = 0; i < kPoints; ++i) {
      const double x = scale * std::remainder((degrees[2 * i] - kLon0) * u, 2 * M_PI);
      const double y = meridian(degrees[2 * i + 1] * u * to_degrees) - m0;
      worst = std::max({worst, std::fabs(xy[i][0] - x), std::fabs(xy[i][1] - y)});
    }
    EXPECT_LE(worst, 4e-15 * 2.1e7) << f.label;
    ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, xy), kPoints);
    double back = 0;
    for (int i = 0; i < kPoints; ++i) {
      const double phi = degrees[2 * i + 1] * M_PI / 180;
      const double dlam = std::remainder((xy[i][0] - degrees[2 * i]) * M_PI / 180, 2 * M_PI);
      back = std::max(back, f.a * std::hypot((xy[i][1] - degrees[2 * i + 1]) * M_PI / 180,
                                             std::cos(phi) * dlam));
    }
    EXPECT_LE(back, 4e-15 * 2.1e7) << f.label;
    std::printf("Equidistant_Conic cylinder %s seed %u, %d points: forward %.2e m, round trip "
                "%.2e m\n",
                f.label, kSeed, kPoints, worst, back);
  }
}

}  // namespace
