// Eckert_V (code 43011): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_eckert_v_vector = {
    .code = 43011,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_V"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
