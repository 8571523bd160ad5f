/* The geographic coordinate system: a datum, a prime meridian and an
   angular unit, each owned, and optional metadata (extent of use). The
   constructor adopts its children on success only. */
#ifndef QV_GEOGCS_H
#define QV_GEOGCS_H

#include "hx_export.h"
#include "qv_datum.h"
#include "qv_metadata.h"
#include "qv_object.h"
#include "qv_primem.h"
#include "qv_units.h"

HX_EXTERN_C_BEGIN

typedef struct qv_geogcs qv_geogcs;

QV_DECLARE_KIND_FAMILY(geogcs)
QV_DECLARE_KIND_METADATA(geogcs)

HX_EXPORT qv_geogcs *qv_geogcs_new(const char *name, qv_datum *datum, qv_primem *primem,
                                   qv_angunit *unit);
HX_EXPORT qv_geogcs *qv_geogcs_new_errext(const char *name, qv_datum *datum, qv_primem *primem,
                                          qv_angunit *unit, qv_err *err);
HX_EXPORT qv_datum *qv_geogcs_datum(const qv_geogcs *geogcs);
HX_EXPORT qv_primem *qv_geogcs_primem(const qv_geogcs *geogcs);
HX_EXPORT qv_angunit *qv_geogcs_unit(const qv_geogcs *geogcs);
/* A copy with a clone of the given angular unit (the caller keeps it); no
   authority, header values of a new object. An invalid unit: a full clone. */
HX_EXPORT qv_geogcs *qv_geogcs_clone_alterunits(const qv_geogcs *geogcs, const qv_angunit *unit);

HX_EXTERN_C_END

#endif
