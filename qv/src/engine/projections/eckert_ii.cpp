// Eckert_II (code 43014): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_eckert_ii_vector = {
    .code = 43014,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_II"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
