// Longitude_Rotation (code 9601): a change of prime meridian on one datum; the method's vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

namespace {

// Both directions: the driver hands slot 5 the prime-meridian difference of
// the direction it runs.
int ccw(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *,
        const double *parms, int n, double (*xy)[2], double *) {
  for (int i = 0; i < n; ++i) xy[i][0] = qv_delta(xy[i][0] + parms[5]);
  return n;
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_longitude_rotation_vector = {
    .code = 9601,
    .reserved = 0,
    QV_EPSG_IDENTITY("Longitude_Rotation"),
    .fwd = ccw,
    .inv = ccw,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts_without_parameters,
    .valid = qv::mth::valid_without_parameters,
    .usable = qv::mth::usable_without_data};
