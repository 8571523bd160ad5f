// Mollweide (code 43009): the equal-area world map in an ellipse, on the
// sphere of radius a whatever the spheroid. Its auxiliary angle solves
// 2 theta + sin 2 theta = pi sin |phi| by the bracketed root finder.
#include <cmath>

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

double qv_prj_mollweide_fun(double theta, void *target) {
  return 2.0 * theta + std::sin(2.0 * theta) - *static_cast<const double *>(target);
}

struct mollweide {
  static constexpr qv_prj_constants_fn constants = qv_prj_mollweide_constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    double t = prj::kPi * std::sin(std::fabs(phi));
    double theta = std::fabs(qv_zeroin(&t, qv_prj_mollweide_fun));
    if (!(phi >= 0.0)) theta = -theta;
    xy[0] = v.d[kD1] * std::cos(theta) * dlambda;
    xy[1] = v.d[kD0] * std::sin(theta);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // cos theta from sin theta: theta lies in [-pi/2, pi/2].
    const double s = prj::clamp_unit(y / v.d[kD0]), c = std::sqrt((1.0 - s) * (1.0 + s));
    const double theta = std::asin(s);
    const double phi = std::asin(prj::clamp_unit((2.0 * theta + 2.0 * s * c) / prj::kPi));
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
