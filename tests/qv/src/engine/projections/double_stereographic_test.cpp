// Double_Stereographic: Stereographic's bits on the sphere, the polar
// origin's Gauss sphere (c = 1), the band far from the meridian whose
// points share their images, the south pole through the Newton inverse, the centre, and RD
// New end to end through the drivers (values from PROJ's cs2cs 9.1.1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;
const qv_prj_vector &kDouble = qv_prj_double_stereographic_vector;

hxtest::parms::array parms_of(double lambda0, double phi0, double k0) {
  return hxtest::parms{.lambda0 = lambda0, .k0 = k0, .phi0 = phi0}.slots();
}

TEST(DoubleStereographic, OnTheSphereItIsStereographicBitForBit) {
  auto p = parms_of(radians(5.4), radians(52.2), 0.9999079);
  double a[3][2] = {{radians(6), radians(53)}, {radians(-40), radians(10)}, {radians(90), -1.0}};
  double b[3][2];
  std::memcpy(b, a, sizeof a);
  ASSERT_EQ(kDouble.fwd(&kSphere, p.values, 3, a, nullptr, nullptr), 3);
  ASSERT_EQ(qv_prj_stereographic_vector.fwd(&kSphere, p.values, 3, b, nullptr, nullptr), 3);
  EXPECT_TRUE(hxtest::same_bits(a, b, 3));
  ASSERT_EQ(kDouble.inv(&kSphere, p.values, 3, a, nullptr, nullptr), 3);
  ASSERT_EQ(qv_prj_stereographic_vector.inv(&kSphere, p.values, 3, b, nullptr, nullptr), 3);
  EXPECT_TRUE(hxtest::same_bits(a, b, 3));
}

TEST(DoubleStereographic, PolarOriginHasNoLongitudeRatio) {
  auto p = parms_of(radians(10), M_PI / 2, 0.994);
  qv_constants *k = qv_constants_new();
  ASSERT_EQ(kDouble.constants(k, &kWgs84, p.values), 8);
  const double *d = qv_constants_dvals(k);
  EXPECT_EQ(d[6], 1.0);
  EXPECT_EQ(d[4], M_PI / 2);
  EXPECT_EQ(d[2], 0.0);
  // Longitudes go to the Gauss sphere unchanged: a point's azimuth from the
  // pole is its longitude difference.
  double xy[2][2] = {{radians(10 + 30), radians(80)}, {radians(10), -M_PI / 2}};
  ASSERT_EQ(kDouble.fwd(&kWgs84, p.values, 2, xy, nullptr, d), 2);
  EXPECT_NEAR(std::atan2(xy[0][0], -xy[0][1]), radians(30), 1e-15);
  ASSERT_EQ(kDouble.inv(&kWgs84, p.values, 2, xy, nullptr, d), 2);
  EXPECT_NEAR(xy[0][0], radians(40), 1e-15);
  EXPECT_NEAR(xy[0][1], radians(80), 1e-14);
  // The south pole's Gauss latitude is exactly -pi/2, and so is its inverse.
  EXPECT_EQ(xy[1][1], -M_PI / 2);
  qv_constants_del(k);
}

// The south-polar origin is the north-polar one mirrored in the equator,
// as the published formulas give it (the Gauss sphere's constant K is the
// limit of tan(pi/4 + chi0/2) / g(phi0), whose eccentricity factor at the
// south pole is the reciprocal of the north's). PROJ's sterea agrees: its
// test case at (0, -89) on GRS 80 about the south pole has y 111696.7003
// (we had 113205.6326 from the north pole's K).
TEST(DoubleStereographic, SouthPolarOriginMirrorsTheNorth) {
  const qv_spheroid_pair grs80{6378137.0, 0.0066943800229007873};
  auto north = parms_of(0, M_PI / 2, 1.0), south = parms_of(0, -M_PI / 2, 1.0);
  double n[3][2] = {{0, radians(89)}, {radians(30), radians(60)}, {radians(-100), radians(10)}};
  double s[3][2] = {{0, radians(-89)}, {radians(30), radians(-60)}, {radians(-100), radians(-10)}};
  ASSERT_EQ(kDouble.fwd(&grs80, north.values, 3, n, nullptr, nullptr), 3);
  ASSERT_EQ(kDouble.fwd(&grs80, south.values, 3, s, nullptr, nullptr), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s[i][0], n[i][0], 1e-8) << i;
    EXPECT_NEAR(s[i][1], -n[i][1], 1e-8) << i;
  }
  EXPECT_NEAR(s[0][0], 0, 1e-9);
  EXPECT_NEAR(s[0][1], 111696.7003, 1e-4);
  ASSERT_EQ(kDouble.inv(&grs80, south.values, 3, s, nullptr, nullptr), 3);
  EXPECT_NEAR(s[1][0], radians(30), 1e-14);
  EXPECT_NEAR(s[1][1], radians(-60), 1e-14);
}

// The Gauss sphere's longitude is c dlambda all the way round: within
// pi / c of the meridian (179.39 degrees at an equatorial origin, 179.91 at
// 52) a point comes back; past it, it has the image of the point 2 pi / c
// the other way, which is what comes back (the horizon leaves it out).
TEST(DoubleStereographic, FarFromTheMeridianTheGaussLongitudeIsCTimesTheDifference) {
  for (const double phi0 : {0.0, 52.0}) {
    const double lambda0 = radians(5.38763888888889);
    auto p = parms_of(lambda0, radians(phi0), 0.9999079);
    const double s = std::sin(radians(phi0));
    const double c = std::sqrt(1 + kWgs84.e2 * std::pow(1 - s * s, 2) / (1 - kWgs84.e2));
    const double edge = M_PI / c;
    struct Case {
      double dl;   // radians from the meridian
      double back; // what the inverse returns
    };
    const Case cases[] = {{radians(120), radians(120)},
                          {edge - 1e-7, edge - 1e-7},
                          {-(edge - 1e-7), -(edge - 1e-7)},
                          {edge + 1e-4, edge + 1e-4 - 2 * M_PI / c},
                          {-M_PI + 1e-6, -M_PI + 1e-6 + 2 * M_PI / c}};
    for (const Case &k : cases) {
      double xy[2][2] = {{lambda0 + k.dl, radians(-30)}, {lambda0 + k.back, radians(-30)}};
      ASSERT_EQ(kDouble.fwd(&kWgs84, p.values, 2, xy, nullptr, nullptr), 2);
      EXPECT_TRUE(std::isfinite(xy[0][0]) && std::isfinite(xy[0][1])) << k.dl;
      EXPECT_NEAR(xy[0][0], xy[1][0], 1e-6 * (1 + std::fabs(xy[1][0]))) << phi0 << " " << k.dl;
      EXPECT_NEAR(xy[0][1], xy[1][1], 1e-6 * (1 + std::fabs(xy[1][1]))) << phi0 << " " << k.dl;
      ASSERT_EQ(kDouble.inv(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1);
      EXPECT_NEAR(std::remainder(xy[0][0] - lambda0 - k.back, 2 * M_PI), 0, 1e-12) << k.dl;
      EXPECT_NEAR(xy[0][1], radians(-30), 1e-12) << k.dl;
    }
  }
}

TEST(DoubleStereographic, CentreUnprojectsToTheOrigin) {
  auto p = parms_of(radians(-3), radians(-41), 1.0);
  double xy[1][2] = {{0, 0}};
  ASSERT_EQ(kDouble.inv(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1);
  EXPECT_NEAR(xy[0][0], radians(-3), 1e-15);
  EXPECT_NEAR(xy[0][1], radians(-41), 1e-14);
}

constexpr const char kRdNew[] =
    "PROJCS[\"Amersfoort_RD_New\",GEOGCS[\"GCS_Amersfoort\",DATUM[\"D_Amersfoort\",SPHEROID["
    "\"Bessel_1841\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
    "0.0174532925199433]],PROJECTION[\"Double_Stereographic\"],PARAMETER[\"False_Easting\","
    "155000.0],PARAMETER[\"False_Northing\",463000.0],PARAMETER[\"Central_Meridian\","
    "5.38763888888889],PARAMETER[\"Scale_Factor\",0.9999079],PARAMETER[\"Latitude_Of_Origin\","
    "52.15616055555555],UNIT[\"Meter\",1.0]]";

TEST(DoubleStereographic, RdNewThroughTheDrivers) {
  hxtest::expect_through_drivers(kRdNew, 6, 53, 196105.283, 557057.739, 1e-3);
}

}  // namespace
