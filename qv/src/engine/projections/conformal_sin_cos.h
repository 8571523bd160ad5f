// The sine and cosine of the conformal latitude chi of phi, and the
// isometric latitude ln tan(pi/4 + chi/2) taken from them, for the conformal
// projections' per-point paths.
//
// Below the series switch chi = phi + D, D = sin 2phi (P0 + c (P1 + ... +
// c P6)), c = cos 2phi, with P0..P6 the forward series of the conformal
// constants (the same sum qv_phi_to_chi_wconst evaluates). Both double
// angles come from one sincos of phi, and sin chi, cos chi from the
// addition formulas with sin D and cos D as short Taylor sums (|D| < 0.004
// there: the terms left out are below 1e-20), so a point costs one sincos
// where chi and then its trigonometry cost three calls.
#ifndef QV_PROJECTIONS_CONFORMAL_SIN_COS_H
#define QV_PROJECTIONS_CONFORMAL_SIN_COS_H

#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv_spheroid_math.h"

namespace qv::prj {

struct sin_cos {
  double sin, cos;
};

// Latitudes inside this bound are at no pole by the library tolerance.
inline constexpr double kInsidePoles = math::kHalfPi - 0x1p-40;

inline sin_cos sin_cos_of(double x) { return {std::sin(x), std::cos(x)}; }

// The same by one call of the C library's sincos, for loops where the
// compiler keeps the two calls apart.
inline sin_cos sincos_of(double x) {
  sin_cos r;
  ::sincos(x, &r.sin, &r.cos);
  return r;
}

// x + D for any series of the library's layout (point_math.h), its sine
// and cosine by the addition formulas with sin D and cos D as short Taylor
// sums: for |D| < 0.004 (the conformal and authalic series below the
// switch) the terms left out are below 1e-20.
inline sin_cos series_sin_cos(const sin_cos &p, const double *k) {
  const double d = harmonic_series(p.sin, p.cos, k), d2 = d * d;
  const double sin_d = d * (1.0 - d2 * (1.0 / 6) * (1.0 - d2 * (1.0 / 20)));
  const double cos_d = 1.0 - d2 * 0.5 * (1.0 - d2 * (1.0 / 12) * (1.0 - d2 * (1.0 / 30)));
  return {p.sin * cos_d + p.cos * sin_d, p.cos * cos_d - p.sin * sin_d};
}

// The series step alone, from phi's sine and cosine: the latitudes it
// serves are inside the poles, on a spheroid below the series switch.
inline sin_cos conformal_series_sin_cos(const sin_cos &p, const double *k) {
  return series_sin_cos(p, k);
}

// conformal: the constants of qv_chi_conformal_constants (flags 0), or
// NULL on the sphere.
// of_phi: phi's own sine and cosine, where the caller has them at hand.
inline sin_cos conformal_sin_cos(double e2, double phi, const double *conformal,
                                 const sin_cos &of_phi) {
  if (math::is_sphere(e2) || !conformal) return of_phi;
  if (!(e2 < math::kSeriesSwitch) || !(std::fabs(phi) < kInsidePoles))
    return sin_cos_of(qv_phi_to_chi_wconst(e2, phi, conformal));
  return conformal_series_sin_cos(of_phi, conformal);
}
inline sin_cos conformal_sin_cos(double e2, double phi, const double *conformal) {
  return conformal_sin_cos(e2, phi, conformal, sin_cos_of(phi));
}

// ln tan(pi/4 + x/2) of an x inside (-pi/2, pi/2) from its sine and
// cosine. It is atanh(sin x): near the equator its odd series (|s| < 0.1:
// ten terms, the first one left out below 1e-21 of the sum), which keeps
// its relative precision where the logarithm's argument is close to 1;
// elsewhere ln((1 + |s|) / c) with the sign of s, which no cancellation
// touches on either side of the equator.
inline double isometric(const sin_cos &x) {
  const double s = std::fabs(x.sin);
  double psi;
  if (s < 0.1) {
    constexpr double kOdd[] = {1.0,      1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,
                               1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19};
    const double s2 = s * s;
    double sum = kOdd[9];
    for (int k = 8; k >= 0; --k) sum = sum * s2 + kOdd[k];
    psi = s * sum;
  } else {
    psi = std::log((1.0 + s) / x.cos);
  }
  return x.sin < 0.0 ? -psi : psi;
}

// The ellipsoid's share of the isometric latitude of phi, e atanh(e sin
// phi), so that ln tan(pi/4 + chi/2) = isometric(phi) minus it, from sin
// phi alone: e^2 s (1 + u/3 + u^2/5 + ... + u^7/15), u = e^2 s^2, for an
// e^2 below the series switch, where the terms left out are below 4e-19
// of the first. In place of the conformal series, its sine and cosine.
inline double eccentric_isometric_part(double e2, double s) {
  const double u = e2 * s * s, u2 = u * u, u4 = u2 * u2;
  const double sum = ((1.0 + u * (1.0 / 3)) + u2 * (1.0 / 5 + u * (1.0 / 7))) +
                     u4 * ((1.0 / 9 + u * (1.0 / 11)) + u2 * (1.0 / 13 + u * (1.0 / 15)));
  return e2 * s * sum;
}

}  // namespace qv::prj

#endif
