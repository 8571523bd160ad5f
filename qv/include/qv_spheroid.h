/* The spheroid: the earth model of a datum, given by its semi-major axis
   (metres, > 0) and flattening f (0 = sphere, below 1). Its text form
   carries the inverse flattening 1/f. Accessors of an invalid object give
   axis 1.0, flattening 0.0, e^2 0.0 and semi-minor axis 1.0. */
#ifndef QV_SPHEROID_H
#define QV_SPHEROID_H

#include "hx_export.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

typedef struct qv_spheroid qv_spheroid;

QV_DECLARE_KIND_FAMILY(spheroid)

HX_EXPORT qv_spheroid *qv_spheroid_new(const char *name, double axis, double flattening);
HX_EXPORT qv_spheroid *qv_spheroid_new_errext(const char *name, double axis, double flattening,
                                              qv_err *err);
HX_EXPORT double qv_spheroid_axis(const qv_spheroid *spheroid);
HX_EXPORT double qv_spheroid_flattening(const qv_spheroid *spheroid);
HX_EXPORT double qv_spheroid_esquared(const qv_spheroid *spheroid);
HX_EXPORT double qv_spheroid_semiminor_axis(const qv_spheroid *spheroid);

HX_EXTERN_C_END

#endif
