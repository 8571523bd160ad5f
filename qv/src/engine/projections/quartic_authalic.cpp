// Quartic_Authalic (code 43022): the equal-area world map with quartic
// meridians and a pointed pole, on the sphere of radius a whatever the
// spheroid.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

struct quartic_authalic {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    xy[0] = v.a * dlambda * std::cos(phi) / std::cos(phi / 2.0);
    xy[1] = 2.0 * v.a * std::sin(phi / 2.0);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double phi = 2.0 * std::asin(prj::clamp_unit(y / (2.0 * v.a)));
    // The pole is a point: the central meridian's.
    lambda_phi[0] = prj::at_pole(phi) ? 0.0 : (x / v.a) * (std::cos(phi / 2.0) / std::cos(phi));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_quartic_authalic_vector = {
    .code = 43022,
    .reserved = 0,
    QV_MAKER_IDENTITY("Quartic_Authalic"),
    .fwd = prj::world_fwd<quartic_authalic>,
    .inv = prj::world_inv<quartic_authalic>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
