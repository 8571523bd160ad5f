/* The constants container: precomputed constants of a projection and the
   loaded data of a transformation method. Not an object (no header): an int
   array, a float array and a double array, each allocated with the library's
   allocation routine by whoever fills it and owned by the container, and an
   opaque data pointer (e.g. a grid-file handle) that the container does not
   own: the method's unload routine releases what it refers to. */
#ifndef QV_CONSTANTS_H
#define QV_CONSTANTS_H

#include "hx_export.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

HX_EXPORT qv_constants *qv_constants_new(void);
/* Frees the three arrays and the container, never the data; NULL is allowed. */
HX_EXPORT void qv_constants_del(qv_constants *constants);
HX_EXPORT int qv_constants_p(const qv_constants *constants);
HX_EXPORT int *qv_constants_ivals(const qv_constants *constants);
HX_EXPORT float *qv_constants_fvals(const qv_constants *constants);
HX_EXPORT double *qv_constants_dvals(const qv_constants *constants);
HX_EXPORT void *qv_constants_data(const qv_constants *constants);
/* Each frees the array held so far and adopts the new one (NULL releases). */
HX_EXPORT qv_constants *qv_constants_ivals_set(qv_constants *constants, int *ivals);
HX_EXPORT qv_constants *qv_constants_fvals_set(qv_constants *constants, float *fvals);
HX_EXPORT qv_constants *qv_constants_dvals_set(qv_constants *constants, double *dvals);
/* Stores the pointer; the previous one is not freed. */
HX_EXPORT qv_constants *qv_constants_data_set(qv_constants *constants, void *data);

HX_EXTERN_C_END

#endif
