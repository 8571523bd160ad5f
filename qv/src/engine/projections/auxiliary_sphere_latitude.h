// The authalic latitude of a point for the type-3 auxiliary sphere with its
// sine and cosine, for the bases whose forward takes them as given.
#ifndef QV_PROJECTIONS_AUXILIARY_SPHERE_LATITUDE_H
#define QV_PROJECTIONS_AUXILIARY_SPHERE_LATITUDE_H

#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/series_sin_cos_of.h"
#include "qv_spheroid_math.h"

namespace qv::prj::auxs {

struct authalic_latitude {
  double beta, sin, cos;
};

// Below the series switch and inside the poles beta = phi + delta with the
// series summed on sin phi, cos phi, and |delta| < 0.0045: sin beta and
// cos beta come from those by the sum of angles, with sin delta and
// 1 - cos delta as short Taylor sums (the first term left out is below
// 1e-19), so no second sine and cosine is taken. Written as corrections to
// sin phi and cos phi that carry their tails, they round once, as the C
// library's would, even where sin beta falls below the binade of sin phi.
// The poles and flatter figures take the library's conversion and libm.
[[gnu::always_inline]] inline authalic_latitude authalic_of(double e2, const double *coefficients,
                                                            double phi) {
  if (e2 < math::kSeriesSwitch && std::fabs(phi) < kInsidePoles) {
    const sin_cos_tails p = sin_cos_with_tails(phi);
    const double delta = harmonic_series(p.sin, p.cos, coefficients), d2 = delta * delta;
    // By the reciprocals, not divisions: a division's latency would stand
    // in every point's chain, and the terms are far below the result's
    // last place.
    const double sin_d = delta * (1.0 - d2 * (1.0 / 6) * (1.0 - d2 * (1.0 / 20)));
    const double one_less_cos_d = d2 * 0.5 * (1.0 - d2 * (1.0 / 12) * (1.0 - d2 * (1.0 / 30)));
    return {phi + delta, p.sin + (p.sin_tail + (p.cos * sin_d - p.sin * one_less_cos_d)),
            p.cos + (p.cos_tail - (p.sin * sin_d + p.cos * one_less_cos_d))};
  }
  const double beta = qv_phi_to_beta_wconst(e2, phi, coefficients);
  return {beta, std::sin(beta), std::cos(beta)};
}

}  // namespace qv::prj::auxs

#endif
