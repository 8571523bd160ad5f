/* The prime meridian: the longitude origin of a geographic coordinate
   system, in degrees east of Greenwich (-180 to 180). */
#ifndef QV_PRIMEM_H
#define QV_PRIMEM_H

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

typedef struct qv_primem qv_primem;

QV_DECLARE_KIND_FAMILY(primem)

HX_EXPORT qv_primem *qv_primem_new(const char *name, double longitude);
HX_EXPORT qv_primem *qv_primem_new_errext(const char *name, double longitude, qv_err *err);
HX_EXPORT double qv_primem_longitude(const qv_primem *primem); /* 0.0 when invalid */

HX_EXTERN_C_END

#endif
