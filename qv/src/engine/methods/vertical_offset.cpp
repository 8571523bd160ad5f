// Vertical_Offset (code 129616): vertical transformation by a constant height offset; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"

namespace {
using namespace qv::parm;
// Shifts heights by one constant, converting units on the way in and out. The vector binds one
// transform to both its forward and inverse slots, and direction picks the formula. The offset is
// read from slot 0, where the parameter registry places the parameter listed here.
constexpr int32_t kParameters[] = {kVerticalOffset};
}  // namespace

// The positions are not read: the method needs no horizontal system.
extern "C" int qv_vtm_vertical_offset_transform(const qv_verttran *, const qv_spheroid_pair *,
                                                double, double, double factor_a, double factor_b,
                                                const double *parms, int direction, int n,
                                                const double (*)[2], double *heights) {
  // A refused call returns 0 before touching a height.
  if (!heights || !parms || n < 1 || (direction != 0 && direction != 1)) return 0;
  const double o = parms[0];
  for (int i = 0; i < n; ++i) {
    double &z = heights[i];
    // The inverse undoes the forward when both factors arrive as reciprocals: with factor_a
    // 0.3048, factor_b 1 and offset 2, 10 becomes 5.048, and (5.048 - 2) / 0.3048 gives 10 back.
    z = direction == 0 ? (z * factor_a + o) * factor_b : (z * factor_b - o) * factor_a;
  }
  return n;
}

extern "C" const qv_vtm_vector qv_vtm_vertical_offset_vector = {
    .code = 129616,
    .coordsys_type = 0,
    QV_MAKER_IDENTITY("Vertical_Offset"),
    .fwd = qv::vtm::fwd<qv_vtm_vertical_offset_transform>,
    .inv = qv::vtm::inv<qv_vtm_vertical_offset_transform>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
