// Gauss_Kruger: its constants block (Krueger's coefficients of WGS 84 as
// published with the series), the worked values (from GeographicLib's
// TransverseMercatorExact and PROJ's tmerc), the hand-over to the exact
// projection, and the inverse's edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

const qv_prj_vector &kGaussKruger = qv_prj_gauss_kruger_vector;
constexpr double kA = 6378137.0;
constexpr double kWgs84E2 = 0.0066943799901413165;
constexpr qv_spheroid_pair kWgs84{kA, kWgs84E2};
constexpr qv_spheroid_pair kSphere{kA, 0.0};
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using parms_of = hxtest::tm_parms;

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};
using constants_ptr = std::unique_ptr<qv_constants, constants_deleter>;

constants_ptr block_of(const qv_spheroid_pair &pair, const parms_of &p, int *count) {
  constants_ptr k(qv_constants_new());
  *count = kGaussKruger.constants(k.get(), &pair, p.values);
  return k;
}

TEST(GaussKruger, ConstantsBlockOnBothFigures) {
  parms_of p;
  int count = 0;
  constants_ptr sphere = block_of(kSphere, p, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(qv_constants_ivals(sphere.get())[0], 2);
  EXPECT_EQ(qv_constants_ivals(sphere.get())[1], 2);
  EXPECT_EQ(qv_constants_dvals(sphere.get())[0], kA * 0.9996);
  EXPECT_EQ(qv_constants_dvals(sphere.get())[1], kA * 0.9996 / 2);

  constants_ptr ellipsoid = block_of(kWgs84, p, &count);
  ASSERT_EQ(count, 51);
  EXPECT_EQ(qv_constants_ivals(ellipsoid.get())[1], 51);
  const double *d = qv_constants_dvals(ellipsoid.get());
  EXPECT_NEAR(d[0], 0.9996 * 6367449.1458234, 1e-6);  // k0 times GeographicLib's rectifying radius
  EXPECT_EQ(d[1], 0.0);                              // the equator's northing
  // Krueger's alpha and beta of WGS 84 to three terms (Karney 2011).
  const double alpha[] = {8.377318206244698e-4, 7.608527773572307e-7, 1.197645503329453e-9};
  const double beta[] = {8.377321640579486e-4, 5.905870152220203e-8, 1.673482665343997e-10};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(d[2 + k], alpha[k], 1e-17 * (k == 0 ? 10 : 1)) << k;
    EXPECT_NEAR(d[8 + k], beta[k], 1e-17 * (k == 0 ? 10 : 1)) << k;
  }
  // A latitude of origin: its northing, the meridian arc of 49 degrees.
  parms_of origin(0, radians(49), 0.9996012717);
  constants_ptr shifted = block_of(kWgs84, origin, &count);
  EXPECT_NEAR(qv_constants_dvals(shifted.get())[1], 0.9996012717 * 5429627.6323, 1e-4);
}

// WGS 84, k0 0.9996, origin (0, 0); expected values from GeographicLib
// (TransverseMercatorExact) and PROJ's tmerc.
TEST(GaussKruger, WorkedValuesOnWgs84) {
  struct Case {
    const char *what;
    double lon, lat, x, y, tolerance;
  };
  const Case cases[] = {
      {"3E 45N", 3, 45, 236446.0261, 4987329.5047, 1e-4},
      {"on the central meridian, 45N", 0, 45, 0, 4982950.400227, 1e-4},
      {"20E 60N", 20, 60, 1103890.1050, 6820843.1707, 1e-4},
      // Past 35 degrees of arc from the meridian: the exact projection's.
      {"60E 10N", 60, 10, 8091863.7736, 2166056.5160, 1e-4},
  };
  parms_of p;
  for (const Case &c : cases) {
    double xy[1][2] = {{radians(c.lon), radians(c.lat)}};
    ASSERT_EQ(kGaussKruger.fwd(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1) << c.what;
    EXPECT_NEAR(xy[0][0], c.x, c.tolerance) << c.what;
    EXPECT_NEAR(xy[0][1], c.y, c.tolerance) << c.what;
  }
  double on_meridian[1][2] = {{0, radians(45)}};
  kGaussKruger.fwd(&kWgs84, p.values, 1, on_meridian, nullptr, nullptr);
  EXPECT_EQ(on_meridian[0][0], 0.0);
}

TEST(GaussKruger, PolesAndTheSpheresQuadrantAreFinite) {
  parms_of p(0, 0, 1.0);
  for (const qv_spheroid_pair &pair : {kSphere, kWgs84}) {
    double xy[2][2] = {{radians(10), M_PI / 2}, {radians(-10), -M_PI / 2}};
    ASSERT_EQ(kGaussKruger.fwd(&pair, p.values, 2, xy, nullptr, nullptr), 2);
    EXPECT_TRUE(std::isfinite(xy[0][1]) && std::isfinite(xy[1][1])) << pair.e2;
    ASSERT_EQ(kGaussKruger.inv(&pair, p.values, 2, xy, nullptr, nullptr), 2);
    // The pole comes back within the guard (1 - 2^-48) pi/2 it was
    // projected at.
    EXPECT_NEAR(xy[0][1], M_PI / 2, 0x1p-48 * M_PI / 2) << pair.e2;
    EXPECT_NEAR(xy[1][1], -M_PI / 2, 0x1p-48 * M_PI / 2) << pair.e2;
  }
  // 90 degrees from the meridian on the equator: B = 1 is moved inside by
  // 2^-48, so x = (a / 2) ln(2^49 - 1) = (a / 2) 49 ln 2.
  double quadrant[2][2] = {{M_PI / 2, 0}, {-M_PI / 2, 0}};
  ASSERT_EQ(kGaussKruger.fwd(&kSphere, p.values, 2, quadrant, nullptr, nullptr), 2);
  EXPECT_NEAR(quadrant[0][0], kA / 2 * 49 * std::log(2.0), 1e-6);
  EXPECT_NEAR(quadrant[1][0], -kA / 2 * 49 * std::log(2.0), 1e-6);
}

TEST(GaussKruger, InverseReturnsTheForwardsPoints) {
  struct Case {
    double lon, lat;
  };
  const Case cases[] = {{3, 45}, {-7.5, -30}, {20, 60}};
  parms_of p;
  for (const Case &c : cases) {
    double xy[1][2] = {{radians(c.lon), radians(c.lat)}};
    kGaussKruger.fwd(&kWgs84, p.values, 1, xy, nullptr, nullptr);
    ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1);
    EXPECT_NEAR(xy[0][0], radians(c.lon), 4e-16) << c.lon << ", " << c.lat;
    EXPECT_NEAR(xy[0][1], radians(c.lat), 4e-16) << c.lon << ", " << c.lat;
  }
}

TEST(GaussKruger, InverseEdgeCases) {
  const double lambda0 = radians(3);
  parms_of p(lambda0);
  // The central meridian gives lambda0 itself, the origin latitude 0.
  double xy[2][2] = {{0, 5e6}, {0, 0}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 2, xy, nullptr, nullptr), 2);
  EXPECT_EQ(xy[0][0], lambda0);
  EXPECT_EQ(xy[1][0], lambda0);
  EXPECT_EQ(xy[1][1], 0.0);
  // Beyond the pole's northing (10001965.729 m times k0) the meridian
  // runs on down the far side: 4 km past it is 89.964 degrees on the
  // meridian opposite, never a latitude past 90.
  double beyond[1][2] = {{0, 10001965.729}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, parms_of().values, 1, beyond, nullptr, nullptr), 1);
  EXPECT_NEAR(beyond[0][1], radians(89.9641664935), 1e-12);
  EXPECT_NEAR(beyond[0][0], M_PI, 1e-15);
  // Far from the zone the exact projection answers, and its point goes
  // back to where it came from.
  double outside[1][2] = {{2e7, 5e6}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 1, outside, nullptr, nullptr), 1);
  ASSERT_EQ(kGaussKruger.fwd(&kWgs84, p.values, 1, outside, nullptr, nullptr), 1);
  EXPECT_NEAR(outside[0][0], 2e7, 1e-6);
  EXPECT_NEAR(outside[0][1], 5e6, 1e-6);
  // The sphere: y = a k0 (pi/2 - phi0) is the pole.
  const double phi0 = radians(49);
  parms_of sphere_parms(0, phi0);
  double pole[1][2] = {{0, kA * 0.9996 * (M_PI / 2 - phi0)}};
  ASSERT_EQ(kGaussKruger.inv(&kSphere, sphere_parms.values, 1, pole, nullptr, nullptr), 1);
  EXPECT_NEAR(pole[0][1], M_PI / 2, 1e-15);
}

// A NaN point cannot be solved: NaN and not counted; alone, it comes back
// as it was with the result 0.
TEST(GaussKruger, NaNPointsAreNotCounted) {
  parms_of p;
  double xy[3][2] = {{kNaN, 1e6}, {1e5, 5e6}, {1e5, kNaN}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 3, xy, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(xy[0][0]) && std::isnan(xy[0][1]));
  EXPECT_TRUE(std::isfinite(xy[1][0]) && std::isfinite(xy[1][1]));
  EXPECT_TRUE(std::isnan(xy[2][0]) && std::isnan(xy[2][1]));
  double alone[1][2] = {{1e5, kNaN}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 1, alone, nullptr, nullptr), 0);
  EXPECT_EQ(alone[0][0], 1e5);
  // Points that are the image of no point are refused on both figures:
  // farther east than the sphere's forward reaches, beyond the meridian
  // ellipse's far end, or not finite.
  for (const qv_spheroid_pair &pair : {kWgs84, kSphere}) {
    double refused[5][2] = {{-1e200, 0}, {1e300, 0}, {0, 4.1e7}, {HUGE_VAL, 0}, {1e5, 5e6}};
    ASSERT_EQ(kGaussKruger.inv(&pair, p.values, 5, refused, nullptr, nullptr), 1) << pair.e2;
    for (int i = 0; i < 4; ++i)
      EXPECT_TRUE(std::isnan(refused[i][0]) && std::isnan(refused[i][1])) << pair.e2 << " " << i;
  }
}

}  // namespace
