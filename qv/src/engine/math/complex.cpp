// Complex arithmetic: the by-value qv_dcomplex family and the older
// out-parameter family on (real, imaginary) pairs.
#include "complex_internal.h"
#include "elliptic_internal.h"
#include "math_internal.h"
#include "qv_complex_math.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

qv_dcomplex cx(double re, double im) { return qv_dcomplex{re, im}; }

}  // namespace

double qv_zabs(double x, double y) {
  double ax = std::fabs(x), ay = std::fabs(y);
  if (ax + ay == 0.0) return 0.0;
  // Written so that a NaN part reaches the result.
  double p = ax > ay ? ax : ay;
  double q = ax > ay ? ay : ax;
  double r = q / p;
  return p * std::sqrt(r * r + 1.0);
}

double qv_zarg(double x, double y) { return (x == 0.0 && y == 0.0) ? 0.0 : std::atan2(y, x); }

double qv_dcomp_abs(qv_dcomplex z) { return qv_zabs(z.re, z.im); }
double qv_dcomp_arg(qv_dcomplex z) { return qv_zarg(z.re, z.im); }
qv_dcomplex qv_dcomp_add(qv_dcomplex a, qv_dcomplex b) { return cx(a.re + b.re, a.im + b.im); }
qv_dcomplex qv_dcomp_sub(qv_dcomplex a, qv_dcomplex b) { return cx(a.re - b.re, a.im - b.im); }

qv_dcomplex qv_dcomp_mult(qv_dcomplex a, qv_dcomplex b) {
  return cx(a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im);
}

qv_dcomplex qv_dcomp_div(qv_dcomplex a, qv_dcomplex b) {
  // Smith's division scales by the larger part of the divisor.
  if (std::fabs(b.re) >= std::fabs(b.im)) {
    double r = b.im / b.re, d = b.re + b.im * r;
    return cx((a.re + a.im * r) / d, (a.im - a.re * r) / d);
  }
  double r = b.re / b.im, d = b.re * r + b.im;
  return cx((a.re * r + a.im) / d, (a.im * r - a.re) / d);
}

qv_dcomplex qv_dcomp_conjg(qv_dcomplex z) { return cx(z.re, -z.im); }
qv_dcomplex qv_dcomp_inv(qv_dcomplex z) { return qv_dcomp_div(cx(1.0, 0.0), z); }

qv_dcomplex qv_dcomp_exp(qv_dcomplex z) {
  double e = std::exp(z.re);
  return cx(e * std::cos(z.im), e * std::sin(z.im));
}

qv_dcomplex qv_dcomp_log(qv_dcomplex z) { return cx(std::log(qv_dcomp_abs(z)), qv_dcomp_arg(z)); }

qv_dcomplex qv_dcomp_sqrt(qv_dcomplex z) {
  // exp(log(z) / 2), the principal root, by the half-angle forms: one real
  // root and no logarithm, exponential or sine, and the smaller part taken
  // by division rather than from a cosine near pi/2.
  if (z.re == 0.0 && z.im == 0.0) return cx(0.0, 0.0);
  const double t = std::sqrt(0.5 * (std::fabs(z.re) + qv_dcomp_abs(z)));
  if (z.re >= 0.0) return cx(t, z.im / (2.0 * t));
  return cx(std::fabs(z.im) / (2.0 * t), std::copysign(t, z.im));
}

qv_dcomplex qv_dcomp_sin(qv_dcomplex z) {
  return cx(std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im));
}

qv_dcomplex qv_dcomp_cos(qv_dcomplex z) {
  return cx(std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im));
}

qv_dcomplex qv_dcomp_tan(qv_dcomplex z) {
  double d = std::cos(2.0 * z.re) + std::cosh(2.0 * z.im);
  return cx(std::sin(2.0 * z.re) / d, std::sinh(2.0 * z.im) / d);
}

qv_dcomplex qv_dcomp_asin(qv_dcomplex z) {
  double x = z.re, y = z.im;
  qv_dcomplex w = qv_dcomp_sqrt(cx(1.0 - x * x + y * y, -2.0 * x * y));
  qv_dcomplex l = qv_dcomp_log(cx(w.re - y, w.im + x));
  return cx(l.im, -l.re);
}

qv_dcomplex qv_dcomp_atan(qv_dcomplex z) {
  // With r = x^2 + y^2: (atan2(2x, 1 - r) / 2, log((r + 1 + 2y) / (r + 1 - 2y)) / 4),
  // evaluated so that nothing cancels near the branch points +-i: 1 - r as
  // (1 - y)(1 + y) - x^2, and the quotient as 1 + 4|y| / (x^2 + (1 - |y|)^2)
  // through log1p (inverted for y < 0), the square taken of 1 - |y| rather
  // than formed as r + 1 - 2|y|.
  const double x = z.re, y = z.im, ay = std::fabs(y), near = 1.0 - ay;
  const double half_log = 0.25 * std::log1p(4.0 * ay / (x * x + near * near));
  return cx(0.5 * std::atan2(2.0 * x, (1.0 - y) * (1.0 + y) - x * x),
            std::copysign(half_log, y));
}

qv_dcomplex qv_dcomp_cosh(qv_dcomplex z) {
  qv_dcomplex p = qv_dcomp_exp(z), m = qv_dcomp_exp(cx(-z.re, -z.im));
  return cx((p.re + m.re) * 0.5, (p.im + m.im) * 0.5);
}

qv_dcomplex qv_dcomp_sinh(qv_dcomplex z) {
  qv_dcomplex p = qv_dcomp_exp(z), m = qv_dcomp_exp(cx(-z.re, -z.im));
  return cx((p.re - m.re) * 0.5, (p.im - m.im) * 0.5);
}

qv_dcomplex qv_dcomp_tanh(qv_dcomplex z) {
  double d = std::cosh(2.0 * z.re) + std::cos(2.0 * z.im);
  return cx(std::sinh(2.0 * z.re) / d, std::sin(2.0 * z.im) / d);
}

qv_dcomplex qv_dcomp_atanh(qv_dcomplex z) {
  qv_dcomplex w = qv_dcomp_atan(cx(-z.im, z.re));
  return cx(w.im, -w.re);
}

namespace {

using ComplexParts = qv::math::JacobiParts;

// The Jacobi functions of both parts by the descending AGM, without the
// special cases of the real functions.
ComplexParts complex_parts(qv_dcomplex z, const qv::math::ComplexAgm &t) {
  const double m = t.x.m;
  const qv::math::JacobiPair j = qv::math::jacobi_agm_pair(z.re, t.x, z.im, t.y);
  ComplexParts r{j.first, j.second, 0.0};
  r.delta = r.y.cn * r.y.cn + m * r.x.sn * r.x.sn * r.y.sn * r.y.sn;
  return r;
}

ComplexParts complex_parts(qv_dcomplex z, const qv::math::ComplexLanden &t) {
  ComplexParts r{jacobi_landen(z.re, t.x), jacobi_landen(z.im, t.y), 0.0};
  r.delta = r.y.cn * r.y.cn + t.m * r.x.sn * r.x.sn * r.y.sn * r.y.sn;
  return r;
}

qv_dcomplex sn_of(const ComplexParts &p) {
  return cx(p.x.sn * p.y.dn / p.delta, p.x.cn * p.x.dn * p.y.sn * p.y.cn / p.delta);
}

// E(z) from the parts and their own integrals ex = E(Re z | m) and
// ey = E(Im z | 1 - m).
qv_dcomplex iellint2_from(const ComplexParts &p, qv_dcomplex z, double m, double ex, double ey) {
  double s = p.x.sn, c = p.x.cn, d = p.x.dn, s1 = p.y.sn, c1 = p.y.cn, d1 = p.y.dn;
  return cx(ex + m * s * c * d * s1 * s1 / p.delta,
            z.im - ey + (d1 * s1 / c1) * (1.0 - m * s * s / p.delta));
}

qv_dcomplex iellint2_of(const ComplexParts &p, qv_dcomplex z, double m) {
  return iellint2_from(p, z, m, ellint2_direct(p.x.sn, m), ellint2_direct(p.y.sn, 1.0 - m));
}

// iellint2_of with the parts' integrals taken from their arguments by the
// zeta series (or, where a series is not tabled, from their sines and
// cosines, |cn| being the branch iellint2_of takes): both keep the digits
// near the quarter periods, where the poles lie in the projection and
// 1 - sn^2 would cancel them.
double part_iellint2(double u, const Jacobi &j, const ZetaSeries &z, double m) {
  return z.terms > 0 ? iellint2_series(u, z) : ellint2_direct(j.sn, std::fabs(j.cn), m);
}

qv_dcomplex iellint2_of_parts(const ComplexParts &p, qv_dcomplex z,
                              const qv::math::ComplexLanden &t) {
  return iellint2_from(p, z, t.m, part_iellint2(z.re, p.x, t.zx, t.m),
                       part_iellint2(z.im, p.y, t.zy, 1.0 - t.m));
}

qv::math::SnCnDn sn_cn_dn_of(const ComplexParts &p, double m) {
  const double s = p.x.sn, c = p.x.cn, d = p.x.dn, s1 = p.y.sn, c1 = p.y.cn, d1 = p.y.dn;
  return {sn_of(p), cx(c * c1 / p.delta, -s * d * s1 * d1 / p.delta),
          cx(d * c1 * d1 / p.delta, -m * s * c * s1 / p.delta)};
}

}  // namespace

qv::math::ComplexAgm qv::math::complex_agm(double m) { return {agm_table(m), agm_table(1.0 - m)}; }

qv_dcomplex qv::math::sn(qv_dcomplex z, const ComplexAgm &tables) {
  return sn_of(complex_parts(z, tables));
}

qv::math::SnAndIellint2 qv::math::sn_and_iellint2(qv_dcomplex z, const ComplexAgm &tables) {
  const ComplexParts p = complex_parts(z, tables);
  return {sn_of(p), iellint2_of(p, z, tables.x.m)};
}


qv::math::SnCnDn qv::math::sn_cn_dn(qv_dcomplex z, const ComplexAgm &tables) {
  return sn_cn_dn_of(complex_parts(z, tables), tables.x.m);
}

qv::math::SnCnDnIellint2 qv::math::sn_cn_dn_iellint2(qv_dcomplex z, const ComplexAgm &tables) {
  const ComplexParts p = complex_parts(z, tables);
  return {sn_cn_dn_of(p, tables.x.m), iellint2_of(p, z, tables.x.m)};
}

qv::math::ComplexLanden qv::math::complex_landen(double m) {
  return {landen_table(m), landen_table(1.0 - m), zeta_series(m), zeta_series(1.0 - m), m};
}

qv::math::SnCnDnIellint2 qv::math::sn_cn_dn_iellint2(qv_dcomplex z, const ComplexLanden &tables) {
  const ComplexParts p = complex_parts(z, tables);
  return {sn_cn_dn_of(p, tables.m), iellint2_of_parts(p, z, tables)};
}

qv::math::JacobiParts qv::math::jacobi_parts(qv_dcomplex z, const ComplexLanden &tables) {
  return complex_parts(z, tables);
}

qv::math::SnCnDn qv::math::sn_cn_dn(const JacobiParts &parts, const ComplexLanden &tables) {
  return sn_cn_dn_of(parts, tables.m);
}

qv_dcomplex qv::math::iellint2(const JacobiParts &parts, qv_dcomplex z,
                               const ComplexLanden &tables) {
  return iellint2_of_parts(parts, z, tables);
}

qv_dcomplex qv_dcomp_sn(qv_dcomplex z, double m) { return qv::math::sn(z, complex_agm(m)); }

qv_dcomplex qv_dcomp_iellint2(qv_dcomplex z, double m) {
  return iellint2_of(complex_parts(z, complex_agm(m)), z, m);
}

qv::math::SnAndIellint2 qv::math::sn_and_iellint2(qv_dcomplex z, double m) {
  return sn_and_iellint2(z, complex_agm(m));
}

void qv_zmul(double a, double b, double c, double d, double *re, double *im) {
  put(re, a * c - b * d);
  put(im, a * d + b * c);
}

void qv_zinv(double a, double b, double *re, double *im) {
  double s = a * a + b * b;
  put(re, a / s);
  put(im, -b / s);
}

void qv_zdiv(double a, double b, double c, double d, double *re, double *im) {
  double ir, ii;
  qv_zinv(c, d, &ir, &ii);
  qv_zmul(a, b, ir, ii, re, im);
}

void qv_zexp(double x, double y, double *re, double *im) {
  double e = std::exp(x);
  put(re, e * std::cos(y));
  put(im, e * std::sin(y));
}

void qv_zlog(double x, double y, double *re, double *im) {
  put(re, std::log(qv_zabs(x, y)));
  put(im, qv_zarg(x, y));
}

void qv_zsqrt(double x, double y, double *re, double *im) {
  const qv_dcomplex r = qv_dcomp_sqrt(cx(x, y));  // the same root as exp(log(z) / 2)
  put(re, r.re);
  put(im, r.im);
}

void qv_zasin(double x, double y, double *re, double *im) {
  double wr, wi, lr, li;
  qv_zsqrt(1.0 - x * x + y * y, -2.0 * x * y, &wr, &wi);
  qv_zlog(wr - y, wi + x, &lr, &li);
  put(re, li);
  put(im, -lr);
}

namespace {

// Half the difference of two logarithms, the shape of both arctangents.
void half_log_difference(double x1, double y1, double x2, double y2, double *re, double *im) {
  double r1, i1, r2, i2;
  qv_zlog(x1, y1, &r1, &i1);
  qv_zlog(x2, y2, &r2, &i2);
  put(re, (r1 - r2) * 0.5);
  put(im, (i1 - i2) * 0.5);
}

}  // namespace

void qv_zatan(double x, double y, double *re, double *im) {
  half_log_difference(1.0 - y, -x, 1.0 + y, x, re, im);
}

void qv_zatanh(double x, double y, double *re, double *im) {
  half_log_difference(1.0 + x, y, 1.0 - x, -y, re, im);
}

void qv_ztanh(double x, double y, double *re, double *im) {
  double pr, pi, mr, mi;
  qv_zexp(x, y, &pr, &pi);
  qv_zexp(-x, -y, &mr, &mi);
  qv_zdiv(pr - mr, pi - mi, pr + mr, pi + mi, re, im);
}
