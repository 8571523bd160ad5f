// Gall_Stereographic (code 43016): the stereographic projection of the
// meridian onto a cylinder secant at +-45 degrees, on a sphere of radius a
// whatever the spheroid. Its constants read only the radius.
#include <cmath>

#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using prj::cylinder_values;

constexpr int kXScale = 0;  // a / sqrt 2
constexpr int kYScale = 1;  // a + a / sqrt 2
constexpr int kCount = 2;

int qv_prj_gall_stereographic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                        const double *) {
  double *d = prj::constants_block(constants, kCount);
  if (!d) return -1;
  d[kXScale] = pair->a / 1.4142135623730951;
  d[kYScale] = pair->a + d[kXScale];
  return kCount;
}

struct gall_stereographic {
  static constexpr qv_prj_constants_fn constants = qv_prj_gall_stereographic_constants;
  static double x_scale(const cylinder_values &v) { return v.d[kXScale]; }
  static double y(const cylinder_values &v, double phi) {
    return v.d[kYScale] * std::tan(phi / 2.0);
  }
  static double phi(const cylinder_values &v, double y) {
    return 2.0 * std::atan2(y, v.d[kYScale]);
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_gall_stereographic_vector = {
    .code = 43016,
    .reserved = 0,
    QV_MAKER_IDENTITY("Gall_Stereographic"),
    .fwd = prj::cylinder_fwd<gall_stereographic>,
    .inv = prj::cylinder_inv<gall_stereographic>,
    .constants = qv_prj_gall_stereographic_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
