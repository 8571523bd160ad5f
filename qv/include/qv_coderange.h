/* Code ranges of the factory: every factory code lies in one or more
   numeric ranges of an object kind, each owned by an authority (EPSG, the
   library maker's own, or CUSTOM for users' definitions). The checks refuse
   a code outside every range (below 1024 or above 210099) before they look
   at a table. */
#ifndef QV_CODERANGE_H
#define QV_CODERANGE_H

#include <stdint.h>

#include "hx_export.h"

HX_EXTERN_C_BEGIN

#define QV_CODERANGE_LOWEST 1024
#define QV_CODERANGE_HIGHEST 210099
#define QV_CODERANGE_CUSTOM "CUSTOM"

/* One range, both ends inclusive. */
typedef struct qv_coderange {
  int32_t low;
  int32_t high;
  const char *authority;
  const char *version;
} qv_coderange;

/* The ranges of one kind; the rows are followed by {-1, -1, NULL, NULL},
   but walks are bounded by the count. */
typedef struct qv_coderange_tbl {
  int32_t count;
  const qv_coderange *rows;
} qv_coderange_tbl;

/* A row of the master table; the table ends with type 0. */
typedef struct qv_coderange_kind {
  uint32_t type;
  const qv_coderange_tbl *table;
} qv_coderange_kind;

HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_geogcs;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_projcs;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_vertcs;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_geoxyzcs;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_hvcoordsys;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_datum;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_vdatum;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_geogtran;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_verttran;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_linunit;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_angunit;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_areaunit;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_primem;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_spheroid;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_method;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_htmethod;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_vtmethod;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_projection;
HX_EXPORT extern const qv_coderange_tbl qv_coderanges_tbl_parameter;
HX_EXPORT extern const qv_coderange_kind qv_coderanges_tbl[20];

/* The table of one type bit; NULL for 0, a composite selector or a kind
   without a table. */
HX_EXPORT const qv_coderange_tbl *qv_factory_coderanges_tbl(uint32_t type);
/* The first row holding the code, or NULL. */
HX_EXPORT const qv_coderange *qv_factory_coderanges_tbl_entry(const qv_coderange_tbl *table,
                                                              int32_t code);
HX_EXPORT const qv_coderange *qv_factory_coderanges_entry(uint32_t type, int32_t code);
HX_EXPORT int qv_factory_coderanges_check(const qv_coderange_tbl *table, int32_t code);
/* The composite selectors 3, 96 and 768 pass when either member kind holds
   the code. */
HX_EXPORT int qv_factory_coderanges_check_type(uint32_t type, int32_t code);
/* The type bits among mask whose tables hold the code. */
HX_EXPORT uint32_t qv_factory_coderanges_mask(uint32_t mask, int32_t code);

HX_EXTERN_C_END

#endif
