// The inline sine and cosine against the long-double ones: within an ulp
// over the whole reach, next to every multiple of pi/2 in it (where the
// reduction cancels), and the C library's own past it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qv/src/engine/projections/reduced_sin_cos.h"

namespace {

using qv::prj::reduced_sin_cos;

// The error of a double in units of the last place of the exact value.
double ulps(double got, long double exact) {
  const double nearest = static_cast<double>(exact);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs(got - exact) / ulp);
}

TEST(ReducedSinCos, WithinAnUlpOverTheReach) {
  const unsigned seed = 20261228;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> reach(-qv::prj::kReducedReach, qv::prj::kReducedReach),
      unit(-1.0, 1.0);
  double worst = 0;
  for (int i = 0; i < 400000; ++i) {
    // Half over the reach, half scaled down to 1e-300 (sin x = x there).
    const double x = i % 2 ? reach(random) : unit(random) * std::pow(10.0, -(i % 301));
    const qv::prj::sin_cos r = reduced_sin_cos(x);
    worst = std::max({worst, ulps(r.sin, std::sin(static_cast<long double>(x))),
                      ulps(r.cos, std::cos(static_cast<long double>(x)))});
  }
  EXPECT_LE(worst, 1.0) << "seed " << seed;
}

TEST(ReducedSinCos, NextToEveryQuarterTurn) {
  for (int k = -40; k <= 40; ++k) {
    double x = k * (M_PI / 2);
    for (int step = 0; step < 3; ++step) x = std::nextafter(x, -INFINITY);
    for (int step = 0; step < 7; ++step, x = std::nextafter(x, INFINITY)) {
      const qv::prj::sin_cos r = reduced_sin_cos(x);
      EXPECT_LE(ulps(r.sin, std::sin(static_cast<long double>(x))), 1.0) << k << " " << x;
      EXPECT_LE(ulps(r.cos, std::cos(static_cast<long double>(x))), 1.0) << k << " " << x;
    }
  }
}

TEST(ReducedSinCos, ZerosAndBeyondTheReach) {
  const qv::prj::sin_cos minus_zero = reduced_sin_cos(-0.0);
  EXPECT_TRUE(std::signbit(minus_zero.sin));
  EXPECT_EQ(minus_zero.cos, 1.0);
  EXPECT_EQ(reduced_sin_cos(0.0).sin, 0.0);
  EXPECT_FALSE(std::signbit(reduced_sin_cos(0.0).sin));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
  for (double x : {65.0, -1e6, 1e300, nan, inf, -inf}) {
    const qv::prj::sin_cos r = reduced_sin_cos(x);
    const double s = std::sin(x), c = std::cos(x);
    EXPECT_TRUE(r.sin == s || (std::isnan(r.sin) && std::isnan(s))) << x;
    EXPECT_TRUE(r.cos == c || (std::isnan(r.cos) && std::isnan(c))) << x;
  }
}

}  // namespace

namespace {

// The leaner form over its reach, and next to the quarter turns in it.
TEST(LeanSinCos, WithinTheUnitsItClaimsOverItsReach) {
  const unsigned seed = 20261228;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> reach(-0.75 * M_PI, 0.75 * M_PI), unit(-1.0, 1.0);
  std::vector<double> xs;
  for (int i = 0; i < 400000; ++i)
    xs.push_back(i % 2 ? reach(random) : unit(random) * std::pow(10.0, -(i % 301)));
  for (double turn : {-M_PI / 2, 0.0, M_PI / 2}) {
    double x = turn;
    for (int step = 0; step < 3; ++step) x = std::nextafter(x, -INFINITY);
    for (int step = 0; step < 7; ++step, x = std::nextafter(x, INFINITY)) xs.push_back(x);
  }
  double worst = 0;
  for (double x : xs) {
    const qv::prj::sin_cos r = qv::prj::lean_sin_cos(x);
    worst = std::max({worst, ulps(r.sin, std::sin(static_cast<long double>(x))),
                      ulps(r.cos, std::cos(static_cast<long double>(x)))});
  }
  EXPECT_LE(worst, 1.6) << "seed " << seed;
}

}  // namespace
