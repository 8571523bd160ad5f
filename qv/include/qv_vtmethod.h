/* Vertical methods, VTMETHOD["name"]: the method of a vertical
   transformation (qv_verttran.h). A method carries up to four routines of
   its own; a routine left NULL is taken at each use from the vertical
   method registry row of the method's code. */
#ifndef QV_VTMETHOD_H
#define QV_VTMETHOD_H

#include "hx_export.h"
#include "qv_object.h"
#include "qv_parameter.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

typedef struct qv_vtmethod qv_vtmethod;

QV_DECLARE_KIND_FAMILY(vtmethod)

/* A NULL forward or inverse routine gives the registry's method of that
   name (340 when there is none), without the routines given. */
HX_EXPORT qv_vtmethod *qv_vtmethod_new(const char *name, qv_vtm_point_fn forward, qv_vtm_point_fn inverse);
HX_EXPORT qv_vtmethod *qv_vtmethod_new_errext(const char *name, qv_vtm_point_fn forward, qv_vtm_point_fn inverse,
                                              qv_err *err);
HX_EXPORT qv_vtmethod *qv_vtmethod_new_extended(const char *name, qv_vtm_point_fn forward, qv_vtm_point_fn inverse,
                                                qv_vtm_load_fn load, qv_unload_fn unload, qv_err *err);
/* The method of a registry row: its code and authority, no routines of its
   own (each comes from the registry when used). */
HX_EXPORT qv_vtmethod *qv_vtmethod_new_vtmethlist(const qv_vtm_vector *row, qv_err *err);
HX_EXPORT qv_vtmethod *qv_vtmethlist_vtmethod_from_code(int code, qv_err *err); /* status "code"; 222 */
HX_EXPORT qv_vtmethod *qv_vtmethlist_vtmethod_from_name(const char *name, qv_err *err); /* status "string"; 307 */
HX_EXPORT qv_vtm_point_fn qv_vtmethod_forward(const qv_vtmethod *vtmethod);
HX_EXPORT qv_vtm_point_fn qv_vtmethod_inverse(const qv_vtmethod *vtmethod);
HX_EXPORT qv_vtm_load_fn qv_vtmethod_constfunc(const qv_vtmethod *vtmethod);
HX_EXPORT qv_unload_fn qv_vtmethod_unloadfunc(const qv_vtmethod *vtmethod);
/* The horizontal CS type the method needs (QV_TYPE_GEOGCS or 0). */
HX_EXPORT int qv_vtmethod_coordsys_type(const qv_vtmethod *vtmethod);
/* Empties the 16 slots (without deleting what they held) and fills them
   with the method's default parameters; the number made, 0 without. */
HX_EXPORT int qv_vtmethod_defaults(const qv_vtmethod *vtmethod, qv_parameter *slots[QV_PARM_SLOTS]);
/* 1 when the slots suit the method of the code (code 0: no check); the
   reports carry `name` as their function name. */
HX_EXPORT int qv_vtmethod_valid(qv_parameter_slots slots, const char *name, int code, qv_err *err);

HX_EXTERN_C_END

#endif
