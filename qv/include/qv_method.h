/* Transformation method objects: the algorithm of a geographic (datum)
   transformation (METHOD["name"]). Normally only a name and a code leading
   to the method registry, where the routines live; it may instead carry
   routines of its own, so that a program can plug in a transformation the
   library does not know. Routine accessors look at the object first and
   fall back to the registry row of its code.

   Three kinds arise: registry methods (no routines; the row's code),
   extended methods (qv_method_ext_new: their own registry-form routines;
   code -1 unless the name is registered) and plain methods (qv_method_new:
   routines of the plain form, code 0). */
#ifndef QV_METHOD_H
#define QV_METHOD_H

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_wkt.h"

HX_EXTERN_C_BEGIN

QV_DECLARE_KIND_FAMILY(method)

HX_EXPORT qv_method *qv_method_new(const char *name, qv_mth_plain_point_fn forward, qv_mth_plain_point_fn inverse);
HX_EXPORT qv_method *qv_method_new_errext(const char *name, qv_mth_plain_point_fn forward,
                                          qv_mth_plain_point_fn inverse, qv_err *err);
/* With a NULL routine: the registry method of that name, or NULL with 340. */
HX_EXPORT qv_method *qv_method_ext_new(const char *name, qv_mth_point_fn forward_ext, qv_mth_point_fn inverse_ext);
HX_EXPORT qv_method *qv_method_ext_new_errext(const char *name, qv_mth_point_fn forward_ext,
                                              qv_mth_point_fn inverse_ext, qv_err *err);
HX_EXPORT qv_method *qv_method_new_methlist(const qv_mth_vector *row, qv_err *err);
/* 215 (category 4) for an unknown code, status "code"; 305 for an unknown
   name, status "string". */
HX_EXPORT qv_method *qv_methlist_method_from_code(int code, qv_err *err);
HX_EXPORT qv_method *qv_methlist_method_from_name(const char *name, qv_err *err);

/* The stored plain routines only. */
HX_EXPORT qv_mth_plain_point_fn qv_method_forward(const qv_method *method);
HX_EXPORT qv_mth_plain_point_fn qv_method_inverse(const qv_method *method);
/* The stored routine, else the registry row's. */
HX_EXPORT qv_mth_point_fn qv_method_forward_ext(const qv_method *method);
HX_EXPORT qv_mth_point_fn qv_method_inverse_ext(const qv_method *method);
HX_EXPORT qv_mth_load_fn qv_method_constfunc(const qv_method *method);
/* The stored unload routine when the object stores a load routine (it may
   be NULL), else the registry row's. */
HX_EXPORT qv_unload_fn qv_method_unloadfunc(const qv_method *method);

/* = qv_parameter_method_defaults and qv_parameter_method_valid. */
HX_EXPORT int qv_method_defaults(const qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS]);
HX_EXPORT int qv_method_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err);

HX_EXTERN_C_END

#endif
