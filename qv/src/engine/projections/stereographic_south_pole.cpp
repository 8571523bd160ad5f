// Stereographic_South_Pole (code 43051): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_stereographic_south_pole_vector = {
    .code = 43051,
    .reserved = 0,
    QV_MAKER_IDENTITY("Stereographic_South_Pole"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
