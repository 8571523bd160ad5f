// The coordinate-system facade: each call goes to the geographic or the
// projected CS's own function by the object's kind.
#include "facade.h"
#include "qv/src/engine/runtime/keyword_search.h"
#include "qv/src/engine/wkt/xml_bridge.h"
#include "qv_coordsys.h"
#include "qv_err.h"

// Expands to the whole body of a function whose handle parameter must be named `cs`, and returns
// from it. With op `status`, for example, it calls qv_geogcs_status or qv_projcs_status, and
// returns the fallback for an object of neither kind.
#define QV_COORDSYS_FORWARD(result_type, fallback, op, ...) \
  QV_FACADE_FORWARD(cs, geogcs, projcs, result_type, fallback, op __VA_OPT__(, ) __VA_ARGS__)

extern "C" {

qv_coordsys *qv_coordsys_from_string_auth_errext(const char *text, const char *auth_name,
                                                 qv_err *err) {
  // Leading blanks are skipped here, so the test for '<' below sees the first visible character
  // and the readers get the text from there on.
  const char *start = qv::begin_text_read(text, "qv_coordsys_from_string_errext", err);
  if (!start) return nullptr;
  if (*start == '<')
    return static_cast<qv_coordsys *>(qv::xml_read(QV_TYPE_COORDSYS, start, auth_name, err));
  // A PROJCS clause anywhere makes the text a projected CS, whatever
  // precedes it (a projected CS holds a GEOGCS clause of its own).
  if (qv::find_keyword(start, "projcs"))
    return reinterpret_cast<qv_coordsys *>(
        qv_projcs_from_string_auth_errext(start, auth_name, err));
  // Text without a PROJCS clause goes to the geographic reader whatever it holds, so that reader
  // also reports text that is no coordinate system at all.
  return reinterpret_cast<qv_coordsys *>(qv_geogcs_from_string_auth_errext(start, auth_name, err));
}

qv_coordsys *qv_coordsys_from_string(const char *text) {
  return qv_coordsys_from_string_auth_errext(text, nullptr, nullptr);
}
qv_coordsys *qv_coordsys_from_string_auth(const char *text, const char *auth_name) {
  return qv_coordsys_from_string_auth_errext(text, auth_name, nullptr);
}
qv_coordsys *qv_coordsys_from_string_errext(const char *text, qv_err *err) {
  return qv_coordsys_from_string_auth_errext(text, nullptr, err);
}

// The casts between handle types work because a coordinate-system handle is the geographic or
// projected object itself, not a wrapper around it.
int qv_coordsys_p(const void *object) { return qv_geogcs_p(object) || qv_projcs_p(object) ? 1 : 0; }
qv_coordsys *qv_coordsys_clone(const qv_coordsys *cs) {
  QV_COORDSYS_FORWARD(qv_coordsys *, nullptr, clone);
}
// Does nothing for an object of neither kind.
void qv_coordsys_del(qv_coordsys *cs) { QV_FACADE_FORWARD_VOID(cs, geogcs, projcs, del); }

// Only two objects of the same kind are compared. A geographic and a projected system give 0, even
// though the latter holds a geographic one.
int qv_coordsys_eq(const qv_coordsys *a, const qv_coordsys *b) {
  if (qv_geogcs_p(a) && qv_geogcs_p(b))
    return qv_geogcs_eq(reinterpret_cast<const qv_geogcs *>(a),
                        reinterpret_cast<const qv_geogcs *>(b));
  if (qv_projcs_p(a) && qv_projcs_p(b))
    return qv_projcs_eq(reinterpret_cast<const qv_projcs *>(a),
                        reinterpret_cast<const qv_projcs *>(b));
  return 0;
}

uint32_t qv_coordsys_type(const qv_coordsys *cs) { QV_COORDSYS_FORWARD(uint32_t, 0, type); }
int qv_coordsys_status(const qv_coordsys *cs) { QV_COORDSYS_FORWARD(int, 0, status); }
qv_coordsys *qv_coordsys_status_set(qv_coordsys *cs, int status) {
  // The setters that return a handle fall back to `cs`, so the caller gets its own pointer back
  // when nothing was set.
  QV_COORDSYS_FORWARD(qv_coordsys *, cs, status_set, status);
}
int qv_coordsys_dbid(const qv_coordsys *cs) { QV_COORDSYS_FORWARD(int, -1, dbid); }
int qv_coordsys_code(const qv_coordsys *cs) { QV_COORDSYS_FORWARD(int, -1, code); }
void qv_coordsys_code_set(qv_coordsys *cs, int code, int dbid, const char *auth_name,
                          const char *auth_version) {
  QV_FACADE_FORWARD_VOID(cs, geogcs, projcs, code_set, code, dbid, auth_name, auth_version);
}

char *qv_coordsys_name(const qv_coordsys *cs, char *buffer) {
  if (!buffer) return nullptr;
  // Emptied before the dispatch, so a handle of neither kind returns an empty string instead of
  // whatever the buffer held. The other text getters do the same.
  buffer[0] = 0;
  QV_COORDSYS_FORWARD(char *, buffer, name, buffer);
}
char *qv_coordsys_orig_name(const qv_coordsys *cs, char *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  QV_COORDSYS_FORWARD(char *, buffer, orig_name, buffer);
}

qv_authority *qv_coordsys_authority(qv_coordsys *cs) {
  QV_COORDSYS_FORWARD(qv_authority *, nullptr, authority);
}
qv_coordsys *qv_coordsys_authority_set(qv_coordsys *cs, qv_authority *authority) {
  // For a handle of neither kind the authority is not touched, so it still belongs to the caller.
  QV_COORDSYS_FORWARD(qv_coordsys *, cs, authority_set, authority);
}
qv_dispname *qv_coordsys_dispname(const qv_coordsys *cs) {
  QV_COORDSYS_FORWARD(qv_dispname *, nullptr, dispname);
}
qv_coordsys *qv_coordsys_dispname_set(qv_coordsys *cs, qv_dispname *dispname) {
  QV_COORDSYS_FORWARD(qv_coordsys *, cs, dispname_set, dispname);
}
qv_char16 *qv_coordsys_uname(const qv_coordsys *cs, qv_char16 *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  QV_COORDSYS_FORWARD(qv_char16 *, buffer, uname, buffer);
}
qv_char16 *qv_coordsys_uname_ext(const qv_coordsys *cs, int flags, qv_char16 *buffer, int length) {
  if (!buffer) return nullptr;
  // With a length of zero or less there may be no room even for a terminator, so nothing is
  // written here.
  if (length > 0) buffer[0] = 0;
  QV_COORDSYS_FORWARD(qv_char16 *, buffer, uname_ext, flags, buffer, length);
}
qv_coordsys *qv_coordsys_uname_set(qv_coordsys *cs, const qv_char16 *text) {
  QV_COORDSYS_FORWARD(qv_coordsys *, cs, uname_set, text);
}
qv_metadata *qv_coordsys_metadata(const qv_coordsys *cs) {
  QV_COORDSYS_FORWARD(qv_metadata *, nullptr, metadata);
}
qv_coordsys *qv_coordsys_metadata_set(qv_coordsys *cs, qv_metadata *metadata) {
  QV_COORDSYS_FORWARD(qv_coordsys *, cs, metadata_set, metadata);
}

// The string writers below all end up here. They differ in which of the authority name, flags and
// length they fill in themselves.
int qv_coordsys_to_string_auth_len(qv_coordsys *cs, const char *auth_name, int flags, int length,
                                   char *buffer) {
  if (!buffer) return -1;
  // Only a length of zero leaves the buffer alone; a negative one also gets the terminator. A
  // handle of neither kind then gives -1 and an empty text.
  if (length != 0) buffer[0] = 0;
  QV_COORDSYS_FORWARD(int, -1, to_string_auth_len, auth_name, flags, length, buffer);
}
int qv_coordsys_to_string_len(qv_coordsys *cs, int flags, int length, char *buffer) {
  return qv_coordsys_to_string_auth_len(cs, nullptr, flags, length, buffer);
}
char *qv_coordsys_to_string_auth_ext(qv_coordsys *cs, const char *auth_name, int flags,
                                     char *buffer) {
  // The caller passes no length, so the buffer must have room for QV_WKT_DEFAULT_SIZE. The result
  // is dropped: the returned pointer is the buffer whether or not the writing worked, and a NULL
  // buffer comes back as NULL.
  qv_coordsys_to_string_auth_len(cs, auth_name, flags, QV_WKT_DEFAULT_SIZE, buffer);
  return buffer;
}
char *qv_coordsys_to_string_ext(qv_coordsys *cs, int flags, char *buffer) {
  return qv_coordsys_to_string_auth_ext(cs, nullptr, flags, buffer);
}
char *qv_coordsys_to_string_auth(qv_coordsys *cs, const char *auth_name, char *buffer) {
  return qv_coordsys_to_string_auth_ext(cs, auth_name, 0, buffer);
}
char *qv_coordsys_to_string(qv_coordsys *cs, char *buffer) {
  return qv_coordsys_to_string_auth_ext(cs, nullptr, 0, buffer);
}

}  // extern "C"
