// Position_Vector (code 9606): the seven-parameter transformation with rotations of the position
// vector; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

// fwd and inv (Bursa_Wolf's routines) come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_position_vector_vector = {
    .code = 9606,
    .reserved = 0,
    QV_EPSG_IDENTITY("Position_Vector"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts<qv::mth::kSevenParameters>,
    .valid = qv::mth::valid<qv::mth::kSevenParameters>,
    .usable = qv::mth::usable_without_data};
