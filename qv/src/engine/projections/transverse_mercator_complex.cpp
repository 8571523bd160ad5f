// Transverse_Mercator_Complex (code 43056): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_transverse_mercator_complex_vector = {
    .code = 43056,
    .reserved = 0,
    QV_MAKER_IDENTITY("Transverse_Mercator_Complex"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
