// Horizons: Gauss-Kruger and Transverse Mercator.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_gauss_kruger_vector = {43005, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Gauss_Kruger
const qv_hzn_vector qv_hzn_transverse_mercator_vector = {43006, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Transverse_Mercator
}
// clang-format on
