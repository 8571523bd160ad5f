// Mollweide (code 43009): the equal-area world map in an ellipse, on the
// sphere of radius a whatever the spheroid. Its auxiliary angle solves
// 2 theta + sin 2 theta = pi sin |phi|, by Newton's steps on the distance
// from the pole (auxiliary_angle.h).
#include <cmath>

#include "qv/src/engine/projections/auxiliary_angle.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"
#include "qv_spheroid_geometry.h"

namespace {

using namespace qv;
using prj::world_values;

// a sqrt 2, the half-height of the ellipse, and 2 sqrt 2 a / pi.
constexpr int kD0 = 0;
constexpr int kD1 = 1;
constexpr int kCount = 2;
constexpr double kSqrt2 = 1.4142135623730951;

int qv_prj_mollweide_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                               const double *) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  d[kD0] = pair->a * kSqrt2;
  d[kD1] = d[kD0] / prj::kHalfPi;
  return kCount;
}

struct mollweide {
  static constexpr qv_prj_constants_fn constants = qv_prj_mollweide_constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const prj::auxiliary_angle t = prj::mollweide_angle(phi);
    xy[0] = v.d[kD1] * t.cos_theta * dlambda;
    xy[1] = v.d[kD0] * t.sin_theta;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // cos theta from sin theta: theta lies in [-pi/2, pi/2].
    const double s = prj::clamp_unit(y / v.d[kD0]), c = std::sqrt((1.0 - s) * (1.0 + s));
    const double theta = std::asin(s);
    double phi;
    if (std::fabs(s) > 0.5) {
      // Next to the pole: delta = pi/2 - |theta| from 1 - |s|, then
      // 1 - sin |phi| = (2 delta - sin 2 delta) / pi, each without the
      // cancellation of the asin of a value next to 1.
      const double delta = 2.0 * std::asin(std::sqrt((1.0 - std::fabs(s)) / 2.0));
      const double e = 2.0 * std::asin(std::sqrt(prj::x_minus_sin(2.0 * delta) / (2.0 * prj::kPi)));
      phi = std::copysign(prj::kHalfPi - e, s);
    } else {
      phi = std::asin(prj::clamp_unit((2.0 * theta + 2.0 * s * c) / prj::kPi));
    }
    // The pole line is the central meridian's.
    lambda_phi[0] = prj::at_pole(theta) ? 0.0 : x * prj::kHalfPi / (v.d[kD0] * c);
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_mollweide_vector = {
    .code = 43009,
    .reserved = 0,
    QV_MAKER_IDENTITY("Mollweide"),
    .fwd = prj::world_fwd<mollweide>,
    .inv = prj::world_inv<mollweide>,
    .constants = qv_prj_mollweide_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
