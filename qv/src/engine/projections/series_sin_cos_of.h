// The sine and cosine an auxiliary-latitude series (point_math.h) is
// summed from, for latitudes inside the poles, with or without the
// roundings they leave, and the series so summed.
#ifndef QV_PROJECTIONS_SERIES_SIN_COS_OF_H
#define QV_PROJECTIONS_SERIES_SIN_COS_OF_H

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/point_math.h"

namespace qv::prj {

// sin x and cos x for |x| < pi/2, each as a value and the rounding it
// leaves (a tail a few units below its last place): Taylor sums on x less
// the nearest multiple of pi/2, with the reduction's rounding, the square's
// and the leading sums' put back into the tails.
struct sin_cos_tails {
  double sin, sin_tail, cos, cos_tail;
};
[[gnu::always_inline]] inline sin_cos_tails sin_cos_with_tails(double x) {
  constexpr double kHalfPiHigh = 1.5707963267948966, kHalfPiLow = 6.123233995736766e-17;
  constexpr double kQuarterPi = kHalfPiHigh / 2.0;
  const double q = x > kQuarterPi ? 1.0 : x < -kQuarterPi ? -1.0 : 0.0;
  // x - q pi/2 is exact for q = +-1 (x within a factor 2 of pi/2).
  const double a = x - q * kHalfPiHigh, r = a - q * kHalfPiLow, r_tail = (a - r) - q * kHalfPiLow;
  // r^2's rounding by Dekker's split (std::fma is a library call on a
  // target built without FMA).
  const double split = r * 134217729.0, r_high = split - (split - r), r_low = r - r_high;
  const double r2 = r * r;
  const double r2_tail = ((r_high * r_high - r2) + 2.0 * r_high * r_low) + r_low * r_low;
  // sin r = r + r^3 P(r^2), cos r = 1 - r^2/2 + r^4 Q(r^2): the terms left
  // out are below 1e-16 of the result, |r| <= pi/4.
  // Estrin's scheme: the two sums' chains are a third as long as Horner's.
  const double r4 = r2 * r2, r8 = r4 * r4;
  const double p = (-1.0 / 6 + r2 * (1.0 / 120)) + r4 * (-1.0 / 5040 + r2 * (1.0 / 362880)) +
                   r8 * ((-1.0 / 39916800 + r2 * (1.0 / 6227020800)) + r4 * (-1.0 / 1307674368000));
  const double qr =
      (1.0 / 24 + r2 * (-1.0 / 720)) + r4 * (1.0 / 40320 + r2 * (-1.0 / 3628800)) +
      r8 * ((1.0 / 479001600 + r2 * (-1.0 / 87178291200)) + r4 * (1.0 / 20922789888000));
  const double u = r * r2 * p, s = r + u, s_tail = ((r - s) + u) + r_tail;
  const double h = 0.5 * r2, t = 1.0 - h;
  const double w = ((1.0 - t) - h) + (r4 * qr - 0.5 * r2_tail) - r * r_tail;
  const double c = t + w, c_tail = (t - c) + w;
  if (q == 0.0) return {s, s_tail, c, c_tail};
  return q > 0.0 ? sin_cos_tails{c, c_tail, -s, -s_tail} : sin_cos_tails{-c, -c_tail, s, s_tail};
}

// The same without the tails, for the series below the switch, which take
// them times coefficients under 0.004: their last unit is far below one of
// the latitude. Inlined, the tails' arithmetic is left out.
[[gnu::always_inline]] inline sin_cos series_sin_cos_of(double x) {
  const sin_cos_tails p = sin_cos_with_tails(x);
  return {p.sin, p.cos};
}

// x plus the series k of the library's layout, for |x| inside the poles on
// a spheroid below the series switch.
inline double series_latitude(double x, const double *k) {
  const sin_cos p = series_sin_cos_of(x);
  return x + harmonic_series(p.sin, p.cos, k);
}

}  // namespace qv::prj

#endif
