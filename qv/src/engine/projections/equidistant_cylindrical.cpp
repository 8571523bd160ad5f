// Equidistant_Cylindrical (code 43002): the plate carree true to scale on
// the parallels +-phi1, a sphere of radius a whatever the spheroid (the
// ellipsoidal form is a projection of its own, code 43061).
#include <cmath>

#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using qv::prj::cylinder_values;

struct equidistant_cylindrical {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static double x_scale(const cylinder_values &v) {
    return v.a * std::cos(v.parms[qv::prj::kSlotStandardParallel1]);
  }
  static double y(const cylinder_values &v, double phi) { return v.a * phi; }
  static double phi(const cylinder_values &v, double y) { return y / v.a; }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_equidistant_cylindrical_vector = {
    .code = 43002,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Cylindrical"),
    .fwd = qv::prj::cylinder_fwd<equidistant_cylindrical>,
    .inv = qv::prj::cylinder_inv<equidistant_cylindrical>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
