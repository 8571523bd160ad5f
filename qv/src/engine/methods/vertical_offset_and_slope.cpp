// Vertical_Offset_and_Slope (code 129657): vertical transformation by a height offset with an
// inclined plane about an evaluation point, the inclinations turned into heights with the
// spheroid's radii of curvature there; the method's vector.
#include <cmath>

#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/vertical_internal.h"
#include "qv_spheroid_math.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kVerticalOffset, kLongitudeOfEvaluation, kLatitudeOfEvaluation,
                                   kInclinationNorth, kInclinationEast};

// Parameter slots of the values, in radians but the offset.
enum slot { kOffset = 0, kLon0 = 2, kLat0 = 6, kXi = 13, kEta = 14 };
}  // namespace

// Without a spheroid there are no radii: nothing is transformed.
extern "C" int qv_vtm_vertical_offset_and_slope_transform(const qv_verttran *,
                                                          const qv_spheroid_pair *spheroid,
                                                          double angular_factor, double,
                                                          double factor_a, double factor_b,
                                                          const double *parms, int direction, int n,
                                                          const double (*xy)[2], double *heights) {
  if (!spheroid || !xy || !heights || !parms || n < 1 || (direction != 0 && direction != 1))
    return 0;
  const double o = parms[kOffset], lon0 = parms[kLon0], lat0 = parms[kLat0];
  const double xi_m = parms[kXi] * qv_m(spheroid->a, spheroid->e2, lat0);
  const double eta_n = parms[kEta] * qv_n(spheroid->a, spheroid->e2, lat0);
  for (int i = 0; i < n; ++i) {
    const double lon = xy[i][0] * angular_factor, lat = xy[i][1] * angular_factor;
    const double north = xi_m * qv_delta(lat - lat0);
    const double east = eta_n * qv_delta(lon - lon0) * std::cos(lat);
    double &z = heights[i];
    z = direction == 0 ? ((z * factor_a + north) + east) * factor_b + o
                       : (z * factor_b - o) * factor_a - north - east;
  }
  return n;
}

extern "C" const qv_vtm_vector qv_vtm_vertical_offset_slope_vector = {
    .code = 129657,
    .coordsys_type = 1,
    QV_MAKER_IDENTITY("Vertical_Offset_and_Slope"),
    .fwd = qv::vtm::fwd<qv_vtm_vertical_offset_and_slope_transform>,
    .inv = qv::vtm::inv<qv_vtm_vertical_offset_and_slope_transform>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
