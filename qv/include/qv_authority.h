/* Authority objects (the body that assigned an object's code, with the
   code and the version of its data set; AUTHORITY["EPSG",4326]) and display
   names (a 16-bit display text of an object; DISPNAME["Meter"]). Both are
   children other objects own; they have no children, synonyms or original
   names of their own. */
#ifndef QV_AUTHORITY_H
#define QV_AUTHORITY_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"
#include "qv_wkt.h"

/* The library maker's own authority and the version of its definitions;
   the version is a build setting (at most 15 characters), shared with the
   algorithm registries. */
#define QV_MAKER_AUTHORITY "VORN"
#ifndef QV_MAKER_AUTHORITY_VERSION
#define QV_MAKER_AUTHORITY_VERSION "0.1.0"
#endif
/* The version of the EPSG dataset the built-in tables come from. */
#define QV_EPSG_DEFAULT_VERSION "10.076"

#define QV_DISPNAME_SIZE 80 /* 79 code units and the terminator */

HX_EXTERN_C_BEGIN

QV_DECLARE_KIND_CORE(authority)
QV_DECLARE_KIND_NAME(authority)
QV_DECLARE_KIND_DBID(authority)

/* A name that could not be written back as the same clause (holding '"',
   a backslash or ':', or blanks only) is refused like an empty one (320).
   An empty version takes the authority's default (the dataset's for EPSG, the
   maker's version for VORN). */
HX_EXPORT qv_authority *qv_authority_new(const char *name, int code, const char *version);
HX_EXPORT qv_authority *qv_authority_new_errext(const char *name, int code, const char *version, qv_err *err);
HX_EXPORT int qv_authority_authcode(const qv_authority *authority);
HX_EXPORT char *qv_authority_version(const qv_authority *authority, char *buffer); /* 16 bytes */

QV_DECLARE_KIND_CORE(dispname)
QV_DECLARE_KIND_NAME(dispname)

/* Texts longer than 79 units are cut; an empty text, or one that could not
   be written back (holding '"' or a backslash, or blanks only), is refused
   (346); the setter leaves such a text empty. */
HX_EXPORT qv_dispname *qv_dispname_new(const char *utf8);
HX_EXPORT qv_dispname *qv_dispname_new_errext(const char *utf8, qv_err *err);
HX_EXPORT qv_dispname *qv_dispname_new_u(const qv_char16 *text);
HX_EXPORT qv_dispname *qv_dispname_new_errext_u(const qv_char16 *text, qv_err *err);
HX_EXPORT qv_char16 *qv_dispname_uname(const qv_dispname *dispname, qv_char16 *buffer); /* 80 units */
HX_EXPORT const qv_char16 *qv_dispname_uname_get(const qv_dispname *dispname);
HX_EXPORT void qv_dispname_uname_set(qv_dispname *dispname, const qv_char16 *text);

HX_EXTERN_C_END

#endif
