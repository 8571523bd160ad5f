// What the relation and feature-set entry points hold for one call: the
// compiled relation, the staged first shape, a buffer shape of their own
// frame, each released on every way out, and the frame's arena for the
// work blocks of a small relation test; the decoding of a stored geometry
// into a slot and the raising of a geometry status under its database
// number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_relate.h"
#include "hxs_verify.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace mox {

// Compiled into the entry point's frame: a program is a few bytes, not
// worth a block of memory for every call.
struct RelationProgram {
  HxRelationProgram code[HX_RELATION_PROGRAM_MAX];
  int compile(const char *text) { return HxsCompareCompileInto(text, code); }
};

// The work block is released to the allocator it came from: the library's
// unless one is given.
struct StagedShape {
  HxsStagedShape staged{};
  const HxsAllocator *allocator = nullptr;
  StagedShape() = default;
  explicit StagedShape(const HxsAllocator *from) : allocator(from) {}
  StagedShape(const StagedShape &) = delete;
  StagedShape &operator=(const StagedShape &) = delete;
  ~StagedShape() {
    if (allocator == nullptr)
      HxsFree(staged.workBlock);
    else
      allocator->release(allocator->context, staged.workBlock);
  }
};

// The work blocks of one relation test of small shapes from a buffer of
// the entry point's frame, one after another while they fit, so that the
// test asks the memory service for none; past the buffer the library's
// allocator serves, and its blocks are freed on release. The buffer goes
// with the frame. Blocks are zero-filled, as the library's are.
class FrameArena {
 public:
  FrameArena() : allocator_{allocate, release, this} {}
  FrameArena(const FrameArena &) = delete;
  FrameArena &operator=(const FrameArena &) = delete;
  const HxsAllocator *allocator() const { return &allocator_; }

 private:
  // Enough for the stagings and contacts of shapes of some tens of points.
  static constexpr std::size_t kBytes = 4096;
  static constexpr std::size_t kAlign = alignof(std::max_align_t);

  bool holds(const void *block) const {
    const auto at = reinterpret_cast<std::uintptr_t>(block), base = reinterpret_cast<std::uintptr_t>(buffer_);
    return at >= base && at < base + kBytes;
  }
  static void *allocate(void *context, std::size_t bytes) {
    auto *arena = static_cast<FrameArena *>(context);
    const std::size_t at = (arena->used_ + kAlign - 1) / kAlign * kAlign;
    if (bytes > kBytes || at > kBytes - bytes) return HxsMalloc(bytes);
    arena->used_ = at + bytes;
    std::memset(arena->buffer_ + at, 0, bytes);
    return arena->buffer_ + at;
  }
  static void release(void *context, void *block) {
    if (block != nullptr && !static_cast<FrameArena *>(context)->holds(block)) HxsFree(block);
  }

  alignas(std::max_align_t) unsigned char buffer_[kBytes];
  std::size_t used_ = 0;
  HxsAllocator allocator_;
};

// Live and empty in the given reference.
struct BufferFeature {
  ZuvContext *ctx;
  ZuvFeature feature{};
  BufferFeature(ZuvContext *c, HxCoordRef *ref) : ctx(c) {
    MoxActivateShape(&feature.shape);
    feature.shape.coordRef = ref;
  }
  ~BufferFeature() {
    HxsShapeSortStoreFree(&feature.shape);
    MoxFeatureFree(ctx, &feature);
  }
  BufferFeature(const BufferFeature &) = delete;
  BufferFeature &operator=(const BufferFeature &) = delete;
};

// Decodes stored points into slot 1 to 4 as the given entity; a nil
// geometry (no points, entity 0) decodes into the slot's feature as it is.
// The failure's own 20011 raised unless the growth already raised.
inline bool decode_into_slot(ZuvContext *ctx, int slot, int32_t n, int32_t kind, const unsigned char *bytes,
                             const char *failure) {
  ZuvFeature &feature = ctx->slots[slot - 1].feature;
  feature.shape.entity = static_cast<int16_t>(kind);
  const bool nil = n == 0 && kind == 0;
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, bytes, nullptr, nullptr, slot, nil ? &feature : nullptr);
      rc != 0) {
    if (rc != -1) raise_fixed(ctx->callCtx, MOX_E_GENERATE_SHAPE, failure);
    return false;
  }
  return true;
}

// A database number raised with its table text; -1.
inline int raise_number(ZuvContext *ctx, int number) {
  char table[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(number, table);
  return ZUV_raise_application_error(ctx, number, "%s", table);
}

inline int raise_status(ZuvContext *ctx, int status) { return raise_number(ctx, MoxHxToOracleError(status)); }

}  // namespace mox
