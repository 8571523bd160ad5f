// Craster_Parabolic (code 43046): the equal-area world map with parabolic
// meridians and a pointed pole, on the sphere of radius a whatever the
// spheroid.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

// a sqrt(3 / pi) and a sqrt(3 pi).
constexpr int kX = 0;
constexpr int kY = 1;
constexpr int kCount = 2;

int qv_prj_craster_parabolic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                       const double *) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  d[kX] = pair->a * 0.9772050238058398;
  d[kY] = pair->a * 3.0699801238394655;
  return kCount;
}

struct craster_parabolic {
  static constexpr qv_prj_constants_fn constants = qv_prj_craster_parabolic_constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    xy[0] = v.d[kX] * dlambda * (2.0 * std::cos(2.0 * phi / 3.0) - 1.0);
    xy[1] = v.d[kY] * std::sin(phi / 3.0);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    // Beyond the pole the arcsine's NaN marks the point.
    const double phi = 3.0 * std::asin(y / v.d[kY]);
    lambda_phi[0] = x / (v.d[kX] * (2.0 * std::cos(2.0 * phi / 3.0) - 1.0));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_craster_parabolic_vector = {
    .code = 43046,
    .reserved = 0,
    QV_MAKER_IDENTITY("Craster_Parabolic"),
    .fwd = prj::world_fwd<craster_parabolic>,
    .inv = prj::world_inv<craster_parabolic>,
    .constants = qv_prj_craster_parabolic_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
