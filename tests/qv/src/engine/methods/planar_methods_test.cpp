// The planar parametric methods through their vectors: the identity
// defaults, worked mappings, singular coefficient sets and the projective
// method reduced to the affine one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qv_array.h"
#include "qv_registry.h"

namespace {

// The registry codes of the two methods. The affine one takes six coefficients; the projective one
// takes the same six and two more, the x and y factors of the divisor w.
constexpr int kAffine = 119624, kProjective = 119625;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const qv_htm_vector &method(int code) { return *qv_htmethlist_from_code(code); }

using Points = std::vector<std::array<double, 2>>;
// std::array<double, 2> holds its two doubles in place, so the vector's storage can be handed over
// as rows of two, which the method overwrites where they stand.
double (*data(Points &p))[2] { return reinterpret_cast<double(*)[2]>(p.data()); }

// Runs one direction of a method over p in place and returns the method's own count of converted
// points, which the tests compare with p.size() or with 0 for a refusal.
int run(int code, bool forward, const std::vector<double> &coefficients, Points &p) {
  const qv_htm_vector &v = method(code);
  return (forward ? v.fwd : v.inv)(nullptr, coefficients.data(), static_cast<int>(p.size()),
                                   data(p));
}

const Points kSample = {{1, 1}, {-250.5, 3e5}, {0, 0}, {1e6, -2e6}};

TEST(PlanarMethods, DefaultCoefficientsLeaveEveryPointInPlace) {
  for (int code : {kAffine, kProjective}) {
    // With null for its arguments the method hands out its default coefficients, in an array the
    // caller must delete.
    qv_array *array = method(code).array(nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(array, nullptr);
    const int count = qv_array_num_values(array);
    EXPECT_EQ(count, code == kAffine ? 6 : 8);
    // Sixteen slots hold either set, six or eight values; the rest stay 0.
    std::vector<double> c(16);
    qv_array_values_copy(array, c.data());
    qv_array_del(array);
    for (bool forward : {true, false}) {
      Points p = kSample;
      EXPECT_EQ(run(code, forward, c, p), 4) << code;
      // The comparison is exact: with the identity even -250.5 and 3e5 must come back bit for bit
      // in both directions.
      EXPECT_EQ(p, kSample) << code;
    }
  }
}

TEST(PlanarMethods, WorkedMappingsBothWays) {
  struct Case {
    int code;
    std::vector<double> c;
    std::array<double, 2> in, out;
  };
  // Affine coefficients go row by row, x' = a x + b y + c and then y'. The second case sends (3,
  // 4) to 0 * 3 - 1 * 4 + 5 = 1 and 1 * 3 + 0 * 4 - 5 = -2.
  const Case cases[] = {
      {kAffine, {2, 0, 10, 0, 2, 0}, {1, 1}, {12, 2}},
      {kAffine, {0, -1, 5, 1, 0, -5}, {3, 4}, {1, -2}},  // a quarter turn and a shift
      // w = 0.5 x + 1: (2, 3) -> (2 / 2, 3 / 2).
      {kProjective, {1, 0, 0, 0, 1, 0, 0.5, 0}, {2, 3}, {1, 1.5}},
      {kProjective, {2, 0, 10, 0, 2, 0, 0, 0}, {1, 1}, {12, 2}},
  };
  for (const Case &c : cases) {
    Points p = {c.in};
    ASSERT_EQ(run(c.code, true, c.c, p), 1);
    EXPECT_DOUBLE_EQ(p[0][0], c.out[0]) << c.code;
    EXPECT_DOUBLE_EQ(p[0][1], c.out[1]) << c.code;
    // The inverse starts from the forward result still in p, so p must not be reset between the
    // two calls.
    ASSERT_EQ(run(c.code, false, c.c, p), 1);
    EXPECT_NEAR(p[0][0], c.in[0], 1e-12) << c.code;
    EXPECT_NEAR(p[0][1], c.in[1], 1e-12) << c.code;
  }
}

TEST(PlanarMethods, ProjectiveForwardThenInverseWithinRounding) {
  // w = 1e-6 x - 2e-6 y + 1 stays clear of 0 on the sample points: about 0.4 at (-250.5, 3e5) and
  // 6 at (1e6, -2e6).
  const std::vector<double> c = {1.2, 0.1, 500, -0.05, 0.9, -300, 1e-6, -2e-6};
  Points p = kSample;
  ASSERT_EQ(run(kProjective, true, c, p), 4);
  // Without this a method that moved nothing would pass the round trip.
  EXPECT_NE(p, kSample);
  ASSERT_EQ(run(kProjective, false, c, p), 4);
  for (size_t i = 0; i < p.size(); ++i)
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(p[i][k], kSample[i][k], 1e-9 * (1 + std::fabs(kSample[i][k]))) << i;
}

// No inverse exists: inv refuses and touches nothing; fwd runs regardless.
TEST(PlanarMethods, SingularSetsAreRefusedByTheInverse) {
  struct Case {
    int code;
    std::vector<double> c;
  };
  // The affine determinants are 1 * 1 - 1 * 1 = 0 and 2 * 2 - 4 * 1 = 0. A NaN determinant does
  // not compare equal to 0, so a bare test for zero would let those sets through.
  const Case cases[] = {
      {kAffine, {1, 1, 1, 1, 1, 1}},
      {kAffine, {2, 4, 0, 1, 2, 7}},
      {kAffine, {kNaN, 0, 0, 0, 1, 0}},
      {kProjective, {1, 1, 1, 1, 1, 1, 1, 1}},
      {kProjective, {1, 0, 0, 0, 1, 0, kNaN, 0}},
  };
  for (const Case &c : cases) {
    Points p = kSample;
    EXPECT_EQ(run(c.code, false, c.c, p), 0) << c.code;
    EXPECT_EQ(p, kSample) << c.code;
    // p still holds the samples after the refusal. Just the count is checked here, as the NaN sets
    // give no comparable coordinates.
    EXPECT_EQ(run(c.code, true, c.c, p), 4) << c.code;
  }
}

TEST(PlanarMethods, ProjectiveWithoutPerspectiveIsTheAffineMapping) {
  const std::vector<double> six = {1.5, -0.25, 1000, 0.3, 0.75, -20};
  std::vector<double> eight = six;
  // Two zeros make w = 1 at every point, so the division changes nothing.
  eight.insert(eight.end(), {0, 0});
  for (bool forward : {true, false}) {
    Points a = kSample, b = kSample;
    run(kAffine, forward, six, a);
    run(kProjective, forward, eight, b);
    // The same sums forward; the inverse coefficients round differently.
    if (forward) {
      EXPECT_EQ(b, a);
    }
    for (size_t i = 0; i < a.size(); ++i)
      for (int k = 0; k < 2; ++k) EXPECT_NEAR(b[i][k], a[i][k], 1e-9) << i;
  }
}

TEST(PlanarMethods, NoPointsAndTheHorizonLine) {
  // The first six values are the affine identity and the last two give the projective method w = x
  // + 1, so one array serves both.
  const std::vector<double> c = {1, 0, 0, 0, 1, 0, 1, 0};
  for (int code : {kAffine, kProjective}) {
    for (bool forward : {true, false}) {
      // A negative count must behave as no points: the result is 0, not -3, and the point is left
      // alone.
      for (int n : {0, -3}) {
        double xy[1][2] = {{4, 5}};
        const qv_htm_vector &v = method(code);
        EXPECT_EQ((forward ? v.fwd : v.inv)(nullptr, c.data(), n, xy), 0);
        EXPECT_EQ(xy[0][0], 4);
        EXPECT_EQ(xy[0][1], 5);
      }
    }
  }
  // w = x + 1 is 0 at x = -1: the point is still counted, and not finite.
  Points p = {{-1, 2}, {1, 2}};
  EXPECT_EQ(run(kProjective, true, c, p), 2);
  EXPECT_FALSE(std::isfinite(p[0][0]));
  // The point after the one on the horizon is still converted: w = 2, so x = 1 / 2.
  EXPECT_EQ(p[1][0], 0.5);
}

}  // namespace
