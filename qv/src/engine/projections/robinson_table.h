// What the two Robinson projections share: the 5-degree table of the
// parallels' distances from the equator (as a fraction of the pole line's),
// its quadratic interpolation, and the forward and the bisection inverse
// on the scales and parallel-length table of each projection.
#ifndef QV_PROJECTIONS_ROBINSON_TABLE_H
#define QV_PROJECTIONS_ROBINSON_TABLE_H

#include <cmath>

#include "qv/src/engine/projections/world_projection.h"

namespace qv::prj::robinson {

// Row k is the latitude (k - 1) 5 degrees: the -5 degree row mirrors the
// 5 degree row so that the interpolation is symmetric about the equator.
inline constexpr int kRows = 20;
inline constexpr double kStep = 0.08726646259971647;  // 5 degrees
inline constexpr double kNodes[kRows] = {
    -kStep,     0.0,        kStep,      2 * kStep,  3 * kStep,  4 * kStep,  5 * kStep,
    6 * kStep,  7 * kStep,  8 * kStep,  9 * kStep,  10 * kStep, 11 * kStep, 12 * kStep,
    13 * kStep, 14 * kStep, 15 * kStep, 16 * kStep, 17 * kStep, 18 * kStep};
inline constexpr double kY[kRows] = {-0.0620, 0.0000, 0.0620, 0.1240, 0.1860, 0.2480, 0.3100,
                                     0.3720,  0.4340, 0.4958, 0.5571, 0.6176, 0.6769, 0.7346,
                                     0.7903,  0.8435, 0.8936, 0.9394, 0.9761, 1.0000};

// The quadratic through the rows i - 2, i - 1 and i, i the first row from 2
// on whose latitude is not below t; above the last row (or NaN) the last
// row's value.
inline double interpolate(const double *nodes, const double *values, int count, double t) {
  for (int i = 2; i < count; ++i) {
    if (t <= nodes[i]) {
      const double g = (t - nodes[i - 1]) / (nodes[i] - nodes[i - 1]);
      return g * (g - 1.0) / 2.0 * values[i - 2] + (1.0 - g) * (1.0 + g) * values[i - 1] +
             g * (g + 1.0) / 2.0 * values[i];
    }
  }
  return values[count - 1];
}

// The scales of x (per radian of longitude difference, times X) and of y.
struct scales {
  double sx, sy;
};

inline void forward(const scales &s, const double *x_table, double dlambda, double phi,
                    double *xy) {
  const double t = std::fabs(phi);
  xy[0] = s.sx * dlambda * interpolate(kNodes, x_table, kRows, t);
  const double y = s.sy * interpolate(kNodes, kY, kRows, t);
  xy[1] = phi < 0.0 ? -y : y;
}

// Halves [0, pi/2] on the Y table until the residual or the bracket closes
// to the library tolerance (under fifty halvings).
inline void inverse(const scales &s, const double *x_table, double lambda0, double x, double y,
                    double *lambda_phi) {
  const double u = std::fabs(y) / s.sy;
  double lo = 0.0, hi = kHalfPi, m = (lo + hi) / 2.0;
  double f = interpolate(kNodes, kY, kRows, m) - u;
  while (!lib_eq(f, 0.0) && !lib_eq(lo, hi)) {
    if (f >= 0.0 || std::isnan(f)) {
      hi = m;
    } else {
      lo = m;
    }
    m = (lo + hi) / 2.0;
    f = interpolate(kNodes, kY, kRows, m) - u;
    if (f == 0.0) break;
  }
  const double lambda = x / (s.sx * interpolate(kNodes, x_table, kRows, m));
  lambda_phi[0] = snap_to_greenwich_edge(lambda, lambda0, 1e-15);
  lambda_phi[1] = y < 0.0 ? -m : m;
}

// A Robinson projection from its figure: its constants routine (or
// nullptr), its parallel-length table kX and its scales of a call.
template <class Figure>
struct method {
  static constexpr qv_prj_constants_fn constants = Figure::constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    robinson::forward(Figure::scales(v), Figure::kX, dlambda, phi, xy);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    robinson::inverse(Figure::scales(v), Figure::kX, v.lambda0, x, y, lambda_phi);
  }
};

}  // namespace qv::prj::robinson

#endif
