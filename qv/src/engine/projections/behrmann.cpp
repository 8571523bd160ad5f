// Behrmann (code 43017): the equal-area cylinder true to scale on +-30
// degrees, on the sphere and, through Snyder's q function and a Newton
// iteration, on the ellipsoid. Its constants read only the spheroid.
#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::cylinder_values;

constexpr double kPhi1 = 0.5235987755982988;  // 30 degrees
constexpr double kCosPhi1 = 0.8660254037844386;

// Sphere: the x scale a cos 30, the y scale a / cos 30.
constexpr int kSphereX = 0;
constexpr int kSphereY = 1;
constexpr int kSphereCount = 2;
// Ellipsoid: e, 2e, the x scale a k0, the y scale a / (2 k0), 1 - e2,
// 2 k0, q at the pole qp and a qp.
constexpr int kE = 0;
constexpr int kTwoE = 1;
constexpr int kEllipsoidX = 2;
constexpr int kEllipsoidY = 3;
constexpr int kOneMinusE2 = 4;
constexpr int kTwoK0 = 5;
constexpr int kQp = 6;
constexpr int kAQp = 7;
constexpr int kEllipsoidCount = 8;

constexpr int kNewtonRounds = 10;
constexpr double kNewtonStop = 1e-16;

int qv_prj_behrmann_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                              const double *) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2;
  if (sphere) {
    d[kSphereX] = a * kCosPhi1;
    d[kSphereY] = a / kCosPhi1;
    return count;
  }
  const double e = std::sqrt(e2), k0 = kCosPhi1 / qv_w(e2, kPhi1);
  d[kE] = e;
  d[kTwoE] = 2.0 * e;
  d[kEllipsoidX] = a * k0;
  d[kEllipsoidY] = a / (2.0 * k0);
  d[kOneMinusE2] = 1.0 - e2;
  d[kTwoK0] = 2.0 * k0;
  d[kQp] = 1.0 - (1.0 - e2) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
  d[kAQp] = a * d[kQp];
  return count;
}

// ln((1 - e s) / (1 + e s)) / (2e), the logarithmic part of q.
double q_log(const double *d, double s) {
  return std::log((1.0 - d[kE] * s) / (1.0 + d[kE] * s)) / d[kTwoE];
}

double ellipsoid_phi(const cylinder_values &v, double y) {
  const double *d = v.d;
  const double ratio = y * d[kTwoK0] / d[kAQp];  // q / qp
  if (ratio == 0.0 || std::fabs(ratio) <= 0x1p-48) return 0.0;
  if (prj::lib_eq(std::fabs(ratio), 1.0)) return ratio >= 0.0 ? prj::kHalfPi : -prj::kHalfPi;
  const double target = d[kQp] * ratio / d[kOneMinusE2];
  // From the authalic latitude asin(q / qp), not the sphere's asin(q / 2)
  // (the same on the sphere): near a pole, where q is flat, Newton's method
  // closes in only linearly, and from asin(q / 2) ten rounds leave up to
  // 0.004 degrees.
  double phi = std::asin(ratio);
  for (int round = 0; round < kNewtonRounds; ++round) {
    const double s = std::sin(phi), c = std::cos(phi), t = 1.0 - v.e2 * s * s;
    const double next = phi + t * t / (2.0 * c) * (target - s / t + q_log(d, s));
    const bool done = std::fabs(phi - next) <= kNewtonStop;
    phi = next;
    if (done) break;
  }
  return phi;
}

struct behrmann {
  static constexpr qv_prj_constants_fn constants = qv_prj_behrmann_constants;
  static double x_scale(const cylinder_values &v) {
    return v.sphere ? v.d[kSphereX] : v.d[kEllipsoidX];
  }
  static double y(const cylinder_values &v, double phi) {
    const double s = std::sin(phi);
    if (v.sphere) return v.d[kSphereY] * s;
    const double q = v.d[kOneMinusE2] * (s / (1.0 - v.e2 * s * s) - q_log(v.d, s));
    return v.d[kEllipsoidY] * q;
  }
  static double phi(const cylinder_values &v, double y) {
    if (v.sphere) return std::asin(math::clamp_unit(y / v.d[kSphereY]));
    return ellipsoid_phi(v, y);
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_behrmann_vector = {
    .code = 43017,
    .reserved = 0,
    QV_MAKER_IDENTITY("Behrmann"),
    .fwd = prj::cylinder_fwd<behrmann>,
    .inv = prj::cylinder_inv<behrmann>,
    .constants = qv_prj_behrmann_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
