/* Geographic transformations: a datum shift between two geographic CSs
   (GEOGTRAN["name", GEOGCS[...], GEOGCS[...], METHOD[...], PARAMETER[...]...]).
   It owns both geographic CSs, the method and up to 16 parameters held by
   their registry slot (slot 15 the "Dataset_" grid name). Methods that need
   prepared data (grid files) hold it in a constants container that the
   transformation loads once on demand and frees with itself.

   Constants status: 0 not loaded (or unloaded), 1 loaded, 2 the method needs
   no constants, -1 loading failed, -2 the requested extent lies outside the
   method's data; any other value a load routine returns is kept and counts
   as a failure. A failed load is not retried until the constants are
   unloaded. */
#ifndef QV_GEOGTRAN_H
#define QV_GEOGTRAN_H

#include "hx_export.h"
#include "qv_constants.h"
#include "qv_err.h"
#include "qv_gcs_extent.h"
#include "qv_geogcs.h"
#include "qv_method.h"
#include "qv_object.h"
#include "qv_parameter.h"
#include "qv_wkt.h"

HX_EXTERN_C_BEGIN

QV_DECLARE_KIND_FAMILY(geogtran)
QV_DECLARE_KIND_METADATA(geogtran)

#define QV_CONSTANTS_NOT_LOADED 0
#define QV_CONSTANTS_LOADED 1
#define QV_CONSTANTS_NONE_NEEDED 2
#define QV_CONSTANTS_FAILED (-1)
#define QV_CONSTANTS_OUTSIDE_EXTENT (-2)

/* Adopts its children on success only; the method checks the parameters
   (347 for a missing one). */
HX_EXPORT qv_geogtran *qv_geogtran_new(const char *name, qv_geogcs *geogcs1, qv_geogcs *geogcs2,
                                       qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS]);
HX_EXPORT qv_geogtran *qv_geogtran_new_errext(const char *name, qv_geogcs *geogcs1,
                                              qv_geogcs *geogcs2, qv_method *method,
                                              qv_parameter *parameters[QV_PARM_SLOTS], qv_err *err);

HX_EXPORT qv_geogcs *qv_geogtran_geogcs1(const qv_geogtran *geogtran);
HX_EXPORT qv_geogcs *qv_geogtran_geogcs2(const qv_geogtran *geogtran);
HX_EXPORT qv_method *qv_geogtran_method(const qv_geogtran *geogtran);
/* The object's own 16 slots. */
HX_EXPORT qv_parameter **qv_geogtran_parameters_ptr(qv_geogtran *geogtran);
/* Copies the 16 slot pointers (borrowed); 16 NULLs for an invalid object. */
HX_EXPORT void qv_geogtran_parameters(const qv_geogtran *geogtran,
                                      qv_parameter *parameters[QV_PARM_SLOTS]);

HX_EXPORT qv_constants *qv_geogtran_constants(const qv_geogtran *geogtran);
HX_EXPORT int qv_geogtran_constants_status(const qv_geogtran *geogtran);
HX_EXPORT int qv_geogtran_isconstloaded(const qv_geogtran *geogtran);
/* mode 1 reads the data into memory, 0 leaves it to be read on demand;
   extent may be NULL. 1 when the status is then 1 or 2, else 0. */
HX_EXPORT int qv_geogtran_load_constants_with_extent(qv_geogtran *geogtran, int mode,
                                                     const qv_gcs_extent *extent);
HX_EXPORT int qv_geogtran_load_constants(qv_geogtran *geogtran);
/* Releases what a load made (the method's unload routine runs only on a
   container actually held) and resets the status to 0. */
HX_EXPORT qv_geogtran *qv_geogtran_unload_constants(qv_geogtran *geogtran);
/* Whether the data the method needs can be found; 1 when the method
   registry has no usable routine for the code, 0 for an invalid object. */
HX_EXPORT int qv_geogtran_usable(const qv_geogtran *geogtran);

HX_EXTERN_C_END

#endif
