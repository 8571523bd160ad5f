// The stereographic projection's point formulas, shared by the three
// vectors of the family (Stereographic and its two pole variants) and run
// by the projections that delegate to Stereographic.
//
// One set of formulas serves sphere and ellipsoid: on the ellipsoid the
// latitude is first replaced by its conformal latitude chi, and the scale
// of the azimuthal plane absorbs what differs, so that
//   polar:           rho = scale tan(pi/4 - s chi/2), s = +1 north, -1 south
//                    (scale = C / P on the ellipsoid, C on the sphere);
//   oblique:         A = scale / (1 + sin0 sin chi + cos0 cos chi cos dlambda)
//                    (scale = C m0 / cos chi0 on the ellipsoid, C on the sphere);
//   equatorial:      the oblique one with sin0 = 0 and cos0 = 1 exactly.
#ifndef QV_PROJECTIONS_STEREOGRAPHIC_FORMULAS_H
#define QV_PROJECTIONS_STEREOGRAPHIC_FORMULAS_H

#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv_complex_math.h"
#include "qv_spheroid_math.h"

namespace qv::prj::stereographic {

// The slots the family reads: every projection that hands it a parameter
// array of its own sets these.
inline constexpr int kSlotScale = 5;
inline constexpr int kSlotOrigin = 6;

// P = sqrt((1 + e)^(1+e) (1 - e)^(1-e)): the polar formulas' scale on the
// ellipsoid is C / P.
inline double polar_p(double e) {
  return std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e));
}

// What every point of one call reads.
struct values {
  double lambda0;
  double scale;       // of the azimuthal plane, see above
  double sin0, cos0;  // of the centre's (conformal) latitude; oblique only
  double pole;        // +1 north polar, -1 south polar, 0 equatorial or oblique
  double centre_phi;  // the latitude the centre of the plane unprojects to
  double e2;
  bool sphere;
  const double *conformal;  // the conformal-latitude series (ellipsoid)
};

inline double to_chi(const values &v, double phi) {
  return v.sphere ? phi : qv_phi_to_chi_wconst(v.e2, phi, v.conformal);
}
inline double from_chi(const values &v, double chi) {
  return v.sphere ? chi : qv_chi_to_phi_wconst(v.e2, chi, v.conformal);
}

inline void polar_forward(const values &v, double *p) {
  const double lambda = delta(p[0] - v.lambda0);
  const double rho = v.scale * std::tan(kQuarterPi - v.pole * to_chi(v, p[1]) / 2.0);
  p[0] = rho * std::sin(lambda);
  p[1] = -v.pole * rho * std::cos(lambda);
}

// The oblique plane's point of the (conformal) latitude given by its sine
// and cosine and the longitude lambda from the centre's meridian.
[[gnu::always_inline]] inline void oblique_point(const values &v, double sin_chi, double cos_chi,
                                                 sin_cos lambda, double *p) {
  // At the antipode of the centre the denominator is 0 and the point
  // becomes non-finite; it is still counted.
  const double a = v.scale / (1.0 + v.sin0 * sin_chi + v.cos0 * cos_chi * lambda.cos);
  p[0] = a * cos_chi * lambda.sin;
  p[1] = a * (v.cos0 * sin_chi - v.sin0 * cos_chi * lambda.cos);
}
inline void oblique_point(const values &v, double sin_chi, double cos_chi, double lambda,
                          double *p) {
  oblique_point(v, sin_chi, cos_chi, sin_cos{std::sin(lambda), std::cos(lambda)}, p);
}

inline void oblique_forward(const values &v, double *p) {
  const double lambda = delta(p[0] - v.lambda0);
  const double chi = to_chi(v, p[1]);
  oblique_point(v, std::sin(chi), std::cos(chi), lambda, p);
}

// The sine and cosine of c = 2 atan t (t >= 0) by the half-angle tangent,
// 2t / (1 + t^2) and (1 - t)(1 + t) / (1 + t^2), with no call: the factored
// difference keeps its digits next to the quarter turn, and past t = 1 the
// same forms in 1 / t keep t^2 from overflowing.
inline sin_cos twice_atan(double t) {
  const bool far = t > 1.0;
  const double m = far ? 1.0 / t : t, d = 1.0 + m * m;
  const double cos_m = (1.0 - m) * (1.0 + m) / d;
  return {2.0 * m / d, far ? -cos_m : cos_m};
}

// The centre of the plane (rho 0 by the library tolerance) unprojects to
// the centre itself.
inline bool at_centre(double rho) { return lib_eq(rho, 0.0); }

inline void polar_inverse(const values &v, double *p) {
  const double x = p[0], y = p[1], rho = qv_zabs(x, y);
  double phi = v.centre_phi, lambda = 0.0;
  if (!at_centre(rho)) {
    // pi/2 - 2 atan(rho / scale) rather than asin(cos c): the same angle,
    // without losing half its digits next to the pole.
    phi = v.pole * from_chi(v, kHalfPi - 2.0 * std::atan(rho / v.scale));
    lambda = angle_of(x, -v.pole * y);
  }
  p[0] = delta(lambda + v.lambda0);
  p[1] = phi;
}

inline void oblique_inverse(const values &v, double *p) {
  const double x = p[0], y = p[1], rho = radius_of(x, y);
  double phi = v.centre_phi, lambda = 0.0;
  if (!at_centre(rho)) {
    const sin_cos c = twice_atan(rho / v.scale);
    const double sin_c = c.sin, cos_c = c.cos, u = x / rho, w = y / rho;
    // The point's direction on the sphere, (east, north, up) about the
    // meridian: its latitude by atan2 keeps every digit next to the poles,
    // where the asin of the up component loses half of them.
    const double east = u * sin_c, north = v.cos0 * cos_c - w * v.sin0 * sin_c;
    const double up = cos_c * v.sin0 + w * sin_c * v.cos0;
    phi = from_chi(v, angle_of(up, std::sqrt(east * east + north * north)));
    lambda = angle_of(east, north);
  }
  p[0] = delta(lambda + v.lambda0);
  p[1] = phi;
}

// Runs one direction over the call's points with the formulas of the
// values' aspect; n is answered.
template <bool Forward>
int run(const values &v, int n, double (*xy)[2]) {
  if (v.pole != 0.0) {
    for (int i = 0; i < n; ++i) Forward ? polar_forward(v, xy[i]) : polar_inverse(v, xy[i]);
  } else {
    for (int i = 0; i < n; ++i) Forward ? oblique_forward(v, xy[i]) : oblique_inverse(v, xy[i]);
  }
  return all_of(n);
}

}  // namespace qv::prj::stereographic

#endif
