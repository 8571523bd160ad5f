// Sinusoidal (code 43008): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_sinusoidal_vector = {
    .code = 43008,
    .reserved = 0,
    QV_MAKER_IDENTITY("Sinusoidal"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
