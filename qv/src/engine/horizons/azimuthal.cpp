// Horizons: Azimuthal projections whose valid area is a circle about their centre.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_azimuthal_equidistant_auxs_vector = {43132, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Azimuthal_Equidistant_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_azimuthal_equidistant_vector = {43032, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Azimuthal_Equidistant
const qv_hzn_vector qv_hzn_double_stereographic_vector = {43038, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Double_Stereographic
const qv_hzn_vector qv_hzn_gnomonic_auxs_vector = {43147, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Gnomonic_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_gnomonic_vector = {43047, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Gnomonic
const qv_hzn_vector qv_hzn_lambert_azimuthal_eqarea_auxs_vector = {43133, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_lambert_azimuthal_eqarea_vector = {43033, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Lambert_Azimuthal_Equal_Area
const qv_hzn_vector qv_hzn_orthographic_auxs_vector = {43141, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Orthographic_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_orthographic_vector = {43041, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Orthographic
const qv_hzn_vector qv_hzn_stereographic_auxs_vector = {43126, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Stereographic_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_stereographic_vector = {43026, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Stereographic
}
// clang-format on
