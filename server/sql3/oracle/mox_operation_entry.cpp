// The shared steps of the operation entry points.
#include "server/sql3/oracle/mox_operation_entry.hpp"

#include <cstdio>

#include "server/sql3/oracle/mox_operation_routines.h"

namespace mox {

bool read_stored_shape(ZuvContext *ctx, HxCoordRef *ref, OCILobLocator *lob, int32_t n, int32_t kind, int slot,
                       const char *failure) {
  unsigned char *bytes = nullptr;
  // The bytes stay in the context's buffer and are not copied, so they last only until that buffer
  // is next filled. Slot 1 selects the first buffer and any other value the second.
  if (ZUV_read_geometry_shape(ctx, lob, &bytes, slot) != 0) return false;
  return decode_stored_shape(ctx, ref, bytes, n, kind, slot, failure);
}

bool decode_stored_shape(ZuvContext *ctx, HxCoordRef *ref, const unsigned char *bytes, int32_t n, int32_t kind,
                         int slot, const char *failure) {
  // Slots are numbered from 1 here and from 0 in the array, so slot must be at least 1.
  ZuvFeature &feature = ctx->slots[slot - 1].feature;
  feature.shape.coordRef = ref;
  feature.shape.entity = static_cast<int16_t>(kind);
  const bool nil = n == 0 && kind == 0;
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, bytes, nullptr, nullptr, slot, nil ? &feature : nullptr); rc != 0) {
    // A status of -1 has been raised already; any other is raised here, so false always leaves
    // exactly one error for the caller.
    if (rc != -1) raise_fixed(ctx->callCtx, MOX_E_GENERATE_SHAPE, failure);
    return false;
  }
  return true;
}

int write_result(ZuvContext *ctx, FrameFeature &result, const ResultBlock &b) {
  ZuvGeometryAttrs attrs{};
  unsigned char *bytes = nullptr;
  int32_t count = 0;
  // The status goes back without being raised, which leaves the caller to report it, for instance
  // through report_operation.
  if (const int rc = MoxShapeGetParams(ctx, &result.feature, 0, &attrs, &bytes, &count); rc != 0) return rc;
  ZUV_set_geometry(ctx, &attrs, b.numPoints, b.numPointsInd, b.entity, b.minx, b.miny, b.maxx, b.maxy, b.minz,
                   b.minzInd, b.maxz, b.maxzInd, b.minm, b.minmInd, b.maxm, b.maxmInd, b.area, b.len, bytes, count,
                   b.points, b.pointsInd);
  return 0;
}

void report_operation(ZuvContext *ctx, int code, int status) {
  char text[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(status, text);
  // A union or symmetric difference of two kinds is refused only where
  // the result would hold pieces of two dimensions.
  if (status == MOX_E_INCOMPATIBLE_SHAPES && (code == MOX_OP_UNION || code == MOX_OP_SYMMETRIC_DIFF))
    std::snprintf(text, sizeof text, "%s", MOX_MSG_MIXED_DIMENSIONS);
  // The size has to match the bound of 32 that S_get_operation writes with.
  char name[32];
  S_get_operation(code, name);
  // Numbers above MOX_E_CONTEXT are raised as they are, and all others under MOX_E_INVALID_SHAPE.
  // A union has no row in the name table, so its text is raised without a name.
  const int number = status > MOX_E_CONTEXT ? status : MOX_E_INVALID_SHAPE;
  if (name[0] != 0)
    ZUV_raise_application_error(ctx, number, MOX_MSG_OPERATION_FAILED, name, text);
  else
    ZUV_raise_application_error(ctx, number, "%s", text);
}

}  // namespace mox
