// Gauss_Kruger (code 43005): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_gauss_kruger_vector = {
    .code = 43005,
    .reserved = 0,
    QV_MAKER_IDENTITY("Gauss_Kruger"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
