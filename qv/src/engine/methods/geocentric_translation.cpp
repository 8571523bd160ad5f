// Geocentric_Translation (code 9603): a shift of the geocentre; the method's vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
// The same list serves dflts and valid, so each of these translations is both offered as a default
// and required.
constexpr int32_t kParameters[] = {kXAxisTranslation, kYAxisTranslation, kZAxisTranslation};

// The inverse runs from the second datum's spheroid back to the first.
template <bool Forward>
int shift(const qv_geogtran *, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
          const double *parms, int n, double (*xy)[2], double *z) {
  // Leaves before parms is read or a spheroid is dereferenced.
  if (n < 1) return n;
  const double t[3] = {parms[0], parms[1], parms[2]};
  const auto step = [&t](double v[3]) {
    // With t[0] = 100, an X of 4000000 becomes 4000100 going forward, and the inverse takes the
    // 100 off again.
    for (int k = 0; k < 3; ++k) v[k] = Forward ? v[k] + t[k] : v[k] - t[k];
  };
  // The spheroids swap together with the sign: the inverse has to read its points on sph2 and
  // write them on sph1.
  return Forward ? qv::mth::geocentric_loop(*sph1, *sph2, n, xy, z, step)
                 : qv::mth::geocentric_loop(*sph2, *sph1, n, xy, z, step);
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_geocentric_translation_vector = {
    .code = 9603,
    .reserved = 0,
    QV_EPSG_IDENTITY("Geocentric_Translation"),
    .fwd = shift<true>,
    .inv = shift<false>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
