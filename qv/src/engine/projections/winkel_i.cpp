// Winkel_I (code 43018): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_winkel_i_vector = {
    .code = 43018,
    .reserved = 0,
    QV_MAKER_IDENTITY("Winkel_I"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
