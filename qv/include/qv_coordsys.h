/* The coordinate-system facade: one handle for a geographic or a projected
   CS. qv_coordsys is never a record of its own; a handle points at a
   qv_geogcs or a qv_projcs, whose type bits decide where each call goes.
   Anything else (NULL, another kind) gets the family's defaults, and
   setters then adopt nothing. */
#ifndef QV_COORDSYS_H
#define QV_COORDSYS_H

#include "hx_export.h"
#include "qv_geogcs.h"
#include "qv_object.h"
#include "qv_projcs.h"

HX_EXTERN_C_BEGIN

typedef struct qv_coordsys qv_coordsys;

/* Reading: a text in which "projcs" occurs anywhere is read as a projected
   CS, any other as a geographic CS; XML texts go to the XML reader. */
HX_EXPORT qv_coordsys *qv_coordsys_from_string(const char *text);
HX_EXPORT qv_coordsys *qv_coordsys_from_string_auth(const char *text, const char *auth_name);
HX_EXPORT qv_coordsys *qv_coordsys_from_string_errext(const char *text, qv_err *err);
HX_EXPORT qv_coordsys *qv_coordsys_from_string_auth_errext(const char *text, const char *auth_name,
                                                           qv_err *err);

HX_EXPORT int qv_coordsys_p(const void *object);
HX_EXPORT qv_coordsys *qv_coordsys_clone(const qv_coordsys *cs);
HX_EXPORT void qv_coordsys_del(qv_coordsys *cs);
/* Both geographic and equal, or both projected and equal (names included). */
HX_EXPORT int qv_coordsys_eq(const qv_coordsys *a, const qv_coordsys *b);

HX_EXPORT uint32_t qv_coordsys_type(const qv_coordsys *cs);
HX_EXPORT int qv_coordsys_status(const qv_coordsys *cs);
HX_EXPORT qv_coordsys *qv_coordsys_status_set(qv_coordsys *cs, int status);
HX_EXPORT int qv_coordsys_dbid(const qv_coordsys *cs);
HX_EXPORT int qv_coordsys_code(const qv_coordsys *cs);
HX_EXPORT void qv_coordsys_code_set(qv_coordsys *cs, int code, int dbid, const char *auth_name,
                                    const char *auth_version);
HX_EXPORT char *qv_coordsys_name(const qv_coordsys *cs, char *buffer);
HX_EXPORT char *qv_coordsys_orig_name(const qv_coordsys *cs, char *buffer);

HX_EXPORT qv_authority *qv_coordsys_authority(qv_coordsys *cs);
HX_EXPORT qv_coordsys *qv_coordsys_authority_set(qv_coordsys *cs, qv_authority *authority);
HX_EXPORT qv_dispname *qv_coordsys_dispname(const qv_coordsys *cs);
HX_EXPORT qv_coordsys *qv_coordsys_dispname_set(qv_coordsys *cs, qv_dispname *dispname);
HX_EXPORT qv_char16 *qv_coordsys_uname(const qv_coordsys *cs, qv_char16 *buffer);
HX_EXPORT qv_char16 *qv_coordsys_uname_ext(const qv_coordsys *cs, int flags, qv_char16 *buffer,
                                           int length);
HX_EXPORT qv_coordsys *qv_coordsys_uname_set(qv_coordsys *cs, const qv_char16 *text);
HX_EXPORT qv_metadata *qv_coordsys_metadata(const qv_coordsys *cs);
HX_EXPORT qv_coordsys *qv_coordsys_metadata_set(qv_coordsys *cs, qv_metadata *metadata);

HX_EXPORT char *qv_coordsys_to_string(qv_coordsys *cs, char *buffer);
HX_EXPORT char *qv_coordsys_to_string_auth(qv_coordsys *cs, const char *auth_name, char *buffer);
HX_EXPORT char *qv_coordsys_to_string_ext(qv_coordsys *cs, int flags, char *buffer);
HX_EXPORT char *qv_coordsys_to_string_auth_ext(qv_coordsys *cs, const char *auth_name, int flags,
                                               char *buffer);
HX_EXPORT int qv_coordsys_to_string_len(qv_coordsys *cs, int flags, int length, char *buffer);
HX_EXPORT int qv_coordsys_to_string_auth_len(qv_coordsys *cs, const char *auth_name, int flags,
                                             int length, char *buffer);

HX_EXTERN_C_END

#endif
