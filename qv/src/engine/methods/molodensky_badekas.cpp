// Molodensky_Badekas (code 9636): the seven-parameter transformation about a rotation origin; the
// method's vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
// The order here is not the slot order: the scale difference comes last in the list but is read
// from slot 6, ahead of the origin.
constexpr int32_t kParameters[] = {kXAxisTranslation,
                                   kYAxisTranslation,
                                   kZAxisTranslation,
                                   kXAxisRotation,
                                   kYAxisRotation,
                                   kZAxisRotation,
                                   kXCoordinateOfRotationOrigin,
                                   kYCoordinateOfRotationOrigin,
                                   kZCoordinateOfRotationOrigin,
                                   kScaleDifference};

// The rotation origin stands in slots 7 to 9.
template <bool Forward>
int similarity(const qv_geogtran *, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
               const double *parms, int n, double (*xy)[2], double *z) {
  // The spheroids keep their order in both directions, because the flag tells similarity_points
  // which way to go; swapping them here as well would reverse the inverse twice. The origin
  // pointer is never null, so the rotation is about the given point, and an origin of 0, 0, 0
  // amounts to the geocentre.
  return qv::mth::similarity_points(Forward, *sph1, *sph2, parms, parms + 7, n, xy, z);
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_molodensky_badekas_vector = {
    .code = 9636,
    .reserved = 0,
    QV_EPSG_IDENTITY("Molodensky_Badekas"),
    .fwd = similarity<true>,
    .inv = similarity<false>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
