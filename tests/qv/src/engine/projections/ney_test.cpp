// Ney_Modified_Conic: the true polar angle (quadrant points exact, the
// mirror symmetry of the meridians), the refused settings, both parallels
// at one pole as the conformal conic's Stereographic setting, and the round
// trip on northern and southern cones.
#include <gtest/gtest.h>

#include <cmath>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

// Exercises a conic projection through its constants, forward and inverse routines, on the sphere
// and on WGS 84 alike. Each test fills a parameter slot array, passes it in with the points, and
// reads the results from the same point array. Where the last argument is null the routines work
// from the parameters alone; the quadrant test passes the doubles that the constants call
// produced.
constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;
const qv_prj_vector &kNey = qv_prj_ney_vector;

// phi2 comes before phi0 in the argument list, and both are plain doubles in radians, so swapping
// them would still compile.
hxtest::parms::array parms_of(double lambda0, double phi1, double phi2, double phi0,
                              double k0 = 1.0) {
  return hxtest::parms{.lambda0 = lambda0, .phi1 = phi1, .phi2 = phi2, .k0 = k0, .phi0 = phi0}
      .slots();
}

TEST(NeyModifiedConic, QuadrantPointsAreExact) {
  const double k0 = 0.999, phi = radians(40);
  auto p = parms_of(0, radians(60), radians(70), radians(65), k0);
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    qv_constants *k = qv_constants_new();
    ASSERT_GT(kNey.constants(k, &pair, p.values), 0);
    // rho0 is held without the scale factor, which is why the apex height expected below is k0 *
    // rho0.
    const double rho0 = qv_constants_dvals(k)[2];
    double xy[4][2] = {{M_PI / 2, phi}, {M_PI, phi}, {-M_PI / 2, phi}, {radians(-37), phi}};
    double mirror[1][2] = {{radians(37), phi}};
    ASSERT_EQ(kNey.fwd(&pair, p.values, 4, xy, nullptr, qv_constants_dvals(k)), 4);
    ASSERT_EQ(kNey.fwd(&pair, p.values, 1, mirror, nullptr, qv_constants_dvals(k)), 1);
    // Level with the apex at 90 degrees, straight below it at 180.
    EXPECT_EQ(xy[0][1], k0 * rho0);
    // In doubles sin(M_PI) is about 1.2e-16, not 0, so a plain rho * sin(theta) would fail this
    // exact comparison.
    EXPECT_EQ(xy[1][0], 0.0);
    // At 90 degrees x is the whole radius, and at 180 the point lies that same radius from the
    // apex along y, so the two agree up to rounding.
    EXPECT_NEAR(xy[0][0], xy[1][1] - xy[0][1], 1e-8);
    EXPECT_EQ(xy[2][0], -xy[0][0]);
    EXPECT_EQ(xy[3][0], -mirror[0][0]);
    EXPECT_EQ(xy[3][1], mirror[0][1]);
    qv_constants_del(k);
  }
}

TEST(NeyModifiedConic, SymmetricOrSinglePolarParallelsAreRefused) {
  const hxtest::parms::array refused[] = {parms_of(0, radians(30), radians(-30), 0),
                              parms_of(0, 0, 0, 0),
                              parms_of(0, M_PI / 2, radians(45), radians(60))};
  for (const hxtest::parms::array &p : refused) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      qv_constants *k = qv_constants_new();
      hxtest::parms::array copy = p;
      EXPECT_EQ(kNey.constants(k, &pair, copy.values), -1);
      qv_constants_del(k);
      // With no constants passed in, each direction has to detect the refused setting itself,
      // count 0 points and leave the input as it was.
      for (qv_prj_point_fn fn : {kNey.fwd, kNey.inv}) {
        double xy[1][2] = {{0.25, 0.5}};
        EXPECT_EQ(fn(&pair, copy.values, 1, xy, nullptr, nullptr), 0);
        EXPECT_EQ(xy[0][0], 0.25);
        EXPECT_EQ(xy[0][1], 0.5);
      }
    }
  }
}

TEST(NeyModifiedConic, BothParallelsAtAPoleAreTheConformalConicsStereographic) {
  auto p = parms_of(radians(15), -M_PI / 2, -M_PI / 2, radians(-70), 0.98);
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double a[2][2] = {{radians(40), radians(-60)}, {radians(-150), radians(-85)}};
    double b[2][2] = {{radians(40), radians(-60)}, {radians(-150), radians(-85)}};
    ASSERT_EQ(kNey.fwd(&pair, p.values, 2, a, nullptr, nullptr), 2);
    ASSERT_EQ(qv_prj_lambert_conformal_conic_vector.fwd(&pair, p.values, 2, b, nullptr, nullptr),
              2);
    // Near values are not enough: the polar setting must give exactly the numbers the conformal
    // conic gives for the same slots.
    EXPECT_TRUE(hxtest::same_bits(a, b, 2));
    ASSERT_EQ(kNey.inv(&pair, p.values, 2, a, nullptr, nullptr), 2);
    EXPECT_NEAR(a[1][0], radians(-150), 1e-14);
    EXPECT_NEAR(a[1][1], radians(-85), 1e-14);
  }
}

TEST(NeyModifiedConic, RoundTripOnBothCones) {
  for (double sign : {1.0, -1.0}) {
    // A sign of -1 mirrors the cone, so parallels 35 and 50 become -35 and -50, and the test
    // latitudes flip with them.
    auto p = parms_of(radians(20), sign * radians(35), sign * radians(50), sign * radians(40), 0.9999);
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      const double start[4][2] = {{radians(179), sign * radians(10)},
                                  {radians(-140), sign * radians(80)},
                                  {radians(20), sign * radians(-10)},
                                  {radians(60), sign * radians(45)}};
      double xy[4][2];
      std::memcpy(xy, start, sizeof xy);
      ASSERT_EQ(kNey.fwd(&pair, p.values, 4, xy, nullptr, nullptr), 4);
      ASSERT_EQ(kNey.inv(&pair, p.values, 4, xy, nullptr, nullptr), 4);
      for (int i = 0; i < 4; ++i) {
        // Longitudes are compared modulo a full turn, so -181 degrees would match 179.
        EXPECT_NEAR(std::remainder(xy[i][0] - start[i][0], 2 * M_PI), 0, 1e-14) << i;
        EXPECT_NEAR(xy[i][1], start[i][1], 1e-14) << i;
      }
    }
  }
}

}  // namespace
