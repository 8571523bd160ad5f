// The world projections against PROJ on the whole world (|phi| <= 89.9
// degrees, the caps beyond 80 degrees on their own), each on the sphere of
// radius a where this library draws it so (+R=a), Sinusoidal and Bonne on
// the ellipsoid too. Where a figure departs from the oracle's defaults its
// row says why; in short:
// - Mollweide and Eckert IV solve for the auxiliary angle's distance from
//   the pole, to 1e-9 m everywhere (their unit test holds them to 1e-8 m
//   of the exact root up to 1e-12 degrees from the pole); PROJ stops its
//   Newton steps at 1e-7 rad and is up to 4e-5 m off in the caps.
// - Eckert VI stops its Newton steps at 2^-48 and the flat-polar quartic
//   at 1e-13 without the last correction: 3e-8 m and 3e-6 m.
// - Inverses whose arcsine or tangent is ill-conditioned near the poles or
//   the outline (Eckert II and VI, Aitoff, and Hammer-Aitoff's longitude,
//   2 asin(x tan phi / (2y)), near both at once) lose digits there: their
//   round trips are held to what those formulas give.
// - On the ellipsoid PROJ's meridian distance is a few micrometres off, so
//   Sinusoidal and Bonne are held to GeographicLib's as well.
// - Robinson meets robin only at the 5-degree nodes; Robinson_ORBEX has no
//   twin; Winkel_II and Times are other definitions than PROJ's wink2 and
//   times (projections_gie_test.cpp records by how much and why): all
//   three are held to their closed forms.
#include <gtest/gtest.h>

#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <vector>

#include "projection_oracle.h"
#include "qv_registry.h"
#include "qv_vectors.h"

namespace {

using hxref::figure;
using hxref::peer_angle;
using hxref::peer_number;

std::string sphere_of_a(const qv_spheroid_pair &pair) { return " +R=" + peer_number(pair.a); }
std::string lon0(const double parms[QV_PARM_SLOTS]) { return " +lon_0=" + peer_angle(parms[2]); }

// A PROJ projection on the sphere of radius a, with the central meridian.
template <const char *Name>
std::string on_sphere(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return std::string("+proj=") + Name + lon0(parms) + sphere_of_a(pair);
}
// ... with a standard parallel (slot 3, or 6 for the loximuthal's central
// parallel) under PROJ's name for it.
template <const char *Name, const char *Parallel, int Slot>
std::string on_sphere_with(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return on_sphere<Name>(parms, pair) + " +" + Parallel + "=" + peer_angle(parms[Slot]);
}
std::string peer_sinusoidal(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=sinu" + lon0(parms) + hxref::peer_figure(pair);
}
std::string peer_bonne(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=bonne +lat_1=" + peer_angle(parms[3]) + lon0(parms) + hxref::peer_figure(pair);
}

constexpr char kMoll[] = "moll", kEck1[] = "eck1", kEck2[] = "eck2", kEck3[] = "eck3",
               kEck4[] = "eck4", kEck5[] = "eck5", kEck6[] = "eck6", kCrast[] = "crast",
               kMbtfpq[] = "mbtfpq", kQuaAut[] = "qua_aut", kLoxim[] = "loxim", kWink1[] = "wink1",
               kWintri[] = "wintri", kHammer[] = "hammer", kAitoff[] = "aitoff", kVandg[] = "vandg";
constexpr char kLat1[] = "lat_1", kLatTs[] = "lat_ts";

constexpr unsigned kSeed = 20261226;
constexpr int kPoints = 4000;
const hxref::area kWorld{-180.0, 180.0, -89.9, 89.9};
const hxref::area kMid{-180.0, 180.0, -80.0, 80.0};
const hxref::area kNorthCap{-180.0, 180.0, 80.0, 89.9};
const hxref::area kSouthCap{-180.0, 180.0, -89.9, -80.0};

using tol = hxref::oracle_tolerance;

// A row: the projection on a figure, PROJ's twin, and the tolerances away
// from the poles (|phi| <= 80) and in the caps.
struct row {
  const char *projection;
  const figure *f;
  hxref::parameter_list parameters;
  std::string (*peer)(const double *, const qv_spheroid_pair &);
  tol mid{}, caps{};
  double dlon = 180;  // the longitudes sampled, from the central meridian
};

const hxref::parameter_list kOrigin = {
    {"False_Easting", 1e5}, {"False_Northing", -2e5}, {"Central_Meridian", 20.0}};
const hxref::parameter_list kWithParallel = {{"Central_Meridian", -40.0},
                                             {"Standard_Parallel_1", 50.467}};
const hxref::parameter_list kBonne = {{"Central_Meridian", 20.0}, {"Standard_Parallel_1", 45.0}};
const hxref::parameter_list kBonneSouth = {{"Central_Meridian", -60.0},
                                           {"Standard_Parallel_1", -30.0}};
const hxref::parameter_list kLoximuthal = {{"Central_Meridian", 20.0}, {"Central_Parallel", 40.0}};

// PROJ's meridian distance on the ellipsoid.
constexpr tol kPeerMeridian{.forward_m = 1e-5, .peer_inverse_exact = false, .round_trip_m = 3e-5};

TEST(ProjectionsWorldReference, AgainstProjOnTheWholeWorld4000PointsPerArea) {
  const figure &s = hxref::kSphere, &w = hxref::kWgs84;
  const row rows[] = {
      {"Sinusoidal", &s, kOrigin, peer_sinusoidal},
      {"Sinusoidal", &w, kOrigin, peer_sinusoidal, kPeerMeridian, kPeerMeridian},
      // PROJ's own image is up to 9e-8 m off (its Newton steps stop at 1e-7).
      {"Mollweide",
       &w,
       kOrigin,
       on_sphere<kMoll>,
       {.forward_m = 2e-7, .round_trip_m = 1e-7},
       {.forward_m = 4e-5, .inverse_rad = 3e-12, .round_trip_m = 1e-6}},
      {"Eckert_I", &w, kOrigin, on_sphere<kEck1>},
      {"Eckert_II", &w, kOrigin, on_sphere<kEck2>, {}, {.round_trip_m = 2.5e-6}},
      {"Eckert_III", &w, kOrigin, on_sphere<kEck3>, {.forward_m = 2e-8}, {.forward_m = 2e-8}},
      {"Eckert_IV",
       &w,
       kOrigin,
       on_sphere<kEck4>,
       {.forward_m = 2.5e-7, .round_trip_m = 2.5e-7},
       {.forward_m = 1e-5, .round_trip_m = 1e-5}},
      {"Eckert_V", &w, kOrigin, on_sphere<kEck5>},
      {"Eckert_VI",
       &w,
       kOrigin,
       on_sphere<kEck6>,
       {.forward_m = 5e-8},
       {.forward_m = 1e-7, .round_trip_m = 1.5e-6}},
      // The pole is a point: x there is a difference of near-equal terms.
      {"Craster_Parabolic",
       &w,
       kOrigin,
       on_sphere<kCrast>,
       {},
       {.forward_m = 1.5e-8, .inverse_rad = 2e-12}},
      {"Flat_Polar_Quartic",
       &w,
       kOrigin,
       on_sphere<kMbtfpq>,
       {.forward_m = 1.5e-6, .round_trip_m = 1e-7},
       {.forward_m = 3e-6, .round_trip_m = 4e-6}},
      {"Quartic_Authalic", &w, kOrigin, on_sphere<kQuaAut>},
      {"Loximuthal", &w, kLoximuthal, on_sphere_with<kLoxim, kLat1, 6>},
      {"Winkel_I", &w, kWithParallel, on_sphere_with<kWink1, kLatTs, 3>},
      {"Winkel_Tripel", &w, kWithParallel, on_sphere_with<kWintri, kLat1, 3>},
      {"Hammer_Aitoff",
       &w,
       kOrigin,
       on_sphere<kHammer>,
       {.inverse_rad = 3e-12, .round_trip_m = 5e-6},
       {.inverse_rad = 1e-8, .round_trip_m = 5e-4}},
      {"Aitoff", &w, kOrigin, on_sphere<kAitoff>, {}, {.round_trip_m = 1.5e-6}},
      {"Bonne",
       &s,
       kBonne,
       peer_bonne,
       {.forward_m = 2e-8, .round_trip_m = 5e-8},
       {.forward_m = 2e-8, .round_trip_m = 5e-8},
       120},
      // PROJ's spherical inverse of a southern Bonne answers NaN for some
      // points of its map: ours is held to the round trip there.
      {"Bonne",
       &s,
       kBonneSouth,
       peer_bonne,
       {.forward_m = 2e-8, .peer_inverse_exact = false, .round_trip_m = 5e-8},
       {.forward_m = 2e-8, .peer_inverse_exact = false, .round_trip_m = 5e-8},
       120},
      {"Bonne", &w, kBonne, peer_bonne, kPeerMeridian, kPeerMeridian, 120},
      {"Bonne", &w, kBonneSouth, peer_bonne, kPeerMeridian, kPeerMeridian, 120},
  };
  // Bonne's parallels wrap round the apex: beyond some 120 degrees from
  // its meridian the far cap overlaps itself, and PROJ's inverse refuses it.
  for (const row &r : rows) {
    for (hxref::area region : {kMid, kNorthCap, kSouthCap}) {
      region.dlon_min = -r.dlon;
      region.dlon_max = r.dlon;
      const bool caps = region.lat_max - region.lat_min < 20;
      hxref::oracle_case c{std::string(r.projection) + " " + r.f->label + (caps ? " cap" : ""),
                           hxref::projcs_text(r.projection, *r.f, r.parameters), r.peer, region,
                           caps ? r.caps : r.mid};
      hxref::run_oracle(c, kPoints, kSeed);
    }
  }
}

// PROJ's Van der Grinten loses digits within some 20 degrees of the
// central meridian (1.6 mm at 0.4 degrees) and near the equator (0.16 mm
// at 0.03 degrees); ours, written without the cancellation, is held to
// 50-digit values there by its unit test. So PROJ is met beyond 20 degrees
// of the meridian only, and to what its own forward gives. Our inverse is the trigonometric
// solution of a cubic, whose digits go near the poles and the equator.
TEST(ProjectionsWorldReference, VanDerGrintenBeyond20DegreesOfItsMeridian4000PointsPerArea) {
  for (const hxref::area &region :
       {hxref::area{20, 180, -80, 80}, hxref::area{-180, -20, -80, 80},
        hxref::area{20, 180, 80, 89.9}, hxref::area{-180, -20, -89.9, -80}}) {
    const bool caps = region.lat_max - region.lat_min < 20;
    hxref::oracle_case c{std::string("Van_der_Grinten_I") + (caps ? " cap" : ""),
                         hxref::projcs_text("Van_der_Grinten_I", hxref::kWgs84, kOrigin),
                         on_sphere<kVandg>, region,
                         caps ? tol{.forward_m = 3e-4, .inverse_rad = 1e-9, .round_trip_m = 5e-4}
                              : tol{.forward_m = 3e-4, .inverse_rad = 1e-11, .round_trip_m = 3e-4}};
    hxref::run_oracle(c, kPoints, kSeed);
  }
}

// Robinson's tables are PROJ's, but PROJ stores them as floats (within 2^-24), scales y
// by 1.3523 where ours is 0.8487 0.5072 pi (1.0000238 times more), and
// interpolates by cubic splines: only at the nodes do the two agree.
TEST(ProjectionsWorldReference, RobinsonAtTheFiveDegreeNodes) {
  for (const figure &f : {hxref::kSphere, hxref::kWgs84}) {
    hxref::our_projcs ours(hxref::projcs_text("Robinson", f, {{"Central_Meridian", 0.0}}));
    ASSERT_TRUE(ours.ok());
    const double e2 = ours.pair().e2, e = std::sqrt(e2);
    const double rq =
        e2 == 0 ? f.a : f.a * std::sqrt((1 + (1 - e2) / (2 * e) * std::log((1 + e) / (1 - e))) / 2);
    hxref::peer_projection peer("+proj=robin +R=" + peer_number(rq));
    ASSERT_TRUE(peer.ok());
    const double y_scale = 0.8487 * 0.5072 * M_PI / 1.3523;
    for (int k = -18; k <= 18; ++k) {
      for (double lon : {-180.0, -97.0, 13.0, 150.0}) {
        std::vector<double> theirs = {lon * ours.angular(), 5.0 * k * ours.angular()};
        double xy[1][2] = {{lon, 5.0 * k}};
        ASSERT_EQ(qv_geog_to_proj(ours.cs(), 1, xy), 1);
        peer.forward(theirs);
        EXPECT_NEAR(xy[0][0], theirs[0], 0x1p-24 * std::fabs(theirs[0]) + 1e-9)
            << f.label << " " << k;
        EXPECT_NEAR(xy[0][1], theirs[1] * y_scale, 0x1p-24 * std::fabs(theirs[1]) + 1e-9)
            << f.label << " " << k;
      }
    }
  }
}

// y of the ellipsoidal Sinusoidal and of Bonne on the central meridian is
// the meridian distance (from the equator, and from phi1 for Bonne), which
// GeographicLib gives; our own forward and inverse return each point to
// 2e-8 m.
TEST(ProjectionsWorldReference, EllipsoidalMeridianDistanceAgainstGeographicLib4000Points) {
  for (const figure &f : {hxref::kWgs84, hxref::kClarke1866}) {
    const GeographicLib::Geodesic geodesic(f.a, 1.0 / f.rf);
    for (double phi1 : {0.0, 45.0, -30.0}) {
      const bool sinusoidal = phi1 == 0.0;
      hxref::our_projcs ours(
          hxref::projcs_text(sinusoidal ? "Sinusoidal" : "Bonne", f,
                             {{"Central_Meridian", 20.0}, {"Standard_Parallel_1", phi1}}));
      ASSERT_TRUE(ours.ok());
      double s1 = 0;
      geodesic.Inverse(0.0, 0.0, std::fabs(phi1), 0.0, s1);
      s1 = std::copysign(s1, phi1);
      for (double lat = -89.5; lat <= 89.5; lat += 0.5) {
        double xy[1][2] = {{20.0, lat}}, s = 0;
        ASSERT_EQ(qv_geog_to_proj(ours.cs(), 1, xy), 1);
        geodesic.Inverse(0.0, 0.0, std::fabs(lat * ours.angular() * 180 / M_PI), 0.0, s);
        EXPECT_NEAR(xy[0][0], 0.0, 1e-9);
        EXPECT_NEAR(xy[0][1], std::copysign(s, lat) - s1, 1e-8)
            << f.label << " " << phi1 << " " << lat;
      }
      std::vector<double> points = hxref::sample_points(kWorld, 20.0, kPoints, kSeed);
      if (!sinusoidal) points = hxref::sample_points({-120, 120, -80, 80}, 20.0, kPoints, kSeed);
      const std::vector<double> degrees = points;
      auto *xy = reinterpret_cast<double(*)[2]>(points.data());
      ASSERT_EQ(qv_geog_to_proj(ours.cs(), kPoints, xy), kPoints);
      ASSERT_EQ(qv_proj_to_geog(ours.cs(), kPoints, xy), kPoints);
      double worst = 0;
      for (int i = 0; i < kPoints; ++i) {
        const double dlon = std::remainder(xy[i][0] - degrees[2 * i], 360.0) * M_PI / 180;
        const double dlat = (xy[i][1] - degrees[2 * i + 1]) * M_PI / 180;
        worst = std::max(worst,
                         f.a * std::hypot(dlat, std::cos(degrees[2 * i + 1] * M_PI / 180) * dlon));
      }
      // What the rounding of images up to 2e7 m moves on the ground.
      EXPECT_LE(worst, 2e-8) << f.label << " " << phi1;
      std::printf("%s %s phi1 %g: own round trip %.2e m\n", sinusoidal ? "Sinusoidal" : "Bonne",
                  f.label, phi1, worst);
    }
  }
}

// No twin in PROJ (its wink2 and times are other projections): the closed
// forms' numbers are held by the unit test; here the round trip through the
// drivers and the symmetries f(-dlambda, phi) = (-x, y) and f(dlambda,
// -phi) = (x, -y) over the whole world. Robinson_ORBEX's inverse stops
// its halvings at a residual of 2^-48 in Y, or a bracket of 2^-48: up to
// 1.3e-14 rad where Y is flattest, 1e-7 m with the longitude it moves.
TEST(ProjectionsWorldReference, NoTwinRoundTripAndSymmetry4000Points) {
  struct no_twin {
    const char *projection;
    hxref::parameter_list parameters;
    double round_trip_m;
  };
  const no_twin cases[] = {
      {"Robinson_ORBEX", {{"Central_Meridian", 20.0}}, 2.5e-7},
      {"Winkel_II", {{"Central_Meridian", 20.0}, {"Standard_Parallel_1", 40.0}}, 2e-8},
      {"Times", {{"Central_Meridian", 20.0}}, 2e-8},
  };
  for (const no_twin &c : cases) {
    hxref::our_projcs ours(hxref::projcs_text(c.projection, hxref::kWgs84, c.parameters));
    ASSERT_TRUE(ours.ok()) << c.projection;
    const std::vector<double> degrees = hxref::sample_points(kWorld, 0.0, kPoints, kSeed);
    std::vector<double> mirrored;
    for (size_t i = 0; i < degrees.size(); i += 2) {
      for (double sx : {1.0, -1.0})
        for (double sy : {1.0, -1.0}) {
          mirrored.push_back(20.0 + sx * degrees[i]);
          mirrored.push_back(sy * degrees[i + 1]);
        }
    }
    const int n = static_cast<int>(mirrored.size() / 2);
    std::vector<double> xy = mirrored;
    auto *points = reinterpret_cast<double(*)[2]>(xy.data());
    ASSERT_EQ(qv_geog_to_proj(ours.cs(), n, points), n) << c.projection;
    for (int i = 0; i < n; i += 4) {
      for (int k = 1; k < 4; ++k) {
        // Up to the rounding of the longitude difference the driver makes.
        EXPECT_NEAR(points[i + k][0], (k & 2 ? -1 : 1) * points[i][0], 1e-8)
            << c.projection << " " << i;
        EXPECT_EQ(points[i + k][1], (k & 1 ? -1 : 1) * points[i][1]) << c.projection << " " << i;
      }
    }
    ASSERT_EQ(qv_proj_to_geog(ours.cs(), n, points), n) << c.projection;
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      const double lat = mirrored[2 * i + 1] * M_PI / 180;
      const double dlon = std::remainder(points[i][0] - mirrored[2 * i], 360.0) * M_PI / 180;
      const double dlat = points[i][1] * M_PI / 180 - lat;
      worst = std::max(worst, hxref::kWgs84.a * std::hypot(dlat, std::cos(lat) * dlon));
    }
    EXPECT_LE(worst, c.round_trip_m) << c.projection;
    std::printf("%s: %d points, round trip %.2e m\n", c.projection, n, worst);
  }
}

}  // namespace
