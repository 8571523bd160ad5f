// The Newton solver of the Gauss_Kruger inverse: it solves the forward
// series itself, so that forward and inverse agree to the working
// precision. The residuals and their Jacobian are exact derivatives of the
// series; the three general routines follow the classical newt, ludcmp,
// lubksb and lnsrch scheme.
#include "qv/src/engine/projections/gauss_kruger_solver.h"

#include <algorithm>
#include <cmath>

#include "qv_spheroid_math.h"

namespace qv::prj::gauss {

namespace {

constexpr double kPivotFloor = 1e-20;

series_figure figure_of(gauss_parms p) {
  return {*p[kParmA],
          *p[kParmE2],
          *p[kParmK0],
          *p[kParmMu0],
          *p[kParmRectRadius],
          *p[kParmEpsilon],
          p[kParmPolynomials] - kP4};
}

}  // namespace

void qv_gauss_eqtn(int, const double x[], gauss_parms params, double fvec[]) {
  gauss_residuals(x, params, {std::sin(x[1]), std::cos(x[1])}, fvec);
}

void gauss_residuals(const double x[2], gauss_parms params, phi_sines t, double fvec[2]) {
  series_forward(figure_of(params), x[0], x[1], t, &fvec[0], &fvec[1]);
  fvec[0] -= *params[kParmTargetX];
  fvec[1] -= *params[kParmTargetY];
}

void qv_gauss_jacobian(int, const double x[], gauss_parms params, double *fjac[]) {
  gauss_jacobian(x, params, {std::sin(x[1]), std::cos(x[1])}, fjac);
}

void gauss_jacobian(const double x[2], gauss_parms params, phi_sines t, double *fjac[]) {
  const series_figure f = figure_of(params);
  const double *d = f.block;
  const double dl = x[0], e2 = f.e2, eps = f.epsilon;
  // qv_n is a / qv_w: one root serves both, from the sine the double angle
  // takes too.
  const double sin_phi = t.sin_phi, cos_phi = t.cos_phi;
  const double over_w = 1.0 / std::sqrt(1.0 - (e2 * sin_phi) * sin_phi);
  const double L = f.k0 * (f.a * over_w), over_w2 = over_w * over_w;
  // The double angle from the single: the Jacobian only steers the
  // iteration, whose answer the residuals decide.
  const double s = 2.0 * sin_phi * cos_phi, c = (cos_phi - sin_phi) * (cos_phi + sin_phi);
  const double D = dl * dl, dl3 = dl * D, dl5 = dl3 * D, dl7 = dl5 * D;
  const double p3 = eps + c * (eps * (c + 2.0) + 4.0);
  auto plain_and_over_w2 = [&](int plain, int plain_count, int over, int over_count) {
    return horner(d + plain, plain_count, c) + horner(d + over, over_count, c) * over_w2;
  };
  const double one_minus_e2 = 1.0 - e2;

  // The term divisors as reciprocals (the Jacobian only steers).
  constexpr double k48 = 1.0 / 48, k384 = 1.0 / 384, k720 = 1.0 / 720, k3840 = 1.0 / 3840,
                   k10080 = 1.0 / 10080, k46080 = 1.0 / 46080, k161280 = 1.0 / 161280;
  fjac[0][0] = L * cos_phi + D * ((0.125 * L) * cos_phi * p3 +
                                  D * ((k384 * L) * cos_phi * horner(d + kJacobianP5, 6, c) +
                                       D * (k720 * L) * cos_phi * horner(kP7, 4, c)));
  fjac[0][1] = -(L * over_w2) * one_minus_e2 * dl * sin_phi +
               (k48 * L) * dl3 * sin_phi * plain_and_over_w2(kX3, 3, kX3OverW2, 4) +
               (k3840 * L) * dl5 * sin_phi * plain_and_over_w2(kX5, 6, kX5OverW2, 7) +
               (k10080 * L) * dl7 * sin_phi * plain_and_over_w2(kX7, 4, kX7OverW2, 5);
  fjac[1][0] = (0.5 * L) * dl * s + (k48 * L) * dl3 * s * horner(d + kJacobianP4, 4, c) +
               (k3840 * L) * dl5 * s * horner(d + kJacobianP6, 7, c) +
               (k10080 * L) * dl7 * s * horner(kP8, 4, c);
  fjac[1][1] = (L * over_w2) * one_minus_e2 +
               (0.125 * L * over_w2) * D * (e2 + c * (4.0 - 2.0 * e2 + c * e2)) +
               (k384 * L) * D * D * plain_and_over_w2(kY4, 5, kY4OverW2, 6) +
               (k46080 * L) * D * D * D * plain_and_over_w2(kY6, 8, kY6OverW2, 9) +
               (k161280 * L) * D * D * D * D * plain_and_over_w2(kY8, 5, kY8OverW2, 6);
}

int qv_ludcmp(int n, double *a[], int indx[], int *d) {
  if (n < 1 || n > kMaxVariables) return 0;
  double scale[kMaxVariables];
  *d = 1;
  for (int i = 0; i < n; ++i) {
    double big = 0.0;
    for (int j = 0; j < n; ++j) {
      // A NaN or an infinity would leave the pivot search without a row.
      if (!std::isfinite(a[i][j])) return 0;
      big = std::max(big, std::fabs(a[i][j]));
    }
    if (big == 0.0) return 0;
    scale[i] = 1.0 / big;
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    int pivot = j;
    for (int i = j; i < n; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      // A later row wins a tie.
      if (scale[i] * std::fabs(sum) >= big) {
        big = scale[i] * std::fabs(sum);
        pivot = i;
      }
    }
    if (pivot != j) {
      for (int k = 0; k < n; ++k) std::swap(a[pivot][k], a[j][k]);
      *d = -*d;
      scale[pivot] = scale[j];
    }
    indx[j] = pivot;
    if (a[j][j] == 0.0) a[j][j] = kPivotFloor;
    if (j != n - 1) {
      const double inverse = 1.0 / a[j][j];
      for (int i = j + 1; i < n; ++i) a[i][j] *= inverse;
    }
  }
  return 1;
}

void qv_lubksb(int n, double *const a[], const int indx[], double b[]) {
  int first = -1;  // the first row whose permuted right-hand side is not zero
  for (int i = 0; i < n; ++i) {
    const int ip = indx[i];
    double sum = b[ip];
    b[ip] = b[i];
    if (first >= 0) {
      for (int j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0.0) {
      first = i;
    }
    b[i] = sum;
  }
  for (int i = n - 1; i >= 0; --i) {
    double sum = b[i];
    for (int j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
    b[i] = sum / a[i][i];
  }
}

int qv_lnsrch(int n, const double xold[], const double g[], gauss_parms params, double f_old,
              double step_max, double x[], double fvec[], double p[], double *f, int *stall,
              residual_fn residuals) {
  return line_search(n, xold, g, f_old, step_max, x, fvec, p, f, stall,
                     [&](const double *at, double *out) { residuals(n, at, params, out); });
}

}  // namespace qv::prj::gauss
