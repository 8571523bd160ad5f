// Cassini (code 43028): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_cassini_vector = {
    .code = 43028,
    .reserved = 0,
    QV_MAKER_IDENTITY("Cassini"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
