// Null (code 109600): no shift (units only); the method's vector.
#include "qv/src/engine/methods/equation_methods.h"
#include "qv/src/engine/methods/method_vector.h"

// Fills the method table for a transformation without a shift. Forward and inverse share one
// routine, since doing nothing is its own inverse. There is nothing to load or release, so those
// two entries are null, and the remaining hooks are the variants for methods without parameters or
// data.
extern "C" const qv_mth_vector qv_mth_null_vector = {.code = 109600,
                                                     .reserved = 0,
                                                     QV_MAKER_IDENTITY("Null"),
                                                     .fwd = qv::mth::unchanged,
                                                     .inv = qv::mth::unchanged,
                                                     .load = nullptr,
                                                     .unload = nullptr,
                                                     .dflts = qv::mth::dflts_without_parameters,
                                                     .valid = qv::mth::valid_without_parameters,
                                                     .usable = qv::mth::usable_without_data};
