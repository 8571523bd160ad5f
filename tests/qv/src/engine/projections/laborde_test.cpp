// Laborde: the centre and its inverse without iterating, the block's
// symmetries and sphere form, the Newton solve's stopping rule (the G = 0
// case that a real-part test alone accepts at once, far and non-finite
// points that do not settle), and the round trip of all seven oblique
// projections over 15 degrees about their centres.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::kSpherePair;
using hxtest::kWgs84Pair;
using hxtest::radians;

const qv_prj_vector &kLaborde = qv_prj_laborde_vector;
constexpr double kIntlF = 1 / 297.0;
constexpr qv_spheroid_pair kInternational{6378388.0, kIntlF *(2 - kIntlF)};

struct centre_parms {
  double values[QV_PARM_SLOTS] = {};
  centre_parms(double lonc, double latc, double alpha, double k0 = 0.9995) {
    values[5] = k0;
    values[7] = radians(alpha);
    values[10] = radians(lonc);
    values[11] = radians(latc);
  }
};

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

std::vector<double> block_of(const qv_spheroid_pair &pair, centre_parms p) {
  constants_ptr k(qv_constants_new());
  const int count = kLaborde.constants(k.get(), &pair, p.values);
  EXPECT_GT(count, 0);
  const double *d = qv_constants_dvals(k.get());
  return std::vector<double>(d, d + (count > 0 ? count : 0));
}

TEST(Laborde, CentreAndBlock) {
  // Madagascar's grid centre.
  centre_parms p(46.4372291666667, -18.9, 18.9);
  double xy[1][2] = {{p.values[10], p.values[11]}};
  ASSERT_EQ(kLaborde.fwd(&kInternational, p.values, 1, xy, nullptr, nullptr), 1);
  EXPECT_NEAR(xy[0][0], 0.0, 2e-9);
  EXPECT_NEAR(xy[0][1], 0.0, 2e-9);
  double origin[1][2] = {{0.0, 0.0}};
  ASSERT_EQ(kLaborde.inv(&kInternational, p.values, 1, origin, nullptr, nullptr), 1);
  EXPECT_NEAR(origin[0][0], p.values[10], 1e-15);
  EXPECT_NEAR(origin[0][1], p.values[11], 1e-15);

  // alpha and alpha + 180 give one block; 0 and 180 give G = 0.
  const std::vector<double> a = block_of(kInternational, p);
  const std::vector<double> b =
      block_of(kInternational, centre_parms(46.4372291666667, -18.9, 198.9));
  ASSERT_EQ(a.size(), 27u);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-15 * (1 + std::fabs(a[i])));
  for (double alpha : {0.0, 180.0}) {
    const std::vector<double> g = block_of(kInternational, centre_parms(46, -19, alpha));
    for (int i = 5; i <= 8; ++i) EXPECT_NEAR(g[i], 0.0, 1e-16) << alpha;
  }
  // The sphere: 9 doubles, B = e^C = 1, R = a k0.
  const std::vector<double> s = block_of(kSpherePair, p);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[0], 1.0);
  EXPECT_EQ(s[1], 1.0);
  EXPECT_EQ(s[2], kSpherePair.a * 0.9995);
  // A polar centre on the ellipsoid.
  const std::vector<double> pole = block_of(kWgs84Pair, centre_parms(0, 90, 10));
  EXPECT_EQ(pole[0], 1.0);
  EXPECT_EQ(pole[1], 1.0);
  EXPECT_EQ(pole[3], 0.0);
  EXPECT_EQ(pole[4], 1.0);
}

// With G = 0 the solve starts from H = 1: a point with y = R meets a test
// on the real part of the residual at once whatever its x. Both parts are
// held, so it comes back to its own longitude.
TEST(Laborde, NewtonHoldsBothPartsOfTheResidual) {
  for (double alpha : {0.0, 25.0}) {
    centre_parms p(10, 45, alpha, 1.0);
    const std::vector<double> d = block_of(kSpherePair, p);
    const double r = d[2];
    const double points[][2] = {
        {0.5 * r, r}, {-0.3 * r, r}, {0.2 * r, -0.7 * r}, {1.5 * r, 0.1 * r}};
    for (const auto &pt : points) {
      double xy[1][2] = {{pt[0], pt[1]}};
      ASSERT_EQ(kLaborde.inv(&kSpherePair, p.values, 1, xy, nullptr, d.data()), 1);
      ASSERT_EQ(kLaborde.fwd(&kSpherePair, p.values, 1, xy, nullptr, d.data()), 1);
      EXPECT_NEAR(xy[0][0], pt[0], 1e-6) << alpha;
      EXPECT_NEAR(xy[0][1], pt[1], 1e-6) << alpha;
    }
  }
}

// Points whose solve cannot settle come back NaN and are not counted; the
// others keep theirs.
TEST(Laborde, UnsettledPointsAreNaNAndNotCounted) {
  centre_parms p(46, -19, 30);
  double xy[4][2] = {{1000.0, 2000.0}, {1e300, 1e300}, {NAN, 0.0}, {INFINITY, 1.0}};
  EXPECT_EQ(kLaborde.inv(&kInternational, p.values, 4, xy, nullptr, nullptr), 1);
  EXPECT_FALSE(std::isnan(xy[0][0]));
  for (int i = 1; i < 4; ++i) {
    EXPECT_TRUE(std::isnan(xy[i][0])) << i;
    EXPECT_TRUE(std::isnan(xy[i][1])) << i;
  }
  double none[1][2] = {{1e300, -1e300}};
  EXPECT_EQ(kLaborde.inv(&kInternational, p.values, 1, none, nullptr, nullptr), 0);
  EXPECT_EQ(none[0][0], 1e300);
}

// Our own forward and inverse over 15 degrees about the centre within
// 6e-9 m: a unit in the last place of an angle near 1 radian is 1.4e-9 m
// on the ground, and each way adds and takes off an angle of that size
// (ln E against B psi, the longitude of origin), as PROJ's omerc does.
// Natural-origin images of 1e7 m are held to their own rounding.
TEST(ObliqueProjections, RoundTripWithinFifteenDegreesOfTheCentre) {
  struct Case {
    const qv_prj_vector *v;
    std::vector<std::pair<int, double>> slots;
  };
  const double k = hxtest::kDegree;
  const Case cases[] = {
      {&qv_prj_hotine_azimuth_natorigin_vector, {{7, 30 * k}, {10, 10 * k}, {11, 45 * k}}},
      {&qv_prj_hotine_azimuth_center_vector, {{7, -50 * k}, {10, 10 * k}, {11, 45 * k}}},
      {&qv_prj_hotine_two_point_natorigin_vector,
       {{3, 40 * k}, {4, 50 * k}, {8, 0.0}, {9, 20 * k}, {10, 10 * k}, {11, 45 * k}}},
      {&qv_prj_hotine_two_point_center_vector,
       {{3, 40 * k}, {4, 50 * k}, {8, 0.0}, {9, 20 * k}, {10, 10 * k}, {11, 45 * k}}},
      {&qv_prj_rso_natorigin_vector, {{7, 53 * k}, {10, 115 * k}, {11, 4 * k}, {14, 720 * k}}},
      {&qv_prj_rso_center_vector, {{7, 53 * k}, {10, 115 * k}, {11, 4 * k}, {14, 53 * k}}},
      {&qv_prj_laborde_vector, {{7, 18.9 * k}, {10, 46.4 * k}, {11, -18.9 * k}}},
  };
  for (const Case &c : cases) {
    double parms[QV_PARM_SLOTS] = {};
    parms[5] = 0.9996;
    for (const auto &[slot, value] : c.slots) parms[slot] = value;
    std::vector<std::array<double, 2>> points;
    for (int i = -4; i <= 4; ++i)
      for (int j = -4; j <= 4; ++j)
        points.push_back({parms[10] + i * 15 / 4.0 * k, parms[11] + j * 15 / 4.0 * k});
    auto xy = points;
    auto *p = reinterpret_cast<double(*)[2]>(xy.data());
    const int n = static_cast<int>(xy.size());
    ASSERT_EQ(c.v->fwd(&kWgs84Pair, parms, n, p, nullptr, nullptr), n) << c.v->name;
    const auto image = xy;
    ASSERT_EQ(c.v->inv(&kWgs84Pair, parms, n, p, nullptr, nullptr), n) << c.v->name;
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      const double dl = std::remainder(xy[i][0] - points[i][0], 2 * M_PI);
      const double e =
          kWgs84Pair.a * std::hypot(xy[i][1] - points[i][1], std::cos(points[i][1]) * dl);
      const double rounding = 3e-16 * std::fmax(std::fabs(image[i][0]), std::fabs(image[i][1]));
      EXPECT_LE(e, std::fmax(6e-9, rounding)) << c.v->name << " point " << i;
      worst = std::fmax(worst, e);
    }
    std::printf("%-50s %d points: round trip %.2e m\n", c.v->name, n, worst);
  }
}

}  // namespace
