// Unit_Change (code 109601): no shift (units and prime meridians); the method's vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

extern "C" const qv_mth_vector qv_mth_unit_change_vector = {
    .code = 109601,
    .reserved = 0,
    QV_MAKER_IDENTITY("Unit_Change"),
    .fwd = qv::mth::unchanged,
    .inv = qv::mth::unchanged,
    .load = nullptr,
    .unload = nullptr,
    .dflts = qv::mth::dflts_without_parameters,
    .valid = qv::mth::valid_without_parameters,
    .usable = qv::mth::usable_without_data};
