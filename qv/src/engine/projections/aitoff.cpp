// Aitoff (code 43043): the equatorial azimuthal equidistant projection of
// the half longitude, x doubled, on the sphere of radius a whatever the
// spheroid; the inverse is the azimuthal one's, its longitude doubled.
#include <cmath>

#include "qv/src/engine/projections/aitoff_formulas.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

struct aitoff {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const prj::aitoff::unit_point p = prj::aitoff::forward(dlambda, phi);
    xy[0] = v.a * p.x;
    xy[1] = v.a * p.y;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double u = x / 2.0, rho = std::sqrt(u * u + y * y), c = rho / v.a;
    const double rho_cos = rho * std::cos(c);
    // The centre.
    if (rho_cos == 0.0 || std::fabs(rho_cos) <= 0x1p-48) {
      lambda_phi[0] = lambda_phi[1] = 0.0;
      return;
    }
    const double sin_c = std::sin(c);
    lambda_phi[0] = 2.0 * std::atan2(u * sin_c, rho_cos);
    lambda_phi[1] = std::asin(y * sin_c / rho);
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_aitoff_vector = {
    .code = 43043,
    .reserved = 0,
    QV_MAKER_IDENTITY("Aitoff"),
    .fwd = prj::world_fwd<aitoff>,
    .inv = prj::world_inv<aitoff>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
