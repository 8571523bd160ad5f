// Laborde_Oblique_Mercator (code 43063): the ellipsoid goes conformally onto
// Gauss's sphere (exponent B, constant C, radius R), which is turned so
// that the centre's meridian becomes the equator of an oblique frame with
// the centre at its origin; the Mercator coordinate H of that frame (real
// part along the centre's meridian, imaginary part across it) gives the
// plane as R (H + G H^3), G = (1 - cos 2 alpha + i sin 2 alpha) / 12. The
// inverse solves H + G H^3 = z by Newton's method.
//
// The double block: B, e^C, R (k0 included), cos phis, sin phis (the
// centre's latitude on the sphere), Re G, 3 Im G, 3 Re G, Im G, then on the
// ellipsoid the conformal-latitude series.
#include <algorithm>
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

using namespace qv;
using prj::kHalfPi;

constexpr int kSlotScale = 5;
constexpr int kSlotAzimuth = 7;
constexpr int kSlotLongitudeOfCenter = 10;
constexpr int kSlotLatitudeOfCenter = 11;

constexpr int kB = 0, kExpC = 1, kRadius = 2, kCosPhis = 3, kSinPhis = 4;
constexpr int kReG = 5, kIm3G = 6, kRe3G = 7, kImG = 8, kConformal = 9;
constexpr int kSphereCount = 9, kEllipsoidCount = kConformal + 18;

int qv_prj_laborde_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                             const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2, k0 = parms[kSlotScale];
  const double phic = parms[kSlotLatitudeOfCenter];
  if (sphere) {
    d[kB] = 1.0;
    d[kExpC] = 1.0;
    d[kRadius] = a * k0;
    d[kCosPhis] = std::cos(phic);
    d[kSinPhis] = std::sin(phic);
  } else {
    qv_chi_conformal_constants(e2, d + kConformal, 0);
    if (prj::at_pole(phic)) {
      d[kB] = 1.0;
      d[kExpC] = 1.0;
      d[kRadius] = a * k0 / std::sqrt(1.0 - e2);
      d[kCosPhis] = 0.0;
      d[kSinPhis] = phic >= 0.0 ? 1.0 : -1.0;
    } else {
      const double s = std::sin(phic), c = std::cos(phic);
      const double b = std::sqrt(1.0 + e2 * c * c * c * c / (1.0 - e2));
      const double sin_phis = s / b;
      const double sin_chic = std::sin(qv_phi_to_chi_wconst(e2, phic, d + kConformal));
      d[kB] = b;
      d[kRadius] = a * k0 * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
      d[kSinPhis] = sin_phis;
      d[kCosPhis] = std::sqrt(1.0 - sin_phis * sin_phis);
      d[kExpC] = std::sqrt((1.0 + sin_phis) / (1.0 - sin_phis) *
                           std::pow((1.0 - sin_chic) / (1.0 + sin_chic), b));
    }
  }
  // alpha and alpha + pi give one G.
  const double s = std::sin(parms[kSlotAzimuth]), c = std::cos(parms[kSlotAzimuth]);
  d[kReG] = s * s / 6.0;
  d[kIm3G] = s * c / 6.0 * 3.0;
  d[kRe3G] = s * s / 6.0 * 3.0;
  d[kImG] = s * c / 6.0;
  return count;
}

struct laborde_values {
  const double *d;
  double e2, lambdac, c;  // c: Laborde's C, the logarithm of e^C
  bool sphere;
};

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    return laborde_values{d, pair->e2, parms[kSlotLongitudeOfCenter], std::log(d[kExpC]),
                          prj::is_sphere(*pair)};
  };
}

// atan2(y, x), by the cheaper atan where x is positive (the usual case,
// within 90 degrees of the centre).
double angle_of(double y, double x) { return x > 0.0 ? std::atan(y / x) : std::atan2(y, x); }

// Below 2^-48 a distance from the axis is none (compared squared).
bool off_axis(double a, double b) { return a * a + b * b > 0x1p-96; }

// The sine and cosine of P on the conformal sphere, and of L: P = 2 atan(w)
// - pi/2 with w = e^C ((1 + sin chi) / (1 - sin chi))^(B/2) = exp(C + B psi).
struct sphere_point {
  double sin_p, cos_p, sin_l, cos_l;
};

// The isometric latitude psi first (0 at a pole, which takes its own way).
double forward_psi(const laborde_values &v, double phi) {
  if (v.sphere || prj::at_pole(phi)) return 0.0;
  return prj::isometric(
      prj::conformal_sin_cos(v.e2, phi, v.d + kConformal, prj::reduced_sin_cos(phi)));
}

sphere_point on_sphere(const laborde_values &v, double psi, const double *p) {
  const double *d = v.d;
  const double l = d[kB] * prj::delta(p[0] - v.lambdac), phi = p[1];
  const prj::sin_cos of_l = prj::reduced_sin_cos(l);
  sphere_point s{0.0, 0.0, of_l.sin, of_l.cos};
  if (prj::at_pole(phi)) {
    s.sin_p = phi >= 0.0 ? 1.0 : -1.0;
  } else if (v.sphere) {
    s.sin_p = std::sin(phi);
    s.cos_p = std::cos(phi);
  } else {
    const double w = std::exp(v.c + d[kB] * psi), w2 = w * w;
    s.sin_p = (w2 - 1.0) / (w2 + 1.0);
    s.cos_p = 2.0 * w / (w2 + 1.0);
  }
  return s;
}

void to_plane(const laborde_values &v, const sphere_point &s, double *p) {
  const double *d = v.d;
  // Onto the oblique sphere.
  const double q = s.cos_p * s.cos_l;
  const double u = q * d[kCosPhis] + s.sin_p * d[kSinPhis];
  const double vp = s.sin_p * d[kCosPhis] - q * d[kSinPhis];
  const double w = s.cos_p * s.sin_l;
  double h, k;
  if (!off_axis(u, vp)) {
    // 90 degrees of arc east or west of the centre: no image.
    h = 0.0;
    k = qv_double_infinity(w >= 0.0 ? 1 : -1);
  } else {
    h = prj::angle_by_atan_of(vp, u);
    k = 0.5 * std::log1p(2.0 * w / (1.0 - w));  // atanh w, exact near 0
  }
  const double r = d[kRadius], h2 = h * h, k2 = k * k;
  p[0] = r * (k + d[kImG] * h2 * h + d[kRe3G] * k * h2 - d[kIm3G] * k2 * h - d[kReG] * k2 * k);
  p[1] = r * (h + d[kReG] * h2 * h - d[kIm3G] * k * h2 - d[kRe3G] * k2 * h + d[kImG] * k2 * k);
}

// Complex arithmetic of the Newton solve, in the forms of qv_dcomp_mult,
// _add, _sub and _div, inline in its loop.
struct cx {
  double re, im;
};
cx operator+(cx a, cx b) { return {a.re + b.re, a.im + b.im}; }
cx operator-(cx a, cx b) { return {a.re - b.re, a.im - b.im}; }
cx operator*(cx a, cx b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }
cx operator/(cx a, cx b) {
  if (std::fabs(b.re) >= std::fabs(b.im)) {
    const double r = b.im / b.re, n = b.re + b.im * r;
    return {(a.re + a.im * r) / n, (a.im - a.re * r) / n};
  }
  const double r = b.re / b.im, n = b.re * r + b.im;
  return {(a.re * r + a.im) / n, (a.im * r - a.re) / n};
}
double norm(cx a) { return a.re * a.re + a.im * a.im; }
// a / b by b's conjugate over its norm: one division, for a divisor near 1
// (the Newton step's 1 + 3 G H^2, whose norm cannot overflow before the
// solve has failed anyway).
cx divide_near_one(cx a, cx b) {
  const double scale = 1.0 / norm(b);
  return {(a.re * b.re + a.im * b.im) * scale, (a.im * b.re - a.re * b.im) * scale};
}

// The Newton solve of H + G H^3 = z stops once the residual is within
// 2^-48 of max(1, |z|) in both parts; a point that does not get there in
// this many steps (far out, where |G H^3| dominates) has no inverse.
constexpr int kNewtonSteps = 50;

bool solve(const double *d, cx z, cx *out) {
  if (z.re == 0.0 && z.im == 0.0) {
    *out = z;
    return true;
  }
  const cx g{d[kReG], d[kImG]}, two_g{2.0 * d[kReG], 2.0 * d[kImG]}, three_g{d[kRe3G], d[kIm3G]};
  const cx start = z + g * (z * z * z);
  // Where z + G z^3 vanishes the quotient has no value; z itself starts.
  cx h = start.re == 0.0 && start.im == 0.0 ? z : z / start;
  const double bound2 = 0x1p-96 * std::fmax(1.0, norm(z));
  for (int step = 0; step <= kNewtonSteps; ++step) {
    const cx h2 = h * h, h3 = h2 * h;
    if (norm(z - (h + g * h3)) <= bound2) {
      *out = h;
      return true;
    }
    if (step == kNewtonSteps) break;
    h = divide_near_one(z + two_g * h3, cx{1.0, 0.0} + three_g * h2);
  }
  return false;
}

bool inverse_point(const laborde_values &v, const double *in, double *out) {
  const double *d = v.d, r = d[kRadius];
  cx h;
  if (!solve(d, {in[1] / r, in[0] / r}, &h)) return false;
  // Back to the oblique sphere: W = tanh Im H is the sine of the oblique
  // latitude, 1 / cosh Im H its cosine (from exp(-|Im H|), which cannot
  // overflow).
  const double t = std::exp(-std::fabs(h.im)), t2 = t * t;
  const double w = std::copysign((1.0 - t2) / (1.0 + t2), h.im), cos_pp = 2.0 * t / (1.0 + t2);
  const prj::sin_cos of_h = prj::sincos_of(h.re);
  const double u = cos_pp * of_h.cos, vp = cos_pp * of_h.sin;
  const double x = u * d[kCosPhis] - vp * d[kSinPhis];
  const double z = u * d[kSinPhis] + vp * d[kCosPhis];  // sin P
  if (!off_axis(x, w) || prj::lib_eq(std::fabs(z), 1.0)) {
    out[0] = prj::delta((off_axis(x, w) ? angle_of(w, x) : 0.0) / d[kB] + v.lambdac);
    out[1] = z >= 0.0 ? kHalfPi : -kHalfPi;
    return true;
  }
  out[0] = prj::delta(angle_of(w, x) / d[kB] + v.lambdac);
  // chi = 2 atan(q^(1/2)) - pi/2 with q = ((1 + sin P) / ((1 - sin P) e^2C))^(1/B):
  // ln q^(1/2) = (atanh sin P - C) / B, and chi = atan(sinh of it). cos P
  // is the distance from the axis, so atanh sin P needs no 1 - sin P.
  const double psi = (prj::isometric({z, std::sqrt(x * x + w * w)}) - v.c) / d[kB];
  const double chi = std::atan(std::sinh(psi));
  out[1] = v.sphere ? chi : qv_chi_to_phi_wconst(v.e2, chi, d + kConformal);
  return true;
}

// The points go in blocks through three stages (psi; P and L on the
// sphere; the plane), so that the independent calls of a block overlap.
int qv_prj_laborde_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                       const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_laborde_constants, pair, parms);
  if (!k) return 0;
  const laborde_values v = values_of(pair, parms)(k.dvals());
  prj::each_block(n, xy, [v](int count, double(*block)[2]) {
    double psi[prj::kPointBlock];
    sphere_point on[prj::kPointBlock];
    for (int i = 0; i < count; ++i) psi[i] = forward_psi(v, block[i][1]);
    for (int i = 0; i < count; ++i) on[i] = on_sphere(v, psi[i], block[i]);
    for (int i = 0; i < count; ++i) to_plane(v, on[i], block[i]);
  });
  return prj::all_of(n);
}

// A point whose Newton solve does not settle is NaN and not counted.
int qv_prj_laborde_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                       const int *, const double *dvals) {
  return prj::transform_counted(dvals, qv_prj_laborde_constants, pair, parms, n, xy,
                                values_of(pair, parms), inverse_point);
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_laborde_vector = {
    .code = 43063,
    .reserved = 0,
    QV_MAKER_IDENTITY("Laborde_Oblique_Mercator"),
    .fwd = qv_prj_laborde_fwd,
    .inv = qv_prj_laborde_inv,
    .constants = qv_prj_laborde_constants,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
