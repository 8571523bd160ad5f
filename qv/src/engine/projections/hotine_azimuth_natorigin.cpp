// Hotine_Oblique_Mercator_Azimuth_Natural_Origin (code 43036): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_hotine_azimuth_natorigin_vector = {
    .code = 43036,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hotine_Oblique_Mercator_Azimuth_Natural_Origin"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
