/* Parameter objects: one named numeric parameter of a projected CS, a
   geographic or vertical transformation or a vertical CS (PARAMETER["name",
   value]). Its code is that of the parameter registry row of its name
   (qv_registry.h), which also fixes the slot (0-15) it takes in its owner's
   16 parameter slots. Besides the standard family it carries the helpers
   with which owners check a parameter set against a projection or method and
   obtain an algorithm's default parameters. */
#ifndef QV_PARAMETER_H
#define QV_PARAMETER_H

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_wkt.h"

HX_EXTERN_C_BEGIN

QV_DECLARE_KIND_FAMILY(parameter)

/* A grid-file parameter ("Dataset_<file>") whose file part could leave the
   data home or match several files is refused like an unknown parameter
   name (308): the file part may name subdirectories with '/', but not an
   absolute path, an empty, "." or ".." component, '\', '*' or '?'. The rule
   applies to the name as kept (cut to 79 characters) and without the white
   space around it, as a text reader gives it back, so the constructors and
   the text readers accept the same names. */
HX_EXPORT qv_parameter *qv_parameter_new(const char *name, double value);
HX_EXPORT qv_parameter *qv_parameter_new_errext(const char *name, double value, qv_err *err);
HX_EXPORT qv_parameter *qv_parameter_new_parmlist(const qv_parmlist_entry *row, double value, qv_err *err);

/* New parameters from the registry: by code with the default value (status
   "code"), by code with a value, and by name with the default value (status
   "string"; the name is kept as given). */
HX_EXPORT qv_parameter *qv_parmlist_parameter_from_code(int code, qv_err *err);
HX_EXPORT qv_parameter *qv_parmlist_parameter_from_code_value(int code, double value, qv_err *err);
HX_EXPORT qv_parameter *qv_parmlist_parameter_from_name(const char *name, qv_err *err);

HX_EXPORT double qv_parameter_value(const qv_parameter *parameter); /* 0.0 when invalid */
HX_EXPORT int qv_parameter_value_set(qv_parameter *parameter, double value);
/* At most 79 characters; the code is not looked up again. */
HX_EXPORT int qv_parameter_name_set(qv_parameter *parameter, const char *name);
HX_EXPORT void qv_parameter_set_orig_name(qv_parameter *parameter, const char *text);
/* The registry slot: by code when the code is at least 1, else by name; -1
   when unknown, -2 for an invalid parameter. */
HX_EXPORT int qv_parameter_index(const qv_parameter *parameter);
HX_EXPORT int qv_parameter_index_from_code(int code);

/* Default parameter sets: the 16 slots are emptied (not freed), then the
   registry's defaults routine of the object's code fills them; the number
   made (the caller owns them), 0 without a routine. */
HX_EXPORT int qv_parameter_projection_defaults(const qv_projection *projection,
                                               qv_parameter *parameters[QV_PARM_SLOTS]);
HX_EXPORT int qv_parameter_method_defaults(const qv_method *method, qv_parameter *parameters[QV_PARM_SLOTS]);
HX_EXPORT int qv_parameter_vtmethod_defaults(const qv_vtmethod *vtmethod,
                                             qv_parameter *parameters[QV_PARM_SLOTS]);

/* Checks of a parameter set against the algorithm of a registry code: 330
   for a NULL array, 1 for code 0 or -1 (an object with routines of its own
   and no registry code), 349 / 350 / 351 for an unknown code, else the
   algorithm's check (missing parameters reported as 347). */
HX_EXPORT int qv_parameter_projection_valid(qv_parameter_slots parameters, const char *name, int code,
                                            qv_err *err);
HX_EXPORT int qv_parameter_method_valid(qv_parameter_slots parameters, const char *name, int code, qv_err *err);
HX_EXPORT int qv_parameter_vtmethod_valid(qv_parameter_slots parameters, const char *name, int code,
                                          qv_err *err);

HX_EXTERN_C_END

#endif
