// Winkel_I (code 43018): the mean of the equirectangular projection with
// standard parallels +-phi1 and the sinusoidal, on the sphere of radius a
// whatever the spheroid.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

double c1(const world_values &v) { return std::cos(v.parms[prj::kSlotStandardParallel1]); }

struct winkel_i {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    xy[0] = v.a * dlambda * (c1(v) + std::cos(phi)) / 2.0;
    xy[1] = v.a * phi;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double phi = y / v.a;
    lambda_phi[0] = 2.0 * x / (v.a * (c1(v) + std::cos(phi)));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_winkel_i_vector = {
    .code = 43018,
    .reserved = 0,
    QV_MAKER_IDENTITY("Winkel_I"),
    .fwd = prj::world_fwd<winkel_i>,
    .inv = prj::world_inv<winkel_i>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
