// Winkel_Tripel (code 43042): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_winkel_tripel_vector = {
    .code = 43042,
    .reserved = 0,
    QV_MAKER_IDENTITY("Winkel_Tripel"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
