// Horizons: Polar stereographic projections.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_stereographic_north_pole_vector = {43050, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Stereographic_North_Pole
const qv_hzn_vector qv_hzn_stereographic_south_pole_vector = {43051, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Stereographic_South_Pole
}
// clang-format on
