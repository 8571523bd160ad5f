// The sine and cosine an auxiliary-latitude series (point_math.h) is
// summed from, for latitudes inside the poles, and the series so summed.
#ifndef QV_PROJECTIONS_SERIES_SIN_COS_OF_H
#define QV_PROJECTIONS_SERIES_SIN_COS_OF_H

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/point_math.h"

namespace qv::prj {

// sin x and cos x for |x| < pi/2 by Taylor sums on x less the nearest
// multiple of pi/2 (|r| <= pi/4, the terms left out below 1e-16 of the
// result): the series below the switch take them times coefficients under
// 0.004, so their last unit is far below one of the latitude, and the sums
// cost a fraction of the C library's sincos.
inline sin_cos series_sin_cos_of(double x) {
  constexpr double kHalfPiHigh = 1.5707963267948966, kHalfPiLow = 6.123233995736766e-17;
  constexpr double kQuarterPi = kHalfPiHigh / 2.0;
  const double q = x > kQuarterPi ? 1.0 : x < -kQuarterPi ? -1.0 : 0.0;
  // x - q pi/2 is exact for q = +-1 (x within a factor 2 of pi/2).
  const double r = (x - q * kHalfPiHigh) - q * kHalfPiLow, r2 = r * r;
  const double sin_r =
      r + r * r2 *
              (-1.0 / 6 +
               r2 * (1.0 / 120 +
                     r2 * (-1.0 / 5040 +
                           r2 * (1.0 / 362880 +
                                 r2 * (-1.0 / 39916800 +
                                       r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000)))))));
  const double cos_r =
      1.0 +
      r2 * (-0.5 +
            r2 * (1.0 / 24 +
                  r2 * (-1.0 / 720 +
                        r2 * (1.0 / 40320 +
                              r2 * (-1.0 / 3628800 +
                                    r2 * (1.0 / 479001600 +
                                          r2 * (-1.0 / 87178291200 +
                                                r2 * (1.0 / 20922789888000))))))));
  if (q == 0.0) return {sin_r, cos_r};
  return q > 0.0 ? sin_cos{cos_r, -sin_r} : sin_cos{-cos_r, sin_r};
}

// x plus the series k of the library's layout, for |x| inside the poles on
// a spheroid below the series switch.
inline double series_latitude(double x, const double *k) {
  const sin_cos p = series_sin_cos_of(x);
  return x + harmonic_series(p.sin, p.cos, k);
}

}  // namespace qv::prj

#endif
