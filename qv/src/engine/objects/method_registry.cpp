// The registries of the geographic, vertical and planar parametric
// transformation methods.
#include "qv/src/engine/objects/registry_lookup.h"
#include "qv_registry.h"

extern "C" {

// Ties method objects to the functions that implement them. Three tables hold pointers to the
// method vectors, constant views of them feed the lookup macros, and the generated getters hand
// out one function slot of a method's vector at a time. Adding a method means adding its vector
// here and raising the matching count. The tables hold addresses, so the vectors themselves stay
// defined in the methods' own sources.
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

// Each table is sized by its count plus one for the closing null. A row added without raising the
// count is a compile error, but a count raised without a row compiles, and leaves a null entry
// inside the counted range.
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

// Vectors of this table also carry an array slot, reached through qv_htmethlist_array at the end.
const qv_htm_vector *const qv_htmethlist_tbl[QV_HTMETHLIST_COUNT + 1] = {
    &qv_htm_projective_parametric_vector,
    &qv_htm_affine_parametric_vector,
    nullptr,
};

// The counts leave out the closing null, so a table can be walked by index up to its count or by
// pointer until null.
const int qv_methlist_tbl_cnt = QV_METHLIST_COUNT;
const int qv_vtmethlist_tbl_cnt = QV_VTMETHLIST_COUNT;
const int qv_htmethlist_tbl_cnt = QV_HTMETHLIST_COUNT;

}  // extern "C"

namespace {
using namespace qv::registry;
// Being constexpr, these views must be constant expressions; they stand in for the raw tables in
// the lookups below.
constexpr auto kMethlist = rows(qv_methlist_tbl);
constexpr auto kVtmethlist = rows(qv_vtmethlist_tbl);
constexpr auto kHtmethlist = rows(qv_htmethlist_tbl);
}  // namespace

extern "C" {

// The last two arguments of a getter line are the function type and the vector member it reads,
// and the public name can differ from the member: constfunc reads load. A slot may be empty, as
// load and unload are for Vertical_Offset, so a caller must test the pointer before calling it.
QV_DEFINE_REGISTRY_LOOKUPS(methlist, qv_mth_vector, kMethlist, QV_METHLIST_COUNT, qv_method,
                           QV_TYPE_METHOD)
QV_DEFINE_REGISTRY_GETTER(methlist, forward, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_mth_point_fn, fwd)
QV_DEFINE_REGISTRY_GETTER(methlist, inverse, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_mth_point_fn, inv)
QV_DEFINE_REGISTRY_GETTER(methlist, constfunc, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_mth_load_fn, load)
QV_DEFINE_REGISTRY_GETTER(methlist, unloadfunc, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_unload_fn, unload)
QV_DEFINE_REGISTRY_GETTER(methlist, dfltsfunc, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_parameters_dflts_fn, dflts)
QV_DEFINE_REGISTRY_GETTER(methlist, validfunc, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_parameters_valid_fn, valid)
QV_DEFINE_REGISTRY_GETTER(methlist, usablefunc, qv_mth_vector, kMethlist, qv_method, QV_TYPE_METHOD,
                          qv_parameters_usable_fn, usable)

QV_DEFINE_REGISTRY_LOOKUPS(vtmethlist, qv_vtm_vector, kVtmethlist, QV_VTMETHLIST_COUNT, qv_vtmethod,
                           QV_TYPE_VTMETHOD)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, forward, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_vtm_point_fn, fwd)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, inverse, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_vtm_point_fn, inv)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, constfunc, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_vtm_load_fn, load)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, unloadfunc, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_unload_fn, unload)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, dfltsfunc, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_parameters_dflts_fn, dflts)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, validfunc, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_parameters_valid_fn, valid)
QV_DEFINE_REGISTRY_GETTER(vtmethlist, usablefunc, qv_vtm_vector, kVtmethlist, qv_vtmethod,
                          QV_TYPE_VTMETHOD, qv_parameters_usable_fn, usable)

QV_DEFINE_REGISTRY_LOOKUPS(htmethlist, qv_htm_vector, kHtmethlist, QV_HTMETHLIST_COUNT, qv_htmethod,
                           QV_TYPE_HTMETHOD)
QV_DEFINE_REGISTRY_GETTER(htmethlist, forward, qv_htm_vector, kHtmethlist, qv_htmethod,
                          QV_TYPE_HTMETHOD, qv_htm_point_fn, fwd)
QV_DEFINE_REGISTRY_GETTER(htmethlist, inverse, qv_htm_vector, kHtmethlist, qv_htmethod,
                          QV_TYPE_HTMETHOD, qv_htm_point_fn, inv)

qv_array *qv_htmethlist_array(const qv_htmethod *m, void *arg1, void *arg2, void *arg3,
                              void *arg4) {
  // Written by hand because it calls the slot instead of returning it. The four arguments go
  // through untouched, and a method with no array function yields nullptr.
  qv_htm_array_fn array = slot_of(kHtmethlist, m, QV_TYPE_HTMETHOD, &qv_htm_vector::array);
  return array ? array(m, arg1, arg2, arg3, arg4) : nullptr;
}

}  // extern "C"
