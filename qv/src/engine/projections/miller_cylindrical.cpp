// Miller_Cylindrical (code 43003): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_miller_cylindrical_vector = {
    .code = 43003,
    .reserved = 0,
    QV_MAKER_IDENTITY("Miller_Cylindrical"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
