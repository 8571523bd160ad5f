// Laborde_Oblique_Mercator (code 43063): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_laborde_vector = {
    .code = 43063,
    .reserved = 0,
    QV_MAKER_IDENTITY("Laborde_Oblique_Mercator"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
