// Molodensky (code 9604): the Molodensky formulas; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

namespace {
using namespace qv::parm;
constexpr int32_t kParameters[] = {kXAxisTranslation, kYAxisTranslation, kZAxisTranslation};
}  // namespace

// fwd and inv come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_molodensky_vector = {.code = 9604,
                                                           .reserved = 0,
                                                           QV_EPSG_IDENTITY("Molodensky"),
                                                           .fwd = nullptr,
                                                           .inv = nullptr,
                                                           .load = nullptr,
                                                           .unload = nullptr,
                                                           .dflts = qv::mth::dflts<kParameters>,
                                                           .valid = qv::mth::valid<kParameters>,
                                                           .usable = qv::mth::usable_without_data};
