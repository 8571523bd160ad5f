/*
 * Checks the angle helpers and the basic ellipsoid formulas against exact values, standard library
 * functions and textbook identities. Angles are in radians, and the ellipsoid enters through its
 * squared eccentricity e2. EXPECT_EQ marks results that must hit a value exactly, such as those at
 * quadrant points, while the other comparisons allow rounding. The tests share only constants, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kGrs80E2 = 0.00669438002290;

TEST(Angles, DeltaReducesIntoOneTurnKeepingBothEnds) {
  // A worked case: 3 pi / 2 lies past pi, so one turn is taken off and -pi / 2 is left. Both pi
  // and -pi stay as they are, so the reduced range is closed at both ends.
  struct Case {
    double in, out;
  } cases[] = {{kPi, kPi}, {-kPi, -kPi}, {3 * kPi / 2, -kPi / 2}, {7.0, 7.0 - 2 * kPi},
               {-7.0, -7.0 + 2 * kPi}, {0.5, 0.5}, {-0.0, -0.0}};
  for (const Case &c : cases) EXPECT_DOUBLE_EQ(qv_delta(c.in), c.out) << c.in;
  EXPECT_EQ(qv_delta(kPi), kPi);
  EXPECT_TRUE(std::isnan(qv_delta(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(qv_delta(std::nan(""))));
  EXPECT_EQ(qv_delta_center(3.0, 4.0), 3.0);
  // The result must lie within pi of the center: -3 is 6 away from 3, so a turn is added, giving
  // about 3.283.
  EXPECT_DOUBLE_EQ(qv_delta_center(-3.0, 3.0), -3.0 + 2 * kPi);
}

TEST(Angles, EqualityIsAbsoluteNearZeroAndRelativeForLargeValues) {
  // The gap of 1e-9 is 1e-15 of the value and passes; the next line's 1e-8 is 1e-14 of it and
  // fails.
  EXPECT_EQ(qv_eq(1e6, 1e6 + 1e-9), 1);
  EXPECT_EQ(qv_eq(1e6, 1e6 + 1e-8), 0);
  EXPECT_EQ(qv_eq(0, 1e-15), 1);
  EXPECT_EQ(qv_eq(0, 1e-14), 0);
  EXPECT_EQ(qv_eq(std::nan(""), std::nan("")), 0);
  // Infinity minus infinity is NaN, so a test on the difference alone would fail here.
  EXPECT_EQ(qv_eq(INFINITY, INFINITY), 1);
}

TEST(Angles, QuadrantPointsAreExact) {
  // The double nearest pi / 2 is not pi / 2 itself, and std::cos gives about 6e-17 for it, so an
  // exact zero needs snapping.
  EXPECT_EQ(qv_cos(kHalfPi), 0.0);
  EXPECT_EQ(qv_cos(-kHalfPi + 1e-16), 0.0);
  EXPECT_EQ(qv_cos(kPi), -1.0);
  EXPECT_EQ(qv_cos(3 * kPi), -1.0);
  EXPECT_EQ(qv_sin(-kHalfPi), -1.0);
  EXPECT_EQ(qv_sin(kPi), 0.0);
  EXPECT_EQ(qv_sin(-0.0), 0.0);
  EXPECT_DOUBLE_EQ(qv_sin(0.3), std::sin(0.3));
  EXPECT_DOUBLE_EQ(qv_cos(-2.5), std::cos(2.5));
  EXPECT_EQ(qv_cos_eps(kHalfPi + 1e-10, 1e-9), 0.0);
  EXPECT_NEAR(qv_cos(kHalfPi + 1e-10), -1e-10, 1e-16);
  EXPECT_EQ(qv_sin_eps(kPi - 1e-10, 1e-9), 0.0);
  EXPECT_EQ(qv_tan_eps(kHalfPi, 0x1p-48), INFINITY);
  EXPECT_EQ(qv_tan_eps(-kHalfPi, 0x1p-48), -INFINITY);
  EXPECT_EQ(qv_tan_eps(kPi / 4, 0x1p-48), 1.0);
  EXPECT_EQ(qv_tan_eps(-kPi / 4, 0x1p-48), -1.0);
  EXPECT_DOUBLE_EQ(qv_tan_eps(0.3, 0x1p-48), std::tan(0.3));
}

TEST(Angles, RadiiOfCurvature) {
  const double a = 6378137.0, e2 = kGrs80E2;
  // At the equator M = a (1 - e2) and N = a; at the pole both are a / sqrt(1 - e2).
  EXPECT_DOUBLE_EQ(qv_m(a, e2, 0), a * (1 - e2));
  EXPECT_DOUBLE_EQ(qv_n(a, e2, 0), a);
  EXPECT_DOUBLE_EQ(qv_m(a, e2, kHalfPi), a / std::sqrt(1 - e2));
  EXPECT_DOUBLE_EQ(qv_n(a, e2, kHalfPi), a / std::sqrt(1 - e2));
  EXPECT_EQ(qv_auth_r(a, 0), a);
  EXPECT_EQ(qv_auth_r(a, 1e-15), a);
  // GRS 80 authalic radius, 6371007.1810 m (published value).
  EXPECT_NEAR(qv_auth_r(a, 0.00669438002290), 6371007.1810, 1e-3);
  // With e2 = 1.5 at latitude 1, 1 - e2 sin^2 is about -0.06, which has no real square root.
  EXPECT_TRUE(std::isnan(qv_w(1.5, 1.0)));
}

TEST(Angles, ParametricAndGeocentricLatitudes) {
  const double e2 = kGrs80E2;
  EXPECT_EQ(qv_phi_to_eta(e2, kHalfPi), kHalfPi);
  EXPECT_EQ(qv_phi_to_eta(e2, -kHalfPi), -kHalfPi);
  // A latitude past the pole is folded back: 2.0 and pi - 2.0, about 1.14, have the same sine.
  EXPECT_EQ(qv_phi_to_eta(e2, 2.0), qv_phi_to_eta(e2, kPi - 2.0));
  for (double phi : {-1.2, -0.3, 0.1, 0.7, 1.5}) {
    double eta = qv_phi_to_eta(e2, phi);
    EXPECT_NEAR(std::tan(eta), std::sqrt(1 - e2) * std::tan(phi), 1e-14 * std::fabs(std::tan(phi)));
    EXPECT_NEAR(qv_eta_to_phi(e2, eta), phi, 1e-15);
    double g = qv_phi_to_phig(e2, phi);
    EXPECT_NEAR(std::tan(g), (1 - e2) * std::tan(phi), 1e-14 * std::fabs(std::tan(phi)));
    EXPECT_NEAR(qv_phig_to_phi(e2, g), phi, 1e-15);
  }
}

}  // namespace
