// IGAC_Plano_Cartesiano (code 43064): the city plane of the Colombia Urban
// method. The spheroid is enlarged to the height h0 of the city's plane and
// points go onto a local plane about (lambdac, phic): eastings from the
// prime-vertical radius, northings from the centre's meridional radius with
// a height factor at the mean latitude, and a second-order term in the
// longitude difference; both scaled by Scale_Factor. The inverse is closed
// on the sphere and a Newton iteration on the ellipsoid's northing equation.
//
// A centre beyond 89.8 degrees or a height at or below the figure's limit
// (where the plane would reach the centre of curvature) makes both
// directions answer 0 with every point as it came.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;

constexpr int kSlotScale = 5;
constexpr int kSlotLongitudeOfCenter = 10;
constexpr int kSlotLatitudeOfCenter = 11;
constexpr int kSlotHeight = 15;

// The block. Sphere: A, tan phic, B, the latitude limit, the height limit.
// Ellipsoid: A, tan phic, B, rho0, C, rho0 + h0, the two limits.
constexpr int kA = 0;
constexpr int kTan = 1;
constexpr int kB = 2;
constexpr int kSphereLatitudeLimit = 3;
constexpr int kSphereHeightLimit = 4;
constexpr int kSphereCount = 5;
constexpr int kRho0 = 3;
constexpr int kC = 4;
constexpr int kRho0PlusH0 = 5;
constexpr int kLatitudeLimit = 6;
constexpr int kHeightLimit = 7;
constexpr int kEllipsoidCount = 8;

constexpr double kDegree = 0.017453292519943295;
// pi/2 - 2 x 0.1 degree: 89.8 degrees.
constexpr double kLatitudeLimitValue = prj::kHalfPi - 2.0 * 0.1 * kDegree;
// The height limit's factor, -0.99.
constexpr double kHeightFactor = -1.0 + 0.01;
constexpr int kNewtonSteps = 100;

// Below the ellipsoid's limit the plane's height reaches the radius of
// curvature of the mean latitude the forward can meet, or of the centre's
// prime vertical.
double ellipsoid_height_limit(double a, double e2, double phic) {
  const double abs_c = std::fabs(phic);
  double w = 5.0 * kDegree;
  const double near_pole = prj::kHalfPi - (5.0 + 0.1) * kDegree;  // 84.9 degrees
  if (abs_c >= near_pole) w -= abs_c - near_pole;
  const double phim0 = abs_c <= w ? abs_c / 2.0 : (abs_c - w) / 2.0;
  return std::fmax(kHeightFactor * qv_m(a, e2, phim0), kHeightFactor * qv_n(a, e2, phic));
}

int qv_prj_igac_plano_cartesiano_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                           const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2;
  const double phic = parms[kSlotLatitudeOfCenter], h0 = parms[kSlotHeight];
  d[kTan] = std::tan(phic);
  if (sphere) {
    d[kA] = 1.0 + h0 / a;
    d[kB] = d[kTan] / 2.0;
    d[kSphereLatitudeLimit] = kLatitudeLimitValue;
    d[kSphereHeightLimit] = kHeightFactor * a;
    return count;
  }
  const double s = std::sin(phic), w2 = 1.0 - e2 * s * s;
  d[kA] = 1.0 + h0 / qv_n(a, e2, phic);
  d[kB] = d[kTan] / 2.0 * w2 * w2 / (1.0 - e2);
  d[kRho0] = qv_m(a, e2, phic);
  d[kC] = 3.0 * e2 * h0 / (2.0 * a * (1.0 - e2));
  d[kRho0PlusH0] = d[kRho0] + h0;
  d[kLatitudeLimit] = kLatitudeLimitValue;
  d[kHeightLimit] = ellipsoid_height_limit(a, e2, phic);
  return count;
}

// What the ellipsoid's inverse divides by, as factors made once a call.
struct reciprocals {
  double per_k, per_a_a, per_rho0, per_rho0_h0, height_over_polar;
};

struct values {
  double lambdac, phic, h0, k, a, e2;
  bool sphere;
  const double *d;
  double sin_c, cos_c;  // of phic
  reciprocals r;
};

void sphere_forward(const values &v, double *p) {
  const double *d = v.d;
  const double l = prj::delta(p[0] - v.lambdac) * std::cos(p[1]);
  const double r = v.k * v.a * d[kA];
  p[0] = r * l;
  p[1] = r * ((p[1] - v.phic) + d[kB] * l * l);
}

void ellipsoid_forward(const values &v, double *p) {
  const double *d = v.d, phi = p[1];
  const double l = prj::delta(p[0] - v.lambdac) * std::cos(phi);
  const double s = std::sin(phi), phim = (phi + v.phic) / 2.0;
  p[0] = v.k * qv_n(v.a, v.e2, phi) * d[kA] * l;
  p[1] = v.k * d[kRho0] * (1.0 + v.h0 / qv_m(v.a, v.e2, phim)) *
         ((phi - v.phic) + d[kB] * l * l / (1.0 - v.e2 * s * s));
}

void sphere_inverse(const values &v, double *p) {
  const double *d = v.d, x = p[0] / v.k, y = p[1] / v.k;
  const double l = x / (v.a * d[kA]);
  const double phi = v.phic + y / (v.a * d[kA]) - d[kB] * l * l;
  p[0] = prj::delta(v.lambdac + l / std::cos(phi));
  p[1] = phi;
}

// sin and cos of phic + u. Within a city's reach (|u| <= 0.01, some 60 km)
// by phic's and the series of u to u^5 and u^6 (what they leave out is
// below 1e-17), else by the functions.
void sin_cos_from_centre(const values &v, double u, double *sin_out, double *cos_out) {
  if (!(std::fabs(u) <= 0.01)) {
    *sin_out = std::sin(v.phic + u);
    *cos_out = std::cos(v.phic + u);
    return;
  }
  const double u2 = u * u;
  const double su = u * (1.0 - u2 / 6.0 * (1.0 - u2 / 20.0));
  const double cu = 1.0 - u2 / 2.0 * (1.0 - u2 / 12.0 * (1.0 - u2 / 30.0));
  *sin_out = v.sin_c * cu + v.cos_c * su;
  *cos_out = v.cos_c * cu - v.sin_c * su;
}

// Newton's method on G(phim) S(phi) = Y / rho0, where S = (phi - phic) +
// B L^2 holds the forward's B L^2 / (1 - e2 sin^2 phi) exactly, since L here
// is nu(phi) / a times the forward's. G changes with phim by a few parts in
// a million per radian, so a step of delta leaves an error of about 1e-6
// delta^2: a step below 2^-26 is the last (from the start, within a city's
// reach, the first is). The sine and cosine of the root come from those of
// phim = (phi + phic) / 2 by the double angle and phic's, carried over the
// last step by Taylor's series: within a city's reach no trigonometry at
// all.
void ellipsoid_inverse(const values &v, double *p) {
  const double *d = v.d, x = p[0] * v.r.per_k, y = p[1] * v.r.per_k;
  const double l = x * v.r.per_a_a, bl2 = d[kB] * l * l, target = y * v.r.per_rho0;
  double phi = v.phic + y * v.r.per_rho0_h0 - bl2, sin_phi = 0, cos_phi = 0;
  bool settled = false;
  for (int step = 0; step < kNewtonSteps && !settled; ++step) {
    const double s = (phi - v.phic) + bl2, phim = (phi + v.phic) / 2.0;
    // rho(phim) = a (1 - e2) / w^3 and qv_w's w, from one sine and cosine.
    double sin_m, cos_m;
    sin_cos_from_centre(v, phim - v.phic, &sin_m, &cos_m);
    const double w2 = 1.0 - v.e2 * sin_m * sin_m, w = std::sqrt(w2);
    const double g = 1.0 + v.r.height_over_polar * w2 * w;
    const double f = g * s - target;
    const double slope = g - d[kC] * cos_m * sin_m * w * s;
    const double t = -f / slope, next = phi + t;
    settled = next == phi || math::near(phi, next, 0x1p-52) || std::fabs(t) <= 0x1p-26;
    if (settled) {
      const double s2 = 2.0 * sin_m * cos_m, c2 = (cos_m - sin_m) * (cos_m + sin_m);
      const double sp = s2 * v.cos_c - c2 * v.sin_c, cp = c2 * v.cos_c + s2 * v.sin_c;
      const double half_t2 = t * t / 2.0;
      sin_phi = sp * (1.0 - half_t2) + cp * t;
      cos_phi = cp * (1.0 - half_t2) - sp * t;
    }
    phi = next;
  }
  if (!settled) sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  // x / (nu A cos phi), nu = a / w.
  p[0] = prj::delta(v.lambdac + l * std::sqrt(1.0 - v.e2 * sin_phi * sin_phi) / cos_phi);
  p[1] = phi;
}

template <bool Forward>
int igac(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
         const double *dvals) {
  if (n <= 0) return 0;
  const prj::call_constants k(dvals, qv_prj_igac_plano_cartesiano_constants, pair, parms);
  if (!k) return 0;
  const double *d = k.dvals();
  const bool sphere = prj::is_sphere(*pair);
  values v{parms[kSlotLongitudeOfCenter],
                 parms[kSlotLatitudeOfCenter],
                 parms[kSlotHeight],
                 parms[kSlotScale],
                 pair->a,
                 pair->e2,
                 sphere,
                 d,
                 std::sin(parms[kSlotLatitudeOfCenter]),
                 std::cos(parms[kSlotLatitudeOfCenter]),
                 {}};
  if (!sphere) {
    const double a = pair->a, e2 = pair->e2;
    v.r = {1.0 / v.k, 1.0 / (a * d[kA]), 1.0 / d[kRho0], 1.0 / d[kRho0PlusH0], v.h0 / (a * (1.0 - e2))};
  }
  const double latitude_limit = d[sphere ? kSphereLatitudeLimit : kLatitudeLimit];
  const double height_limit = d[sphere ? kSphereHeightLimit : kHeightLimit];
  if (!(std::fabs(v.phic) <= latitude_limit && v.h0 > height_limit)) return 0;
  for (int i = 0; i < n; ++i) {
    if (Forward)
      sphere ? sphere_forward(v, xy[i]) : ellipsoid_forward(v, xy[i]);
    else
      sphere ? sphere_inverse(v, xy[i]) : ellipsoid_inverse(v, xy[i]);
  }
  return n;
}

constexpr auto qv_prj_igac_plano_cartesiano_fwd = igac<true>;
constexpr auto qv_prj_igac_plano_cartesiano_inv = igac<false>;

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter), require(parm::kHeight)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_igac_plano_cartesiano_vector = {
    .code = 43064,
    .reserved = 0,
    QV_MAKER_IDENTITY("IGAC_Plano_Cartesiano"),
    .fwd = qv_prj_igac_plano_cartesiano_fwd,
    .inv = qv_prj_igac_plano_cartesiano_inv,
    .constants = qv_prj_igac_plano_cartesiano_constants,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
