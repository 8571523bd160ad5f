// Eckert_IV (code 43012): the equal-area form of Eckert III, its auxiliary angle
// solving theta + sin theta cos theta + 2 sin theta = (2 + pi/2) sin |phi|
// by Newton's steps on the distance from the pole (auxiliary_angle.h).
#include <cmath>

#include "qv/src/engine/projections/auxiliary_angle.h"
#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_geometry.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

struct eckert_iv {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const prj::auxiliary_angle t = prj::eckert_iv_angle(phi);
    xy[0] = 2.0 * v.a * (1.0 + t.cos_theta) * dlambda / (kQ4 * kQP);
    xy[1] = 2.0 * v.a * t.sin_theta * (kQP / kQ4);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double s = prj::clamp_unit(y * kQ4 / (2.0 * v.a * kQP));
    // cos theta from sin theta: theta lies in [-pi/2, pi/2].
    const double theta = std::asin(s), c = std::sqrt((1.0 - s) * (1.0 + s));
    lambda_phi[0] = kK * x / (2.0 * v.a * (1.0 + c));
    lambda_phi[1] = std::asin(prj::clamp_unit((theta + s * c + 2.0 * s) / kP4));
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_iv_vector = {
    .code = 43012,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_IV"),
    .fwd = prj::world_fwd<eckert_iv>,
    .inv = prj::world_inv<eckert_iv>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
