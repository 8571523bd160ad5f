// Cassini (code 43028): the transverse equidistant cylinder, true to scale
// along the central meridian; exact on the sphere, Snyder's series on the
// ellipsoid, and both coordinates times the scale factor k0. The
// ellipsoid's inverse series is only an estimate (4 m off its forward at
// 10 degrees from the meridian, 1.4 degrees at 45): Newton's method on the
// forward series refines it, so that the inverse inverts the forward. The sphere has
// no constants block: its routines read only the parameter array.
#include <cmath>

#include "qv/src/engine/math/aux_latitudes_internal.h"
#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::kHalfPi;
using prj::kPi;

constexpr int kSlotScale = 5;
constexpr int kSlotOrigin = 6;

// The ellipsoid's double block: the rectifying latitude of the origin, the
// rectifying radius and the rectifying-latitude series.
constexpr int kMu0 = 0;
constexpr int kRectifyingRadius = 1;
constexpr int kRectifying = 2;
constexpr int kEllipsoidCount = 20;

// Where cos and sin of a multiple of pi/2 should be 0 but are not.
constexpr double kExactZero = 2e-16;

int qv_prj_cassini_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                             const double *parms) {
  if (prj::is_sphere(*pair)) return 0;
  double *d = prj::constants_block(constants, kEllipsoidCount);
  if (!d) return -1;
  qv_mu_rectifying_constants(pair->e2, d + kRectifying, 0);
  d[kMu0] = qv_phi_to_mu_wconst(pair->e2, parms[kSlotOrigin], d + kRectifying);
  d[kRectifyingRadius] = qv_rect_r(pair->a, pair->e2);
  return kEllipsoidCount;
}

// True when |v| is m (pi/2 or pi) by the library tolerance and within
// rounding of it.
bool is_exactly(double v, double m) {
  return prj::lib_eq(std::fabs(v), m) && std::fabs(m - std::fabs(v)) < kExactZero;
}

struct cassini_values {
  double a, e2, lambda0, phi0, k0;
  const double *d;  // NULL on the sphere
};

void sphere_fwd(const cassini_values &v, double *p) {
  const double dlam = prj::delta(p[0] - v.lambda0), phi = prj::pole_guard(p[1]);
  double c = std::cos(dlam), s = std::sin(dlam);
  if (is_exactly(dlam, kHalfPi)) c = 0.0;
  if (is_exactly(dlam, kPi)) s = 0.0;
  // asin(cos phi sin dlambda) as an arc tangent, the cosine's square being
  // sin^2 phi + cos^2 phi cos^2 dlambda: asin loses half its digits next
  // to the transverse aspect's poles (dlambda = +-90 on the equator).
  const double cos_phi = std::cos(phi), sin_phi = std::sin(phi), b = cos_phi * s;
  p[0] = v.a * std::atan2(b, std::sqrt(sin_phi * sin_phi + cos_phi * c * cos_phi * c)) * v.k0;
  p[1] = v.a * (std::atan2(std::tan(phi), c) - v.phi0) * v.k0;
}

void sphere_inv(const cassini_values &v, double *p) {
  const double dd = p[1] / v.k0 / v.a + v.phi0, x = p[0] / v.k0 / v.a;
  double cos_d = std::cos(dd), sin_d = std::sin(dd), cos_x = std::cos(x), tan_x = std::tan(x);
  if (std::fabs(x) > kHalfPi && prj::lib_eq(std::fabs(x), kHalfPi)) {
    cos_x = 0.0;
    tan_x = x < 0.0 ? -1e100 : 1e100;
  }
  if (is_exactly(dd, kHalfPi)) cos_d = 0.0;
  if (is_exactly(dd, kPi)) sin_d = 0.0;
  // asin(sin D cos X) likewise, next to the poles.
  const double sin_x = std::sin(x);
  p[1] = std::atan2(sin_d * cos_x, std::sqrt(cos_d * cos_d + sin_d * sin_x * sin_d * sin_x));
  p[0] = qv_delta(std::atan2(tan_x, cos_d) + v.lambda0);
}

// The forward series at (lambda, phi) and, when asked, its Jacobian
// d(x, y)/d(lambda, phi) from the same terms: the inverse's Newton steps
// need both, and the derivatives cost a few products once the sine, cosine
// and radii are at hand.
struct series_point {
  double x, y;
  double x_lam, x_phi, y_lam, y_phi;
};

template <bool Jacobian>
series_point ellipsoid_series(const cassini_values &v, double lambda, double latitude) {
  const double dlam = prj::delta(lambda - v.lambda0), phi = prj::pole_guard(latitude);
  const double *d = v.d;
  // N = qv_n(a, e2, phi), from the sine it needs anyway.
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi), tan_phi = sin_phi / cos_phi;
  const double w2 = 1.0 - (v.e2 * sin_phi) * sin_phi;
  const double n = v.a / std::sqrt(w2);
  const double mu = math::phi_to_mu_wconst(v.e2, phi, sin_phi, cos_phi, d + kRectifying);
  const double a1 = dlam * cos_phi, a2 = a1 * a1, t = tan_phi * tan_phi;
  const double c = v.e2 * cos_phi * cos_phi / (1.0 - v.e2);
  const double p5 = 8.0 - t + 8.0 * c, q4 = 5.0 - t + 6.0 * c;
  const double g = a1 * (1.0 - t * a2 / 6.0 - p5 * t * a2 * a2 / 120.0);
  const double h = tan_phi * a2 * (0.5 + q4 * a2 / 24.0);
  series_point r{};
  r.x = n * g * v.k0;
  r.y = (d[kRectifyingRadius] * (mu - d[kMu0]) + n * h) * v.k0;
  if constexpr (Jacobian) {
    // x = n g(A, t, C) and y = Rr (mu - mu0) + n h(A, tan, t, C) with
    // A = dlambda cos phi; Rr dmu/dphi is the meridian radius M = n (1 - e2) / w2.
    const double g_a = 1.0 - t * a2 / 2.0 - p5 * t * a2 * a2 / 24.0;
    const double h_a = tan_phi * a1 * (1.0 + q4 * a2 / 6.0);
    const double tan_phi_d = 1.0 + t, t_d = 2.0 * tan_phi * tan_phi_d;
    const double c_d = -2.0 * c * tan_phi, n_d = n * v.e2 * sin_phi * cos_phi / w2;
    const double a_d = -dlam * sin_phi;
    const double g_phi = g_a * a_d - a1 * (t_d * a2 / 6.0 +
                                           ((8.0 * c_d - t_d) * t + p5 * t_d) * a2 * a2 / 120.0);
    const double h_phi = h_a * a_d + a2 * (tan_phi_d * (0.5 + q4 * a2 / 24.0) +
                                           tan_phi * (6.0 * c_d - t_d) * a2 / 24.0);
    r.x_lam = n * g_a * cos_phi * v.k0;
    r.y_lam = n * h_a * cos_phi * v.k0;
    r.x_phi = (n_d * g + n * g_phi) * v.k0;
    r.y_phi = (n * (1.0 - v.e2) / w2 + n_d * h + n * h_phi) * v.k0;
  }
  return r;
}

void ellipsoid_fwd(const cassini_values &v, double *p) {
  const series_point r = ellipsoid_series<false>(v, p[0], p[1]);
  p[0] = r.x;
  p[1] = r.y;
}

void ellipsoid_estimate(const cassini_values &v, double *p) {
  const double *d = v.d;
  const double x = p[0] / v.k0, y = p[1] / v.k0;
  const double phi1 =
      qv_mu_to_phi_wconst(v.e2, d[kMu0] + y / d[kRectifyingRadius], d + kRectifying);
  // tan, N and M (= N (1 - e2) / w2) from one sine and cosine.
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1);
  const double tan1 = sin1 / cos1, t1 = tan1 * tan1;
  const double w2 = 1.0 - (v.e2 * sin1) * sin1;
  const double n1 = v.a / std::sqrt(w2);
  const double dd = x / n1, d2 = dd * dd;
  p[1] = phi1 - w2 / (1.0 - v.e2) * tan1 * d2 * (0.5 - (1.0 + 3.0 * t1) * d2 / 24.0);
  p[0] = dd * (1.0 - t1 * d2 / 3.0 + (1.0 + 3.0 * t1) * t1 * d2 * d2 / 15.0) / cos1 +
         v.lambda0;
}

// Newton's method on the forward from the estimate, with the series' own
// Jacobian. Convergence is quadratic, so once a step is below kSettled the
// next would be below rounding and is not taken. A step limit bounds a
// point the forward cannot reach; the last iterate is kept, as the
// estimate was.
constexpr double kSettled = 1e-10;
constexpr int kNewtonSteps = 12;

void ellipsoid_inv(const cassini_values &v, double *p) {
  const double target[2] = {p[0], p[1]};
  double at[2] = {p[0], p[1]};
  ellipsoid_estimate(v, at);
  if (!std::isfinite(at[0]) || !std::isfinite(at[1])) {
    p[0] = at[0];
    p[1] = at[1];
    return;
  }
  for (int step = 0; step < kNewtonSteps; ++step) {
    const series_point f = ellipsoid_series<true>(v, at[0], at[1]);
    const double r0 = f.x - target[0], r1 = f.y - target[1];
    if (r0 == 0.0 && r1 == 0.0) break;
    const double det = f.x_lam * f.y_phi - f.x_phi * f.y_lam;
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) break;
    const double dlon = (f.y_phi * r0 - f.x_phi * r1) / det;
    const double dlat = (f.x_lam * r1 - f.y_lam * r0) / det;
    at[0] -= dlon;
    at[1] -= dlat;
    if (std::fmax(std::fabs(dlon), std::fabs(dlat)) < kSettled) break;
  }
  p[1] = at[1];
  p[0] = qv_delta(at[0]);
}

// The sphere needs no block, so it builds none when handed none.
template <auto Sphere, auto Ellipsoid>
int cassini(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
            const double *dvals) {
  const cassini_values base{pair->a, pair->e2, parms[prj::kSlotCentralMeridian],
                            parms[kSlotOrigin], parms[kSlotScale], nullptr};
  if (prj::is_sphere(*pair)) {
    for (int i = 0; i < n; ++i) Sphere(base, xy[i]);
    return prj::all_of(n);
  }
  return prj::transform_each(
      dvals, qv_prj_cassini_constants, pair, parms, n, xy,
      [&base](const double *d) {
        cassini_values v = base;
        v.d = d;
        return v;
      },
      [](const cassini_values &v, double *p) { Ellipsoid(v, p); });
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_cassini_vector = {
    .code = 43028,
    .reserved = 0,
    QV_MAKER_IDENTITY("Cassini"),
    .fwd = cassini<sphere_fwd, ellipsoid_fwd>,
    .inv = cassini<sphere_inv, ellipsoid_inv>,
    .constants = qv_prj_cassini_constants,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
