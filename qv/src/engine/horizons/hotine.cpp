// Horizons: Hotine oblique Mercator and rectified skew orthomorphic projections.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_hotine_azimuth_center_vector = {43037, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Hotine_Oblique_Mercator_Azimuth_Center
const qv_hzn_vector qv_hzn_hotine_azimuth_natorigin_vector = {43036, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Hotine_Oblique_Mercator_Azimuth_Natural_Origin
const qv_hzn_vector qv_hzn_hotine_two_point_center_vector = {43035, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Hotine_Oblique_Mercator_Two_Point_Center
const qv_hzn_vector qv_hzn_hotine_two_point_natorigin_vector = {43025, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Hotine_Oblique_Mercator_Two_Point_Natural_Origin
const qv_hzn_vector qv_hzn_rso_center_vector = {43054, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Rectified_Skew_Orthomorphic_Center
const qv_hzn_vector qv_hzn_rso_natorigin_vector = {43053, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Rectified_Skew_Orthomorphic_Natural_Origin
}
// clang-format on
