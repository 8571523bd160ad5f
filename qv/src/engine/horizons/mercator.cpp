// Horizons: Mercator and its auxiliary-sphere form.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_mercator_vector = {43004, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Mercator
const qv_hzn_vector qv_hzn_mercator_auxs_vector = {43104, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Mercator_Auxiliary_Sphere
}
// clang-format on
