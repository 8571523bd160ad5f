/* Adjusted horizontal coordinate systems: a geographic or projected CS
   carried through a parametric horizontal method (qv_htmethod.h) with a
   coefficient array in a stated unit, ADJHCS["name",coordsys,HTMETHOD,
   ARRAY,unit]. */
#ifndef QV_ADJHCS_H
#define QV_ADJHCS_H

#include "hx_export.h"
#include "qv_array.h"
#include "qv_coordsys.h"
#include "qv_htmethod.h"
#include "qv_object.h"
#include "qv_units.h"

HX_EXTERN_C_BEGIN

typedef struct qv_adjhcs qv_adjhcs;

/* Adjusted CS: a reduced family (no original name, code, authority or
   metadata; its name is never mapped through synonyms). */
QV_DECLARE_KIND_CORE(adjhcs)
QV_DECLARE_KIND_NAME(adjhcs)
QV_DECLARE_KIND_DBID(adjhcs)
QV_DECLARE_KIND_DISPNAME(adjhcs)

/* All four children are required (338, 325, 336, 324) and adopted on
   success; unit is a linear, angular or generic unit. */
HX_EXPORT qv_adjhcs *qv_adjhcs_new(const char *name, qv_coordsys *coordsys, qv_htmethod *htmethod, qv_array *array,
                                   qv_unit *unit);
HX_EXPORT qv_adjhcs *qv_adjhcs_new_errext(const char *name, qv_coordsys *coordsys, qv_htmethod *htmethod,
                                          qv_array *array, qv_unit *unit, qv_err *err);
HX_EXPORT qv_coordsys *qv_adjhcs_coordsys(const qv_adjhcs *adjhcs);
HX_EXPORT qv_htmethod *qv_adjhcs_htmethod(const qv_adjhcs *adjhcs);
HX_EXPORT qv_array *qv_adjhcs_array(const qv_adjhcs *adjhcs);
HX_EXPORT qv_unit *qv_adjhcs_unit(const qv_adjhcs *adjhcs);

HX_EXTERN_C_END

#endif
