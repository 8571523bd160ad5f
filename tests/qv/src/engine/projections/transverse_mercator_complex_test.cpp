// Transverse_Mercator_Complex: the worked values of the exact projection
// (GeographicLib's TransverseMercatorExact), the northing of the origin,
// the points its Newton iteration cannot solve, and the sphere, which is
// Gauss_Kruger's closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

const qv_prj_vector &kComplex = qv_prj_transverse_mercator_complex_vector;
constexpr qv_spheroid_pair kWgs84{6378137.0, 0.0066943799901413165};

using parms_of = hxtest::tm_parms;

TEST(TransverseMercatorComplex, WorkedValuesOnWgs84) {
  struct Case {
    double lon, lat, x, y, tolerance;  // degrees; metres
  };
  const Case cases[] = {{3, 45, 236446.0261, 4987329.5047, 1e-4},
                        {20, 60, 1103890.1050, 6820843.1707, 1e-4},
                        {0, 0, 0, 0, 0},
                        {80, 0.1 / 0.017453292519943295, 1.47e7, 3.5636e6, 0.01e7}};
  parms_of p;
  for (const Case &c : cases) {
    double xy[1][2] = {{radians(c.lon), radians(c.lat)}};
    ASSERT_EQ(kComplex.fwd(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1) << c.lon;
    EXPECT_NEAR(xy[0][0], c.x, c.tolerance) << c.lon << ", " << c.lat;
    EXPECT_NEAR(xy[0][1], c.y, c.tolerance) << c.lon << ", " << c.lat;
    ASSERT_EQ(kComplex.inv(&kWgs84, p.values, 1, xy, nullptr, nullptr), 1) << c.lon;
    EXPECT_NEAR(xy[0][0], radians(c.lon), 1e-14) << c.lon << ", " << c.lat;
    EXPECT_NEAR(xy[0][1], radians(c.lat), 1e-14) << c.lon << ", " << c.lat;
  }
}

TEST(TransverseMercatorComplex, OriginNorthingShiftsY) {
  parms_of p(0, 0.5);
  qv_constants *k = qv_constants_new();
  ASSERT_EQ(kComplex.constants(k, &kWgs84, p.values), 25);
  EXPECT_EQ(qv_constants_ivals(k)[0], 2);
  EXPECT_EQ(qv_constants_ivals(k)[1], 25);
  const double *d = qv_constants_dvals(k);
  EXPECT_NEAR(d[6], 3168975.838, 1e-3);
  EXPECT_EQ(d[3], 0x1p-53);
  double xy[1][2] = {{0, 0.5}};
  ASSERT_EQ(kComplex.fwd(&kWgs84, p.values, 1, xy, nullptr, d), 1);
  EXPECT_NEAR(xy[0][1], 0, 1e-9);
  qv_constants_del(k);
}

// Every point of the globe has an image: the poles at the quarter
// meridian's northing (k0 10001965.7293 m), the equator 90 degrees out on
// the meridian 90 degrees out, and the far hemisphere reflected in the
// pole's northing. What is refused is what has no preimage: points past
// the far end of the meridian ellipse, east of the map's edge, not
// numbers; a call with nothing solved hands its points back.
TEST(TransverseMercatorComplex, EveryPointHasAnImageAndOnlyTheMapHasAPreimage) {
  parms_of p;
  const double pole_y = 0.9996 * 10001965.729313;
  double near_side[1][2] = {{radians(1), radians(10)}};
  ASSERT_EQ(kComplex.fwd(&kWgs84, p.values, 1, near_side, nullptr, nullptr), 1);
  double xy[4][2] = {{radians(3), M_PI / 2}, {0, -M_PI / 2}, {M_PI / 2, 0}, {radians(179), radians(10)}};
  ASSERT_EQ(kComplex.fwd(&kWgs84, p.values, 4, xy, nullptr, nullptr), 4);
  EXPECT_NEAR(xy[0][0], 0, 1e-6);
  EXPECT_NEAR(xy[0][1], pole_y, 1e-4);
  EXPECT_NEAR(xy[1][1], -pole_y, 1e-4);
  EXPECT_NEAR(xy[2][1], pole_y, 1e-4);
  EXPECT_GT(xy[2][0], 1e7);
  EXPECT_NEAR(xy[3][0], near_side[0][0], 1e-6);
  EXPECT_NEAR(xy[3][1], 2 * xy[0][1] - near_side[0][1], 1e-6);
  ASSERT_EQ(kComplex.inv(&kWgs84, p.values, 4, xy, nullptr, nullptr), 4);
  EXPECT_NEAR(xy[2][0], M_PI / 2, 1e-12);
  EXPECT_NEAR(xy[2][1], 0, 1e-12);
  EXPECT_NEAR(xy[3][0], radians(179), 1e-12);
  EXPECT_NEAR(xy[3][1], radians(10), 1e-12);

  const double nan = std::nan("");
  double refused[4][2] = {{0, 2.1 * pole_y}, {3e7, 1}, {-1e200, 0}, {nan, 0}};
  const double before[4][2] = {{0, 2.1 * pole_y}, {3e7, 1}, {-1e200, 0}, {nan, 0}};
  EXPECT_EQ(kComplex.inv(&kWgs84, p.values, 4, refused, nullptr, nullptr), 0);
  EXPECT_EQ(std::memcmp(refused, before, sizeof refused), 0);
  double not_a_point[1][2] = {{nan, 0}};
  EXPECT_EQ(kComplex.fwd(&kWgs84, p.values, 1, not_a_point, nullptr, nullptr), 0);
}

TEST(TransverseMercatorComplex, SphereIsGaussKrugersClosedForm) {
  const qv_spheroid_pair sphere{6371000.0, 0.0};
  parms_of p(radians(10), radians(-30), 0.9999);
  double a[3][2] = {{radians(40), radians(20)}, {radians(-50), radians(-70)}, {0, 0}};
  double b[3][2];
  std::memcpy(b, a, sizeof a);
  ASSERT_EQ(kComplex.fwd(&sphere, p.values, 3, a, nullptr, nullptr), 3);
  ASSERT_EQ(qv_prj_gauss_kruger_vector.fwd(&sphere, p.values, 3, b, nullptr, nullptr), 3);
  EXPECT_TRUE(hxtest::same_bits(a, b, 3));
  ASSERT_EQ(kComplex.inv(&sphere, p.values, 3, a, nullptr, nullptr), 3);
  ASSERT_EQ(qv_prj_gauss_kruger_vector.inv(&sphere, p.values, 3, b, nullptr, nullptr), 3);
  EXPECT_TRUE(hxtest::same_bits(a, b, 3));
}


// A point's image is its own: the same bits whether it is projected alone
// or after its neighbours on a dense line (whose solutions could start the
// next one's iteration, but would then leave their last bits in it), and
// the mirror images of a point in the central meridian and the equator
// project to the mirror images of its image.
TEST(TransverseMercatorComplex, AnImageDependsOnThePointAloneAndIsSymmetric) {
  parms_of p;
  std::vector<double> line;
  for (int i = 0; i <= 400; ++i) line.insert(line.end(), {radians(0.2 * i - 40), radians(89 - 0.4 * i)});
  std::vector<double> together = line;
  const int n = static_cast<int>(line.size() / 2);
  ASSERT_EQ(kComplex.fwd(&kWgs84, p.values, n, reinterpret_cast<double(*)[2]>(together.data()),
                         nullptr, nullptr),
            n);
  for (int i = 0; i < n; ++i) {
    const double lon = line[2 * i], lat = line[2 * i + 1];
    double alone[4][2] = {{lon, lat}, {-lon, lat}, {lon, -lat}, {-lon, -lat}};
    ASSERT_EQ(kComplex.fwd(&kWgs84, p.values, 4, alone, nullptr, nullptr), 4);
    const double x = together[2 * i], y = together[2 * i + 1];
    const double expected[4][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
    EXPECT_TRUE(hxtest::same_bits(alone, expected, 4)) << i;
  }
}

}  // namespace
