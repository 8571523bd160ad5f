/* Coefficient arrays: a name and 1 to 16 doubles, ARRAY["name",count,v1,...].
   The coefficients of a parametric horizontal method (qv_htmethod.h). An
   array has a display name but no authority, code or metadata, and its
   name is never mapped through synonyms. Its count is fixed when it is
   made; the values and the name may be replaced in place. */
#ifndef QV_ARRAY_H
#define QV_ARRAY_H

#include "hx_export.h"
#include "qv_authority.h"
#include "qv_err.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

#define QV_ARRAY_MAX_VALUES 16

typedef struct qv_array qv_array;

QV_DECLARE_KIND_CORE(array)
QV_DECLARE_KIND_NAME(array)
QV_DECLARE_KIND_DBID(array)
QV_DECLARE_KIND_DISPNAME(array)

/* count in 1..16 (else 310); values points to count doubles, copied (NULL:
   326). The stored values after count are 0. */
HX_EXPORT qv_array *qv_array_new(const char *name, int count, const double *values);
HX_EXPORT qv_array *qv_array_new_errext(const char *name, int count, const double *values, qv_err *err);
HX_EXPORT int qv_array_num_values(const qv_array *array); /* 0 when invalid */
HX_EXPORT double *qv_array_values_pointer(qv_array *array); /* the 16 stored values */
/* The count values and zeros up to 16 into out; nothing when invalid. */
HX_EXPORT void qv_array_values_copy(const qv_array *array, double *out);
/* 1 after copying count values; 0 when invalid, values is NULL or count is
   not the stored count. */
HX_EXPORT int qv_array_values_set(qv_array *array, int count, const double *values);
/* 1 after storing the name (79 characters at most); 0 when invalid or when
   the name could not be written back in a clause (a '"' or a backslash). */
HX_EXPORT int qv_array_name_set(qv_array *array, const char *name);

HX_EXTERN_C_END

#endif
