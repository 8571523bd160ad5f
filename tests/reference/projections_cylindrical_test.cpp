// The normal cylindricals, Cassini and Polyconic against PROJ, and the
// ellipsoidal equidistant cylindrical against GeographicLib's meridian
// distance. Where a figure departs from the oracle's defaults its case says
// why:
//
// - Plate_Carree, Equidistant_Cylindrical, Miller and Gall are sphere
//   formulas of radius a whatever the spheroid: eqc, mill and gall with +R=a.
//   Miller's logarithm holds y near the equator to 2e-9 m only (as
//   Mercator's does).
// - Cylindrical_Equal_Area and Behrmann: cea on the sphere and ellipsoids;
//   |phi| <= 85 degrees at the defaults, and the polar caps on their own
//   (there y is flat in phi, and an image within the library tolerance of
//   the pole's goes to the pole). On the ellipsoid our authalic series and
//   PROJ's closed q differ by up to 4e-9 m / k0 near the equator (2e-8 m
//   allowed), and PROJ's inverse authalic series is short by up to
//   2.6e-10 rad, so ours is held to the round trip there.
// - Cassini: cass with k0 = 1 (PROJ ignores +k_0), within 1.5 degrees of
//   the central meridian. On the ellipsoid PROJ's meridian distance is a few
//   micrometres off (2.6e-6 m at 56.6 degrees against GeodSolve; ours is
//   held to 1e-9 m below), so forward within 1e-5 m; the inverse is the
//   series, whose own round trip is held to 1 mm there, and PROJ's inverse
//   is not that series, so it is not compared. On the sphere asin(sin D cos
//   X) gives the latitude to a few units of 1e-16 / cos phi: 5e-9 m.
// - Polyconic: poly within 30 degrees of the central meridian, the same
//   formulas but one: near the equator PROJ's (1 - cos E) / tan phi cancels,
//   so its image is only good to ~3e-7 m there (ours takes 2 sin^2(E/2) and
//   is held to 1e-9 m by the unit test); on the ellipsoid the meridian
//   distance as for Cassini.
#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "projection_oracle.h"

namespace {

using hxref::figure;
using hxref::peer_angle;
using hxref::peer_number;

std::string sphere_of_a(const qv_spheroid_pair &pair) { return " +R=" + peer_number(pair.a); }
std::string lon0(const double parms[QV_PARM_SLOTS]) { return " +lon_0=" + peer_angle(parms[2]); }

std::string peer_plate_carree(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=eqc" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_equidistant(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=eqc +lat_ts=" + peer_angle(parms[3]) + lon0(parms) + sphere_of_a(pair);
}
std::string peer_miller(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=mill" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_gall(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=gall" + lon0(parms) + sphere_of_a(pair);
}
std::string peer_cea(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=cea +lat_ts=" + peer_angle(parms[3]) + lon0(parms) + hxref::peer_figure(pair);
}
std::string peer_behrmann(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=cea +lat_ts=30" + lon0(parms) + hxref::peer_figure(pair);
}
std::string peer_cassini(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=cass +lat_0=" + peer_angle(parms[6]) + lon0(parms) + hxref::peer_figure(pair);
}
std::string peer_polyconic(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=poly +lat_0=" + peer_angle(parms[6]) + lon0(parms) + hxref::peer_figure(pair);
}

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;

const hxref::area kWorld{-180.0, 180.0, -85.0, 85.0};
const hxref::area kWholeWorld{-180.0, 180.0, -90.0, 90.0};
const hxref::area kNorthCap{-180.0, 180.0, 85.0, 90.0};
const hxref::area kSouthCap{-180.0, 180.0, -90.0, -85.0};

hxref::oracle_case make(const char *projection, const figure &f, hxref::parameter_list parameters,
                        std::string (*peer)(const double *, const qv_spheroid_pair &),
                        const hxref::area &region, hxref::oracle_tolerance tolerance = {}) {
  return {std::string(projection) + " " + f.label, hxref::projcs_text(projection, f, parameters),
          peer, region, tolerance};
}

TEST(ProjectionsCylindricalReference, SphereFormulasOnEveryFigure) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84}) {
    const hxref::oracle_case cases[] = {
        make("Plate_Carree", f, {{"False_Easting", 1e5}, {"Central_Meridian", -30.0}},
             peer_plate_carree, kWorld),
        make("Equidistant_Cylindrical", f,
             {{"False_Northing", -2e5}, {"Central_Meridian", 40.0}, {"Standard_Parallel_1", 60.0}},
             peer_equidistant, kWorld, {.scale = 0.5}),
        make("Miller_Cylindrical", f, {{"Central_Meridian", 120.0}}, peer_miller, kWorld,
             {.forward_m = 2e-9, .round_trip_m = 2e-9}),
        make("Gall_Stereographic", f, {{"False_Easting", 5e5}, {"Central_Meridian", -75.0}},
             peer_gall, kWorld),
    };
    for (const hxref::oracle_case &c : cases) hxref::run_oracle(c, kPoints, kSeed);
  }
}

TEST(ProjectionsCylindricalReference, EqualAreaOnSphereAndEllipsoids) {
  const double cos85 = std::cos(85 * M_PI / 180);
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    const bool sphere = f.rf == 0.0;
    const hxref::oracle_tolerance world{
        .forward_m = sphere ? 1e-9 : 2e-8, .peer_inverse_exact = sphere, .scale = cos85};
    // An image within the library tolerance of the pole's is the pole: a
    // point up to 0.77 m from it comes back on it.
    const hxref::oracle_tolerance caps{.peer_inverse_exact = false, .round_trip_m = 0.8};
    for (const hxref::area &region : {kWorld, kNorthCap, kSouthCap}) {
      const bool in_caps = region.lat_max - region.lat_min < 10;
      const hxref::oracle_tolerance &tolerance = in_caps ? caps : world;
      for (double phi1 : {0.0, 45.0, -70.0})
        hxref::run_oracle(make("Cylindrical_Equal_Area", f,
                               {{"Central_Meridian", 10.0}, {"Standard_Parallel_1", phi1}},
                               peer_cea, region, tolerance),
                          kPoints, kSeed);
      hxref::run_oracle(make("Behrmann", f, {{"False_Easting", 1e6}, {"Central_Meridian", -100.0}},
                             peer_behrmann, region, tolerance),
                        kPoints, kSeed);
    }
  }
}

TEST(ProjectionsCylindricalReference, CassiniWithinItsSeriesBand) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    for (double phi0 : {0.0, 31.0, -52.0}) {
      const hxref::oracle_case c = make(
          "Cassini", f,
          {{"False_Easting", 5e5}, {"False_Northing", 3e5}, {"Central_Meridian", 35.0},
           {"Scale_Factor", 1.0}, {"Latitude_Of_Origin", phi0}},
          peer_cassini, {-1.5, 1.5, -80.0, 80.0},
          f.rf == 0.0 ? hxref::oracle_tolerance{.round_trip_m = 5e-9}
                      : hxref::oracle_tolerance{.forward_m = 1e-5,
                                                .peer_inverse_exact = false,
                                                .round_trip_m = 1e-3});
      hxref::run_oracle(c, kPoints, kSeed);
    }
  }
}

TEST(ProjectionsCylindricalReference, PolyconicWithin30Degrees) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84, hxref::kClarke1866}) {
    for (double phi0 : {0.0, 30.0, -45.0}) {
      const hxref::oracle_case c = make(
          "Polyconic", f,
          {{"False_Easting", 1e6}, {"Central_Meridian", -96.0}, {"Latitude_Of_Origin", phi0}},
          peer_polyconic, {-30.0, 30.0, -85.0, 85.0},
          f.rf == 0.0 ? hxref::oracle_tolerance{.forward_m = 3e-7, .round_trip_m = 3e-7}
                      : hxref::oracle_tolerance{
                            .forward_m = 1e-5, .inverse_rad = 1e-11, .round_trip_m = 1e-5});
      hxref::run_oracle(c, kPoints, kSeed);
    }
  }
}

// No PROJ twin (its eqc is spherical): x = a cos phi1 dlambda / w(phi1) and
// y the meridian distance, GeographicLib's geodesic along the meridian.
TEST(ProjectionsCylindricalReference, EllipsoidalEquidistantAgainstMeridianDistance) {
  for (const figure &f : {hxref::kWgs84, hxref::kClarke1866}) {
    for (double phi1 : {0.0, 34.3774677078494}) {  // 0 and 0.6 rad
      hxref::our_projcs ours(hxref::projcs_text(
          "Equidistant_Cylindrical_Ellipsoidal", f,
          {{"Central_Meridian", 20.0}, {"Standard_Parallel_1", phi1}}));
      ASSERT_TRUE(ours.ok());
      const GeographicLib::Geodesic geodesic(f.a, 1.0 / f.rf);
      const double e2 = ours.pair().e2, p1 = phi1 * M_PI / 180;
      const double radius = f.a * std::cos(p1) / std::sqrt(1 - e2 * std::sin(p1) * std::sin(p1));
      std::vector<double> points = hxref::sample_points(kWholeWorld, 20.0, kPoints, kSeed);
      const std::vector<double> degrees = points;
      auto *xy = reinterpret_cast<double(*)[2]>(points.data());
      ASSERT_EQ(qv_geog_to_proj(ours.cs(), kPoints, xy), kPoints);
      double forward = 0, round_trip = 0;
      // The latitudes our driver makes of the degrees, in GeographicLib's
      // degrees.
      const double u = ours.angular(), to_degrees = 180 / M_PI;
      for (int i = 0; i < kPoints; ++i) {
        const double lon = degrees[2 * i], lat = degrees[2 * i + 1] * u * to_degrees;
        double s12 = 0;
        geodesic.Inverse(0.0, 0.0, std::fabs(lat), 0.0, s12);
        const double x = radius * ((lon - 20.0) * u), y = std::copysign(s12, lat);
        for (const double err : {std::fabs(xy[i][0] - x), std::fabs(xy[i][1] - y)}) {
          forward = std::max(forward, err);
          EXPECT_LE(err, std::max(1e-9, 4e-15 * std::max(std::fabs(x), std::fabs(y))))
              << f.label << " phi1 " << phi1 << " at " << lon << ", " << lat;
        }
      }
      const std::vector<double> projected = points;
      ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, xy), kPoints);
      for (int i = 0; i < kPoints; ++i) {
        const double dlon = std::remainder(xy[i][0] - degrees[2 * i], 360.0) * M_PI / 180;
        const double dlat = (xy[i][1] - degrees[2 * i + 1]) * M_PI / 180;
        const double e = f.a * std::hypot(dlat, std::cos(degrees[2 * i + 1] * M_PI / 180) * dlon);
        round_trip = std::max(round_trip, e);
        // Or what the image's own rounding moves on the ground.
        const double image = std::max(std::fabs(projected[2 * i]), std::fabs(projected[2 * i + 1]));
        EXPECT_LE(e, std::max(1e-9, 4e-15 * image)) << f.label << " phi1 " << phi1 << " at " << degrees[2 * i] << ", "
                           << degrees[2 * i + 1];
      }
      std::printf("Equidistant_Cylindrical_Ellipsoidal %s phi1 %g: forward %.2e m, round trip "
                  "%.2e m\n",
                  f.label, phi1, forward, round_trip);
    }
  }
}

}  // namespace
