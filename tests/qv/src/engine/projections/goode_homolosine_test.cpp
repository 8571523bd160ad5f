// Goode_Homolosine: the options and the layout they choose, the lobe picked
// at its bounds and by hemisphere, the constants (switch latitude and the
// Mollweide shift computed here by Newton's method), the pole, the inverse's
// range test and the round trip over the world in every layout.
#include <gtest/gtest.h>

#include <cmath>
#include <array>

#include "layout_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

const qv_prj_vector &kGoode = qv_prj_goode_homolosine_vector;
constexpr qv_spheroid_pair kSphere = hxtest::kSpherePair;
constexpr double kA = 6378137.0;

using goode_parms = hxtest::layout_parms;

std::array<double, 2> fwd(const goode_parms &p, double lon, double lat) {
  return hxtest::forward_one(kGoode, p, lon, lat);
}

TEST(GoodeHomolosine, ConstantsSwitchLatitudeAndShift) {
  goode_parms p(0);
  qv_constants *k = qv_constants_new();
  ASSERT_EQ(kGoode.constants(k, &kSphere, p.values), 6);
  const double *d = qv_constants_dvals(k);
  EXPECT_EQ(d[3], 0.7109888814838452);
  // sqrt 2 sin theta1 - phi1, theta1 by Newton's method on 2t + sin 2t.
  EXPECT_NEAR(d[4], 0.05280352736854088 * kA, 1e-8);
  EXPECT_NEAR(d[5], kA * d[3], 1e-8);
  goode_parms lobed(2);
  ASSERT_EQ(kGoode.constants(k, &kSphere, lobed.values), 30);
  EXPECT_EQ(qv_constants_dvals(k)[7], radians(-100));
  EXPECT_EQ(qv_constants_dvals(k)[19], kA * radians(-100));
  qv_constants_del(k);
}

TEST(GoodeHomolosine, OptionsChooseTheLayout) {
  const double lon = radians(-60), lat = radians(20);
  const auto whole = fwd(goode_parms(0), lon, lat);
  EXPECT_NEAR(whole[0], kA * lon * std::cos(lat), 1e-9);
  EXPECT_EQ(whole[1], kA * lat);
  for (double option : {3.0, -1.0, 0.998, 1e300, double(NAN)}) {
    const auto same = fwd(goode_parms(option), lon, lat);
    EXPECT_EQ(same[0], whole[0]) << option;
  }
  const auto one = fwd(goode_parms(1), lon, lat);
  EXPECT_NE(one[0], whole[0]);
  EXPECT_EQ(fwd(goode_parms(0.9995), lon, lat)[0], one[0]);
}

TEST(GoodeHomolosine, LobeAtItsBoundsAndByHemisphere) {
  const double lambda_c = radians(15);
  const goode_parms p(1, lambda_c);
  struct row {
    double dlon, lat, lambda0;
  } rows[] = {
      {-40, 10, 30},          {-40.000001, 10, -100}, {180, 10, 30},  {-180, 10, -100},
      {-60, 0, -100},         {-60, -0.000001, -60},  {180, -10, 140}, {-180, -10, -160},
      {-20, -10, 20},         {-20.000001, -10, -60},
  };
  for (const row &r : rows) {
    const double phi = radians(r.lat);
    const auto xy = fwd(p, lambda_c + radians(r.dlon), phi);
    const double l0 = radians(r.lambda0);
    EXPECT_NEAR(xy[0], kA * l0 + kA * (radians(r.dlon) - l0) * std::cos(phi), 1e-6)
        << r.dlon << " " << r.lat;
  }
}

TEST(GoodeHomolosine, PoleAndItsInverse) {
  const double lambda_c = radians(-20);
  const goode_parms p(2, lambda_c);
  qv_constants *k = qv_constants_new();
  goode_parms copy = p;
  ASSERT_EQ(kGoode.constants(k, &kSphere, copy.values), 30);
  const double d4 = qv_constants_dvals(k)[4];
  qv_constants_del(k);
  // Any longitude in the middle northern lobe (lambda0 -10 degrees).
  const auto xy = fwd(p, lambda_c + radians(25), M_PI / 2);
  EXPECT_NEAR(xy[0], kA * radians(-10), 1e-6);
  EXPECT_NEAR(xy[1], kA * std::sqrt(2.0) - d4, 1e-9);
  double back[1][2] = {{xy[0], xy[1]}};
  ASSERT_EQ(kGoode.inv(&kSphere, copy.values, 1, back, nullptr, nullptr), 1);
  EXPECT_NEAR(back[0][1], M_PI / 2, 1e-7);
  EXPECT_NEAR(back[0][0], lambda_c + radians(-10), 1e-12);
}

TEST(GoodeHomolosine, InverseRangeTest) {
  goode_parms p(0);
  const double edge = kA * M_PI;
  double xy[4][2] = {{edge + 5e-8, 0}, {edge, 0}, {1.001 * edge, 0}, {0, 1.001 * kA * std::sqrt(2.0)}};
  EXPECT_EQ(kGoode.inv(&kSphere, p.values, 4, xy, nullptr, nullptr), 2);
  EXPECT_EQ(xy[0][0], xy[1][0]);
  EXPECT_EQ(xy[0][1], xy[1][1]);
  for (int i : {2, 3}) {
    EXPECT_TRUE(std::isnan(xy[i][0]) && std::isnan(xy[i][1])) << i;
  }
}

TEST(GoodeHomolosine, RoundTripInEveryLayout) {
  for (double option : {0.0, 1.0, 2.0}) {
    goode_parms p(option, radians(30));
    double worst_sinusoidal = 0, worst_mollweide = 0;
    for (int i = -35; i <= 35; ++i)
      for (int j = -17; j <= 17; ++j) {
        const double lam = radians(30 + i * 5.1), phi = radians(j * 5.2);
        double xy[1][2] = {{lam, phi}};
        kGoode.fwd(&kSphere, p.values, 1, xy, nullptr, nullptr);
        ASSERT_EQ(kGoode.inv(&kSphere, p.values, 1, xy, nullptr, nullptr), 1);
        const double e = kA * std::hypot(xy[0][1] - phi,
                                         std::cos(phi) * std::remainder(xy[0][0] - lam, 2 * M_PI));
        double &worst = std::fabs(phi) <= 0.71 ? worst_sinusoidal : worst_mollweide;
        worst = std::max(worst, e);
      }
    // Images reach a pi: their rounding moves the point by a few 1e-9 m.
    EXPECT_LE(worst_sinusoidal, 4e-15 * kA * M_PI) << option;
    // The root finder leaves a residual of 2^-48 in 2 theta + sin 2 theta.
    EXPECT_LE(worst_mollweide, 1e-4) << option;
  }
}

}  // namespace
