#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
const double kE2 = kF * (2 - kF);

TEST(Densify, CountsStepsAndCapacity) {
  // A 10-unit arc: one radian along the equator of a sphere of radius 10.
  double pts[8][2];
  ASSERT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 8, 0), 5);
  const double expect[] = {0, 0.3, 0.6, 0.9, 1.0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(pts[i][0], expect[i], 1e-15) << i;
    EXPECT_EQ(pts[i][1], 0.0);
  }
  EXPECT_EQ(pts[4][0], 1.0);  // the end point is copied
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, 20, 8, 0), 2);
  ASSERT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, 0, 5, 0), 5);
  EXPECT_NEAR(pts[1][0], 0.25, 1e-15);
  const double marker = -77;
  for (auto &p : pts) p[0] = p[1] = marker;
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 4, 0), -5);
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 0, 0, pts, 3, 8, 0), 0);
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 1, 0), 0);
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, std::nan(""), 1, 0), 0);
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, pts, 1e-300, 8, 0), 0);
  for (auto &p : pts) EXPECT_EQ(p[0], marker);
  // Every inner point lies on the line type's curve from the start.
  for (int lt = 0; lt < 4; ++lt) {
    double dense[40][2];
    int n = qv_geodetic_densify_segment(kA, kE2, 0.1, 0.5, 0.9, 0.7, dense, 2e5, 40, lt);
    ASSERT_GT(n, 2) << lt;
    double total, az;
    qv_geodetic_distance(kA, kE2, 0.1, 0.5, 0.9, 0.7, &total, &az, nullptr, lt);
    EXPECT_EQ(n, static_cast<int>(std::ceil(total / 2e5)) + 1);
    double lon, lat;
    qv_geodetic_coordinate(kA, kE2, 0.1, 0.5, 2e5 * (n - 2), az, &lon, &lat, lt);
    EXPECT_EQ(dense[n - 2][0], lon);
    EXPECT_EQ(dense[n - 2][1], lat);
  }
  EXPECT_EQ(qv_loxodrome_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 8), 5);
  EXPECT_EQ(qv_geodesic_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 8), 5);
  EXPECT_EQ(qv_great_elliptic_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 8), 5);
  EXPECT_EQ(qv_normal_section_densify_segment(10, 0, 0, 0, 1, 0, pts, 3, 8), 5);
}

// Whatever a line type answers (on very flat spheroids the geodesic
// inverse once gave negative lengths), densification writes only inside
// [0, max_points): guard pairs on both sides of the buffer stay untouched.
TEST(Densify, WritesNothingOutsideTheBuffer) {
  constexpr int kGuard = 64, kCap = 64;
  constexpr double kMarker = -12345.0;
  std::vector<double> store(2 * (kCap + 2 * kGuard), kMarker);
  auto *buffer = reinterpret_cast<double(*)[2]>(store.data()) + kGuard;
  std::mt19937_64 rng(5151);
  std::uniform_real_distribution<double> u(-1, 1);
  const double e2s[] = {0, kE2, 0.5, 0.9, 0.99};
  const double steps[] = {1e5, 1e3, 0, -1, 1e300, std::nan(""), INFINITY, -INFINITY};
  int written = 0;
  for (int i = 0; i < 2000; ++i) {
    double e2 = e2s[i % 5], step = steps[(i / 5) % 8];
    double lon1 = kPi * u(rng), lat1 = kHalfPi * u(rng), lon2 = kPi * u(rng), lat2 = kHalfPi * u(rng);
    int n = qv_geodetic_densify_segment(kA, e2, lon1, lat1, lon2, lat2, buffer, step, kCap, i % 4);
    ASSERT_LE(n, kCap);
    ASSERT_NE(n, 1);
    written += n > 0;
    for (int g = 0; g < 2 * kGuard; ++g) {
      ASSERT_EQ(store[g], kMarker) << "before the buffer, case " << i;
      ASSERT_EQ(store[2 * (kGuard + kCap) + g], kMarker) << "after the buffer, case " << i;
    }
  }
  EXPECT_GT(written, 500);
  // The case that wrote points[-34]; now refused or densified in bounds.
  int n = qv_geodetic_densify_segment(kA, 0.9, 0.68670327006200083, 1.1501657694214686,
                                      0.21389539945259894, 1.2113833714732261, buffer, 1e5, kCap, 0);
  EXPECT_GE(n, -kCap * 1000);
  EXPECT_NE(n, 1);
  for (int g = 0; g < 2 * kGuard; ++g) EXPECT_EQ(store[g], kMarker);
  // A step longer than the segment leaves its two ends.
  EXPECT_EQ(qv_geodetic_densify_segment(10, 0, 0, 0, 1, 0, buffer, INFINITY, kCap, 0), 2);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Dispatch, UnknownLineTypeIsTheGeodesic) {
  double d0, a0, b0, d7, a7, b7;
  qv_geodetic_distance(kA, kE2, 0.1, 0.2, 2.0, -0.5, &d0, &a0, &b0, 0);
  qv_geodetic_distance(kA, kE2, 0.1, 0.2, 2.0, -0.5, &d7, &a7, &b7, 7);
  EXPECT_TRUE(same_bits(d0, d7) && same_bits(a0, a7) && same_bits(b0, b7));
  double g;
  qv_geodesic_distance(kA, kE2, 0.1, 0.2, 2.0, -0.5, &g, nullptr, nullptr);
  EXPECT_TRUE(same_bits(g, d0));
  double l1, l2;
  qv_geodetic_distance(kA, kE2, 0.1, 0.2, 2.0, -0.5, &l1, nullptr, nullptr, 1);
  qv_loxodrome_distance(kA, kE2, 0.1, 0.2, 2.0, -0.5, &l2, nullptr, nullptr);
  EXPECT_TRUE(same_bits(l1, l2));
  double x1, y1, x2, y2;
  qv_geodetic_coordinate(kA, kE2, 0.1, 0.2, 5e6, 0.7, &x1, &y1, 3);
  qv_normal_section_coordinate(kA, kE2, 0.1, 0.2, 5e6, 0.7, &x2, &y2);
  EXPECT_TRUE(same_bits(x1, x2) && same_bits(y1, y2));
}

TEST(Loxodrome, ParallelsMeridiansAndPoles) {
  double d, z12, z21;
  qv_loxodrome_distance(kA, kE2, 0.2, 0.6, 0.9, 0.6, &d, &z12, &z21);
  EXPECT_NEAR(d, kA * 0.7 * std::cos(0.6) / qv_w(kE2, 0.6), 1e-8);
  EXPECT_DOUBLE_EQ(z12, kHalfPi);
  EXPECT_DOUBLE_EQ(z21, -kHalfPi);
  qv_loxodrome_distance(kA, kE2, 0.2, 0.1, 0.2, 0.6, &d, &z12, &z21);
  EXPECT_NEAR(d, qv_q(kA, kE2, 0.6) - qv_q(kA, kE2, 0.1), 1e-8);
  EXPECT_EQ(z12, 0.0);
  EXPECT_DOUBLE_EQ(std::fabs(z21), kPi);
  qv_loxodrome_distance(kA, kE2, 0.2, kHalfPi, 1.4, kHalfPi, &d, &z12, &z21);
  EXPECT_EQ(d, 0.0);
  qv_loxodrome_distance(kA, kE2, 0.2, kHalfPi, 1.4, 0.3, &d, &z12, &z21);
  EXPECT_DOUBLE_EQ(z12, qv_delta(kPi - 1.4));
  double lon, lat;
  // From the north pole down the meridian pi - alpha, past the south pole
  // and up the opposite one.
  qv_loxodrome_coordinate(kA, kE2, 0.3, kHalfPi, 1e6, 0.4, &lon, &lat);
  EXPECT_DOUBLE_EQ(lon, qv_delta(kPi - 0.4));
  EXPECT_NEAR(qv_q90(kA, kE2) - qv_q(kA, kE2, lat), 1e6, 1e-6);
  qv_loxodrome_coordinate(kA, kE2, 0.3, kHalfPi, 2 * qv_q90(kA, kE2) + 1e6, 0.4, &lon, &lat);
  EXPECT_DOUBLE_EQ(lon, qv_delta(qv_delta(kPi - 0.4) + kPi));
  EXPECT_NEAR(qv_q(kA, kE2, lat) + qv_q90(kA, kE2), 1e6, 1e-6);
  // Due north past the pole ends at the pole with the unreduced longitude.
  qv_loxodrome_coordinate(kA, kE2, 7.0, 0.5, 1.5e7, 0.0, &lon, &lat);
  EXPECT_EQ(lon, 7.0);
  EXPECT_DOUBLE_EQ(lat, kHalfPi);
  // On the sphere heading south past the pole ends at -pi/2.
  qv_loxodrome_coordinate(1, 0, 0.0, -1.0, 2.0, kPi, &lon, &lat);
  EXPECT_EQ(lat, -kHalfPi);
  // At 45 degrees the spiral stops at the cap, with a finite longitude.
  qv_loxodrome_coordinate(kA, kE2, 0.0, 0.0, 2e7, kPi / 4, &lon, &lat);
  EXPECT_TRUE(std::isfinite(lon));
  EXPECT_NEAR(lat, kHalfPi, 1e-7);
  EXPECT_LT(lat, kHalfPi);
  // A negative distance walks back.
  double lon_b, lat_b;
  qv_loxodrome_coordinate(kA, kE2, 0.1, 0.3, -5e5, 1.0, &lon, &lat);
  qv_loxodrome_coordinate(kA, kE2, 0.1, 0.3, 5e5, 1.0 + kPi, &lon_b, &lat_b);
  EXPECT_DOUBLE_EQ(lon, lon_b);
  EXPECT_DOUBLE_EQ(lat, lat_b);
}

// Length of the normal section of the first point through the second: the
// plane holds the normal at the first point, so every ray from the normal's
// foot Q on the axis through a point between the two ends meets the section.
double normal_section_length(double lon1, double lat1, double lon2, double lat2) {
  auto cart = [](double lon, double lat, double v[3]) {
    double n = kA / std::sqrt(1 - kE2 * std::sin(lat) * std::sin(lat));
    v[0] = n * std::cos(lat) * std::cos(lon);
    v[1] = n * std::cos(lat) * std::sin(lon);
    v[2] = n * (1 - kE2) * std::sin(lat);
  };
  double p[3], q[3];
  cart(lon1, lat1, p);
  cart(lon2, lat2, q);
  const double n1 = kA / std::sqrt(1 - kE2 * std::sin(lat1) * std::sin(lat1));
  const double foot[3] = {0, 0, -kE2 * n1 * std::sin(lat1)};
  auto polyline = [&](int steps) {
    double total = 0, prev[3] = {p[0], p[1], p[2]};
    for (int i = 1; i <= steps; ++i) {
      double t = double(i) / steps, d[3], r[3];
      for (int k = 0; k < 3; ++k) d[k] = p[k] * (1 - t) + q[k] * t - foot[k];
      // foot + l d on x^2 + y^2 + z^2 / (1 - e2) = a^2, the positive root.
      double aa = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] / (1 - kE2);
      double bb = 2 * foot[2] * d[2] / (1 - kE2), cc = foot[2] * foot[2] / (1 - kE2) - kA * kA;
      double l = (-bb + std::sqrt(bb * bb - 4 * aa * cc)) / (2 * aa);
      for (int k = 0; k < 3; ++k) r[k] = foot[k] + l * d[k];
      total += std::sqrt((r[0] - prev[0]) * (r[0] - prev[0]) + (r[1] - prev[1]) * (r[1] - prev[1]) +
                         (r[2] - prev[2]) * (r[2] - prev[2]));
      for (int k = 0; k < 3; ++k) prev[k] = r[k];
    }
    return total;
  };
  double coarse = polyline(20000), fine = polyline(40000);
  return fine + (fine - coarse) / 3;
}

TEST(NormalSection, LengthAgainstAPolylineOfTheSection) {
  const double pairs[][4] = {{0.1, 0.6, 0.9, 0.65}, {-1.0, -0.8, 0.3, -0.2}, {2.0, 0.3, 2.5, -0.4},
                             {0.0, 1.2, 1.5, 1.0}, {0.5, -0.3, -0.4, 0.5}};
  for (const auto &p : pairs) {
    double d;
    qv_normal_section_distance(kA, kE2, p[0], p[1], p[2], p[3], &d, nullptr, nullptr);
    EXPECT_NEAR(d, normal_section_length(p[0], p[1], p[2], p[3]), 1e-5) << p[1] << " " << p[3];
  }
}

TEST(NormalSection, DegenerateCasesAndConsistency) {
  const double q90 = qv_q90(kA, kE2);
  double d, z12, z21;
  qv_normal_section_distance(kA, kE2, 0.3, kHalfPi, 1.2, -kHalfPi, &d, &z12, &z21);
  EXPECT_EQ(d, 2 * q90);
  EXPECT_DOUBLE_EQ(z12, qv_delta(kPi - 1.2));
  qv_normal_section_distance(kA, kE2, 0.5, 0.4, 0.5 + kPi, -0.4, &d, &z12, &z21);
  EXPECT_EQ(d, 2 * q90);
  EXPECT_EQ(z12, 0.0);
  // A start on the equator is the great ellipse.
  double g;
  qv_normal_section_distance(kA, kE2, 0.1, 0.0, 0.9, 0.5, &d, nullptr, nullptr);
  qv_great_elliptic_distance(kA, kE2, 0.1, 0.0, 0.9, 0.5, &g, nullptr, nullptr);
  EXPECT_EQ(d, g);
  // Both on the equator: the general construction gives the equator.
  qv_normal_section_distance(kA, kE2, 0.1, 0.0, 1.1, -0.0, &d, nullptr, nullptr);
  EXPECT_NEAR(d, kA, 1e-6);
  // Against the geodesic: the normal section is longer by far less than a
  // millimetre at these lengths, and leaves in nearly the same direction.
  const double pairs[][4] = {{0.1, 0.6, 0.2, 0.65}, {-1.0, -0.8, -0.9, -0.75}, {2.0, 0.3, 2.1, 0.1},
                             {0.0, 1.2, 0.15, 1.18}};
  for (const auto &p : pairs) {
    double s, a12, a21, gs, ga12, ga21;
    qv_normal_section_distance(kA, kE2, p[0], p[1], p[2], p[3], &s, &a12, &a21);
    qv_geodesic_distance(kA, kE2, p[0], p[1], p[2], p[3], &gs, &ga12, &ga21);
    EXPECT_NEAR(s, gs, 1e-3) << p[1];
    EXPECT_GE(s, gs - 1e-6);
    EXPECT_NEAR(a12, ga12, 1e-4) << p[1];
    EXPECT_NEAR(qv_delta(a21 - ga21), 0.0, 1e-4) << p[1];
    double lon, lat;
    qv_normal_section_coordinate(kA, kE2, p[0], p[1], s, a12, &lon, &lat);
    EXPECT_NEAR(lon, p[2], 1e-11);
    EXPECT_NEAR(lat, p[3], 1e-11);
  }
}

}  // namespace
