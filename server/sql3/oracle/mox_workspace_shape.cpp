// Ring parsing, shell ordering, verification and staging for the server,
// run by the geometry library's own routines with their work blocks in the
// session workspace, so that the library and server roads cannot drift.
//
// The library routines may hold several blocks at once (the verification
// block, then the direction index and the rebuilt rings built from it), so
// blocks are laid out one after another. The workspace is only grown while
// no block is in use; a block that does not fit beside live ones comes from
// a block of its own for this call, and the workspace grows to the call's
// peak afterwards, so that the next call of the same size allocates nothing.
// A block the routine asks for uncleared (its arrays are written before
// they are read) is handed out as the workspace holds it.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace {

constexpr size_t kAlign = 16;
// Blocks a library routine holds at once; it needs four at most.
constexpr int kMaxLive = 16;

class WorkspaceArena {
 public:
  explicit WorkspaceArena(ZuvContext *ctx) : ctx_(ctx) {}
  WorkspaceArena(const WorkspaceArena &) = delete;
  WorkspaceArena &operator=(const WorkspaceArena &) = delete;
  ~WorkspaceArena() {
    for (int i = 0; i < live_; ++i)
      if (blocks_[i].own) mox::release(ctx_, blocks_[i].at);
  }

  const HxsAllocator *allocator() const { return &allocator_; }
  bool failed() const { return failed_; }

  // Grows the workspace to the call's peak once nothing is in use. A
  // failure here loses no result, so it raises nothing; the next call that
  // needs the room grows it again.
  void finish() {
    auto &w = ctx_->work;
    if (live_ == 0 && !failed_ && peak_ > static_cast<uint64_t>(w.capacity)) {
      mox::grow(ctx_, &w.base, &w.capacity, static_cast<int64_t>(peak_), 1);
      w.cursor = w.base;
    }
  }

 private:
  struct Live {
    unsigned char *at;
    uint64_t bytes;
    uint64_t place; // where it would lie in a workspace large enough
    bool own;       // a block of its own, not in the workspace
  };

  static void *allocate(void *self, size_t bytes) {
    return static_cast<WorkspaceArena *>(self)->take(bytes, true);
  }
  // The routines ask for it only for arrays they write before reading.
  static void *allocate_uncleared(void *self, size_t bytes) {
    return static_cast<WorkspaceArena *>(self)->take(bytes, false);
  }
  static void release(void *self, void *block) {
    if (block != nullptr) static_cast<WorkspaceArena *>(self)->give_back(block);
  }

  void *fail() {
    if (!failed_) mox::raise_fixed(ctx_->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_WORKSPACE);
    failed_ = true;
    return nullptr;
  }

  void *take(size_t requested, bool cleared) {
    if (failed_ || live_ == kMaxLive) return fail();
    // Sizes in 64 bits; the workspace takes at most kMaxBlockBytes in all.
    const uint64_t limit = static_cast<uint64_t>(mox::kMaxBlockBytes);
    if (requested > limit - kAlign) return fail();
    const uint64_t bytes = (static_cast<uint64_t>(requested) + kAlign - 1) & ~uint64_t{kAlign - 1};
    if (bytes > limit - placed_) return fail();
    auto &w = ctx_->work;
    if (live_ == 0) {
      used_ = 0;
      // Nothing is read from the workspace: a plain request is safe.
      if (bytes > static_cast<uint64_t>(w.capacity)) {
        const uint64_t want = std::max(bytes, peak_);
        if (ZUV_workspace_base_alloc(ctx_, static_cast<int64_t>(want)) != 0) {
          failed_ = true;
          return nullptr;
        }
      }
    }
    Live block{nullptr, bytes, placed_, false};
    if (w.base != nullptr && bytes <= static_cast<uint64_t>(w.capacity) - used_) {
      block.at = w.base + used_;
      if (cleared) std::memset(block.at, 0, static_cast<size_t>(bytes));
      used_ += bytes;
      w.cursor = w.base + used_;
    } else {
      block.at = static_cast<unsigned char *>(mox::allocate(ctx_, static_cast<int64_t>(bytes)));
      if (block.at == nullptr) return fail();
      block.own = true;
    }
    blocks_[live_++] = block;
    placed_ += bytes;
    peak_ = std::max(peak_, placed_);
    return block.at;
  }

  void give_back(void *p) {
    int i = live_ - 1;
    while (i >= 0 && blocks_[i].at != p) --i;
    if (i < 0) return;
    const Live block = blocks_[i];
    std::copy(blocks_ + i + 1, blocks_ + live_, blocks_ + i);
    --live_;
    placed_ = 0;
    for (int k = 0; k < live_; ++k) placed_ = std::max(placed_, blocks_[k].place + blocks_[k].bytes);
    if (block.own) mox::release(ctx_, block.at);
    // Blocks never move: the workspace is taken up to the end of its last
    // live block.
    used_ = 0;
    unsigned char *base = ctx_->work.base;
    for (int k = 0; k < live_; ++k)
      if (!blocks_[k].own)
        used_ = std::max(used_, static_cast<uint64_t>(blocks_[k].at - base) + blocks_[k].bytes);
    ctx_->work.cursor = base + used_;
  }

  ZuvContext *ctx_;
  HxsAllocator allocator_{allocate, release, this, allocate_uncleared};
  Live blocks_[kMaxLive] = {};
  int live_ = 0;
  uint64_t used_ = 0;  // workspace bytes from the base up to the last live block's end
  // The end of the last live block in a workspace that held them all: the
  // layout the same call gets once the workspace has grown to the peak.
  uint64_t placed_ = 0;
  uint64_t peak_ = 0;
  bool failed_ = false;
};

// Runs a library routine on the session workspace; -1 once it failed to
// get workspace memory (20000 raised then).
template <class Routine>
int on_workspace(ZuvContext *ctx, HxShape *shape, Routine routine) {
  if (ctx == nullptr || shape == nullptr) return HX_E_NULL_ARGUMENT;
  WorkspaceArena arena(ctx);
  const int rc = routine(shape, arena.allocator());
  if (arena.failed()) return -1;
  arena.finish();
  return rc;
}

// The staging's one block: the workspace itself, from its base, as a plain
// request (nothing else of the workspace is in use then). Reclaiming it is
// the workspace's business, so release does nothing.
class WorkspaceBase {
 public:
  explicit WorkspaceBase(ZuvContext *ctx) : ctx_(ctx) {}
  const HxsAllocator *allocator() const { return &allocator_; }
  bool failed() const { return failed_; }

 private:
  static void *allocate(void *self, size_t bytes) {
    auto *w = static_cast<WorkspaceBase *>(self);
    // A size past what the workspace takes fails as a failed growth does;
    // the growth raises 20000 itself.
    if (bytes > static_cast<uint64_t>(mox::kMaxBlockBytes)) {
      mox::raise_fixed(w->ctx_->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_WORKSPACE);
      w->failed_ = true;
      return nullptr;
    }
    if (ZUV_workspace_base_alloc(w->ctx_, static_cast<int64_t>(bytes)) != 0) {
      w->failed_ = true;
      return nullptr;
    }
    std::memset(w->ctx_->work.base, 0, bytes);
    return w->ctx_->work.base;
  }
  static void release(void *, void *) {}

  ZuvContext *ctx_;
  HxsAllocator allocator_{allocate, release, this};
  bool failed_ = false;
};

}  // namespace

extern "C" {

int Hx_StageShape(ZuvContext *ctx, HxsStagedShape *staged, const HxIntEnvelope *window) {
  if (ctx == nullptr || staged == nullptr || staged->shape == nullptr) return HX_E_NULL_ARGUMENT;
  WorkspaceBase base(ctx);
  const int rc = HxsStageShapeWith(staged, window, base.allocator());
  return base.failed() ? -1 : rc;
}

int S_ParsePolys(ZuvContext *ctx, HxShape *shape, int mode) {
  if (mode != 0 && mode != 1) return HX_E_INVALID_VALUE;
  return on_workspace(ctx, shape, mode == 0 ? HxsVerrotWith : HxsParsePolysWith);
}

int S_OrderShells(ZuvContext *ctx, HxShape *shape) {
  return on_workspace(ctx, shape, HxsOrderShellsWith);
}

int Hx_ShapeVerify(ZuvContext *ctx, HxShape *shape) {
  return on_workspace(ctx, shape, HxsShapeVerifyWith);
}

}  // extern "C"
