/* Synonym tables: the names other authorities and databases use for the
   library's objects, one table per kind, sorted by synonym and then by
   authority under the library's name rule (an absent authority sorts as the
   empty text). Once the factory is initialised its two callbacks answer in
   place of the tables. */
#ifndef QV_SYNONYM_H
#define QV_SYNONYM_H

#include <stdint.h>

#include "hx_export.h"

HX_EXTERN_C_BEGIN

typedef struct qv_synonym_entry {
  const char *synonym;
  const char *name;      /* the library name */
  const char *authority; /* NULL for a general alias */
  int32_t flag;          /* 1: a lookup does not hand the matched synonym back */
} qv_synonym_entry;

typedef struct qv_synonym_table {
  const qv_synonym_entry *rows;
  int32_t count;
} qv_synonym_table;

HX_EXPORT extern const qv_synonym_table qv_obj_geogcs_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_projcs_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_geoxyzcs_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_vertcs_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_hvcoordsys_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_datum_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_vdatum_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_geogtran_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_linunit_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_angunit_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_primem_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_spheroid_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_method_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_htmethod_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_projection_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_parameter_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_verttran_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_vtmethod_synonym_tbl;
HX_EXPORT extern const qv_synonym_table qv_obj_areaunit_synonym_tbl;

/* A lookup that replaces the tables: (type, text, authority, output buffer
   of 80 characters, matched-synonym buffer or NULL) -> the resolved text. */
typedef const char *(*qv_synonym_callback)(uint32_t type, const char *text, const char *authority, char *output,
                                           char *matched);

/* The table of a single type bit; NULL for other values. */
HX_EXPORT const qv_synonym_table *qv_synonym_tbl(uint32_t type);

/* Library name of a name read from text. The authority "*" accepts any row;
   an empty authority (or "!") only rows without one. Unknown names come
   back unchanged; `matched` (emptied first) receives the row's synonym
   unless the row's flag withholds it. */
HX_EXPORT const char *qv_synonym_lookup_by_syn(uint32_t type, const char *text, const char *authority, char *output,
                                               char *matched);
/* The authority's synonym of a library name, delivered in `synonym`. */
HX_EXPORT const char *qv_synonym_lookup_by_act(uint32_t type, const char *name, const char *authority, char *output,
                                               char *synonym);
/* Installs both callbacks; NULL removes one. */
HX_EXPORT void qv_synonym_set_cb(qv_synonym_callback by_synonym, qv_synonym_callback by_name);

HX_EXTERN_C_END

#endif
