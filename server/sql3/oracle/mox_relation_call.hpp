// What the relation and feature-set entry points hold for one call: the
// compiled relation, the staged first shape, a buffer shape of their own
// frame, each released on every way out; the decoding of a stored geometry
// into a slot and the raising of a geometry status under its database
// number.
#pragma once

#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace mox {

struct RelationProgram {
  HxRelationProgram *code = nullptr;
  RelationProgram() = default;
  RelationProgram(const RelationProgram &) = delete;
  RelationProgram &operator=(const RelationProgram &) = delete;
  ~RelationProgram() { HxCodeFree(code); }
};

struct StagedShape {
  HxsStagedShape staged{};
  StagedShape() = default;
  StagedShape(const StagedShape &) = delete;
  StagedShape &operator=(const StagedShape &) = delete;
  ~StagedShape() { HxsFree(staged.workBlock); }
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
