// Transverse_Mercator_Complex (code 43056): the transverse Mercator computed
// exactly on the ellipsoid. The point's complex isometric coordinate on the
// conformal sphere is matched by Newton's method to the argument w of the
// Jacobi elliptic functions of parameter e2, and the projected point is the
// elliptic integral of the second kind at w less e2 sn w cd w. It stays
// exact however far from the central meridian; Gauss_Kruger runs these
// point routines where Krueger's series would drift. On the sphere it is
// Gauss_Kruger's closed form, run through that vector on the same
// two-radius block.
//
// The quadrant of the central meridian and the equator that holds a point
// maps onto the rectangle R between w = 0, K and iK' (K, K' the quarter
// periods of e2 and 1 - e2): the central meridian on [0, K] (the pole at
// K), the meridian 90 degrees out on [K, K + iK'] (where the northing is
// the pole's), the equator on [0, iK'] up to the singular point iK', at
// (1 - e) 90 degrees, and on from there into R. About iK' both the
// isometric coordinate and the projected point are cubic in w - iK', where
// Newton from the sphere's start fails; a start from that cubic serves
// there. The far hemisphere (more than 90 degrees out) is the near one
// reflected in the parallel of the pole's northing.
#include "qv/src/engine/projections/transverse_mercator_exact.h"

#include <cmath>
#include <limits>
#include <memory>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_complex_math.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"

extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector;
extern "C" const qv_prj_vector qv_prj_transverse_mercator_complex_vector;

namespace qv::prj::tm_exact {

namespace {

constexpr int kIterations = 50;

// The complex arithmetic of the Newton steps, written here so that it is
// inlined: the same operations as qv_dcomp_sub, qv_dcomp_mult and
// qv_dcomp_abs, so the same values, without a call each.
inline qv_dcomplex cx(double re, double im) { return {re, im}; }
inline qv_dcomplex scaled(double k, qv_dcomplex z) { return cx(k * z.re, k * z.im); }
inline qv_dcomplex minus(qv_dcomplex a, qv_dcomplex b) { return cx(a.re - b.re, a.im - b.im); }
inline qv_dcomplex plus(qv_dcomplex a, qv_dcomplex b) { return cx(a.re + b.re, a.im + b.im); }
inline qv_dcomplex times(qv_dcomplex a, qv_dcomplex b) {
  return cx(a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im);
}
inline double modulus(qv_dcomplex z) {
  const double ax = std::fabs(z.re), ay = std::fabs(z.im);
  if (ax + ay == 0.0) return 0.0;
  // As qv_dcomp_abs: a NaN part reaches the result.
  const double p = ax > ay ? ax : ay, q = ax > ay ? ay : ax, r = q / p;
  return p * std::sqrt(r * r + 1.0);
}

small_argument small_argument_of(double m) {
  const double m2 = m * m, m3 = m2 * m;
  return {{1.0, -(1.0 + m) / 6.0, (1.0 + 14.0 * m + m2) / 120.0,
           -(1.0 + 135.0 * m + 135.0 * m2 + m3) / 5040.0},
          {1.0, -0.5, (1.0 + 4.0 * m) / 24.0, -(1.0 + 44.0 * m + 16.0 * m2) / 720.0},
          {1.0, -m / 2.0, m * (4.0 + m) / 24.0, -m * (16.0 + 44.0 * m + m2) / 720.0},
          {1.0, -m / 3.0, m * (1.0 + m) / 15.0}};
}

// p0 + d2 (p1 + d2 (p2 + ...)) for real coefficients and a complex d2.
qv_dcomplex horner(const double *p, int count, qv_dcomplex d2) {
  qv_dcomplex v = cx(p[count - 1], 0.0);
  for (int i = count - 2; i >= 0; --i) {
    v = times(v, d2);
    v.re += p[i];
  }
  return v;
}

// sn, cn, dn and E at w + d from their values at w, |d| < 1e-3, by the
// addition theorems with the Maclaurin series at d, to the working
// precision.
math::SnCnDnIellint2 shifted(const values &v, const math::SnCnDnIellint2 &at,
                             qv_dcomplex d) {
  const small_argument &k = v.small;
  const double m = v.e2;
  const qv_dcomplex d2 = times(d, d);
  const qv_dcomplex s2 = times(d, horner(k.sn, 4, d2)), c2 = horner(k.cn, 4, d2),
                    n2 = horner(k.dn, 4, d2);
  const qv_dcomplex s1 = at.jacobi.sn, c1 = at.jacobi.cn, n1 = at.jacobi.dn;
  const qv_dcomplex s1s2 = times(s1, s2);
  qv_dcomplex den = scaled(-m, times(s1s2, s1s2));
  den.re += 1.0;
  const double q = den.re * den.re + den.im * den.im;
  const qv_dcomplex over = cx(den.re / q, -den.im / q);
  math::SnCnDnIellint2 r;
  r.jacobi.sn = times(plus(times(s1, times(c2, n2)), times(s2, times(c1, n1))), over);
  r.jacobi.cn = times(minus(times(c1, c2), times(s1s2, times(n1, n2))), over);
  r.jacobi.dn = times(minus(times(n1, n2), scaled(m, times(s1s2, times(c1, c2)))), over);
  r.iellint2 = minus(plus(at.iellint2, times(d, horner(k.e, 3, d2))),
                     scaled(m, times(s1s2, r.jacobi.sn)));
  return r;
}

// sn, cn, dn and E at the points the inverse's Newton iteration visits. Its
// last steps are short: there the functions come from those at the last
// point the Jacobi runs were made for (the anchor) by the addition
// theorems; a point farther off gets the Jacobi runs and becomes the
// anchor. (The forward's steps start a hundredth as far off and are too
// long for the series until the last, which it shifts itself.)
class jacobi_near {
 public:
  explicit jacobi_near(const values &v) : v_(v) {}

  math::SnCnDnIellint2 at(qv_dcomplex w) {
    const qv_dcomplex d = minus(w, anchor_);
    if (anchored_ && std::fmax(std::fabs(d.re), std::fabs(d.im)) < 1e-3)
      return shifted(v_, at_anchor_, d);
    at_anchor_ = math::sn_cn_dn_iellint2(w, v_.jacobi);
    anchor_ = w;
    anchored_ = true;
    return at_anchor_;
  }

 private:
  const values &v_;
  bool anchored_ = false;
  qv_dcomplex anchor_{};
  math::SnCnDnIellint2 at_anchor_{};
};

// Half the Newton step is below sqrt(u) + 2u |w_new|: w_new is the solution.
bool converged(const values &v, qv_dcomplex w, qv_dcomplex w_new) {
  return modulus(minus(w_new, w)) / 2.0 < v.root_u + v.two_u * modulus(w_new);
}

// The principal atanh(s) for s = sn w, with c = cn w. Towards the poles s
// nears +-1, where atanh of s alone magnifies the rounding of s by
// 1 / (1 - s^2); as 1 - s^2 = c^2 there, atanh s = log((1 + s) / c) (or
// -log((1 - s) / c) on the left) up to a multiple of i pi, whose parts are
// formed without cancellation. The multiple is the one that brings the
// imaginary part into (-pi/2, pi/2], as the principal branch has it: past
// 90 degrees from the central meridian no w then solves the forward, as
// with atanh itself.
qv_dcomplex atanh_of_sn(qv_dcomplex s, qv_dcomplex c) {
  if (s.re * s.re + s.im * s.im < 0.25) return qv_dcomp_atanh(s);
  const bool right = s.re >= 0.0;
  const qv_dcomplex x = qv_dcomp_div(cx(right ? 1.0 + s.re : 1.0 - s.re, right ? s.im : -s.im), c);
  qv_dcomplex l = cx(std::log(modulus(x)), std::atan2(x.im, x.re));
  if (!right) l = scaled(-1.0, l);
  if (l.im > prj::kHalfPi) l.im -= prj::kPi;
  else if (l.im <= -prj::kHalfPi) l.im += prj::kPi;
  return l;
}

// atanh(s) - e atanh(e s): the complex isometric coordinate of sn w = s,
// with c = cn w.
qv_dcomplex isometric(const values &v, qv_dcomplex s, qv_dcomplex c) {
  return minus(atanh_of_sn(s, c), scaled(v.e, qv_dcomp_atanh(scaled(v.e, s))));
}

// The projected point E(w) - e2 sn w cd w, in units of the radius.
qv_dcomplex projected(const values &v, const math::SnCnDnIellint2 &at) {
  const qv_dcomplex cd = qv_dcomp_div(at.jacobi.cn, at.jacobi.dn);
  return minus(at.iellint2, scaled(v.e2, times(at.jacobi.sn, cd)));
}

// Whether w lies in R, widened by a sliver for the rounding of roots on
// its edges.
bool in_rectangle(const values &v, qv_dcomplex w) {
  constexpr double kSlack = 0x1p-40;
  return w.re >= -kSlack && w.re <= v.quarter + kSlack && w.im >= -kSlack &&
         w.im <= v.quarter_c + kSlack;
}

// w_new, or the point of the step from w towards it halved until it lies
// in R: the root is in R, and beyond it the functions repeat or the map
// covers the plane again, where Newton would settle on another root.
qv_dcomplex kept_in_rectangle(const values &v, qv_dcomplex w, qv_dcomplex w_new) {
  constexpr int kHalvings = 60;
  qv_dcomplex step = minus(w_new, w);
  for (int i = 0; i < kHalvings && !in_rectangle(v, w_new); ++i) {
    step = scaled(0.5, step);
    w_new = plus(w, step);
  }
  return w_new;
}

// A start outside R (the sphere's, 90 degrees out, lies at infinity) moved
// onto its nearest point of R, short of the corners iK' and K + iK', where
// the functions are infinite.
qv_dcomplex clamped_into_rectangle(const values &v, qv_dcomplex w) {
  constexpr double kShort = 1e-3;
  if (!std::isfinite(w.re)) w.re = v.quarter;
  if (!std::isfinite(w.im)) w.im = v.quarter_c;
  return cx(std::fmin(std::fmax(w.re, 0.0), v.quarter),
            std::fmin(std::fmax(w.im, 0.0), v.quarter_c - kShort));
}

// The cube root of z whose argument lies in [-pi/2, 0], the quarter of R
// about iK'; zero for zero.
qv_dcomplex cube_root_below(qv_dcomplex z) {
  const double r = std::cbrt(modulus(z));
  if (r == 0.0) return cx(0.0, 0.0);
  double theta = std::atan2(z.im, z.re) / 3.0;  // in (-pi/3, pi/3]
  // The three roots are 2 pi / 3 apart: take the one in [-pi/2, 0].
  if (theta > 0.0) theta -= 2.0 * kPi / 3.0;
  if (theta < -kHalfPi) theta += 2.0 * kPi / 3.0;
  return cx(r * std::cos(theta), r * std::sin(theta));
}

// About the singular point iK' + t both maps are cubic in t: the
// isometric coordinate is (1 - e) i pi/2 - e (1 - e2) t^3 / 3 and the
// projected point i (K' - E') - (1 - e2) t^3 / 3. The start of the root
// for a target g near the singular value g0 of the map whose t^3
// coefficient is -scale (1 - e2) / 3.
qv_dcomplex singular_start(const values &v, qv_dcomplex g, qv_dcomplex g0, double scale) {
  const qv_dcomplex t = cube_root_below(scaled(3.0 / (scale * v.one_minus_e2), minus(g0, g)));
  return cx(t.re, v.quarter_c + t.im);
}

// Within this of the singular values the cubic start is tried first.
constexpr double kSingularReach = 0.25;

qv_dcomplex singular_isometric(const values &v) { return cx(0.0, (1.0 - v.e) * kHalfPi); }
qv_dcomplex singular_projected(const values &v) { return cx(0.0, v.quarter_c - v.complete_e_c); }

// Newton's start from the sphere: w0 = asin(tanh zeta), moved to the first
// order in e2 to w0 + e2 (w0 + 3 sin w0 cos w0) / 4, which leaves about a
// hundredth of the distance and saves a Newton step. The move is made only
// within 85 degrees of the central meridian and 89.5 of the equator, where
// it holds. The start depends on the point alone: a point's image does not
// depend on the points beside it.
qv_dcomplex sphere_start(const values &v, qv_dcomplex zeta, double dl, double phi) {
  constexpr double kNearLongitude = 85.0 * 0.017453292519943295;
  constexpr double kNearLatitude = 89.5 * 0.017453292519943295;
  const qv_dcomplex w0 = qv_dcomp_asin(qv_dcomp_tanh(zeta));
  if (!(dl <= kNearLongitude && phi <= kNearLatitude)) return w0;
  // sin w0 cos w0 = sin(2 w0) / 2.
  const double e = std::exp(2.0 * w0.im), ch = (e + 1.0 / e) * 0.5, sh = (e - 1.0 / e) * 0.5;
  const qv_dcomplex half_sin2 =
      cx(0.5 * std::sin(2.0 * w0.re) * ch, 0.5 * std::cos(2.0 * w0.re) * sh);
  return plus(w0, scaled(0.25 * v.e2, plus(w0, scaled(3.0, half_sin2))));
}

// The root in R of the isometric coordinate zeta (first quadrant) from the
// start w, and the functions there; false when Newton does not settle in R.
bool solve_isometric(const values &v, qv_dcomplex zeta, qv_dcomplex w,
                     math::SnCnDnIellint2 *at) {
  w = clamped_into_rectangle(v, w);
  for (int step = 0; step < kIterations; ++step) {
    const math::JacobiParts parts = math::jacobi_parts(w, v.jacobi);
    const math::SnCnDn jacobi = math::sn_cn_dn(parts, v.jacobi);
    qv_dcomplex r = minus(isometric(v, jacobi.sn, jacobi.cn), zeta);
    // The isometric coordinate is many-valued by i pi (atanh's branches,
    // which R's edge Re w = K runs along): the nearest value is meant.
    r.im = std::remainder(r.im, kPi);
    // r / G' with G' = (1 - e2) / (cn dn).
    const qv_dcomplex step_w = scaled(1.0 / v.one_minus_e2, times(r, times(jacobi.cn, jacobi.dn)));
    const qv_dcomplex w_new = minus(w, step_w);
    if (!std::isfinite(w_new.re) || !std::isfinite(w_new.im)) return false;
    if (!converged(v, w, w_new)) {
      w = kept_in_rectangle(v, w, w_new);
      continue;
    }
    // w_new meets the stopping test; the root itself is w_new less
    // (G'' / 2 G') d^2, d = w_new - w, to the third order in d, with
    // G'' / G' = sn dn / cn + e2 sn cn / dn (Newton's error after a step
    // of d), so that the last step's length does not reach the image. Its
    // values come from those at w by the addition theorems rather than
    // from another Jacobi run.
    const qv_dcomplex d = minus(w_new, w);
    const qv_dcomplex cd = qv_dcomp_div(jacobi.cn, jacobi.dn);
    const qv_dcomplex bend = times(jacobi.sn, plus(qv_dcomp_inv(cd), scaled(v.e2, cd)));
    const qv_dcomplex solution = minus(d, scaled(0.5, times(bend, times(d, d))));
    if (!in_rectangle(v, plus(w, solution))) return false;
    *at = shifted(v, {jacobi, math::iellint2(parts, w, v.jacobi)}, solution);
    return true;
  }
  return false;
}

// The root in R of the projected point z (first quadrant) from the start
// w; false when Newton does not settle in R.
bool solve_projected(const values &v, qv_dcomplex z, qv_dcomplex w, qv_dcomplex *root) {
  w = clamped_into_rectangle(v, w);
  jacobi_near jacobi(v);
  for (int step = 0; step < kIterations; ++step) {
    const math::SnCnDnIellint2 at = jacobi.at(w);
    const qv_dcomplex r = minus(projected(v, at), z);
    // The derivative dn^2 - e2 d(sn cd)/dw is (1 - e2) / dn^2.
    const qv_dcomplex dn2 = times(at.jacobi.dn, at.jacobi.dn);
    const qv_dcomplex w_new = minus(w, scaled(1.0 / v.one_minus_e2, times(r, dn2)));
    if (!std::isfinite(w_new.re) || !std::isfinite(w_new.im)) return false;
    if (converged(v, w, w_new)) {
      *root = w_new;
      return in_rectangle(v, w_new);
    }
    w = kept_in_rectangle(v, w, w_new);
  }
  return false;
}

}  // namespace

void fill_block(double *d, const qv_spheroid_pair &pair, double k0, double m0) {
  const double u = std::numeric_limits<double>::epsilon() / 2.0;
  d[kScaledRadius] = pair.a * k0;
  d[kOneMinusE2] = 1.0 - pair.e2;
  d[kE] = std::sqrt(pair.e2);
  d[kRoundoff] = u;
  d[kTwoRoundoff] = 2.0 * u;
  d[kRootRoundoff] = std::sqrt(u);
  d[kOriginNorthing] = m0;
  qv_chi_conformal_constants(pair.e2, d + kConformal, 0);
}

values values_of(const qv_spheroid_pair &pair, double lambda0, const double *d) {
  values v{lambda0,
           pair.e2,
           d[kE],
           d[kScaledRadius],
           d[kOneMinusE2],
           d[kTwoRoundoff],
           d[kRootRoundoff],
           d[kOriginNorthing],
           d + kConformal,
           math::complex_landen(pair.e2),
           small_argument_of(pair.e2),
           0.0,
           0.0,
           0.0,
           0.0};
  v.quarter = kPi / v.jacobi.zx.frequency;
  v.quarter_c = kPi / v.jacobi.zy.frequency;
  v.complete_e = v.jacobi.zx.e_over_k * v.quarter;
  v.complete_e_c = v.jacobi.zy.e_over_k * v.quarter_c;
  return v;
}

// The forward of a point in the first quadrant of the central meridian and
// the equator; the others are its mirror images, so that the projection's
// symmetry holds to the bit.
bool forward(const values &v, const double *in, double *out) {
  const double dl = delta(in[0] - v.lambda0);
  const double phi = pole_guard(in[1]);
  if (std::isnan(dl) || std::isnan(phi)) return false;
  const bool backside = std::fabs(dl) > kHalfPi;
  const double east = backside ? kPi - std::fabs(dl) : std::fabs(dl);
  const double north = std::fabs(phi);
  qv_dcomplex z;
  if (north >= kPoleGuard) {
    z = cx(v.complete_e, 0.0);  // the pole, at w = K
  } else {
    const double chi = qv_phi_to_chi_wconst(v.e2, north, v.conformal);
    const double psi = chi != 0.0 ? std::asinh(std::tan(chi)) : 0.0;
    const qv_dcomplex zeta = cx(psi, east);
    const qv_dcomplex singular = singular_isometric(v);
    const bool near_singular = modulus(minus(zeta, singular)) < kSingularReach;
    const qv_dcomplex first = near_singular ? singular_start(v, zeta, singular, v.e)
                                            : sphere_start(v, zeta, east, north);
    const qv_dcomplex second = near_singular ? sphere_start(v, zeta, east, north)
                                             : singular_start(v, zeta, singular, v.e);
    math::SnCnDnIellint2 at;
    if (!solve_isometric(v, zeta, first, &at) && !solve_isometric(v, zeta, second, &at))
      return false;
    z = projected(v, at);
  }
  if (backside) z.re = 2.0 * v.complete_e - z.re;
  out[0] = std::copysign(v.radius * z.im, dl);
  out[1] = std::copysign(v.radius * z.re, phi) - v.m0;
  return std::isfinite(out[0]) && std::isfinite(out[1]);  // not from an origin at a pole
}

bool inverse(const values &v, const double *in, double *out) {
  const double north = (in[1] + v.m0) / v.radius, east = in[0] / v.radius;
  if (!std::isfinite(north) || !std::isfinite(east)) return false;
  // Beyond the pole's northing lies the far hemisphere, reflected; beyond
  // twice that, nothing.
  double a = std::fabs(north);
  const bool backside = a > v.complete_e;
  if (backside) a = 2.0 * v.complete_e - a;
  constexpr double kBeyondSlack = 1e-14;  // the far end of the equator, rounded
  if (a < -kBeyondSlack) return false;
  a = std::fmax(a, 0.0);
  const qv_dcomplex z = cx(a, std::fabs(east));
  const qv_dcomplex singular = singular_projected(v);
  const bool near_singular = modulus(minus(z, singular)) < kSingularReach;
  const qv_dcomplex first = near_singular ? singular_start(v, z, singular, 1.0) : z;
  const qv_dcomplex second = near_singular ? z : singular_start(v, z, singular, 1.0);
  qv_dcomplex w;
  if (!solve_projected(v, z, first, &w) && !solve_projected(v, z, second, &w)) return false;
  const math::SnCnDn at = math::sn_cn_dn_iellint2(w, v.jacobi).jacobi;
  qv_dcomplex q = isometric(v, at.sn, at.cn);
  // On the meridian 90 degrees out the principal branch can land on the
  // other side of the central meridian.
  if (std::fabs(q.im) > kQuarterPi && q.im < 0.0) q.im += kPi;
  // A root south of the equator lies in the wedge of R beyond the singular
  // point, which holds no point of this quadrant: the target is off the
  // map.
  constexpr double kSouthSlack = 1e-12;
  if (q.re < -kSouthSlack) return false;
  const double chi = 2.0 * std::atan(std::exp(std::fmax(q.re, 0.0))) - kHalfPi;
  const double lon = backside ? kPi - q.im : q.im;
  out[1] = std::copysign(qv_chi_to_phi_wconst(v.e2, chi, v.conformal), north);
  out[0] = qv_delta(v.lambda0 + std::copysign(lon, east));
  return true;
}

}  // namespace qv::prj::tm_exact

namespace {

using namespace qv;

constexpr int kSlotScale = 5;
constexpr int kSlotOrigin = 6;

// The sphere's block is Gauss_Kruger's: a k0 and a k0 / 2.
constexpr int kHalfRadius = 1;
constexpr int kSphereCount = 2;

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};

// M0, the northing of the latitude of origin: the vector's own forward of
// (lambda0, phi0) with a latitude of origin 0, whose block holds M0 = 0 (so
// the recursion stops there). The block of that call is built here rather
// than by the call itself, so that an allocation failure is told apart
// from a point the forward cannot solve. False when an allocation failed.
bool origin_northing(const qv_spheroid_pair &pair, const double *parms, double *m0) {
  const double phi0 = parms[kSlotOrigin];
  *m0 = 0.0;
  if (phi0 == 0.0 || std::fabs(phi0) <= 0x1p-48) return true;
  double own[QV_PARM_SLOTS] = {};
  own[prj::kSlotCentralMeridian] = parms[prj::kSlotCentralMeridian];
  own[kSlotScale] = parms[kSlotScale];
  const qv_prj_vector &self = qv_prj_transverse_mercator_complex_vector;
  std::unique_ptr<qv_constants, constants_deleter> block(qv_constants_new());
  if (!block || self.constants(block.get(), &pair, own) < 0) return false;
  double point[1][2] = {{own[prj::kSlotCentralMeridian], phi0}};
  const int r = self.fwd(&pair, own, 1, point, qv_constants_ivals(block.get()),
                         qv_constants_dvals(block.get()));
  *m0 = r == 1 ? point[0][1] : qv_double_nan();
  return true;
}

int qv_prj_tm_complex_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const double k0 = parms[kSlotScale];
  double m0 = 0.0;
  // M0 first: its own call allocates, and a failure there hands nothing over.
  if (!sphere && !origin_northing(*pair, parms, &m0)) return -1;
  const int count = sphere ? kSphereCount : prj::tm_exact::kBlockCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  if (sphere) {
    d[prj::tm_exact::kScaledRadius] = pair->a * k0;
    d[kHalfRadius] = pair->a * k0 / 2.0;
    return count;
  }
  prj::tm_exact::fill_block(d, *pair, k0, m0);
  return count;
}

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    return prj::tm_exact::values_of(*pair, parms[prj::kSlotCentralMeridian], d);
  };
}

int qv_prj_tm_complex_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals) {
  if (prj::is_sphere(*pair))
    return qv_prj_gauss_kruger_vector.fwd(pair, parms, n, xy, ivals, dvals);
  return prj::transform_counted(dvals, qv_prj_tm_complex_constants, pair, parms, n, xy,
                                values_of(pair, parms), prj::tm_exact::forward);
}

int qv_prj_tm_complex_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals) {
  if (prj::is_sphere(*pair))
    return qv_prj_gauss_kruger_vector.inv(pair, parms, n, xy, ivals, dvals);
  return prj::transform_counted(dvals, qv_prj_tm_complex_constants, pair, parms, n, xy,
                                values_of(pair, parms), prj::tm_exact::inverse);
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_transverse_mercator_complex_vector = {
    .code = 43056,
    .reserved = 0,
    QV_MAKER_IDENTITY("Transverse_Mercator_Complex"),
    .fwd = qv_prj_tm_complex_fwd,
    .inv = qv_prj_tm_complex_inv,
    .constants = qv_prj_tm_complex_constants,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
