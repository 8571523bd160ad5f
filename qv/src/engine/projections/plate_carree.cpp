// Plate_Carree (code 43001): longitude and latitude as they are, scaled by
// the radius a whatever the spheroid.
#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using qv::prj::cylinder_values;

struct plate_carree {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static double x_scale(const cylinder_values &v) { return v.a; }
  static double y(const cylinder_values &v, double phi) { return v.a * phi; }
  static double phi(const cylinder_values &v, double y) { return y / v.a; }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_plate_carree_vector = {
    .code = 43001,
    .reserved = 0,
    QV_MAKER_IDENTITY("Plate_Carree"),
    .fwd = qv::prj::cylinder_fwd<plate_carree>,
    .inv = qv::prj::cylinder_inv<plate_carree>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
