/* Geocentric coordinate systems: X, Y and Z in a linear unit about the
   centre of the spheroid of a geographic CS, GEOXYZCS["name",GEOGCS,UNIT].
   Both children are required and owned. */
#ifndef QV_GEOXYZCS_H
#define QV_GEOXYZCS_H

#include "hx_export.h"
#include "qv_geogcs.h"
#include "qv_metadata.h"
#include "qv_object.h"
#include "qv_units.h"

HX_EXTERN_C_BEGIN

typedef struct qv_geoxyzcs qv_geoxyzcs;

QV_DECLARE_KIND_FAMILY(geoxyzcs)
QV_DECLARE_KIND_METADATA(geoxyzcs)

/* 331 for an invalid geographic CS, 323 for an invalid linear unit. */
HX_EXPORT qv_geoxyzcs *qv_geoxyzcs_new(const char *name, qv_geogcs *geogcs, qv_linunit *unit);
HX_EXPORT qv_geoxyzcs *qv_geoxyzcs_new_errext(const char *name, qv_geogcs *geogcs, qv_linunit *unit, qv_err *err);
HX_EXPORT qv_geogcs *qv_geoxyzcs_geogcs(const qv_geoxyzcs *geoxyzcs);
HX_EXPORT qv_linunit *qv_geoxyzcs_unit(const qv_geoxyzcs *geoxyzcs);

HX_EXTERN_C_END

#endif
