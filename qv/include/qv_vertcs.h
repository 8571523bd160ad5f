/* Heights: the vertical coordinate system, the vertical datum and the
   datum facade.

   A vertical CS measures heights from a datum (a vertical datum, a named
   surface, or a horizontal datum with its spheroid) in a linear unit, with
   the parameters Vertical_Shift (slot 0, in the CS's unit) and Direction
   (slot 1). qv_hvdatum is never a record of its own: a handle points at a
   qv_datum or a qv_vdatum, whose type bits decide where each facade call
   goes; anything else gets the family's defaults. */
#ifndef QV_VERTCS_H
#define QV_VERTCS_H

#include "hx_export.h"
#include "qv_datum.h"
#include "qv_metadata.h"
#include "qv_object.h"
#include "qv_parameter.h"
#include "qv_units.h"
#include "qv_vectors.h"

HX_EXTERN_C_BEGIN

typedef struct qv_vertcs qv_vertcs;
typedef struct qv_vdatum qv_vdatum;
typedef struct qv_hvdatum qv_hvdatum;

/* ---- Vertical datum: VDATUM["name"] (VERT_DATUM on reading) ---------- */

QV_DECLARE_KIND_FAMILY(vdatum)
/* A NULL or empty name is refused (321). */
HX_EXPORT qv_vdatum *qv_vdatum_new(const char *name);
HX_EXPORT qv_vdatum *qv_vdatum_new_errext(const char *name, qv_err *err);

/* ---- Vertical CS: VERTCS["name", datum, PARAMETER..., UNIT] --------- */

QV_DECLARE_KIND_FAMILY(vertcs)
QV_DECLARE_KIND_METADATA(vertcs)

/* datum: a qv_datum or qv_vdatum; parameters: 16 pointers by slot, copied
   (the array stays the caller's). Datum, parameters and unit are adopted
   on success only. */
HX_EXPORT qv_vertcs *qv_vertcs_new(const char *name, qv_hvdatum *datum,
                                   qv_parameter *const parameters[QV_PARM_SLOTS], qv_linunit *unit);
HX_EXPORT qv_vertcs *qv_vertcs_new_errext(const char *name, qv_hvdatum *datum,
                                          qv_parameter *const parameters[QV_PARM_SLOTS],
                                          qv_linunit *unit, qv_err *err);
HX_EXPORT qv_hvdatum *qv_vertcs_hvdatum(const qv_vertcs *vertcs);
HX_EXPORT qv_linunit *qv_vertcs_unit(const qv_vertcs *vertcs);
HX_EXPORT qv_parameter **qv_vertcs_parameters_ptr(qv_vertcs *vertcs);
HX_EXPORT qv_vertcs *qv_vertcs_parameters(qv_vertcs *vertcs, qv_parameter *out[QV_PARM_SLOTS]);

#define QV_VERTCS_MODEL_VDATUM 1 /* heights above a named vertical surface */
#define QV_VERTCS_MODEL_DATUM 2  /* heights above a spheroid */
/* 1, 2, or -1 for an invalid object. */
HX_EXPORT int qv_vertcs_model(const qv_vertcs *vertcs);

/* A copy in another linear unit (Vertical_Shift rescaled); a full clone
   when the unit is invalid or has the same factor. The copy keeps neither
   authority, display name nor metadata. */
HX_EXPORT qv_vertcs *qv_vertcs_clone_alterunits(const qv_vertcs *vertcs, const qv_linunit *unit);

/* ---- Datum facade: a qv_datum or a qv_vdatum -------------------------- */

HX_EXPORT int qv_hvdatum_p(const void *object);
HX_EXPORT uint32_t qv_hvdatum_type(const qv_hvdatum *datum);
HX_EXPORT int qv_hvdatum_code(const qv_hvdatum *datum);
HX_EXPORT int qv_hvdatum_dbid(const qv_hvdatum *datum);
HX_EXPORT int qv_hvdatum_status(const qv_hvdatum *datum);
HX_EXPORT char *qv_hvdatum_name(const qv_hvdatum *datum, char *buffer);
HX_EXPORT qv_authority *qv_hvdatum_authority(qv_hvdatum *datum);
HX_EXPORT qv_hvdatum *qv_hvdatum_authority_set(qv_hvdatum *datum, qv_authority *authority);
HX_EXPORT qv_dispname *qv_hvdatum_dispname(const qv_hvdatum *datum);
HX_EXPORT qv_hvdatum *qv_hvdatum_dispname_set(qv_hvdatum *datum, qv_dispname *dispname);
HX_EXPORT qv_char16 *qv_hvdatum_uname(const qv_hvdatum *datum, qv_char16 *buffer);
HX_EXPORT qv_char16 *qv_hvdatum_uname_ext(const qv_hvdatum *datum, int flags, qv_char16 *buffer,
                                          int length);
HX_EXPORT qv_hvdatum *qv_hvdatum_uname_set(qv_hvdatum *datum, const qv_char16 *text);
HX_EXPORT qv_hvdatum *qv_hvdatum_clone(const qv_hvdatum *datum);
HX_EXPORT void qv_hvdatum_del(qv_hvdatum *datum);
/* Both datums and equal, or both vertical datums and equal. */
HX_EXPORT int qv_hvdatum_eq(const qv_hvdatum *a, const qv_hvdatum *b);

HX_EXPORT char *qv_hvdatum_to_string(qv_hvdatum *datum, char *buffer);
HX_EXPORT char *qv_hvdatum_to_string_auth(qv_hvdatum *datum, const char *auth_name, char *buffer);
HX_EXPORT char *qv_hvdatum_to_string_ext(qv_hvdatum *datum, int flags, char *buffer);
HX_EXPORT char *qv_hvdatum_to_string_auth_ext(qv_hvdatum *datum, const char *auth_name, int flags,
                                              char *buffer);
HX_EXPORT int qv_hvdatum_to_string_len(qv_hvdatum *datum, int flags, int length, char *buffer);
HX_EXPORT int qv_hvdatum_to_string_auth_len(qv_hvdatum *datum, const char *auth_name, int flags,
                                            int length, char *buffer);

/* A text in which "vdatum" or "VERT_DATUM" occurs is read as a vertical
   datum, any other as a datum. */
HX_EXPORT qv_hvdatum *qv_hvdatum_from_string(const char *text);
HX_EXPORT qv_hvdatum *qv_hvdatum_from_string_auth(const char *text, const char *auth_name);
HX_EXPORT qv_hvdatum *qv_hvdatum_from_string_errext(const char *text, qv_err *err);
HX_EXPORT qv_hvdatum *qv_hvdatum_from_string_auth_errext(const char *text, const char *auth_name,
                                                         qv_err *err);

HX_EXTERN_C_END

#endif
