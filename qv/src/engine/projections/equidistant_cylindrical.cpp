// Equidistant_Cylindrical (code 43002): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_equidistant_cylindrical_vector = {
    .code = 43002,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Cylindrical"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
