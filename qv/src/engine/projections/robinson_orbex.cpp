// Robinson_ORBEX (code 43057): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_robinson_orbex_vector = {
    .code = 43057,
    .reserved = 0,
    QV_MAKER_IDENTITY("Robinson_ORBEX"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
