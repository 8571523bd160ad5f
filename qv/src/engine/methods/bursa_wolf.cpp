// Bursa_Wolf (code 109607): the seven-parameter similarity transformation; the method's vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

namespace {

// About the geocentre.
template <bool Forward>
int similarity(const qv_geogtran *, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
               const double *parms, int n, double (*xy)[2], double *z) {
  // Both directions end in this one call: Forward is fixed at compile time and tells the shared
  // routine which way to run. The spheroids keep the same order for the inverse, so they must not
  // be swapped here. Both are dereferenced and must not be null.
  return qv::mth::similarity_points(Forward, *sph1, *sph2, parms, nullptr, n, xy, z);
}

}  // namespace

// Coordinate_Frame calls fwd and inv through this vector, so a change to either alters that method
// too.
extern "C" const qv_mth_vector qv_mth_bursa_wolf_vector = {
    .code = 109607,
    .reserved = 0,
    QV_MAKER_IDENTITY("Bursa_Wolf"),
    .fwd = similarity<true>,
    .inv = similarity<false>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<qv::mth::kSevenParameters>,
    .valid = qv::mth::valid<qv::mth::kSevenParameters>,
    .usable = qv::mth::usable_without_data};
