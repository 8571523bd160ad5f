// Van_der_Grinten_I (code 43029): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd and inv (no constants) come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_van_der_grinten_i_vector = {
    .code = 43029,
    .reserved = 0,
    QV_MAKER_IDENTITY("Van_der_Grinten_I"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
