// The inline arctangent of the projections' inner loops against the C
// library's in long double: every decade from 1e-20 to 1e20 and the
// neighbourhoods of its breaks, then its special values and the quadrants
// of the angle built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qv/src/engine/projections/point_math.h"

namespace {

using qv::prj::angle_by_atan_of;
using qv::prj::atan_of;

// |got - exact| in units of the last place of the exact value.
double ulps(double got, long double exact) {
  const double rounded = static_cast<double>(exact);
  const double unit = std::nextafter(std::fabs(rounded), HUGE_VAL) - std::fabs(rounded);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact)) / unit;
}

TEST(PointMath, AtanOfWithinAUnitInTheLastPlace) {
  double worst = 0.0, worst_at = 0.0;
  auto check = [&](double t) {
    const double e = ulps(atan_of(t), std::atan(static_cast<long double>(t)));
    if (e > worst) {
      worst = e;
      worst_at = t;
    }
  };
  for (int k = -2000000; k <= 2000000; ++k) {
    const double t = std::pow(10.0, k * 1e-5);
    check(t);
    check(-t);
  }
  for (double b : {0.4375, 0.6875, 1.1875, 2.4375}) {
    double below = b, above = b;
    for (int k = 0; k < 10000; ++k) {
      check(below);
      check(above);
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, HUGE_VAL);
    }
  }
  EXPECT_LE(worst, 1.0) << "at t = " << worst_at;
}

TEST(PointMath, AtanOfSpecialValuesAndAngleQuadrants) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(atan_of(kInf), M_PI / 2);
  EXPECT_EQ(atan_of(-kInf), -M_PI / 2);
  EXPECT_TRUE(std::signbit(atan_of(-0.0)));
  EXPECT_EQ(atan_of(0.0), 0.0);
  EXPECT_EQ(atan_of(1.0), M_PI / 4);
  EXPECT_TRUE(std::isnan(atan_of(std::numeric_limits<double>::quiet_NaN())));
  for (double y : {-3.0, -1.0, -1e-300, -0.0, 0.0, 1e-300, 0.5, 2.0, kInf})
    for (double x : {-kInf, -2.0, -1.0, -0.0, 0.0, 1e-300, 1.0, 7.0}) {
      const double want = std::atan2(y, x), got = angle_by_atan_of(y, x);
      EXPECT_NEAR(got, want, 4.5e-16) << y << ", " << x;
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << y << ", " << x;
    }
}

}  // namespace
