/*
 * Checks complex arithmetic, elementary functions and Jacobi elliptic functions of a complex
 * argument. The library offers two families, one returning a qv_dcomplex by value and one writing
 * real and imaginary parts through pointers, and the tests compare them with each other, with
 * std::complex and with hand-worked results. The last test turns to the internal interface, where
 * tables are built once for a parameter m and then used for many arguments z.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "qv/src/engine/math/complex_internal.h"
#include "qv_complex_math.h"
#include "qv_spheroid_math.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(Complex, ModulusIsOverflowSafe) {
  // Squaring 3e200 would give 9e400, beyond the double range of about 1.8e308, so the parts must
  // be scaled before squaring.
  EXPECT_DOUBLE_EQ(qv_zabs(3e200, 4e200), 5e200);
  EXPECT_EQ(qv_zabs(0, 0), 0.0);
  EXPECT_EQ(qv_zabs(-0.0, 0), 0.0);
  EXPECT_EQ(qv_zabs(-3, 4), 5.0);
  EXPECT_TRUE(std::isnan(qv_zabs(std::nan(""), 1)));
  EXPECT_TRUE(std::isnan(qv_zabs(1, std::nan(""))));
  // The opposite end: the squares, near 1e-399, would underflow to zero and the modulus with them.
  EXPECT_DOUBLE_EQ(qv_dcomp_abs({3e-200, -4e-200}), 5e-200);
  EXPECT_EQ(qv_zarg(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(qv_dcomp_arg({-1, 0}), kPi);
}

TEST(Complex, DivisionScalesByTheLargerPart) {
  // The quotient is 1e300 / (1 + i) = 5e299 - 5e299i. Dividing by the squared modulus directly
  // would fail, because 2e-600 underflows to zero.
  qv_dcomplex q = qv_dcomp_div({1, 0}, {1e-300, 1e-300});
  // Dividing by the expected value makes the tolerance relative; an absolute 1e-15 would mean
  // nothing at 5e299.
  EXPECT_NEAR(q.re / 5e299, 1, 1e-15);
  EXPECT_NEAR(q.im / -5e299, 1, 1e-15);
  q = qv_dcomp_div({1, 2}, {3, -4});  // (1 + 2i)/(3 - 4i) = (-5 + 10i)/25
  EXPECT_DOUBLE_EQ(q.re, -0.2);
  EXPECT_DOUBLE_EQ(q.im, 0.4);
  double re, im;
  qv_zdiv(1, 2, 3, -4, &re, &im);
  EXPECT_DOUBLE_EQ(re, -0.2);
  EXPECT_DOUBLE_EQ(im, 0.4);
  q = qv_dcomp_inv({0, 2});
  EXPECT_DOUBLE_EQ(q.im, -0.5);
  // (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i = -5 + 10i, exact in doubles.
  qv_zmul(1, 2, 3, 4, &re, &im);
  EXPECT_EQ(re, -5.0);
  EXPECT_EQ(im, 10.0);
}

// Each by-value function against the C++ standard library's complex math.
TEST(Complex, ElementaryFunctionsAgreeWithStdComplex) {
  using C = std::complex<double>;
  // Pairs a library function with its reference. The std functions are overloaded templates, so
  // captureless lambdas wrap them and convert to the plain pointer type.
  struct Fn {
    const char *name;
    qv_dcomplex (*ours)(qv_dcomplex);
    C (*ref)(const C &);
  } fns[] = {
      {"exp", qv_dcomp_exp, [](const C &z) { return std::exp(z); }},
      {"log", qv_dcomp_log, [](const C &z) { return std::log(z); }},
      {"sqrt", qv_dcomp_sqrt, [](const C &z) { return std::sqrt(z); }},
      {"sin", qv_dcomp_sin, [](const C &z) { return std::sin(z); }},
      {"cos", qv_dcomp_cos, [](const C &z) { return std::cos(z); }},
      {"tan", qv_dcomp_tan, [](const C &z) { return std::tan(z); }},
      {"asin", qv_dcomp_asin, [](const C &z) { return std::asin(z); }},
      {"atan", qv_dcomp_atan, [](const C &z) { return std::atan(z); }},
      {"sinh", qv_dcomp_sinh, [](const C &z) { return std::sinh(z); }},
      {"cosh", qv_dcomp_cosh, [](const C &z) { return std::cosh(z); }},
      {"tanh", qv_dcomp_tanh, [](const C &z) { return std::tanh(z); }},
      {"atanh", qv_dcomp_atanh, [](const C &z) { return std::atanh(z); }},
  };
  // Both parts of each argument are nonzero, which keeps them off the branch cuts on the real and
  // imaginary axes, where the two libraries could choose different sides.
  const C args[] = {{0.3, 0.4}, {-0.7, 0.2}, {0.5, -0.9}, {-0.2, -0.3}};
  for (const Fn &f : fns) {
    for (const C &z : args) {
      qv_dcomplex r = f.ours({z.real(), z.imag()});
      C e = f.ref(z);
      EXPECT_NEAR(r.re, e.real(), 1e-14) << f.name << z;
      EXPECT_NEAR(r.im, e.imag(), 1e-14) << f.name << z;
    }
  }
}

TEST(Complex, OutParameterFamilyAndItsConventions) {
  double re, im;
  // -4 lies on the branch cut of the square root; with an imaginary part of +0 the root is +2i,
  // not -2i.
  qv_dcomplex s = qv_dcomp_sqrt({-4, 0});
  EXPECT_NEAR(s.re, 0, 1e-15);
  EXPECT_DOUBLE_EQ(s.im, 2);
  qv_zsqrt(-4, 0, &re, &im);
  // Exact comparison: both families must give the same value here, rounding errors included.
  EXPECT_EQ(re, s.re);
  EXPECT_EQ(im, s.im);
  qv_dcomplex t = qv_dcomp_atan({0.5, 0});
  EXPECT_DOUBLE_EQ(t.re, std::atan(0.5));
  EXPECT_EQ(t.im, 0.0);
  // The out-parameter arctangent is -i atan of the conjugate.
  qv_zatan(0.5, 0, &re, &im);
  EXPECT_NEAR(re, 0, 1e-17);
  // 0.5 is its own conjugate, so the result is -i times 0.4636: nothing in the real part and
  // -0.4636 in the imaginary part.
  EXPECT_DOUBLE_EQ(im, -std::atan(0.5));
  qv_dcomplex h = qv_dcomp_atanh({0.5, 0});
  EXPECT_DOUBLE_EQ(h.re, std::atanh(0.5));
  qv_zatanh(0.5, 0, &re, &im);
  EXPECT_DOUBLE_EQ(re, std::atanh(0.5));
  EXPECT_EQ(im, 0.0);
  qv_dcomplex a = qv_dcomp_asin({0.5, 0});
  EXPECT_NEAR(a.re, kPi / 6, 1e-15);
  EXPECT_NEAR(a.im, 0, 1e-15);
  qv_zasin(0.5, 0, &re, &im);
  EXPECT_NEAR(re, kPi / 6, 1e-15);
  qv_ztanh(0.3, 0.4, &re, &im);
  EXPECT_NEAR(re, std::tanh(std::complex<double>(0.3, 0.4)).real(), 1e-15);
  EXPECT_NEAR(im, std::tanh(std::complex<double>(0.3, 0.4)).imag(), 1e-15);
  qv_zexp(1, kPi / 2, &re, &im);
  EXPECT_NEAR(re, 0, 1e-15);
  EXPECT_DOUBLE_EQ(im, std::exp(1.0));
  // -2i has modulus 2 and argument -pi / 2, which become the real and imaginary parts of the
  // logarithm.
  qv_zlog(0, -2, &re, &im);
  EXPECT_DOUBLE_EQ(re, std::log(2.0));
  EXPECT_DOUBLE_EQ(im, -kPi / 2);
  qv_zinv(0, 2, &re, nullptr);  // a null output is skipped
  EXPECT_EQ(re, 0.0);
  EXPECT_EQ(qv_dcomp_conjg({1, 2}).im, -2.0);
  EXPECT_EQ(qv_dcomp_add({1, 2}, {3, 4}).im, 6.0);
  EXPECT_EQ(qv_dcomp_sub({1, 2}, {3, 5}).im, -3.0);
  EXPECT_EQ(qv_dcomp_mult({1, 2}, {3, 4}).re, -5.0);
}

TEST(Complex, JacobiSnAndSecondKindOfAComplexArgument) {
  for (double m : {0.2, 0.7}) {
    // On the real axis the complex function must reduce to the real qv_sn.
    qv_dcomplex r = qv_dcomp_sn({0.9, 0}, m);
    EXPECT_NEAR(r.re, qv_sn(0.9, m), 1e-15);
    EXPECT_NEAR(r.im, 0, 1e-15);
    r = qv_dcomp_sn({0, 0.6}, m);
    EXPECT_NEAR(r.re, 0, 1e-15);
    // Jacobi's imaginary transformation: sn(iv | m) = i sn(v | 1-m) / cn(v | 1-m). The argument
    // 0.6 is below the quarter period for 1 - m, so cn is not zero.
    EXPECT_NEAR(r.im, qv_sn(0.6, 1 - m) / qv_cn(0.6, 1 - m), 1e-14);
    double re, im;
    qv_zsn(0.4, 0.3, m, &re, &im);
    r = qv_dcomp_sn({0.4, 0.3}, m);
    EXPECT_NEAR(r.re, re, 1e-15);
    EXPECT_NEAR(r.im, im, 1e-15);
    qv_ziellint2(0.4, 0.3, m, &re, &im);
    qv_dcomplex e = qv_dcomp_iellint2({0.4, 0.3}, m);
    EXPECT_NEAR(e.re, re, 1e-14);
    EXPECT_NEAR(e.im, im, 1e-14);
  }
}


// The Landen tables and zeta series give what the AGM tables give, in the
// quarter-period rectangle the transverse Mercator's Newton iteration
// works in; and the parts' split (sn, cn, dn first, E after) is the same
// as the values at once.
TEST(Complex, LandenTablesGiveTheAgmsValues) {
  for (double m : {0.0066943799901413165, 0.3}) {
    const qv::math::ComplexLanden landen = qv::math::complex_landen(m);
    const qv::math::ComplexAgm agm = qv::math::complex_agm(m);
    // The quarter periods along the real and the imaginary axis. sn, cn and dn have a pole at z =
    // i kc, so y stops at 0.9 kc; the values already grow large there when x is near 0.
    const double k = qv_ellint1(m), kc = qv_ellint1(1 - m);
    for (double x = -0.95 * k; x <= 0.95 * k; x += 0.19 * k) {
      for (double y = 0; y <= 0.9 * kc; y += 0.15 * kc) {
        const qv_dcomplex z{x, y};
        const qv::math::SnCnDnIellint2 a = qv::math::sn_cn_dn_iellint2(z, landen);
        const qv::math::SnCnDnIellint2 b = qv::math::sn_cn_dn_iellint2(z, agm);
        const qv_dcomplex pairs[4][2] = {{a.jacobi.sn, b.jacobi.sn},
                                         {a.jacobi.cn, b.jacobi.cn},
                                         {a.jacobi.dn, b.jacobi.dn},
                                         {a.iellint2, b.iellint2}};
        for (const auto &p : pairs) {
          // Relative for large values and absolute for small ones: a modulus of 30 near the pole
          // allows 3e-13, anything up to 1 allows 1e-14.
          const double tolerance = 1e-14 * std::fmax(1, qv_dcomp_abs(p[1]));
          EXPECT_NEAR(p[0].re, p[1].re, tolerance) << m << " " << x << " " << y;
          EXPECT_NEAR(p[0].im, p[1].im, tolerance) << m << " " << x << " " << y;
        }
        // The parts are computed once from z and the table; sn, cn, dn and later E are then
        // finished from them, so a caller that needs no E can skip that step. All three calls must
        // use the same table.
        const qv::math::JacobiParts parts = qv::math::jacobi_parts(z, landen);
        const qv::math::SnCnDn split = qv::math::sn_cn_dn(parts, landen);
        const qv_dcomplex e = qv::math::iellint2(parts, z, landen);
        // Compared with == and no tolerance, since the split route has to do the same arithmetic
        // as the combined one. A sample of the components is checked.
        EXPECT_TRUE(split.sn.re == a.jacobi.sn.re && split.dn.im == a.jacobi.dn.im &&
                    e.re == a.iellint2.re && e.im == a.iellint2.im);
      }
    }
  }
}

}  // namespace
