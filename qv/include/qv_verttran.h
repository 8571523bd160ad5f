/* Vertical transformations: heights carried from one vertical CS to another
   by a vertical method (a fixed offset, an offset with a slope, or a height
   grid), VERTTRAN["name",coordsys,VERTCS,VERTCS,VTMETHOD,PARAMETER...]. The
   optional horizontal CS locates the points; the method decides whether it
   must be there and of which type. Grid data are loaded on demand into a
   constants container the transformation owns. */
#ifndef QV_VERTTRAN_H
#define QV_VERTTRAN_H

#include "hx_export.h"
#include "qv_constants.h"
#include "qv_coordsys.h"
#include "qv_gcs_extent.h"
#include "qv_metadata.h"
#include "qv_object.h"
#include "qv_parameter.h"
#include "qv_vectors.h"
#include "qv_vertcs.h"
#include "qv_vtmethod.h"

HX_EXTERN_C_BEGIN

typedef struct qv_verttran qv_verttran;

/* Constants status of a transformation. */
#define QV_CONSTANTS_NOT_LOADED 0
#define QV_CONSTANTS_LOADED 1
#define QV_CONSTANTS_NOT_NEEDED 2 /* the method has no load routine */
#define QV_CONSTANTS_FAILED (-1)  /* no memory, or the load routine failed */
#define QV_CONSTANTS_OUTSIDE (-2) /* the requested extent misses the grid */

QV_DECLARE_KIND_FAMILY(verttran)
QV_DECLARE_KIND_METADATA(verttran)

/* coordsys may be NULL unless the method needs one; parameters points to
   16 parameter pointers by registry slot, copied. Children are adopted on
   success only. */
HX_EXPORT qv_verttran *qv_verttran_new(const char *name, qv_coordsys *coordsys, qv_vertcs *vertcs1,
                                       qv_vertcs *vertcs2, qv_vtmethod *vtmethod,
                                       qv_parameter *const parameters[QV_PARM_SLOTS]);
HX_EXPORT qv_verttran *qv_verttran_new_errext(const char *name, qv_coordsys *coordsys, qv_vertcs *vertcs1,
                                              qv_vertcs *vertcs2, qv_vtmethod *vtmethod,
                                              qv_parameter *const parameters[QV_PARM_SLOTS], qv_err *err);
HX_EXPORT qv_coordsys *qv_verttran_coordsys(const qv_verttran *verttran);
HX_EXPORT qv_vertcs *qv_verttran_vertcs1(const qv_verttran *verttran);
HX_EXPORT qv_vertcs *qv_verttran_vertcs2(const qv_verttran *verttran);
HX_EXPORT qv_vtmethod *qv_verttran_vtmethod(const qv_verttran *verttran);
HX_EXPORT qv_parameter **qv_verttran_parameters_ptr(qv_verttran *verttran);
HX_EXPORT qv_verttran *qv_verttran_parameters(qv_verttran *verttran, qv_parameter *out[QV_PARM_SLOTS]);

/* 1 when the constants are usable (loaded now or before, or not needed).
   A failed load is not tried again until the constants are unloaded. The
   loader receives the slot-15 parameter's name and the slot-12 value as an
   integer (saturated; NaN gives INT_MAX). */
HX_EXPORT int qv_verttran_load_constants(qv_verttran *verttran, int in_memory);
HX_EXPORT int qv_verttran_load_constants_with_extent(qv_verttran *verttran, int in_memory,
                                                     const qv_gcs_extent *extent);
HX_EXPORT qv_verttran *qv_verttran_unload_constants(qv_verttran *verttran);
HX_EXPORT int qv_verttran_isconstloaded(const qv_verttran *verttran);
HX_EXPORT int qv_verttran_constants_status(const qv_verttran *verttran);
HX_EXPORT qv_constants *qv_verttran_constants(const qv_verttran *verttran);
/* 1 when the data the method needs are present (or it needs none). */
HX_EXPORT int qv_verttran_usable(const qv_verttran *verttran);

HX_EXTERN_C_END

#endif
