// Transverse_Mercator_Complex (code 43056): the transverse Mercator computed
// exactly on the ellipsoid. The point's complex isometric coordinate on the
// conformal sphere is matched by Newton's method to the argument w of the
// Jacobi elliptic functions of parameter e2, and the projected point is the
// elliptic integral of the second kind at w less e2 sn w cd w. It stays
// exact tens of degrees from the central meridian, where the series of
// Gauss_Kruger drifts. On the sphere it is Gauss_Kruger's closed form, run
// through that vector on the same two-radius block.
#include <cmath>
#include <limits>
#include <memory>

#include "qv/src/engine/math/complex_internal.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_complex_math.h"
#include "qv_constants.h"
#include "qv_spheroid_math.h"

extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector;
extern "C" const qv_prj_vector qv_prj_transverse_mercator_complex_vector;

namespace {

using namespace qv;

constexpr int kSlotScale = 5;
constexpr int kSlotOrigin = 6;

// The double block: a k0 first in both figures; the sphere's second double
// is a k0 / 2 (Gauss_Kruger's block), the ellipsoid's the rest below.
constexpr int kRadius = 0;
constexpr int kHalfRadius = 1;
constexpr int kOneMinusE2 = 1;
constexpr int kE = 2;
constexpr int kRoundoff = 3;        // u, the unit roundoff
constexpr int kTwoRoundoff = 4;     // 2u
constexpr int kRootRoundoff = 5;    // sqrt(u)
constexpr int kOriginNorthing = 6;  // M0
constexpr int kConformal = 7;       // the conformal-latitude series (18 reserved)
constexpr int kSphereCount = 2;
constexpr int kEllipsoidCount = 25;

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

struct constants_deleter {
  void operator()(qv_constants *k) const { qv_constants_del(k); }
};

// M0, the northing of the latitude of origin: the vector's own forward of
// (lambda0, phi0) with a latitude of origin 0, whose block holds M0 = 0 (so
// the recursion stops there). The block of that call is built here rather
// than by the call itself, so that an allocation failure is told apart
// from a point the forward cannot solve (a pole: M0 is then NaN and so is
// every point). False when an allocation failed.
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
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  d[kRadius] = pair->a * k0;
  if (sphere) {
    d[kHalfRadius] = pair->a * k0 / 2.0;
    return count;
  }
  const double u = std::numeric_limits<double>::epsilon() / 2.0;
  d[kOneMinusE2] = 1.0 - pair->e2;
  d[kE] = std::sqrt(pair->e2);
  d[kRoundoff] = u;
  d[kTwoRoundoff] = 2.0 * u;
  d[kRootRoundoff] = std::sqrt(u);
  d[kOriginNorthing] = m0;
  qv_chi_conformal_constants(pair->e2, d + kConformal, 0);
  return count;
}

// The Maclaurin coefficients of sn, cn, dn and E (the integral of dn^2) of
// parameter m in d^2, from d^1 (sn, E) or d^0 (cn, dn) up: to d^7 they
// hold to the working precision for |d| < 1e-3.
struct small_argument {
  double sn[4], cn[4], dn[4], e[3];
};

small_argument small_argument_of(double m) {
  const double m2 = m * m, m3 = m2 * m;
  return {{1.0, -(1.0 + m) / 6.0, (1.0 + 14.0 * m + m2) / 120.0,
           -(1.0 + 135.0 * m + 135.0 * m2 + m3) / 5040.0},
          {1.0, -0.5, (1.0 + 4.0 * m) / 24.0, -(1.0 + 44.0 * m + 16.0 * m2) / 720.0},
          {1.0, -m / 2.0, m * (4.0 + m) / 24.0, -m * (16.0 + 44.0 * m + m2) / 720.0},
          {1.0, -m / 3.0, m * (1.0 + m) / 15.0}};
}

// What every point of a call reads, with the Jacobi tables of e2 (Landen
// sequences and zeta series) built once per call rather than in every
// Newton step.
struct complex_values {
  double lambda0, e2, e, radius, one_minus_e2, two_u, root_u, m0;
  const double *conformal;
  math::ComplexLanden jacobi;
  small_argument small;
  double quarter, quarter_c;  // K(e2) and K(1 - e2), from the zeta series' frequencies
};

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    complex_values v{parms[prj::kSlotCentralMeridian],
                          pair->e2,
                          d[kE],
                          d[kRadius],
                          d[kOneMinusE2],
                          d[kTwoRoundoff],
                          d[kRootRoundoff],
                          d[kOriginNorthing],
                          d + kConformal,
                          math::complex_landen(pair->e2),
                          small_argument_of(pair->e2),
                          0.0,
                          0.0};
    v.quarter = prj::kPi / v.jacobi.zx.frequency;
    v.quarter_c = prj::kPi / v.jacobi.zy.frequency;
    return v;
  };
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
math::SnCnDnIellint2 shifted(const complex_values &v, const math::SnCnDnIellint2 &at,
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
  explicit jacobi_near(const complex_values &v) : v_(v) {}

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
  const complex_values &v_;
  bool anchored_ = false;
  qv_dcomplex anchor_{};
  math::SnCnDnIellint2 at_anchor_{};
};

// Half the Newton step is below sqrt(u) + 2u |w_new|: w_new is the solution.
bool converged(const complex_values &v, qv_dcomplex w, qv_dcomplex w_new) {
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
qv_dcomplex isometric(const complex_values &v, qv_dcomplex s, qv_dcomplex c) {
  return minus(atanh_of_sn(s, c), scaled(v.e, qv_dcomp_atanh(scaled(v.e, s))));
}

// The projected point E(w) - e2 sn w cd w, in units of the radius.
qv_dcomplex projected(const complex_values &v, const math::SnCnDnIellint2 &at) {
  const qv_dcomplex cd = qv_dcomp_div(at.jacobi.cn, at.jacobi.dn);
  return minus(at.iellint2, scaled(v.e2, times(at.jacobi.sn, cd)));
}

// Newton's start: the sphere's solution w0 = asin(tanh zeta), moved to the
// first order in e2 to w0 + e2 (w0 + 3 sin w0 cos w0) / 4, which leaves
// about a hundredth of the distance and saves a Newton step. The move is
// made only where the sphere's start itself converges, to the same
// solution (within 85 degrees of the central meridian and 89.5 of the
// equator), so that no point left unsolved from the sphere's start is
// solved. The start depends on the point alone: a point's image does not
// depend on the points beside it (a start from a neighbour's solution
// would leave that solution's last bits in it).
qv_dcomplex newton_start(const complex_values &v, qv_dcomplex zeta, double dl, double phi) {
  constexpr double kNearLongitude = 85.0 * 0.017453292519943295;
  constexpr double kNearLatitude = 89.5 * 0.017453292519943295;
  const qv_dcomplex w0 = qv_dcomp_asin(qv_dcomp_tanh(zeta));
  if (!(std::fabs(dl) <= kNearLongitude && std::fabs(phi) <= kNearLatitude)) return w0;
  // sin w0 cos w0 = sin(2 w0) / 2.
  const double e = std::exp(2.0 * w0.im), ch = (e + 1.0 / e) * 0.5, sh = (e - 1.0 / e) * 0.5;
  const qv_dcomplex half_sin2 = cx(0.5 * std::sin(2.0 * w0.re) * ch, 0.5 * std::cos(2.0 * w0.re) * sh);
  return plus(w0, scaled(0.25 * v.e2, plus(w0, scaled(3.0, half_sin2))));
}

// The quadrant of the central meridian and the equator that holds the
// point maps onto the rectangle between w = 0, K and iK' on the same side
// (the pole at K, the equator 90 degrees out at iK'). Far out near the
// equator Newton can settle on a root beyond it, where the functions repeat
// or the map covers the plane again, and whose point is not the one asked
// for: such a root is no solution. The signs are those of the point's
// northing and easting (x, y for the inverse, latitude and longitude for
// the forward).
bool in_quadrant(const complex_values &v, qv_dcomplex root, double north, double east) {
  constexpr double kSlack = 0x1p-40;
  const double re = std::copysign(1.0, north) * root.re, im = std::copysign(1.0, east) * root.im;
  return re >= -kSlack && re <= v.quarter + kSlack && im >= -kSlack && im <= v.quarter_c + kSlack;
}

// The forward of a point in the first quadrant of the central meridian and
// the equator; the others are its mirror images, so that the projection's
// symmetry holds to the bit.
bool forward_point(const complex_values &v, const double *in, double *out) {
  const double dl = prj::delta(in[0] - v.lambda0);
  const double phi = prj::pole_guard(in[1]);
  const double chi = qv_phi_to_chi_wconst(v.e2, std::fabs(phi), v.conformal);
  const double psi = chi != 0.0 ? std::log(std::tan(chi / 2.0 + prj::kQuarterPi)) : 0.0;
  const qv_dcomplex zeta = cx(psi, std::fabs(dl));
  qv_dcomplex w = newton_start(v, zeta, dl, phi);
  for (int step = 0; step < kIterations; ++step) {
    const math::JacobiParts parts = math::jacobi_parts(w, v.jacobi);
    const math::SnCnDn jacobi = math::sn_cn_dn(parts, v.jacobi);
    const qv_dcomplex r = minus(isometric(v, jacobi.sn, jacobi.cn), zeta);
    // r / G' with G' = (1 - e2) / (cn dn).
    const qv_dcomplex step_w = scaled(1.0 / v.one_minus_e2, times(r, times(jacobi.cn, jacobi.dn)));
    const qv_dcomplex w_new = minus(w, step_w);
    if (!converged(v, w, w_new)) {
      w = w_new;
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
    const qv_dcomplex bend =
        times(jacobi.sn, plus(qv_dcomp_inv(cd), scaled(v.e2, cd)));
    const qv_dcomplex solution = minus(d, scaled(0.5, times(bend, times(d, d))));
    if (!in_quadrant(v, plus(w, solution), 1.0, 1.0)) return false;
    const math::SnCnDnIellint2 at =
        shifted(v, {jacobi, math::iellint2(parts, w, v.jacobi)}, solution);
    const qv_dcomplex z = projected(v, at);
    out[0] = std::copysign(v.radius * z.im, dl);
    out[1] = std::copysign(v.radius * z.re, phi) - v.m0;
    return !std::isnan(out[1]);  // NaN only from an origin at a pole
  }
  return false;
}

bool inverse_point(const complex_values &v, const double *in, double *out) {
  const qv_dcomplex target = cx((in[1] + v.m0) / v.radius, in[0] / v.radius);
  qv_dcomplex w = target;
  jacobi_near jacobi(v);
  bool solved = false;
  for (int step = 0; step < kIterations && !solved; ++step) {
    const math::SnCnDnIellint2 at = jacobi.at(w);
    const qv_dcomplex r = minus(projected(v, at), target);
    // The derivative dn^2 - e2 d(sn cd)/dw is (1 - e2) / dn^2.
    const qv_dcomplex dn2 = times(at.jacobi.dn, at.jacobi.dn);
    const qv_dcomplex w_new = minus(w, scaled(1.0 / v.one_minus_e2, times(r, dn2)));
    solved = converged(v, w, w_new);
    w = w_new;
  }
  if (!solved || !in_quadrant(v, w, target.re, target.im)) return false;
  const math::SnCnDn at = jacobi.at(w).jacobi;
  qv_dcomplex q = isometric(v, at.sn, at.cn);
  // On the meridian 90 degrees out the principal branch can land on the
  // other side of the central meridian; the longitude has the sign of x.
  if (std::fabs(q.im) > prj::kQuarterPi && q.im * target.im < 0.0)
    q.im -= std::copysign(prj::kPi, q.im);
  const double chi = 2.0 * std::atan(std::exp(q.re)) - prj::kHalfPi;
  out[1] = qv_chi_to_phi_wconst(v.e2, chi, v.conformal);
  out[0] = qv_delta(v.lambda0 + q.im);
  return true;
}

int qv_prj_tm_complex_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals) {
  if (prj::is_sphere(*pair))
    return qv_prj_gauss_kruger_vector.fwd(pair, parms, n, xy, ivals, dvals);
  return prj::transform_counted(dvals, qv_prj_tm_complex_constants, pair, parms, n, xy,
                                values_of(pair, parms), forward_point);
}

int qv_prj_tm_complex_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals) {
  if (prj::is_sphere(*pair))
    return qv_prj_gauss_kruger_vector.inv(pair, parms, n, xy, ivals, dvals);
  return prj::transform_counted(dvals, qv_prj_tm_complex_constants, pair, parms, n, xy,
                                values_of(pair, parms), inverse_point);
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
