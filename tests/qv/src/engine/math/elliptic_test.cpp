#include <gtest/gtest.h>

#include <cmath>

#include "qv/src/engine/math/elliptic_internal.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

TEST(Elliptic, CompleteIntegralEdges) {
  EXPECT_EQ(qv_ellint1(0), kHalfPi);
  EXPECT_DOUBLE_EQ(qv_iellint1amp(kHalfPi, 0), kHalfPi);
  EXPECT_DOUBLE_EQ(qv_ellint2(0), kHalfPi);
  EXPECT_EQ(qv_ellint2(1), 1.0);
  EXPECT_EQ(qv_ellint1(1), INFINITY);
  EXPECT_TRUE(std::isnan(qv_ellint1(1.5)));
  EXPECT_TRUE(std::isnan(qv_ellint2(1.5)));
  EXPECT_EQ(qv_ellint3(0, 0.5), qv_ellint1(0.5));
  EXPECT_EQ(qv_ellint3(1, 0.5), INFINITY);
  EXPECT_TRUE(std::isnan(qv_ellint3(2, -0.5)));
  EXPECT_EQ(qv_elliptic1_complete(0.3), qv_ellint1(0.3));
  EXPECT_EQ(qv_elliptic3(0.2, 0.7, 0.3), qv_iellint3amp(0.2, 0.7, 0.3));
  EXPECT_EQ(qv_rect_r(7.0, 0), 7.0);
  EXPECT_EQ(qv_rect_r(7.0, 1e-15), 7.0);
  EXPECT_TRUE(std::isnan(qv_rect_r(7.0, 1.5)));
}

TEST(Elliptic, IterationsEndOnBadInput) {
  const double nan = std::nan("");
  // Arguments on which Carlson's duplication never meets its test.
  EXPECT_TRUE(std::isnan(qv_rf(nan, 1, 1)));
  EXPECT_TRUE(std::isnan(qv_rf(-1, 1, 1)));
  EXPECT_TRUE(std::isnan(qv_rf(0, 0, 1)));
  EXPECT_TRUE(std::isnan(qv_rd(0, 0, 1)));
  EXPECT_TRUE(std::isnan(qv_rd(1, 1, -1)));
  EXPECT_TRUE(std::isnan(qv_rc(1, -1)));
  EXPECT_TRUE(std::isnan(qv_rj(1, 1, 1, nan)));
  EXPECT_TRUE(std::isnan(qv_rf(INFINITY, 1, 1)));
  EXPECT_TRUE(std::isnan(qv_sn(nan, 0.5)));
  EXPECT_TRUE(std::isnan(qv_iellint3amp(nan, 0.5, 0.5)));
  // E(phi | 1) = sin phi on the first quarter, also at the quarter period itself.
  EXPECT_DOUBLE_EQ(qv_iellint2amp(kHalfPi, 1), 1.0);
  EXPECT_DOUBLE_EQ(qv_iellint2amp(0.5, 1), std::sin(0.5));
}

TEST(Elliptic, IncompleteIntegralSymmetries) {
  for (double m : {0.0, 0.3, 0.9}) {
    for (double phi : {0.2, 1.4, 2.8, 5.0}) {
      EXPECT_EQ(qv_iellint2amp(-phi, m), -qv_iellint2amp(phi, m));
      EXPECT_NEAR(qv_iellint1amp(phi + kPi, m), qv_iellint1amp(phi, m) + 2 * qv_ellint1(m), 1e-13);
    }
    EXPECT_NEAR(qv_iellint2amp(kPi, m), 2 * qv_ellint2(m), 1e-14);
  }
  EXPECT_DOUBLE_EQ(qv_iellint1amp(1, 1), std::atanh(std::sin(1.0)));
  EXPECT_EQ(qv_iellint1amp(kHalfPi, 1), INFINITY);
  EXPECT_TRUE(std::isnan(qv_iellint1amp(2, 1)));
  EXPECT_EQ(qv_iellint1amp(0, 2), 0.0);
  EXPECT_TRUE(std::isnan(qv_iellint1amp(0.1, 2)));
  EXPECT_EQ(qv_iellint3amp(0, 0.8, 0.4), qv_iellint1amp(0.8, 0.4));
}

// Composite Simpson quadrature as an independent value of Pi(n; phi | m).
double quadrature_pi(double n, double phi, double m) {
  const int steps = 20000;
  double h = phi / steps, sum = 0;
  for (int i = 0; i <= steps; ++i) {
    double t = i * h, s = std::sin(t);
    double f = 1 / ((1 - n * s * s) * std::sqrt(1 - m * s * s));
    sum += f * (i == 0 || i == steps ? 1 : (i % 2 ? 4 : 2));
  }
  return sum * h / 3;
}

TEST(Elliptic, ThirdKindAgainstQuadrature) {
  EXPECT_NEAR(qv_iellint3amp(0.5, 1, 0.5), quadrature_pi(0.5, 1, 0.5), 1e-13);
  EXPECT_NEAR(qv_iellint3amp(0.5, 1, 0.5), 1.288978174244979, 1e-14);
  EXPECT_NEAR(qv_iellint3amp(-0.7, 1.3, 0.2), quadrature_pi(-0.7, 1.3, 0.2), 1e-13);
  EXPECT_NEAR(qv_iellint3amp(1.0, 0.6, 0.3), quadrature_pi(1.0, 0.6, 0.3), 1e-12);
  EXPECT_NEAR(qv_iellint3amp(1.5, 0.6, 0.3), quadrature_pi(1.5, 0.6, 0.3), 1e-12);
  EXPECT_NEAR(qv_ellint1(0.5), 1.854074677301372, 1e-15);
}

TEST(Elliptic, JacobiFunctions) {
  EXPECT_EQ(qv_sn(kPi, 0), 0.0);
  EXPECT_EQ(qv_dn(2.3, 0), 1.0);
  EXPECT_DOUBLE_EQ(qv_sn(0.7, 1), std::tanh(0.7));
  EXPECT_DOUBLE_EQ(qv_cn(0.7, 1), 1 / std::cosh(0.7));
  for (double m : {0.1, 0.5, 0.99}) {
    for (double u = -10; u <= 10; u += 0.37) {
      double s = qv_sn(u, m), c = qv_cn(u, m), d = qv_dn(u, m);
      EXPECT_NEAR(s * s + c * c, 1, 1e-13);
      EXPECT_NEAR(d * d + m * s * s, 1, 1e-13);
    }
  }
  for (double u : {0.3, 1.1, -2.0}) EXPECT_NEAR(qv_sn(u, 4), 0.5 * qv_sn(2 * u, 0.25), 1e-15);
  for (double m : {0.0, 0.4, 0.8}) {
    for (double phi = -10; phi <= 10; phi += 0.53) {
      EXPECT_NEAR(qv_iellint1(qv_iellint1amp(phi, m), m), phi, 1e-14) << phi << " " << m;
    }
  }
  EXPECT_NEAR(qv_iellint2(qv_iellint1amp(0.9, 0.3), 0.3), qv_iellint2amp(0.9, 0.3), 1e-14);
}

TEST(Elliptic, AgmAndComplexArgument) {
  double a[3] = {1, 0, 0}, b[3] = {0.5, 0, 0}, c[3] = {0, 0, 0};
  EXPECT_EQ(qv_agm(a, b, c, 1), 0);
  EXPECT_EQ(qv_agm(a, b, c, 0), -1);
  EXPECT_EQ(a[1], 0.0);
  double re, im;
  qv_zsn(0.8, 0, 0.3, &re, &im);
  EXPECT_DOUBLE_EQ(re, qv_sn(0.8, 0.3));
  EXPECT_EQ(im, 0.0);
  // sn(iv | m) = i sn(v | 1-m) / cn(v | 1-m) (Jacobi's imaginary transformation).
  qv_zsn(0, 0.6, 0.3, &re, &im);
  EXPECT_NEAR(re, 0, 1e-16);
  EXPECT_NEAR(im, qv_sn(0.6, 0.7) / qv_cn(0.6, 0.7), 1e-15);
  // cn^2 + sn^2 = 1 and dn^2 + m sn^2 = 1 hold for complex arguments too.
  double sr, si, cr, ci, dr, di;
  qv_zsn(0.7, 0.4, 0.6, &sr, &si);
  qv_zcn(0.7, 0.4, 0.6, &cr, &ci);
  qv_zdn(0.7, 0.4, 0.6, &dr, &di);
  EXPECT_NEAR(sr * sr - si * si + cr * cr - ci * ci, 1, 1e-14);
  EXPECT_NEAR(2 * sr * si + 2 * cr * ci, 0, 1e-14);
  EXPECT_NEAR(dr * dr - di * di + 0.6 * (sr * sr - si * si), 1, 1e-14);
  qv_ziellint2(0.9, 0, 0.3, &re, &im);
  EXPECT_NEAR(re, qv_iellint2(0.9, 0.3), 1e-15);
  EXPECT_NEAR(im, 0, 1e-15);
  qv_zsn(0.8, 0, 0.3, nullptr, nullptr);  // null outputs are skipped
}


// The descending Landen table against the AGM with its arc sines, two
// algorithms for the same functions, over several periods and parameters
// from nearly 0 to nearly 1 (the transverse Mercator's e2 and 1 - e2
// among them).
TEST(Elliptic, LandenTableAgreesWithTheAgm) {
  const double wgs84 = 0.0066943799901413165;
  for (double m : {1e-9, wgs84, 0.3, 0.9, 1 - wgs84, 1 - 1e-9}) {
    const qv::math::LandenTable landen = qv::math::landen_table(m);
    const qv::math::AgmTable agm = qv::math::agm_table(m);
    for (double u = -12; u <= 12; u += 0.173) {
      const qv::math::Jacobi a = qv::math::jacobi_landen(u, landen);
      const qv::math::Jacobi b = qv::math::jacobi_agm(u, agm);
      const double tolerance = 2e-15 * (1 + std::fabs(u));
      EXPECT_NEAR(a.sn, b.sn, tolerance) << m << " " << u;
      EXPECT_NEAR(a.cn, b.cn, tolerance) << m << " " << u;
      EXPECT_NEAR(a.dn, b.dn, tolerance) << m << " " << u;
    }
    const qv::math::Jacobi zero = qv::math::jacobi_landen(0, landen);
    EXPECT_EQ(zero.sn, 0.0);
    EXPECT_EQ(zero.cn, 1.0);
    EXPECT_EQ(zero.dn, 1.0);
  }
}

// E(u | m) by the zeta series against the Carlson forms of the amplitude
// (its sine and cosine from the AGM) over a half period; near the quarter
// period against E(m) - d (1 - m), where E from the sine of the amplitude
// alone loses half its digits. A nome too near 1 for the table leaves the
// series unused.
TEST(Elliptic, ZetaSeriesGivesTheSecondKindIntegral) {
  const double wgs84 = 0.0066943799901413165;
  for (double m : {wgs84, 0.05, 0.5, 0.9, 1 - wgs84}) {
    const qv::math::ZetaSeries z = qv::math::zeta_series(m);
    ASSERT_GT(z.terms, 0) << m;
    const double k = qv_ellint1(m);
    for (double u = -k; u <= k; u += k / 37) {
      const qv::math::Jacobi j = qv::math::jacobi_agm(u, m);
      const double carlson = qv::math::ellint2_direct(j.sn, std::fabs(j.cn), m);
      EXPECT_NEAR(qv::math::iellint2_series(u, z), carlson, 2e-15 * (1 + std::fabs(u)))
          << m << " " << u;
    }
    const double d = 1e-7;
    EXPECT_NEAR(qv::math::iellint2_series(k - d, z), qv_ellint2(m) - d * (1 - m), 4e-16) << m;
  }
  EXPECT_EQ(qv::math::zeta_series(1 - 1e-9).terms, 0);
  EXPECT_EQ(qv::math::zeta_series(1e-9).terms, 1);
}

}  // namespace
