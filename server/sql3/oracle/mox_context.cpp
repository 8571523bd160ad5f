// The session context: found under the process's context key on every call
// of a session, built and filed on its first call; its buffers only grow.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "hxs_buffer.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace {

using mox::Grow;

// Set once the process's key has been generated; a failed generation
// leaves it clear, so that the next call tries again.
bool key_generated = false;

ub1 *key_bytes() { return reinterpret_cast<ub1 *>(&key); }

void set_call(ZuvContext *ctx, OCIExtProcContext *call) {
  ctx->callCtx = call;
  ctx->envhp = st_envhp;
  ctx->svchp = st_svchp;
  ctx->errhp = st_errhp;
}

// ---- Shape slots ---------------------------------------------------------

// Takes over an array the slot's shape holds instead of the slot's own
// block. Either the geometry library resized the block the slot handed out,
// moving it (the old block is then released already), or it added an array
// where the slot had handed out none (the slot's own block is still live:
// it takes the array in, or is released here). Every array a shape holds
// has room for its capacity.
//
// The library's blocks are of process duration; the slot keeps a session
// copy instead, so that the session's end releases it.
//
// An array the library added where none was lent was made at the shape's
// capacity, which an earlier, larger call may have set: the slot keeps its
// used part only, in its own block where that has room. Every take_back is
// followed by a hand_out, which hands out no more than the recorded room.
// Returns true when the library added the array.
template <class T>
bool take_back(ZuvContext *ctx, T *&held, T *&own, int32_t &capacity, T *lent,
               int32_t shape_capacity, int32_t used) {
  if (held == nullptr) return false;
  if (held == own) {
    capacity = std::max(capacity, shape_capacity);
    return false;
  }
  const bool added = lent == nullptr;
  const int32_t kept = std::max(shape_capacity, 0);
  const int32_t keep = added ? std::clamp(used, std::min(kept, 1), kept) : kept;
  const size_t bytes = size_t(keep) * sizeof(T);
  if (added && own != nullptr && capacity >= keep) {
    std::memcpy(own, held, bytes);
    mox::release(ctx, held);
    held = own;
    return true;
  }
  if (lent != own) mox::release(ctx, own);
  capacity = kept;
  if (void *copy = bytes > 0 ? mox::allocate_kept(ctx, int64_t(bytes)) : nullptr) {
    std::memcpy(copy, held, bytes);
    mox::release(ctx, held);
    held = static_cast<T *>(copy);
    capacity = keep;
  }
  own = held;
  return added;
}

void take_back(ZuvContext *ctx, ZuvShapeSlot &s) {
  HxShape &shape = s.feature.shape;
  const int32_t used = shape.numPoints;
  take_back(ctx, shape.points, s.points, s.pointsCapacity, s.lentPoints, shape.capacity, used);
  if (take_back(ctx, shape.z, s.z, s.zCapacity, s.lentZ, shape.capacity, used)) s.zmAdded = 1;
  if (take_back(ctx, shape.m, s.m, s.mCapacity, s.lentM, shape.capacity, used)) s.zmAdded = 1;
}

// What a slot hands its shape besides the x/y storage.
enum class ZmArrays { None, Own, AsHeld };

// Points the shape at the slot's storage, without the Z or M array the
// caller does not keep. Its capacity never exceeds what the blocks it holds
// were recorded with; an array it does not hold does not bound it.
void hand_out(ZuvShapeSlot &s, ZmArrays zm, bool keep_z = true, bool keep_m = true) {
  HxShape &shape = s.feature.shape;
  shape.points = s.points;
  if (zm == ZmArrays::None) {
    shape.z = nullptr;
    shape.m = nullptr;
  } else if (zm == ZmArrays::Own) {
    shape.z = s.z;
    shape.m = s.m;
  }
  if (!keep_z) shape.z = nullptr;
  if (!keep_m) shape.m = nullptr;
  s.lentPoints = shape.points;
  s.lentZ = shape.z;
  s.lentM = shape.m;
  int32_t capacity = s.pointsCapacity;
  // The library makes a Z or M array it adds at the shape's capacity: a slot
  // that has seen one added hands out no more than its Z and M storage
  // holds, which the next addition is then copied into.
  const bool bound = s.zmAdded != 0 && s.z != nullptr && s.m != nullptr;
  if (shape.z != nullptr || bound) capacity = std::min(capacity, s.zCapacity);
  if (shape.m != nullptr || bound) capacity = std::min(capacity, s.mCapacity);
  shape.capacity = s.points != nullptr ? capacity : 0;
}

void release_slot_arrays(ZuvContext *ctx, ZuvShapeSlot &s) {
  mox::release(ctx, s.points);
  mox::release(ctx, s.z);
  mox::release(ctx, s.m);
  s.points = nullptr;
  s.z = s.m = nullptr;
  s.pointsCapacity = s.zCapacity = s.mCapacity = 0;
}

struct SlotMessages {
  const char *points, *z, *m;
};
constexpr SlotMessages kShapeMessages = {MOX_MSG_NO_SHAPE_POINTS, MOX_MSG_NO_SHAPE_Z,
                                         MOX_MSG_NO_SHAPE_M};
constexpr SlotMessages kAllShapeMessages = {MOX_MSG_NO_ALLSHAPE_POINTS, MOX_MSG_NO_ALLSHAPE_Z,
                                            MOX_MSG_NO_ALLSHAPE_M};

int shape_allocate(ZuvContext *ctx, int slot, int64_t n, const SlotMessages &messages, bool keep_z,
                   bool keep_m) {
  if (ctx == nullptr || slot < 1 || slot > ZUV_SHAPE_SLOTS) return -1;
  ZuvShapeSlot &s = ctx->slots[slot - 1];
  HxShape &shape = s.feature.shape;
  take_back(ctx, s);
  // SHAPE4 owns no Z or M storage of its own until it grows.
  hand_out(s, slot < ZUV_SHAPE_SLOTS ? ZmArrays::Own : ZmArrays::AsHeld, keep_z, keep_m);
  if (n > shape.capacity) {
    // Growth keeps no contents: every array is replaced by a cleared one.
    const char *failed = nullptr;
    if (!mox::replace(ctx, &s.points, &s.pointsCapacity, n, ZUV_POINT_BYTES))
      failed = messages.points;
    else if (!mox::replace(ctx, &s.z, &s.zCapacity, n, ZUV_VALUE_BYTES))
      failed = messages.z;
    else if (!mox::replace(ctx, &s.m, &s.mCapacity, n, ZUV_VALUE_BYTES))
      failed = messages.m;
    if (failed != nullptr) {
      release_slot_arrays(ctx, s);
      hand_out(s, ZmArrays::None);
      return mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, failed);
    }
    hand_out(s, ZmArrays::Own, keep_z, keep_m);
  }
  return 0;
}

// ---- Building and releasing ----------------------------------------------

void release_context(ZuvContext *ctx) {
  for (ZuvShapeSlot &s : ctx->slots) {
    release_slot_arrays(ctx, s);
    mox::release(ctx, s.coordRef);
  }
  void *blocks[] = {ctx->points.base, ctx->points2.base, ctx->text.base, ctx->number,
                    ctx->xmlBlob.ptr, ctx->xmlText.ptr,  ctx->shpout.ptr, ctx->work.base,
                    ctx->shapeBuffer.base, ctx->scratch.ptr};
  for (void *block : blocks) mox::release(ctx, block);
  OCIMemoryFree(st_envhp, st_errhp, ctx);
}

// Releases a context that was not filed when building it fails.
struct PartialContext {
  ZuvContext *ctx;
  ~PartialContext() {
    if (ctx != nullptr) release_context(ctx);
  }
};

// Raises the pending OCI error under 20000; NULL.
ZuvContext *fail_with_oci_text(ZuvContext *ctx) {
  ZUV_raise_application_error(ctx, MOX_E_CONTEXT, "%s", ZUV_lastOciError(ctx));
  return nullptr;
}

bool build_slots(ZuvContext *ctx) {
  int32_t coordref_capacity = 0;
  for (int i = 0; i < ZUV_SHAPE_SLOTS; ++i) {
    ZuvShapeSlot &s = ctx->slots[i];
    const bool zm = i + 1 < ZUV_SHAPE_SLOTS;
    if (!mox::replace(ctx, &s.points, &s.pointsCapacity, ZUV_SLOT_POINTS_INITIAL,
                          ZUV_POINT_BYTES))
      return false;
    if (zm && (!mox::replace(ctx, &s.z, &s.zCapacity, ZUV_SLOT_POINTS_INITIAL,
                                 ZUV_VALUE_BYTES) ||
               !mox::replace(ctx, &s.m, &s.mCapacity, ZUV_SLOT_POINTS_INITIAL,
                                 ZUV_VALUE_BYTES)))
      return false;
    unsigned char *coordref = nullptr;
    if (!mox::replace(ctx, &coordref, &coordref_capacity, ZUV_SLOT_COORDREF_BYTES, 1))
      return false;
    s.coordRef = reinterpret_cast<HxCoordRef *>(coordref);
    HxsShapeSetActive(&s.feature.shape);
    s.feature.shape.coordRef = s.coordRef;
    hand_out(s, ZmArrays::None);
  }
  return true;
}

ZuvContext *build_context(OCIExtProcContext *call) {
  dvoid *block = nullptr;
  // The context lives in the session's memory: the session's end releases
  // it with its key.
  if (OCIMemoryAlloc(st_envhp, st_errhp, &block, OCI_DURATION_SESSION, sizeof(ZuvContext),
                     OCI_MEMORY_CLEARED) != OCI_SUCCESS) {
    mox::raise_fixed(call, MOX_E_CONTEXT, MOX_MSG_NO_CONTEXT_MEMORY);
    return nullptr;
  }
  auto *ctx = static_cast<ZuvContext *>(block);
  PartialContext partial{ctx};
  set_call(ctx, call);

  struct Initial {
    unsigned char **block;
    int32_t *capacity;
    const char *message;
  };
  const Initial buffers[] = {
      {&ctx->points.base, &ctx->points.capacity, MOX_MSG_NO_POINTS},
      {&ctx->points2.base, &ctx->points2.capacity, MOX_MSG_NO_POINTS2},
      {&ctx->text.base, &ctx->text.capacity, MOX_MSG_NO_TEXT},
      {&ctx->xmlBlob.ptr, &ctx->xmlBlob.capacity, MOX_MSG_NO_XML},
      {&ctx->xmlText.ptr, &ctx->xmlText.capacity, MOX_MSG_NO_XML_TEXT},
  };
  for (const Initial &b : buffers)
    if (!mox::replace(ctx, b.block, b.capacity, ZUV_BUFFER_INITIAL, 1)) {
      mox::raise_fixed(call, MOX_E_CONTEXT, b.message);
      return nullptr;
    }
  ctx->points.ptr = ctx->points.base;
  ctx->points2.ptr = ctx->points2.base;
  ctx->text.ptr = ctx->text.base;

  // From here on a failure raises the service's own text.
  oratext name[ZUV_NLS_NAME_SIZE] = {};
  if (OCINlsGetInfo(st_envhp, st_errhp, name, sizeof name, OCI_NLS_CHARACTER_SET) != OCI_SUCCESS)
    return fail_with_oci_text(ctx);
  // An id of 0 names the session's own set to every LOB transfer.
  ctx->charsetId = OCINlsCharSetNameToId(st_envhp, name);

  int32_t number_capacity = 0;
  if (!mox::replace(ctx, &ctx->number, &number_capacity, 1, sizeof(OCINumber)) ||
      !build_slots(ctx) ||
      !mox::replace(ctx, &ctx->shpout.ptr, &ctx->shpout.capacity, ZUV_SHPOUT_INITIAL_POINTS,
                        ZUV_POINT_BYTES) ||
      !mox::replace(ctx, &ctx->work.base, &ctx->work.capacity, ZUV_BUFFER_INITIAL, 1) ||
      !mox::replace(ctx, &ctx->shapeBuffer.base, &ctx->shapeBuffer.capacity,
                        ZUV_BUFFER_INITIAL, 1) ||
      !mox::replace(ctx, &ctx->scratch.ptr, &ctx->scratch.capacity, ZUV_SCRATCH_INITIAL, 1))
    return fail_with_oci_text(ctx);
  ctx->work.cursor = ctx->work.base;
  ctx->shapeBuffer.cursor = ctx->shapeBuffer.base;

  if (!key_generated) {
    ub4 generated = 0;
    if (OCIContextGenerateKey(st_envhp, st_errhp, &generated) != OCI_SUCCESS)
      return fail_with_oci_text(ctx);
    key = generated;
    key_generated = true;
  }
  if (OCIContextSetValue(st_envhp, st_errhp, OCI_DURATION_SESSION, key_bytes(), sizeof key, ctx) !=
      OCI_SUCCESS)
    return fail_with_oci_text(ctx);
  ctx->key = key;
  // Numbers are never given twice, so a context built at a freed one's
  // address is another session.
  static std::atomic<uint64_t> sessions{0};
  ctx->session = ++sessions;
  partial.ctx = nullptr;
  return ctx;
}

// Every slot's shape back on the slot's storage and coordinate reference,
// with what the geometry library grew or added taken into the slot's session
// blocks. The library's own blocks are of process duration: left on a slot
// past the session's last call, nothing would ever release them.
void settle_slots(ZuvContext *ctx) {
  for (ZuvShapeSlot &s : ctx->slots) {
    take_back(ctx, s);
    hand_out(s, ZmArrays::None);
    s.feature.shape.coordRef = s.coordRef;
  }
}

// A later call of the session: cursors back at their bases and every slot
// settled (a call that ended without CallEnd may have left arrays on one).
void prepare_for_call(ZuvContext *ctx, OCIExtProcContext *call) {
  set_call(ctx, call);
  for (ZuvBuffer *b : {&ctx->points, &ctx->points2, &ctx->text}) {
    b->ptr = b->base;
    b->length = 0;
  }
  ctx->shapeBuffer.cursor = ctx->shapeBuffer.base;
  settle_slots(ctx);
}

}  // namespace

// ---- Growth helpers shared by the call layer -------------------------------

namespace mox {

int raise_fixed(OCIExtProcContext *call, int number, const char *text) {
  ociepmsg(call, number, reinterpret_cast<oratext *>(const_cast<char *>(text)), std::strlen(text));
  return -1;
}

void end_call(ZuvContext *ctx) {
  if (ctx != nullptr) settle_slots(ctx);
}

void release(ZuvContext *ctx, void *block) {
  // The memory service counts a free of NULL as a bad free.
  if (block != nullptr) OCIMemoryFree(ctx->envhp, ctx->errhp, block);
}

bool release_for_growth(ZuvContext *ctx, void *block) {
  return block == nullptr || OCIMemoryFree(ctx->envhp, ctx->errhp, block) == OCI_SUCCESS;
}

namespace {

void *allocate_for(ZuvContext *ctx, int64_t bytes, OCIDuration duration) {
  if (bytes < 0 || bytes > kMaxBlockBytes) return nullptr;
  dvoid *block = nullptr;
  if (OCIMemoryAlloc(ctx->envhp, ctx->errhp, &block, duration, static_cast<ub4>(bytes),
                     OCI_MEMORY_CLEARED) != OCI_SUCCESS)
    return nullptr;
  return block;
}

}  // namespace

void *allocate(ZuvContext *ctx, int64_t bytes) {
  return allocate_for(ctx, bytes, OCI_DURATION_PROCESS);
}

void *allocate_kept(ZuvContext *ctx, int64_t bytes) {
  return allocate_for(ctx, bytes, OCI_DURATION_SESSION);
}

}  // namespace mox

extern "C" {

ZuvContext *ZUV_init_ctx(OCIExtProcContext *callCtx) {
  OCIEnv *env = nullptr;
  OCISvcCtx *svc = nullptr;
  OCIError *err = nullptr;
  if (ociepgoe(callCtx, &env, &svc, &err) != OCI_SUCCESS) {
    mox::raise_fixed(callCtx, MOX_E_CONTEXT, MOX_MSG_NO_CONNECTION);
    return nullptr;
  }
  st_envhp = env;
  st_svchp = svc;
  st_errhp = err;
  dvoid *value = nullptr;
  if (OCIContextGetValue(env, err, key_bytes(), sizeof key, &value) != OCI_SUCCESS) {
    mox::raise_fixed(callCtx, MOX_E_CONTEXT, MOX_MSG_NO_CONTEXT);
    return nullptr;
  }
  auto *ctx = static_cast<ZuvContext *>(value);
  if (ctx == nullptr) {
    ctx = build_context(callCtx);
    if (ctx == nullptr) return nullptr;
  } else {
    prepare_for_call(ctx, callCtx);
  }
  pHandle = ctx;
  HxsSetScratchProvider(ZUV_buffer_scratch);
  if (OCIFileInit(env, err) != OCI_SUCCESS) return fail_with_oci_text(ctx);
  return ctx;
}

void ZUV_OciTerminate(ZuvContext *ctx) { (void)ctx; }

int ZUV_alloc_points_buffer(ZuvContext *ctx, int64_t bytes, unsigned char **out, int which) {
  ZuvBuffer &b = which == 1 ? ctx->points : ctx->points2;
  const Grow g = mox::grow(ctx, &b.base, &b.capacity, bytes, 1);
  if (g != Grow::Reused) b.ptr = b.base;
  if (g == Grow::Failed) return mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_POINTS2);
  if (out != nullptr) *out = b.ptr;
  return 0;
}

int ZUV_alloc_shptxt_buffer(ZuvContext *ctx, int64_t n, const void *xy, const void *z,
                            const void *m) {
  (void)xy;
  // Characters a point may take as text, with and without Z and M.
  const int64_t per_point = m != nullptr ? 103 : z != nullptr ? 78 : 53;
  const int64_t bytes = 30 + 3 * n + per_point * n;
  ZuvBuffer &b = ctx->text;
  const Grow g = mox::grow(ctx, &b.base, &b.capacity, bytes, 1);
  if (g != Grow::Reused) b.ptr = b.base;
  return g == Grow::Failed ? mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_SHPTXT) : 0;
}

int ZUV_alloc_xmltxt_buffer(ZuvContext *ctx, int64_t bytes) {
  if (mox::grow(ctx, &ctx->xmlText.ptr, &ctx->xmlText.capacity, bytes, 1) != Grow::Failed) return 0;
  ZUV_raise_application_error(ctx, MOX_E_MEMORY, "%s", ZUV_lastOciError(ctx));
  return MOX_E_MEMORY;
}

int ZUV_shpbuf_allocate(ZuvContext *ctx, int64_t points) {
  return mox::grow(ctx, &ctx->shpout.ptr, &ctx->shpout.capacity, points, ZUV_POINT_BYTES) ==
                 Grow::Failed
             ? mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_SHPOUT)
             : 0;
}

int ZUV_alloc_shape_buffer(ZuvContext *ctx, int64_t bytes, unsigned char **out) {
  auto &b = ctx->shapeBuffer;
  const Grow g = mox::grow(ctx, &b.base, &b.capacity, bytes, 1);
  if (g != Grow::Reused) b.cursor = b.base;
  if (g == Grow::Failed)
    return mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_SHAPE_BUFFER);
  if (out != nullptr) *out = b.cursor;
  return 0;
}

int ZUV_workspace_base_alloc(ZuvContext *ctx, int64_t bytes) {
  auto &w = ctx->work;
  const Grow g = mox::grow(ctx, &w.base, &w.capacity, bytes, 1);
  w.cursor = w.base;
  return g == Grow::Failed ? mox::raise_fixed(ctx->callCtx, MOX_E_CONTEXT, MOX_MSG_NO_WORKSPACE)
                           : 0;
}

int ZUV_shape_allocate(ZuvContext *ctx, int slot, int64_t n) {
  return shape_allocate(ctx, slot, n, kShapeMessages, true, true);
}

int ZUV_shape_allocate_zm(ZuvContext *ctx, int slot, int64_t n, int keepZ, int keepM) {
  return shape_allocate(ctx, slot, n, kAllShapeMessages, keepZ != 0, keepM != 0);
}

void ZUV_debugf(ZuvContext *ctx, const char *text) {
  (void)ctx;
  (void)text;
}

void ZUV_print_msg(ZuvContext *ctx, const char *text) {
  char line[128];
  std::snprintf(line, sizeof line, "%s\n", text != nullptr ? text : "");
  ZUV_debugf(ctx, line);
}

}  // extern "C"
