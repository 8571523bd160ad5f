// Polyconic (code 43021): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_polyconic_vector = {
    .code = 43021,
    .reserved = 0,
    QV_MAKER_IDENTITY("Polyconic"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
