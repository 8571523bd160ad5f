// Test_Features and Test_Features2: one query geometry, decoded and staged
// once, tested against every candidate of the database's collections; the
// row identifiers of the candidates that match are appended in candidate
// order. Candidates pass one by one through SHAPE2 and the second points
// buffer, which grow to the largest and are kept.
#include "server/sql3/oracle/mox_test_features.h"

#include <cstdint>

#include "hx_coordref.h"
#include "hx_relation.h"
#include "hx_shape_flags.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "oci.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_operation_routines.h"
#include "server/sql3/oracle/mox_relation_call.hpp"
#include "server/sql3/oracle/mox_relation_move.hpp"
#include "server/sql3/oracle/mox_relation_search.h"
#include "server/sql3/oracle/mox_spatial_relations.h"
#include "server/sql3/oracle/mox_test_features_quick.hpp"

namespace {

enum RelationCode { kIntersects = 1, kLastTested = 8 };

// The compiled text of each code; a code without a test of its own compiles
// the disjoint test and tests nothing. The candidate is G2: code 2 asks
// whether it lies in the query.
const char *relationText(int code) {
  switch (code) {
    case 2: return "G2 IN G1";
    case 3: return "G1 OVERLAP G2";
    case 4: return "G1 TOUCH G2";
    case 5: return "G1 CONTAIN G2";
    case 6: return "G1 CROSS G2";
    case 7: case 8: return "G1 IDENTICAL G2";
    default: return "G1 DISJOINT G2";
  }
}

// The arguments both entry points share, and the candidates' reference
// block of Test_Features2.
struct SpatialRefArgs {
  OCINumber *srid, *falseX, *falseY, *xyUnits, *falseZ, *zUnits, *falseM, *mUnits;
  char *description;
  short descriptionInd;
  OCINumber *unread;
};
struct Arguments {
  OCIExtProcContext *callCtx;
  OCINumber *relation;
  SpatialRefArgs query;
  const SpatialRefArgs *candidates;  // NULL: the query's reference
  OCINumber *numPoints, *entity, *minx, *miny, *maxx, *maxy;
  OCILobLocator *points;
  short pointsInd;
  OCINumber *distance;
  short distanceInd;
  OCINumber *count;
  OCIColl *entities, *numPointsList, *pointsList, *rids;
  OCIColl **result;
  short *resultInd;
  OCINumber *resultCount;
};

bool spatial_ref(ZuvContext *ctx, const SpatialRefArgs &a, ZuvSpatialRefArgs *out) {
  if (ZUV_try_get_pls_spref(ctx, a.srid, a.falseX, a.falseY, a.xyUnits, a.falseZ, a.zUnits, a.falseM,
                            a.mUnits, a.description, a.descriptionInd, a.unread, out) == 0)
    return true;
  mox::raise_fixed(ctx->callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
  return false;
}

bool real_arg(ZuvContext *ctx, const OCINumber *number, double *out, const char *message) {
  if (ZUV_try_get_real(ctx, number, sizeof(double), out) == 0) return true;
  mox::raise_fixed(ctx->callCtx, MOX_E_DATATYPE, message);
  return false;
}

// Decodes the stored points into the slot's shape and gives a parametric
// shape its points; the failure's own 20011 raised.
bool decode(ZuvContext *ctx, int slot, int32_t n, int32_t kind, const unsigned char *bytes,
            const char *failure, const char *parametricFailure) {
  if (!mox::decode_into_slot(ctx, slot, n, kind, bytes, failure)) return false;
  if (HxsShapeGenerateParametricPts(&ctx->slots[slot - 1].feature.shape) != 0) {
    mox::raise_fixed(ctx->callCtx, MOX_E_GENERATE_SHAPE, parametricFailure);
    return false;
  }
  return true;
}

// Element i of a collection of numbers as an integer; false when it cannot
// be had or converted.
bool element_int(ZuvContext *ctx, OCIColl *coll, int32_t i, int32_t *out) {
  boolean exists = 0;
  dvoid *elem = nullptr, *ind = nullptr;
  if (OCICollGetElem(ctx->envhp, ctx->errhp, coll, i, &exists, &elem, &ind) != OCI_SUCCESS || !exists)
    return false;
  return ZUV_try_get_int(ctx, static_cast<const OCINumber *>(elem), out) == 0;
}

// Every candidate collection holds at least n elements.
bool collections_hold(ZuvContext *ctx, const Arguments &a, int32_t n) {
  for (OCIColl *coll : {a.entities, a.numPointsList, a.pointsList, a.rids}) {
    sb4 size = 0;
    if (coll == nullptr || OCICollSize(ctx->envhp, ctx->errhp, coll, &size) != OCI_SUCCESS || size < n)
      return false;
  }
  return true;
}

// Stages a line or area query once for all candidates, from the library's
// allocator, after caching the measures the relation test caches first.
// False when the query is of another kind, of another reference, or does
// not stage: the relation test then meets it as before, and reports.
bool stage_query(HxsStagedShape *staged, HxCoordRef *candidateRef) {
  HxShape *q = staged->shape;
  switch (q->entity & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_LINE: case HX_ENTITY_SIMPLE_LINE: case HX_ENTITY_AREA: break;
    default: return false;
  }
  if (q->points == nullptr || !HxCoordRefIsEqual(q->coordRef, candidateRef) || mox::cache_measures(q) != 0)
    return false;
  return HxsStageShape(staged, nullptr) == 0 && staged->workBlock != nullptr;
}

struct Iterator {
  ZuvContext *ctx;
  OCIIter *it = nullptr;
  ~Iterator() {
    if (it != nullptr) OCIIterDelete(ctx->envhp, ctx->errhp, &it);
  }
};
void test_features(const Arguments &a) {
  // Every way out without an answer leaves the result NULL and the count
  // unwritten.
  if (a.resultInd != nullptr) *a.resultInd = OCI_IND_NULL;
  ZuvContext *ctx = ZUV_init_ctx(a.callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (a.pointsInd == OCI_IND_NULL) {
    mox::raise_fixed(a.callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, a.points, &bytes, 1) != 0) return;
  if (a.query.srid == nullptr) {
    mox::raise_fixed(a.callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return;
  }
  ZuvSpatialRefArgs sr1{}, sr2{};
  if (!spatial_ref(ctx, a.query, &sr1) || (a.candidates && !spatial_ref(ctx, *a.candidates, &sr2))) return;
  int32_t code = 0, n = 0, kind = 0, candidates = 0;
  double extent = 0, distance = 0;
  const bool buffered = a.distanceInd != OCI_IND_NULL;
  if (!mox::int_arg(ctx, a.relation, &code, MOX_E_DATATYPE, MOX_MSG_S1_NUMPTS_ARG) ||
      !mox::int_arg(ctx, a.numPoints, &n, MOX_E_DATATYPE, MOX_MSG_S1_NUMPTS_ARG) ||
      !mox::int_arg(ctx, a.entity, &kind, MOX_E_DATATYPE, MOX_MSG_S1_ENTITY_ARG) ||
      !real_arg(ctx, a.minx, &extent, MOX_MSG_S1_MINX_ARG) || !real_arg(ctx, a.miny, &extent, MOX_MSG_S1_MINY_ARG) ||
      !real_arg(ctx, a.maxx, &extent, MOX_MSG_S1_MAXX_ARG) || !real_arg(ctx, a.maxy, &extent, MOX_MSG_S1_MAXY_ARG) ||
      !mox::int_arg(ctx, a.count, &candidates, MOX_E_DATATYPE, MOX_MSG_CANDIDATES_ARG))
    return;
  // A count beyond any collection would read past it.
  if (candidates > 0 && !collections_hold(ctx, a, candidates)) {
    mox::raise_fixed(a.callCtx, MOX_E_DATATYPE, MOX_MSG_CANDIDATES_ARG);
    return;
  }
  if (buffered && !real_arg(ctx, a.distance, &distance, MOX_MSG_DISTANCE_ARG)) return;

  // The srids stay out of the references: equal references are equal
  // blocks.
  mox::CallCoordRef queryRef, candidateRef;
  if (mox::make_spatial_ref(sr1, &queryRef.ref) != 0) {
    mox::raise_fixed(a.callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  HxShape *query = &ctx->slots[0].feature.shape, *candidate = &ctx->slots[1].feature.shape;
  HxShape *moved = &ctx->slots[2].feature.shape;
  mox::SortCacheRelease release1{query}, release2{candidate}, release3{moved};
  query->coordRef = &queryRef.ref;
  if (!decode(ctx, 1, n, kind, bytes, MOX_MSG_GENERATE_SHAPE1, MOX_MSG_PARAMETRIC_SHAPE1)) return;
  ZuvFeature *queryFeature = &ctx->slots[0].feature;
  HxCoordRef *ref = &queryRef.ref;
  mox::SlotRefs slotRefs;
  if (a.candidates) {
    if (mox::make_spatial_ref(sr2, &candidateRef.ref) != 0) {
      mox::raise_fixed(a.callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE2);
      return;
    }
    ref = &candidateRef.ref;
    slotRefs.activate(ctx->slots[2].coordRef);
    switch (mox::move_into_reference(query, ref, moved)) {
      case mox::Move::None:
        break;
      case mox::Move::Moved:
        queryFeature = &ctx->slots[2].feature;
        break;
      case mox::Move::ConversionFailed:
      case mox::Move::ChangeFailed:
        mox::raise_fixed(a.callCtx, MOX_E_CHANGE_COORDREF, MOX_MSG_CHANGE_COORDREF_SHAPE2);
        return;
    }
  }

  Iterator rids{ctx};
  if (OCIIterCreate(ctx->envhp, ctx->errhp, a.rids, &rids.it) != OCI_SUCCESS) {
    mox::raise_fixed(a.callCtx, MOX_E_CONTEXT, MOX_MSG_NO_RIDS);
    return;
  }
  mox::StagedShape staged;
  staged.staged.shape = &queryFeature->shape;
  mox::BufferFeature buffer(ctx, ref);
  if (buffered && !ZUV_IsEmptyNil(queryFeature)) {
    // The buffer's failure is raised, not answered as "nothing near".
    if (const int rc = YqST_Buffer(ctx, &queryFeature->shape, distance, &buffer.feature.shape); rc != 0) {
      mox::raise_number(ctx, rc);
      return;
    }
  }
  if (buffered) {
    queryFeature = &buffer.feature;
    staged.staged.shape = &buffer.feature.shape;
  }
  mox::RelationProgram program;
  if (const int rc = program.compile(relationText(code)); rc != 0) {
    mox::raise_status(ctx, rc);
    return;
  }

  const bool tested = code >= kIntersects && code <= kLastTested;
  const bool queryEmpty = ZUV_IsEmptyNil(queryFeature) != 0;
  // The relation test would stage the query into a record of the pool's
  // at the first candidate that needs it, and the record outlives the
  // pool's blocks: the query is staged here, or the library's allocator
  // serves as it always does.
  const bool staged1 = tested && !queryEmpty && stage_query(&staged.staged, ref);
  mox::ScratchPool pool;
  const HxsAllocator *scratch = staged1 || (staged.staged.shape->entity & HX_ENTITY_CLASS_MASK) == HX_ENTITY_POINT
                                    ? pool.allocator()
                                    : nullptr;
  const bool quick = staged1 && code == kIntersects;
  ZuvFeature &slot2 = ctx->slots[1].feature;
  int32_t matched = 0;
  for (int32_t i = 0; i < candidates; ++i) {
    candidate->coordRef = ref;
    int32_t count = 0, entity = 0;
    if (!element_int(ctx, a.numPointsList, i, &count)) {
      mox::raise_fixed(a.callCtx, MOX_E_DATATYPE, MOX_MSG_NUMPTS1_ARG);
      return;
    }
    if (!element_int(ctx, a.entities, i, &entity)) {
      mox::raise_fixed(a.callCtx, MOX_E_DATATYPE, MOX_MSG_NUMPTS2_ARG);
      return;
    }
    dvoid *rid = nullptr, *ridInd = nullptr;
    boolean end = 0;
    if (OCIIterNext(ctx->envhp, ctx->errhp, rids.it, &rid, &ridInd, &end) != OCI_SUCCESS || end) {
      mox::raise_fixed(a.callCtx, MOX_E_CONTEXT, MOX_MSG_NO_RIDS);
      return;
    }
    boolean exists = 0;
    dvoid *lob = nullptr, *lobInd = nullptr;
    if (OCICollGetElem(ctx->envhp, ctx->errhp, a.pointsList, i, &exists, &lob, &lobInd) != OCI_SUCCESS ||
        !exists) {
      mox::raise_fixed(a.callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE2);
      return;
    }
    unsigned char *candidateBytes = nullptr;
    if (ZUV_read_geometry_shape(ctx, *static_cast<OCILobLocator **>(lob), &candidateBytes, 2) != 0) return;
    if (!decode(ctx, 2, count, static_cast<int16_t>(entity & 0xFFFF), candidateBytes, MOX_MSG_GENERATE_SHAPE2,
                MOX_MSG_PARAMETRIC_SHAPE2))
      return;
    bool match = false;
    if (tested && !(code == kIntersects && (queryEmpty || ZUV_IsEmptyNil(&slot2)))) {
      const mox::Quick answer = quick ? mox::quick_intersects(staged.staged, candidate) : mox::Quick::Undecided;
      if (answer != mox::Quick::Undecided) {
        match = answer == mox::Quick::Intersects;
      } else {
        const int rc = mox::find_relation(&staged.staged, candidate, program.code, scratch);
        if (rc < 0) {
          mox::raise_status(ctx, rc);
          return;
        }
        match = code == kIntersects ? rc == 0 : rc != 0;
      }
    }
    if (match) {
      if (OCICollAppend(ctx->envhp, ctx->errhp, rid, ridInd, *a.result) != OCI_SUCCESS) {
        mox::raise_fixed(a.callCtx, MOX_E_RID_APPEND, MOX_MSG_RID_APPEND);
        return;
      }
      ++matched;
    }
    HxsShapeSortStoreFree(candidate);
  }
  if (matched > 0) {
    OCINumber *resultCount = a.resultCount;
    if (ZUV_set_int(ctx, &resultCount, OCI_NUMBER_UNSIGNED, matched) != 0) return;
    *a.resultInd = OCI_IND_NOTNULL;
  }
  ZUV_OciTerminate(ctx);
}

}  // namespace

extern "C" {

void Test_Features(OCIExtProcContext *callCtx, OCINumber *relation, OCINumber *srid, OCINumber *falseX,
                   OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
                   OCINumber *falseM, OCINumber *mUnits, char *description, short descriptionInd,
                   OCINumber *srUnread, OCINumber *numPoints, OCINumber *entity, OCINumber *minx,
                   OCINumber *miny, OCINumber *maxx, OCINumber *maxy, OCILobLocator *points,
                   short pointsInd, OCINumber *distance, short distanceInd, OCINumber *candidates,
                   OCIColl *entities, void *, OCIColl *numPointsList, void *, void *, void *,
                   OCIColl *pointsList, void *, OCIColl *rids, void *, OCIColl **result, short *resultInd,
                   OCINumber *count) {
  test_features({callCtx, relation,
                 {srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits, description, descriptionInd,
                  srUnread},
                 nullptr, numPoints, entity, minx, miny, maxx, maxy, points, pointsInd, distance, distanceInd,
                 candidates, entities, numPointsList, pointsList, rids, result, resultInd, count});
}

void Test_Features2(OCIExtProcContext *callCtx, OCINumber *relation, OCINumber *srid, OCINumber *falseX,
                    OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
                    OCINumber *falseM, OCINumber *mUnits, char *description, short descriptionInd,
                    OCINumber *srUnread, OCINumber *srid2, OCINumber *falseX2, OCINumber *falseY2,
                    OCINumber *xyUnits2, OCINumber *falseZ2, OCINumber *zUnits2, OCINumber *falseM2,
                    OCINumber *mUnits2, char *description2, short description2Ind, OCINumber *srUnread2,
                    OCINumber *numPoints, OCINumber *entity, OCINumber *minx, OCINumber *miny,
                    OCINumber *maxx, OCINumber *maxy, OCILobLocator *points, short pointsInd,
                    OCINumber *distance, short distanceInd, OCINumber *candidates, OCIColl *entities, void *,
                    OCIColl *numPointsList, void *, void *, void *, OCIColl *pointsList, void *, OCIColl *rids,
                    void *, OCIColl **result, short *resultInd, OCINumber *count) {
  const SpatialRefArgs candidateRef{srid2,   falseX2, falseY2,      xyUnits2,          falseZ2, zUnits2,
                                    falseM2, mUnits2, description2, description2Ind, srUnread2};
  test_features({callCtx, relation,
                 {srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits, description, descriptionInd,
                  srUnread},
                 &candidateRef, numPoints, entity, minx, miny, maxx, maxy, points, pointsInd, distance,
                 distanceInd, candidates, entities, numPointsList, pointsList, rids, result, resultInd, count});
}

}  // extern "C"
