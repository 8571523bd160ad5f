// Miller_Cylindrical_Auxiliary_Sphere (code 43103): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_miller_cylindrical_auxs_vector = {
    .code = 43103,
    .reserved = 0,
    QV_MAKER_IDENTITY("Miller_Cylindrical_Auxiliary_Sphere"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianOnAuxiliarySphere>,
    .comp = nullptr,
    .parm = nullptr};
