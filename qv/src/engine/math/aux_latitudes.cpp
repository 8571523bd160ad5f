// Conformal, authalic and rectifying latitudes and the meridian arc: a
// 7-harmonic series below the series switch, closed forms, iterations or
// elliptic integrals above it, and the precomputed-constant forms.
#include "aux_latitude_coefficients.h"
#include "aux_latitudes_internal.h"
#include "math_internal.h"
#include "qv_spheroid_math.h"

using namespace qv::math;
namespace coef = qv::math::coefficients;

namespace {

constexpr int kInverse = 7;  // offset of the inverse series in a constants array
constexpr int kClosed = 14;  // offset of the closed-form constants

// The coefficients of one series at parameter p (e2 or n), in the
// Chebyshev form P0..P6 of sin 2x (P0 + c (P1 + ... + c P6)), c = cos 2x.
void series_terms(const coef::Harmonics &h, double p, double out[7]) {
  double c[7];
  for (int k = 0; k < 7; ++k) {
    double v = 0.0;
    for (int j = 7; j >= 0; --j) v = v * p + h[k][j];
    c[k] = v;
  }
  out[0] = c[0] - c[2] + c[4] - c[6];
  out[1] = 2.0 * c[1] - 4.0 * c[3] + 6.0 * c[5];
  out[2] = 4.0 * c[2] - 12.0 * c[4] + 24.0 * c[6];
  out[3] = 8.0 * c[3] - 32.0 * c[5];
  out[4] = 16.0 * c[4] - 80.0 * c[6];
  out[5] = 32.0 * c[5];
  out[6] = 64.0 * c[6];
}

// The series at the angle whose double has sine s2 and cosine c2.
double series_at(double s2, double c2, const double p[7]) {
  double s = p[6];
  for (int k = 5; k >= 0; --k) s = s * c2 + p[k];
  return s2 * s;
}

double series_sum(double x, const double p[7]) {
  return series_at(std::sin(2.0 * x), std::cos(2.0 * x), p);
}

double third_flattening(double e2) {
  double s = std::sqrt(1.0 - e2);
  return (1.0 - s) / (1.0 + s);
}

double apply_series(const coef::Harmonics &h, double param, double x) {
  double p[7];
  series_terms(h, param, p);
  return x + series_sum(x, p);
}

// The angle itself on a sphere, at 0 and at the poles.
bool passes_through(double e2, double x) { return is_sphere(e2) || x == 0.0 || at_pole(x); }

// Series and closed-form constants of one auxiliary latitude.
struct AuxKind {
  const coef::Harmonics &forward;
  const coef::Harmonics &inverse;
  bool in_third_flattening;
};

constexpr AuxKind kConformal{coef::phi_to_chi, coef::chi_to_phi, false};
constexpr AuxKind kAuthalic{coef::phi_to_beta, coef::beta_to_phi, false};
constexpr AuxKind kRectifying{coef::phi_to_mu, coef::mu_to_phi, true};

double series_param(const AuxKind &k, double e2) {
  return k.in_third_flattening ? third_flattening(e2) : e2;
}

void store_series(const AuxKind &k, double e2, double *out, int flags) {
  double p = series_param(k, e2);
  if (flags == 0 || (flags & 1)) series_terms(k.forward, p, out);
  if (flags == 0 || (flags & 2)) series_terms(k.inverse, p, out + kInverse);
}

// Whether a precomputing call stores the closed-form constants.
bool fill_series_only(double e2, int flags, const AuxKind &k, double *out) {
  if (flags == 0) {
    store_series(k, e2, out, 0);
    return false;
  }
  if (e2 < kSeriesSwitch) {
    store_series(k, e2, out, flags);
    return true;
  }
  return false;
}

// Closed forms, with the e2-dependent constants passed in.
double conformal_forward(double phi, double e, double half_e) {
  double es = e * std::sin(phi);
  return 2.0 * std::atan(std::tan(kPi / 4.0 + phi / 2.0) * std::pow((1.0 - es) / (1.0 + es), half_e)) -
         kHalfPi;
}

double conformal_inverse(double chi, double e, double half_e) {
  double t = std::tan(kPi / 4.0 + chi / 2.0);
  double phi = chi;
  for (int i = 0; i <= 30000; ++i) {
    double es = e * std::sin(phi);
    double next = 2.0 * std::atan(t * std::pow((1.0 + es) / (1.0 - es), half_e)) - kHalfPi;
    bool done = lib_eq(next, phi) || std::isnan(next);
    phi = next;
    if (done) break;
  }
  return phi;
}

double authalic_forward(double phi, double e2, double e, double two_e, double qp) {
  double s = std::sin(phi), es = e * s;
  double x = (s / (1.0 - e2 * s * s) - std::log((1.0 - es) / (1.0 + es)) / two_e) / qp;
  if (!(std::fabs(x) > 1.0)) return std::asin(x);  // NaN passes through
  return x > 0.0 ? std::asin(1.0) : std::asin(-1.0);
}

// The root of the increasing f(x) = target in [lo, hi], from the guess x, by
// Newton steps kept inside a bracket that shrinks with each evaluation;
// a step that leaves it (far from the root on very flat spheroids, where
// plain Newton diverges) or is not finite is replaced by bisection.
template <typename F, typename Slope>
double increasing_root(F f, Slope slope, double target, double lo, double hi, double x) {
  if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
  for (int step = 0; step < 200; ++step) {
    double miss = f(x) - target;
    if (std::isnan(miss)) return miss;  // NaN input
    if (miss == 0.0) break;
    (miss < 0.0 ? lo : hi) = x;
    double next = x - miss / slope(x);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    bool settled = std::fabs(next - x) <= 1e-16 || lib_eq(next, x);
    x = next;
    if (settled || !(hi > lo)) break;
  }
  return x;
}

double authalic_inverse(double beta, double e2, double e, double two_e, double qp,
                        double half_one_minus_e2) {
  // q(phi) / (1 - e2), odd and increasing on [-pi/2, pi/2], reaches
  // qp sin(beta); solved for |beta| and signed.
  double target = qp * std::fabs(std::sin(beta));
  if (std::isnan(target)) return target;
  auto q = [&](double phi) {
    double s = std::sin(phi), es = e * s;
    return s / (1.0 - e2 * s * s) - std::log((1.0 - es) / (1.0 + es)) / two_e;
  };
  auto slope = [&](double phi) {
    double s = std::sin(phi), r = 1.0 - e2 * s * s;
    return 4.0 * half_one_minus_e2 * std::cos(phi) / (r * r);
  };
  double guess = std::asin(std::fmin(1.0, target * half_one_minus_e2));
  double phi = increasing_root(q, slope, target, 0.0, kHalfPi, guess);
  return std::sin(beta) < 0.0 ? -phi : phi;
}

double rectifying_forward(double phi, double e2, double half_e2, double complete_e) {
  double p = std::fabs(phi);
  double w = qv_w(e2, p);
  double mu = (qv_iellint2amp(p, e2) - half_e2 * std::sin(2.0 * p) / w) / complete_e * kHalfPi;
  return phi < 0.0 ? -mu : mu;
}

double rectifying_inverse(double mu, double e2, double half_e2, double complete_e,
                          double one_minus_e2) {
  double c = std::fabs(mu);
  if (std::isnan(c)) return c;
  double target = c * complete_e / (one_minus_e2 * kHalfPi);
  // The meridian arc over a (1 - e2), increasing with slope 1 / w^3; the
  // rectifying latitude never strays from phi by pi/2, which brackets it.
  auto arc = [&](double phi) {
    return (qv_iellint2amp(phi, e2) - half_e2 * std::sin(2.0 * phi) / qv_w(e2, phi)) / one_minus_e2;
  };
  auto slope = [&](double phi) {
    double w = qv_w(e2, phi);
    return 1.0 / (w * w * w);
  };
  double phi = increasing_root(arc, slope, target, std::fmax(0.0, c - kHalfPi), c + kHalfPi, c);
  return mu < 0.0 ? -phi : phi;
}

struct Authalic {
  double e, two_e, qp, half_one_minus_e2;
  explicit Authalic(double e2)
      : e(std::sqrt(e2)),
        two_e(2.0 * e),
        qp(1.0 / (1.0 - e2) - std::log((1.0 - e) / (1.0 + e)) / (2.0 * e)),
        half_one_minus_e2((1.0 - e2) / 2.0) {}
};

}  // namespace

double qv_phi_to_chi(double e2, double phi) {
  if (passes_through(e2, phi)) return phi;
  if (e2 < kSeriesSwitch) return apply_series(kConformal.forward, e2, phi);
  double e = std::sqrt(e2);
  return conformal_forward(phi, e, e / 2.0);
}

double qv_chi_to_phi(double e2, double chi) {
  if (passes_through(e2, chi)) return chi;
  if (e2 < kSeriesSwitch) return apply_series(kConformal.inverse, e2, chi);
  double e = std::sqrt(e2);
  return conformal_inverse(chi, e, e / 2.0);
}

double qv_phi_to_beta(double e2, double phi) {
  if (passes_through(e2, phi)) return phi;
  if (e2 < kSeriesSwitch) return apply_series(kAuthalic.forward, e2, phi);
  Authalic k(e2);
  return authalic_forward(phi, e2, k.e, k.two_e, k.qp);
}

double qv_beta_to_phi(double e2, double beta) {
  if (passes_through(e2, beta)) return beta;
  if (e2 < kSeriesSwitch) return apply_series(kAuthalic.inverse, e2, beta);
  Authalic k(e2);
  return authalic_inverse(beta, e2, k.e, k.two_e, k.qp, k.half_one_minus_e2);
}

double qv_phi_to_mu(double e2, double phi) {
  if (passes_through(e2, phi)) return phi;
  if (e2 < kSeriesSwitch) return apply_series(kRectifying.forward, third_flattening(e2), phi);
  return rectifying_forward(phi, e2, e2 / 2.0, qv_ellint2(e2));
}

double qv_mu_to_phi(double e2, double mu) {
  if (passes_through(e2, mu)) return mu;
  if (e2 < kSeriesSwitch) return apply_series(kRectifying.inverse, third_flattening(e2), mu);
  return rectifying_inverse(mu, e2, e2 / 2.0, qv_ellint2(e2), 1.0 - e2);
}

namespace {

// The factor of phi in the meridian-arc series, 1 + n^2/4 + n^4/64 + n^6/256.
double arc_leading(double n) {
  double n2 = n * n;
  return 1.0 + n2 * (1.0 / 4.0 + n2 * (1.0 / 64.0 + n2 / 256.0));
}

}  // namespace

double qv_q(double a, double e2, double phi) {
  if (e2 >= kSeriesSwitch) {
    return a * (qv_iellint2amp(phi, e2) - (e2 / 2.0) * std::sin(2.0 * phi) / qv_w(e2, phi));
  }
  double n = third_flattening(e2);
  double p[7];
  series_terms(coef::meridian_arc, n, p);
  return a / (1.0 + n) * (arc_leading(n) * phi + series_sum(phi, p));
}

double qv_q90(double a, double e2) {
  if (e2 >= kSeriesSwitch) return a * qv_ellint2(e2);
  double n = third_flattening(e2);
  return a / (1.0 + n) * arc_leading(n) * kHalfPi;
}

void qv_chi_conformal_constants(double e2, double constants[16], int flags) {
  if (!constants) return;
  if (fill_series_only(e2, flags, kConformal, constants)) return;
  double e = std::sqrt(e2);
  constants[kClosed] = e;
  constants[kClosed + 1] = e / 2.0;
}

void qv_beta_authalic_constants(double e2, double constants[18], int flags) {
  if (!constants) return;
  if (fill_series_only(e2, flags, kAuthalic, constants)) return;
  Authalic k(e2);
  constants[kClosed] = k.e;
  constants[kClosed + 1] = k.two_e;
  constants[kClosed + 2] = k.qp;
  constants[kClosed + 3] = k.half_one_minus_e2;
}

void qv_mu_rectifying_constants(double e2, double constants[17], int flags) {
  if (!constants) return;
  if (fill_series_only(e2, flags, kRectifying, constants)) return;
  constants[kClosed] = e2 / 2.0;
  constants[kClosed + 1] = qv_ellint2(e2);
  constants[kClosed + 2] = 1.0 - e2;
}

double qv_phi_to_chi_wconst(double e2, double phi, const double constants[16]) {
  if (passes_through(e2, phi)) return phi;
  if (!constants) return qv_phi_to_chi(e2, phi);  // nothing precomputed: compute on the spot
  if (e2 < kSeriesSwitch) return phi + series_sum(phi, constants);
  return conformal_forward(phi, constants[kClosed], constants[kClosed + 1]);
}

double qv_chi_to_phi_wconst(double e2, double chi, const double constants[16]) {
  if (passes_through(e2, chi)) return chi;
  if (!constants) return qv_chi_to_phi(e2, chi);  // nothing precomputed: compute on the spot
  if (e2 < kSeriesSwitch) return chi + series_sum(chi, constants + kInverse);
  return conformal_inverse(chi, constants[kClosed], constants[kClosed + 1]);
}

double qv_phi_to_beta_wconst(double e2, double phi, const double constants[18]) {
  if (passes_through(e2, phi)) return phi;
  if (!constants) return qv_phi_to_beta(e2, phi);  // nothing precomputed: compute on the spot
  if (e2 < kSeriesSwitch) return phi + series_sum(phi, constants);
  const double *k = constants + kClosed;
  return authalic_forward(phi, e2, k[0], k[1], k[2]);
}

double qv_beta_to_phi_wconst(double e2, double beta, const double constants[18]) {
  if (passes_through(e2, beta)) return beta;
  if (!constants) return qv_beta_to_phi(e2, beta);  // nothing precomputed: compute on the spot
  if (e2 < kSeriesSwitch) return beta + series_sum(beta, constants + kInverse);
  const double *k = constants + kClosed;
  return authalic_inverse(beta, e2, k[0], k[1], k[2], k[3]);
}

double qv_phi_to_mu_wconst(double e2, double phi, const double constants[17]) {
  if (passes_through(e2, phi)) return phi;
  if (!constants) return qv_phi_to_mu(e2, phi);  // nothing precomputed: compute on the spot
  if (e2 < kSeriesSwitch) return phi + series_sum(phi, constants);
  const double *k = constants + kClosed;
  return rectifying_forward(phi, e2, k[0], k[1]);
}

double qv::math::phi_to_mu_wconst(double e2, double phi, double sin_phi, double cos_phi,
                                  const double constants[17]) {
  if (!constants || e2 >= kSeriesSwitch || passes_through(e2, phi))
    return qv_phi_to_mu_wconst(e2, phi, constants);
  // sin 2phi and cos 2phi from the caller's sine and cosine, no third call.
  return phi + series_at(2.0 * sin_phi * cos_phi, (cos_phi - sin_phi) * (cos_phi + sin_phi),
                         constants);
}

double qv_mu_to_phi_wconst(double e2, double mu, const double constants[17]) {
  if (passes_through(e2, mu)) return mu;
  if (!constants) return qv_mu_to_phi(e2, mu);  // nothing precomputed: compute on the spot
  if (e2 < kSeriesSwitch) return mu + series_sum(mu, constants + kInverse);
  const double *k = constants + kClosed;
  return rectifying_inverse(mu, e2, k[0], k[1], k[2]);
}
