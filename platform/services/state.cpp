/*
 * Keeps the process-wide bookkeeping that the services share: registered handle addresses with
 * their kinds, call counts, memory blocks with their owners, and one armed fault. A ServiceCall
 * counts the call, checks the error handle and may turn the call into a failure through fail(),
 * which writes the text on that handle. Blocks enter the accounts in allocate_block and leave them
 * one at a time or all at once for an owner. The extern "C" functions at the end read these
 * accounts, arm or clear the fault and reset the peak.
 */
#include "state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hxp {

State &state() {
  static State *instance = new State;
  return *instance;
}

bool is_live(const void *handle, HandleKind kind) {
  // The address is only looked up, not dereferenced, so a null or already freed handle can be
  // tested here.
  const HandleKind *found = state().handles.find(handle);
  return found != nullptr && *found == kind;
}

void register_handle(const void *handle, HandleKind kind) { state().handles.insert(handle, kind); }

void unregister_handle(const void *handle) { state().handles.erase(handle); }

Session *session_of(const void *handle) {
  const HandleKind *kind = state().handles.find(handle);
  // The casts below rely on this lookup: an unregistered address is never read through, and the
  // registered kind decides which struct it is taken for.
  if (kind == nullptr) return nullptr;
  switch (*kind) {
    case HandleKind::Env:
      return static_cast<const OCIEnv *>(handle)->session;
    case HandleKind::Svc:
      return static_cast<const OCISvcCtx *>(handle)->session;
    case HandleKind::Err:
      return static_cast<const OCIError *>(handle)->session;
    default:
      return nullptr;
  }
}

sword fail(OCIError *err, ErrorCode code, const char *format, ...) {
  if (!is_live(err, HandleKind::Err)) return OCI_ERROR;
  char message[512];
  va_list args;
  va_start(args, format);
  // A longer message is cut to 511 characters. The prefix and newline add 12 for a five-digit
  // code, so text[600] always has room to keep the newline; code 10 starts "HXP-00010: ".
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  char text[600];
  std::snprintf(text, sizeof text, "HXP-%05d: %s\n", static_cast<int>(code), message);
  err->pending = true;
  err->code = static_cast<int>(code);
  err->text = text;
  return OCI_ERROR;
}

namespace {

// Function names of the counted services, in hxp_service order.
constexpr const char *kServiceNames[HXP_SVC_COUNT] = {
    "ociepgoe",           "ociepmsg",
    "ociepacm",           "OCIContextGenerateKey",
    "OCIContextGetValue", "OCIContextSetValue",
    "OCIMemoryAlloc",     "OCIMemoryResize",
    "OCIMemoryFree",      "OCINumberToInt",
    "OCINumberFromInt",   "OCINumberToReal",
    "OCINumberFromReal",  "OCILobGetLength",
    "OCILobRead",         "OCILobWrite",
    "OCICollSize",        "OCICollGetElem",
    "OCICollAppend",      "OCICollTrim",
    "OCIIterCreate",      "OCIIterNext",
    "OCIIterDelete",      "OCIErrorGet",
    "OCINlsGetInfo",      "OCINlsCharSetNameToId",
    "OCIFileInit",
};

}  // namespace

ServiceCall::ServiceCall(hxp_service service, OCIError *err, bool takes_error_handle) {
  State &s = state();
  // Counted before the handle check, so calls refused for a bad handle are included, but they
  // return before the fault countdown and do not use it up.
  ++s.calls[service];
  if (takes_error_handle) {
    if (!is_live(err, HandleKind::Err)) {
      status_ = OCI_INVALID_HANDLE;
      return;
    }
    err->pending = false;
    err->text.clear();
  }
  // The decrement comes last in the condition, so only calls of the armed service count down.
  // Armed with 2, the first such call leaves 1 and passes, the second reaches 0 and fails;
  // disarming then makes the fault fire once.
  if (s.fault.armed && s.fault.service == service && --s.fault.remaining == 0) {
    s.fault.armed = false;
    s.fault.fired = true;
    status_ = fail(err, ErrorCode::InjectedFault, "injected failure of %s (call %lld)",
                   kServiceNames[service], s.calls[service]);
  }
}

void *allocate_block(std::size_t size, OCIDuration duration, const void *owner, bool cleared) {
  // A zero-byte request still gets a block of its own, so that it can be freed.
  void *p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  // Uses the requested size, so a zero-byte request writes nothing and adds 0 to the live bytes,
  // though it still counts as a block.
  if (cleared || kFillUncleared) std::memset(p, cleared ? 0 : kUnclearedByte, size);
  State &st = state();
  st.blocks[p] = Block{size, duration, owner};
  ++st.owned[owner];
  st.live_bytes += static_cast<long long>(size);
  if (st.live_bytes > st.peak_bytes) st.peak_bytes = st.live_bytes;
  return p;
}

void free_block(void *block) {
  State &st = state();
  auto it = st.blocks.find(block);
  // An unknown or null pointer is ignored here and does not raise bad_frees.
  if (it == st.blocks.end()) return;
  st.live_bytes -= static_cast<long long>(it->second.size);
  // An owner's entry goes with its last block, which lets release_blocks_of return early for
  // owners that hold none.
  if (auto owned = st.owned.find(it->second.owner); owned != st.owned.end() && --owned->second == 0)
    st.owned.erase(owned);
  std::free(block);
  st.blocks.erase(it);
}

void release_blocks_of(const void *owner) {
  State &st = state();
  const auto owned = st.owned.find(owner);
  if (owned == st.owned.end()) return;
  // The whole count is dropped at once because the loop frees every block of this owner without
  // going through free_block.
  st.owned.erase(owned);
  for (auto it = st.blocks.begin(); it != st.blocks.end();) {
    if (it->second.owner == owner) {
      st.live_bytes -= static_cast<long long>(it->second.size);
      std::free(it->first);
      it = st.blocks.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace hxp

using namespace hxp;

extern "C" {

HXP_API const char *hxp_service_name(hxp_service service) {
  return service >= 0 && service < HXP_SVC_COUNT ? kServiceNames[service] : nullptr;
}

HXP_API hxp_service hxp_service_by_name(const char *name) {
  for (int i = 0; i < HXP_SVC_COUNT; ++i)
    if (name != nullptr && std::strcmp(kServiceNames[i], name) == 0) return hxp_service(i);
  // HXP_SVC_COUNT means not found, also for a null name; hxp_service_calls answers 0 for it and
  // hxp_fault_arm arms nothing.
  return HXP_SVC_COUNT;
}

HXP_API long long hxp_service_calls(hxp_service service) {
  return service >= 0 && service < HXP_SVC_COUNT ? state().calls[service] : 0;
}

HXP_API void hxp_fault_arm(hxp_service service, long long nth) {
  auto &f = state().fault;
  // Arming replaces any earlier fault, and an invalid service or nth below 1 leaves none armed.
  // Counting starts from here, so nth 1 hits the next call that passes its handle check.
  f.armed = service >= 0 && service < HXP_SVC_COUNT && nth >= 1;
  f.fired = false;
  f.service = service;
  f.remaining = nth;
}

HXP_API void hxp_fault_clear(void) { state().fault = {}; }

HXP_API int hxp_fault_fired(void) { return state().fault.fired ? 1 : 0; }

HXP_API hxp_memory_count hxp_memory_live(OCIDuration duration) {
  hxp_memory_count count{0, 0};
  for (const auto &[p, block] : state().blocks) {
    if (block.duration != duration) continue;
    ++count.blocks;
    count.bytes += static_cast<long long>(block.size);
  }
  return count;
}

HXP_API long long hxp_memory_peak_bytes(void) { return state().peak_bytes; }

// Restarts from the current live bytes, not 0, so the peak is never below what is still allocated.
HXP_API void hxp_memory_peak_reset(void) { state().peak_bytes = state().live_bytes; }

HXP_API long long hxp_memory_bad_frees(void) { return state().bad_frees; }

HXP_API long long hxp_iterators_live(void) {
  long long n = 0;
  state().handles.for_each([&n](const void *, HandleKind kind) { n += kind == HandleKind::Iter; });
  return n;
}

HXP_API long long hxp_lobs_live(void) {
  long long n = 0;
  state().handles.for_each([&n](const void *, HandleKind kind) { n += kind == HandleKind::Lob; });
  return n;
}

}  // extern "C"
