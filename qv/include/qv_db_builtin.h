/* The built-in object database: the read-only driver over the compiled-in
   reference tables (definitions, code changes, deprecations, synonyms,
   macro names, areas of use, descriptions and catalogue folders). It is
   opened first, so it is searched last; it allocates nothing. The row and
   table formats below are those of the compiled-in tables. */
#ifndef QV_DB_BUILTIN_H
#define QV_DB_BUILTIN_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_database.h"
#include "qv_synonym.h"

HX_EXTERN_C_BEGIN

// The head every data row starts with.
typedef struct qv_db_builtin_row_head {
  const char *name;
  int32_t code;
} qv_db_builtin_row_head;

typedef struct qv_db_builtin_geogcs_row {
  qv_db_builtin_row_head head;
  int32_t datum, primem, angunit;
} qv_db_builtin_geogcs_row;

typedef struct qv_db_builtin_projcs_row {
  qv_db_builtin_row_head head;
  int32_t geogcs, projection, linunit, first_parm, parm_count;
} qv_db_builtin_projcs_row;

typedef struct qv_db_builtin_vertcs_row {
  qv_db_builtin_row_head head;
  int32_t datum, linunit;
  double shift, direction;
} qv_db_builtin_vertcs_row;

typedef struct qv_db_builtin_hvcoordsys_row {
  qv_db_builtin_row_head head;
  int32_t coordsys, vertcs;
} qv_db_builtin_hvcoordsys_row;

typedef struct qv_db_builtin_datum_row {
  qv_db_builtin_row_head head;
  int32_t spheroid;
} qv_db_builtin_datum_row;

typedef struct qv_db_builtin_vdatum_row {
  qv_db_builtin_row_head head;
} qv_db_builtin_vdatum_row;

typedef struct qv_db_builtin_geogtran_row {
  qv_db_builtin_row_head head;
  int32_t geogcs1, geogcs2, method;
  const char *dataset; /* NULL: none */
  int32_t first_parm, parm_count;
} qv_db_builtin_geogtran_row;

typedef struct qv_db_builtin_verttran_row {
  qv_db_builtin_row_head head;
  int32_t geogcs, vertcs1, vertcs2, vtmethod;
  const char *dataset;
  int32_t first_parm, parm_count;
} qv_db_builtin_verttran_row;

typedef struct qv_db_builtin_angunit_row {
  qv_db_builtin_row_head head;
  const char *display, *plural, *abbreviation; /* UTF-8 */
  double factor;                               /* radians per unit */
} qv_db_builtin_angunit_row;

// Linear and area units: the factor in metres (square metres); the
// reference code names the area unit of a linear unit and the linear unit
// of an area unit.
typedef struct qv_db_builtin_linunit_row {
  qv_db_builtin_row_head head;
  const char *display, *plural, *abbreviation;
  double factor;
  int32_t reference;
} qv_db_builtin_linunit_row;

typedef struct qv_db_builtin_primem_row {
  qv_db_builtin_row_head head;
  double longitude; /* degrees */
} qv_db_builtin_primem_row;

typedef struct qv_db_builtin_spheroid_row {
  qv_db_builtin_row_head head;
  double axis;       /* metres */
  double flattening; /* 0 for a sphere */
} qv_db_builtin_spheroid_row;

typedef struct qv_db_builtin_deprecated_row {
  int32_t code;
  uint32_t status;
} qv_db_builtin_deprecated_row;

typedef struct qv_db_builtin_codechange_row {
  int32_t old_code, new_code;
} qv_db_builtin_codechange_row;

// A data table: rows of row_size bytes, sorted by code; projcs, geogtran
// and verttran rows address runs of the two parallel parameter arrays.
typedef struct qv_db_builtin_data_tbl {
  const void *rows;
  int32_t count;
  int32_t row_size;
  const int32_t *parm_codes;
  const double *parm_values;
} qv_db_builtin_data_tbl;

typedef struct qv_db_builtin_deprecated_tbl {
  const qv_db_builtin_deprecated_row *rows;
  int32_t count;
} qv_db_builtin_deprecated_tbl;

typedef struct qv_db_builtin_codechange_tbl {
  const qv_db_builtin_codechange_row *rows;
  int32_t count;
} qv_db_builtin_codechange_tbl;

// One kind's tables (NULL: none); the master table ends with type 0.
typedef struct qv_db_builtin_obj {
  uint32_t type;
  const qv_db_builtin_deprecated_tbl *deprecated;
  const qv_db_builtin_codechange_tbl *codechange;
  const qv_synonym_table *synonym;
  const qv_db_builtin_data_tbl *data;
} qv_db_builtin_obj;

// Macro names, sorted by name under qv_strcmp_i.
typedef struct qv_db_builtin_defstring_row {
  int32_t code;
  const char *name;
} qv_db_builtin_defstring_row;

typedef struct qv_db_builtin_defstring_tbl {
  const qv_db_builtin_defstring_row *rows;
  int32_t count;
  const qv_db_builtin_defstring_row *deprecated;
  int32_t deprecated_count;
} qv_db_builtin_defstring_tbl;

typedef struct qv_db_builtin_deftbl {
  uint32_t type;
  qv_db_builtin_defstring_tbl table;
  const char *prefix;
} qv_db_builtin_deftbl;

// Areas of use by object code, and the areas by area code.
typedef struct qv_db_builtin_metadata_row {
  int32_t code;
  int32_t area;
  double accuracy; /* metres; 0 when unknown */
} qv_db_builtin_metadata_row;

typedef struct qv_db_builtin_metadata_tbl {
  const qv_db_builtin_metadata_row *rows;
  int32_t count;
} qv_db_builtin_metadata_tbl;

typedef struct qv_db_builtin_mda_tbl {
  uint32_t type;
  qv_db_builtin_metadata_tbl table;
} qv_db_builtin_mda_tbl;

typedef struct qv_db_builtin_area_row {
  int32_t code;
  const char *name;
  double south, north, west, east; /* degrees */
} qv_db_builtin_area_row;

typedef struct qv_db_builtin_area_tbl {
  const qv_db_builtin_area_row *rows;
  int32_t count;
} qv_db_builtin_area_tbl;

// Descriptions, sorted by type, then code.
typedef struct qv_db_builtin_desc_row {
  int32_t code;
  uint32_t type;
  const char *text;
} qv_db_builtin_desc_row;

typedef struct qv_db_builtin_desc_tbl {
  const qv_db_builtin_desc_row *rows;
  int32_t count;
} qv_db_builtin_desc_tbl;

// Catalogue folders, in catalogue order.
typedef struct qv_db_builtin_areainfo_row {
  uint32_t type;
  int32_t code;
  const char *folder;
  const char *name;
} qv_db_builtin_areainfo_row;

typedef struct qv_db_builtin_areainfo_tbl {
  const qv_db_builtin_areainfo_row *rows;
  int32_t count;
} qv_db_builtin_areainfo_tbl;

/* The driver's twelve routines, returned by qv_db_builtin_vector(). */
HX_EXPORT extern const qv_db_vector qv_db_builtin_vector_tbl;
HX_EXPORT int qv_db_builtin_open(qv_db *db, qv_err *err);
HX_EXPORT int qv_db_builtin_close(qv_db *db);
HX_EXPORT uint32_t qv_db_builtin_mask(qv_db *db);
HX_EXPORT int qv_db_builtin_create(qv_db *db, uint32_t type, int32_t table, qv_err *err);
HX_EXPORT int qv_db_builtin_delete(qv_db *db, uint32_t type, int32_t table, qv_err *err);
HX_EXPORT int qv_db_builtin_flush(qv_db *db, uint32_t type, int32_t table, qv_err *err);
HX_EXPORT int qv_db_builtin_addrec(qv_db *db, uint32_t type, int32_t table,
                                   const qv_database_rec *rec, qv_err *err);
HX_EXPORT int qv_db_builtin_updrec(qv_db *db, uint32_t type, int32_t table,
                                   const qv_database_rec *rec, qv_err *err);
HX_EXPORT int qv_db_builtin_delrec(qv_db *db, uint32_t type, int32_t table, const void *key,
                                   qv_err *err);
HX_EXPORT int32_t qv_db_builtin_count(qv_db *db, uint32_t type, int32_t table);
HX_EXPORT int qv_db_builtin_index(qv_db *db, uint32_t type, int32_t table, int32_t index,
                                  qv_database_rec *rec);
HX_EXPORT int qv_db_builtin_search(qv_db *db, uint32_t type, int32_t table, const void *key,
                                   int32_t search_kind, qv_database_rec *rec);

/* Copies a data row of the kind into rec: name, then the kind fields;
   parameters go to the slot their registry entry gives. 0, or -1 for a
   kind without data rows. */
HX_EXPORT int qv_db_builtin_obj_copy(qv_database_rec *rec, const void *row,
                                     const int32_t *parm_codes, const double *parm_values,
                                     uint32_t type);

/* Lookups in one table; NULL (-1) when nothing matches. The synonym key's
   authority "*" matches every row, "!" only rows without authority, any
   other text (the empty one included) the row's authority by the name
   rule. */
HX_EXPORT const qv_db_builtin_deprecated_row *qv_db_builtin_deprecated_lookup(
    const qv_db_builtin_deprecated_tbl *table, int32_t code);
HX_EXPORT const qv_db_builtin_codechange_row *qv_db_builtin_codechange_lookup_old(
    const qv_db_builtin_codechange_tbl *table, int32_t code);
HX_EXPORT const qv_db_builtin_codechange_row *qv_db_builtin_codechange_lookup_new(
    const qv_db_builtin_codechange_tbl *table, int32_t code);
HX_EXPORT const qv_synonym_entry *qv_db_builtin_synonym_s_lookup(const qv_synonym_table *table,
                                                                 const qv_db_synonym_key *key);
HX_EXPORT const qv_synonym_entry *qv_db_builtin_synonym_a_lookup(const qv_synonym_table *table,
                                                                 const qv_db_synonym_key *key);
/* By code (search kind 1, key an int32_t) or by name (2, key a text). */
HX_EXPORT int qv_db_builtin_data_lookup(const qv_db_builtin_data_tbl *table, uint32_t type,
                                        const void *key, int32_t search_kind, qv_database_rec *rec);
HX_EXPORT int qv_db_builtin_desc_lookup(uint32_t type, int32_t code, qv_database_rec *rec);

/* Macro names ("QV_GCS_WGS_1984") and areas of use. */
HX_EXPORT int qv_db_builtin_defstring_from_code(qv_database_rec *rec, uint32_t type, int32_t code);
HX_EXPORT int qv_db_builtin_defstring_from_name(qv_database_rec *rec, const char *text);
HX_EXPORT int qv_db_builtin_defstring_from_index(qv_database_rec *rec, int32_t index);
HX_EXPORT int32_t qv_db_builtin_defstring_count(void);
HX_EXPORT int qv_db_builtin_metadata_lookup(qv_database_rec *rec, uint32_t type, int32_t code);
HX_EXPORT int qv_db_builtin_metadata_index(qv_database_rec *rec, int32_t index);
HX_EXPORT int32_t qv_db_builtin_metadata_count(void);

HX_EXTERN_C_END

#endif
