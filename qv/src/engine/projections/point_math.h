// Per-point forms of two library computations for the projections' inner
// loops, each the same value to rounding by fewer or cheaper calls.
//
// harmonic_series: the auxiliary-latitude series of the library's
// constants blocks (the P0..P6 of qv_mu_rectifying_constants and its
// siblings: x + sin 2x (P0 + c (P1 + ... + c P6)), c = cos 2x), from sin x
// and cos x at hand: the double angle from them, no call of its own, and
// the polynomial by Estrin's scheme, whose pairs run side by side in a
// shorter chain of dependent operations than Horner's.
//
// angle_of: atan2(y, x) as the arctangent of a quotient, put in its
// quadrant: the C library's atan2 costs about twice its atan.
//
// radius_of: the modulus of (x, y) as the square root of the sum of
// squares, as close as qv_zabs's scaled form without its division;
// qv_zabs itself past the double range and for NaN.
#ifndef QV_PROJECTIONS_POINT_MATH_H
#define QV_PROJECTIONS_POINT_MATH_H

#include <cmath>

#include "qv_complex_math.h"

namespace qv::prj {

// The correction sin 2x (P0 + ... + c^6 P6) to x, s and c the sine and
// cosine of x.
inline double harmonic_series(double s, double c, const double *p) {
  const double s2 = 2.0 * s * c, c2 = (c - s) * (c + s), c4 = c2 * c2;
  const double low = (p[0] + p[1] * c2) + c4 * (p[2] + p[3] * c2);
  const double high = (p[4] + p[5] * c2) + c4 * p[6];
  return s2 * (low + (c4 * c4) * high);
}

// atan2(y, x) for any y and x but both nil, both infinite, an infinite x
// or NaN, which go to atan2 itself (its signed zeros and pi, its NaN). On
// the left half-plane the quotient of the smaller over the larger keeps
// the arctangent within an octant, where the added multiple of pi/2
// leaves its rounding below a unit of the result.
inline double angle_of(double y, double x) {
  constexpr double kPiValue = 3.141592653589793, kHalfPiValue = 1.5707963267948966;
  if (x > 0.0 && x < HUGE_VAL) return std::atan(y / x);
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (!(ax + ay > 0.0) || std::isinf(ax)) return std::atan2(y, x);
  if (ay <= ax) return std::atan(y / x) + std::copysign(kPiValue, y);
  return std::copysign(kHalfPiValue, y) - std::atan(x / y);
}

inline double radius_of(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  return r < HUGE_VAL ? r : qv_zabs(x, y);
}
}  // namespace qv::prj

#endif
