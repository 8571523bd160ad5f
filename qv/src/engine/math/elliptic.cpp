// Arithmetic-geometric mean, Carlson's symmetric integrals, the complete
// and incomplete elliptic integrals and the Jacobi elliptic functions.
#include "elliptic_internal.h"
#include "math_internal.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

// Duplication shrinks the deviations fourfold per step, so a few dozen steps
// reach any tolerance from valid arguments; the cap only ends the loop on
// input that never converges (NaN, negative or degenerate arguments).
constexpr int kCarlsonSteps = 200;
constexpr int kAgmSlots = 50;

// The direct Carlson forms on an amplitude t in [0, pi/2], from its sine s
// and cosine c. 1 - s^2 is taken as c^2 and 1 - m s^2 as c^2 + (1 - m) s^2:
// the same values, but without the cancellation that near t = pi/2 would
// lose half the digits of the amplitude.
struct Amplitude {
  double s, c;
  double cos2() const { return c * c; }
  double delta2(double m) const { return c * c + (1.0 - m) * s * s; }
};

Amplitude amplitude_of(double t) { return {std::sin(t), std::cos(t)}; }
Amplitude amplitude_from_sine(double s) { return {s, std::sqrt(std::fmax(0.0, 1.0 - s * s))}; }

double direct_f(Amplitude a, double m) { return a.s * qv_rf(a.cos2(), a.delta2(m), 1.0); }

double direct_e(Amplitude a, double m) {
  // On m = 1 the integrand is cos t and the integral sin t; the Carlson
  // forms would meet RF(0, 0, 1) at the quarter period.
  if (m == 1.0) return a.s;
  double s3 = a.s * a.s * a.s;
  return direct_f(a, m) - (m / 3.0) * s3 * qv_rd(a.cos2(), a.delta2(m), 1.0);
}

double direct_pi(double n, Amplitude a, double m) {
  double s2 = a.s * a.s;
  return direct_f(a, m) + (n / 3.0) * s2 * a.s * qv_rj(a.cos2(), a.delta2(m), 1.0, 1.0 - n * s2);
}

// Quarter-period reduction: the integral for amplitude |phi| from the
// complete integral and a direct form on [0, pi/2], signed like phi.
template <typename Direct>
double reduce(double phi, double complete, Direct direct) {
  double p = std::fabs(phi);
  double k = std::floor(p / kHalfPi);
  double r;
  if (k == 0.0) {
    r = direct(amplitude_of(p));
  } else if (std::fmod(k, 2.0) == 0.0) {
    r = k * complete + direct(amplitude_of(p - k * kHalfPi));
  } else {
    r = (k + 1.0) * complete - direct(amplitude_of((k + 1.0) * kHalfPi - p));
  }
  return phi >= 0.0 ? r : -r;
}

}  // namespace

int qv_agm(double a[], double b[], double c[], int n) {
  if (n <= 1) return n - 1;
  if (!a || !b || !c) return -1;  // no arrays: nothing filled
  for (int i = 1; i < n; ++i) {
    a[i] = (a[i - 1] + b[i - 1]) * 0.5;
    b[i] = std::sqrt(a[i - 1] * b[i - 1]);
    c[i] = (a[i - 1] - b[i - 1]) * 0.5;
    if (std::fabs(c[i]) < kTol) return i;
  }
  return n - 1;
}

double qv_rf(double x, double y, double z) {
  if (!(x >= 0.0 && y >= 0.0 && z >= 0.0)) return nan_value();
  for (int step = 0;; ++step) {
    double mu = (x + y + z) / 3.0;
    double dx = 2.0 - (mu + x) / mu, dy = 2.0 - (mu + y) / mu, dz = 2.0 - (mu + z) / mu;
    if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) {
      double e2 = dx * dy - dz * dz, e3 = dx * dy * dz;
      return (1.0 + (e2 / 24.0 - 0.1 - (3.0 / 44.0) * e3) * e2 + e3 / 14.0) / std::sqrt(mu);
    }
    if (step == kCarlsonSteps) return nan_value();
    double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double lambda = sx * (sy + sz) + sy * sz;
    x = (x + lambda) * 0.25;
    y = (y + lambda) * 0.25;
    z = (z + lambda) * 0.25;
  }
}

double qv_rd(double x, double y, double z) {
  if (!(x >= 0.0 && y >= 0.0 && z >= 0.0)) return nan_value();
  double sum = 0.0, fac = 1.0;
  for (int step = 0;; ++step) {
    double mu = (x + y + 3.0 * z) * 0.2;
    double dx = (mu - x) / mu, dy = (mu - y) / mu, dz = (mu - z) / mu;
    if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) {
      double ea = dx * dy, eb = dz * dz, ec = ea - eb, ed = ea - 6.0 * eb, ee = ed + 2.0 * ec;
      double series = 1.0 + ed * (-3.0 / 14.0 + (9.0 / 88.0) * ed - (9.0 / 52.0) * dz * ee) +
                      dz * ((1.0 / 6.0) * ee + dz * (-(9.0 / 22.0) * ec + dz * (3.0 / 26.0) * ea));
      return 3.0 * sum + fac * series / (mu * std::sqrt(mu));
    }
    if (step == kCarlsonSteps) return nan_value();
    double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double lambda = sx * (sy + sz) + sy * sz;
    sum += fac / (sz * (z + lambda));
    fac *= 0.25;
    x = (x + lambda) * 0.25;
    y = (y + lambda) * 0.25;
    z = (z + lambda) * 0.25;
  }
}

double qv_rc(double x, double y) {
  if (!(x >= 0.0 && y > 0.0)) return nan_value();
  double mu = (x + 2.0 * y) / 3.0;
  double s = (y + mu) / mu - 2.0;
  for (int step = 0; std::fabs(s) >= 5e-5; ++step) {
    if (step == kCarlsonSteps) return nan_value();
    double lambda = 2.0 * std::sqrt(x) * std::sqrt(y) + y;
    x = (x + lambda) * 0.25;
    y = (y + lambda) * 0.25;
    mu = (x + 2.0 * y) / 3.0;
    s = (y + mu) / mu - 2.0;
  }
  return (1.0 + s * s * (0.3 + s * (1.0 / 7.0 + s * (0.375 + (9.0 / 22.0) * s)))) / std::sqrt(mu);
}

double qv_rj(double x, double y, double z, double p) {
  if (!(x >= 0.0 && y >= 0.0 && z >= 0.0) || std::isnan(p)) return nan_value();
  double sum = 0.0, fac = 1.0;
  for (int step = 0;; ++step) {
    double mu = (x + y + z + 2.0 * p) * 0.2;
    double dx = (mu - x) / mu, dy = (mu - y) / mu, dz = (mu - z) / mu, dp = (mu - p) / mu;
    if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4 && std::fabs(dz) < 1e-4) {
      double ea = dx * (dy + dz) + dy * dz, eb = dx * dy * dz, ec = dp * dp;
      double ed = ea - 3.0 * ec, ee = eb + 2.0 * dp * (ea - ec);
      double series = 1.0 + ed * (-3.0 / 14.0 + (9.0 / 88.0) * ed - (9.0 / 52.0) * ee) +
                      eb * (1.0 / 6.0 + dp * (-3.0 / 11.0 + (3.0 / 26.0) * dp)) +
                      dp * ea * (1.0 / 3.0 - (3.0 / 22.0) * dp) - (1.0 / 3.0) * dp * ec;
      return 3.0 * sum + fac * series / (mu * std::sqrt(mu));
    }
    if (step == kCarlsonSteps) return nan_value();
    double sx = std::sqrt(x), sy = std::sqrt(y), sz = std::sqrt(z);
    double lambda = sx * (sy + sz) + sy * sz;
    double alpha = p * (sx + sy + sz) + sx * sy * sz;
    alpha *= alpha;
    double beta = p * (p + lambda) * (p + lambda);
    sum += fac * qv_rc(alpha, beta);
    fac *= 0.25;
    x = (x + lambda) * 0.25;
    y = (y + lambda) * 0.25;
    z = (z + lambda) * 0.25;
    p = (p + lambda) * 0.25;
  }
}

double qv_ellint1(double m) {
  if (m < 1.0) return qv_rf(0.0, 1.0 - m, 1.0);
  if (near(m, 1.0, kTol52)) return inf_value();
  return nan_value();
}

double qv_ellint2(double m) {
  if (m < 1.0) return qv_rf(0.0, 1.0 - m, 1.0) - (m / 3.0) * qv_rd(0.0, 1.0 - m, 1.0);
  if (near(m, 1.0, kTol52)) return 1.0;
  return nan_value();
}

double qv_ellint3(double n, double m) {
  if (n == 0.0) return qv_ellint1(m);
  if (n == 1.0 || m == 1.0) return inf_value();
  if (n > 1.0 && m <= 0.0) return nan_value();
  if (m > 1.0) return nan_value();
  return qv_rf(0.0, 1.0 - m, 1.0) + (n / 3.0) * qv_rj(0.0, 1.0 - m, 1.0, 1.0 - n);
}

double qv_rect_r(double a, double e2) {
  if (is_sphere(e2)) return a;
  return a * qv_ellint2(e2) / kHalfPi;
}

double qv_iellint1amp(double phi, double m) {
  if (m > 1.0) return phi == 0.0 ? 0.0 : nan_value();
  if (m == 1.0) {
    double p = std::fabs(phi);
    if (!(p <= kHalfPi || near(p, kHalfPi, kTol52))) return nan_value();
    double s = std::sin(p);
    double r = s == 1.0 ? inf_value() : 0.5 * std::log((1.0 + s) / (1.0 - s));
    return phi >= 0.0 ? r : -r;
  }
  return reduce(phi, qv_ellint1(m), [m](Amplitude a) { return direct_f(a, m); });
}

double qv_iellint2amp(double phi, double m) {
  if (m > 1.0) return phi == 0.0 ? 0.0 : nan_value();
  return reduce(phi, qv_ellint2(m), [m](Amplitude a) { return direct_e(a, m); });
}

namespace {

// Pi(n; phi | m) for n >= 1 and m < 1 through F, E and a logarithm, on the
// amplitude reduced into [-pi/2, pi/2] by a multiple of pi.
double reduced_amplitude(double phi) { return phi - kPi * std::round(phi / kPi); }

double third_kind(double n, double phi, double m);

// The periodic rule of m == 1: the amplitude is brought within one period
// of 2 pi and the rule set is tried again below the critical amplitude.
double periodic(double n, double phi, double m, double crit, int depth) {
  double l = std::fmod(phi, kTwoPi);
  if (std::fabs(l) > crit) l -= kTwoPi * sign_of(phi);
  if (crit > std::fabs(l)) return depth < 2 ? third_kind(n, l, m) : nan_value();
  if (near(std::fabs(l), crit, kTol53)) return l < 0.0 ? -inf_value() : inf_value();
  return nan_value();
}

double third_kind_at(double n, double phi, double m, int depth) {
  double p = std::fabs(phi);
  double h = std::sin(phi) * std::sin(phi);
  double crit = (n >= 1.0 || m >= 1.0) ? std::asin(std::sqrt(1.0 / std::fmax(n, m))) : 0.0;
  double signed_inf = phi < 0.0 ? -inf_value() : inf_value();
  auto reduction = [&] {
    return reduce(phi, qv_ellint3(n, m), [n, m](Amplitude a) { return direct_pi(n, a, m); });
  };
  if (n == 0.0) return qv_iellint1amp(phi, m);
  if (n < 1.0) {
    if (near(m, 1.0, kTol53) && (p > kHalfPi || near(p, kHalfPi, kTol53))) return signed_inf;
    if (m > 1.0 && p > std::asin(std::sqrt(1.0 / m))) return nan_value();
    return reduction();
  }
  if (n == 1.0) {
    if (m > 1.0 && p > std::asin(std::sqrt(1.0 / m))) return nan_value();
    if (m == 1.0 && p >= crit) return periodic(n, phi, m, crit, depth);
    if (m < 1.0) {
      if (near(h, 1.0, kTol53)) return std::sin(phi) < 0.0 ? -inf_value() : inf_value();
      double t = reduced_amplitude(phi);
      return qv_iellint1amp(t, m) -
             (qv_iellint2amp(t, m) - qv_w(m, t) * qv_tan_eps(t, kTol53)) / (1.0 - m);
    }
    return reduction();
  }
  if (n > 1.0) {
    if (m > 1.0) {
      if (p < crit) return reduction();
      if (near(n, m, kTol53)) return near(p, crit, kTol53) ? signed_inf : nan_value();
      double t = std::fmod(phi, kPi);
      if (std::fabs(t) > crit) t -= kPi * sign_of(t);
      if (crit > std::fabs(t)) return depth < 2 ? third_kind_at(n, t, m, depth + 1) : nan_value();
      if (near(std::fabs(t), crit, kTol53)) return t < 0.0 ? -inf_value() : inf_value();
      return nan_value();
    }
    if (m == 1.0 && p >= crit) return periodic(n, phi, m, crit, depth);
    if (m < 1.0) {
      if (h > 1.0 / n) return nan_value();
      double t = reduced_amplitude(phi);
      double p1 = std::sqrt(n - 1.0 - m + m / n);
      double d = qv_w(m, t), tn = qv_tan_eps(t, kTol53);
      return qv_iellint1amp(t, m) - third_kind_at(m / n, t, m, depth + 1) +
             std::log((d + p1 * tn) / (d - p1 * tn)) / (2.0 * p1);
    }
    return reduction();
  }
  return nan_value();
}

double third_kind(double n, double phi, double m) { return third_kind_at(n, phi, m, 1); }

}  // namespace

double qv_iellint3amp(double n, double phi, double m) { return third_kind_at(n, phi, m, 0); }

double qv_elliptic1_complete(double m) { return qv_ellint1(m); }
double qv_elliptic2_complete(double m) { return qv_ellint2(m); }
double qv_elliptic3_complete(double n, double m) { return qv_ellint3(n, m); }
double qv_elliptic1(double phi, double m) { return qv_iellint1amp(phi, m); }
double qv_elliptic2(double phi, double m) { return qv_iellint2amp(phi, m); }
double qv_elliptic3(double n, double phi, double m) { return qv_iellint3amp(n, phi, m); }

namespace qv::math {

AgmTable agm_table(double m) {
  static_assert(AgmTable::kSlots == kAgmSlots);
  double a[kAgmSlots], b[kAgmSlots], c[kAgmSlots];
  a[0] = 1.0;
  b[0] = std::sqrt(1.0 - m);
  c[0] = std::sqrt(m);
  AgmTable t;
  t.m = m;
  t.n = qv_agm(a, b, c, kAgmSlots);
  t.scale = std::pow(2.0, t.n) * a[t.n];
  for (int j = 0; j <= t.n; ++j) t.c_over_a[j] = c[j] / a[j];
  return t;
}

Jacobi jacobi_agm(double u, double m) { return jacobi_agm(u, agm_table(m)); }

namespace {

// The arc sine of the descending loop. The last levels' arguments fall
// below 2^-26, where the arc sine rounds to its argument: skipping the
// call there gives the same double.
double level_asin(double s) { return std::fabs(s) < 0x1p-26 ? s : std::asin(s); }

// One level of the descending loop: phi1 keeps the level above.
void descend(const AgmTable &t, int j, double &phi, double &phi1) {
  phi1 = phi;
  phi = (level_asin(t.c_over_a[j] * std::sin(phi)) + phi) * 0.5;
}

Jacobi jacobi_at(double phi, double phi1, double m) {
  double sn = std::sin(phi), cn = std::cos(phi), divisor = std::cos(phi1 - phi);
  // Where cn is near 0 the divisor is too, and their ratio loses the
  // absolute error of cn; dn^2 = cn^2 + (1 - m) sn^2 keeps it there.
  if (std::fabs(divisor) < 0.25) return {sn, cn, std::sqrt(cn * cn + (1.0 - m) * sn * sn)};
  return {sn, cn, cn / divisor};
}

}  // namespace

Jacobi jacobi_agm(double u, const AgmTable &t) {
  double phi = t.scale * u;
  double phi1 = phi;
  for (int j = t.n; j >= 1; --j) descend(t, j, phi, phi1);
  return jacobi_at(phi, phi1, t.m);
}

// Two independent loops run side by side, so that one's sine and arc sine
// overlap the other's; each gives what jacobi_agm gives alone.
JacobiPair jacobi_agm_pair(double u, const AgmTable &t, double v, const AgmTable &w) {
  double phi = t.scale * u, phi1 = phi, psi = w.scale * v, psi1 = psi;
  int j = t.n, k = w.n;
  for (; j >= 1 && k >= 1; --j, --k) {
    descend(t, j, phi, phi1);
    descend(w, k, psi, psi1);
  }
  for (; j >= 1; --j) descend(t, j, phi, phi1);
  for (; k >= 1; --k) descend(w, k, psi, psi1);
  return {jacobi_at(phi, phi1, t.m), jacobi_at(psi, psi1, w.m)};
}

Jacobi jacobi(double u, double m) {
  if (m == 0.0) return {qv_sin_eps(u, kTol52), qv_cos_eps(u, kTol52), 1.0};
  if (m == 1.0) {
    double sech = 1.0 / std::cosh(u);
    return {std::tanh(u), sech, sech};
  }
  if (m > 1.0) {
    // Reciprocal-modulus transformation onto the parameter 1/m < 1.
    double r = std::sqrt(m);
    Jacobi j = jacobi(u * r, 1.0 / m);
    return {std::sqrt(1.0 / m) * j.sn, j.dn, j.cn};
  }
  return jacobi_agm(u, m);
}

LandenTable landen_table(double m) {
  // Quadratic convergence: once a and the root agree to sqrt(eps) / 10,
  // the next level would agree to the working precision.
  constexpr double kLevelTolerance = 1.4901161193847656e-09;  // 2^-26 / 10, rounded up
  LandenTable t{};
  double mc = 1.0 - m, a = 1.0, c = 1.0;
  int l = 0;
  while (l < LandenTable::kSlots) {
    t.a[l] = a;
    mc = std::sqrt(mc);
    t.root[l] = mc;
    c = (a + mc) * 0.5;
    ++l;
    if (!(std::fabs(a - mc) > kLevelTolerance * a)) break;
    mc *= a;
    a = c;
  }
  t.n = l;
  t.scale = c;
  return t;
}

Jacobi jacobi_landen(double u, const LandenTable &t) {
  const double x = u * t.scale;
  double sn = std::sin(x), cn = std::cos(x), dn = 1.0;
  if (sn == 0.0) return {sn, cn, dn};
  // Back up the levels with c = cn / sn of the level times the scale so
  // far; sn comes back from c alone, so its sign is the only thing kept.
  double a = cn / sn, c = t.scale * a;
  for (int l = t.n - 1; l >= 0; --l) {
    const double b = t.a[l];
    a *= c;
    c *= dn;
    dn = (t.root[l] + a) / (b + a);
    a = c / b;
  }
  const double r = 1.0 / std::sqrt(c * c + 1.0);
  sn = std::signbit(sn) ? -r : r;
  return {sn, c * sn, dn};
}

ZetaSeries zeta_series(double m) {
  // Terms below 2^-56 no longer reach a value of E near its argument.
  constexpr double kNegligible = 0x1p-56;
  ZetaSeries z{};
  const double k = qv_ellint1(m), kc = qv_ellint1(1.0 - m);
  z.e_over_k = qv_ellint2(m) / k;
  z.frequency = kPi / k;
  const double q = std::exp(-kPi * kc / k);
  double qj = 1.0;
  for (int j = 0; j < ZetaSeries::kSlots; ++j) {
    qj *= q;
    const double c = z.frequency * 2.0 * qj / (1.0 - qj * qj);
    if (!(c >= kNegligible)) {
      z.terms = j;
      return z;
    }
    z.coefficient[j] = c;
  }
  z.terms = 0;  // the table is too short for this nome
  return z;
}

double iellint2_series(double u, const ZetaSeries &z) {
  const double t = u * z.frequency, s = std::sin(t), c2 = 2.0 * std::cos(t);
  // Clenshaw's sum of coefficient[j] sin((j + 1) t).
  double b1 = 0.0, b2 = 0.0;
  for (int j = z.terms - 1; j >= 0; --j) {
    const double b0 = z.coefficient[j] + c2 * b1 - b2;
    b2 = b1;
    b1 = b0;
  }
  return u * z.e_over_k + b1 * s;
}

double ellint2_direct(double s, double m) { return direct_e(amplitude_from_sine(s), m); }
double ellint2_direct(double s, double c, double m) { return direct_e({s, c}, m); }

}  // namespace qv::math

double qv_sn(double u, double m) { return jacobi(u, m).sn; }
double qv_cn(double u, double m) { return jacobi(u, m).cn; }
double qv_dn(double u, double m) { return jacobi(u, m).dn; }

double qv_iellint1(double u, double m) {
  double uu = std::fabs(u);
  double r;
  if (m >= 1.0) {
    r = std::asin(qv_sn(uu, m));
  } else {
    double k = qv_ellint1(m);
    double q = std::floor(uu / k);
    if (q == 0.0) {
      r = std::asin(qv_sn(uu, m));
    } else if (std::fmod(q, 2.0) != 0.0) {
      r = (q + 1.0) * kHalfPi - std::asin(qv_sn(k * (q + 1.0) - uu, m));
    } else {
      r = q * kHalfPi + std::asin(qv_sn(uu - k * q, m));
    }
  }
  return u < 0.0 ? -r : r;
}

double qv_iellint2(double u, double m) { return qv_iellint2amp(qv_iellint1(u, m), m); }

double qv_iellint3(double n, double u, double m) {
  return qv_iellint3amp(n, qv_iellint1(u, m), m);
}

namespace {

struct ComplexJacobi {
  Jacobi x, y;
  double delta;
};

ComplexJacobi complex_jacobi(double x, double y, double m) {
  ComplexJacobi r{jacobi(x, m), jacobi(y, 1.0 - m), 0.0};
  r.delta = r.y.cn * r.y.cn + m * r.x.sn * r.x.sn * r.y.sn * r.y.sn;
  return r;
}

}  // namespace

void qv_zsn(double x, double y, double m, double *re, double *im) {
  ComplexJacobi j = complex_jacobi(x, y, m);
  put(re, j.x.sn * j.y.dn / j.delta);
  put(im, j.x.cn * j.x.dn * j.y.sn * j.y.cn / j.delta);
}

void qv_zcn(double x, double y, double m, double *re, double *im) {
  ComplexJacobi j = complex_jacobi(x, y, m);
  put(re, j.x.cn * j.y.cn / j.delta);
  put(im, -j.x.sn * j.x.dn * j.y.sn * j.y.dn / j.delta);
}

void qv_zdn(double x, double y, double m, double *re, double *im) {
  ComplexJacobi j = complex_jacobi(x, y, m);
  put(re, j.x.dn * j.y.cn * j.y.dn / j.delta);
  put(im, -m * j.x.sn * j.x.cn * j.y.sn / j.delta);
}

void qv_ziellint2(double x, double y, double m, double *re, double *im) {
  ComplexJacobi j = complex_jacobi(x, y, m);
  double s = j.x.sn, c = j.x.cn, d = j.x.dn, s1 = j.y.sn, c1 = j.y.cn, d1 = j.y.dn;
  put(re, qv_iellint2(x, m) + m * s * c * d * s1 * s1 / j.delta);
  put(im, y - qv_iellint2(y, 1.0 - m) + d1 * s1 / c1 * (1.0 - m * s * s / j.delta));
}
