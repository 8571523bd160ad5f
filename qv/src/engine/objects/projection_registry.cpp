// The projection registry and, in the same order and with the same codes,
// the horizon registry.
#include "qv/src/engine/objects/registry_lookup.h"
#include "qv_registry.h"

extern "C" {

// The order of the rows is part of the behaviour. Their position is the index that
// qv_projlist_from_indx takes, so Albers is 1 now and would be 2 if a row were put before it, and
// of two rows with equal names the earlier one is found by name. A new row goes in together with a
// higher QV_PROJLIST_COUNT: too many rows do not compile, while too few leave NULLs before the
// last element, and the lookups read the code and name of each row without testing it for NULL.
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

// A projection finds its row here by code, not by position: the getters take the code from the
// object's header and scan this table until a vector carries the same one. Each vector must
// therefore have the code of its projection, and a wrong code would hand out another projection's
// horizon or none, even with the row in the right place. The bound is shared with the table above,
// so a new projection needs a row in both. A projection whose code is not found here gets NULL
// from every horizon getter.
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

// The terminating NULL is not counted, so valid indexes run from 0 to the count less one, and the
// element at the count itself is the NULL. The function qv_projlist_count returns the same
// constant.
const int qv_projlist_tbl_cnt = QV_PROJLIST_COUNT;
// Equal to the projection count by construction, since both tables are declared with the same
// bound.
const int qv_horzlist_tbl_cnt = QV_PROJLIST_COUNT;

}  // extern "C"

namespace {
using namespace qv::registry;
// A view of the table without its last element. The length comes from the array's bound, not from
// a search for the NULL, so it is known at compile time, which the static_assert in the lookups
// below needs. Nothing is copied: the span points at the table and the vectors behind it are not
// read here.
constexpr auto kProjections = rows(qv_projlist_tbl);
// Only getters are defined over this view, so the horizons have no name index and no lookup by
// name or position. Code that has just a name must first get a projection object and then ask for
// the slot through it.
constexpr auto kHorizons = rows(qv_horzlist_tbl);
}  // namespace

extern "C" {

// The lookups by code scan the rows in order, while those by name use a hash index built on the
// first call; for 76 rows it has 256 slots, the next power of two from 152. The set_code function
// goes from the name in the object's header to the code and authority, and leaves the object
// unchanged when the name is unknown. The getters that follow go the other way, from the header's
// code to a function pointer. They return NULL both for an object of another type and for a code
// without a row, so callers must test the pointer before calling it.
QV_DEFINE_REGISTRY_LOOKUPS(projlist, qv_prj_vector, kProjections, QV_PROJLIST_COUNT, qv_projection,
                           QV_TYPE_PROJECTION)
QV_DEFINE_REGISTRY_GETTER(projlist, forward, qv_prj_vector, kProjections, qv_projection,
                          QV_TYPE_PROJECTION, qv_prj_point_fn, fwd)
QV_DEFINE_REGISTRY_GETTER(projlist, inverse, qv_prj_vector, kProjections, qv_projection,
                          QV_TYPE_PROJECTION, qv_prj_point_fn, inv)
QV_DEFINE_REGISTRY_GETTER(projlist, constfunc, qv_prj_vector, kProjections, qv_projection,
                          QV_TYPE_PROJECTION, qv_prj_constants_fn, constants)
QV_DEFINE_REGISTRY_GETTER(projlist, validfunc, qv_prj_vector, kProjections, qv_projection,
                          QV_TYPE_PROJECTION, qv_parameters_valid_fn, valid)
QV_DEFINE_REGISTRY_GETTER(projlist, compfunc, qv_prj_vector, kProjections, qv_projection,
                          QV_TYPE_PROJECTION, qv_prj_comp_fn, comp)
QV_DEFINE_REGISTRY_GETTER(projlist, parmfunc, qv_prj_vector, kProjections, qv_projection,
                          QV_TYPE_PROJECTION, qv_prj_parm_fn, parm)

// The horizon registry is reached only through a projection's code.
QV_DEFINE_REGISTRY_GETTER(horzlist, horizon_gcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_gcs)
QV_DEFINE_REGISTRY_GETTER(horzlist, horizon_pcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_pcs)
QV_DEFINE_REGISTRY_GETTER(horzlist, raster_gcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_gcs_raster)
QV_DEFINE_REGISTRY_GETTER(horzlist, raster_pcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_pcs_raster)
QV_DEFINE_REGISTRY_GETTER(horzlist, infofunc, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_info_fn, info)
QV_DEFINE_REGISTRY_GETTER(horzlist, dfltsfunc, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_parameters_dflts_fn, dflts)
QV_DEFINE_REGISTRY_GETTER(horzlist, pcsminmaxfunc, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_pcsminmax_fn, pcsminmax)

// The projection registry's names for the same horizon getters.
QV_DEFINE_REGISTRY_GETTER(projlist, horizon_gcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_gcs)
QV_DEFINE_REGISTRY_GETTER(projlist, horizon_pcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_pcs)
QV_DEFINE_REGISTRY_GETTER(projlist, raster_gcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_gcs_raster)
QV_DEFINE_REGISTRY_GETTER(projlist, raster_pcs, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_horizon_fn, horizon_pcs_raster)
QV_DEFINE_REGISTRY_GETTER(projlist, infofunc, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_hzn_info_fn, info)
QV_DEFINE_REGISTRY_GETTER(projlist, dfltsfunc, qv_hzn_vector, kHorizons, qv_projection,
                          QV_TYPE_PROJECTION, qv_parameters_dflts_fn, dflts)

}  // extern "C"
