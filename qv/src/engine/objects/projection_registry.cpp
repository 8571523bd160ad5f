// The projection registry and, in the same order and with the same codes,
// the horizon registry.
#include "qv/src/engine/objects/registry_lookup.h"
#include "qv_registry.h"

extern "C" {

const qv_prj_vector *const qv_projlist_tbl[QV_PROJLIST_COUNT + 1] = {
    &qv_prj_aitoff_vector,
    &qv_prj_albers_vector,
    &qv_prj_azimuthal_equidistant_vector,
    &qv_prj_azimuthal_equidistant_auxs_vector,
    &qv_prj_behrmann_vector,
    &qv_prj_berghaus_star_vector,
    &qv_prj_bonne_vector,
    &qv_prj_cassini_vector,
    &qv_prj_craster_parabolic_vector,
    &qv_prj_cube_vector,
    &qv_prj_cylindrical_eqarea_vector,
    &qv_prj_double_stereographic_vector,
    &qv_prj_eckert_i_vector,
    &qv_prj_eckert_ii_vector,
    &qv_prj_eckert_iii_vector,
    &qv_prj_eckert_iv_vector,
    &qv_prj_eckert_iv_auxs_vector,
    &qv_prj_eckert_v_vector,
    &qv_prj_eckert_vi_vector,
    &qv_prj_eckert_vi_auxs_vector,
    &qv_prj_equidistant_conic_vector,
    &qv_prj_equidistant_cylindrical_vector,
    &qv_prj_equidistant_cylindrical_auxs_vector,
    &qv_prj_equidistant_cylindrical_ellipsoidal_vector,
    &qv_prj_flat_polar_quartic_vector,
    &qv_prj_fuller_vector,
    &qv_prj_gall_stereographic_vector,
    &qv_prj_gauss_kruger_vector,
    &qv_prj_gnomonic_vector,
    &qv_prj_gnomonic_auxs_vector,
    &qv_prj_goode_homolosine_vector,
    &qv_prj_hammer_aitoff_vector,
    &qv_prj_hotine_azimuth_center_vector,
    &qv_prj_hotine_azimuth_natorigin_vector,
    &qv_prj_hotine_two_point_center_vector,
    &qv_prj_hotine_two_point_natorigin_vector,
    &qv_prj_igac_plano_cartesiano_vector,
    &qv_prj_krovak_vector,
    &qv_prj_laborde_vector,
    &qv_prj_lambert_azimuthal_eqarea_vector,
    &qv_prj_lambert_azimuthal_eqarea_auxs_vector,
    &qv_prj_lambert_conformal_conic_vector,
    &qv_prj_local_vector,
    &qv_prj_loximuthal_vector,
    &qv_prj_mercator_vector,
    &qv_prj_mercator_auxs_vector,
    &qv_prj_miller_cylindrical_vector,
    &qv_prj_miller_cylindrical_auxs_vector,
    &qv_prj_mollweide_vector,
    &qv_prj_mollweide_auxs_vector,
    &qv_prj_new_zealand_map_grid_vector,
    &qv_prj_ney_vector,
    &qv_prj_orthographic_vector,
    &qv_prj_orthographic_auxs_vector,
    &qv_prj_plate_carree_vector,
    &qv_prj_polyconic_vector,
    &qv_prj_quartic_authalic_vector,
    &qv_prj_rso_center_vector,
    &qv_prj_rso_natorigin_vector,
    &qv_prj_robinson_vector,
    &qv_prj_robinson_orbex_vector,
    &qv_prj_sinusoidal_vector,
    &qv_prj_stereographic_vector,
    &qv_prj_stereographic_auxs_vector,
    &qv_prj_stereographic_north_pole_vector,
    &qv_prj_stereographic_south_pole_vector,
    &qv_prj_times_vector,
    &qv_prj_transverse_mercator_vector,
    &qv_prj_transverse_mercator_complex_vector,
    &qv_prj_two_point_equidistant_vector,
    &qv_prj_van_der_grinten_i_vector,
    &qv_prj_van_der_grinten_i_auxs_vector,
    &qv_prj_vertical_near_side_perspective_vector,
    &qv_prj_winkel_i_vector,
    &qv_prj_winkel_ii_vector,
    &qv_prj_winkel_tripel_vector,
    nullptr,
};

const qv_hzn_vector *const qv_horzlist_tbl[QV_PROJLIST_COUNT + 1] = {
    &qv_hzn_aitoff_vector,
    &qv_hzn_albers_vector,
    &qv_hzn_azimuthal_equidistant_vector,
    &qv_hzn_azimuthal_equidistant_auxs_vector,
    &qv_hzn_behrmann_vector,
    &qv_hzn_berghaus_star_vector,
    &qv_hzn_bonne_vector,
    &qv_hzn_cassini_vector,
    &qv_hzn_craster_parabolic_vector,
    &qv_hzn_cube_vector,
    &qv_hzn_cylindrical_eqarea_vector,
    &qv_hzn_double_stereographic_vector,
    &qv_hzn_eckert_i_vector,
    &qv_hzn_eckert_ii_vector,
    &qv_hzn_eckert_iii_vector,
    &qv_hzn_eckert_iv_vector,
    &qv_hzn_eckert_iv_auxs_vector,
    &qv_hzn_eckert_v_vector,
    &qv_hzn_eckert_vi_vector,
    &qv_hzn_eckert_vi_auxs_vector,
    &qv_hzn_equidistant_conic_vector,
    &qv_hzn_equidistant_cylindrical_vector,
    &qv_hzn_equidistant_cylindrical_auxs_vector,
    &qv_hzn_equidistant_cylindrical_ellipsoidal_vector,
    &qv_hzn_flat_polar_quartic_vector,
    &qv_hzn_fuller_vector,
    &qv_hzn_gall_stereographic_vector,
    &qv_hzn_gauss_kruger_vector,
    &qv_hzn_gnomonic_vector,
    &qv_hzn_gnomonic_auxs_vector,
    &qv_hzn_goode_homolosine_vector,
    &qv_hzn_hammer_aitoff_vector,
    &qv_hzn_hotine_azimuth_center_vector,
    &qv_hzn_hotine_azimuth_natorigin_vector,
    &qv_hzn_hotine_two_point_center_vector,
    &qv_hzn_hotine_two_point_natorigin_vector,
    &qv_hzn_igac_plano_cartesiano_vector,
    &qv_hzn_krovak_vector,
    &qv_hzn_laborde_vector,
    &qv_hzn_lambert_azimuthal_eqarea_vector,
    &qv_hzn_lambert_azimuthal_eqarea_auxs_vector,
    &qv_hzn_lambert_conformal_conic_vector,
    &qv_hzn_local_vector,
    &qv_hzn_loximuthal_vector,
    &qv_hzn_mercator_vector,
    &qv_hzn_mercator_auxs_vector,
    &qv_hzn_miller_cylindrical_vector,
    &qv_hzn_miller_cylindrical_auxs_vector,
    &qv_hzn_mollweide_vector,
    &qv_hzn_mollweide_auxs_vector,
    &qv_hzn_new_zealand_map_grid_vector,
    &qv_hzn_ney_vector,
    &qv_hzn_orthographic_vector,
    &qv_hzn_orthographic_auxs_vector,
    &qv_hzn_plate_carree_vector,
    &qv_hzn_polyconic_vector,
    &qv_hzn_quartic_authalic_vector,
    &qv_hzn_rso_center_vector,
    &qv_hzn_rso_natorigin_vector,
    &qv_hzn_robinson_vector,
    &qv_hzn_robinson_orbex_vector,
    &qv_hzn_sinusoidal_vector,
    &qv_hzn_stereographic_vector,
    &qv_hzn_stereographic_auxs_vector,
    &qv_hzn_stereographic_north_pole_vector,
    &qv_hzn_stereographic_south_pole_vector,
    &qv_hzn_times_vector,
    &qv_hzn_transverse_mercator_vector,
    &qv_hzn_transverse_mercator_complex_vector,
    &qv_hzn_two_point_equidistant_vector,
    &qv_hzn_van_der_grinten_i_vector,
    &qv_hzn_van_der_grinten_i_auxs_vector,
    &qv_hzn_vertical_near_side_perspective_vector,
    &qv_hzn_winkel_i_vector,
    &qv_hzn_winkel_ii_vector,
    &qv_hzn_winkel_tripel_vector,
    nullptr,
};

const int qv_projlist_tbl_cnt = QV_PROJLIST_COUNT;
const int qv_horzlist_tbl_cnt = QV_PROJLIST_COUNT;

}  // extern "C"

namespace {
using namespace qv::registry;
constexpr auto kProjections = rows(qv_projlist_tbl);
constexpr auto kHorizons = rows(qv_horzlist_tbl);

template <class F>
F projection_slot(const qv_projection *p, F qv_prj_vector::*slot) {
  return slot_of(kProjections, p, QV_TYPE_PROJECTION, slot);
}

// The horizon registry is reached only through a projection's code.
template <class F>
F horizon_slot(const qv_projection *p, F qv_hzn_vector::*slot) {
  return slot_of(kHorizons, p, QV_TYPE_PROJECTION, slot);
}
}  // namespace

extern "C" {

const qv_prj_vector *qv_projlist_from_code(int code) { return from_code(kProjections, code); }
const qv_prj_vector *qv_projlist_from_name(const char *name) {
  return from_name(kProjections, name);
}
const qv_prj_vector *qv_projlist_from_indx(int index) { return from_index(kProjections, index); }
int qv_projlist_count(void) { return QV_PROJLIST_COUNT; }

qv_projection *qv_projlist_set_code(qv_projection *p) {
  set_code(kProjections, p, QV_TYPE_PROJECTION);
  return p;
}

qv_prj_point_fn qv_projlist_get_forward(const qv_projection *p) {
  return projection_slot(p, &qv_prj_vector::fwd);
}
qv_prj_point_fn qv_projlist_get_inverse(const qv_projection *p) {
  return projection_slot(p, &qv_prj_vector::inv);
}
qv_prj_constants_fn qv_projlist_get_constfunc(const qv_projection *p) {
  return projection_slot(p, &qv_prj_vector::constants);
}
qv_parameters_valid_fn qv_projlist_get_validfunc(const qv_projection *p) {
  return projection_slot(p, &qv_prj_vector::valid);
}
qv_prj_comp_fn qv_projlist_get_compfunc(const qv_projection *p) {
  return projection_slot(p, &qv_prj_vector::comp);
}
qv_prj_parm_fn qv_projlist_get_parmfunc(const qv_projection *p) {
  return projection_slot(p, &qv_prj_vector::parm);
}

qv_hzn_horizon_fn qv_horzlist_get_horizon_gcs(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::horizon_gcs);
}
qv_hzn_horizon_fn qv_horzlist_get_horizon_pcs(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::horizon_pcs);
}
qv_hzn_horizon_fn qv_horzlist_get_raster_gcs(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::horizon_gcs_raster);
}
qv_hzn_horizon_fn qv_horzlist_get_raster_pcs(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::horizon_pcs_raster);
}
qv_hzn_info_fn qv_horzlist_get_infofunc(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::info);
}
qv_parameters_dflts_fn qv_horzlist_get_dfltsfunc(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::dflts);
}
qv_hzn_pcsminmax_fn qv_horzlist_get_pcsminmaxfunc(const qv_projection *p) {
  return horizon_slot(p, &qv_hzn_vector::pcsminmax);
}

// The projection registry's names for the horizon getters.
qv_hzn_horizon_fn qv_projlist_get_horizon_gcs(const qv_projection *p) {
  return qv_horzlist_get_horizon_gcs(p);
}
qv_hzn_horizon_fn qv_projlist_get_horizon_pcs(const qv_projection *p) {
  return qv_horzlist_get_horizon_pcs(p);
}
qv_hzn_horizon_fn qv_projlist_get_raster_gcs(const qv_projection *p) {
  return qv_horzlist_get_raster_gcs(p);
}
qv_hzn_horizon_fn qv_projlist_get_raster_pcs(const qv_projection *p) {
  return qv_horzlist_get_raster_pcs(p);
}
qv_hzn_info_fn qv_projlist_get_infofunc(const qv_projection *p) {
  return qv_horzlist_get_infofunc(p);
}
qv_parameters_dflts_fn qv_projlist_get_dfltsfunc(const qv_projection *p) {
  return qv_horzlist_get_dfltsfunc(p);
}

}  // extern "C"
