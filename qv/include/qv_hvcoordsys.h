/* The compound coordinate system: a horizontal CS (geographic or
   projected, through the facade) and a vertical CS, each owned and each
   optional, but not both absent.

   Text forms: HVCOORDSYS["name", horizontal, vertical, ...] (COMPD_CS
   accepted on reading), and, for a compound without a name, display name,
   metadata or authority, the bare form "horizontal,vertical" that
   describes a coordinate reference. */
#ifndef QV_HVCOORDSYS_H
#define QV_HVCOORDSYS_H

#include "hx_export.h"
#include "qv_coordsys.h"
#include "qv_metadata.h"
#include "qv_object.h"
#include "qv_vertcs.h"

HX_EXTERN_C_BEGIN

typedef struct qv_hvcoordsys qv_hvcoordsys;

QV_DECLARE_KIND_FAMILY(hvcoordsys)
QV_DECLARE_KIND_METADATA(hvcoordsys)

/* Unnamed compounds. */
HX_EXPORT qv_hvcoordsys *qv_hvcoordsys_new(qv_coordsys *coordsys, qv_vertcs *vertcs);
HX_EXPORT qv_hvcoordsys *qv_hvcoordsys_new_errext(qv_coordsys *coordsys, qv_vertcs *vertcs,
                                                  qv_err *err);
/* Both parts NULL, or a part of the wrong kind: 339. The parts are adopted
   on success only. */
HX_EXPORT qv_hvcoordsys *qv_hvcoordsys_new_extended(const char *name, qv_coordsys *coordsys,
                                                    qv_vertcs *vertcs);
HX_EXPORT qv_hvcoordsys *qv_hvcoordsys_new_extended_errext(const char *name, qv_coordsys *coordsys,
                                                           qv_vertcs *vertcs, qv_err *err);
HX_EXPORT qv_coordsys *qv_hvcoordsys_coordsys(const qv_hvcoordsys *hvcoordsys);
HX_EXPORT qv_vertcs *qv_hvcoordsys_vertcs(const qv_hvcoordsys *hvcoordsys);

HX_EXTERN_C_END

#endif
