// Miller_Cylindrical (code 43003): Mercator's y of 0.8 phi, over 0.8, on a
// sphere of radius a whatever the spheroid; finite at the poles.
#include <cmath>

#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using qv::prj::cylinder_values;
using qv::prj::kQuarterPi;

struct miller_cylindrical {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static double x_scale(const cylinder_values &v) { return v.a; }
  static double y(const cylinder_values &v, double phi) {
    return v.a * std::log(std::tan(0.4 * phi + kQuarterPi)) / 0.8;
  }
  static double phi(const cylinder_values &v, double y) {
    return std::atan(std::exp(0.8 * y / v.a)) / 0.4 - kQuarterPi / 0.4;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_miller_cylindrical_vector = {
    .code = 43003,
    .reserved = 0,
    QV_MAKER_IDENTITY("Miller_Cylindrical"),
    .fwd = qv::prj::cylinder_fwd<miller_cylindrical>,
    .inv = qv::prj::cylinder_inv<miller_cylindrical>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
