// Hammer_Aitoff (code 43044): the equatorial Lambert azimuthal equal-area
// projection of the half longitude, x doubled: an equal-area world map in
// an ellipse, on the sphere of radius a whatever the spheroid.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

struct hammer_aitoff {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double c = std::cos(phi);
    const double d = std::sqrt(2.0 / (1.0 + c * std::cos(dlambda / 2.0)));
    xy[0] = 2.0 * v.a * d * c * std::sin(dlambda / 2.0);
    xy[1] = v.a * d * std::sin(phi);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double a = v.a;
    // Outside the ellipse the root's NaN marks the point.
    const double sin_phi = y * std::sqrt(16.0 * a * a - 4.0 * y * y - x * x) / (4.0 * a * a);
    const double phi = std::asin(sin_phi);
    double lambda;
    if (y == 0.0 || std::fabs(y) <= 0x1p-48) {
      lambda = 4.0 * std::asin(x / (4.0 * a));
    } else if (prj::at_pole(phi)) {
      lambda = 0.0;
    } else {
      // tan phi from sin phi: phi lies within the poles.
      const double tan_phi = sin_phi / std::sqrt((1.0 - sin_phi) * (1.0 + sin_phi));
      lambda = 2.0 * std::asin(x * tan_phi / (2.0 * y));
    }
    lambda_phi[0] = prj::snap_to_pi(lambda);
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_hammer_aitoff_vector = {
    .code = 43044,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hammer_Aitoff"),
    .fwd = prj::world_fwd<hammer_aitoff>,
    .inv = prj::world_inv<hammer_aitoff>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
