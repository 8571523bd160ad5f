// Vertical_Near_Side_Perspective (code 43049): the spheroid seen from the
// height H above (lambdac, phi1), onto the plane tangent there; Snyder's
// spherical and ellipsoidal forms. Points beyond the horizon get NaN and are
// not counted, in both directions and on both figures.
//
// A height that is not positive (at most 2^-48, or not a number) shows
// nothing: both directions answer 0 with every point as it came, and the
// constants routine builds nothing.
#include <cmath>

#include "qv/src/engine/projections/perspective_formulas.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_complex_math.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
namespace pv = prj::perspective;

// The block: cos phi1, sin phi1 (perspective_formulas.h), then P, the
// viewpoint's distance from the centre of the figure in units of a, 1 / P;
// on the sphere the horizon circle's radius; on the ellipsoid Snyder's B, D,
// L, G, J and t.
constexpr int kP = 2;
constexpr int kInverseP = 3;
constexpr int kHorizon = 4;
constexpr int kSphereCount = 5;
constexpr int kB = 5;
constexpr int kD = 6;
constexpr int kL = 7;
constexpr int kG = 8;
constexpr int kJ = 9;
constexpr int kT = 10;
constexpr int kEllipsoidCount = 11;

// The viewpoint's geocentric latitude comes from a fixed-point iteration on
// values read from outside text; it settles in a few steps wherever it
// settles at all.
constexpr int kViewpointSteps = 100;

bool shows_nothing(double height) { return !(height > 0x1p-48); }

// P of the viewpoint at geocentric latitude phig: (cos phi1 / cos phig)
// (N1 + H) / a.
double viewpoint_p(double cos1, double phig, double n1, double height, double a) {
  return cos1 / std::cos(phig) * (n1 + height) / a;
}

int qv_prj_vertical_ns_perspective_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                             const double *parms) {
  const double height = parms[pv::kSlotHeight];
  if (shows_nothing(height)) return 0;
  const double a = pair->a, e2 = pair->e2, phi1 = parms[pv::kSlotLatitudeOfCenter];
  const double cos1 = std::cos(phi1), sin1 = std::sin(phi1);
  if (prj::is_sphere(*pair)) {
    double *d = prj::constants_block(constants, kSphereCount);
    if (!d) return -1;
    d[pv::kCosPhi1] = cos1;
    d[pv::kSinPhi1] = sin1;
    d[kP] = 1.0 + height / a;
    d[kInverseP] = 1.0 / d[kP];
    d[kHorizon] = a * std::sqrt((d[kP] - 1.0) / (d[kP] + 1.0));
    return kSphereCount;
  }
  const double n1 = a / qv_w(e2, phi1);
  double phig = phi1;
  bool settled = false;
  for (int step = 0; step < kViewpointSteps && !settled; ++step) {
    const double p = viewpoint_p(cos1, phig, n1, height, a);
    const double next = phi1 - std::asin(n1 * e2 * sin1 * cos1 / (p * a));
    const double change = std::fabs(next - phig);
    settled = !(change > 1e-15);
    phig = next;
  }
  if (!settled) return -1;
  double *d = prj::constants_block(constants, kEllipsoidCount);
  if (!d) return -1;
  const double p = viewpoint_p(cos1, phig, n1, height, a), cos_g = std::cos(phig);
  d[pv::kCosPhi1] = cos1;
  d[pv::kSinPhi1] = sin1;
  d[kP] = p;
  d[kInverseP] = 1.0 / p;
  d[kB] = p * std::cos(phi1 - phig);
  d[kD] = p * std::sin(phi1 - phig);
  d[kL] = 1.0 - e2 * cos1 * cos1;
  d[kG] = 1.0 - e2 * sin1 * sin1;
  d[kJ] = 2.0 * e2 * sin1 * cos1;
  d[kT] = p * p * (1.0 - e2 * cos_g * cos_g) - (1.0 - e2);
  return kEllipsoidCount;
}

struct values {
  double lambdac, phi1, a, e2, height;
  bool sphere;
  const double *d;
  pv::viewpoint seen;
};

bool sphere_forward(const values &v, const double *in, double *out) {
  const double *d = v.d;
  const pv::sight s = pv::sight_of(v.lambdac, d[pv::kCosPhi1], d[pv::kSinPhi1], in);
  if (!(s.cos_c >= d[kInverseP])) return false;
  const double k = v.a * (d[kP] - 1.0) / (d[kP] - s.cos_c);
  out[0] = k * s.east;
  out[1] = k * s.north;
  return true;
}

bool ellipsoid_forward(const values &v, const double *in, double *out) {
  const double *d = v.d, cos1 = d[pv::kCosPhi1], sin1 = d[pv::kSinPhi1];
  const pv::sight s = pv::sight_of(v.lambdac, cos1, sin1, in);
  if (!(pv::visibility(v.seen, s.cos_phi * s.cos_dl, s.sin_phi) >= 0.0)) return false;
  const double n = 1.0 / qv_w(v.e2, in[1]);  // N / a
  const double c = n * s.cos_phi * s.cos_dl, sn = n * (1.0 - v.e2) * s.sin_phi;
  const double k = v.height / (d[kB] - sn * sin1 - c * cos1);
  out[0] = k * n * s.east;
  out[1] = k * (d[kD] + sn * cos1 - c * sin1);
  return true;
}

bool sphere_inverse(const values &v, const double *in, double *out) {
  const double *d = v.d, x = in[0], y = in[1], rho = std::sqrt(x * x + y * y);
  double lambda = 0.0, phi = v.phi1;
  if (!pv::at_centre(rho)) {
    if (!(rho <= d[kHorizon])) return false;
    const double p = d[kP], r = v.a * (p - 1.0);
    // Rounding can take the horizon's own radicand just below 0.
    const double root = std::sqrt(std::fmax(0.0, 1.0 - rho * rho * (p + 1.0) / (v.a * r)));
    const double sin_c = (p - root) / (r / rho + rho / r);
    const double cos_c = std::sqrt(1.0 - sin_c * sin_c);
    pv::point_at(d[pv::kCosPhi1], d[pv::kSinPhi1], x, y, rho, sin_c, cos_c, &lambda, &phi);
  }
  out[0] = prj::delta(lambda + v.lambdac);
  out[1] = phi;
  return true;
}

// Newton's steps on the forward, the Jacobian by differences of 2^-22
// rad: the closed form below loses digits as the rays flatten towards the
// silhouette (4e-9 degrees some 0.3 degrees inside it from 35,800 km),
// which the forward keeps. The differences gain some eight digits a step,
// fewer next to the silhouette: the steps go on while they move the point
// by more than 1e-13 rad, three at most. A step that leaves the visible
// side is not taken.
constexpr int kRefineSteps = 3;
void refine(const values &v, double x, double y, double *lambda_phi) {
  constexpr double kStep = 0x1p-22, kSettled = 1e-13;
  for (int step = 0; step < kRefineSteps; ++step) {
    const double hl = kStep, hp = lambda_phi[1] > 0.0 ? -kStep : kStep;
    const double at[3][2] = {{lambda_phi[0], lambda_phi[1]},
                             {lambda_phi[0] + hl, lambda_phi[1]},
                             {lambda_phi[0], lambda_phi[1] + hp}};
    double f[3][2];
    for (int i = 0; i < 3; ++i)
      if (!ellipsoid_forward(v, at[i], f[i])) return;
    const double rx = f[0][0] - x, ry = f[0][1] - y;
    const double jxl = (f[1][0] - f[0][0]) / hl, jyl = (f[1][1] - f[0][1]) / hl;
    const double jxp = (f[2][0] - f[0][0]) / hp, jyp = (f[2][1] - f[0][1]) / hp;
    const double det = jxl * jyp - jxp * jyl;
    if (!(std::fabs(det) > 1e-12 * (std::fabs(jxl * jyp) + std::fabs(jxp * jyl)))) return;
    const double dl = (jyp * rx - jxp * ry) / det, dp = (jxl * ry - jyl * rx) / det;
    lambda_phi[0] = prj::delta(lambda_phi[0] - dl);
    lambda_phi[1] -= dp;
    if (!(std::fmax(std::fabs(dl), std::fabs(dp)) > kSettled)) return;
  }
}

// Snyder's closed form. A point beyond the horizon has no real root and
// comes out NaN.
bool ellipsoid_inverse(const values &v, const double *in, double *out) {
  const double *d = v.d, x = in[0], y = in[1], h = v.height, e2 = v.e2;
  const double cos1 = d[pv::kCosPhi1], sin1 = d[pv::kSinPhi1];
  const double b = d[kB], dd = d[kD], l = d[kL], g = d[kG], j = d[kJ], t = d[kT];
  const double u = -2.0 * b * l * h - 2.0 * dd * g * y + b * j * y + dd * h * j;
  const double w = l * h * h + g * y * y - h * j * y + (1.0 - e2) * x * x;
  // K' = (-u + sqrt(u^2 - 4 t v)) / (2 t), taken as 2 v / (-u - sqrt(...))
  // where u > 0 would cancel the two terms.
  const double root = std::sqrt(u * u - 4.0 * t * w);
  const double k = u <= 0.0 ? (-u + root) / (2.0 * t) : 2.0 * w / (-u - root);
  const double big_x = v.a * ((b - h / k) * cos1 - (y / k - dd) * sin1), big_y = v.a * x / k;
  const double s = (y / k - dd) * cos1 + (b - h / k) * sin1;
  // atan(S / sqrt((1 - e2)(1 - e2 - S^2))): on the surface
  // sqrt((1 - e2)(1 - e2 - S^2)) is (1 - e2) hypot(X, Y) / a, which keeps
  // its digits next to the poles, where 1 - e2 - S^2 cancels. A point
  // beyond the horizon is still NaN through k.
  const double phi = std::atan2(v.a * s, (1.0 - e2) * qv_zabs(big_x, big_y));
  out[0] = prj::delta(std::atan2(big_y, big_x) + v.lambdac);
  out[1] = phi;
  if (std::isnan(out[0]) || std::isnan(out[1])) return true;
  refine(v, x, y, out);
  return true;
}

template <bool Forward>
int vertical_perspective(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                         const int *, const double *dvals) {
  const double height = parms[pv::kSlotHeight];
  if (shows_nothing(height)) return 0;
  const bool sphere = prj::is_sphere(*pair);
  return prj::transform_counted(
      dvals, qv_prj_vertical_ns_perspective_constants, pair, parms, n, xy,
      [&](const double *d) {
        return values{parms[pv::kSlotLongitudeOfCenter],
                      parms[pv::kSlotLatitudeOfCenter],
                      pair->a,
                      pair->e2,
                      height,
                      sphere,
                      d,
                      pv::viewpoint_of(pair->e2, parms[pv::kSlotLatitudeOfCenter],
                                       height / pair->a)};
      },
      [](const values &v, const double *in, double *out) {
        const bool shown =
            Forward ? (v.sphere ? sphere_forward(v, in, out) : ellipsoid_forward(v, in, out))
                    : (v.sphere ? sphere_inverse(v, in, out) : ellipsoid_inverse(v, in, out));
        // A point that came out NaN (beyond the ellipsoid's horizon, or a
        // height too large for the formulas) is not counted either.
        return shown && !std::isnan(out[0]) && !std::isnan(out[1]);
      });
}

constexpr auto qv_prj_vertical_ns_perspective_fwd = vertical_perspective<true>;
constexpr auto qv_prj_vertical_ns_perspective_inv = vertical_perspective<false>;

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter), require(parm::kHeight)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_vertical_near_side_perspective_vector = {
    .code = 43049,
    .reserved = 0,
    QV_MAKER_IDENTITY("Vertical_Near_Side_Perspective"),
    .fwd = qv_prj_vertical_ns_perspective_fwd,
    .inv = qv_prj_vertical_ns_perspective_inv,
    .constants = qv_prj_vertical_ns_perspective_constants,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
