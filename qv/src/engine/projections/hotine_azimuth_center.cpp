// Hotine_Oblique_Mercator_Azimuth_Center (code 43037): the projection's vector.
#include "qv/src/engine/projections/projection_vector.h"

// fwd, inv and constants come with the projection's formulas.
extern "C" const qv_prj_vector qv_prj_hotine_azimuth_center_vector = {
    .code = 43037,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hotine_Oblique_Mercator_Azimuth_Center"),
    .fwd = nullptr,
    .inv = nullptr,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
