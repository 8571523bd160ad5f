/* Calls that take a coordinate-reference object of any kind. Those that
   read or write only the common header do so directly; the others find the
   kind's row in qv_object_vec_tbl by the object's type bits and call the
   kind's own family member from it, giving the family's default when the
   object is invalid or its row has no such routine. The readers choose the
   kind by the text's keyword, or by given type bits (0 = any kind). */
#ifndef QV_GENERIC_H
#define QV_GENERIC_H

#include <stdint.h>

#include "hx_export.h"
#include "qv_err.h"
#include "qv_object.h"

HX_EXTERN_C_BEGIN

/* One row of the per-kind table: the kind's type bits (matched exactly)
   and its family members, each NULL when the kind has none. */
typedef struct qv_object_vec {
  uint32_t type;
  void *(*clone)(const void *object);
  void (*del)(void *object);
  int (*eq)(const void *a, const void *b);
  int (*to_string_auth_len)(void *object, const char *auth_name, int flags, int length, char *buffer);
  qv_authority *(*authority)(void *object);
  void *(*authority_set)(void *object, qv_authority *authority);
  qv_dispname *(*dispname)(const void *object);
  void *(*dispname_set)(void *object, qv_dispname *dispname);
  qv_char16 *(*uname)(const void *object, qv_char16 *buffer);
  qv_char16 *(*uname_ext)(const void *object, int flags, qv_char16 *buffer, int length);
  void *(*uname_set)(void *object, const qv_char16 *text);
} qv_object_vec;

#define QV_OBJECT_VEC_ROWS 25
HX_EXPORT extern const qv_object_vec qv_object_vec_tbl[QV_OBJECT_VEC_ROWS + 1]; /* ends with a zero row */

/* The row whose type equals the bits exactly; NULL when none (0x3, 0x60). */
HX_EXPORT const qv_object_vec *qv_object_vector(uint32_t type);

/* 1 for a live object of any kind. */
HX_EXPORT int qv_object_p(const void *object);

/* The header, read and written directly. */
HX_EXPORT uint32_t qv_object_type(const void *object);
HX_EXPORT int qv_object_dbid(const void *object);
HX_EXPORT int qv_object_status(const void *object);
HX_EXPORT int qv_object_code(const void *object);
HX_EXPORT char *qv_object_name(const void *object, char *buffer); /* 80 bytes */
HX_EXPORT void *qv_object_status_set(void *object, int status);
HX_EXPORT void qv_object_code_set(void *object, int code, int dbid, const char *auth_name, const char *auth_version);

/* Through the kind's row. */
HX_EXPORT void *qv_object_clone(const void *object);
HX_EXPORT void qv_object_del(void *object);
/* 0 unless both are valid and their type bits share a bit; then the
   comparison of a's kind. */
HX_EXPORT int qv_object_eq(const void *a, const void *b);
HX_EXPORT qv_authority *qv_object_authority(void *object);
/* Kinds without the setter leave the object alone and adopt nothing. */
HX_EXPORT void *qv_object_authority_set(void *object, qv_authority *authority);
HX_EXPORT qv_dispname *qv_object_dispname(const void *object);
HX_EXPORT void *qv_object_dispname_set(void *object, qv_dispname *dispname);
HX_EXPORT qv_char16 *qv_object_uname(const void *object, qv_char16 *buffer); /* 80 units */
HX_EXPORT qv_char16 *qv_object_uname_ext(const void *object, int flags, qv_char16 *buffer, int length);
HX_EXPORT void *qv_object_uname_set(void *object, const qv_char16 *text);

/* Text of any object, with the family's flags and length rule. */
HX_EXPORT int qv_object_to_string_auth_len(void *object, const char *auth_name, int flags, int length, char *buffer);
HX_EXPORT int qv_object_to_string_len(void *object, int flags, int length, char *buffer);
HX_EXPORT char *qv_object_to_string_auth_ext(void *object, const char *auth_name, int flags, char *buffer);
HX_EXPORT char *qv_object_to_string_ext(void *object, int flags, char *buffer);
HX_EXPORT char *qv_object_to_string_auth(void *object, const char *auth_name, char *buffer);
HX_EXPORT char *qv_object_to_string(void *object, char *buffer);

/* Readers of any kind, chosen by the clause keyword; a text holding a
   VERTCS clause with a PROJCS or GEOGCS clause is a compound CS. */
HX_EXPORT void *qv_object_from_string(const char *text);
HX_EXPORT void *qv_object_from_string_auth(const char *text, const char *auth_name);
HX_EXPORT void *qv_object_from_string_errext(const char *text, qv_err *err);
HX_EXPORT void *qv_object_from_string_auth_errext(const char *text, const char *auth_name, qv_err *err);

/* Readers of the kind the type bits name (QV_TYPE_*; 0x3 either CS, 0x60
   either datum, 0 any kind); other values are refused with 426. */
HX_EXPORT void *qv_object_from_string_by_type(uint32_t type, const char *text);
HX_EXPORT void *qv_object_from_string_auth_by_type(uint32_t type, const char *text, const char *auth_name);
HX_EXPORT void *qv_object_from_string_by_type_errext(uint32_t type, const char *text, qv_err *err);
HX_EXPORT void *qv_object_from_string_auth_by_type_errext(uint32_t type, const char *text, const char *auth_name,
                                                          qv_err *err);

HX_EXTERN_C_END

#endif
