// Context values of a session, error texts, national-language information
// and file services.
#include <cstring>

#include "charset.h"
#include "state.h"

using namespace hxp;

namespace {

// A key is counted bytes, not text, so a zero byte inside it is legal. Get and set both test this
// before calling key_bytes, which reads through the pointer unchecked.
bool key_valid(const ub1 *key, ub1 keylen) { return key != nullptr && keylen > 0; }

// Takes exactly keylen bytes and does not stop at a zero byte: the bytes 1,0,0,0 with length 4 and
// the byte 1 with length 1 are two different keys.
std::string key_bytes(const ub1 *key, ub1 keylen) {
  return std::string(reinterpret_cast<const char *>(key), keylen);
}

}  // namespace

extern "C" {

// Numbers come from one counter in the shared state, not from the session, so two sessions asking
// in turn get successive keys. The checks come before the increment, so a refused call uses up no
// number.
OCI_API sword OCIContextGenerateKey(dvoid *hndl, OCIError *err, ub4 *key) {
  ServiceCall call(HXP_SVC_CONTEXT_GENERATE_KEY, err);
  if (!call.ok()) return call.status();
  if (session_of(hndl) == nullptr) return OCI_INVALID_HANDLE;
  if (key == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCIContextGenerateKey: key is NULL");
  *key = state().next_key++;
  return OCI_SUCCESS;
}

OCI_API sword OCIContextGetValue(dvoid *hndl, OCIError *err, ub1 *key, ub1 keylen,
                                 dvoid **ctx_value) {
  ServiceCall call(HXP_SVC_CONTEXT_GET_VALUE, err);
  if (!call.ok()) return call.status();
  Session *session = session_of(hndl);
  if (session == nullptr) return OCI_INVALID_HANDLE;
  if (!key_valid(key, keylen) || ctx_value == nullptr)
    return fail(err, ErrorCode::InvalidArgument, "OCIContextGetValue: key or value is NULL");
  // An unknown key is no error: it answers OCI_SUCCESS with a null value, just like a key that was
  // set to null. Looking up with find rather than operator[] keeps a read from adding an entry,
  // which hxp_session_values_live would count.
  auto it = session->values.find(key_bytes(key, keylen));
  *ctx_value = it == session->values.end() ? nullptr : it->second;
  return OCI_SUCCESS;
}

OCI_API sword OCIContextSetValue(dvoid *hndl, OCIError *err, OCIDuration duration, ub1 *key,
                                 ub1 keylen, dvoid *ctx_value) {
  ServiceCall call(HXP_SVC_CONTEXT_SET_VALUE, err);
  if (!call.ok()) return call.status();
  Session *session = session_of(hndl);
  if (session == nullptr) return OCI_INVALID_HANDLE;
  if (!key_valid(key, keylen))
    return fail(err, ErrorCode::InvalidArgument, "OCIContextSetValue: key is NULL");
  // Values are kept in the Session object and go when it is deleted, so session duration is the
  // only one that can be honoured.
  if (duration != OCI_DURATION_SESSION)
    return fail(err, ErrorCode::Unsupported, "OCIContextSetValue: duration %u", unsigned(duration));
  // A key set again has its pointer replaced. Two sets of one key therefore leave values_set at 2
  // and the number of live values at 1.
  session->values[key_bytes(key, keylen)] = ctx_value;
  ++session->values_set;
  return OCI_SUCCESS;
}

OCI_API sword OCIErrorGet(dvoid *hndlp, ub4 recordno, oratext *sqlstate, sb4 *errcodep,
                          oratext *bufp, ub4 bufsiz, ub4 type) {
  (void)sqlstate;
  // Reading the error must not clear it, so the handle is checked here.
  ServiceCall call(HXP_SVC_ERROR_GET, nullptr, false);
  if (!call.ok()) return call.status();
  auto *err = static_cast<OCIError *>(hndlp);
  if (type != OCI_HTYPE_ERROR || !is_live(err, HandleKind::Err)) return OCI_INVALID_HANDLE;
  // A handle holds one error, so record 1 is the only one; a caller that counts recordno upwards
  // stops at 2 with OCI_NO_DATA. Refusing bufsiz 0 here also keeps bufsiz - 1 below from wrapping.
  if (recordno != 1 || !err->pending || bufp == nullptr || bufsiz == 0) return OCI_NO_DATA;
  // One byte is kept for the terminator: a text of 25 bytes and a bufsiz of 10 give 9 bytes and a
  // zero. The cut text still answers OCI_SUCCESS.
  std::size_t n = err->text.size() < bufsiz - 1 ? err->text.size() : bufsiz - 1;
  std::memcpy(bufp, err->text.data(), n);
  bufp[n] = 0;
  if (errcodep != nullptr) *errcodep = err->code;
  return OCI_SUCCESS;
}

OCI_API sword OCINlsGetInfo(dvoid *hndl, OCIError *errhp, oratext *buf, size_t buflen, ub2 item) {
  ServiceCall call(HXP_SVC_NLS_GET_INFO, errhp);
  if (!call.ok()) return call.status();
  Session *session = session_of(hndl);
  if (session == nullptr) return OCI_INVALID_HANDLE;
  if (item != OCI_NLS_CHARACTER_SET)
    return fail(errhp, ErrorCode::Unsupported, "OCINlsGetInfo: item %u", unsigned(item));
  // The lookup result is used without a null test because hxp_session_begin takes charset_id from
  // a Charset it has found.
  const char *name = charset_by_id(session->charset_id)->name;
  std::size_t n = std::strlen(name);
  // The terminator needs room too, so a name of 8 characters takes a buffer of 9. Unlike
  // OCIErrorGet, a short buffer is refused and not filled in part.
  if (buf == nullptr || buflen <= n)
    return fail(errhp, ErrorCode::BufferTooSmall, "OCINlsGetInfo: buffer of %zu bytes", buflen);
  std::memcpy(buf, name, n + 1);
  return OCI_SUCCESS;
}

OCI_API ub2 OCINlsCharSetNameToId(dvoid *hndl, const oratext *name) {
  ServiceCall call(HXP_SVC_NLS_CHARSET_ID, nullptr, false);
  // With no status to return, an injected failure, a bad handle, a null name and an unknown name
  // all answer 0.
  if (!call.ok() || session_of(hndl) == nullptr || name == nullptr) return 0;
  const Charset *charset = charset_by_name(reinterpret_cast<const char *>(name));
  return charset ? charset->id : 0;
}

OCI_API sword OCIFileInit(dvoid *hndl, OCIError *err) {
  ServiceCall call(HXP_SVC_FILE_INIT, err);
  if (!call.ok()) return call.status();
  return session_of(hndl) == nullptr ? OCI_INVALID_HANDLE : OCI_SUCCESS;
}

}  // extern "C"
