// Equidistant_Cylindrical_Ellipsoidal (code 43061): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_equidistant_cylindrical_ellipsoidal_vector = {
    .code = 43061,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Cylindrical_Ellipsoidal"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
