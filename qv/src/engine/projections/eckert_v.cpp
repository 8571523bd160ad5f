// Eckert_V (code 43011): sinusoidal meridians, equally spaced parallels, the pole a line
// half the equator.
#include <cmath>

#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

struct eckert_v {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    // The width factor 1 + cos phi falls from 2 at the equator to 1 at a pole, and is 1.5 at 60
    // degrees.
    xy[0] = v.a * (1.0 + std::cos(phi)) * dlambda / kS;
    xy[1] = 2.0 * v.a * phi / kS;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // Latitude is undone first, since y does not depend on longitude and the divisor for x needs
    // cos phi. For latitudes up to the poles that divisor is at least a, so it does not vanish.
    const double phi = y * kS / (2.0 * v.a);
    lambda_phi[0] = x * kS / (v.a * (1.0 + std::cos(phi)));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_v_vector = {
    .code = 43011,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_V"),
    .fwd = prj::world_fwd<eckert_v>,
    .inv = prj::world_inv<eckert_v>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
