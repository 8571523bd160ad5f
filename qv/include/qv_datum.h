/* The horizontal datum: a named object that owns one spheroid. The
   constructor adopts the spheroid on success only; qv_datum_spheroid lends
   it (owned by the datum, NULL when the datum is invalid). */
#ifndef QV_DATUM_H
#define QV_DATUM_H

#include "hx_export.h"
#include "qv_object.h"
#include "qv_spheroid.h"

HX_EXTERN_C_BEGIN

typedef struct qv_datum qv_datum;

QV_DECLARE_KIND_FAMILY(datum)

HX_EXPORT qv_datum *qv_datum_new(const char *name, qv_spheroid *spheroid);
HX_EXPORT qv_datum *qv_datum_new_errext(const char *name, qv_spheroid *spheroid, qv_err *err);
HX_EXPORT qv_spheroid *qv_datum_spheroid(const qv_datum *datum);

HX_EXTERN_C_END

#endif
