// The datum facade: each call goes to the datum's or the vertical datum's
// own function by the object's kind.
#include "facade.h"
#include "qv/src/engine/runtime/keyword_search.h"
#include "qv/src/engine/wkt/xml_bridge.h"
#include "qv_err.h"
#include "qv_vertcs.h"

// Lets callers handle a horizontal or a vertical datum through one pointer type, without knowing
// which it is. Calls that take an object test its kind and go to that kind's own function, or give
// the fallback value when it is neither. Functions that fill a buffer empty it before forwarding,
// so the fallback is an empty string and not old contents. The readers have no object to test yet
// and choose by the keywords found in the text.
#define QV_HVDATUM_FORWARD(result_type, fallback, op, ...) \
  QV_FACADE_FORWARD(datum, datum, vdatum, result_type, fallback, op __VA_OPT__(, ) __VA_ARGS__)

extern "C" {

int qv_hvdatum_p(const void *object) { return qv_datum_p(object) || qv_vdatum_p(object) ? 1 : 0; }
uint32_t qv_hvdatum_type(const qv_hvdatum *datum) { QV_HVDATUM_FORWARD(uint32_t, 0, type); }
// The second macro argument is what an object of neither kind gives: -1 for the code and the
// database id, but 0 for the type and the status.
int qv_hvdatum_code(const qv_hvdatum *datum) { QV_HVDATUM_FORWARD(int, -1, code); }
int qv_hvdatum_dbid(const qv_hvdatum *datum) { QV_HVDATUM_FORWARD(int, -1, dbid); }
int qv_hvdatum_status(const qv_hvdatum *datum) { QV_HVDATUM_FORWARD(int, 0, status); }

char *qv_hvdatum_name(const qv_hvdatum *datum, char *buffer) {
  if (!buffer) return nullptr;
  // Must come before the forward, whose fallback returns this same buffer.
  buffer[0] = 0;
  QV_HVDATUM_FORWARD(char *, buffer, name, buffer);
}

qv_authority *qv_hvdatum_authority(qv_hvdatum *datum) {
  QV_HVDATUM_FORWARD(qv_authority *, nullptr, authority);
}
// The fallback is the argument itself, so a call on something that is no datum hands the pointer
// back unchanged. The other setters here do the same.
qv_hvdatum *qv_hvdatum_authority_set(qv_hvdatum *datum, qv_authority *authority) {
  QV_HVDATUM_FORWARD(qv_hvdatum *, datum, authority_set, authority);
}
qv_dispname *qv_hvdatum_dispname(const qv_hvdatum *datum) {
  QV_HVDATUM_FORWARD(qv_dispname *, nullptr, dispname);
}
qv_hvdatum *qv_hvdatum_dispname_set(qv_hvdatum *datum, qv_dispname *dispname) {
  QV_HVDATUM_FORWARD(qv_hvdatum *, datum, dispname_set, dispname);
}
qv_char16 *qv_hvdatum_uname(const qv_hvdatum *datum, qv_char16 *buffer) {
  if (!buffer) return nullptr;
  buffer[0] = 0;
  QV_HVDATUM_FORWARD(qv_char16 *, buffer, uname, buffer);
}
qv_char16 *qv_hvdatum_uname_ext(const qv_hvdatum *datum, int flags, qv_char16 *buffer, int length) {
  if (!buffer) return nullptr;
  // Here the caller states the size, so the terminator is stored only when there is room for it.
  if (length > 0) buffer[0] = 0;
  QV_HVDATUM_FORWARD(qv_char16 *, buffer, uname_ext, flags, buffer, length);
}
qv_hvdatum *qv_hvdatum_uname_set(qv_hvdatum *datum, const qv_char16 *text) {
  QV_HVDATUM_FORWARD(qv_hvdatum *, datum, uname_set, text);
}
qv_hvdatum *qv_hvdatum_clone(const qv_hvdatum *datum) {
  QV_HVDATUM_FORWARD(qv_hvdatum *, nullptr, clone);
}
void qv_hvdatum_del(qv_hvdatum *datum) { QV_FACADE_FORWARD_VOID(datum, datum, vdatum, del); }

// Both objects must be of the same kind before they are compared. A horizontal datum and a
// vertical one are unequal whatever their names, as is anything that is no datum.
int qv_hvdatum_eq(const qv_hvdatum *a, const qv_hvdatum *b) {
  if (qv_datum_p(a) && qv_datum_p(b))
    return qv_datum_eq(reinterpret_cast<const qv_datum *>(a),
                       reinterpret_cast<const qv_datum *>(b));
  if (qv_vdatum_p(a) && qv_vdatum_p(b))
    return qv_vdatum_eq(reinterpret_cast<const qv_vdatum *>(a),
                        reinterpret_cast<const qv_vdatum *>(b));
  return 0;
}

int qv_hvdatum_to_string_auth_len(qv_hvdatum *datum, const char *auth_name, int flags, int length,
                                  char *buffer) {
  if (!buffer) return -1;
  // A negative length also clears the buffer and is then passed on as it is, for the kind's own
  // writer to interpret.
  if (length != 0) buffer[0] = 0;
  QV_HVDATUM_FORWARD(int, -1, to_string_auth_len, auth_name, flags, length, buffer);
}
int qv_hvdatum_to_string_len(qv_hvdatum *datum, int flags, int length, char *buffer) {
  return qv_hvdatum_to_string_auth_len(datum, nullptr, flags, length, buffer);
}
char *qv_hvdatum_to_string_auth_ext(qv_hvdatum *datum, const char *auth_name, int flags,
                                    char *buffer) {
  // The result code is dropped, so the buffer must hold QV_WKT_DEFAULT_SIZE characters, and an
  // object of neither kind shows only as an empty string.
  qv_hvdatum_to_string_auth_len(datum, auth_name, flags, QV_WKT_DEFAULT_SIZE, buffer);
  return buffer;
}
char *qv_hvdatum_to_string_ext(qv_hvdatum *datum, int flags, char *buffer) {
  return qv_hvdatum_to_string_auth_ext(datum, nullptr, flags, buffer);
}
char *qv_hvdatum_to_string_auth(qv_hvdatum *datum, const char *auth_name, char *buffer) {
  return qv_hvdatum_to_string_auth_ext(datum, auth_name, 0, buffer);
}
char *qv_hvdatum_to_string(qv_hvdatum *datum, char *buffer) {
  return qv_hvdatum_to_string_auth_ext(datum, nullptr, 0, buffer);
}

qv_hvdatum *qv_hvdatum_from_string_auth_errext(const char *text, const char *auth_name,
                                               qv_err *err) {
  const char *start = qv::begin_text_read(text, "qv_hvdatum_from_string_errext", err);
  if (!start) return nullptr;
  // XML does not show its kind by a WKT keyword, so it goes to the XML reader with the combined
  // type, which covers both kinds.
  if (*start == '<')
    return static_cast<qv_hvdatum *>(qv::xml_read(QV_TYPE_HVDATUM, start, auth_name, err));
  // Either spelling of the vertical keyword, anywhere in the text, selects the vertical reader.
  // Everything else goes to the horizontal one, which therefore also reports on text that holds no
  // datum at all.
  if (qv::find_keyword(start, "vdatum") || qv::find_keyword(start, "vert_datum"))
    return reinterpret_cast<qv_hvdatum *>(qv_vdatum_from_string_auth_errext(start, auth_name, err));
  return reinterpret_cast<qv_hvdatum *>(qv_datum_from_string_auth_errext(start, auth_name, err));
}

qv_hvdatum *qv_hvdatum_from_string(const char *text) {
  return qv_hvdatum_from_string_auth_errext(text, nullptr, nullptr);
}
qv_hvdatum *qv_hvdatum_from_string_auth(const char *text, const char *auth_name) {
  return qv_hvdatum_from_string_auth_errext(text, auth_name, nullptr);
}
qv_hvdatum *qv_hvdatum_from_string_errext(const char *text, qv_err *err) {
  return qv_hvdatum_from_string_auth_errext(text, nullptr, err);
}

}  // extern "C"
