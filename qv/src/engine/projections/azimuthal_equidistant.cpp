// Azimuthal_Equidistant (code 43032): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_azimuthal_equidistant_vector = {
    .code = 43032,
    .reserved = 0,
    QV_MAKER_IDENTITY("Azimuthal_Equidistant"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
