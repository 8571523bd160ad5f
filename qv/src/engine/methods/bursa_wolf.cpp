// Bursa_Wolf (code 109607): the seven-parameter similarity transformation; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

// fwd and inv come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_bursa_wolf_vector = {
    .code = 109607,
    .reserved = 0,
    QV_MAKER_IDENTITY("Bursa_Wolf"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<qv::mth::kSevenParameters>,
    .valid = qv::mth::valid<qv::mth::kSevenParameters>,
    .usable = qv::mth::usable_without_data};
