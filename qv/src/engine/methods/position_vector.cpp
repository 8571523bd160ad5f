// Position_Vector (code 9606): the seven-parameter transformation with rotations of the position
// vector; the method's vector.
#include <algorithm>

#include "qv/src/engine/methods/method_vector.h"

namespace {

// Bursa_Wolf's routine of the same direction, through its vector, with the
// three rotations negated in a copy of the parameters.
template <bool Forward>
int negated_rotations(const qv_geogtran *gt, const qv_spheroid_pair *sph1,
                      const qv_spheroid_pair *sph2, const double *parms, int n, double (*xy)[2],
                      double *z) {
  if (n < 1) return n;
  double frame[QV_PARM_SLOTS];
  std::copy(parms, parms + QV_PARM_SLOTS, frame);
  for (int k = 3; k <= 5; ++k) frame[k] = -frame[k];
  const qv_mth_point_fn run = Forward ? qv_mth_bursa_wolf_vector.fwd : qv_mth_bursa_wolf_vector.inv;
  return run(gt, sph1, sph2, frame, n, xy, z);
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_position_vector_vector = {
    .code = 9606,
    .reserved = 0,
    QV_EPSG_IDENTITY("Position_Vector"),
    .fwd = negated_rotations<true>,
    .inv = negated_rotations<false>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<qv::mth::kSevenParameters>,
    .valid = qv::mth::valid<qv::mth::kSevenParameters>,
    .usable = qv::mth::usable_without_data};
