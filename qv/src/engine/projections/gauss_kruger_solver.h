// Gauss_Kruger's private pieces: the layout of its ellipsoidal constants
// block, the forward series that both the forward and the inverse's
// residual equations evaluate, and the Newton solver of the inverse (the
// residuals, their Jacobian, an LU factorisation with implicit partial
// pivoting, its substitution and a backtracking line search).
#ifndef QV_PROJECTIONS_GAUSS_KRUGER_SOLVER_H
#define QV_PROJECTIONS_GAUSS_KRUGER_SOLVER_H

#include <algorithm>
#include <cmath>

namespace qv::prj::gauss {

// The double block on the ellipsoid. Each polynomial in c = cos 2 phi is
// stored from its constant term up; the "over W2" parts carry their factor
// e2. P3, P7 and P8 are fixed polynomials and are not stored.
inline constexpr int kEpsilon = 0;      // e2 / (1 - e2)
inline constexpr int kMu0 = 1;          // rectifying latitude of the origin
inline constexpr int kRectRadius = 2;   // rectifying radius
inline constexpr int kP4 = 3;           // y, dlambda^4 term (4 coefficients)
inline constexpr int kP6 = 7;           // y, dlambda^6 term (7)
inline constexpr int kP5 = 14;          // x, dlambda^5 term (6)
inline constexpr int kJacobianP4 = 20;  // copies of P4, P6, P5 for the Jacobian
inline constexpr int kY4 = 24, kY4OverW2 = 29;
inline constexpr int kJacobianP6 = 35;
inline constexpr int kY6 = 42, kY6OverW2 = 50;
inline constexpr int kY8 = 59, kY8OverW2 = 64;
inline constexpr int kX3 = 70, kX3OverW2 = 73;
inline constexpr int kJacobianP5 = 77;
inline constexpr int kX5 = 83, kX5OverW2 = 89;
inline constexpr int kX7 = 96, kX7OverW2 = 100;
inline constexpr int kRectifying = 105;  // the rectifying-latitude series (18 reserved)
inline constexpr int kEllipsoidCount = 123;

// The sphere's block: a k0 and a k0 / 2.
inline constexpr int kRadius = 0;
inline constexpr int kHalfRadius = 1;
inline constexpr int kSphereCount = 2;

// The fixed polynomials, from the constant term up.
inline constexpr double kP7[] = {-30, -59, 60, 90};
inline constexpr double kP8[] = {-148, 63, 840, 630};

// p0 + c (p1 + ... + c p(count - 1)).
inline double horner(const double *p, int count, double c) {
  double v = p[count - 1];
  for (int i = count - 2; i >= 0; --i) v = v * c + p[i];
  return v;
}

// The values the series of one figure and one origin read.
struct series_figure {
  double a, e2, k0, mu0, rect_radius, epsilon;
  const double *block;  // the whole double block
};

// The forward series at (dlambda, phi): x and y from the natural origin.
void series_forward(const series_figure &f, double dlambda, double phi, double *x, double *y);

// sin phi and cos phi, which the series and the Jacobian at one point share.
struct phi_sines {
  double sin_phi, cos_phi;
};

// series_forward with the sine and cosine of phi handed in.
void series_forward(const series_figure &f, double dlambda, double phi, phi_sines t, double *x,
                    double *y);

// The equation parameter list handed through the solver, in this order.
enum gauss_parm {
  kParmA,
  kParmE2,
  kParmK0,
  kParmMu0,
  kParmRectRadius,
  kParmTargetX,
  kParmTargetY,
  kParmEpsilon,
  kParmPolynomials,  // double 3 of the block
  kParmRectifying,   // double 105 of the block
  kParmCount
};
using gauss_parms = const double *const *;

using residual_fn = void (*)(int n, const double x[], gauss_parms params, double fvec[]);

// Residuals of the forward series at x = (dlambda, phi) against the target.
void qv_gauss_eqtn(int n, const double x[], gauss_parms params, double fvec[]);
// fjac[i][j] = dF_i / dx_j at x.
void qv_gauss_jacobian(int n, const double x[], gauss_parms params, double *fjac[]);

// The residuals and the Jacobian at x from one sine and cosine of x[1]:
// the same values as qv_gauss_eqtn and qv_gauss_jacobian.
void gauss_residuals(const double x[2], gauss_parms params, phi_sines t, double fvec[2]);
void gauss_jacobian(const double x[2], gauss_parms params, phi_sines t, double *fjac[]);

// The most variables qv_ludcmp factors (its row scales live on the stack).
inline constexpr int kMaxVariables = 8;

// Replaces a by its row-permuted LU factors; indx and d take the pivot rows
// and the parity. Returns 0, with indx unfilled, for a singular matrix (a
// row of zeros or a value that is not finite) and for n outside 1..8: the
// substitution must not run then.
int qv_ludcmp(int n, double *a[], int indx[], int *d);
// Solves A x = b in place in b from what qv_ludcmp left in a and indx.
void qv_lubksb(int n, double *const a[], const int indx[], double b[]);
// Backtracking line search along p from xold; 1 on success (stall set when
// the step became too small and x is xold), 0 when it gives up. residuals(x,
// fvec) writes the residuals at x; the last call was at the x returned
// unless stall is set.
template <class Residuals>
int line_search(int n, const double xold[], const double g[], double f_old, double step_max,
                double x[], double fvec[], double p[], double *f, int *stall,
                Residuals residuals) {
  constexpr double kStepTolerance = 1e-16;  // also the smallest step's numerator
  constexpr double kDecrease = 1e-10;       // sufficient decrease of f
  constexpr int kBacktracks = 200;
  *stall = 0;
  double length = 0.0;
  for (int i = 0; i < n; ++i) length += p[i] * p[i];
  length = std::sqrt(length);
  if (length > step_max)
    for (int i = 0; i < n; ++i) p[i] *= step_max / length;
  double slope = 0.0, largest = 0.0;
  for (int i = 0; i < n; ++i) {
    slope += g[i] * p[i];
    largest = std::max(largest, std::fabs(p[i]) / std::max(std::fabs(xold[i]), 1.0));
  }
  const double h_min = kStepTolerance / largest;
  double h = 1.0, h_prev = 0.0, f_prev = 0.0;
  for (int backtracks = 0;; ++backtracks) {
    for (int i = 0; i < n; ++i) x[i] = xold[i] + h * p[i];
    residuals(static_cast<const double *>(x), fvec);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += fvec[i] * fvec[i];
    *f = 0.5 * sum;
    if (h < h_min) {
      for (int i = 0; i < n; ++i) x[i] = xold[i];
      *stall = 1;
      return 1;
    }
    if (*f <= f_old + kDecrease * h * slope) return 1;
    double h_new;
    if (h == 1.0) {
      h_new = -slope / (2.0 * (*f - f_old - slope));
    } else {
      const double r1 = *f - f_old - h * slope, r2 = f_prev - f_old - h_prev * slope;
      const double A = (r1 / (h * h) - r2 / (h_prev * h_prev)) / (h - h_prev);
      const double B = (-h_prev * r1 / (h * h) + h * r2 / (h_prev * h_prev)) / (h - h_prev);
      if (A == 0.0) {
        h_new = -slope / (2.0 * B);
      } else {
        const double disc = B * B - 3.0 * A * slope;
        if (disc < 0.0) return 0;
        h_new = (-B + std::sqrt(disc)) / (3.0 * A);
      }
      h_new = std::min(h_new, 0.5 * h);
    }
    h_new = std::max(h_new, 0.1 * h);
    if (backtracks > kBacktracks) return 0;
    h_prev = h;
    f_prev = *f;
    h = h_new;
  }
}
// line_search with a residual function of the parameter list.
int qv_lnsrch(int n, const double xold[], const double g[], gauss_parms params, double f_old,
              double step_max, double x[], double fvec[], double p[], double *f, int *stall,
              residual_fn residuals);

}  // namespace qv::prj::gauss

#endif
