// Horizons: Projections valid on a small circle: local, New Zealand map grid, IGAC plano
// cartesiano.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_local_vector = {43058, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Local
const qv_hzn_vector qv_hzn_new_zealand_map_grid_vector = {43040, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // New_Zealand_Map_Grid
const qv_hzn_vector qv_hzn_igac_plano_cartesiano_vector = {43064, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // IGAC_Plano_Cartesiano
}
// clang-format on
