// The stand-in's state: handles and their registry, sessions, calls, memory
// blocks, error texts, service counters and the armed fault. One instance per
// process, inside the services library, shared by the harness, the tests and
// every library that calls the services.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "handle_table.h"
#include "hxp_standin.h"

namespace hxp {

struct Session;

enum class HandleKind : std::uint8_t { Env, Svc, Err, Call, Lob, Coll, Iter };

// Error numbers of the stand-in's own texts ("HXP-nnnnn: ...").
enum class ErrorCode : int {
  InvalidArgument = 1,
  NumericOverflow = 2,
  NotFinite = 3,
  InvalidNumber = 4,
  OutOfMemory = 5,
  UnknownBlock = 6,
  BufferTooSmall = 7,
  LobOffset = 8,
  BadCharacter = 9,
  InjectedFault = 10,
  Unsupported = 11,
  CollectionIndex = 12,
  NoOpenCall = 13,
};

struct RaisedError {
  int number;
  std::string text;
};

}  // namespace hxp

struct OCIEnv {
  hxp::Session *session;
};
struct OCISvcCtx {
  hxp::Session *session;
};
struct OCIError {
  hxp::Session *session;
  bool pending = false;
  int code = 0;
  std::string text;
};
struct OCIExtProcContext {
  hxp::Session *session;
  std::vector<hxp::RaisedError> raised;
};
struct OCILobLocator {
  hxp_lob_kind kind;
  std::string bytes;         // BLOB contents
  std::u16string chars;      // CLOB contents, UTF-16 code units
  mutable std::string utf8;  // CLOB contents as handed to the harness
};
struct OCIColl {
  struct Element {
    OCINumber number{};
    OCILobLocator *lob = nullptr;  // owned by the collection
    OCIInd ind = OCI_IND_NOTNULL;
  };
  hxp_coll_kind kind;
  std::deque<Element> elements;  // a deque keeps handed-out addresses stable
};
struct OCIIter {
  const OCIColl *coll;
  std::size_t next = 0;
};

namespace hxp {

struct Session {
  OCIEnv env{this};
  OCISvcCtx svc{this};
  OCIError err{this, false, 0, {}};
  unsigned short charset_id;
  std::map<std::string, void *> values;
  long long values_set = 0;
  OCIExtProcContext *call = nullptr;
};

struct Block {
  std::size_t size;
  OCIDuration duration;
  const void *owner;  // the session or call whose end releases the block
};

struct State {
  HandleTable<HandleKind> handles;
  std::unordered_map<void *, Block> blocks;
  // Live blocks by owner, so that the end of a call or session that holds
  // none (most calls) does not look through every block of the process.
  std::unordered_map<const void *, long long> owned;
  long long bad_frees = 0;
  long long calls[HXP_SVC_COUNT] = {};
  struct {
    bool armed = false;
    bool fired = false;
    hxp_service service = HXP_SVC_COUNT;
    long long remaining = 0;
  } fault;
  std::uint32_t next_key = 0x48580001u;
  // Ended call contexts are kept a while before they are freed, so that a
  // context used after its call is refused rather than mistaken for a later
  // one at the same address; the oldest go once kEndedCallsKept are kept.
  std::deque<OCIExtProcContext *> ended_calls;
  long long live_bytes = 0;  // of every duration
  long long peak_bytes = 0;  // the most live bytes since the last reset
};

// Never destroyed, so that blocks the library keeps for the life of the
// process stay reachable at exit.
State &state();

bool is_live(const void *handle, HandleKind kind);
void register_handle(const void *handle, HandleKind kind);
void unregister_handle(const void *handle);

// The session an environment, service-context or error handle belongs to.
Session *session_of(const void *handle);

// Leaves an error on the handle (when it is a live error handle) and
// answers OCI_ERROR.
sword fail(OCIError *err, ErrorCode code, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

// Start of every counted service call: counts it, checks the error handle
// (when the service takes one), clears its pending error and fires the armed
// fault. status() is OCI_SUCCESS when the service may go on.
class ServiceCall {
 public:
  ServiceCall(hxp_service service, OCIError *err, bool takes_error_handle = true);
  sword status() const { return status_; }
  bool ok() const { return status_ == OCI_SUCCESS; }

 private:
  sword status_ = OCI_SUCCESS;
};

// Contents of memory the service hands out without clearing: a pattern, so
// that reliance on cleared memory shows. Optimised builds (the benchmarks)
// hand it out as it comes, as the database does; sanitizer and unoptimised
// builds fill it.
inline constexpr unsigned char kUnclearedByte = 0xA5;
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
inline constexpr bool kFillUncleared = true;
#else
inline constexpr bool kFillUncleared = false;
#endif

inline constexpr std::size_t kEndedCallsKept = 4096;

void *allocate_block(std::size_t size, OCIDuration duration, const void *owner, bool cleared);
void release_blocks_of(const void *owner);
// Frees a live block and drops it from the accounting.
void free_block(void *block);

}  // namespace hxp
