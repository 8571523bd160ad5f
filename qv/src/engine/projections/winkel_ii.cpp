// Winkel_II (code 43019): the mean of the equirectangular projection with
// standard parallels +-phi1 and a pseudocylindrical whose meridians are
// ellipses through the poles, on the sphere of radius a whatever the
// spheroid.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

// (sqrt(1 - t^2) + cos phi1) / 2 with t = 2 phi / pi held to [-1, 1].
double half_width(const world_values &v, double phi) {
  const double t = prj::clamp_unit(2.0 * phi / prj::kPi);
  return (std::sqrt(1.0 - t * t) + std::cos(v.parms[prj::kSlotStandardParallel1])) / 2.0;
}

struct winkel_ii {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    xy[0] = v.a * dlambda * half_width(v, phi);
    xy[1] = v.a * phi;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double phi = y / v.a;
    lambda_phi[0] = x / (v.a * half_width(v, phi));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_winkel_ii_vector = {
    .code = 43019,
    .reserved = 0,
    QV_MAKER_IDENTITY("Winkel_II"),
    .fwd = prj::world_fwd<winkel_ii>,
    .inv = prj::world_inv<winkel_ii>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
