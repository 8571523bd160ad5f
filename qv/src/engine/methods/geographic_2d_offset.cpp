// Geographic_2D_Offset (code 9619): constant offsets of longitude and latitude; the method's
// vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kLongitudeOffset, kLatitudeOffset};

// Slot 10 the longitude offset, slot 11 the latitude offset (radians); the
// inverse subtracts them. Heights are not touched.
template <int Sign>
int offset(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *,
           const double *parms, int n, double (*xy)[2], double *) {
  if (n < 1) return n;
  const double dlambda = Sign * parms[10], dphi = Sign * parms[11];
  for (int i = 0; i < n; ++i) {
    xy[i][1] = qv::mth::clamp_latitude(xy[i][1] + dphi);
    xy[i][0] = qv_delta(xy[i][0] + dlambda);
  }
  return n;
}

}  // namespace

extern "C" const qv_mth_vector qv_mth_geographic_2d_offset_vector = {
    .code = 9619,
    .reserved = 0,
    QV_EPSG_IDENTITY("Geographic_2D_Offset"),
    .fwd = offset<1>,
    .inv = offset<-1>,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
