/*
 * Checks conversion between geodetic and Cartesian coordinates, the root finder, and small plane
 * and vector helpers. Conversions are tested against closed forms on the polar axis, a published
 * example, and round trips through both directions. The root finder receives its functions as
 * callbacks with an untyped data pointer. The helpers are pinned mainly on degenerate input:
 * collinear points, null vectors, empty arrays and NaN ordinates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kA = 6378137.0;
constexpr double kGrs80E2 = 0.0066943800229007876;
constexpr double kWgs84E2 = 0.0066943799901413165;

TEST(Geocentric, PolarAxisAndEpsgExample) {
  // The polar semi-axis, about 6356752.314 m. On the axis the height is |z| - b, so z = 7e6 gives
  // about 643247.686, and the centre itself counts as the north pole at height -b. Longitude has
  // no meaning there and is set to 0.
  double b = kA * std::sqrt(1 - kGrs80E2);
  for (double z : {0.0, 7e6, -7e6}) {
    double phi, lam, h;
    qv_cart_to_curv(kA, kGrs80E2, 0, 0, z, &phi, &lam, &h);
    EXPECT_EQ(phi, z >= 0 ? kHalfPi : -kHalfPi);
    EXPECT_EQ(lam, 0.0);
    EXPECT_DOUBLE_EQ(h, std::fabs(z) - b);
  }
  // EPSG Guidance Note 7-2, geocentric example on WGS 84.
  double phi, lam, h;
  qv_cart_to_curv(kA, kWgs84E2, 3771793.968, 140253.342, 5124304.349, &phi, &lam, &h);
  // A tolerance of 1e-7 degrees is about a centimetre on the ground.
  EXPECT_NEAR(phi * 180 / kPi, 53 + 48 / 60.0 + 33.820 / 3600, 1e-7);
  EXPECT_NEAR(lam * 180 / kPi, 2 + 7 / 60.0 + 46.380 / 3600, 1e-7);
  EXPECT_NEAR(h, 73.0, 1e-3);
  double x, y, z;
  // Converts back the computed angles rather than the rounded published ones, so a micrometre
  // tolerance can hold.
  qv_curv_to_cart(kA, kWgs84E2, phi, lam, h, &x, &y, &z);
  EXPECT_NEAR(x, 3771793.968, 1e-6);
  EXPECT_NEAR(y, 140253.342, 1e-6);
  EXPECT_NEAR(z, 5124304.349, 1e-6);
  // std::cos of the double nearest pi/2 is about 6e-17, which would leave x near 4e-10 instead of
  // zero.
  qv_curv_to_cart(kA, kGrs80E2, 0.3, kHalfPi, 0, &x, nullptr, nullptr);
  EXPECT_EQ(x, 0.0);  // exact-quadrant cosine of the longitude
}

TEST(Geocentric, RoundTripsOverAWideRangeOfHeights) {
  // Heights run from half the equatorial radius below the surface to three radii above it.
  for (double h : {-kA / 2, -1000.0, 0.0, 8848.0, 1e6, 3 * kA}) {
    for (double deg = -89.5; deg <= 89.5; deg += 7.3) {
      // Longitude 4.0 lies beyond pi, so it returns as 4 - 2 pi, about -2.283; the check below
      // reduces it with qv_delta for that reason.
      double phi = deg * kPi / 180, lam = 4.0, x, y, z, p2, l2, h2;
      qv_curv_to_cart(kA, kGrs80E2, phi, lam, h, &x, &y, &z);
      qv_cart_to_curv(kA, kGrs80E2, x, y, z, &p2, &l2, &h2);
      // Dividing by kA turns a 1e-5 m tolerance on the ground into radians.
      EXPECT_NEAR(p2, phi, 1e-5 / kA) << h << " " << deg;
      EXPECT_NEAR(l2, qv_delta(lam), 1e-14);
      EXPECT_NEAR(h2, h, 1e-5) << h << " " << deg;
    }
  }
}

// Reads its root through the data pointer, which shows that qv_zeroin hands the pointer on to the
// callback.
double shifted(double x, void *data) { return x - *static_cast<double *>(data); }
double cosine(double x, void *) { return std::cos(x); }
double sine(double x, void *) { return std::sin(x); }
// Its zero at -1 is expected to fall outside the fixed bracket, leaving no sign change.
double no_root(double x, void *) { return 1 + x; }
// Negative up to 0.5 and NaN above, so the root of x - 1 can't be reached.
double nan_inside(double x, void *) { return x > 0.5 ? std::nan("") : x - 1; }

TEST(Zeroin, RootsOnTheFixedBracketAndBoundedFailures) {
  double one = 1.0;
  EXPECT_NEAR(qv_zeroin(&one, shifted), 1.0, 6e-15);
  EXPECT_NEAR(qv_zeroin(nullptr, cosine), kHalfPi, 6e-15);
  EXPECT_NEAR(qv_zeroin(nullptr, sine), 0.0, 6e-15);
  // A bracket without a sign change or a function turning NaN ends with NaN.
  EXPECT_TRUE(std::isnan(qv_zeroin(nullptr, no_root)));
  EXPECT_TRUE(std::isnan(qv_zeroin(nullptr, nan_inside)));
}

TEST(PlaneGeometry, OrientationAndCollinearCodes) {
  struct Case {
    double x2, y2, x3, y3;
    // With the first point at the origin, orient is 1 for a counter-clockwise turn, -1 for
    // clockwise and 0 for collinear points. The code then places the third point: 3 between the
    // other two, 4 beyond the second, 5 behind the first, 6 on the first; 0 means not collinear.
    int orient, code;
  } cases[] = {{1, 0, 0, 1, 1, 0}, {0, 1, 1, 0, -1, 0}, {1, 1, -1, -1, 0, 5},
               {1, 1, 2, 2, 0, 4}, {2, 2, 1, 1, 0, 3},  {2, 2, 0, 0, 0, 6}};
  for (const Case &c : cases) {
    int o = 9, k = 9;
    qv_is_ccw(0, 0, c.x2, c.y2, c.x3, c.y3, &o, &k);
    EXPECT_EQ(o, c.orient);
    EXPECT_EQ(k, c.code);
  }
}

TEST(PlaneGeometry, PointInTriangleEitherOrientation) {
  // The same triangle wound both ways; corners and edges count as inside in either case.
  const double t[2][6] = {{0, 0, 4, 0, 0, 4}, {0, 0, 0, 4, 4, 0}};
  for (const auto &v : t) {
    auto in = [&](double px, double py) {
      return qv_is_point_in_triangle(v[0], v[1], v[2], v[3], v[4], v[5], px, py);
    };
    EXPECT_EQ(in(0, 0), 1);
    EXPECT_EQ(in(2, 2), 1);
    EXPECT_EQ(in(2, 0), 1);
    EXPECT_EQ(in(4.0 / 3, 4.0 / 3), 1);
    EXPECT_EQ(in(2.01, 2.01), 0);
    EXPECT_EQ(in(-0.01, 1), 0);
  }
  // Collinear vertices leave no area. A point on the segment gives 1, one past its end gives 0,
  // and the first vertex itself is expected to give 0.
  EXPECT_EQ(qv_is_point_in_triangle(0, 0, 2, 2, 1, 1, 1.5, 1.5), 1);
  EXPECT_EQ(qv_is_point_in_triangle(0, 0, 2, 2, 1, 1, 3, 3), 0);
  EXPECT_EQ(qv_is_point_in_triangle(0, 0, 2, 2, 1, 1, 0, 0), 0);
}

TEST(PlaneGeometry, PlaneVectorsAndBox) {
  double p1[3] = {1, 0, 0}, p2[3] = {0, 1, 0}, p3[3] = {0, 0, 1}, c[4];
  double r = 1 / std::sqrt(3.0);
  // The first flag asks for a unit normal and the second for its sign. The plane x + y + z - 1 = 0
  // scales by 1/sqrt(3), -1 flips all four coefficients, and 0, 0 leaves them raw.
  qv_plane_equation_coefficients(p1, p2, p3, c, 1, 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c[i], r, 1e-15);
  EXPECT_NEAR(c[3], -r, 1e-15);
  qv_plane_equation_coefficients(p1, p2, p3, c, 1, -1);
  EXPECT_NEAR(c[0], -r, 1e-15);
  EXPECT_NEAR(c[3], r, 1e-15);
  qv_plane_equation_coefficients(p1, p2, p3, c, 0, 0);
  EXPECT_EQ(c[0], 1.0);
  EXPECT_EQ(c[3], -1.0);
  double out[3];
  qv_vector3d_cross_product(p1, p2, out);
  EXPECT_EQ(out[2], 1.0);
  qv_vector3d_cross_product(p1, nullptr, out);  // nothing happens
  EXPECT_EQ(qv_vector3d_dot_product(p1, p1), 1.0);
  EXPECT_EQ(qv_vector3d_dot_product(nullptr, p1), 0.0);
  // The squares would overflow a double, so the magnitude must be scaled first; 3, 4, 12 gives 13.
  double big[3] = {3e300, 4e300, 12e300};
  EXPECT_DOUBLE_EQ(qv_vector3d_magnitude(big), 13e300);
  EXPECT_EQ(qv_vector3d_magnitude(nullptr), 0.0);
  double mn[2] = {9, 9}, mx[2] = {9, 9};
  qv_xyminmax_from_coordarray(nullptr, 0, mn, mx);
  EXPECT_EQ(mn[0], 0.0);
  EXPECT_EQ(mx[1], 0.0);
  const double one[1][2] = {{3, 4}};
  qv_xyminmax_from_coordarray(one, 1, mn, mx);
  EXPECT_EQ(mn[0], 3.0);
  EXPECT_EQ(mx[1], 4.0);
  // A NaN drops out by ordinate, not by point: (NaN, -2) still supplies the lowest y and (2, NaN)
  // the highest x.
  const double pts[4][2] = {{1, 5}, {std::nan(""), -2}, {-3, 7}, {2, std::nan("")}};
  qv_xyminmax_from_coordarray(pts, 4, mn, mx);
  EXPECT_EQ(mn[0], -3.0);
  EXPECT_EQ(mn[1], -2.0);
  EXPECT_EQ(mx[0], 2.0);
  EXPECT_EQ(mx[1], 7.0);
}

}  // namespace
