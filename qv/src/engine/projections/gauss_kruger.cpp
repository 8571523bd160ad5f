// Gauss_Kruger (code 43005): the transverse Mercator. On the sphere the
// closed form; on the ellipsoid the series in powers of the longitude
// difference up to dlambda^8, its latitude factors written as polynomials
// in cos 2 phi whose coefficients the constants routine computes once. The
// inverse starts from the inverse series and solves the forward series by
// Newton's method (gauss_kruger_solver.cpp), so the two agree to the
// working precision. Transverse_Mercator runs these routines through this
// vector.
#include <cmath>

#include "qv/src/engine/math/aux_latitudes_internal.h"
#include "qv/src/engine/projections/gauss_kruger_solver.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_spheroid_math.h"

namespace qv::prj::gauss {

void series_forward(const series_figure &f, double dl, double phi, double *x, double *y) {
  series_forward(f, dl, phi, phi_sines{std::sin(phi), std::cos(phi)}, x, y);
}

void series_forward(const series_figure &f, double dl, double phi, phi_sines t, double *x,
                    double *y) {
  const double *d = f.block;
  // One sine and cosine of phi serve N, the double angle and the
  // rectifying latitude (the inverse's Newton steps run this many times).
  const double sin_phi = t.sin_phi, cos_phi = t.cos_phi;
  const double L = f.k0 * (f.a / std::sqrt(1.0 - (f.e2 * sin_phi) * sin_phi));
  const double s = 2.0 * sin_phi * cos_phi, c = (cos_phi - sin_phi) * (cos_phi + sin_phi);
  const double mu = math::phi_to_mu_wconst(f.e2, phi, sin_phi, cos_phi, d + kRectifying);
  const double D = dl * dl;
  const double p3 = f.epsilon + c * (f.epsilon * (c + 2.0) + 4.0);
  // The series' factors L s and L cos phi taken out, the term divisors as
  // their reciprocals.
  constexpr double k192 = 1.0 / 192, k23040 = 1.0 / 23040, k80640 = 1.0 / 80640;
  constexpr double k24 = 1.0 / 24, k1920 = 1.0 / 1920, k5040 = 1.0 / 5040;
  *y = f.k0 * f.rect_radius * (mu - f.mu0) +
       D * (L * s) *
           (0.25 + D * (k192 * horner(d + kP4, 4, c) +
                        D * (k23040 * horner(d + kP6, 7, c) + D * k80640 * horner(kP8, 4, c))));
  *x = dl * (L * cos_phi) *
       (1.0 + D * (k24 * p3 + D * (k1920 * horner(d + kP5, 6, c) + D * k5040 * horner(kP7, 4, c))));
}

}  // namespace qv::prj::gauss

namespace {

using namespace qv;
using namespace qv::prj::gauss;

constexpr int kSlotScale = 5;
constexpr int kSlotOrigin = 6;

// The Jacobian's coefficients of a polynomial p of count coefficients, by
// power of c: the plain parts of the y terms (rule Y) and of the x terms
// (rule X), and the parts over W2, e2 (p(m) + sign p(m - shift)) (rule Y':
// shift 2, sign -1; rule X': shift 1, sign +1). They make the Jacobian the
// exact derivative of the series.
double coefficient(const double *p, int count, int m) { return m >= 0 && m < count ? p[m] : 0.0; }
void rule_y(const double *p, int count, double *out) {
  for (int m = 0; m <= count; ++m)
    out[m] = 4.0 * m * coefficient(p, count, m - 1) - 4.0 * (m + 1) * coefficient(p, count, m + 1);
}
void rule_x(const double *p, int count, double *out) {
  for (int m = 0; m < count; ++m)
    out[m] =
        -(2.0 + 4.0 * m) * coefficient(p, count, m) - 4.0 * (m + 1) * coefficient(p, count, m + 1);
}
void rule_over_w2(const double *p, int count, double e2, int shift, double sign, double *out) {
  for (int m = 0; m < count + shift; ++m)
    out[m] = e2 * (coefficient(p, count, m) + sign * coefficient(p, count, m - shift));
}
void copy(const double *from, int count, double *to) {
  for (int i = 0; i < count; ++i) to[i] = from[i];
}

void fill_ellipsoid(double *d, const qv_spheroid_pair &pair, double phi0) {
  const double e2 = pair.e2, eps = e2 / (1.0 - e2);
  const double eps2 = eps * eps, eps3 = eps2 * eps, eps4 = eps3 * eps;
  d[kEpsilon] = eps;
  qv_mu_rectifying_constants(e2, d + kRectifying, 0);
  d[kMu0] = qv_phi_to_mu_wconst(e2, phi0, d + kRectifying);
  d[kRectRadius] = qv_rect_r(pair.a, e2);

  const double p4[] = {8 + 9 * eps + 2 * eps2, 12 + 18 * eps + 6 * eps2, 9 * eps + 6 * eps2,
                       2 * eps2};
  const double p6[] = {16 - 120 * eps - 235 * eps2 - 138 * eps3 - 26 * eps4,
                       480 + 960 * eps + 420 * eps2 - 90 * eps3 - 60 * eps4,
                       480 + 2280 * eps + 2670 * eps2 + 1020 * eps3 + 90 * eps4,
                       1200 * eps + 3140 * eps2 + 2220 * eps3 + 440 * eps4,
                       1125 * eps2 + 1710 * eps3 + 570 * eps4,
                       462 * eps3 + 324 * eps4,
                       70 * eps4};
  const double p5[] = {-48 - 88 * eps - 51 * eps2 - 10 * eps3,
                       32 - 32 * eps - 76 * eps2 - 26 * eps3,
                       96 + 200 * eps + 78 * eps2 - 4 * eps3,
                       144 * eps + 180 * eps2 + 44 * eps3,
                       77 * eps2 + 46 * eps3,
                       14 * eps3};
  const double p3[] = {eps, 4 + 2 * eps, eps};
  copy(p4, 4, d + kP4);
  copy(p6, 7, d + kP6);
  copy(p5, 6, d + kP5);

  // The Jacobian's polynomials: where a copy of the forward's goes (P3, P7
  // and P8 are not copied), and where its rule-Y or rule-X parts go.
  const struct {
    const double *p;
    int count, copy_at, plain_at, over_at;
    bool y_term;
  } jacobian[] = {
      {p4, 4, kJacobianP4, kY4, kY4OverW2, true},  {p6, 7, kJacobianP6, kY6, kY6OverW2, true},
      {kP8, 4, -1, kY8, kY8OverW2, true},          {p3, 3, -1, kX3, kX3OverW2, false},
      {p5, 6, kJacobianP5, kX5, kX5OverW2, false}, {kP7, 4, -1, kX7, kX7OverW2, false}};
  for (const auto &row : jacobian) {
    if (row.copy_at >= 0) copy(row.p, row.count, d + row.copy_at);
    if (row.y_term) {
      rule_y(row.p, row.count, d + row.plain_at);
      rule_over_w2(row.p, row.count, e2, 2, -1.0, d + row.over_at);
    } else {
      rule_x(row.p, row.count, d + row.plain_at);
      rule_over_w2(row.p, row.count, e2, 1, 1.0, d + row.over_at);
    }
  }
}

int qv_prj_gauss_kruger_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                  const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double k0 = parms[kSlotScale];
  if (sphere) {
    d[kRadius] = pair->a * k0;
    d[kHalfRadius] = pair->a * k0 / 2.0;
  } else {
    fill_ellipsoid(d, *pair, parms[kSlotOrigin]);
  }
  return count;
}

// The inverse series' divisors as reciprocals, once per call: 1 / (k0 R),
// 1 / (a k0) and 1 / (j Q) for the latitude terms' j = 2, 24, 720, 40320.
struct estimate_factors {
  double over_k0_r, over_a_k0, over_q2, over_q24, over_q720, over_q40320;
};

// What every point of a call reads.
struct gauss_values {
  bool sphere;
  double lambda0, phi0, k0;
  series_figure figure;
  estimate_factors inverse;
};

estimate_factors factors_of(const series_figure &f) {
  const double q = 1.0 - f.e2;
  return {1.0 / (f.k0 * f.rect_radius), 1.0 / (f.a * f.k0), 1.0 / (2 * q),
          1.0 / (24 * q),               1.0 / (720 * q),    1.0 / (40320 * q)};
}

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    const bool sphere = prj::is_sphere(*pair);
    const double k0 = parms[kSlotScale];
    // The sphere's block holds only its two radii.
    const series_figure figure =
        sphere ? series_figure{pair->a, pair->e2, k0, 0.0, 0.0, 0.0, d}
               : series_figure{pair->a, pair->e2, k0, d[kMu0], d[kRectRadius], d[kEpsilon], d};
    return gauss_values{sphere,          parms[prj::kSlotCentralMeridian], parms[kSlotOrigin], k0,
                        figure,          sphere ? estimate_factors{} : factors_of(figure)};
  };
}

// The closed form on the sphere; B at +-1 is moved inside by 2^-48 to keep
// the logarithm finite.
void sphere_forward(const gauss_values &v, double dl, double phi, double *p) {
  double b = std::cos(phi) * std::sin(dl);
  if (prj::lib_eq(std::fabs(b), 1.0)) b = b < 0.0 ? -(1.0 - 0x1p-48) : 1.0 - 0x1p-48;
  p[0] = v.figure.block[kHalfRadius] * std::log((1.0 + b) / (1.0 - b));
  p[1] = v.figure.block[kRadius] * (std::atan2(std::tan(phi), std::cos(dl)) - v.phi0);
}

int qv_prj_gauss_kruger_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                            const int *, const double *dvals) {
  return prj::transform_each(dvals, qv_prj_gauss_kruger_constants, pair, parms, n, xy,
                             values_of(pair, parms), [](const gauss_values &v, double *p) {
                               const double dl = prj::delta(p[0] - v.lambda0);
                               const double phi = prj::pole_guard(p[1]);
                               if (v.sphere)
                                 sphere_forward(v, dl, phi, p);
                               else
                                 series_forward(v.figure, dl, phi, &p[0], &p[1]);
                             });
}

void sphere_inverse(const gauss_values &v, double *p) {
  const double radius = v.figure.block[kRadius];
  const double xp = p[0] / radius, D = p[1] / radius + v.phi0;
  const double ep = std::exp(xp), em = std::exp(-xp);
  double g = 2.0 * std::sin(D) / (ep + em);
  if (std::fabs(g) > 1.0 || std::isnan(g)) g = g > 0.0 ? 1.0 : -1.0;
  p[1] = std::asin(g);
  p[0] = qv_delta(v.lambda0 + std::atan2(ep - em, 2.0 * std::cos(D)));
}

// The inverse series' estimate (dlambda, phi) of the point (x, y); the
// footpoint latitude and its sines through `foot`, which the refinement
// turns into the sines of the estimate.
struct footpoint {
  double phi;
  phi_sines t;
};

void series_estimate(const gauss_values &v, double x, double y, double estimate[2],
                     footpoint *foot) {
  const series_figure &f = v.figure;
  const estimate_factors &k = v.inverse;
  const double *d = f.block;
  const double mu = f.mu0 + y * k.over_k0_r;
  const double phi1 = (mu == 0.0 || std::fabs(mu) <= 0x1p-53)
                          ? 0.0
                          : qv_mu_to_phi_wconst(f.e2, mu, d + kRectifying);
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1), over_cos1 = 1.0 / cos1;
  *foot = {phi1, {sin1, cos1}};
  const double t = sin1 * over_cos1, t2 = t * t;
  const double eta2 = f.epsilon * cos1 * cos1;
  const double w2 = 1.0 - f.e2 * sin1 * sin1, w = std::sqrt(w2);
  const double X = x * k.over_a_k0, X2 = X * X;
  const double w4 = w2 * w2, w6 = w4 * w2, w8 = w6 * w2, w10 = w8 * w2;
  const double a4 = 3 * t2 + 5 + eta2 * (1 - 4 * eta2 - 9 * t2);
  const double a6 =
      61 + t2 * (90 + 45 * t2) +
      eta2 * (eta2 * (eta2 * (88 * eta2 + 100) - 3) + 46 +
              t2 * (eta2 * (eta2 * (84 - 192 * eta2) - 66) - 252 + t2 * (225 * eta2 - 90)));
  const double a8 = t2 * (t2 * (1575 * t2 + 4095) + 3633) + 1385;
  estimate[1] = phi1 + X2 * t *
                           (-w4 * k.over_q2 +
                            X2 * (w6 * k.over_q24 * a4 +
                                  X2 * (-w8 * k.over_q720 * a6 + X2 * w10 * k.over_q40320 * a8)));
  const double b5 = t2 * (24 * t2 + 28) + 5 +
                    eta2 * (eta2 * (-3 - 4 * eta2) + 6 + t2 * (eta2 * (24 * eta2 + 4) + 8));
  const double b7 = t2 * (t2 * (720 * t2 + 1320) + 662) + 61;
  const double w3 = w2 * w, w5 = w3 * w2, w7 = w5 * w2;
  constexpr double k6 = 1.0 / 6, k120 = 1.0 / 120, k5040 = 1.0 / 5040;
  estimate[0] = X * over_cos1 *
                (w + X2 * (-w3 * k6 * (2 * t2 + 1 + eta2) +
                           X2 * (w5 * k120 * b5 - X2 * w7 * k5040 * b7)));
}

constexpr double kResidualTolerance = 1e-16;
constexpr double kInitialTolerance = 0.01 * kResidualTolerance;
constexpr double kStepTolerance = 1e-16;
constexpr double kStepFactor = 2.1 * 0.017453292519943295;  // 2.1 degrees
constexpr int kIterations = 75;

double largest_magnitude(const double v[2]) { return std::fmax(std::fabs(v[0]), std::fabs(v[1])); }

// The sines of the latitudes the refinement visits. They lie within a few
// hundredths of a degree of one another, so each takes its sine and cosine
// from those of the last latitude computed afresh (the anchor) by the
// angle-sum forms with the series of sin d and cos d, which hold to the
// working precision for |d| < 1e-3; a latitude farther off becomes the
// anchor. Rotating from the anchor rather than from the last latitude keeps
// the error at a unit or two in the last place however many steps are
// taken; the residuals' latitude terms (the rectifying latitude of phi
// itself, the series' small terms) hardly feel it.
class latitude_sines {
 public:
  explicit latitude_sines(footpoint foot) : anchor_(foot.phi), at_anchor_(foot.t) {}
  phi_sines at(double phi) {
    const double d = phi - anchor_;
    if (std::fabs(d) < 1e-3) {
      const double d2 = d * d;
      constexpr double k6 = 1.0 / 6, k20 = 1.0 / 20, k12 = 1.0 / 12, k30 = 1.0 / 30;
      const double sin_d = d * (1.0 - d2 * k6 * (1.0 - d2 * k20));
      const double cos_d = 1.0 - d2 * 0.5 * (1.0 - d2 * k12 * (1.0 - d2 * k30));
      return {at_anchor_.sin_phi * cos_d + at_anchor_.cos_phi * sin_d,
              at_anchor_.cos_phi * cos_d - at_anchor_.sin_phi * sin_d};
    }
    anchor_ = phi;
    at_anchor_ = {std::sin(phi), std::cos(phi)};
    return at_anchor_;
  }

 private:
  double anchor_;
  phi_sines at_anchor_;
};

// Refines the estimate x in place by Newton's method on the forward series;
// false when the point cannot be solved: its first residual is infinite,
// or NaN (an estimate that is not a number would otherwise be written and
// counted as the fallback of a singular Jacobian).
bool newton_refine(gauss_parms params, double x[2], footpoint foot) {
  double F[2];
  latitude_sines sines(foot);
  // Each Jacobian is taken at the point whose residuals were computed last,
  // from the same sines.
  phi_sines at_x = sines.at(x[1]);
  gauss_residuals(x, params, at_x, F);
  if (!std::isfinite(F[0]) || !std::isfinite(F[1])) return false;
  double f = 0.5 * (F[0] * F[0] + F[1] * F[1]);
  if (largest_magnitude(F) < kInitialTolerance) return true;
  const double estimate[2] = {x[0], x[1]};
  const double step_max = kStepFactor * std::fmax(std::sqrt(x[0] * x[0] + x[1] * x[1]), 2.0);
  auto residuals = [&](const double *at, double *out) {
    at_x = sines.at(at[1]);
    gauss_residuals(at, params, at_x, out);
  };
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    // F holds the residuals at x: the first test's, then the line search's.
    double row0[2], row1[2];
    double *J[2] = {row0, row1};
    gauss_jacobian(x, params, at_x, J);
    const double g[2] = {J[0][0] * F[0] + J[1][0] * F[1], J[0][1] * F[0] + J[1][1] * F[1]};
    const double xold[2] = {x[0], x[1]};
    const double f_old = f;
    double p[2] = {-F[0], -F[1]};
    int indx[2], parity, stall = 0;
    // A singular Jacobian (zero or not finite) has no Newton step: the
    // estimate stands, as after a failed line search.
    bool moved = qv_ludcmp(2, J, indx, &parity) != 0;
    if (moved) {
      qv_lubksb(2, J, indx, p);
      moved = line_search(2, xold, g, f_old, step_max, x, F, p, &f, &stall, residuals);
    }
    if (!moved) {
      x[0] = estimate[0];
      x[1] = estimate[1];
      return true;
    }
    if (largest_magnitude(F) < kResidualTolerance || stall) return true;
    double step = 0.0;
    for (int i = 0; i < 2; ++i)
      step = std::fmax(step, std::fabs(x[i] - xold[i]) / std::fmax(std::fabs(x[i]), 1.0));
    if (step < kStepTolerance) return true;
  }
  return true;
}

// One point of the inverse; false for a point that cannot be solved.
bool inverse_point(const gauss_values &v, const double *in, double *out) {
  out[0] = in[0];
  out[1] = in[1];
  if (v.sphere) {
    sphere_inverse(v, out);
    return true;
  }
  const double target_x = in[0], target_y = in[1];
  if (std::isnan(target_x) || std::isnan(target_y)) return false;
  const series_figure &f = v.figure;
  const double *params[kParmCount] = {
      &f.a,      &f.e2,     &f.k0,      &f.mu0,        &f.rect_radius,
      &target_x, &target_y, &f.epsilon, f.block + kP4, f.block + kRectifying};
  double x[2];
  footpoint foot;
  series_estimate(v, target_x, target_y, x, &foot);
  if (!newton_refine(params, x, foot)) return false;
  out[1] = x[1];
  out[0] = qv_delta(v.lambda0 + x[0]);
  return true;
}

int qv_prj_gauss_kruger_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                            const int *, const double *dvals) {
  return prj::transform_counted(dvals, qv_prj_gauss_kruger_constants, pair, parms, n, xy,
                                values_of(pair, parms), inverse_point);
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector = {
    .code = 43005,
    .reserved = 0,
    QV_MAKER_IDENTITY("Gauss_Kruger"),
    .fwd = qv_prj_gauss_kruger_fwd,
    .inv = qv_prj_gauss_kruger_inv,
    .constants = qv_prj_gauss_kruger_constants,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
