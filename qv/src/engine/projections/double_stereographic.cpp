// Double_Stereographic (code 43038): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_double_stereographic_vector = {
    .code = 43038,
    .reserved = 0,
    QV_MAKER_IDENTITY("Double_Stereographic"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
