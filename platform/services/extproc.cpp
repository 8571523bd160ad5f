// Sessions and calls of the stand-in agent, and the external-procedure
// services a call offers.
#include <cstring>

#include "charset.h"
#include "state.h"

using namespace hxp;

extern "C" {

// The name is checked before anything is allocated, so a refused one leaves nothing to release.
// The three handles are members of the Session and are registered by address, so the object must
// stay where it is until hxp_session_end.
HXP_API hxp_session *hxp_session_begin(const char *charset_name) {
  const Charset *charset = charset_name ? charset_by_name(charset_name) : nullptr;
  if (charset == nullptr || !charset->database_set) return nullptr;
  auto *session = new Session;
  session->charset_id = charset->id;
  register_handle(&session->env, HandleKind::Env);
  register_handle(&session->svc, HandleKind::Svc);
  register_handle(&session->err, HandleKind::Err);
  return reinterpret_cast<hxp_session *>(session);
}

HXP_API void hxp_session_end(hxp_session *handle) {
  auto *session = reinterpret_cast<Session *>(handle);
  if (session == nullptr) return;
  // An open call goes first: hxp_call_end writes to the session through call->session, so the
  // Session must still exist.
  if (session->call != nullptr) hxp_call_end(session->call);
  // Blocks are found by their owner's address, so they have to go before that address is given up
  // by the delete below.
  release_blocks_of(session);
  // The addresses leave the registry before the delete; otherwise is_live would go on accepting
  // handles inside freed memory.
  unregister_handle(&session->env);
  unregister_handle(&session->svc);
  unregister_handle(&session->err);
  delete session;
}

HXP_API void hxp_session_handles(hxp_session *handle, OCIEnv **env, OCISvcCtx **svc,
                                 OCIError **err) {
  auto *session = reinterpret_cast<Session *>(handle);
  if (env) *env = &session->env;
  if (svc) *svc = &session->svc;
  if (err) *err = &session->err;
}

HXP_API unsigned short hxp_session_charset_id(const hxp_session *handle) {
  return reinterpret_cast<const Session *>(handle)->charset_id;
}

HXP_API long long hxp_session_values_set(const hxp_session *handle) {
  return reinterpret_cast<const Session *>(handle)->values_set;
}

HXP_API long long hxp_session_values_live(const hxp_session *handle) {
  return static_cast<long long>(reinterpret_cast<const Session *>(handle)->values.size());
}

HXP_API OCIExtProcContext *hxp_call_begin(hxp_session *handle) {
  auto *session = reinterpret_cast<Session *>(handle);
  // One open call at a time, because session->call is the single place where the memory service
  // finds the owner of call-duration blocks.
  if (session == nullptr || session->call != nullptr) return nullptr;
  session->call = new OCIExtProcContext{session, {}};
  register_handle(session->call, HandleKind::Call);
  return session->call;
}

HXP_API void hxp_call_end(OCIExtProcContext *call) {
  // Ending a call twice does nothing the second time, since the first end took the context out of
  // the registry.
  if (!is_live(call, HandleKind::Call)) return;
  release_blocks_of(call);
  unregister_handle(call);
  // Clearing this lets hxp_call_begin open the next call, and makes OCIMemoryAlloc refuse call
  // memory until then.
  call->session->call = nullptr;
  call->session = nullptr;
  // Raised errors are dropped here, so a harness must read their numbers and texts before it ends
  // the call.
  call->raised.clear();
  call->raised.shrink_to_fit();
  // An ended context stays allocated for a while, so that a new call cannot be given the same
  // address. A stale pointer to it then fails is_live and is not mistaken for the new call. The
  // queue keeps the latest kEndedCallsKept contexts and deletes the oldest beyond that.
  auto &ended = state().ended_calls;
  ended.push_back(call);
  if (ended.size() > kEndedCallsKept) {
    delete ended.front();
    ended.pop_front();
  }
}

HXP_API int hxp_call_raised_count(const OCIExtProcContext *call) {
  return static_cast<int>(call->raised.size());
}

HXP_API int hxp_call_raised_number(const OCIExtProcContext *call, int index) {
  // 0 for an index out of range cannot be confused with a raised error, since ociepmsg accepts
  // only 1 to 99999.
  return index >= 0 && index < hxp_call_raised_count(call) ? call->raised[index].number : 0;
}

// The text belongs to the call: the pointer holds until another error is raised, which may move
// the stored entries, or until the call ends.
HXP_API const char *hxp_call_raised_text(const OCIExtProcContext *call, int index) {
  return index >= 0 && index < hxp_call_raised_count(call) ? call->raised[index].text.c_str()
                                                           : nullptr;
}

OCI_API sword ociepgoe(OCIExtProcContext *with_context, OCIEnv **envh, OCISvcCtx **svch,
                       OCIError **errh) {
  ServiceCall call(HXP_SVC_EXTPROC_GET_ENV, nullptr, false);
  if (!call.ok()) return call.status();
  if (!is_live(with_context, HandleKind::Call)) return OCI_INVALID_HANDLE;
  // All three outputs are required, and they are tested before the first is written, so the caller
  // gets all the handles or none. hxp_session_handles, in contrast, skips a null output.
  if (envh == nullptr || svch == nullptr || errh == nullptr) return OCI_ERROR;
  Session *session = with_context->session;
  *envh = &session->env;
  *svch = &session->svc;
  *errh = &session->err;
  return OCI_SUCCESS;
}

OCI_API size_t ociepmsg(OCIExtProcContext *with_context, int error_number, oratext *error_message,
                        size_t len) {
  ServiceCall call(HXP_SVC_EXTPROC_RAISE, nullptr, false);
  if (!call.ok()) return OCIEXTPROC_ERROR;
  // Application errors carry positive numbers of at most five digits.
  if (!is_live(with_context, HandleKind::Call) || error_number < 1 || error_number > 99999)
    return OCIEXTPROC_ERROR;
  const char *message = reinterpret_cast<const char *>(error_message);
  // A len of 0 means the message ends at its zero byte; any other len is taken as given, so "abc"
  // with len 2 is stored as "ab". A null message counts as empty whatever len says.
  std::size_t n = message == nullptr ? 0 : len == 0 ? std::strlen(message) : len;
  // Raising only records the error: the call stays open, and further errors are appended behind
  // this one.
  with_context->raised.push_back({error_number, std::string(message ? message : "", n)});
  return OCIEXTPROC_SUCCESS;
}

OCI_API dvoid *ociepacm(OCIExtProcContext *with_context, size_t amount) {
  ServiceCall call(HXP_SVC_EXTPROC_CALL_MEMORY, nullptr, false);
  // The limit is the largest 32-bit size, the same range that the ub4 size of OCIMemoryAlloc can
  // ask for.
  if (!call.ok() || !is_live(with_context, HandleKind::Call) || amount > 0xFFFFFFFFu)
    return nullptr;
  // The owner is the context itself, the same one owner_for gives for OCI_DURATION_CALL, so
  // hxp_call_end releases memory from both services in one step. The contents are not cleared.
  return allocate_block(amount, OCI_DURATION_CALL, with_context, false);
}

}  // extern "C"
