// Gauss-Legendre quadrature shared by the geodesic and the loxodrome.
#ifndef QV_MATH_GAUSS_INTERNAL_H
#define QV_MATH_GAUSS_INTERNAL_H

#include "math_internal.h"

namespace qv::math {

// Gauss-Legendre nodes and weights on [-1, 1]; Bessel's integrands are
// analytic with their nearest singularity far from the real axis, so 16
// nodes integrate any arc of up to half a great circle to round-off.
constexpr int kGaussNodes = 16;
struct GaussRule {
  double x[kGaussNodes], w[kGaussNodes];
  GaussRule() {
    for (int i = 0; i < kGaussNodes / 2; ++i) {
      double z = std::cos(kPi * (i + 0.75) / (kGaussNodes + 0.5)), dp = 1.0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1.0, p1 = 0.0;
        for (int j = 1; j <= kGaussNodes; ++j) {
          double p2 = p1;
          p1 = p0;
          p0 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p2) / j;
        }
        dp = kGaussNodes * (z * p0 - p1) / (z * z - 1.0);
        double dz = p0 / dp;
        z -= dz;
        if (std::fabs(dz) < 1e-16) break;
      }
      x[i] = -z;
      x[kGaussNodes - 1 - i] = z;
      w[i] = w[kGaussNodes - 1 - i] = 2.0 / ((1.0 - z * z) * dp * dp);
    }
  }
};

inline const GaussRule &gauss_rule() {
  static const GaussRule rule;
  return rule;
}

// The integral of f over [x0, x1].
template <typename F>
double integrate(double x0, double x1, F f) {
  const GaussRule &g = gauss_rule();
  double mid = (x0 + x1) / 2.0, half = (x1 - x0) / 2.0, sum = 0.0;
  for (int i = 0; i < kGaussNodes; ++i) sum += g.w[i] * f(mid + half * g.x[i]);
  return sum * half;
}

}  // namespace qv::math

#endif
