// What the two Robinson projections share: the 5-degree table of the
// parallels' distances from the equator (as a fraction of the pole line's),
// its quadratic interpolation, and the forward and the inverse (the root
// of the interpolating quadratic) on the scales and parallel-length table
// of each projection.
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

// The row i of t: the first row from 2 on whose latitude is not below t,
// or count for t above the last row (or NaN). The rows are 5 degrees
// apart, so the quotient finds it but for a rounding, which the two
// comparisons mend.
inline int row_of(const double *nodes, int count, double t) {
  if (!(t <= nodes[count - 1])) return count;
  int i = t > 0.0 ? static_cast<int>(std::ceil(t / kStep)) + 1 : 2;
  if (i < 2) i = 2;
  if (i > count - 1) i = count - 1;
  while (i > 2 && t <= nodes[i - 1]) --i;
  while (i < count - 1 && t > nodes[i]) ++i;
  return i;
}

// The quadratic through the rows i - 2, i - 1 and i at g in [0, 1] from
// row i - 1: V1 + g (V2 - V0) / 2 + g^2 (V0 - 2 V1 + V2) / 2.
inline double quadratic(const double *values, int i, double g) {
  return g * (g - 1.0) / 2.0 * values[i - 2] + (1.0 - g) * (1.0 + g) * values[i - 1] +
         g * (g + 1.0) / 2.0 * values[i];
}

// The quadratic through the rows i - 2, i - 1 and i, i the first row from 2
// on whose latitude is not below t; above the last row (or NaN) the last
// row's value.
inline double interpolate(const double *nodes, const double *values, int count, double t) {
  const int i = row_of(nodes, count, t);
  if (i >= count) return values[count - 1];
  return quadratic(values, i, (t - nodes[i - 1]) / (nodes[i] - nodes[i - 1]));
}

// The scales of x (per radian of longitude difference, times X) and of y.
struct scales {
  double sx, sy;
};

inline void forward(const scales &s, const double *x_table, double dlambda, double phi,
                    double *xy) {
  const double t = std::fabs(phi);
  const int i = row_of(kNodes, kRows, t);
  double x_of_t, y_of_t;
  if (i >= kRows) {
    x_of_t = x_table[kRows - 1];
    y_of_t = kY[kRows - 1];
  } else {
    const double g = (t - kNodes[i - 1]) / (kNodes[i] - kNodes[i - 1]);
    x_of_t = quadratic(x_table, i, g);
    y_of_t = quadratic(kY, i, g);
  }
  xy[0] = s.sx * dlambda * x_of_t;
  const double y = s.sy * y_of_t;
  xy[1] = phi < 0.0 ? -y : y;
}

// The latitude whose interpolated Y is u: the row whose interval holds u
// (Y rises from row to row), then the root in [0, 1] of the row's
// quadratic, in the form that does not cancel. This is the root that
// halving the Y table closes on, without the fifty halvings.
inline void inverse(const scales &s, const double *x_table, double lambda0, double x, double y,
                    double *lambda_phi) {
  const double u = std::fabs(y) / s.sy;
  double phi, length;
  if (std::isnan(u)) {
    phi = length = u;
  } else if (!(u < kY[kRows - 1])) {
    // At and beyond the pole line: the pole.
    phi = kHalfPi;
    length = x_table[kRows - 1];
  } else {
    int i = 2 + static_cast<int>(u / (kY[2] - kY[1]));
    if (i > kRows - 1) i = kRows - 1;
    while (i > 2 && u < kY[i - 1]) --i;
    while (i < kRows - 1 && u >= kY[i]) ++i;
    const double a = (kY[i - 2] - 2.0 * kY[i - 1] + kY[i]) / 2.0, b = (kY[i] - kY[i - 2]) / 2.0;
    const double c = kY[i - 1] - u;  // <= 0
    const double g = -2.0 * c / (b + std::sqrt(std::fmax(b * b - 4.0 * a * c, 0.0)));
    phi = kNodes[i - 1] + g * (kNodes[i] - kNodes[i - 1]);
    length = quadratic(x_table, i, g);
  }
  const double lambda = x / (s.sx * length);
  lambda_phi[0] = snap_to_greenwich_edge(lambda, lambda0, 1e-15);
  lambda_phi[1] = y < 0.0 ? -phi : phi;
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
