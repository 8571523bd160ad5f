// Eckert_VI (code 43010): the equal-area form of Eckert V, its auxiliary angle solving
// theta + sin theta = (1 + pi/2) sin phi by Newton steps from theta = phi.
#include <cmath>

#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

// At most 52 corrections; the last theta is kept whether or not the step
// fell below the tolerance (it does within a few steps inside +-pi/2).
constexpr int kLastCorrection = 50;

double auxiliary_angle(double phi) {
  const double k = kP6 * std::sin(phi);
  double theta = phi;
  for (int g = 0;; ++g) {
    const double d = (theta + std::sin(theta) - k) / (1.0 + std::cos(theta));
    if (d == 0.0 || std::fabs(d) <= 0x1p-48) break;
    theta -= d;
    if (g > kLastCorrection) break;
  }
  return theta;
}

struct eckert_vi {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double theta = auxiliary_angle(phi);
    xy[0] = v.a * (1.0 + std::cos(theta)) * dlambda / kS;
    xy[1] = 2.0 * v.a * theta / kS;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double theta = y * kS / (2.0 * v.a);
    lambda_phi[0] = x * kS / (v.a * (1.0 + std::cos(theta)));
    lambda_phi[1] = std::asin(prj::clamp_unit((theta + std::sin(theta)) / kP6));
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_vi_vector = {
    .code = 43010,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_VI"),
    .fwd = prj::world_fwd<eckert_vi>,
    .inv = prj::world_inv<eckert_vi>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
