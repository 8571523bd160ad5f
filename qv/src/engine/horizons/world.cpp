// Horizons: World maps whose valid area is the whole globe.
#include "qv/src/engine/horizons/horizon_vector.h"

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_aitoff_vector = {43043, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Aitoff
const qv_hzn_vector qv_hzn_craster_parabolic_vector = {43046, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Craster_Parabolic
const qv_hzn_vector qv_hzn_eckert_i_vector = {43015, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_I
const qv_hzn_vector qv_hzn_eckert_ii_vector = {43014, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_II
const qv_hzn_vector qv_hzn_eckert_iii_vector = {43013, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_III
const qv_hzn_vector qv_hzn_eckert_iv_auxs_vector = {43112, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_IV_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_eckert_iv_vector = {43012, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_IV
const qv_hzn_vector qv_hzn_eckert_v_vector = {43011, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_V
const qv_hzn_vector qv_hzn_eckert_vi_auxs_vector = {43110, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_VI_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_eckert_vi_vector = {43010, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Eckert_VI
const qv_hzn_vector qv_hzn_flat_polar_quartic_vector = {43045, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Flat_Polar_Quartic
const qv_hzn_vector qv_hzn_hammer_aitoff_vector = {43044, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Hammer_Aitoff
const qv_hzn_vector qv_hzn_loximuthal_vector = {43023, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Loximuthal
const qv_hzn_vector qv_hzn_mollweide_auxs_vector = {43109, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Mollweide_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_mollweide_vector = {43009, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Mollweide
const qv_hzn_vector qv_hzn_polyconic_vector = {43021, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Polyconic
const qv_hzn_vector qv_hzn_quartic_authalic_vector = {43022, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Quartic_Authalic
const qv_hzn_vector qv_hzn_robinson_orbex_vector = {43057, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Robinson_ORBEX
const qv_hzn_vector qv_hzn_robinson_vector = {43030, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Robinson
const qv_hzn_vector qv_hzn_sinusoidal_vector = {43008, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Sinusoidal
const qv_hzn_vector qv_hzn_times_vector = {43048, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Times
const qv_hzn_vector qv_hzn_van_der_grinten_i_auxs_vector = {43129, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Van_der_Grinten_I_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_van_der_grinten_i_vector = {43029, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Van_der_Grinten_I
const qv_hzn_vector qv_hzn_winkel_i_vector = {43018, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Winkel_I
const qv_hzn_vector qv_hzn_winkel_ii_vector = {43019, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Winkel_II
const qv_hzn_vector qv_hzn_winkel_tripel_vector = {43042, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};  // Winkel_Tripel
}
// clang-format on
