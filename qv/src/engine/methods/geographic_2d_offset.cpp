// Geographic_2D_Offset (code 9619): constant offsets of longitude and latitude; the method's
// vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kLongitudeOffset, kLatitudeOffset};
}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_geographic_2d_offset_vector = {
    .code = 9619,
    .reserved = 0,
    QV_EPSG_IDENTITY("Geographic_2D_Offset"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
