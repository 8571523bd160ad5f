// Rhumb lines against GeographicLib's Rhumb and ring areas against its
// PolygonArea on WGS 84.
#include <GeographicLib/Geodesic.hpp>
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
