// The transverse Mercator against its peers.
//
// - Gauss_Kruger and Transverse_Mercator against PROJ's tmerc (its default,
//   Poder/Engsager algorithm) on four figures, three latitudes of origin and
//   three scales, |dlambda| <= 6 and |latitude| <= 84 degrees: forward,
//   inverse and the round trip of PROJ's image within 1 mm (1.6e-10 rad).
// - The sphere against GeographicLib's series with no flattening, which is
//   the exact spherical form: within 1e-9 m (or 4e-15 of the coordinate)
//   and 1e-12 rad.
// - The series' own round trip within 4e-9 m (or the ground distance of
//   4e-15 of the image coordinate) to 30 degrees from the central
//   meridian: both ways are closed forms of series accurate to nanometres.
// - Gauss_Kruger against GeographicLib's TransverseMercatorExact in bands
//   of 5 degrees to 35 (Krueger's series) and beyond (the exact form).
// - Transverse_Mercator_Complex against GeographicLib's
//   TransverseMercatorExact, |dlambda| <= 40 and |latitude| <= 85 degrees,
//   on radians handed to both sides: the same projection, within what the
//   complex functions it is built on hold (see the test).
// - The convergence angle on UTM zone 31N against GeographicLib's gamma at
//   random zone points, from geographic and from projected input.
#include <gtest/gtest.h>

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <vector>

#include "projection_oracle.h"
#include "qv_spheroid_measures.h"
#include "qv_vectors.h"

namespace {

using hxref::figure;

constexpr figure kAiry{"Airy", "Airy_1830", 6377563.396, 299.3249646};
constexpr figure kBessel{"Bessel", "Bessel_1841", 6377397.155, 299.1528128};
constexpr double kDegree = 0.017453292519943295;
constexpr unsigned kSeed = 20261226;

std::string peer_tmerc(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  return "+proj=tmerc +lat_0=" + hxref::peer_angle(parms[6]) +
         " +lon_0=" + hxref::peer_angle(parms[2]) + " +k_0=" + hxref::peer_number(parms[5]) +
         hxref::peer_figure(pair);
}

std::string tm_text(const char *projection, const figure &f, double lon0, double lat0, double k0) {
  return hxref::projcs_text(projection, f,
                            {{"False_Easting", 500000.0},
                             {"False_Northing", lat0 < 0 ? 10000000.0 : 0.0},
                             {"Central_Meridian", lon0},
                             {"Scale_Factor", k0},
                             {"Latitude_Of_Origin", lat0}});
}

struct origin {
  double lon0, lat0, k0;
};
constexpr origin kOrigins[] = {
    {0.0, 0.0, 1.0},       {3.0, 0.0, 0.9996}, {-2.0, 49.0, 0.9996012717},
    {21.0, -30.0, 0.9996}, {9.0, 49.0, 1.0},   {-75.0, -30.0, 0.9996012717}};

TEST(ProjectionsTransverseMercatorReference, SeriesAgainstTmercWithin1mm2000PointsEach) {
  const hxref::area zone{-6.0, 6.0, -84.0, 84.0};
  const hxref::oracle_tolerance mm{.forward_m = 1e-3,
                                   .forward_relative = 0,
                                   .inverse_rad = 1.6e-10,
                                   .round_trip_m = 1e-3,
                                   .round_trip_relative = 0};
  for (const char *projection : {"Gauss_Kruger", "Transverse_Mercator"})
    for (const figure &f : {hxref::kWgs84, kAiry, kBessel, hxref::kClarke1866})
      for (const origin &o : kOrigins) {
        char label[128];
        std::snprintf(label, sizeof label, "%s %s lat0 %g k0 %.10g", projection, f.label, o.lat0,
                      o.k0);
        hxref::run_oracle(
            {label, tm_text(projection, f, o.lon0, o.lat0, o.k0), peer_tmerc, zone, mm}, 2000,
            kSeed);
      }
}

// Our vector functions on radians, without the drivers' unit factors.
struct direct {
  const qv_prj_vector &v;
  qv_spheroid_pair pair;
  double parms[QV_PARM_SLOTS] = {};
  direct(const qv_prj_vector &vector, const figure &f, double lon0, double lat0, double k0)
      : v(vector), pair{f.a, f.rf == 0 ? 0.0 : (2.0 - 1.0 / f.rf) / f.rf} {
    parms[2] = lon0;
    parms[5] = k0;
    parms[6] = lat0;
  }
  int forward(std::vector<double> &xy) {
    return v.fwd(&pair, parms, static_cast<int>(xy.size() / 2),
                 reinterpret_cast<double(*)[2]>(xy.data()), nullptr, nullptr);
  }
  int inverse(std::vector<double> &xy) {
    return v.inv(&pair, parms, static_cast<int>(xy.size() / 2),
                 reinterpret_cast<double(*)[2]>(xy.data()), nullptr, nullptr);
  }
};

std::vector<double> radians_of(const hxref::area &r, double lon0, int count, unsigned seed) {
  return hxref::as_radians(hxref::sample_points(r, lon0, count, seed), kDegree);
}

// The ground distance between two geographic points in radians.
double ground_m(const qv_spheroid_pair &pair, const double *a, const double *b) {
  return pair.a * std::hypot(a[1] - b[1], std::cos(b[1]) * std::remainder(a[0] - b[0], 2 * M_PI));
}

TEST(ProjectionsTransverseMercatorReference, SeriesRoundTripWithin4nmOr4e15To30Degrees) {
  const hxref::area wide{-30.0, 30.0, -84.0, 84.0};
  for (const figure &f : {hxref::kWgs84, kAiry}) {
    for (const origin &o : kOrigins) {
      direct gk(qv_prj_gauss_kruger_vector, f, o.lon0 * kDegree, o.lat0 * kDegree, o.k0);
      const std::vector<double> points = radians_of(wide, o.lon0, 2000, kSeed);
      std::vector<double> xy = points;
      ASSERT_EQ(gk.forward(xy), 2000);
      ASSERT_EQ(gk.inverse(xy), 2000);
      std::vector<double> image = points;
      gk.forward(image);
      double worst = 0;
      for (size_t i = 0; i < points.size(); i += 2) {
        const double e = ground_m(gk.pair, &xy[i], &points[i]);
        worst = std::max(worst, e);
        // The image's own rounding: 4e-15 of its largest coordinate.
        const double allowed =
            std::max(4e-9, 4e-15 * std::max(std::fabs(image[i]), std::fabs(image[i + 1])));
        EXPECT_LE(e, allowed) << f.label << " lat0 " << o.lat0 << " point " << i / 2;
      }
      std::printf("Gauss_Kruger %s lat0 %g round trip to 30 degrees: %.2e m\n", f.label, o.lat0,
                  worst);
    }
  }
}

// A band of latitudes and what the forward and inverse hold there.
struct band {
  hxref::area region;
  double forward_m, inverse_rad;
};

// Ours on radians against a GeographicLib transverse Mercator of the same
// figure and scale (whose own origin is on the equator: its northing of
// phi0 is subtracted), forward within max(forward_m, 4e-15 of the point's
// largest coordinate, its northing of the equator included)
// and the inverse of its image within inverse_rad.
template <class Peer>
void against_geographiclib(const char *what, const qv_prj_vector &v, const figure &f,
                           const origin &o, const band &b) {
  const Peer peer(f.a, f.rf == 0 ? 0.0 : 1 / f.rf, o.k0);
  direct ours_tm(v, f, o.lon0 * kDegree, o.lat0 * kDegree, o.k0);
  const std::vector<double> points = radians_of(b.region, o.lon0, 2000, kSeed);
  double x0, y0;
  peer.Forward(0, o.lat0, 0, x0, y0);
  std::vector<double> ours = points, image(points.size());
  ASSERT_EQ(ours_tm.forward(ours), 2000) << what;
  for (size_t i = 0; i < points.size(); i += 2) {
    peer.Forward(o.lon0, points[i + 1] / kDegree, points[i] / kDegree, image[i], image[i + 1]);
    image[i + 1] -= y0;
  }
  std::vector<double> back = image;
  ASSERT_EQ(ours_tm.inverse(back), 2000) << what;
  double forward = 0, inverse = 0;
  int reported = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const double e = std::fabs(ours[i] - image[i]);
    const size_t at = i & ~size_t{1};
    const double largest =
        std::max({std::fabs(image[at]), std::fabs(image[at + 1] + y0), std::fabs(y0)});
    forward = std::max(forward, e);
    if (!(e <= std::max(b.forward_m, 4e-15 * largest)) && reported++ < 5)
      ADD_FAILURE() << what << " " << f.label << " forward " << e << " at "
                    << points[i & ~size_t{1}] / kDegree << ", " << points[i | 1] / kDegree;
  }
  for (size_t i = 0; i < points.size(); i += 2) {
    double lat, lon;
    peer.Reverse(o.lon0, image[i], image[i + 1] + y0, lat, lon);
    const double e = std::max(std::fabs(std::remainder(back[i] - lon * kDegree, 2 * M_PI)),
                              std::fabs(back[i + 1] - lat * kDegree));
    inverse = std::max(inverse, e);
    if (!(e <= b.inverse_rad) && reported++ < 5)
      ADD_FAILURE() << what << " " << f.label << " inverse " << e << " at " << points[i] / kDegree
                    << ", " << points[i + 1] / kDegree;
  }
  std::printf(
      "%s %s lat0 %g, latitudes %g..%g, seed %u, 2000 points: forward %.2e m, inverse "
      "%.2e rad\n",
      what, f.label, o.lat0, b.region.lat_min, b.region.lat_max, kSeed, forward, inverse);
}

// The sphere's closed form of both vectors against GeographicLib's series,
// which is exact with no flattening. (PROJ's spherical tmerc takes y from
// an arc cosine, which loses a micrometre near the equator.)
TEST(ProjectionsTransverseMercatorReference, SphereAgainstTransverseMercatorWithoutFlattening) {
  const band wide{{-60.0, 60.0, -85.0, 85.0}, 1e-9, 1e-12};
  for (const qv_prj_vector *v :
       {&qv_prj_gauss_kruger_vector, &qv_prj_transverse_mercator_complex_vector})
    for (const origin &o : kOrigins)
      against_geographiclib<GeographicLib::TransverseMercator>(v->name, *v, hxref::kSphere, o,
                                                               wide);
}

// The complex form on the four figures and every origin, band by band.
void complex_against_exact(std::span<const band> bands) {
  for (const band &b : bands)
    for (const figure &f : {hxref::kWgs84, kAiry, kBessel, hxref::kClarke1866})
      for (const origin &o : kOrigins)
        against_geographiclib<GeographicLib::TransverseMercatorExact>(
            "complex", qv_prj_transverse_mercator_complex_vector, f, o, b);
}

// The forward within 1e-9 m (1.5e-9 m near the equator, where the
// coordinates are small) or 4e-15 of the largest coordinate, and the
// inverse within 1e-14 rad, 1e-13 rad towards the poles, where the
// arc-hyperbolic tangents of sn w near +-1 amplify sn's rounding.
TEST(ProjectionsTransverseMercatorReference, ComplexAgainstTransverseMercatorExact) {
  const band bands[] = {{{-40.0, 40.0, -45.0, 45.0}, 1.5e-9, 1e-14},
                        {{-40.0, 40.0, 45.0, 75.0}, 1e-9, 1e-14},
                        {{-40.0, 40.0, -85.0, -75.0}, 1e-9, 1e-13}};
  complex_against_exact(bands);
}

// Far out, where the horizon's outline runs: to 82 degrees from the
// central meridian and 89.5 from the equator, with sn near 1 and w near
// the quarter periods. The forward holds the same bound as nearer in
// (measured: at most 2.2e-8 m, on coordinates of 1e7 m); the inverse
// 3.6e-15 rad to 75 degrees and 1.0e-13 rad beyond, where the latitude
// comes from a conformal latitude near 90 degrees.
TEST(ProjectionsTransverseMercatorReference, ComplexAgainstTransverseMercatorExactTo82And89Degrees) {
  const band bands[] = {{{-82.0, 82.0, -75.0, 75.0}, 1.5e-9, 1e-14},
                        {{-82.0, 82.0, 75.0, 89.5}, 1.5e-9, 2e-13},
                        {{-82.0, 82.0, -89.5, -75.0}, 1.5e-9, 2e-13}};
  complex_against_exact(bands);
}

// Gauss_Kruger against the exact projection on the four figures and every
// origin, in bands of 5 degrees from the central meridian out to 35
// (Krueger's series: forward within 1.5e-8 m or 4e-15 of the largest
// coordinate, inverse within 1e-14 rad) and on to 90 and the far side (the
// exact projection it hands over to: 2e-7 m about the singular point, 2e-13
// rad near the poles, where the latitude comes from a conformal latitude
// near 90 degrees).
TEST(ProjectionsTransverseMercatorReference, GaussKrugerAgainstExactInBandsOf5DegreesTo35AndBeyond) {
  std::vector<band> bands;
  for (int k = 0; k < 7; ++k)
    bands.push_back({{5.0 * k, 5.0 * k + 5, -84.0, 84.0}, 1.5e-8, 1e-14});
  bands.push_back({{-90.0, -35.0, -75.0, 75.0}, 2e-7, 1e-14});
  bands.push_back({{35.0, 179.0, -89.5, 89.5}, 2e-7, 2e-13});
  for (const band &b : bands)
    for (const figure &f : {hxref::kWgs84, kAiry, kBessel, hxref::kClarke1866})
      for (const origin &o : kOrigins)
        against_geographiclib<GeographicLib::TransverseMercatorExact>(
            "Gauss_Kruger", qv_prj_gauss_kruger_vector, f, o, b);
}

// Where Newton from the sphere's start used to settle on a root of another
// period or not at all: about the singular point on the equator at
// (1 - e) 90 degrees, out to 90 degrees and on the far side, on both sides
// of the equator. Every point is solved both ways and is GeographicLib's
// (whose far-side equator lies on its southern edge: those points are
// compared by their mirror image).
TEST(ProjectionsTransverseMercatorReference, ComplexSolvesEveryPointFarOut) {
  const GeographicLib::TransverseMercatorExact peer(hxref::kWgs84.a, 1 / hxref::kWgs84.rf, 0.9996);
  for (const qv_prj_vector *v :
       {&qv_prj_transverse_mercator_complex_vector, &qv_prj_gauss_kruger_vector}) {
    direct ours(*v, hxref::kWgs84, 0, 0, 0.9996);
    std::vector<double> geographic, projected;
    for (int i = 0; i <= 400; ++i)
      for (int j = -60; j <= 60; ++j)
        for (double side : {1.0, -1.0}) {
          const double lon = side * (80.0 + 0.025 * i), lat = 0.05 * j;
          double x, y;
          peer.Forward(0, lat, lon, x, y);
          if (lat == 0 && std::fabs(lon) > 90) y = std::fabs(y);
          geographic.insert(geographic.end(), {lon * kDegree, lat * kDegree});
          projected.insert(projected.end(), {x, y});
        }
    std::vector<double> image = geographic, back = projected;
    const int points = static_cast<int>(geographic.size() / 2);
    EXPECT_EQ(ours.forward(image), points) << v->name;
    EXPECT_EQ(ours.inverse(back), points) << v->name;
    double forward = 0, inverse = 0;
    for (size_t i = 0; i < geographic.size(); i += 2) {
      forward = std::max(forward, std::hypot(image[i] - projected[i], image[i + 1] - projected[i + 1]));
      inverse = std::max({inverse, std::fabs(std::remainder(back[i] - geographic[i], 2 * M_PI)),
                          std::fabs(back[i + 1] - geographic[i + 1])});
    }
    EXPECT_LE(forward, 2e-7) << v->name;
    EXPECT_LE(inverse, 1e-13) << v->name;
    std::printf("%s far out: %d points, forward %.2e m, inverse %.2e rad\n", v->name, points,
                forward, inverse);
  }
}

// Points off the map have no preimage: beyond the far end of the meridian
// ellipse, east of its edge, at x = -1e200. Whatever either inverse counts
// among random points of a wide square goes back through the forward to
// where it came from.
TEST(ProjectionsTransverseMercatorReference, InverseCountsOnlyPointsOfTheMap) {
  for (const qv_prj_vector *v :
       {&qv_prj_transverse_mercator_complex_vector, &qv_prj_gauss_kruger_vector}) {
    direct ours(*v, hxref::kWgs84, 0, 0, 0.9996);
    std::mt19937_64 random(kSeed);
    std::uniform_real_distribution<double> x(-4e7, 4e7), y(-4.2e7, 4.2e7);
    std::vector<double> xy = {-1e200, 0, 0, 2.01e7 * 2, 1e300, 1e300};
    for (int i = 0; i < 20000; ++i) xy.insert(xy.end(), {x(random), y(random)});
    const std::vector<double> given = xy;
    const int counted = ours.inverse(xy);
    std::vector<double> again = xy;
    ours.forward(again);
    int solved = 0;
    for (size_t i = 0; i < xy.size(); i += 2) {
      if (std::isnan(xy[i])) continue;
      ++solved;
      EXPECT_LE(std::hypot(again[i] - given[i], again[i + 1] - given[i + 1]), 1e-6)
          << v->name << " seed " << kSeed << " at " << given[i] << ", " << given[i + 1];
    }
    EXPECT_EQ(counted, solved) << v->name;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(xy[2 * i])) << v->name << " " << i;
    std::printf("%s: %d of %zu points of the square have a preimage\n", v->name, solved,
                xy.size() / 2);
  }
}

TEST(ProjectionsTransverseMercatorReference, ConvergenceOnUtm31AgainstGamma20Points) {
  const std::string text = tm_text("Transverse_Mercator", hxref::kWgs84, 3.0, 0.0, 0.9996);
  hxref::our_projcs utm(text);
  ASSERT_TRUE(utm.ok());
  const GeographicLib::TransverseMercator &peer = GeographicLib::TransverseMercator::UTM();
  std::mt19937_64 random(kSeed);
  std::uniform_real_distribution<double> dlon(-3.0, 3.0), lat(-80.0, 84.0);
  for (int i = 0; i < 20; ++i) {
    const double lon = 3.0 + dlon(random), phi = lat(random);
    double x, y, gamma, k;
    peer.Forward(3.0, phi, lon, x, y, gamma, k);
    const double expected = gamma * kDegree;
    const double geographic =
        qv_convergence_angle(utm.cs(), QV_COORD_GEOGRAPHIC, lon, phi, 1, 0, nullptr);
    EXPECT_NEAR(geographic, expected, 1e-8) << lon << ", " << phi;
    double xy[1][2] = {{lon, phi}};
    ASSERT_EQ(qv_geog_to_proj(utm.cs(), 1, xy), 1);
    const double projected =
        qv_convergence_angle(utm.cs(), QV_COORD_PROJECTED, xy[0][0], xy[0][1], 1, 0, nullptr);
    EXPECT_NEAR(projected, expected, 1e-8) << lon << ", " << phi;
    // The other sign gives the angle the other way round.
    EXPECT_EQ(qv_convergence_angle(utm.cs(), QV_COORD_GEOGRAPHIC, lon, phi, -1, 0, nullptr),
              -geographic);
  }
}

}  // namespace
