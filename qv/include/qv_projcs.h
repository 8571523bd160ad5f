/* The projected coordinate system: a geographic CS, a projection, up to
   sixteen projection parameters by registry slot and a linear unit, each
   owned, with optional metadata and the projection's precomputed constants
   (made on first use). Parameters are stored in the units of their owner:
   angles in the geographic CS's angular unit, lengths in the linear unit;
   qv_projcs_parm_array gives them in radians and metres as every
   projection routine takes them. */
#ifndef QV_PROJCS_H
#define QV_PROJCS_H

#include "hx_export.h"
#include "qv_geogcs.h"
#include "qv_metadata.h"
#include "qv_object.h"
#include "qv_parameter.h"
#include "qv_projection.h"
#include "qv_units.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

typedef struct qv_projcs qv_projcs;

QV_DECLARE_KIND_FAMILY(projcs)
QV_DECLARE_KIND_METADATA(projcs)

/* Status of the lazily made constants. */
#define QV_CONSTANTS_NOT_LOADED 0
#define QV_CONSTANTS_LOADED 1
#define QV_CONSTANTS_NONE_NEEDED 2
#define QV_CONSTANTS_FAILED (-1)

/* parameters: 16 pointers by slot, NULL where absent. The array is copied
   (it stays the caller's); the parameters, geographic CS, projection and
   unit are adopted on success only. The parameters are checked against the
   projection's registry row (missing 347, surplus 348). */
HX_EXPORT qv_projcs *qv_projcs_new(const char *name, qv_geogcs *geogcs, qv_projection *projection,
                                   qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit);
HX_EXPORT qv_projcs *qv_projcs_new_errext(const char *name, qv_geogcs *geogcs,
                                          qv_projection *projection,
                                          qv_parameter *const parameters[QV_PARM_SLOTS],
                                          qv_linunit *unit, qv_err *err);

HX_EXPORT qv_geogcs *qv_projcs_geogcs(const qv_projcs *projcs);
HX_EXPORT qv_projection *qv_projcs_projection(const qv_projcs *projcs);
HX_EXPORT qv_linunit *qv_projcs_unit(const qv_projcs *projcs);

/* The object's own 16 slots (writable: a pointer stored there is owned by
   the projected CS); NULL when invalid. */
HX_EXPORT qv_parameter **qv_projcs_parameters_ptr(qv_projcs *projcs);
/* Copies the 16 slot pointers (still owned by the projected CS) into out;
   NULLs for an invalid object; nothing for a NULL out. */
HX_EXPORT qv_projcs *qv_projcs_parameters(qv_projcs *projcs, qv_parameter *out[QV_PARM_SLOTS]);

/* The 16 values by slot in radians and metres, Scale_Factor 1 when absent,
   a missing second standard parallel equal to the first (and the reverse),
   after the projection's own parameter routine. An invalid object gives
   zeros with slot 5 = 1. */
HX_EXPORT void qv_projcs_parm_array(const qv_projcs *projcs, double out[QV_PARM_SLOTS]);
/* The raw values by slot in the stored units, as the projections'
   comparison routines take them: an absent False_Easting, False_Northing or
   Scale_Factor slot takes the registry default, any other absent slot 0. */
HX_EXPORT void qv_projcs_parms_to_array(qv_parameter *const parameters[QV_PARM_SLOTS],
                                        double out[QV_PARM_SLOTS]);

/* 1 when the constants are held or not needed, 0 when loading failed (a
   failure is remembered until unload). */
HX_EXPORT int qv_projcs_load_constants(qv_projcs *projcs);
HX_EXPORT qv_projcs *qv_projcs_unload_constants(qv_projcs *projcs);
HX_EXPORT qv_constants *qv_projcs_constants(const qv_projcs *projcs);
HX_EXPORT int qv_projcs_constants_status(const qv_projcs *projcs);
HX_EXPORT int qv_projcs_isconstloaded(const qv_projcs *projcs);

/* Equality without the names: geographic CS, projection, linear unit and
   the parameters by slot, an omitted False_Easting, False_Northing or
   Scale_Factor being equal to one stated at its default; a remaining
   difference is left to the projection's own comparison routine. */
HX_EXPORT int qv_projcs_eqnn(const qv_projcs *a, const qv_projcs *b);

/* A copy expressed in other units; a NULL or invalid unit means no change.
   The copy has the header values of a new object and no authority,
   display name or metadata. */
HX_EXPORT qv_projcs *qv_projcs_clone_alterunits(const qv_projcs *projcs, const qv_linunit *linunit,
                                                const qv_angunit *angunit);

HX_EXTERN_C_END

#endif
