// Eckert_III (code 43013): elliptical meridians, equally spaced parallels, the pole a
// line half the equator.
#include <cmath>

#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

struct eckert_iii {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    // t runs from 0 at the equator to +-1 at the poles, so the width factor 1 + sqrt(1 - t^2)
    // falls from 2 to 1; at 60 degrees t = 2/3 and the factor is about 1.745.
    const double t = 2.0 * phi / prj::kPi;
    xy[0] = (2.0 * v.a / kK) * dlambda * (1.0 + std::sqrt(1.0 - t * t));
    xy[1] = (4.0 * v.a / kK) * phi;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // y is linear in latitude, so phi comes straight from it, and t must follow before x can be
    // undone. Between the poles the divisor stays at 1 or more, even on the pole line.
    const double phi = y / (4.0 * v.a / kK), t = 2.0 * phi / prj::kPi;
    lambda_phi[0] = x / (2.0 * v.a / kK) / (1.0 + std::sqrt(1.0 - t * t));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_iii_vector = {
    .code = 43013,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_III"),
    .fwd = prj::world_fwd<eckert_iii>,
    .inv = prj::world_inv<eckert_iii>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
