// Eckert_II (code 43014): the equal-area form of Eckert I's broken meridians.
#include <cmath>

#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

struct eckert_ii {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    // f falls from sqrt(4) = 2 at the equator to sqrt(4 - 3) = 1 at a pole, which halves x there;
    // at 30 degrees it is sqrt(2.5), about 1.581.
    const double f = std::sqrt(4.0 - 3.0 * std::sin(std::fabs(phi)));
    xy[0] = 2.0 * v.a * f * dlambda / kR6;
    const double y = v.a * kR23 * std::fabs(2.0 - f);
    // f was built from |phi|, so the hemisphere is put back here.
    xy[1] = phi < 0.0 ? -y : y;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // This recovers the forward f, because |y| = a kR23 (2 - f).
    const double h = 2.0 - std::fabs(y) / (v.a * kR23);
    // f^2 = 4 - 3 sin |phi| solved for the sine, which reaches 1 at the pole; the clamp keeps
    // rounding there from leaving the domain of asin.
    const double phi = std::asin(prj::clamp_unit((4.0 - h * h) / 3.0));
    lambda_phi[0] = x * kR6 / (2.0 * v.a * h);
    lambda_phi[1] = y < 0.0 ? -phi : phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_ii_vector = {
    .code = 43014,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_II"),
    .fwd = prj::world_fwd<eckert_ii>,
    .inv = prj::world_inv<eckert_ii>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
