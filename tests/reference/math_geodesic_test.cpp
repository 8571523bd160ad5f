// The geodesic inverse and direct problems against GeographicLib's Geodesic
// over seeded random WGS 84 pairs and the hard classes.
#include <GeographicLib/Ellipsoid.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "qv_geodesic.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
// The library calls take the squared eccentricity where GeographicLib takes the flattening: f =
// 0.00335281 gives e2 = 0.00669438.
const double kE2 = kF * (2 - kF);
// Each random test adds its own offset to this seed, so a test draws the same stream whether it
// runs alone or with the others.
constexpr unsigned kSeed = 19750401;

#ifdef __SANITIZE_ADDRESS__
constexpr int kPairs = 10000;
#else
constexpr int kPairs = 100000;
#endif

// Ours is in radians, the reference in degrees. Callers pass sums such as azi2 + 180 unwrapped and
// rely on qv_delta to drop whole turns.
double angle_error(double ours, double ref_deg) {
  return std::fabs(qv_delta(ours - ref_deg * kDeg));
}

// Collects the worst errors of one class of pairs. A pair with a non-finite error is counted but
// kept out of the maxima, so callers must check nonfinite as well as dist and az.
struct ClassErrors {
  const char *name;
  int count = 0;
  int nonfinite = 0;
  double dist = 0, az = 0;
  void add(double dist_err, double az_err) {
    ++count;
    // fmax ignores a NaN argument, so without this branch a failed pair would leave no trace in
    // the maxima.
    if (!std::isfinite(dist_err) || !std::isfinite(az_err)) {
      ++nonfinite;
      return;
    }
    dist = std::fmax(dist, std::fabs(dist_err));
    az = std::fmax(az, az_err);
  }
  void report() const {
    std::printf("  %-22s %7d pairs: max distance error %.3e m, max azimuth error %.3e rad%s\n",
                name, count, dist, az, nonfinite ? " (NON-FINITE RESULTS)" : "");
  }
};

const GeographicLib::Geodesic &wgs84() {
  static const GeographicLib::Geodesic g(kA, kF);
  return g;
}

// GeographicLib takes latitude first and degrees, the library longitude first and radians.
// GeographicLib's azi2 points onward at the second point, while a21 points back to the first,
// hence the 180: due east along the equator azi2 is 90 and a21 is 270.
void compare(ClassErrors &c, double lat1, double lon1, double lat2, double lon2) {
  double s12, azi1, azi2;
  wgs84().Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
  double d, a12, a21;
  qv_geodesic_distance(kA, kE2, lon1 * kDeg, lat1 * kDeg, lon2 * kDeg, lat2 * kDeg, &d, &a12, &a21);
  // Azimuths are compared only where they are defined away from the poles.
  double az_err = 0;
  // Under a metre apart, rounding in the coordinates turns the azimuth noticeably, so such pairs
  // are judged by distance alone.
  if (std::fabs(lat1) < 89.999 && std::fabs(lat2) < 89.999 && s12 > 1)
    az_err = std::fmax(angle_error(a12, azi1), angle_error(a21, azi2 + 180));
  c.add(d - s12, az_err);
}

TEST(MathGeodesicReference, InverseProblemByClass) {
  std::printf("seed %u, %d random WGS 84 pairs plus %d per hard class\n", kSeed, kPairs, kPairs / 10);
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(-1, 1);
  // The arcsine of a uniform value spreads points evenly over the sphere's area; a uniform
  // latitude would crowd them at the poles.
  auto lat = [&] { return std::asin(u(rng)) / kDeg; };
  ClassErrors global{"random global"}, antipodal{"nearly antipodal"}, meridional{"near-meridional"},
      polar{"polar"}, equatorial{"equatorial"};
  for (int i = 0; i < kPairs; ++i) compare(global, lat(), 180 * u(rng), lat(), 180 * u(rng));
  for (int i = 0; i < kPairs / 10; ++i) {
    double la = lat(), lo = 180 * u(rng);
    // Within a degree of the antipode.
    compare(antipodal, la, lo, -la + u(rng), lo + 180 + u(rng));
    compare(meridional, la, lo, lat(), lo + 1e-6 * u(rng));
    // The first point lies within 0.1 degree of the north pole, the second anywhere.
    compare(polar, 89.9 + 0.1 * std::fabs(u(rng)), lo, lat() * (u(rng) > 0 ? 1 : -1), 180 * u(rng));
    // Both points lie within 0.001 degree of the equator. The 179 keeps clear of the antipodal
    // region: along the equator the shortest path leaves it beyond about 180 * (1 - f) = 179.4
    // degrees.
    compare(equatorial, 1e-3 * u(rng), lo, 1e-3 * u(rng), lo + 179 * u(rng));
  }
  for (const ClassErrors *c : {&global, &meridional, &polar, &equatorial}) {
    c->report();
    EXPECT_EQ(c->nonfinite, 0) << c->name;
    EXPECT_LE(c->dist, 1e-4) << c->name;  // 0.1 mm
    EXPECT_LE(c->az, 1e-8) << c->name;
  }
  // Near the antipode a tiny shift of a point can swing the azimuth widely, so that error is only
  // printed, and the distance gets a looser bound of 1 m.
  antipodal.report();
  EXPECT_EQ(antipodal.nonfinite, 0);
  EXPECT_LE(antipodal.dist, 1.0);
}

TEST(MathGeodesicReference, DirectProblem) {
  std::mt19937_64 rng(kSeed + 1);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  int bad = 0;
  for (int i = 0; i < kPairs / 10; ++i) {
    double lat1 = std::asin(u(rng)) / kDeg, lon1 = 180 * u(rng), azi = 180 * u(rng);
    // 19000 km stays below half a meridian, about 20004 km.
    double s = 19e6 * std::fabs(u(rng));
    double lat2, lon2;
    wgs84().Direct(lat1, lon1, azi, s, lat2, lon2);
    double olon, olat;
    qv_geodesic_coordinate(kA, kE2, lon1 * kDeg, lat1 * kDeg, s, azi * kDeg, &olon, &olat);
    if (!std::isfinite(olon) || !std::isfinite(olat)) {
      ++bad;
      continue;
    }
    double miss;
    // The error is the geodesic distance between the two end points, so a longitude difference
    // near a pole counts only for the ground it covers.
    wgs84().Inverse(lat2, lon2, olat / kDeg, olon / kDeg, miss);
    worst = std::fmax(worst, miss);
  }
  std::printf("  direct problem, %d cases up to 19000 km: max position error %.3e m\n", kPairs / 10,
              worst);
  EXPECT_EQ(bad, 0);
  EXPECT_LE(worst, 1e-4);
}

TEST(MathGeodesicReference, GreatCircleAgainstTheSphericalGeodesic) {
  // With radius 1 and no flattening, s12 is the arc in radians and compares directly with the
  // library's result for radius 1.
  const GeographicLib::Geodesic sphere(1.0, 0.0);
  std::mt19937_64 rng(kSeed + 2);
  std::uniform_real_distribution<double> u(-1, 1);
  double dist = 0, az = 0;
  for (int i = 0; i < kPairs / 10; ++i) {
    double lat1 = std::asin(u(rng)) / kDeg, lon1 = 180 * u(rng);
    double lat2 = std::asin(u(rng)) / kDeg, lon2 = 180 * u(rng);
    double s12, azi1, azi2, d, a12, a21;
    sphere.Inverse(lat1, lon1, lat2, lon2, s12, azi1, azi2);
    qv_great_circle_distance(1, lon1 * kDeg, lat1 * kDeg, lon2 * kDeg, lat2 * kDeg, &d, &a12, &a21);
    dist = std::fmax(dist, std::fabs(d - s12));
    az = std::fmax(az, std::fmax(angle_error(a12, azi1), angle_error(a21, azi2 + 180)));
  }
  std::printf("  great circle, %d pairs on the unit sphere: max arc error %.3e, azimuth %.3e rad\n",
              kPairs / 10, dist, az);
  // The haversine form loses a few digits of the arc near antipodes.
  EXPECT_LE(dist, 1e-13);
  EXPECT_LE(az, 1e-12);
}

TEST(MathGeodesicReference, ExactAntipodesAndCrossings) {
  // Exactly antipodal and symmetric pairs, where two or more geodesics tie.
  const double cases[][4] = {{0, 0, 0, 180}, {10, 0, -10, 180}, {-30, 20, 30, -160},
                             {0, 0, 0, 179.5}, {0, 0, 1e-9, 179.9999}, {45, 0, -45, 179.99}};
  // Columns are lat1, lon1, lat2, lon2 in degrees. Only lengths are compared, since tied geodesics
  // share a length but start in different directions.
  for (const auto &c : cases) {
    double s12;
    wgs84().Inverse(c[0], c[1], c[2], c[3], s12);
    double d;
    qv_geodesic_distance(kA, kE2, c[1] * kDeg, c[0] * kDeg, c[3] * kDeg, c[2] * kDeg, &d, nullptr,
                         nullptr);
    EXPECT_NEAR(d, s12, 1e-4) << c[0] << " " << c[2] << " " << c[3];
  }
  // A crossing lies on the geodesic: GeographicLib's inverse from the start
  // to it has the same length and start azimuth.
  std::mt19937_64 rng(kSeed + 3);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst_meridian = 0, worst_equator = 0;
  for (int i = 0; i < 2000; ++i) {
    double lat1 = 80 * u(rng), lon1 = 180 * u(rng), azi = 179 * u(rng);
    double lon_t = lon1 + 90 * u(rng);
    // Courses within a degree of north, south, east or west are left out here; the crossing tests
    // further down cover them with references that follow the line itself.
    if (std::fabs(azi) < 1 || std::fabs(std::fabs(azi) - 90) < 1) continue;
    double lat, dist, az1, az2, s12, azi1, azi2;
    qv_geodesic_longitude_intersect(kA, kE2, lon1 * kDeg, lat1 * kDeg, azi * kDeg, lon_t * kDeg, &lat,
                                    &dist, &az1, &az2);
    wgs84().Inverse(lat1, lon1, lat / kDeg, lon_t, s12, azi1, azi2);
    // Inverse returns the shortest path, while the line to the crossing may be longer than that.
    // Near half a circuit the two can differ, so those cases are skipped.
    if (s12 < 1.9e7) {
      worst_meridian = std::fmax(worst_meridian, std::fabs(dist - s12));
      // Multiplying by kA turns the angle into metres at the earth's radius, so one bound serves
      // both: 1 mm corresponds to about 1.6e-10 rad.
      worst_meridian = std::fmax(worst_meridian, angle_error(az1, azi1) * kA);
    }
    double lon;
    qv_geodesic_equator_intersect(kA, kE2, lon1 * kDeg, lat1 * kDeg, azi * kDeg, &lon, &dist, &az1,
                                  &az2);
    wgs84().Inverse(lat1, lon1, 0, lon / kDeg, s12, azi1, azi2);
    worst_equator = std::fmax(worst_equator, std::fabs(dist - s12));
    worst_equator = std::fmax(worst_equator, angle_error(az1, azi1) * kA);
    worst_equator = std::fmax(worst_equator, angle_error(az2, azi2 + 180) * kA);
  }
  std::printf("  meridian crossings: max miss %.3e m; equator crossings: max miss %.3e m\n",
              worst_meridian, worst_equator);
  EXPECT_LE(worst_meridian, 1e-3);
  EXPECT_LE(worst_equator, 1e-3);
}

// On very flat spheroids Vincenty's series leave their domain; a length
// there is NaN or lies in [0, twice the meridian quadrant], never negative
// or absurd, and a ring measured there ends promptly.
TEST(MathGeodesicReference, VeryFlatSpheroidsGiveNoNegativeLengths) {
  double d = 0, z12 = 0, z21 = 0;
  qv_geodesic_distance(kA, 0.9, 0.68670327006200083, 1.1501657694214686, 0.21389539945259894,
                       1.2113833714732261, &d, &z12, &z21);
  // Written as a negated comparison because NaN is an allowed answer: NaN < 0 is false and passes,
  // whereas EXPECT_GE would reject it.
  EXPECT_FALSE(d < 0) << d;
  std::mt19937_64 rng(kSeed + 4);
  std::uniform_real_distribution<double> u(-1, 1);
  for (double e2 : {0.7, 0.9, 0.99}) {
    // Flattening from the squared eccentricity: e2 = 0.99 gives f = 1 - 0.1 = 0.9.
    double f = 1 - std::sqrt(1 - e2);
    const double q90 = GeographicLib::Ellipsoid(kA, f).QuarterMeridian();
    int nan = 0, bad = 0;
    for (int i = 0; i < kPairs / 10; ++i) {
      qv_geodesic_distance(kA, e2, kPi * u(rng), kPi / 2 * u(rng), kPi * u(rng), kPi / 2 * u(rng),
                           &d, nullptr, nullptr);
      nan += std::isnan(d);
      // Comparisons with NaN are false, so a NaN raises only the nan count, which is printed and
      // not asserted. The factor 1 + 1e-12 leaves room for rounding at the upper limit.
      bad += d < 0 || d > 2 * q90 * (1 + 1e-12) || std::isinf(d);
    }
    std::printf("  e2 %.2f, seed %u, %d pairs: %d without an answer (NaN), %d out of range\n", e2,
                kSeed + 4, kPairs / 10, nan, bad);
    EXPECT_EQ(bad, 0) << e2;
  }
  // A small flat spheroid: no edge may mean millions of pieces.
  for (int i = 0; i < 8; ++i) {
    double tri[3][2];
    for (auto &p : tri) p[0] = kPi * u(rng), p[1] = kPi / 2 * u(rng);
    double area = qv_geodetic_polygon_area(4.59, 0.9, 3, tri, 0, 0, 0);
    EXPECT_FALSE(area < 0 || std::isinf(area)) << area;
  }
}

// Latitude in degrees, and metres along the line from its start.
struct Crossing {
  double lat, dist;
};

// Where GeographicLib's geodesic from (lat1, lon1) with azimuth azi first
// reaches the longitude lon1 + dlon (unrolled): bisection on the length,
// along which the longitude is monotonic.
Crossing reference_meridian_crossing(double lat1, double lon1, double azi, double dlon) {
  using G = GeographicLib::Geodesic;
  // DISTANCE_IN lets the line be positioned by length; GenPosition needs it when its first
  // argument is false.
  const GeographicLib::GeodesicLine line = wgs84().Line(lat1, lon1, azi, G::STANDARD | G::DISTANCE_IN);
  // Unrolled longitude runs on past 180 instead of jumping by 360, which keeps |lon - lon1|
  // growing along the line as the bisection requires.
  const unsigned mask = G::LATITUDE | G::LONGITUDE | G::LONG_UNROLL;
  // hi is a little more than one circuit of the earth, so the crossing is bracketed for any |dlon|
  // up to 180. t only receives outputs the mask leaves out.
  double lo = 0, hi = 4.1e7, lat = 0, lon = 0, t;
  auto at = [&](double s) { line.GenPosition(false, s, mask, lat, lon, t, t, t, t, t, t); };
  // The cap of 200 is needed as well as the width: at 1.9e7 m neighbouring doubles are 3.7e-9
  // apart, so hi - lo cannot shrink below 1e-9 there.
  for (int i = 0; i < 200 && hi - lo > 1e-9; ++i) {
    double mid = (lo + hi) / 2;
    at(mid);
    (std::fabs(lon - lon1) < std::fabs(dlon) ? lo : hi) = mid;
  }
  // The last midpoint may have become hi, so the position is computed again to make lat belong to
  // lo.
  at(lo);
  return {lat, lo};
}

// The crossing of a meridian lies on the geodesic: it is where
// GeographicLib's line reaches that meridian, including long crossings
// (the old Newton start fell into a two-cycle), nearly meridional courses
// (NaN before) and starts near the vertex.
TEST(MathGeodesicReference, MeridianCrossingsOnTheLine) {
  struct Case {
    double lat1, lon1, az, lon_t;  // degrees, the azimuth in radians
  } cases[] = {
      {60, 0, 80 * kDeg, 175},
      {39.9568759634, -115.608811356, -4.147e-9, -101.732483517},
      {89.9, 0, 90 * kDeg, 60},
      {-20, 30, -100 * kDeg, -140},
      {0.01, 0, 89.999 * kDeg, 179.9},
  };
  auto check = [](double lat1, double lon1, double az, double lon_t, double tol) {
    double lat = NAN, dist = NAN, az1 = NAN, az2 = NAN;
    qv_geodesic_longitude_intersect(kA, kE2, lon1 * kDeg, lat1 * kDeg, az, lon_t * kDeg, &lat, &dist,
                                    &az1, &az2);
    // Reduces the difference to the short way round, since the callers' lon_t can lie beyond 180,
    // such as 170 + 160.
    double dlon = qv_delta((lon_t - lon1) * kDeg) / kDeg;
    // The reference starts with the azimuth the library returned, not the one asked for. The
    // random cases draw course and target independently, so the requested direction may head away
    // from the meridian.
    Crossing ref = reference_meridian_crossing(lat1, lon1, az1 / kDeg, dlon);
    double miss = std::fmax(std::fabs(dist - ref.dist), std::fabs(lat - ref.lat * kDeg) * kA);
    EXPECT_LE(miss, tol) << lat1 << " " << lon1 << " " << az << " " << lon_t << ": lat "
                         << lat / kDeg << " (" << ref.lat << "), dist " << dist << " (" << ref.dist << ")";
    // A NaN would be dropped by fmax in the callers' running maxima; INFINITY stays visible there.
    return std::isnan(miss) ? INFINITY : miss;
  };
  for (const Case &c : cases) check(c.lat1, c.lon1, c.az, c.lon_t, 1e-3);
  // The near-vertex start, against the values GeographicLib gives.
  double lat, dist;
  qv_geodesic_longitude_intersect(kA, kE2, 0, 89.9 * kDeg, 90 * kDeg, 60 * kDeg, &lat, &dist,
                                  nullptr, nullptr);
  // 1 mm expressed in degrees of latitude, at about 111 km to the degree.
  EXPECT_NEAR(lat / kDeg, 89.8000006031, 1e-3 / 111e3);
  EXPECT_NEAR(dist, 19345.8958, 1e-3);
  std::mt19937_64 rng(kSeed + 5);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst_long = 0, worst_meridional = 0, worst_vertex = 0;
  const int n = kPairs / 100;
  for (int i = 0; i < n; ++i) {
    double lat1 = 85 * u(rng), lon1 = 180 * u(rng);
    // Magnitude between 150 and 180 degrees, to either side.
    double wide = (150 + 30 * std::fabs(u(rng))) * (u(rng) < 0 ? -1 : 1);
    worst_long = std::fmax(worst_long, check(lat1, lon1, 179 * kDeg * u(rng), lon1 + wide, 1e-3));
    // At most 1e-8 rad off the meridian and often far less; the call below adds kPi to half of
    // them to send them south.
    double tiny = std::pow(10.0, -8 - 4 * std::fabs(u(rng))) * u(rng);
    worst_meridional = std::fmax(
        worst_meridional, check(lat1, lon1, tiny + (u(rng) < 0 ? kPi : 0), lon1 + 170 * u(rng), 1e-3));
    double near_vertex = (u(rng) < 0 ? -1 : 1) * (kPi / 2 + 1e-6 * u(rng));
    worst_vertex = std::fmax(worst_vertex, check(lat1, lon1, near_vertex, lon1 + 60 * u(rng), 1e-3));
  }
  std::printf("  seed %u, %d each: max miss %.3e m with |dlon| in 150-180 deg, %.3e m with "
              "|azimuth| < 1e-8 rad, %.3e m from near a vertex\n",
              kSeed + 5, n, worst_long, worst_meridional, worst_vertex);
}

// Where GeographicLib's geodesic from (lat1, lon1) with azimuth azi, which
// heads toward the equator, first reaches it: bisection on the length.
struct Node {
  // Longitude and azimuth in degrees, distance in metres; azi is the onward direction at the node.
  double lon, dist, azi;
};
Node reference_equator_crossing(double lat1, double lon1, double azi) {
  using G = GeographicLib::Geodesic;
  const GeographicLib::GeodesicLine line = wgs84().Line(lat1, lon1, azi, G::STANDARD | G::DISTANCE_IN);
  // hi is just over half a circuit, far enough for a line heading toward the equator to meet it.
  double lo = 0, hi = 2.1e7, lat = 0, lon = 0, az = 0, t;
  auto at = [&](double s) {
    line.GenPosition(false, s, G::LATITUDE | G::LONGITUDE | G::AZIMUTH | G::LONG_UNROLL, lat, lon,
                     az, t, t, t, t, t);
  };
  // lo stays on the start's side of the equator. A latitude of exactly 0 counts as reached and
  // moves hi, because 0 < 0 is false and would otherwise pass for the side of a northern start.
  for (int i = 0; i < 200 && hi - lo > 1e-9; ++i) {
    double mid = (lo + hi) / 2;
    at(mid);
    ((lat < 0) == (lat1 < 0) && lat != 0 ? lo : hi) = mid;
  }
  at(lo);
  return {lon, lo, az};
}

// The equator crossing from a vertex (due east or west) and from near one,
// where asin(sin(lat1) / v) cancelled: lon, length and the azimuth back at
// the node agree with GeographicLib's line.
TEST(MathGeodesicReference, EquatorCrossingsFromVertices) {
  auto miss = [](double lat1, double lon1, double az) {
    double lon = NAN, dist = NAN, az1 = NAN, az2 = NAN;
    qv_geodesic_equator_intersect(kA, kE2, lon1 * kDeg, lat1 * kDeg, az, &lon, &dist, &az1, &az2);
    // As with the meridians, the reference follows the azimuth the library returned, which makes
    // its line the one being measured.
    Node ref = reference_equator_crossing(lat1, lon1, az1 / kDeg);
    double m = std::fmax(std::fabs(dist - ref.dist), angle_error(lon, ref.lon) * kA);
    m = std::fmax(m, angle_error(az2, ref.azi + 180) * kA);
    return std::isnan(m) ? INFINITY : m;
  };
  // Start latitude and azimuth in degrees; the longitude is 10 throughout. At exactly 90 or -90
  // the start is itself the vertex, while 90 + 1e-7 lies just past it.
  const double cases[][2] = {{-0.041285, 90}, {-0.041285, -90}, {0.1, 90}, {89.9, 90},
                             {-89.9, -90},    {30, 90 + 1e-7},  {-45, -90 - 1e-9}};
  for (const auto &c : cases)
    EXPECT_LE(miss(c[0], 10, c[1] * kDeg), 1e-3) << c[0] << " " << c[1];
  std::mt19937_64 rng(kSeed + 6);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  const int n = kPairs / 50;
  for (int i = 0; i < n; ++i) {
    double lat1 = 89.99 * u(rng);
    // Every fourth start is exactly at a vertex; the rest are off by at most 1e-4 rad, spread over
    // many orders of magnitude so that the smallest offsets are tried too.
    double off = i % 4 == 0 ? 0 : std::pow(10.0, -4 - 8 * std::fabs(u(rng))) * u(rng);
    worst = std::fmax(worst, miss(lat1, 180 * u(rng), (u(rng) < 0 ? -1 : 1) * kPi / 2 + off));
  }
  std::printf("  seed %u, %d starts at or within 1e-4 rad of a vertex: max miss %.3e m\n", kSeed + 6,
              n, worst);
  EXPECT_LE(worst, 1e-3);
}

}  // namespace
