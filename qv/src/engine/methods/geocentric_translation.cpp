// Geocentric_Translation (code 9603): a shift of the geocentre; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kXAxisTranslation, kYAxisTranslation, kZAxisTranslation};
}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_geocentric_translation_vector = {
    .code = 9603,
    .reserved = 0,
    QV_EPSG_IDENTITY("Geocentric_Translation"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<kParameters>,
    .valid = qv::mth::valid<kParameters>,
    .usable = qv::mth::usable_without_data};
