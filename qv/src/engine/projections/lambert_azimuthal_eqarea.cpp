// Lambert_Azimuthal_Equal_Area (code 43033): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_lambert_azimuthal_eqarea_vector = {
    .code = 43033,
    .reserved = 0,
    QV_MAKER_IDENTITY("Lambert_Azimuthal_Equal_Area"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
