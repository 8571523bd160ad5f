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
// atan_of: atan(t) within a unit in the last place (0.84 measured) by its
// own reduction and polynomial, inline: in a projection's loop the C
// library's call costs a fifth more. angle_by_atan_of: angle_of with it.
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
template <class Atan>
inline double angle_with(double y, double x, Atan arctangent) {
  constexpr double kPiValue = 3.141592653589793, kHalfPiValue = 1.5707963267948966;
  if (x > 0.0 && x < HUGE_VAL) return arctangent(y / x);
  const double ax = std::fabs(x), ay = std::fabs(y);
  if (!(ax + ay > 0.0) || std::isinf(ax)) return std::atan2(y, x);
  if (ay <= ax) return arctangent(y / x) + std::copysign(kPiValue, y);
  return std::copysign(kHalfPiValue, y) - arctangent(x / y);
}

inline double angle_of(double y, double x) {
  return angle_with(y, x, [](double t) { return std::atan(t); });
}

// Below 7/16 the odd series of atan u; beyond, atan c + atan u about c =
// 1/2, 1, 3/2 and infinity (breaks 11/16, 19/16 and 39/16), with u =
// (A |t| - B) / (A + B |t|) of exact numerator and atan c in two parts.
// The series' coefficients fit (u - atan u) / u^3 in u^2 within 4e-16 on
// |u| <= 7/16. Infinities are taken as 2^1000, NaN stays NaN.
inline double atan_of(double t) {
  static constexpr double kHigh[] = {0.0, 0.46364760900080609, 0.78539816339744828,
                                     0.98279372324732905, 1.5707963267948966};
  static constexpr double kLow[] = {0.0, 2.268693045925918e-17, 3.06287113727155e-17,
                                    1.3877787807814457e-17, 6.1257422745431001e-17};
  static constexpr double kA[] = {1.0, 2.0, 1.0, 1.0, 0.0}, kB[] = {0.0, 1.0, 1.0, 1.5, 1.0};
  static constexpr double kQ[] = {0.33333333333333326,   -0.19999999999987761,  0.14285714283147816,
                                  -0.11111110900532976,  0.09090900195226044,   -0.07692087350296703,
                                  0.066632393887661193,  -0.058477258042627239, 0.050339492143486278,
                                  -0.037825413122320649, 0.017547473781443067};
  const double x = std::fabs(t) > 0x1p1000 ? 0x1p1000 : std::fabs(t);
  const int i = (x >= 0.4375) + (x >= 0.6875) + (x >= 1.1875) + (x >= 2.4375);
  const double u = (kA[i] * x - kB[i]) / (kA[i] + kB[i] * x);
  const double z = u * u, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const double q = ((kQ[0] + kQ[1] * z) + z2 * (kQ[2] + kQ[3] * z)) +
                   z4 * ((kQ[4] + kQ[5] * z) + z2 * (kQ[6] + kQ[7] * z)) +
                   z8 * ((kQ[8] + kQ[9] * z) + z2 * kQ[10]);
  return std::copysign(kHigh[i] - ((u * z * q - kLow[i]) - u), t);
}

inline double angle_by_atan_of(double y, double x) { return angle_with(y, x, atan_of); }

inline double radius_of(double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  return r < HUGE_VAL ? r : qv_zabs(x, y);
}
}  // namespace qv::prj

#endif
