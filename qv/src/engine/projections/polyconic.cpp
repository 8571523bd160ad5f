// Polyconic (code 43021): the American polyconic, every parallel a circle
// of true scale from the cone tangent there, the central meridian straight
// and true. The inverse solves for the latitude by Newton's method; a point
// whose iteration does not settle gets NaN and is not counted.
#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::kHalfPi;
using prj::kPi;

constexpr int kSlotOrigin = 6;

// The double block: the meridian distance of the origin (a phi0 on the
// sphere), then on the ellipsoid the derivative of the meridian distance
// over a, M'(phi) = m1 - m2 cos 2phi + m3 cos 4phi - m4 cos 6phi, the
// rectifying radius and the rectifying-latitude series.
constexpr int kM0 = 0;
constexpr int kM1 = 1;
constexpr int kM2 = 2;
constexpr int kM3 = 3;
constexpr int kM4 = 4;
constexpr int kRectifyingRadius = 5;
constexpr int kRectifying = 6;
constexpr int kSphereCount = 1;
constexpr int kEllipsoidCount = 24;

constexpr int kMaxRounds = 500;
// From this round on, a step of kLooseStep ends the iteration.
constexpr int kLooseFrom = 471;
constexpr double kLooseStep = 3e-8;

int qv_prj_polyconic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                               const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, phi0 = parms[kSlotOrigin];
  if (sphere) {
    d[kM0] = a * phi0;
    return count;
  }
  const double e2 = pair->e2, e4 = e2 * e2, e6 = e4 * e2;
  qv_mu_rectifying_constants(e2, d + kRectifying, 0);
  d[kRectifyingRadius] = qv_rect_r(a, e2);
  d[kM0] = d[kRectifyingRadius] * qv_phi_to_mu_wconst(e2, phi0, d + kRectifying);
  d[kM1] = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
  d[kM2] = 3.0 * e2 / 4.0 + 3.0 * e4 / 16.0 + 45.0 * e6 / 512.0;
  d[kM3] = 15.0 * e4 / 64.0 + 45.0 * e6 / 256.0;
  d[kM4] = 35.0 * e6 / 512.0;
  return count;
}

struct polyconic_values {
  double a, e2, lambda0, phi0;
  bool sphere;
  const double *d;
  // The meridian distance from the equator (ellipsoid only).
  double arc(double phi) const {
    return d[kRectifyingRadius] * qv_phi_to_mu_wconst(e2, phi, d + kRectifying);
  }
};

bool is_zero(double v) { return prj::lib_eq(v, 0.0); }

void forward(const polyconic_values &v, double *p) {
  const double dlam = prj::delta(p[0] - v.lambda0), phi = p[1];
  const double m0 = v.d[kM0];
  if (prj::at_pole(phi)) {
    p[0] = 0.0;
    p[1] = v.sphere ? v.a * ((phi < 0.0 ? -kHalfPi : kHalfPi) - v.phi0) : v.arc(phi) - m0;
    return;
  }
  if (is_zero(phi)) {
    p[0] = v.a * dlam;
    p[1] = -m0;
    return;
  }
  const double sin_phi = std::sin(phi), cot = std::cos(phi) / sin_phi, e = dlam * sin_phi;
  // 1 - cos E as 2 sin^2(E/2): near the equator E is small and the
  // difference would cancel.
  const double sin_half = std::sin(e / 2.0), cos_half = std::cos(e / 2.0);
  const double sin_e = 2.0 * sin_half * cos_half, versine = 2.0 * sin_half * sin_half;
  if (v.sphere) {
    p[0] = v.a * sin_e * cot;
    p[1] = v.a * (phi - v.phi0 + versine * cot);
    return;
  }
  const double n = v.a / std::sqrt(1.0 - (v.e2 * sin_phi) * sin_phi);  // qv_n
  p[0] = n * sin_e * cot;
  p[1] = v.arc(phi) - m0 + n * versine * cot;
}

// phi reduced into [-pi/2, pi/2] by reflection at the poles.
double reflect(double phi) {
  // fmod would return a smaller phi as it is.
  if (!(std::fabs(phi) < 2.0 * kPi)) phi = std::fmod(phi, 2.0 * kPi);
  for (int twice = 0; twice < 2 && std::fabs(phi) > kHalfPi; ++twice)
    phi = (phi >= 0.0 ? kPi : -kPi) - phi;
  return phi;
}

// One Newton step of the latitude whose image has the offset A from the
// equator (in units of a), with B = X^2 + A^2.
double newton_step(const polyconic_values &v, double phi, double big_a, double big_b) {
  if (v.sphere) {
    const double t = std::tan(phi);
    return phi - (big_a * (phi * t + 1.0) - phi - (phi * phi + big_b) * t / 2.0) /
                     ((phi - big_a) / t - 1.0);
  }
  const double *d = v.d;
  // The multiple angles from one sine and cosine.
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double s2 = 2.0 * sin_phi * cos_phi, c2 = (cos_phi - sin_phi) * (cos_phi + sin_phi);
  const double c4 = 2.0 * c2 * c2 - 1.0, c6 = c2 * (2.0 * c4 - 1.0);
  const double w = std::sqrt(1.0 - (v.e2 * sin_phi) * sin_phi);  // qv_w
  const double c = w * sin_phi / cos_phi, ma = v.arc(phi) / v.a;
  const double dm = d[kM1] - d[kM2] * c2 + d[kM3] * c4 - d[kM4] * c6;
  return phi - (big_a * (c * ma + 1.0) - ma - (ma * ma + big_b) * c / 2.0) /
                   (v.e2 * s2 * (ma * ma + big_b - 2.0 * big_a * ma) / (4.0 * c) +
                    (big_a - ma) * (c * dm - 2.0 / s2) - dm);
}

// The latitude of the offset A, or NaN when the iteration does not settle.
double solve_latitude(const polyconic_values &v, double h, double big_x, double big_a,
                      double big_b) {
  const bool north = h >= 0.0;
  double phi = big_a / (big_x * big_x + 1.0);
  for (int round = 1; round <= kMaxRounds; ++round) {
    phi = prj::pole_guard(phi);
    const double next = reflect(newton_step(v, phi, big_a, big_b));
    // NaN never settles: answer now what 500 rounds would.
    if (std::isnan(next)) break;
    if (next == phi || prj::lib_eq(next, phi) ||
        (round >= kLooseFrom && std::fabs(phi - next) <= kLooseStep))
      return next;
    phi = (next >= 0.0) == north ? next : -next;
  }
  return math::nan_value();
}

// False when the point's latitude iteration failed; the point is then left
// as it was.
bool inverse(const polyconic_values &v, double *p) {
  const double x = p[0], y = p[1], m0 = v.d[kM0];
  const double big_x = x / v.a, h = y + m0;
  const double big_a = v.sphere ? v.phi0 + y / v.a : h / v.a;
  const double big_b = big_x * big_x + big_a * big_a;
  double phi = 0.0, dlam = big_x;
  if (!is_zero(h)) {
    phi = solve_latitude(v, h, big_x, big_a, big_b);
    if (std::isnan(phi)) return false;
    if (prj::at_pole(phi)) {
      dlam = 0.0;
    } else {
      const double t = std::tan(phi);
      double sin_e, cos_e;
      if (v.sphere) {
        sin_e = big_x * t;
        cos_e = 1.0 - t * (big_a - phi);
      } else {
        const double n = qv_n(v.a, v.e2, phi);
        sin_e = x * t / n;
        cos_e = 1.0 - t * (y - v.arc(phi) + m0) / n;
      }
      dlam = std::atan2(sin_e, cos_e) / std::sin(phi);
      if (v.sphere && prj::lib_eq(std::fabs(dlam), kPi)) {
        const double m = std::fmin(std::fabs(dlam), kPi);
        dlam = x < 0.0 ? -m : m;
      }
    }
  }
  if (std::fabs(dlam) > kPi && prj::lib_eq(std::fabs(dlam), kPi)) dlam = dlam < 0.0 ? -kPi : kPi;
  p[0] = qv_delta(dlam + v.lambda0);
  p[1] = phi;
  return true;
}

polyconic_values values_of(const qv_spheroid_pair *pair, const double *parms, const double *d) {
  return {pair->a, pair->e2, parms[prj::kSlotCentralMeridian], parms[kSlotOrigin],
          prj::is_sphere(*pair), d};
}

int qv_prj_polyconic_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                         const int *, const double *dvals) {
  return prj::transform_each(
      dvals, qv_prj_polyconic_constants, pair, parms, n, xy,
      [pair, parms](const double *d) { return values_of(pair, parms, d); }, forward);
}

// A point that fails gets NaN and is not counted. Failures before the first
// point that succeeds are left as they are until one does, so that a call in
// which none succeeds answers 0 with every point untouched.
int qv_prj_polyconic_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                         const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_polyconic_constants, pair, parms);
  if (!k) return 0;
  const polyconic_values v = values_of(pair, parms, k.dvals());
  int counted = 0, first = -1;
  for (int i = 0; i < n; ++i) {
    if (inverse(v, xy[i])) {
      if (first < 0) first = i;
      ++counted;
    } else if (first >= 0) {
      xy[i][0] = xy[i][1] = math::nan_value();
    }
  }
  for (int i = 0; i < first; ++i) xy[i][0] = xy[i][1] = math::nan_value();
  return counted;
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_polyconic_vector = {
    .code = 43021,
    .reserved = 0,
    QV_MAKER_IDENTITY("Polyconic"),
    .fwd = qv_prj_polyconic_fwd,
    .inv = qv_prj_polyconic_inv,
    .constants = qv_prj_polyconic_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
