// Horizons: Vertical near-side perspective.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_vertical_near_side_perspective_vector = {43049, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Vertical_Near_Side_Perspective
}
// clang-format on
