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
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_complex_math.h"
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
  double e2, lambdac;
  bool sphere;
  qv_dcomplex g;
};

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    return laborde_values{
        d, pair->e2, parms[kSlotLongitudeOfCenter], prj::is_sphere(*pair), {d[kReG], d[kImG]}};
  };
}

void forward_point(const laborde_values &v, double *p) {
  const double *d = v.d;
  const double l = d[kB] * qv_delta(p[0] - v.lambdac);
  const double cos_l = std::cos(l), sin_l = std::sin(l);
  const double chi = v.sphere ? p[1] : qv_phi_to_chi_wconst(v.e2, p[1], d + kConformal);
  double sin_p, cos_p;
  if (prj::at_pole(chi)) {
    sin_p = chi >= 0.0 ? 1.0 : -1.0;
    cos_p = 0.0;
  } else if (v.sphere) {
    sin_p = std::sin(chi);
    cos_p = std::cos(chi);
  } else {
    // P = 2 atan(w) - pi/2 by its sine and cosine, without the angle
    // (whose difference from pi/2 would round it by 4e-16).
    const double sin_chi = std::sin(chi);
    const double w = d[kExpC] * std::pow((1.0 + sin_chi) / (1.0 - sin_chi), d[kB] / 2.0);
    const double w2 = w * w;
    sin_p = (w2 - 1.0) / (w2 + 1.0);
    cos_p = 2.0 * w / (w2 + 1.0);
  }
  // Onto the oblique sphere.
  const double q = cos_p * cos_l;
  const double u = q * d[kCosPhis] + sin_p * d[kSinPhis];
  const double vp = sin_p * d[kCosPhis] - q * d[kSinPhis];
  const double w = cos_p * sin_l;
  const double dist = qv_zabs(u, vp);
  double h, k;
  if (dist == 0.0 || dist <= 0x1p-48) {
    // 90 degrees of arc east or west of the centre: no image.
    h = 0.0;
    k = qv_double_infinity(w >= 0.0 ? 1 : -1);
  } else {
    h = std::atan2(vp, u);
    k = 0.5 * std::log1p(2.0 * w / (1.0 - w));  // atanh w, exact near 0
  }
  const double r = d[kRadius], h2 = h * h, k2 = k * k;
  p[0] = r * (k + d[kImG] * h2 * h + d[kRe3G] * k * h2 - d[kIm3G] * k2 * h - d[kReG] * k2 * k);
  p[1] = r * (h + d[kReG] * h2 * h - d[kIm3G] * k * h2 - d[kRe3G] * k2 * h + d[kImG] * k2 * k);
}

// The Newton solve of H + G H^3 = z stops once the residual is within
// 2^-48 of max(1, |z|) in both parts; a point that does not get there in
// this many steps (far out, where |G H^3| dominates) has no inverse.
constexpr int kNewtonSteps = 50;

bool solve(const qv_dcomplex &g, const qv_dcomplex &z, qv_dcomplex *out) {
  if (z.re == 0.0 && z.im == 0.0) {
    *out = z;
    return true;
  }
  const qv_dcomplex z2 = qv_dcomp_mult(z, z), z3 = qv_dcomp_mult(z2, z);
  const qv_dcomplex start = qv_dcomp_add(z, qv_dcomp_mult(g, z3));
  // Where z + G z^3 vanishes the quotient has no value; z itself starts.
  qv_dcomplex h = start.re == 0.0 && start.im == 0.0 ? z : qv_dcomp_div(z, start);
  const double bound = 0x1p-48 * std::fmax(1.0, qv_dcomp_abs(z));
  const qv_dcomplex one{1.0, 0.0}, two_g{2.0 * g.re, 2.0 * g.im}, three_g{3.0 * g.re, 3.0 * g.im};
  for (int step = 0; step <= kNewtonSteps; ++step) {
    const qv_dcomplex h2 = qv_dcomp_mult(h, h), h3 = qv_dcomp_mult(h2, h);
    const qv_dcomplex r = qv_dcomp_sub(z, qv_dcomp_add(h, qv_dcomp_mult(g, h3)));
    if (qv_dcomp_abs(r) <= bound) {
      *out = h;
      return true;
    }
    if (step == kNewtonSteps) break;
    h = qv_dcomp_div(qv_dcomp_add(z, qv_dcomp_mult(two_g, h3)),
                     qv_dcomp_add(one, qv_dcomp_mult(three_g, h2)));
  }
  return false;
}

bool inverse_point(const laborde_values &v, const double *in, double *out) {
  const double *d = v.d, r = d[kRadius];
  qv_dcomplex h;
  if (!solve(v.g, {in[1] / r, in[0] / r}, &h)) return false;
  // Back to the oblique sphere: W is the sine of the oblique latitude.
  const double t = std::exp(h.im);
  const double w = 1.0 - 2.0 / (t * t + 1.0);
  const double cos_pp = std::sqrt(1.0 - w * w);
  const double u = cos_pp * std::cos(h.re), vp = cos_pp * std::sin(h.re);
  const double x = u * d[kCosPhis] - vp * d[kSinPhis];
  const double z = u * d[kSinPhis] + vp * d[kCosPhis];
  const double dist = qv_zabs(x, w);
  double l = 0.0, sin_p = z;
  if (dist == 0.0 || dist <= 0x1p-48)
    sin_p = z >= 0.0 ? 1.0 : -1.0;
  else
    l = std::atan2(w, x);
  out[0] = qv_delta(l / d[kB] + v.lambdac);
  if (prj::lib_eq(std::fabs(sin_p), 1.0)) {
    out[1] = sin_p >= 0.0 ? kHalfPi : -kHalfPi;
    return true;
  }
  const double q = std::pow((1.0 + sin_p) / ((1.0 - sin_p) * d[kExpC] * d[kExpC]), 1.0 / d[kB]);
  // asin(1 - 2 / (q + 1)), from its sine and cosine.
  const double chi = std::atan2(q - 1.0, 2.0 * std::sqrt(q));
  out[1] = v.sphere ? chi : qv_chi_to_phi_wconst(v.e2, chi, d + kConformal);
  return true;
}

int qv_prj_laborde_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                       const int *, const double *dvals) {
  return prj::transform_each(dvals, qv_prj_laborde_constants, pair, parms, n, xy,
                             values_of(pair, parms), forward_point);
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
