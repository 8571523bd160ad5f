/* Parametric horizontal methods: an affine or a two-dimensional projective
   mapping of plane coordinates, HTMETHOD["name"]. A method's routines are
   its own when it was given them, else those of the parametric method
   registry row of its code. */
#ifndef QV_HTMETHOD_H
#define QV_HTMETHOD_H

#include "hx_export.h"
#include "qv_array.h"
#include "qv_memory.h"
#include "qv_object.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

typedef struct qv_htmethod qv_htmethod;

QV_DECLARE_KIND_FAMILY(htmethod)

/* A NULL forward or inverse routine gives the registry's method of that
   name (340 when there is none). A name of the registry gives the object
   the row's code and authority. */
HX_EXPORT qv_htmethod *qv_htmethod_new(const char *name, qv_htm_point_fn forward, qv_htm_point_fn inverse);
HX_EXPORT qv_htmethod *qv_htmethod_new_errext(const char *name, qv_htm_point_fn forward, qv_htm_point_fn inverse,
                                              qv_err *err);
/* The method of a registry row, carrying the row's routines. */
HX_EXPORT qv_htmethod *qv_htmethod_new_htmethlist(const qv_htm_vector *row, qv_err *err);
HX_EXPORT qv_htmethod *qv_htmethlist_htmethod_from_code(int code, qv_err *err); /* status "code"; 216 */
HX_EXPORT qv_htmethod *qv_htmethlist_htmethod_from_name(const char *name, qv_err *err); /* status "string"; 306 */
HX_EXPORT qv_htm_point_fn qv_htmethod_forward(const qv_htmethod *htmethod);
HX_EXPORT qv_htm_point_fn qv_htmethod_inverse(const qv_htmethod *htmethod);

/* The method's default coefficients (the identity mapping, an array named
   "Coefficients"), new and the caller's; NULL when the method is NULL or
   not registered. The four further arguments go unchanged to the
   registry's array routine, which reads none of them; callers that pass
   only the method get NULL for each. */
HX_EXPORT qv_array *qv_array_htmethod_default(const qv_htmethod *htmethod, void *arg1 QV_DEFAULT_ARG(nullptr),
                                              void *arg2 QV_DEFAULT_ARG(nullptr), void *arg3 QV_DEFAULT_ARG(nullptr),
                                              void *arg4 QV_DEFAULT_ARG(nullptr));

HX_EXTERN_C_END

#endif
