// What Lambert_Conformal_Conic and Ney_Modified_Conic share: the setting
// that the standard parallels make, the cone's constants (Snyder's n, a F
// and rho0, with t through the conformal latitude on the ellipsoid), the
// radius of a parallel and its inverse, and the polar setting handed to
// Stereographic through its vector.
//
// The double block of the cone: n, a F, rho0, then on the ellipsoid the
// conformal-latitude series. In a delegated setting the block is the
// delegate's own.
#ifndef QV_PROJECTIONS_CONFORMAL_CONIC_H
#define QV_PROJECTIONS_CONFORMAL_CONIC_H

#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
#include "qv_complex_math.h"
#include "qv_spheroid_math.h"

namespace qv::prj::conic {

inline constexpr int kSlotStandardParallel2 = 4;
inline constexpr int kSlotScale = 5;
inline constexpr int kSlotOrigin = 6;

enum class setting {
  stereographic,  // both parallels at one pole
  mercator,       // parallels symmetric about the equator
  degenerate,     // one parallel at a pole, the other not at the same pole
  cone,
};

// Decided from slots 3 and 4 alone, in this order.
setting setting_of(const double *parms);

inline constexpr int kN = 0;
inline constexpr int kAF = 1;
inline constexpr int kRho0 = 2;
inline constexpr int kConformal = 3;

// The cone's block: 3 doubles on the sphere, 21 on the ellipsoid; -1 when
// an allocation failed.
int cone_constants(qv_constants *constants, const qv_spheroid_pair *pair, const double *parms);

// What every point of one call on the cone reads.
struct cone_values {
  double n, inverse_n, af, rho0, k0, lambda0, e2;
  bool sphere, lambda0_zero;
  const double *conformal;
};
cone_values cone_of(const qv_spheroid_pair &pair, const double *parms, const double *d);

// A latitude at or beyond a pole is moved (1 - 2^-48) pi/2 inside it, where
// t^n would be 0 or infinite.
inline double clamp_latitude(double phi) {
  if (at_pole(phi) || std::fabs(phi) > kHalfPi) return phi >= 0.0 ? kPoleGuard : -kPoleGuard;
  return phi;
}

// The radius of the parallel phi, a F t^n with t = tan(pi/4 - chi/2): inside
// the poles as a F exp(-n psi), psi = ln tan(pi/4 + chi/2) = -ln t, below
// the series switch as atanh(sin phi) - e atanh(e sin phi) from one sine
// and cosine of phi, on flatter figures from the sine and cosine of chi;
// the pole guard keeps the power of the tangent.
inline double radius(const cone_values &v, double phi) {
  if (std::fabs(phi) < kInsidePoles) {
    const sin_cos p = reduced_sin_cos(phi);
    if (v.sphere) return v.af * std::exp(-v.n * isometric(p));
    if (v.e2 < math::kSeriesSwitch)
      return v.af * std::exp(-v.n * (isometric(p) - eccentric_isometric_part(v.e2, p.sin)));
    return v.af * std::exp(-v.n * isometric(conformal_sin_cos(v.e2, phi, v.conformal, p)));
  }
  const double chi = v.sphere ? phi : qv_phi_to_chi_wconst(v.e2, phi, v.conformal);
  return v.af * std::pow(std::tan(kQuarterPi - chi / 2.0), v.n);
}

// The latitude of the radius rho (of the cone's sign).
inline double latitude(const cone_values &v, double rho) {
  const double chi = kHalfPi - 2.0 * std::atan(std::pow(rho / v.af, v.inverse_n));
  return v.sphere ? chi : qv_chi_to_phi_wconst(v.e2, chi, v.conformal);
}

// The polar angle about the apex of a point (x', y') of the unscaled
// plane, and its radius, signed as the cone.
struct polar_point {
  double rho, theta;
};
inline polar_point polar_of(const cone_values &v, double x, double y) {
  const double dy = v.rho0 - y;
  const double rho = qv_zabs(x, dy);
  if (v.n > 0.0) return {rho, std::atan2(x, dy)};
  return {-rho, std::atan2(-x, -dy)};
}

// A longitude difference from the apex angle: with lambda0 exactly 0, one
// beyond pi by less than 1e-15 stays on its own side of the antimeridian.
inline double keep_side(const cone_values &v, double dlambda) {
  if (v.lambda0_zero && std::fabs(dlambda) > kPi && std::fabs(dlambda) < kPi + 1e-15)
    return dlambda >= 0.0 ? kPi : -kPi;
  return dlambda;
}

// The cone's forward and inverse for a polar angle Angle: Angle::of(v,
// dlambda) gives theta, Angle::back(v, theta) the longitude difference, and
// Angle::sin_cos its sine and cosine.
template <class Angle>
int cone_forward(const cone_values &v, int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const double theta = Angle::of(v, delta(p[0] - v.lambda0));
    // The pole the cone opens towards is its apex: rho is 0 there, where
    // the pole guard would leave a F t^n, far from 0 when n is small.
    const bool apex = at_pole(p[1]) && (p[1] > 0.0) == (v.n > 0.0);
    const double rho = apex ? 0.0 : radius(v, clamp_latitude(p[1]));
    const sin_cos t = Angle::sin_cos(theta);
    p[0] = v.k0 * rho * t.sin;
    p[1] = v.k0 * (v.rho0 - rho * t.cos);
  }
  return all_of(n);
}

template <class Angle>
int cone_inverse(const cone_values &v, int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const polar_point q = polar_of(v, p[0] / v.k0, p[1] / v.k0);
    p[1] = latitude(v, q.rho);
    p[0] = delta(keep_side(v, Angle::back(v, q.theta)) + v.lambda0);
  }
  return all_of(n);
}

// Both parallels at one pole: Stereographic about that pole, scaled by k0,
// with the northing of the latitude of origin taken off.
int stereographic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                            const double *parms);
int stereographic_forward(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals);
int stereographic_inverse(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals);

}  // namespace qv::prj::conic

#endif
