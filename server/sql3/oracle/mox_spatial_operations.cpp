// Spatial_Operations2 and Spatial_Operations1: ST_Difference, ST_Union,
// ST_SymmetricDiff and ST_Intersection of two stored geometries, in one
// spatial reference or in one each. The second geometry is worked on as a
// copy in the first geometry's reference, so that no result is ever
// computed on two unit systems.
#include "hx_coordref.h"
#include "hx_reproject.h"
#include "hx_status.h"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_operation_entry.hpp"
#include "server/sql3/oracle/mox_operation_routines.h"
#include "server/sql3/oracle/mox_operations.h"
#include "server/sql3/oracle/mox_spatial_relations.h"

namespace {

struct SpatialRefBlock {
  OCINumber *srid, *falseX, *falseY, *xyUnits, *falseZ, *zUnits, *falseM, *mUnits;
  char *description;
  short descriptionInd;
  OCINumber *unread;
};

struct GeometryBlock {
  OCINumber *numPoints, *entity;
  OCILobLocator *points;
  short pointsInd;
};

using Operation = int (*)(ZuvContext *, HxShape *, HxShape *, HxShape *);

Operation operationOf(int code) {
  switch (code) {
    case MOX_OP_DIFFERENCE: return S_st_difference;
    case MOX_OP_UNION: return S_st_union;
    case MOX_OP_SYMMETRIC_DIFF: return S_st_symmetricdiff;
    case MOX_OP_INTERSECTION: return S_st_intersection;
    default: return nullptr;
  }
}

bool convert(ZuvContext *ctx, const SpatialRefBlock &b, const char *failure, ZuvSpatialRefArgs *sr) {
  if (ZUV_try_get_pls_spref(ctx, b.srid, b.falseX, b.falseY, b.xyUnits, b.falseZ, b.zUnits, b.falseM, b.mUnits,
                            b.description, b.descriptionInd, b.unread, sr) == 0)
    return true;
  mox::raise_fixed(ctx->callCtx, MOX_E_SPATIAL_REF, failure);
  return false;
}

// The srid stays out of the reference: equal srids with different grids
// are different references, and only equal references spare the move.
bool build(ZuvContext *ctx, const ZuvSpatialRefArgs &sr, const char *failure, HxCoordRef *ref) {
  if (mox::make_spatial_ref(sr, ref) == 0) return true;
  mox::raise_fixed(ctx->callCtx, MOX_E_SPATIAL_REF, failure);
  return false;
}

// The working copy of the second geometry in the first one's reference: a
// copy where the references are equal, else the geometry moved into it.
int workingCopy(HxShape *g2, HxCoordRef *first, HxShape *work) {
  if (HxCoordRefIsEqual(first, g2->coordRef)) return HxShapeDuplicate(g2, work);
  return HxShapeChangeCoordRef(g2, first, nullptr, work);
}

// Both entry points; second is NULL when the geometries share the first
// spatial reference.
void spatialOperation(OCIExtProcContext *callCtx, OCINumber *operation, const SpatialRefBlock &first,
                      const GeometryBlock &g1, const SpatialRefBlock *second, const GeometryBlock &g2,
                      const mox::ResultBlock &out) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (g1.pointsInd == OCI_IND_NULL || g2.pointsInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  if (first.srid == nullptr) {
    mox::raise_fixed(callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return;
  }
  ZuvSpatialRefArgs sr1{}, sr2{};
  if (!convert(ctx, first, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1, &sr1)) return;
  if (second != nullptr && !convert(ctx, *second, MOX_MSG_SPATIAL_REF_ARGS_SHAPE2, &sr2)) return;
  int32_t n1 = 0, n2 = 0, code = 0, kind1 = 0, kind2 = 0;
  if (!mox::int_arg(ctx, g1.numPoints, &n1, MOX_E_DATATYPE, MOX_MSG_NUMPTS1_ARG) ||
      !mox::int_arg(ctx, g2.numPoints, &n2, MOX_E_DATATYPE, MOX_MSG_NUMPTS2_ARG) ||
      !mox::int_arg(ctx, operation, &code, MOX_E_DATATYPE, MOX_MSG_SPATIAL_OPERATION_ARG) ||
      !mox::int_arg(ctx, g1.entity, &kind1, MOX_E_DATATYPE, MOX_MSG_ENTITY1_ARG) ||
      !mox::int_arg(ctx, g2.entity, &kind2, MOX_E_DATATYPE, MOX_MSG_ENTITY2_ARG))
    return;

  mox::CallCoordRef cref1, cref2, workRef;
  HxShape *shape1 = &ctx->slots[0].feature.shape, *shape2 = &ctx->slots[1].feature.shape;
  mox::SortCacheRelease release1{shape1}, release2{shape2};
  if (!build(ctx, sr1, MOX_MSG_SPATIAL_REF_SHAPE1, &cref1.ref)) return;
  if (!mox::read_stored_shape(ctx, &cref1.ref, g1.points, n1, kind1, 1, MOX_MSG_GENERATE_SHAPE1)) return;
  HxCoordRef *ref2 = &cref1.ref;
  if (second != nullptr) {
    if (!build(ctx, sr2, MOX_MSG_SPATIAL_REF_SHAPE2, &cref2.ref)) return;
    ref2 = &cref2.ref;
  }
  if (!mox::read_stored_shape(ctx, ref2, g2.points, n2, kind2, 2, MOX_MSG_GENERATE_SHAPE2)) return;

  mox::FrameFeature work(&workRef.ref);
  if (workingCopy(shape2, &cref1.ref, work.shape()) != 0) {
    mox::raise_fixed(callCtx, MOX_E_CHANGE_COORDREF, MOX_MSG_CHANGE_COORDREF_SHAPE2);
    return;
  }
  mox::FrameFeature result(&cref1.ref);
  const Operation op = operationOf(code);
  if (op == nullptr) {
    mox::raise_fixed(callCtx, MOX_E_GEOMETRY_OPERATION, MOX_MSG_SPATIAL_OPERATION);
    return;
  }
  // A failed operation raises its number rather than leaving the result
  // block as the database passed it.
  if (const int status = op(ctx, shape1, work.shape(), result.shape()); status != 0) {
    mox::report_operation(ctx, code, status);
    return;
  }
  if (const int rc = mox::write_result(ctx, result, out); rc > 0) mox::report_operation(ctx, code, rc);
  ZUV_OciTerminate(ctx);
}

}  // namespace

extern "C" {

void Spatial_Operations2(OCIExtProcContext *callCtx, OCINumber *operation, MOX_PREFIXED_SPATIAL_REF_ARGS(sr),
                         MOX_GEOMETRY_ARGS(g1), MOX_GEOMETRY_ARGS(g2), MOX_RESULT_GEOMETRY_ARGS) {
  const SpatialRefBlock first{srsrid,   srfalseX, srfalseY, srxyUnits,
                              srfalseZ, srzUnits, srfalseM, srmUnits, srdescription, srdescriptionInd,
                              srunread};
  spatialOperation(callCtx, operation, first, {g1numPoints, g1entity, g1points, g1pointsInd}, nullptr,
                   {g2numPoints, g2entity, g2points, g2pointsInd}, {MOX_RESULT_GEOMETRY_PASS});
}

void Spatial_Operations1(OCIExtProcContext *callCtx, OCINumber *operation, MOX_PREFIXED_SPATIAL_REF_ARGS(sr1),
                         MOX_GEOMETRY_ARGS(g1), MOX_PREFIXED_SPATIAL_REF_ARGS(sr2), MOX_GEOMETRY_ARGS(g2),
                         MOX_RESULT_GEOMETRY_ARGS) {
  const SpatialRefBlock first{sr1srid,   sr1falseX, sr1falseY,       sr1xyUnits,         sr1falseZ, sr1zUnits,
                              sr1falseM, sr1mUnits, sr1description, sr1descriptionInd, sr1unread};
  const SpatialRefBlock second{sr2srid,   sr2falseX, sr2falseY,       sr2xyUnits,         sr2falseZ, sr2zUnits,
                               sr2falseM, sr2mUnits, sr2description, sr2descriptionInd, sr2unread};
  spatialOperation(callCtx, operation, first, {g1numPoints, g1entity, g1points, g1pointsInd}, &second,
                   {g2numPoints, g2entity, g2points, g2pointsInd}, {MOX_RESULT_GEOMETRY_PASS});
}

}  // extern "C"
