// The Hotine oblique Mercator core: the constants from a centre and the
// azimuth of the central line there, or from two points on the central
// line, and the skew coordinates (v, u) of the ellipsoidal oblique Mercator
// with B, A, E, gamma0 and lambda0, Snyder's t taken as exp(-psi) through
// the conformal latitude. Both constants fill one block layout, so the
// per-point formulas are the same for both.
#include "qv/src/engine/projections/hotine_oblique_mercator.h"

#include <algorithm>
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv_constants.h"
#include "qv_geodesic.h"
#include "qv_hotine.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using namespace qv::prj::hotine;
using prj::kHalfPi;
using prj::kPi;
using prj::kQuarterPi;

constexpr int kSlotLatitude1 = 3;
constexpr int kSlotLatitude2 = 4;
constexpr int kSlotScale = 5;
constexpr int kSlotAzimuth = 7;
constexpr int kSlotLongitude1 = 8;
constexpr int kSlotLongitude2 = 9;
constexpr int kSlotLongitudeOfCenter = 10;
constexpr int kSlotLatitudeOfCenter = 11;

// pi/2 - 2e-7: a centre or control point at a pole is moved this far off
// it, where the central line's constants are finite.
constexpr double kOffPole = 1.5707961267948967;

double off_pole(double phi) { return phi >= 0.0 ? kOffPole : -kOffPole; }

// Below 2^-48 the figure is the sphere: e2 is taken as 0 throughout, so
// that such a figure gives the sphere's bits.
double figure_e2(const qv_spheroid_pair &pair) { return prj::is_sphere(pair) ? 0.0 : pair.e2; }

// psi = ln tan(pi/4 + chi/2), 0 on the equator itself.
double isometric_latitude(double e2, double phi, const double *conformal) {
  if (phi == 0.0) return 0.0;
  if (std::fabs(phi) < prj::kInsidePoles)
    return prj::isometric(prj::conformal_sin_cos(e2, phi, e2 == 0.0 ? nullptr : conformal));
  return std::log(std::tan(qv_phi_to_chi_wconst(e2, phi, conformal) / 2.0 + kQuarterPi));
}

// What the central line's latitude of centre gives: B, A, D, ln E, and
// B psi_c + ln E (Snyder's ln F), with the conformal series filled. ln F is
// the isometric latitude of the centre on the aposphere, whose sine is
// sin phic / B (so that D = cosh ln F): atanh of it keeps every digit near
// the equator, where D = A cos phic / w - 1 is of the order of phic^2 and
// ln(D + sqrt(D^2 - 1)) rounds to a few digits or to 0 (a centre 1e-6 rad
// off the equator took ln F = 0 and its line for the equator).
struct centre_line {
  double b, a_scaled, d, ln_e, ln_f, tanh_f;
};

centre_line centre_constants(const qv_spheroid_pair &pair, double e2, double phic, double *block) {
  const double a = pair.a, s = std::sin(phic), c = std::cos(phic);
  centre_line l{};
  l.b = std::sqrt(1.0 + e2 * c * c * c * c / (1.0 - e2));
  l.a_scaled = l.b * a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
  qv_chi_conformal_constants(e2, block + kConformal, 0);
  const double psic = isometric_latitude(e2, phic, block + kConformal);
  const double t = s / l.b;
  l.tanh_f = t;
  l.d = 1.0 / std::sqrt((1.0 - t) * (1.0 + t));
  l.ln_f = std::atanh(t);
  l.ln_e = l.ln_f - l.b * psic;
  return l;
}

// Where the centre lies on the central line: l = B (lambdac - lambda0), its
// longitude from the natural origin on the aposphere, and the arc sigma
// from the natural origin to it, u_c = (A k0 / B) sigma. They are the
// right spherical triangle of the natural origin, the centre and the
// centre's foot on the aposphere's equator (legs l and chi_c, hypotenuse
// sigma, the azimuth alphac at the centre): tan l = sin chi_c tan alphac
// and tan sigma = tan chi_c / cos alphac. asin(sinh(ln F) tan gamma0) is the
// same l, but it loses half the digits where the line runs nearly east at
// the centre (alphac near 90 degrees, its argument near 1): 4 cm on the
// ground at 47 degrees. cos alphac >= 0 after the fold.
struct centre_position {
  double l, sigma;
};
centre_position centre_on_line(double ln_f, double sin_alpha, double cos_alpha) {
  return {std::atan2(std::tanh(ln_f) * sin_alpha, cos_alpha),
          std::atan2(std::sinh(ln_f), cos_alpha)};
}

void store_gamma0(double *d, double gamma0) {
  d[kHalfGamma0] = gamma0 / 2.0;
  d[kCosGamma0] = cos_exact(gamma0);
  d[kSinGamma0] = std::sin(gamma0);
}

// gamma0 of the azimuth at the centre: sin gamma0 = sin alphac / D, and
// cos gamma0 from cos^2 alphac + sin^2 alphac tanh^2 ln F, its own terms,
// rather than from asin of a value near 1 (the central line nearly along
// the equator, where cos gamma0 is what v is made of).
void store_gamma0_of_azimuth(double *d, const centre_line &l) {
  const double sin_g = d[kSinAlpha] / l.d, cos_g = std::hypot(d[kCosAlpha], d[kSinAlpha] * l.tanh_f);
  d[kHalfGamma0] = std::atan2(sin_g, cos_g) / 2.0;
  d[kCosGamma0] = cos_g;
  d[kSinGamma0] = sin_g;
}

void store_scale(double *d, const centre_line &l, double k0) {
  d[kB] = l.b;
  d[kLnE] = l.ln_e;
  d[kAkOverB] = l.a_scaled * k0 / l.b;
  d[kBOverAk] = l.b / (l.a_scaled * k0);
}

// The azimuth form's block into d (29 doubles, zero-filled).
void fill_azimuth(double *d, const qv_spheroid_pair &pair, const double *parms) {
  const double e2 = figure_e2(pair), k0 = parms[kSlotScale];
  double alpha = parms[kSlotAzimuth], lambdac = parms[kSlotLongitudeOfCenter];
  double phic = parms[kSlotLatitudeOfCenter];
  // The azimuth at a pole is the direction of the central line through it.
  if (prj::at_pole(phic)) {
    if (phic >= 0.0) {
      lambdac = qv_delta(alpha + kPi);
      alpha = 0.0;
    } else {
      lambdac = qv_delta(alpha);
      alpha = kPi;
    }
    phic = off_pole(phic);
  }
  // alpha and alpha +- pi give one central line.
  alpha = qv_delta(alpha);
  if (prj::lib_eq(std::fabs(alpha), kHalfPi))
    alpha = kHalfPi;
  else if (std::fabs(alpha) > kHalfPi)
    alpha += alpha >= 0.0 ? -kPi : kPi;
  d[kCosAlpha] = cos_exact(alpha);
  d[kSinAlpha] = std::sin(alpha);
  const centre_line l = centre_constants(pair, e2, phic, d);
  store_scale(d, l, k0);
  store_gamma0_of_azimuth(d, l);
  const centre_position c = centre_on_line(l.ln_f, d[kSinAlpha], d[kCosAlpha]);
  d[kLambda0] = qv_delta(lambdac - c.l / l.b);
  d[kUc] = d[kAkOverB] * c.sigma;
}

// Why the two-point constants give no block.
enum class two_point { ok, coinciding, unreachable };

// The two-point form's block into d; steps up to gamma0 only when
// `complete` is false (the cores read no more).
two_point fill_two_point(double *d, const qv_spheroid_pair &pair, const double *parms,
                         bool complete) {
  const double e2 = figure_e2(pair), k0 = parms[kSlotScale];
  double phi1 = parms[kSlotLatitude1], phi2 = parms[kSlotLatitude2];
  double lambda1 = parms[kSlotLongitude1], lambda2 = parms[kSlotLongitude2];
  double phic = parms[kSlotLatitudeOfCenter];
  if (prj::lib_eq(lambda1, lambda2) && prj::lib_eq(phi1, phi2)) return two_point::coinciding;
  if (prj::at_pole(phi1) && prj::at_pole(phi2) && prj::lib_eq(phi1, phi2))
    return two_point::coinciding;
  if (d == nullptr) return two_point::ok;
  // A point at a pole lies on the meridian of the other.
  if (prj::at_pole(phic)) phic = off_pole(phic);
  if (prj::at_pole(phi1)) {
    phi1 = off_pole(phi1);
    lambda1 = lambda2;
  }
  if (prj::at_pole(phi2)) {
    phi2 = off_pole(phi2);
    lambda2 = lambda1;
  }
  const centre_line l = centre_constants(pair, e2, phic, d);
  store_scale(d, l, k0);
  const double b = l.b, ln_e = l.ln_e;
  const double psi1 = isometric_latitude(e2, phi1, d + kConformal);
  const double psi2 = isometric_latitude(e2, phi2, d + kConformal);
  // The short way between the two longitudes.
  double dl = lambda1 - lambda2;
  if (std::fabs(dl) > kPi) {
    lambda2 += dl >= 0.0 ? 2.0 * kPi : -2.0 * kPi;
    dl = lambda1 - lambda2;
  }
  const double j = std::tanh(b / 2.0 * (psi1 + psi2) + ln_e);
  const double p = std::tanh(b / 2.0 * (psi1 - psi2));
  // Both points on the equator with the centre there leave 0 / 0: the
  // central line is the equator, its origin midway between the points.
  const double q = std::tan(b / 2.0 * dl) * j;
  const double lambda0 =
      qv_delta((lambda1 + lambda2) / 2.0 - (q == 0.0 && p == 0.0 ? 0.0 : std::atan(q / p)) / b);
  d[kLambda0] = lambda0;
  double gamma0;
  if (e2 == 0.0 && phi1 == 0.0) {
    // On the sphere from the equator: the great circle's own azimuth.
    double z = 0.0;
    qv_geodesic_distance(pair.a, 0.0, lambda1, 0.0, qv_delta(lambda2), phi2, nullptr, &z, nullptr);
    if (std::fabs(z) > kHalfPi) z = (std::fabs(z) - kPi) * math::sign_of(z);
    gamma0 = z;
  } else {
    gamma0 = std::atan(std::sin(b * qv_delta(lambda1 - lambda0)) / std::sinh(b * psi1 + ln_e));
  }
  store_gamma0(d, gamma0);
  if (!complete) return two_point::ok;
  const double sin_alpha = l.d * d[kSinGamma0];
  if (std::fabs(sin_alpha) > 1.0) return two_point::unreachable;
  const double alpha = std::asin(sin_alpha);
  d[kSinAlpha] = sin_alpha;
  d[kCosAlpha] = cos_exact(alpha);
  d[kUc] = d[kAkOverB] * centre_on_line(l.ln_f, d[kSinAlpha], d[kCosAlpha]).sigma;
  return two_point::ok;
}

// sinh and cosh of x from one exp (sinh to an absolute 1e-16 near 0,
// which is all that q itself holds).
struct hyperbolic {
  double sinh, cosh;
};
hyperbolic hyperbolic_of(double x) {
  const double e = std::exp(x), inverse = 1.0 / e;
  return {0.5 * (e - inverse), 0.5 * (e + inverse)};
}

// atan2(y, x), by the cheaper atan where x is positive (the usual case:
// within 90 degrees of the natural origin on the aposphere).
double angle_of(double y, double x) { return x > 0.0 ? std::atan(y / x) : std::atan2(y, x); }

// 1/2 ln((1 + u) / (1 - u)), keeping its relative precision near 0.
double atanh_of(double u) { return 0.5 * std::log1p(2.0 * u / (1.0 - u)); }

struct core_values {
  double e2, b, ln_e, lambda0, sin_g, cos_g, half_g, ak_b, b_ak;
  const double *conformal;
};
core_values core_of(const qv_spheroid_pair &pair, const double *d) {
  return {figure_e2(pair), d[kB],          d[kLnE],     d[kLambda0], d[kSinGamma0],
          d[kCosGamma0],   d[kHalfGamma0], d[kAkOverB], d[kBOverAk], d + kConformal};
}

// The points go in blocks through three stages, each of one or two
// independent calls per point (psi; exp and the sine and cosine of the
// longitude; atan and log), so that the calls of a block overlap.
struct forward_stage {
  double sinh, cosh, sin_l, cos_l;
};

void forward_points(const core_values &c, int n, double (*xy)[2]) {
  prj::each_block(n, xy, [c](int count, double(*block)[2]) {
    double psi[prj::kPointBlock];
    forward_stage st[prj::kPointBlock];
    for (int i = 0; i < count; ++i) {
      const double phi = block[i][1];
      psi[i] = prj::at_pole(phi) ? 0.0 : isometric_latitude(c.e2, phi, c.conformal);
    }
    for (int i = 0; i < count; ++i) {
      const double bl = c.b * prj::delta(block[i][0] - c.lambda0);
      const hyperbolic q = hyperbolic_of(c.b * psi[i] + c.ln_e);
      const prj::sin_cos l = prj::sincos_of(bl);
      st[i] = {q.sinh, q.cosh, l.sin, l.cos};
    }
    for (int i = 0; i < count; ++i) {
      double *p = block[i];
      const double phi = p[1];
      const forward_stage &f = st[i];
      if (prj::at_pole(phi)) {
        // u = (A k0 / B) phi, v from gamma0 alone.
        const double s = phi < 0.0 ? -1.0 : 1.0;
        p[0] = c.half_g == 0.0 ? 0.0 : c.ak_b * std::log(std::tan(kQuarterPi - s * c.half_g));
        p[1] = c.ak_b * phi;
        continue;
      }
      p[1] = c.ak_b * angle_of(f.sinh * c.cos_g + f.sin_l * c.sin_g, f.cos_l);
      // atanh of U = W / T, as 1/2 ln((T + W) / (T - W)): v to an absolute
      // 1e-16 A k0 / B, as every other step holds it.
      const double w = f.sin_l * c.cos_g - f.sinh * c.sin_g;
      p[0] = c.ak_b * 0.5 * std::log((f.cosh + w) / (f.cosh - w));
    }
  });
}

void inverse_point(const core_values &c, double *p) {
  const double v = p[0], u = p[1];
  const prj::sin_cos r = prj::sincos_of(c.b_ak * u);
  const double sv = r.sin, cv = r.cos;
  const hyperbolic h = hyperbolic_of(c.b_ak * v);
  p[0] = prj::delta(c.lambda0 + angle_of(h.sinh * c.cos_g + sv * c.sin_g, cv) / c.b);
  const double up = (sv * c.cos_g - h.sinh * c.sin_g) / h.cosh;
  if (std::fabs(up) >= 1.0) {
    p[1] = up < 0.0 ? -kHalfPi : kHalfPi;
    return;
  }
  // chi = 2 atan(e^psi) - pi/2, taken as atan(sinh psi): the difference
  // from pi/2 would round chi to a unit in the last place of 2 atan, some
  // 3e-9 m on the ground.
  const double psi = (atanh_of(up) - c.ln_e) / c.b;
  const double chi = std::atan(std::sinh(psi));
  p[1] = qv_chi_to_phi_wconst(c.e2, chi, c.conformal);
}

void inverse_points(const core_values &c, int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) inverse_point(c, xy[i]);
}

// Every point is counted; a core handed no block works out its own on the
// stack. Fill answers false when the parameters give none.
template <bool (*Fill)(double *, const qv_spheroid_pair &, const double *),
          void (*Points)(const core_values &, int, double (*)[2])>
int core(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
         const double *dvals) {
  double own[kCount] = {};
  if (!dvals) {
    if (!Fill(own, *pair, parms)) return 0;
    dvals = own;
  }
  const core_values c = core_of(*pair, dvals);
  Points(c, n, xy);
  return prj::all_of(n);
}

bool azimuth_block(double *d, const qv_spheroid_pair &pair, const double *parms) {
  fill_azimuth(d, pair, parms);
  return true;
}
bool two_point_block(double *d, const qv_spheroid_pair &pair, const double *parms) {
  return fill_two_point(d, pair, parms, false) == two_point::ok;
}

}  // namespace

extern "C" {

int qv_prj_hotine_azimuth_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                    const double *parms) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  fill_azimuth(d, *pair, parms);
  return kCount;
}

int qv_prj_hotine_azimuth_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                              const int *, const double *dvals) {
  return core<azimuth_block, forward_points>(pair, parms, n, xy, dvals);
}

int qv_prj_hotine_azimuth_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                              const int *, const double *dvals) {
  return core<azimuth_block, inverse_points>(pair, parms, n, xy, dvals);
}

int qv_prj_hotine_two_point_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                      const double *parms) {
  // Refused parameters leave the container as it was.
  if (fill_two_point(nullptr, *pair, parms, true) != two_point::ok) return -1;
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  if (fill_two_point(d, *pair, parms, true) != two_point::ok) {
    qv_constants_ivals_set(constants, nullptr);
    qv_constants_dvals_set(constants, nullptr);
    return -1;
  }
  return kCount;
}

int qv_prj_hotine_two_point_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                                const int *, const double *dvals) {
  return core<two_point_block, forward_points>(pair, parms, n, xy, dvals);
}

int qv_prj_hotine_two_point_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                                const int *, const double *dvals) {
  return core<two_point_block, inverse_points>(pair, parms, n, xy, dvals);
}

}  // extern "C"
