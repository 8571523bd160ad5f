// The registries of the geographic, vertical and planar parametric
// transformation methods.
#include "qv/src/engine/objects/registry_lookup.h"
#include "qv_registry.h"

extern "C" {

const qv_mth_vector *const qv_methlist_tbl[QV_METHLIST_COUNT + 1] = {
    &qv_mth_bursa_wolf_vector,
    &qv_mth_coordinate_frame_vector,
    &qv_mth_geocentric_translation_vector,
    &qv_mth_geographic_2d_offset_vector,
    &qv_mth_harn_vector,
    &qv_mth_longitude_rotation_vector,
    &qv_mth_molodensky_vector,
    &qv_mth_molodensky_abridged_vector,
    &qv_mth_molodensky_badekas_vector,
    &qv_mth_nadcon_vector,
    &qv_mth_ntv2_vector,
    &qv_mth_null_vector,
    &qv_mth_position_vector_vector,
    &qv_mth_unit_change_vector,
    nullptr,
};

const qv_vtm_vector *const qv_vtmethlist_tbl[QV_VTMETHLIST_COUNT + 1] = {
    &qv_vtm_egm84_vector,
    &qv_vtm_egm84_ns_vector,
    &qv_vtm_egm96_vector,
    &qv_vtm_egm96_ns_vector,
    &qv_vtm_geoid_vector,
    &qv_vtm_vertcon_vector,
    &qv_vtm_vtgridfile_vector,
    &qv_vtm_vertical_offset_vector,
    &qv_vtm_vertical_offset_slope_vector,
    nullptr,
};

const qv_htm_vector *const qv_htmethlist_tbl[QV_HTMETHLIST_COUNT + 1] = {
    &qv_htm_projective_parametric_vector,
    &qv_htm_affine_parametric_vector,
    nullptr,
};

const int qv_methlist_tbl_cnt = QV_METHLIST_COUNT;
const int qv_vtmethlist_tbl_cnt = QV_VTMETHLIST_COUNT;
const int qv_htmethlist_tbl_cnt = QV_HTMETHLIST_COUNT;

}  // extern "C"

namespace {
using namespace qv::registry;
constexpr auto kMethlist = rows(qv_methlist_tbl);
constexpr auto kVtmethlist = rows(qv_vtmethlist_tbl);
constexpr auto kHtmethlist = rows(qv_htmethlist_tbl);
}  // namespace

extern "C" {

const qv_mth_vector *qv_methlist_from_code(int code) { return from_code(kMethlist, code); }
const qv_mth_vector *qv_methlist_from_name(const char *name) { return from_name(kMethlist, name); }
const qv_mth_vector *qv_methlist_from_indx(int index) { return from_index(kMethlist, index); }
int qv_methlist_count(void) { return QV_METHLIST_COUNT; }
qv_method *qv_methlist_set_code(qv_method *m) {
  set_code(kMethlist, m, QV_TYPE_METHOD);
  return m;
}
qv_mth_point_fn qv_methlist_get_forward(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::fwd);
}
qv_mth_point_fn qv_methlist_get_inverse(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::inv);
}
qv_mth_load_fn qv_methlist_get_constfunc(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::load);
}
qv_unload_fn qv_methlist_get_unloadfunc(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::unload);
}
qv_parameters_dflts_fn qv_methlist_get_dfltsfunc(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::dflts);
}
qv_parameters_valid_fn qv_methlist_get_validfunc(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::valid);
}
qv_parameters_usable_fn qv_methlist_get_usablefunc(const qv_method *m) {
  return slot_of(kMethlist, m, QV_TYPE_METHOD, &qv_mth_vector::usable);
}

const qv_vtm_vector *qv_vtmethlist_from_code(int code) { return from_code(kVtmethlist, code); }
const qv_vtm_vector *qv_vtmethlist_from_name(const char *name) {
  return from_name(kVtmethlist, name);
}
const qv_vtm_vector *qv_vtmethlist_from_indx(int index) { return from_index(kVtmethlist, index); }
int qv_vtmethlist_count(void) { return QV_VTMETHLIST_COUNT; }
qv_vtmethod *qv_vtmethlist_set_code(qv_vtmethod *m) {
  set_code(kVtmethlist, m, QV_TYPE_VTMETHOD);
  return m;
}
qv_vtm_point_fn qv_vtmethlist_get_forward(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::fwd);
}
qv_vtm_point_fn qv_vtmethlist_get_inverse(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::inv);
}
qv_vtm_load_fn qv_vtmethlist_get_constfunc(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::load);
}
qv_unload_fn qv_vtmethlist_get_unloadfunc(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::unload);
}
qv_parameters_dflts_fn qv_vtmethlist_get_dfltsfunc(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::dflts);
}
qv_parameters_valid_fn qv_vtmethlist_get_validfunc(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::valid);
}
qv_parameters_usable_fn qv_vtmethlist_get_usablefunc(const qv_vtmethod *m) {
  return slot_of(kVtmethlist, m, QV_TYPE_VTMETHOD, &qv_vtm_vector::usable);
}

const qv_htm_vector *qv_htmethlist_from_code(int code) { return from_code(kHtmethlist, code); }
const qv_htm_vector *qv_htmethlist_from_name(const char *name) {
  return from_name(kHtmethlist, name);
}
const qv_htm_vector *qv_htmethlist_from_indx(int index) { return from_index(kHtmethlist, index); }
int qv_htmethlist_count(void) { return QV_HTMETHLIST_COUNT; }
qv_htmethod *qv_htmethlist_set_code(qv_htmethod *m) {
  set_code(kHtmethlist, m, QV_TYPE_HTMETHOD);
  return m;
}
qv_htm_point_fn qv_htmethlist_get_forward(const qv_htmethod *m) {
  return slot_of(kHtmethlist, m, QV_TYPE_HTMETHOD, &qv_htm_vector::fwd);
}
qv_htm_point_fn qv_htmethlist_get_inverse(const qv_htmethod *m) {
  return slot_of(kHtmethlist, m, QV_TYPE_HTMETHOD, &qv_htm_vector::inv);
}

qv_array *qv_htmethlist_array(const qv_htmethod *m, void *arg1, void *arg2, void *arg3,
                              void *arg4) {
  qv_htm_array_fn array = slot_of(kHtmethlist, m, QV_TYPE_HTMETHOD, &qv_htm_vector::array);
  return array ? array(m, arg1, arg2, arg3, arg4) : nullptr;
}

}  // extern "C"
