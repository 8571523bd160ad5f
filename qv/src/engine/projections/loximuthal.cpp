// Loximuthal (code 43023): loxodromes from the central point (lambda0,
// phi1) are straight and true in length and azimuth; on the sphere of
// radius a whatever the spheroid.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

// Both directions read phi1 from this slot of the parameter array.
constexpr int kSlotCentralParallel = 6;
constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting), warn(parm::kFalseNorthing),
                                       require(parm::kCentralMeridian),
                                       require(parm::kCentralParallel)};

// ln(tan(pi/4 + phi/2) / tan(pi/4 + phi1/2)): the isometric latitude
// difference.
double isometric_difference(double phi, double phi1) {
  // Zero when phi equals phi1 and unbounded towards either pole, so callers that divide by it must
  // treat the central parallel apart.
  return std::log(std::tan(prj::kQuarterPi + phi / 2.0) / std::tan(prj::kQuarterPi + phi1 / 2.0));
}

struct loximuthal {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double phi1 = v.parms[kSlotCentralParallel];
    // On the central parallel the general quotient below would be 0/0; its limit there is
    // cos(phi1), which gives this x.
    if (prj::lib_eq(phi, phi1)) {
      xy[0] = v.a * dlambda * std::cos(phi1);
      xy[1] = 0.0;
      return;
    }
    // Just inside the pole, so that x stays finite there.
    phi = prj::pole_guard(phi);
    // With phi1 = 0 and phi = pi/4 the quotient is 0.7854 / 0.8814, so x is about 0.891 a dlambda.
    xy[0] = v.a * dlambda * (phi - phi1) / isometric_difference(phi, phi1);
    xy[1] = v.a * (phi - phi1);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double phi1 = v.parms[kSlotCentralParallel];
    // The forward's y is a (phi - phi1), so a zero y means the central parallel, where the general
    // formula would multiply an infinite quotient by zero.
    if (prj::lib_eq(y, 0.0)) {
      lambda_phi[0] = x / (v.a * std::cos(phi1));
      lambda_phi[1] = phi1;
      return;
    }
    // The latitude comes first, from y alone, because the scale that turns x back into a longitude
    // difference depends on it.
    const double phi = y / v.a + phi1;
    lambda_phi[0] = prj::snap_to_pi(x / ((phi - phi1) * v.a) * isometric_difference(phi, phi1));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_loximuthal_vector = {.code = 43023,
                                                           .reserved = 0,
                                                           QV_MAKER_IDENTITY("Loximuthal"),
                                                           .fwd = prj::world_fwd<loximuthal>,
                                                           .inv = prj::world_inv<loximuthal>,
                                                           .constants = nullptr,
                                                           .valid = qv::prj::valid<kChecks>,
                                                           .comp = nullptr,
                                                           .parm = nullptr};
