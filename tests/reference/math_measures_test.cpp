// Rhumb lines against GeographicLib's Rhumb and ring areas against its
// PolygonArea on WGS 84.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/LocalCartesian.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "qv_geodesic.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
const double kE2 = kF * (2 - kF);
constexpr unsigned kSeed = 16190722;

#ifdef __SANITIZE_ADDRESS__
constexpr int kSamples = 2000;
#else
constexpr int kSamples = 20000;
#endif

TEST(MathMeasuresReference, LoxodromeAgainstRhumb) {
  const GeographicLib::Rhumb rhumb(kA, kF);
  std::mt19937_64 rng(kSeed);
  std::uniform_real_distribution<double> u(-1, 1);
  double dist = 0, az = 0, direct = 0;
  for (int i = 0; i < kSamples; ++i) {
    double lat1 = 85 * u(rng), lon1 = 180 * u(rng), lat2 = 85 * u(rng), lon2 = 180 * u(rng);
    double s12, azi12;
    rhumb.Inverse(lat1, lon1, lat2, lon2, s12, azi12);
    double d, z12, z21;
    qv_loxodrome_distance(kA, kE2, lon1 * kDeg, lat1 * kDeg, lon2 * kDeg, lat2 * kDeg, &d, &z12, &z21);
    dist = std::fmax(dist, std::fabs(d - s12) / s12);
    az = std::fmax(az, std::fabs(qv_delta(z12 - azi12 * kDeg)));
    az = std::fmax(az, std::fabs(qv_delta(z21 - (azi12 + 180) * kDeg)));
    double s = 1e7 * std::fabs(u(rng)), azi = 180 * u(rng), lat, lon;
    rhumb.Direct(lat1, lon1, azi, s, lat, lon);
    double olon, olat;
    qv_loxodrome_coordinate(kA, kE2, lon1 * kDeg, lat1 * kDeg, s, azi * kDeg, &olon, &olat);
    if (std::fabs(lat) < 89.9) {
      double miss;
      GeographicLib::Geodesic::WGS84().Inverse(lat, lon, olat / kDeg, olon / kDeg, miss);
      direct = std::fmax(direct, miss);
    }
  }
  std::printf("seed %u, %d pairs: max relative distance error %.3e, azimuth %.3e rad, "
              "direct miss %.3e m\n", kSeed, kSamples, dist, az, direct);
  EXPECT_LE(dist, 1e-9);
  EXPECT_LE(az, 1e-12);
  EXPECT_LE(direct, 1e-3);
  // Nearly along a parallel, where the arc and isometric differences cancel.
  double parallel = 0;
  for (int i = 0; i < kSamples / 10; ++i) {
    double lat1 = 80 * u(rng), lon1 = 180 * u(rng), lon2 = lon1 + 90 * u(rng);
    double lat2 = lat1 + std::pow(10.0, -3 - 10 * std::fabs(u(rng))) * u(rng);
    double s12, azi12, d;
    rhumb.Inverse(lat1, lon1, lat2, lon2, s12, azi12);
    qv_loxodrome_distance(kA, kE2, lon1 * kDeg, lat1 * kDeg, lon2 * kDeg, lat2 * kDeg, &d, nullptr,
                          nullptr);
    parallel = std::fmax(parallel, std::fabs(d - s12));
  }
  std::printf("  %d nearly parallel pairs: max distance error %.3e m\n", kSamples / 10, parallel);
  EXPECT_LE(parallel, 1e-6);
}

// How far our rhumb-line end point lies from GeographicLib's, in metres.
double rhumb_miss(double lat1, double lon1, double s, double az) {
  static const GeographicLib::Rhumb rhumb(kA, kF);
  double lat, lon, olon, olat, miss;
  rhumb.Direct(lat1, lon1, az / kDeg, s, lat, lon);
  qv_loxodrome_coordinate(kA, kE2, lon1 * kDeg, lat1 * kDeg, s, az, &olon, &olat);
  GeographicLib::Geodesic::WGS84().Inverse(lat, lon, olat / kDeg, olon / kDeg, miss);
  return std::isnan(miss) ? INFINITY : miss;
}

// Nearly due east or west, tan(alpha) times a cancelled difference of
// isometric latitudes lost everything (84 km over 1000 km at 1e-14 rad).
TEST(MathMeasuresReference, LoxodromeNearlyEastWest) {
  const double offsets[] = {1e-14, -1e-14, 1e-12, 1e-10, -1e-8, 1e-8, 3e-6};
  for (double off : offsets) {
    EXPECT_LE(rhumb_miss(30, 0, 1e6, kPi / 2 - off), 1e-3) << off;
    EXPECT_LE(rhumb_miss(-60, 100, 5e5, -kPi / 2 + off), 1e-3) << off;
  }
  std::mt19937_64 rng(kSeed + 4);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int i = 0; i < kSamples / 20; ++i) {
    double off = std::pow(10.0, -14 + 6 * std::fabs(u(rng))) * (u(rng) < 0 ? -1 : 1);
    double az = (u(rng) < 0 ? -1 : 1) * kPi / 2 + off;
    worst = std::fmax(worst, rhumb_miss(85 * u(rng), 180 * u(rng), 1e7 * std::fabs(u(rng)), az));
  }
  std::printf("seed %u, %d courses 1e-14 to 1e-8 rad off east or west: max miss %.3e m\n",
              kSeed + 4, kSamples / 20, worst);
  EXPECT_LE(worst, 1e-3);
  // A densified rhumb segment keeps its inner points on the line.
  double pts[1200][2];
  const double lat2 = 30 * kDeg + 1e-12;
  int n = qv_loxodrome_densify_segment(kA, kE2, 0, 30 * kDeg, 10 * kDeg, lat2, pts, 1000, 1200);
  ASSERT_GT(n, 900);
  const GeographicLib::Rhumb rhumb(kA, kF);
  double s12, azi12, off_line = 0;
  rhumb.Inverse(30, 0, lat2 / kDeg, 10, s12, azi12);
  for (int i = 1; i < n - 1; ++i) {
    double lat, lon, miss;
    rhumb.Direct(30, 0, azi12, 1000.0 * i, lat, lon);
    GeographicLib::Geodesic::WGS84().Inverse(lat, lon, pts[i][1] / kDeg, pts[i][0] / kDeg, miss);
    off_line = std::fmax(off_line, miss);
  }
  EXPECT_LE(off_line, 1e-3);
}

// Within metres of a pole the isometric latitude must keep its digits: the
// sine there rounds to 1. Near the pole the answer is as sensitive to the
// start latitude as 1 / (distance to the pole), so each case is allowed
// 1 mm plus four times what moving our start by two units in its last
// place moves our own answer (a radian latitude 1 cm from the pole is only
// known to 1e-7 of that centimetre, and GeographicLib's start in degrees is
// rounded once more).
TEST(MathMeasuresReference, LoxodromeNearAPole) {
  const GeographicLib::Rhumb rhumb(kA, kF);
  const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
  auto shifted = [](double lat) { return std::nextafter(std::nextafter(lat, 0.0), 0.0); };
  auto inverse_miss = [&](double lat1, double lon1, double lat2, double lon2) {
    double s12, azi12, d, z12, db, z12b;
    rhumb.Inverse(lat1 / kDeg, lon1 / kDeg, lat2 / kDeg, lon2 / kDeg, s12, azi12);
    qv_loxodrome_distance(kA, kE2, lon1, lat1, lon2, lat2, &d, &z12, nullptr);
    qv_loxodrome_distance(kA, kE2, lon1, shifted(lat1), lon2, lat2, &db, &z12b, nullptr);
    double m = std::fmax(std::fabs(d - s12), std::fabs(qv_delta(z12 - azi12 * kDeg)) * s12);
    double spread = std::fmax(std::fabs(db - d), std::fabs(z12b - z12) * d);
    return std::isnan(m) ? INFINITY : m - 4 * spread;
  };
  auto direct_miss = [&](double lat1, double lon1, double s, double az) {
    double lat, lon, olon, olat, blon, blat, miss, spread;
    rhumb.Direct(lat1 / kDeg, lon1 / kDeg, az / kDeg, s, lat, lon);
    // A course that spirals into the pole (GeographicLib's longitude is NaN
    // there) is stopped at the cap.
    if (std::fabs(lat) > 89.9999 || std::isnan(lon)) return 0.0;
    qv_loxodrome_coordinate(kA, kE2, lon1, lat1, s, az, &olon, &olat);
    qv_loxodrome_coordinate(kA, kE2, lon1, shifted(lat1), s, az, &blon, &blat);
    g.Inverse(lat, lon, olat / kDeg, olon / kDeg, miss);
    g.Inverse(olat / kDeg, olon / kDeg, blat / kDeg, blon / kDeg, spread);
    return std::isnan(miss) ? INFINITY : miss - 4 * spread;
  };
  const double cm = 0.01 / 6399593.6;  // 1 cm of latitude at the pole
  EXPECT_LE(inverse_miss(kPi / 2 - cm, 0, 0, kPi / 2), 1e-3);
  double d, z12;
  qv_loxodrome_distance(kA, kE2, 0, kPi / 2 - cm, kPi / 2, 0, &d, &z12, nullptr);
  EXPECT_NEAR(d, 10030004.8985, 1e-3);
  EXPECT_NEAR(z12 / kDeg, 175.714801629, 1e-7);
  EXPECT_LE(direct_miss(-89.99999 * kDeg, 0, 1e6, kPi / 4), 1e-3);
  std::mt19937_64 rng(kSeed + 5);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst_inverse = -INFINITY, worst_direct = -INFINITY;
  for (int i = 0; i < kSamples / 20; ++i) {
    double pole = u(rng) < 0 ? -kPi / 2 : kPi / 2;
    double lat1 = pole - std::copysign(std::pow(10.0, -2 + 2 * std::fabs(u(rng))) / 6399593.6, pole);
    double lon1 = kPi * u(rng);
    worst_inverse = std::fmax(worst_inverse, inverse_miss(lat1, lon1, 85 * kDeg * u(rng), kPi * u(rng)));
    worst_direct = std::fmax(worst_direct, direct_miss(lat1, lon1, 1e6 * std::fabs(u(rng)), kPi * u(rng)));
  }
  std::printf("seed %u, %d starts 1 cm to 1 m from a pole: max miss beyond four times the "
              "rounding spread %.3e m inverse, %.3e m direct\n", kSeed + 5, kSamples / 20, worst_inverse,
              worst_direct);
  EXPECT_LE(worst_inverse, 1e-3);
  EXPECT_LE(worst_direct, 1e-3);
}

// A wobbly ring of n vertices about a centre, radius in degrees.
std::vector<double> ring(std::mt19937_64 &rng, double lat0, double lon0, double radius, int n) {
  std::uniform_real_distribution<double> u(0.7, 1.0);
  std::vector<double> pts;
  for (int i = 0; i < n; ++i) {
    double t = 2 * kPi * i / n, r = radius * u(rng);
    pts.push_back((lon0 + r * std::cos(t) / std::cos(lat0 * kDeg)) * kDeg);
    pts.push_back((lat0 + r * std::sin(t)) * kDeg);
  }
  return pts;
}

TEST(MathMeasuresReference, RingAreasAgainstPolygonArea) {
  std::mt19937_64 rng(kSeed + 1);
  const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
  struct Ring {
    double lat, lon, radius;
    int n;
  } rings[] = {{45, 10, 0.5, 50}, {-30, 140, 5, 200}, {70, -40, 8, 100}, {0, 0, 2, 30}, {-75, 60, 10, 60}};
  double worst = 0;
  for (const Ring &r : rings) {
    std::vector<double> pts = ring(rng, r.lat, r.lon, r.radius, r.n);
    GeographicLib::PolygonArea poly(g);
    for (int i = 0; i < r.n; ++i) poly.AddPoint(pts[2 * i + 1] / kDeg, pts[2 * i] / kDeg);
    double perimeter, area;
    poly.Compute(false, true, perimeter, area);
    auto *p = reinterpret_cast<const double(*)[2]>(pts.data());
    double ours = qv_geodetic_polygon_area(kA, kE2, r.n, p, 0, 0, 0);
    double rel = std::fabs(ours - area) / area;
    std::printf("  ring at (%g, %g), %d vertices: area %.6e m^2, relative difference %.3e\n", r.lat,
                r.lon, r.n, area, rel);
    worst = std::fmax(worst, rel);
  }
  // Pieces of 1 km on the authalic sphere leave differences of order 1e-9.
  EXPECT_LE(worst, 1e-8);
}

}  // namespace

namespace {

double polygon_area(const std::vector<double> &pts) {
  GeographicLib::PolygonArea poly(GeographicLib::Geodesic::WGS84());
  for (size_t i = 0; i < pts.size(); i += 2) poly.AddPoint(pts[i + 1] / kDeg, pts[i] / kDeg);
  double perimeter, area;
  poly.Compute(false, true, perimeter, area);
  return area;
}

double ours(const std::vector<double> &pts, int parallels = 0, int linetype = 0) {
  return qv_geodetic_polygon_area(kA, kE2, static_cast<int>(pts.size() / 2),
                                  reinterpret_cast<const double(*)[2]>(pts.data()), 0, parallels,
                                  static_cast<qv_linetype>(linetype));
}

// A geodesic rectangle of w by h metres with its south-west corner at
// (lon, lat) in degrees, counter-clockwise.
std::vector<double> rectangle(double lon, double lat, double w, double h) {
  const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
  double lat1, lon1, lat2, lon2, lat3, lon3;
  g.Direct(lat, lon, 90, w, lat1, lon1);
  g.Direct(lat1, lon1, 0, h, lat2, lon2);
  g.Direct(lat, lon, 0, h, lat3, lon3);
  return {lon * kDeg, lat * kDeg, lon1 * kDeg, lat1 * kDeg, lon2 * kDeg, lat2 * kDeg,
          lon3 * kDeg, lat3 * kDeg};
}

// A ring of a few metres on its tangent plane, exact to (size / R)^2.
double plane_area(const std::vector<double> &pts) {
  GeographicLib::LocalCartesian local(pts[1] / kDeg, pts[0] / kDeg, 0);
  std::vector<double> xy;
  for (size_t i = 0; i < pts.size(); i += 2) {
    double x, y, z;
    local.Forward(pts[i + 1] / kDeg, pts[i] / kDeg, 0, x, y, z);
    xy.insert(xy.end(), {x, y});
  }
  double sum = 0;
  for (size_t i = 0; i < xy.size(); i += 2) {
    size_t j = (i + 2) % xy.size();
    sum += xy[i] * xy[j + 1] - xy[j] * xy[i + 1];
  }
  return sum / 2;
}

}  // namespace

// A vertex repeated a hair away, or an edge a hair longer than a whole
// number of 1 km pieces, leaves a piece whose ends coincide within the
// tolerance; it must add nothing, not half the sphere.
TEST(MathMeasuresReference, NearlyCoincidentPiecesAddNothing) {
  const std::vector<double> base = {0.1, 0.2, 0.1002, 0.2, 0.1002, 0.2002, 0.1, 0.2002};
  const double area = polygon_area(base);
  for (double shift : {1e-15, -1e-15, 1e-13, 0.0}) {
    std::vector<double> pts = base;
    pts.insert(pts.begin() + 4, {0.1002 + shift, 0.2});
    for (int linetype = 0; linetype < 4; ++linetype) {
      for (int parallels = 0; parallels < 2; ++parallels) {
        EXPECT_NEAR(ours(pts, parallels, linetype) / area, 1, 1e-6)
            << "shift " << shift << ", line type " << linetype << ", parallels " << parallels;
      }
    }
  }
  // Edges of n km plus a little: the last piece is nearly empty.
  std::mt19937_64 rng(kSeed + 2);
  std::uniform_real_distribution<double> u(-1, 1);
  const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
  double worst = 0;
  for (int i = 0; i < 200; ++i) {
    double lat = 80 * u(rng), lon = 180 * u(rng), az = 180 * u(rng);
    int km = 1 + static_cast<int>(20 * std::fabs(u(rng)));
    double extra = std::pow(10.0, -9 - 6 * std::fabs(u(rng)));
    double lat1, lon1, lat2, lon2;
    g.Direct(lat, lon, az, 1000.0 * km + extra, lat1, lon1);
    g.Direct(lat, lon, az + 90, 5000, lat2, lon2);
    std::vector<double> tri = {lon * kDeg, lat * kDeg, lon1 * kDeg, lat1 * kDeg, lon2 * kDeg, lat2 * kDeg};
    double ref = polygon_area(tri), got = qv_geodetic_polygon_area(kA, kE2, 3,
        reinterpret_cast<const double(*)[2]>(tri.data()), ref < 0 ? 1 : 0, 0, 0);
    worst = std::fmax(worst, std::fabs(got - std::fabs(ref)) / std::fabs(ref));
  }
  std::printf("seed %u, 200 triangles with an edge of n km plus 1e-15..1e-9 m: max relative "
              "difference %.3e\n", kSeed + 2, worst);
  EXPECT_LE(worst, 1e-6);
}

// Rings from 0.1 m to 10 km: the piece excess must keep its digits, so
// that a 1 m square is 1 m^2, not 1.05 or 0. Below 1 km the reference is
// the ring's area on its tangent plane (exact to (size / R)^2), since
// PolygonArea itself drifts by some 1e-7 m^2 there.
TEST(MathMeasuresReference, SmallRingsAgainstPolygonArea) {
  struct Case {
    double lon, lat, w, h, tol;
  } cases[] = {
      {0.1 / kDeg, 0.5 / kDeg, 1, 1, 1e-6},      {30, 45, 0.1, 0.1, 1e-5},
      {-120, -60, 10, 10, 1e-6},                 {10, 80, 1, 2, 1e-6},
      {170, 0, 10000, 10000, 1e-8},              {0, 10, 0.11, 1113000, 1e-6},
  };
  for (const Case &c : cases) {
    std::vector<double> pts = rectangle(c.lon, c.lat, c.w, c.h);
    double ref = std::fmax(c.w, c.h) < 1000 ? plane_area(pts) : polygon_area(pts);
    EXPECT_NEAR(ours(pts) / ref, 1, c.tol) << c.w << " x " << c.h << " m at " << c.lat;
  }
  std::mt19937_64 rng(kSeed + 3);
  std::uniform_real_distribution<double> u(-1, 1);
  double worst = 0;
  for (int i = 0; i < 500; ++i) {
    double size = std::pow(10.0, 5 * std::fabs(u(rng)) - 1);  // 0.1 m to 10 km
    std::vector<double> pts = rectangle(180 * u(rng), 85 * u(rng), size, size * (1 + std::fabs(u(rng))));
    double ref = size < 1000 ? plane_area(pts) : polygon_area(pts);
    worst = std::fmax(worst, std::fabs(ours(pts) - ref) / ref);
  }
  std::printf("seed %u, 500 rectangles of 0.1 m to 10 km: max relative difference %.3e\n",
              kSeed + 3, worst);
  EXPECT_LE(worst, 1e-6);
}
