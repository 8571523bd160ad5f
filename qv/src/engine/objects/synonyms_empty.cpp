// Synonym tables without rows: kinds that have no synonyms (geoxyzcs,
// vertcs, hvcoordsys, vdatum, method, htmethod, verttran) and kinds whose
// rows come with the reference data (projcs, datum, geogtran, linunit,
// spheroid, parameter, areaunit). Each moves to a file of its own when it
// gets rows.
#include "qv_synonym.h"

extern "C" {
const qv_synonym_table qv_obj_geoxyzcs_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_vertcs_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_hvcoordsys_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_vdatum_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_method_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_htmethod_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_verttran_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_projcs_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_datum_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_geogtran_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_linunit_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_spheroid_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_parameter_synonym_tbl = {nullptr, 0};
const qv_synonym_table qv_obj_areaunit_synonym_tbl = {nullptr, 0};
}  // extern "C"
