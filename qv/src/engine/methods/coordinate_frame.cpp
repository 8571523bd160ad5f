// Coordinate_Frame (code 9607): the seven-parameter transformation with rotations of the frame; the
// method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {

// The convention Bursa_Wolf already follows: its routines, through its vector.
template <bool Forward>
int bursa_wolf(const qv_geogtran *gt, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
               const double *parms, int n, double (*xy)[2], double *z) {
  const qv_mth_point_fn run = Forward ? qv_mth_bursa_wolf_vector.fwd : qv_mth_bursa_wolf_vector.inv;
  return run(gt, sph1, sph2, parms, n, xy, z);
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_coordinate_frame_vector = {
    .code = 9607,
    .reserved = 0,
    QV_EPSG_IDENTITY("Coordinate_Frame"),
    .fwd = bursa_wolf<true>,
    .inv = bursa_wolf<false>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<qv::mth::kSevenParameters>,
    .valid = qv::mth::valid<qv::mth::kSevenParameters>,
    .usable = qv::mth::usable_without_data};
