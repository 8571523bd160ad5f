// Local (code 43058): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_local_vector = {
    .code = 43058,
    .reserved = 0,
    QV_MAKER_IDENTITY("Local"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
