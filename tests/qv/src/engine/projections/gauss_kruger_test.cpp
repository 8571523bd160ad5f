// Gauss_Kruger: its constants block, the worked values of the series (from
// GeographicLib's TransverseMercatorExact and PROJ's tmerc), the inverse's
// edge cases, the Jacobian against central differences of the forward, and
// the solver's linear algebra on singular and oversized matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "projection_test_support.h"
#include "qv/src/engine/projections/gauss_kruger_solver.h"
#include "qv_constants.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;
namespace gauss = qv::prj::gauss;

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
  ASSERT_EQ(count, 123);
  EXPECT_EQ(qv_constants_ivals(ellipsoid.get())[1], 123);
  const double *d = qv_constants_dvals(ellipsoid.get());
  const double eps = kWgs84E2 / (1 - kWgs84E2);
  EXPECT_NEAR(d[0], eps, 1e-18);
  EXPECT_EQ(d[1], 0.0);                      // mu0 of the equator
  EXPECT_NEAR(d[2], 6367449.1458234, 1e-6);  // GeographicLib's rectifying radius
  EXPECT_NEAR(d[24], -48 - 72 * eps - 24 * eps * eps, 1e-12);
  // The fixed parts of the dlambda^8 and dlambda^7 terms.
  const double y8[] = {-252, -7312, -7056, 10080, 10080}, x7[] = {296, -126, -1680, -1260};
  for (int m = 0; m < 5; ++m) EXPECT_EQ(d[59 + m], y8[m]) << m;
  for (int m = 0; m < 4; ++m) EXPECT_EQ(d[96 + m], x7[m]) << m;
  EXPECT_NEAR(d[64], kWgs84E2 * -148, 1e-15);
  EXPECT_NEAR(d[100], kWgs84E2 * -30, 1e-15);
}

// WGS 84, k0 0.9996, origin (0, 0); expected values from GeographicLib
// (TransverseMercatorExact) and PROJ's tmerc, the series within 1 mm of them
// near the meridian and 0.24 m short of the exact x at 20 degrees.
TEST(GaussKruger, WorkedValuesOnWgs84) {
  struct Case {
    const char *what;
    double lon, lat, x, y, tolerance;
  };
  const Case cases[] = {
      {"3E 45N", 3, 45, 236446.0261, 4987329.5047, 1e-3},
      {"on the central meridian, 45N", 0, 45, 0, 4982950.400227, 1e-3},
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
  // The exact projection puts 20E 60N at x = 1103890.1050; the series,
  // truncated at dlambda^8, falls 0.2425 m short.
  double far[1][2] = {{radians(20), radians(60)}};
  kGaussKruger.fwd(&kWgs84, p.values, 1, far, nullptr, nullptr);
  EXPECT_NEAR(far[0][0], 1103889.8625, 1e-4);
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
  // The central meridian gives lambda0 itself; the equator with mu0 = 0
  // gives latitude 0 without iterating.
  double xy[2][2] = {{0, 5e6}, {0, 0}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 2, xy, nullptr, nullptr), 2);
  EXPECT_EQ(xy[0][0], lambda0);
  EXPECT_EQ(xy[1][0], lambda0);
  EXPECT_EQ(xy[1][1], 0.0);
  // Beyond the pole's meridian distance: about 90.036 degrees, counted.
  double beyond[1][2] = {{0, 10001965.729}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, parms_of().values, 1, beyond, nullptr, nullptr), 1);
  EXPECT_NEAR(beyond[0][1], radians(90.036), radians(0.001));
  // Far outside the zone: written and counted.
  double outside[1][2] = {{2e7, 5e6}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 1, outside, nullptr, nullptr), 1);
  EXPECT_FALSE(std::isnan(outside[0][0]));
  // The sphere: y = a k0 (pi/2 - phi0) is the pole.
  const double phi0 = radians(49);
  parms_of sphere_parms(0, phi0);
  double pole[1][2] = {{0, kA * 0.9996 * (M_PI / 2 - phi0)}};
  ASSERT_EQ(kGaussKruger.inv(&kSphere, sphere_parms.values, 1, pole, nullptr, nullptr), 1);
  EXPECT_NEAR(pole[0][1], M_PI / 2, 1e-15);
}

// A NaN point cannot be solved: NaN and not counted; alone, it comes back
// as it was with the result 0. Under ASan this also shows that no pivot
// record is read unfilled.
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
  // An estimate that overflows is not a point either.
  double huge[2][2] = {{1e300, 0}, {0, 0}};
  ASSERT_EQ(kGaussKruger.inv(&kWgs84, p.values, 2, huge, nullptr, nullptr), 1);
  EXPECT_TRUE(std::isnan(huge[0][0]) && std::isnan(huge[0][1]));
}

// The Jacobian's coefficients against central differences of the forward
// series, at points near and far from the central meridian.
TEST(GaussKruger, JacobianIsTheDerivativeOfTheSeries) {
  for (const qv_spheroid_pair &pair : {kWgs84, qv_spheroid_pair{6377563.396, 0.00667053999}}) {
    parms_of p(0, radians(49), 0.9996012717);
    int count = 0;
    constants_ptr block = block_of(pair, p, &count);
    const double *d = qv_constants_dvals(block.get());
    const double a = pair.a, e2 = pair.e2, k0 = p.values[5], zero = 0;
    const double *params[gauss::kParmCount] = {&a,    &e2,   &k0,   d + 1, d + 2,
                                               &zero, &zero, d + 0, d + 3, d + 105};
    const double points[][2] = {{radians(2), radians(50)},
                                {radians(-6), radians(-35)},
                                {radians(12), radians(70)},
                                {radians(25), radians(10)}};
    for (const auto &x : points) {
      double row0[2], row1[2];
      double *J[2] = {row0, row1};
      gauss::qv_gauss_jacobian(2, x, params, J);
      const double h = 1e-5;
      for (int j = 0; j < 2; ++j) {
        double plus[2] = {x[0], x[1]}, minus[2] = {x[0], x[1]}, fp[2], fm[2];
        plus[j] += h;
        minus[j] -= h;
        gauss::qv_gauss_eqtn(2, plus, params, fp);
        gauss::qv_gauss_eqtn(2, minus, params, fm);
        for (int i = 0; i < 2; ++i) {
          const double difference = (fp[i] - fm[i]) / (2 * h);
          EXPECT_NEAR(J[i][j], difference, 1e-6 * (std::fabs(difference) + a))
              << "J[" << i << "][" << j << "] at " << x[0] << ", " << x[1];
        }
      }
    }
  }
}

TEST(GaussKrugerSolver, LudcmpRefusesSingularAndOversizedMatrices) {
  double zero_row[2][2] = {{1, 2}, {0, 0}}, nan_row[2][2] = {{1, 2}, {kNaN, 1}};
  for (auto *m : {zero_row, nan_row}) {
    double *rows[2] = {m[0], m[1]};
    int indx[2] = {-7, -7}, d = 0;
    EXPECT_EQ(gauss::qv_ludcmp(2, rows, indx, &d), 0);
    EXPECT_EQ(indx[0], -7);
    EXPECT_EQ(indx[1], -7);
  }
  double big[9][9] = {};
  double *rows[9];
  for (int i = 0; i < 9; ++i) {
    big[i][i] = 1;
    rows[i] = big[i];
  }
  int indx[9], d = 0;
  EXPECT_EQ(gauss::qv_ludcmp(9, rows, indx, &d), 0);
  EXPECT_EQ(gauss::qv_ludcmp(8, rows, indx, &d), 1);
}

// A system whose solution is known: row exchanges, a zero right-hand side
// at the top, and the parity.
TEST(GaussKrugerSolver, LudcmpAndLubksbSolve) {
  double m[3][3] = {{0, 2, 1}, {1, 1, 1}, {2, 1, 3}};
  double *rows[3] = {m[0], m[1], m[2]};
  int indx[3], d = 0;
  ASSERT_EQ(gauss::qv_ludcmp(3, rows, indx, &d), 1);
  // x = (1, -1, 2): b = A x.
  double b[3] = {0, 2, 7};
  gauss::qv_lubksb(3, rows, indx, b);
  EXPECT_NEAR(b[0], 1, 1e-15);
  EXPECT_NEAR(b[1], -1, 1e-15);
  EXPECT_NEAR(b[2], 2, 1e-15);
  // The parity times the pivots is the determinant, -3.
  EXPECT_NEAR(d * m[0][0] * m[1][1] * m[2][2], -3, 1e-14);
}

}  // namespace
