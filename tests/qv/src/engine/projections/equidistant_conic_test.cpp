// Equidistant_Conic: the cylindrical setting (on the equator, symmetric
// parallels, the poles' pair accepted), the one-parallel cone, the origin,
// the apex's inverse, and the round trip on northern and southern cones.
#include <gtest/gtest.h>

#include <cmath>

#include "plain_conic_test_support.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;
const qv_prj_vector &kEqdc = qv_prj_equidistant_conic_vector;

using block = hxtest::constants_block;
constexpr auto parms_of = hxtest::cone_parms;

TEST(EquidistantConic, SymmetricParallelsAreTheStretchedPlateCarree) {
  struct Case {
    double phi1;
    const qv_spheroid_pair &pair;
    double x_scale;  // x / dlambda
  };
  const double e2 = kWgs84.e2, s30 = std::sin(radians(30));
  const Case cases[] = {
      {0, kSphere, kSphere.a},
      {30, kSphere, kSphere.a * std::cos(radians(30))},
      {30, kWgs84, kWgs84.a * std::cos(radians(30)) / std::sqrt(1 - e2 * s30 * s30)},
  };
  for (const Case &c : cases) {
    auto p = parms_of(0.5, radians(c.phi1), radians(-c.phi1), radians(12));
    double xy[3][2] = {{0.5, radians(12)}, {0.5 + radians(100), radians(-40)}, {-3, radians(80)}};
    const double in[3][2] = {{xy[0][0], xy[0][1]}, {xy[1][0], xy[1][1]}, {xy[2][0], xy[2][1]}};
    ASSERT_EQ(kEqdc.fwd(&c.pair, p.values, 3, xy, nullptr, nullptr), 3);
    EXPECT_EQ(xy[0][0], 0.0) << c.phi1;
    EXPECT_EQ(xy[0][1], 0.0) << c.phi1;
    for (int i = 1; i < 3; ++i) {
      EXPECT_NEAR(xy[i][0], c.x_scale * qv_delta(in[i][0] - 0.5), 1e-8) << c.phi1;
      if (c.pair.e2 == 0) {
        EXPECT_NEAR(xy[i][1], c.pair.a * (in[i][1] - radians(12)), 1e-8) << c.phi1;
      }
    }
    ASSERT_EQ(kEqdc.inv(&c.pair, p.values, 3, xy, nullptr, nullptr), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(xy[i][0], qv_delta(in[i][0]), 1e-15);
      EXPECT_NEAR(xy[i][1], in[i][1], 1e-15);
    }
  }
  // The poles' pair is a cylinder too, of width a cos 90 degrees.
  auto poles = parms_of(0, M_PI / 2, -M_PI / 2, 0);
  block b;
  ASSERT_EQ(kEqdc.constants(b.k, &kSphere, poles.values), 1);
  EXPECT_EQ(b.d()[0], kSphere.a * std::cos(M_PI / 2));
}

TEST(EquidistantConic, OneParallelIsTheTangentCone) {
  auto p = parms_of(0, radians(45), radians(45), radians(30));
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    block b;
    ASSERT_GT(kEqdc.constants(b.k, &pair, p.values), 0);
    EXPECT_EQ(b.d()[0], std::sin(radians(45)));
  }
}

// The apex unprojects to the central meridian at the latitude G (sphere),
// or whose meridian distance is a G: projected again it is the apex.
TEST(EquidistantConic, ApexInverse) {
  auto p = parms_of(radians(-20), radians(30), radians(60), radians(40));
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    block b;
    ASSERT_GT(kEqdc.constants(b.k, &pair, p.values), 0);
    const double g = b.d()[1], rho0 = b.d()[2];
    double xy[1][2] = {{0, rho0}};
    ASSERT_EQ(kEqdc.inv(&pair, p.values, 1, xy, nullptr, b.d()), 1);
    EXPECT_EQ(xy[0][0], radians(-20));
    if (pair.e2 == 0) {
      EXPECT_NEAR(xy[0][1], g, 1e-15);
    }
    ASSERT_EQ(kEqdc.fwd(&pair, p.values, 1, xy, nullptr, b.d()), 1);
    EXPECT_NEAR(xy[0][0], 0.0, 1e-9);
    EXPECT_NEAR(xy[0][1], rho0, 1e-8);
  }
}

TEST(EquidistantConic, RoundTripOnNorthernAndSouthernCones) {
  const hxtest::parms::array settings[] = {
      parms_of(radians(-96), radians(29.5), radians(45.5), radians(23)),
      parms_of(radians(132), radians(-18), radians(-36), radians(-10)),
      parms_of(radians(10), radians(52), radians(52), radians(40))};
  for (const hxtest::parms::array &s : settings) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      hxtest::parms::array p = s;
      block b;
      ASSERT_GT(kEqdc.constants(b.k, &pair, p.values), 0);
      const double north = p.values[3] >= 0 ? 1 : -1;
      EXPECT_EQ(b.d()[0] > 0, north > 0);
      double worst = 0;
      for (double dl = -60; dl <= 60; dl += 7.5) {
        for (double lat = -10; lat <= 90; lat += 5) {
          const double lambda = p.values[2] + radians(dl), phi = north * radians(lat);
          double xy[1][2] = {{lambda, phi}};
          ASSERT_EQ(kEqdc.fwd(&pair, p.values, 1, xy, nullptr, b.d()), 1);
          ASSERT_EQ(kEqdc.inv(&pair, p.values, 1, xy, nullptr, b.d()), 1);
          worst = std::max(worst, pair.a * std::hypot(xy[0][1] - phi,
                                                      std::cos(phi) * qv_delta(xy[0][0] - lambda)));
        }
      }
      // Out to the far pole the images reach 1.5e7 m, whose own rounding
      // moves a point by 2e-9 m.
      EXPECT_LE(worst, 5e-9) << p.values[3] << " " << pair.e2;
    }
  }
}

}  // namespace
