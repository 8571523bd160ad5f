// Horizons: Ney modified conic.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_ney_vector = {43062, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Ney_Modified_Conic
}
// clang-format on
