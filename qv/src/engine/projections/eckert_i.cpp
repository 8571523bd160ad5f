// Eckert_I (code 43015): straight meridians broken at the equator, the pole a line half
// the equator.
#include <cmath>

#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

// Both directions share one width factor that falls linearly from 1 at the equator to 1/2 at
// either pole, while y depends on latitude alone.
struct eckert_i {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    xy[0] = v.a * kC1 * dlambda * (1.0 - std::fabs(phi) / prj::kPi);
    xy[1] = v.a * kC1 * phi;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double phi = y / (v.a * kC1);
    // y alone fixes the latitude, so it is found first and the width factor rebuilt from it. At
    // phi = pi/2 that factor is 1 - 1/2 = 1/2, so points on the pole line still give a longitude.
    lambda_phi[0] = x / (v.a * kC1 * (1.0 - std::fabs(phi) / prj::kPi));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_i_vector = {
    .code = 43015,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_I"),
    .fwd = prj::world_fwd<eckert_i>,
    .inv = prj::world_inv<eckert_i>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
