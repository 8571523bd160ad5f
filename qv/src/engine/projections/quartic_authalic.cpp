// Quartic_Authalic (code 43022): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_quartic_authalic_vector = {
    .code = 43022,
    .reserved = 0,
    QV_MAKER_IDENTITY("Quartic_Authalic"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
