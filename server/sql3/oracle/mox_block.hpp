// Blocks of the session context and the raising of fixed messages, shared by
// the call layer's routines.
#pragma once

#include <cstdint>

#include "server/sql3/oracle/mox_call.h"

namespace mox {

// Capacities are 32-bit signed counts and the memory service takes 32-bit
// sizes: larger blocks are refused before anything is freed.
inline constexpr int64_t kMaxBlockBytes = INT32_MAX;

// Raises a fixed text through the call context; -1.
int raise_fixed(OCIExtProcContext *call, int number, const char *text);

// Ends the call on the context: every slot's shape is put back on the
// slot's storage, and arrays the geometry library grew or added on it are
// copied into the slot's session blocks and their own blocks released.
// Nothing a call hands its caller lives in a slot.
void end_call(ZuvContext *ctx);

// Ends the call when the entry point returns, on every road out of it:
// declared right after ZUV_init_ctx succeeds, so that it is destroyed after
// everything else the entry point made.
class CallEnd {
 public:
  explicit CallEnd(ZuvContext *ctx) : ctx_(ctx) {}
  ~CallEnd() { end_call(ctx_); }
  CallEnd(const CallEnd &) = delete;
  CallEnd &operator=(const CallEnd &) = delete;

 private:
  ZuvContext *ctx_;
};

// Frees a block of the context; NULL is skipped.
void release(ZuvContext *ctx, void *block);
// The same; false when the service refuses the free (the block stays live).
bool release_for_growth(ZuvContext *ctx, void *block);
// A cleared block of process duration, or NULL: working memory of one
// call, released before the call returns.
void *allocate(ZuvContext *ctx, int64_t bytes);
// A cleared block of session duration, or NULL: the context's own buffers,
// which the session's end releases whatever the library kept in them.
void *allocate_kept(ZuvContext *ctx, int64_t bytes);

// Replaces the block by a cleared one of units x unit_bytes. When the size
// is refused or the free is refused the old block stays; when the
// allocation fails the record holds no block and capacity 0.
template <class T>
bool replace(ZuvContext *ctx, T **block, int32_t *capacity, int64_t units, int64_t unit_bytes) {
  if (units < 0 || units > kMaxBlockBytes / unit_bytes) return false;
  if (!release_for_growth(ctx, *block)) return false;
  *block = nullptr;
  *capacity = 0;
  void *fresh = allocate_kept(ctx, units * unit_bytes);
  if (fresh == nullptr) return false;
  *block = static_cast<T *>(fresh);
  *capacity = static_cast<int32_t>(units);
  return true;
}

enum class Grow { Reused, Grown, Failed };

// A buffer large enough is reused unchanged; otherwise it is replaced.
template <class T>
Grow grow(ZuvContext *ctx, T **block, int32_t *capacity, int64_t units, int64_t unit_bytes) {
  if (units <= *capacity) return Grow::Reused;
  return replace(ctx, block, capacity, units, unit_bytes) ? Grow::Grown : Grow::Failed;
}

}  // namespace mox
