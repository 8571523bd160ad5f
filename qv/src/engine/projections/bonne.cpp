// Bonne (code 43024): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_bonne_vector = {
    .code = 43024,
    .reserved = 0,
    QV_MAKER_IDENTITY("Bonne"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
