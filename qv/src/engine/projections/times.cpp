// Times (code 43048): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_times_vector = {
    .code = 43048,
    .reserved = 0,
    QV_MAKER_IDENTITY("Times"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
