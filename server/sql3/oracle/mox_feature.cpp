// GetFeature: a stored geometry's counts, offsets and coordinates handed to
// the database's collections, one element at a time.
#include "server/sql3/oracle/mox_feature.h"

#include "server/sql3/oracle/mox_entry_blocks.hpp"
#include "server/sql3/oracle/mox_shape_arrays.hpp"

namespace {

using mox::raise_fixed;

// Five points whose sides run along the axes, in either turning order; the
// fifth point is not compared.
bool axis_rectangle(const HxSimplePoint *p) {
  // The first line fits a ring whose first side is horizontal, such as (0,0) (4,0) (4,2) (0,2);
  // the second fits one whose first side is vertical, such as (0,0) (0,2) (4,2) (4,0). Coordinates
  // are compared exactly, without a tolerance.
  return (p[1].x == p[2].x && p[0].y == p[1].y && p[3].x == p[0].x && p[3].y == p[2].y) ||
         (p[1].x == p[0].x && p[1].y == p[2].y && p[3].x == p[2].x && p[3].y == p[0].y);
}

}  // namespace

extern "C" {

void GetFeature(OCIExtProcContext *callCtx, MOX_SPATIAL_REF_PARAMS, OCINumber *numPoints,
                OCINumber *entity, OCILobLocator *points, short pointsInd, OCINumber *outNumPoints,
                short *outNumPointsInd, OCINumber *outType, OCINumber *outNumParts,
                OCIColl **partOffsets, short *partOffsetsInd, OCINumber *outNumRings,
                OCIColl **ringOffsets, short *ringOffsetsInd, OCINumber *outRectangle,
                OCIColl **xValues, short *xInd, OCIColl **yValues, short *yInd, OCIColl **,
                short *zInd, OCIColl **, short *mInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  // Locals are destroyed in reverse order on every return below: first cache, which refers to the
  // shape inside the context, then cref, and end_of_call last.
  const mox::CallEnd end_of_call(ctx);
  mox::CallCoordRef cref;
  HxShape *shape = &ctx->slots[0].feature.shape;
  mox::SortCacheRelease cache{shape};
  int32_t n = 0, kind = 0;
  const mox::NumberArg numbers[] = {{numPoints, &n, nullptr, MOX_MSG_NUMPTS1_ARG},
                                    {entity, &kind, nullptr, MOX_MSG_NUMPTS2_ARG}};
  const mox::ShapeInput in{MOX_SPATIAL_REF_ARGS, points, pointsInd, false,
                           MOX_MSG_SPATIAL_REF_SHAPE1};
  // Decoding uses the count and type taken from the number arguments and the bytes in ctx->points,
  // so it runs only after preparation has succeeded.
  if (!mox::prepare_shape1(ctx, in, numbers, &cref.ref) ||
      !mox::decode_shape1(ctx, &cref.ref, ctx->points.ptr, n, kind))
    return;

  int type = 0;
  HxShapeGetType(shape, &type);
  mox::ShapeArrays a;
  if (!a.fetch(shape)) {
    using F = mox::ShapeArrays::Failure;
    // The query failures carry the library's status into their text; the memory failure uses a
    // fixed message without one.
    switch (a.failure) {
      case F::Parts: ZUV_raise_application_error(ctx, MOX_E_SHAPE_QUERY, MOX_MSG_NUM_PARTS_QUERY, a.status); break;
      case F::Points: ZUV_raise_application_error(ctx, MOX_E_SHAPE_QUERY, MOX_MSG_NUM_POINTS_QUERY, a.status); break;
      case F::Memory: raise_fixed(callCtx, MOX_E_MEMORY, MOX_MSG_ALLOCATING_MEMORY); break;
      default: ZUV_raise_application_error(ctx, MOX_E_SHAPE_QUERY, MOX_MSG_POINTS_QUERY, a.status); break;
    }
    return;
  }
  // An empty geometry is an ordinary result, not an error: the indicators say NULL, and no number
  // or collection element is written.
  if (a.numPoints == 0) {
    for (short *ind : {outNumPointsInd, partOffsetsInd, ringOffsetsInd, xInd, yInd, zInd, mInd})
      *ind = OCI_IND_NULL;
    ZUV_OciTerminate(ctx);
    return;
  }

  mox::Appender xs(ctx, xValues), ys(ctx, yValues), parts(ctx, partOffsets), rings(ctx, ringOffsets);
  // A failed service takes back every element appended, so that no partial
  // list reaches the database.
  auto failed = [&] {
    // All four lists are trimmed, even those not yet started, because a failure can come at any
    // stage.
    for (mox::Appender *c : {&xs, &ys, &parts, &rings}) c->trim_all();
    mox::raise_service_failure(ctx);
  };
  // The rectangle flag starts at 0 and becomes 1 only in the last test below.
  if (mox::try_set_int(ctx, outRectangle, 0) != 0 ||
      mox::try_set_int(ctx, outNumPoints, a.numPoints) != 0)
    return failed();
  *outNumPointsInd = OCI_IND_NOTNULL;
  // All x values go in before the y values, both in point order, so equal positions belong to one
  // point. The indicators change only once both lists are complete.
  for (int i = 0; i < a.numPoints; ++i)
    if (!xs.append_real(a.xy.get()[i].x)) return failed();
  for (int i = 0; i < a.numPoints; ++i)
    if (!ys.append_real(a.xy.get()[i].y)) return failed();
  *xInd = *yInd = OCI_IND_NOTNULL;
  if (mox::try_set_int(ctx, outType, type) != 0 || mox::try_set_int(ctx, outNumParts, a.parts) != 0)
    return failed();

  const bool hasRings = a.ringOffsets != nullptr;
  if (a.parts == 0) {
    if (mox::try_set_int(ctx, outNumParts, 0) != 0 || mox::try_set_int(ctx, outNumRings, 0) != 0)
      return failed();
    *partOffsetsInd = OCI_IND_NULL;
  } else {
    for (int k = 0; k < a.parts; ++k)
      if (!parts.append(a.partOffsets.get()[k])) return failed();
    *partOffsetsInd = OCI_IND_NOTNULL;
    // Parts without a ring array report zero rings and a NULL offset list.
    if (!hasRings) {
      if (mox::try_set_int(ctx, outNumRings, 0) != 0) return failed();
      *ringOffsetsInd = OCI_IND_NULL;
    } else {
      if (mox::try_set_int(ctx, outNumRings, a.rings) != 0) return failed();
      for (int r = 0; r < a.rings; ++r)
        if (!rings.append(a.ringOffsets.get()[r])) return failed();
      *ringOffsetsInd = OCI_IND_NOTNULL;
      // The count test comes first because axis_rectangle reads four points unchecked. Only shapes
      // with rings get here, so a five-point line through the same corners keeps 0.
      if (a.numPoints == 5 && axis_rectangle(a.xy.get()) && mox::try_set_int(ctx, outRectangle, 1) != 0)
        return failed();
    }
  }
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
