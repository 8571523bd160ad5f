// Longitude_Rotation (code 9601): a change of prime meridian on one datum; the method's vector.
#include "qv/src/engine/methods/method_vector.h"

// fwd and inv come with the method's algorithm.
extern "C" const qv_mth_vector qv_mth_longitude_rotation_vector = {
    .code = 9601,
    .reserved = 0,
    QV_EPSG_IDENTITY("Longitude_Rotation"),
    .fwd = nullptr,
    .inv = nullptr,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts_without_parameters,
    .valid = qv::mth::valid_without_parameters,
    .usable = qv::mth::usable_without_data};
