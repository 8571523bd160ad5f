// Horizons: Conic projections.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_albers_vector = {43007, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Albers
const qv_hzn_vector qv_hzn_equidistant_conic_vector = {43027, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Equidistant_Conic
const qv_hzn_vector qv_hzn_lambert_conformal_conic_vector = {43020, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Lambert_Conformal_Conic
}
// clang-format on
