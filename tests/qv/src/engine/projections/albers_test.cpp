// Albers: the cylindrical and refused settings, the one-parallel cone, the
// origin, the inverse's longitude snap and its clamp beyond the cone's
// pole, the pole's arc, the round trip on both cones, and EPSG:5070
// through the drivers.
#include <gtest/gtest.h>

#include <cmath>

#include "plain_conic_test_support.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;
const qv_prj_vector &kAlbers = qv_prj_albers_vector;

using block = hxtest::constants_block;
constexpr auto parms_of = hxtest::cone_parms;

TEST(Albers, SymmetricParallelsAreTheCylinderAtTheirMean) {
  auto p = parms_of(0.3, radians(20), radians(-20), radians(10));
  const double a = kSphere.a, c = std::cos(radians(20));
  double xy[3][2] = {{0.3, radians(10)}, {0.3 + radians(50), radians(-70)}, {-2.5, radians(85)}};
  const double in[3][2] = {{xy[0][0], xy[0][1]}, {xy[1][0], xy[1][1]}, {xy[2][0], xy[2][1]}};
  ASSERT_EQ(kAlbers.fwd(&kSphere, p.values, 3, xy, nullptr, nullptr), 3);
  EXPECT_EQ(xy[0][0], 0.0);
  EXPECT_EQ(xy[0][1], 0.0);
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(xy[i][0], a * c * qv_delta(in[i][0] - 0.3), 1e-8);
    EXPECT_NEAR(xy[i][1], a / c * (std::sin(in[i][1]) - std::sin(radians(10))), 1e-8);
  }
  double origin[1][2] = {{0.3, radians(10)}};
  ASSERT_EQ(kAlbers.fwd(&kWgs84, p.values, 1, origin, nullptr, nullptr), 1);
  EXPECT_EQ(origin[0][0], 0.0);
  EXPECT_EQ(origin[0][1], 0.0);
}

TEST(Albers, ParallelsAtOppositePolesAreRefused) {
  auto p = parms_of(0, M_PI / 2, -M_PI / 2, 0);
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    block b;
    EXPECT_EQ(kAlbers.constants(b.k, &pair, p.values), -1);
    EXPECT_EQ(b.d(), nullptr);
    for (qv_prj_point_fn fn : {kAlbers.fwd, kAlbers.inv}) {
      double xy[1][2] = {{0.25, 0.5}};
      EXPECT_EQ(fn(&pair, p.values, 1, xy, nullptr, nullptr), 0);
      EXPECT_EQ(xy[0][0], 0.25);
      EXPECT_EQ(xy[0][1], 0.5);
    }
  }
}

TEST(Albers, OneParallelOnTheEllipsoidIsTheTangentCone) {
  auto p = parms_of(0, radians(45), radians(45), radians(30));
  block b;
  ASSERT_EQ(kAlbers.constants(b.k, &kWgs84, p.values), 25);
  EXPECT_EQ(b.d()[2], std::sin(radians(45)));
}

// CONUS parallels about a central meridian of 0.
TEST(Albers, ConeOriginSnapPoleAndArc) {
  auto p = parms_of(0, radians(29.5), radians(45.5), radians(23));
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    block b;
    ASSERT_GT(kAlbers.constants(b.k, &pair, p.values), 0);
    const double rho0 = b.d()[0], c = b.d()[1], n = b.d()[2];
    const double k = pair.e2 == 0 ? 2.0 : b.d()[3];
    double xy[3][2] = {{0, radians(23)}, {0.4, M_PI / 2}, {-1.1, M_PI / 2}};
    ASSERT_EQ(kAlbers.fwd(&pair, p.values, 3, xy, nullptr, b.d()), 3);
    EXPECT_EQ(xy[0][0], 0.0);
    EXPECT_NEAR(xy[0][1], 0.0, 1e-9);
    // The pole is an arc about the apex, not the apex.
    const double arc = pair.a * std::sqrt(c - n * k) / n;
    EXPECT_GT(arc, 1e5);
    for (int i = 1; i < 3; ++i) EXPECT_NEAR(std::hypot(xy[i][0], rho0 - xy[i][1]), arc, 1e-6);
    // A point a hair off the central meridian comes back on it exactly;
    // the apex, beyond the cone's pole, comes back as the pole.
    double back[2][2] = {{1e-9, 1000}, {0, rho0}};
    ASSERT_EQ(kAlbers.inv(&pair, p.values, 2, back, nullptr, b.d()), 2);
    EXPECT_EQ(back[0][0], 0.0);
    EXPECT_EQ(back[1][0], 0.0);
    EXPECT_EQ(back[1][1], M_PI / 2);
  }
}

TEST(Albers, RoundTripOnNorthernAndSouthernCones) {
  const hxtest::parms::array settings[] = {
      parms_of(radians(-96), radians(29.5), radians(45.5), radians(23)),
      parms_of(radians(132), radians(-18), radians(-36), 0),
      parms_of(radians(10), radians(52), radians(52), radians(40)),
      parms_of(radians(10), radians(35), radians(-35), radians(40))};
  for (const hxtest::parms::array &s : settings) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      hxtest::parms::array p = s;
      const double north = p.values[3] + p.values[4] >= 0 ? 1 : -1;
      double worst = 0;
      for (double dl = -60; dl <= 60; dl += 7.5) {
        for (double lat = -10; lat <= 70; lat += 5) {
          const double lambda = p.values[2] + radians(dl), phi = north * radians(lat);
          double xy[1][2] = {{lambda, phi}};
          ASSERT_EQ(kAlbers.fwd(&pair, p.values, 1, xy, nullptr, nullptr), 1);
          ASSERT_EQ(kAlbers.inv(&pair, p.values, 1, xy, nullptr, nullptr), 1);
          worst = std::max(worst, pair.a * std::hypot(xy[0][1] - phi,
                                                      std::cos(phi) * qv_delta(xy[0][0] - lambda)));
        }
      }
      // The inverse's sine keeps the rounding of C (about 1e7 m of image),
      // which asin magnifies toward the pole: 6e-9 m at 70 degrees.
      EXPECT_LE(worst, 1e-8) << p.values[3] << " " << pair.e2;
    }
  }
}

// EPSG:5070 as PROJ's projinfo writes it; the point checked with cs2cs.
TEST(Albers, ConusAlbersThroughTheDrivers) {
  hxtest::expect_through_drivers(
      "PROJCS[\"NAD_1983_Contiguous_USA_Albers\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_"
      "North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM["
      "\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Albers\"],PARAMETER["
      "\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\","
      "-96.0],PARAMETER[\"Standard_Parallel_1\",29.5],PARAMETER[\"Standard_Parallel_2\",45.5],"
      "PARAMETER[\"Latitude_Of_Origin\",23.0],UNIT[\"Meter\",1.0]]",
      -75, 35, 1885428.391, 1535969.286, 1e-3);
}

}  // namespace
