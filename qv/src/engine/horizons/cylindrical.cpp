// Horizons: Normal cylindrical projections with an envelope horizon.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_behrmann_vector = {43017, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Behrmann
const qv_hzn_vector qv_hzn_cylindrical_eqarea_vector = {43034, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Cylindrical_Equal_Area
const qv_hzn_vector qv_hzn_equidistant_cylindrical_auxs_vector = {43102, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Equidistant_Cylindrical_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_equidistant_cylindrical_ellipsoidal_vector = {43061, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Equidistant_Cylindrical_Ellipsoidal
const qv_hzn_vector qv_hzn_equidistant_cylindrical_vector = {43002, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Equidistant_Cylindrical
const qv_hzn_vector qv_hzn_gall_stereographic_vector = {43016, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Gall_Stereographic
const qv_hzn_vector qv_hzn_miller_cylindrical_auxs_vector = {43103, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Miller_Cylindrical_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_miller_cylindrical_vector = {43003, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Miller_Cylindrical
const qv_hzn_vector qv_hzn_plate_carree_vector = {43001, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Plate_Carree
}
// clang-format on
