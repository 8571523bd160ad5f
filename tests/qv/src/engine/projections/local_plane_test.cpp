// Local and IGAC_Plano_Cartesiano: the axes and the azimuth of the local
// plane, its outline, the ellipsoid search coming back to the point, and the
// city plane's latitude and height guards, with MAGNA-SIRGAS / Bogota urban
// grid (EPSG:6247) end to end (values from PROJ's cs2cs 9.1.1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "projection_test_support.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr double kA = 6378137.0;
constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;

using slots = hxtest::slot_array;
constexpr auto run = hxtest::run_slots;

const qv_prj_vector &kLocal = qv_prj_local_vector;
const qv_prj_vector &kIgac = qv_prj_igac_plano_cartesiano_vector;

slots local(double lambdac, double phi0, double alpha = 0, double k0 = 1) {
  return {{5, k0}, {7, alpha}, {10, lambdac}, {11, phi0}};
}

TEST(Local, AxesAndAzimuth) {
  const double lambdac = radians(20), phi0 = radians(45);
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double xy[3][2] = {{lambdac, phi0}, {lambdac, phi0 + 0.01}, {lambdac + 0.01, phi0}};
    ASSERT_EQ(run(kLocal.fwd, pair, local(lambdac, phi0), xy, 3), 3);
    EXPECT_NEAR(xy[0][0], 0.0, 1e-8);
    EXPECT_NEAR(xy[0][1], 0.0, 1e-8);
    EXPECT_NEAR(xy[1][0], 0.0, 1e-8);
    EXPECT_GT(xy[1][1], 6e4);
    EXPECT_GT(xy[2][0], 4e4);
    // The parallel curves towards the pole: a sin phi0 cos phi0 (1 - cos dl)
    // north on the sphere.
    EXPECT_GT(xy[2][1], 150.0);
    if (pair.e2 == 0) {
      EXPECT_NEAR(xy[2][1], kA * std::sin(phi0) * std::cos(phi0) * (1 - std::cos(0.01)), 1e-7);
    }
    double turned[1][2] = {{lambdac + 0.01, phi0}};
    ASSERT_EQ(run(kLocal.fwd, pair, local(lambdac, phi0, M_PI / 2, 2), turned, 1), 1);
    EXPECT_NEAR(turned[0][1], 2 * xy[2][0], 1e-6);
    EXPECT_NEAR(turned[0][0], -2 * xy[2][1], 1e-6);
  }
}

TEST(Local, SphereOutlineAndNearSide) {
  const slots p = local(radians(20), radians(45), radians(30));
  // A near-side point and its far-side twin on the same line along the
  // centre's normal project alike; the inverse gives the near one.
  double xy[3][2] = {{radians(40), radians(50)}, {0, 0}, {kA + 1, 0}};
  ASSERT_EQ(run(kLocal.fwd, kSphere, p, xy, 1), 1);
  ASSERT_EQ(run(kLocal.inv, kSphere, p, xy, 3), 2);
  EXPECT_NEAR(xy[0][0], radians(40), 1e-14);
  EXPECT_NEAR(xy[0][1], radians(50), 1e-14);
  EXPECT_EQ(xy[1][0], radians(20));
  EXPECT_EQ(xy[1][1], radians(45));
  EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1]));
}

// Seen along the centre's normal the far side would fold onto the near
// side's image: it has no image and is refused (NaN, not counted). The
// horizon itself is shown, and its image, on the outline up to a
// rounding, comes back.
TEST(Local, FarSideRefusedHorizonKept) {
  struct Case {
    double phi0, lon, lat;
    bool shown;
  };
  const Case cases[] = {
      {0, 120, 0, false},  {0, 90, 0, true},     {0, 60, 10, true},       {-90, 45, 0, true},
      {-90, 45, 1, false}, {90, -30, -1, false}, {30, -150, -20, false},
      {30, 0, -60, true},  {30, 180, 59, false}, {30, 180, 60, true}};
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    for (const Case &c : cases) {
      const slots p = local(0, radians(c.phi0));
      double xy[2][2] = {{radians(c.lon), radians(c.lat)}, {0, radians(c.phi0)}};
      ASSERT_EQ(run(kLocal.fwd, pair, p, xy, 2), c.shown ? 2 : 1) << c.phi0 << " " << c.lon;
      if (!c.shown) {
        EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
        continue;
      }
      if (pair.e2 != 0) continue;  // the ellipsoid's horizon is not its geodetic circle
      ASSERT_EQ(run(kLocal.inv, pair, p, xy, 1), 1) << c.phi0 << " " << c.lon;
      EXPECT_NEAR(std::remainder(xy[0][0] - radians(c.lon), 2 * M_PI), 0.0, 1e-7);
      EXPECT_NEAR(xy[0][1], radians(c.lat), 1e-7);
    }
  }
}

TEST(Local, EllipsoidSearchComesBack) {
  struct Case {
    double phi0, alpha;
  };
  const Case cases[] = {
      {radians(45), radians(30)}, {0, 0}, {radians(-60), radians(-100)}, {M_PI / 2, 0}};
  for (const Case &c : cases) {
    const slots p = local(radians(20), c.phi0, c.alpha, 0.9996);
    double xy[5][2] = {{radians(20.001), c.phi0 * 0.9999},
                       {radians(25), c.phi0 * 0.9 + radians(3)},
                       {radians(-20), c.phi0 * 0.5},
                       {radians(60), c.phi0 * 0.5 + radians(10)},
                       {radians(21), c.phi0 - radians(1)}};
    double start[5][2];
    std::memcpy(start, xy, sizeof xy);
    ASSERT_EQ(run(kLocal.fwd, kWgs84, p, xy, 5), 5);
    ASSERT_EQ(run(kLocal.inv, kWgs84, p, xy, 5), 5) << c.phi0;
    for (int i = 0; i < 5; ++i) {
      const double dl = std::remainder(xy[i][0] - start[i][0], 2 * M_PI);
      EXPECT_LT(kA * std::hypot(xy[i][1] - start[i][1], std::cos(start[i][1]) * dl), 1e-6)
          << c.phi0 << " " << i;
    }
    // Beyond the outline.
    double out[1][2] = {{0, 1.01 * kA}};
    EXPECT_EQ(run(kLocal.inv, kWgs84, p, out, 1), 0);
  }
}

slots igac(double lambdac, double phic, double h0, double k = 1) {
  return {{5, k}, {10, lambdac}, {11, phic}, {15, h0}};
}

TEST(Igac, CentreBothWays) {
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    const slots p = igac(radians(-74), radians(4.6), 2550);
    double xy[1][2] = {{radians(-74), radians(4.6)}};
    ASSERT_EQ(run(kIgac.fwd, pair, p, xy, 1), 1);
    EXPECT_EQ(xy[0][0], 0.0);
    EXPECT_EQ(xy[0][1], 0.0);
    ASSERT_EQ(run(kIgac.inv, pair, p, xy, 1), 1);
    EXPECT_NEAR(xy[0][0], radians(-74), 1e-15);
    EXPECT_NEAR(xy[0][1], radians(4.6), 1e-15);
  }
}

TEST(Igac, SphereWithoutHeightIsTheClosedForm) {
  const double phic = radians(30), dl = radians(0.5), phi = radians(30.4);
  double xy[1][2] = {{dl, phi}};
  ASSERT_EQ(run(kIgac.fwd, kSphere, igac(0, phic, 0), xy, 1), 1);
  const double l = dl * std::cos(phi);
  EXPECT_NEAR(xy[0][0], kA * l, 1e-8);
  EXPECT_NEAR(xy[0][1], kA * ((phi - phic) + std::tan(phic) / 2 * l * l), 1e-8);
  ASSERT_EQ(run(kIgac.inv, kSphere, igac(0, phic, 0), xy, 1), 1);
  EXPECT_NEAR(xy[0][0], dl, 1e-15);
  EXPECT_NEAR(xy[0][1], phi, 1e-15);
}

// A call refused by the guards answers 0 and touches nothing.
void expect_guard(const qv_spheroid_pair &pair, const slots &p, bool accepted) {
  for (qv_prj_point_fn fn : {kIgac.fwd, kIgac.inv}) {
    double xy[1][2] = {{0.01, 0.02}}, before[1][2] = {{0.01, 0.02}};
    EXPECT_EQ(run(fn, pair, p, xy, 1), accepted ? 1 : 0);
    if (!accepted) {
      EXPECT_TRUE(hxtest::same_bits(xy, before, 1));
    }
  }
}

TEST(Igac, LatitudeAndHeightGuards) {
  const double limit = 1.567305668290908;  // 89.8 degrees
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    expect_guard(pair, igac(0, limit, 0), true);
    expect_guard(pair, igac(0, -limit, 0), true);
    expect_guard(pair, igac(0, std::nextafter(limit, 2.0), 0), false);
    expect_guard(pair, igac(0, NAN, 0), false);
    expect_guard(pair, igac(0, 0.1, NAN), false);
  }
  const double sphere_limit = (-1 + 0.01) * kA;
  expect_guard(kSphere, igac(0, 0.1, sphere_limit), false);
  expect_guard(kSphere, igac(0, 0.1, std::nextafter(sphere_limit, 0.0)), true);
  // At 86 degrees w is 3.9 degrees and the limit the larger of -0.99 of
  // rho((86 - 3.9)/2 degrees) and of nu0.
  const double phic = radians(86), e2 = kWgs84.e2;
  const double limit86 =
      std::fmax(-0.99 * qv_m(kA, e2, radians((86 - 3.9) / 2)), -0.99 * qv_n(kA, e2, phic));
  expect_guard(kWgs84, igac(0, phic, limit86 * (1 + 1e-12)), false);
  expect_guard(kWgs84, igac(0, phic, limit86 * (1 - 1e-12)), true);
}

TEST(Igac, EllipsoidRoundTripWithinTheNewtonTolerance) {
  const slots p = igac(radians(-74), radians(4.6), 2550);
  double xy[1][2] = {{1e4, 1e4}};
  ASSERT_EQ(run(kIgac.inv, kWgs84, p, xy, 1), 1);
  ASSERT_EQ(run(kIgac.fwd, kWgs84, p, xy, 1), 1);
  EXPECT_NEAR(xy[0][0], 1e4, 1e-9);
  EXPECT_NEAR(xy[0][1], 1e4, 1e-9);
  // Without a scale factor the parameter array holds 1.
  double a[1][2] = {{radians(-74.1), radians(4.7)}}, b[1][2] = {{radians(-74.1), radians(4.7)}};
  run(kIgac.fwd, kWgs84, p, a, 1);
  run(kIgac.fwd, kWgs84, igac(radians(-74), radians(4.6), 2550, 0.5), b, 1);
  EXPECT_NEAR(b[0][0], a[0][0] / 2, 1e-9);
  EXPECT_NEAR(b[0][1], a[0][1] / 2, 1e-9);
}

TEST(Igac, BogotaUrbanGridThroughTheDrivers) {
  hxtest::expect_through_drivers(
      "PROJCS[\"MAGNA-SIRGAS_Bogota_urban_grid\",GEOGCS[\"GCS_MAGNA\",DATUM[\"D_MAGNA\","
      "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT["
      "\"Degree\",0.0174532925199433]],PROJECTION[\"IGAC_Plano_Cartesiano\"],PARAMETER["
      "\"False_Easting\",92334.879],PARAMETER[\"False_Northing\",109320.965],PARAMETER["
      "\"Longitude_Of_Center\",-74.1465916666667],PARAMETER[\"Latitude_Of_Center\","
      "4.68048611111111],PARAMETER[\"Height\",2550.0],UNIT[\"Meter\",1.0]]",
      -74.25, 4.8, 80859.033, 122543.174, 5e-4);
}

}  // namespace
