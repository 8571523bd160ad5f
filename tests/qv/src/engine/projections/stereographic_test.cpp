// Stereographic and its pole variants: the aspect that the latitude of
// origin picks, the pole variant as the polar aspect, the centre and the
// longitude reduction, the sphere threshold of the block, the antipode,
// the digits kept next to the poles, and UPS North and Antarctic Polar
// Stereographic end to end through the drivers (values from PROJ's cs2cs
// 9.1.1).
#include <gtest/gtest.h>

#include <cmath>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

constexpr double kA = 6378137.0;
constexpr const qv_spheroid_pair &kSphere = hxtest::kSpherePair, &kWgs84 = hxtest::kWgs84Pair;

hxtest::parms::array parms_of(double lambda0, double phi0, double k0 = 1.0, double phi1 = 0.0) {
  return hxtest::parms{.lambda0 = lambda0, .phi1 = phi1, .k0 = k0, .phi0 = phi0}.slots();
}

int run(qv_prj_point_fn fn, const qv_spheroid_pair &pair, hxtest::parms::array p, double (*xy)[2], int n) {
  return fn(&pair, p.values, n, xy, nullptr, nullptr);
}

const qv_prj_vector &kStereographic = qv_prj_stereographic_vector;

TEST(Stereographic, EquatorialOriginTakesTheEquatorialFormulas) {
  // k = 2 a k0 / (1 + cos phi cos dl); x = k cos phi sin dl, y = k sin phi.
  const double k0 = 0.9999, phi = radians(40), dl = radians(30);
  const double k = 2 * kA * k0 / (1 + std::cos(phi) * std::cos(dl));
  double xy[1][2] = {{radians(10) + dl, phi}};
  ASSERT_EQ(run(kStereographic.fwd, kSphere, parms_of(radians(10), 0.0, k0), xy, 1), 1);
  EXPECT_NEAR(xy[0][0], k * std::cos(phi) * std::sin(dl), 1e-8);
  EXPECT_NEAR(xy[0][1], k * std::sin(phi), 1e-8);
}

TEST(Stereographic, NearPoleOriginIsTheNorthPoleVariant) {
  // On the sphere, with k0 = (1 + sin phi1)/2 the polar aspect is the
  // variant true on phi1.
  const double phi1 = radians(71), k0 = (1 + std::sin(phi1)) / 2;
  const auto near_pole = parms_of(0, M_PI / 2 - 1e-15, k0), variant = parms_of(0, 0, 1, phi1);
  double a[3][2] = {{radians(30), radians(80)}, {radians(-100), radians(50)}, {radians(175), 0}};
  double b[3][2], start[3][2];
  std::memcpy(b, a, sizeof a);
  std::memcpy(start, a, sizeof a);
  ASSERT_EQ(run(kStereographic.fwd, kSphere, near_pole, a, 3), 3);
  ASSERT_EQ(run(qv_prj_stereographic_north_pole_vector.fwd, kSphere, variant, b, 3), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a[i][0], b[i][0], 1e-8) << i;
    EXPECT_NEAR(a[i][1], b[i][1], 1e-8) << i;
  }
  ASSERT_EQ(run(kStereographic.inv, kSphere, near_pole, a, 3), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(a[i][0], start[i][0], 1e-14) << i;
    EXPECT_NEAR(a[i][1], start[i][1], 1e-14) << i;
  }
}

TEST(Stereographic, CentreOfThePlaneUnprojectsToTheCentre) {
  struct Case {
    const qv_prj_vector *v;
    double phi0, expected;
  };
  const double lambda0 = radians(-45), phi0 = radians(52);
  const Case cases[] = {{&kStereographic, phi0, phi0},
                        {&qv_prj_stereographic_north_pole_vector, 0, M_PI / 2},
                        {&qv_prj_stereographic_south_pole_vector, 0, -M_PI / 2}};
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      double xy[1][2] = {{0, 0}};
      ASSERT_EQ(run(c.v->inv, pair, parms_of(lambda0, c.phi0, 1, radians(70)), xy, 1), 1);
      EXPECT_EQ(xy[0][0], lambda0) << c.v->name;
      EXPECT_EQ(xy[0][1], c.expected) << c.v->name;
    }
  }
}

TEST(Stereographic, LongitudesAreReducedBothWays) {
  const double lambda0 = radians(20);
  for (const qv_prj_vector *v : {&kStereographic, &qv_prj_stereographic_north_pole_vector}) {
    double east[1][2] = {{lambda0 + 3 * M_PI / 2, radians(60)}};
    double west[1][2] = {{lambda0 - M_PI / 2, radians(60)}};
    auto p = parms_of(lambda0, radians(60), 1, radians(60));
    run(v->fwd, kWgs84, p, east, 1);
    run(v->fwd, kWgs84, p, west, 1);
    EXPECT_NEAR(east[0][0], west[0][0], 1e-7) << v->name;
    EXPECT_NEAR(east[0][1], west[0][1], 1e-7) << v->name;
    double far[1][2] = {{-1.5e7, 1e6}};
    run(v->inv, kWgs84, p, far, 1);
    EXPECT_LE(std::fabs(far[0][0]), M_PI) << v->name;
  }
}

TEST(Stereographic, BelowTwoToTheMinus48TheBlockIsTheSpheres) {
  struct Case {
    const qv_prj_vector *v;
    int sphere, ellipsoid;
  };
  const Case cases[] = {{&kStereographic, 3, 25},
                        {&qv_prj_stereographic_north_pole_vector, 1, 20},
                        {&qv_prj_stereographic_south_pole_vector, 1, 20}};
  for (const Case &c : cases) {
    auto p = parms_of(0, radians(30), 1, radians(70));
    const qv_spheroid_pair below{kA, 0x1p-49}, at{kA, 0x1p-48};
    qv_constants *k = qv_constants_new();
    EXPECT_EQ(c.v->constants(k, &below, p.values), c.sphere) << c.v->name;
    EXPECT_EQ(qv_constants_ivals(k)[1], c.sphere);
    EXPECT_EQ(c.v->constants(k, &at, p.values), c.ellipsoid) << c.v->name;
    EXPECT_EQ(qv_constants_ivals(k)[1], c.ellipsoid);
    qv_constants_del(k);
  }
}

// At the antipode of the centre the denominator is 0: on the equator
// exactly, so the image is not finite; elsewhere up to the rounding of
// sin^2 + cos^2, an image of no meaning. Either way the point is counted;
// the horizon keeps it off the map.
TEST(Stereographic, AntipodeOfTheCentreIsCounted) {
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double equator[2][2] = {{M_PI, 0}, {0, 0}};
    ASSERT_EQ(run(kStereographic.fwd, pair, parms_of(0, 0), equator, 2), 2);
    EXPECT_FALSE(std::isfinite(equator[0][0]) && std::isfinite(equator[0][1])) << pair.e2;
    EXPECT_EQ(equator[1][0], 0.0);
    EXPECT_EQ(equator[1][1], 0.0);
    const double phi0 = radians(40);
    double oblique[2][2] = {{M_PI, -phi0}, {0, phi0}};
    ASSERT_EQ(run(kStereographic.fwd, pair, parms_of(0, phi0), oblique, 2), 2);
    EXPECT_EQ(oblique[1][1], 0.0);
  }
}

// asin(cos c) near the pole holds phi only to about 1e-16 / c: 1e-9 rad at
// 1e-7 rad from it; the forms used keep every digit.
TEST(Stereographic, PointsNextToThePoleComeBackToTheLastDigits) {
  struct Case {
    const qv_prj_vector *v;
    double phi0;
  };
  const Case cases[] = {{&kStereographic, M_PI / 2},
                        {&kStereographic, radians(52)},
                        {&qv_prj_stereographic_north_pole_vector, 0}};
  for (const Case &c : cases) {
    for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
      const double phi = M_PI / 2 - 1e-7;
      double xy[2][2] = {{0.3, phi}, {-2.0, phi}};
      auto p = parms_of(0, c.phi0, 1, radians(70));
      run(c.v->fwd, pair, p, xy, 2);
      run(c.v->inv, pair, p, xy, 2);
      EXPECT_NEAR(xy[0][1], phi, 1e-15) << c.v->name << " " << c.phi0;
      EXPECT_NEAR(xy[1][1], phi, 1e-15) << c.v->name << " " << c.phi0;
    }
  }
}

// The oblique inverse at every distance from the centre, t = rho / (2 a k0)
// from 1e-12 to 1e200 (past 1e154 t^2 overflows), against the sphere's
// direct problem from the centre by c = 2 atan t in long double.
TEST(Stereographic, ObliqueInverseAtEveryDistanceFromTheCentre) {
  const double lambda0 = radians(10), phi0 = radians(52), k0 = 0.9999;
  for (double t : {1e-12, 1e-3, 0.5, 1.0 - 1e-9, 1.0, 1.0 + 1e-9, 2.0, 1e3, 1e12, 1e160, 1e200}) {
    for (double azimuth : {0.3, 2.0, -1.2, M_PI}) {
      const double rho = 2 * kA * k0 * t;
      double xy[1][2] = {{rho * std::sin(azimuth), rho * std::cos(azimuth)}};
      ASSERT_EQ(run(kStereographic.inv, kSphere, parms_of(lambda0, phi0, k0), xy, 1), 1);
      const long double c = 2 * std::atan(static_cast<long double>(t));
      const long double s0 = std::sin(static_cast<long double>(phi0)),
                        c0 = std::cos(static_cast<long double>(phi0));
      const long double sa = std::sin(static_cast<long double>(azimuth)),
                        ca = std::cos(static_cast<long double>(azimuth));
      const long double sin_phi = s0 * std::cos(c) + c0 * std::sin(c) * ca;
      const long double phi = std::asin(sin_phi);
      const long double dl = std::atan2(sa * std::sin(c) * c0, std::cos(c) - s0 * sin_phi);
      EXPECT_NEAR(xy[0][1], static_cast<double>(phi), 2e-15) << t << " " << azimuth;
      const double lambda = std::remainder(static_cast<double>(lambda0 + dl), 2 * M_PI);
      // At the antipode the longitude is the far meridian whatever the
      // azimuth.
      if (t < 1e12)
        EXPECT_NEAR(std::remainder(xy[0][0] - lambda, 2 * M_PI), 0.0, 2e-15) << t << " " << azimuth;
      else
        EXPECT_NEAR(std::remainder(xy[0][0] - lambda0 - M_PI, 2 * M_PI), 0.0, 1e-11) << t;
    }
  }
}

constexpr const char kUpsNorth[] =
    "PROJCS[\"WGS_1984_UPS_North\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
    "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
    "0.0174532925199433]],PROJECTION[\"Stereographic\"],PARAMETER[\"False_Easting\",2000000.0],"
    "PARAMETER[\"False_Northing\",2000000.0],PARAMETER[\"Central_Meridian\",0.0],PARAMETER["
    "\"Scale_Factor\",0.994],PARAMETER[\"Latitude_Of_Origin\",90.0],UNIT[\"Meter\",1.0]]";
constexpr const char kAntarcticPolar[] =
    "PROJCS[\"WGS_1984_Antarctic_Polar_Stereographic\",GEOGCS[\"GCS_WGS_1984\",DATUM["
    "\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Stereographic_South_Pole\"],PARAMETER["
    "\"False_Easting\",6000000.0],PARAMETER[\"False_Northing\",6000000.0],PARAMETER["
    "\"Central_Meridian\",70.0],PARAMETER[\"Standard_Parallel_1\",-71.0],UNIT[\"Meter\",1.0]]";

TEST(Stereographic, PolarGridsThroughTheDrivers) {
  struct Case {
    const char *text;
    double lon, lat, x, y;
  };
  const Case cases[] = {{kUpsNorth, 44, 73, 3320416.747, 632668.431},
                        {kAntarcticPolar, 120, -75, 7255380.793, 7053389.561}};
  for (const Case &c : cases) hxtest::expect_through_drivers(c.text, c.lon, c.lat, c.x, c.y, 1e-3);
}

}  // namespace
