// Van_der_Grinten_I_Auxiliary_Sphere (code 43129): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_van_der_grinten_i_auxs_vector = {
    .code = 43129,
    .reserved = 0,
    QV_MAKER_IDENTITY("Van_der_Grinten_I_Auxiliary_Sphere"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianOnAuxiliarySphere>,
    .comp = nullptr,
    .parm = nullptr};
