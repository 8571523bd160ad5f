// SpatialRelations2 and SpatialRelations1: a binary predicate, ST_Relate,
// the distance or the within-distance test of two stored geometries,
// answered through the relation compiler and the SQL layer's relation test.
// SpatialRelations1 first brings the second geometry into the first one's
// reference.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "hx_derive.h"
#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_coordref.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_operation_routines.h"
#include "server/sql3/oracle/mox_relation_call.hpp"
#include "server/sql3/oracle/mox_relation_move.hpp"
#include "server/sql3/oracle/mox_relation_search.h"
#include "server/sql3/oracle/mox_spatial_relations.h"

namespace {

enum RelationCode {
  kIntersects = 1,
  kWithin = 2,
  kOverlaps = 3,
  kTouches = 4,
  kContains = 5,
  kCrosses = 6,
  kEquals = 7,
  kEqualsAlso = 8,
  kDisjoint = 9,
  kDistance = 10,
  kRelate = 11,
  kWithinDistance = 12,
};

// The compiled text of each predicate; the intersects test is the negated
// disjoint test.
const char *relationText(int code) {
  switch (code) {
    case kIntersects: case kDisjoint: return "G1 DISJOINT G2";
    case kWithin: return "G1 IN G2";
    case kOverlaps: return "G1 OVERLAP G2";
    case kTouches: return "G1 TOUCH G2";
    case kContains: return "G1 CONTAIN G2";
    case kCrosses: return "G1 CROSS G2";
    case kEquals: case kEqualsAlso: return "G1 IDENTICAL G2";
    default: return nullptr;
  }
}

// A dimension pattern is exactly nine cells of T F * 0 1 2: anything else,
// a quote above all, never reaches the compiled text.
constexpr size_t kPatternCells = 9;
bool validPattern(const char *pattern) {
  if (pattern == nullptr || std::strlen(pattern) != kPatternCells) return false;
  for (size_t k = 0; k < kPatternCells; ++k)
    if (std::strchr("TF*012", std::toupper(static_cast<unsigned char>(pattern[k]))) == nullptr) return false;
  return true;
}

// Reads one stored geometry into its slot, pointed at the given reference.
bool build_shape(ZuvContext *ctx, HxCoordRef *ref, OCILobLocator *points, int32_t n, int32_t kind,
                 int slot, const char *failure) {
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, points, &bytes, slot) != 0) return false;
  ctx->slots[slot - 1].feature.shape.coordRef = ref;
  return mox::decode_into_slot(ctx, slot, n, kind, bytes, failure);
}

// A code outside 1 to 12.
void refuse_code(ZuvContext *ctx) {
  mox::raise_fixed(ctx->callCtx, MOX_E_RELATION_FUNCTION, MOX_MSG_RELATION_FUNCTION);
}

// 0, or the database number of the distance's geometry status.
int S_st_distance(ZuvContext *, HxShape *g1, HxShape *g2, double *distance) {
  const int rc = HxShapeCalculateDistance(g1, g2, distance, 1);
  return rc == 0 ? 0 : MoxHxToOracleError(rc);
}

struct Numbers {
  int32_t n1 = 0, n2 = 0, code = 0, kind1 = 0, kind2 = 0;
};

bool convert_numbers(ZuvContext *ctx, OCINumber *numPoints1, OCINumber *numPoints2, OCINumber *relation,
                     OCINumber *entity1, OCINumber *entity2, Numbers *out) {
  return mox::int_arg(ctx, numPoints1, &out->n1, MOX_E_DATATYPE, MOX_MSG_NUMPTS1_ARG) &&
         mox::int_arg(ctx, numPoints2, &out->n2, MOX_E_DATATYPE, MOX_MSG_NUMPTS2_ARG) &&
         mox::int_arg(ctx, relation, &out->code, MOX_E_DATATYPE, MOX_MSG_RELATION_ARG) &&
         mox::int_arg(ctx, entity1, &out->kind1, MOX_E_DATATYPE, MOX_MSG_ENTITY1_ARG) &&
         mox::int_arg(ctx, entity2, &out->kind2, MOX_E_DATATYPE, MOX_MSG_ENTITY2_ARG);
}

// The shapes compared: G1, G2 in G1's reference, and the live, empty shape
// in G1's reference that receives the buffer of G2 for the within-distance
// test.
struct Operands {
  ZuvFeature *g1, *g2, *buffer;
};

// Compiles the code's relation, answers it and writes the answer. Every
// way out without writing leaves the result indicator NULL.
void answer(ZuvContext *ctx, int code, const char *matrix, short matrixInd, const Operands &op,
            OCINumber *result, short *resultInd) {
  HxShape *g1 = &op.g1->shape, *g2 = &op.g2->shape;
  mox::FrameArena arena;
  mox::StagedShape a(arena.allocator());
  a.staged.shape = g1;
  mox::RelationProgram program;
  double distance = 0;
  if (code == kRelate) {
    if (matrixInd == OCI_IND_NULL) {
      mox::raise_fixed(ctx->callCtx, MOX_E_RELATE_MASK, MOX_MSG_RELATE_MATRIX_NULL);
      return;
    }
    // A pattern that is not a matrix answers nothing, as one that does not
    // compile.
    if (!validPattern(matrix)) return;
    char text[32];
    std::snprintf(text, sizeof text, "RELATE(G1,G2,'%s')", matrix);
    if (program.compile(text) != 0) return;
  } else if (const char *text = code == kWithinDistance ? "G1 DISJOINT G2" : relationText(code)) {
    if (program.compile(text) != 0) return;
  } else if (code != kDistance) {
    refuse_code(ctx);
    return;
  }

  if (code == kWithinDistance) {
    // The distance comes in through the result.
    if (ZUV_get_real(ctx, result, sizeof(double), &distance) != 0) return;
    // The buffer of a nil or empty G2 is empty: nothing to build.
    if (!ZUV_IsEmptyNil(op.g2) && YqST_Buffer(ctx, g2, distance, &op.buffer->shape) != 0) return;
    g2 = &op.buffer->shape;
  }
  if (code == kDistance) {
    // No distance separates anything from the empty set: the answer is NULL.
    if (ZUV_IsEmptyNil(op.g1) || ZUV_IsEmptyNil(op.g2)) return;
    if (S_st_distance(ctx, g1, g2, &distance) != 0) return;
    if (ZUV_set_real(ctx, &result, sizeof(double), distance) != 0) {
      mox::raise_fixed(ctx->callCtx, MOX_E_DATATYPE, MOX_MSG_HAS_RELATION_ARG);
      return;
    }
    *resultInd = OCI_IND_NOTNULL;
    return;
  }

  // Intersects and within distance are the negated disjoint test, and
  // nothing meets a nil or empty shape.
  const bool negated = code == kIntersects || code == kWithinDistance;
  int32_t value = 0;
  if (negated && (ZUV_IsEmptyNil(op.g1) || ZUV_IsEmptyNil(code == kWithinDistance ? op.buffer : op.g2))) {
    value = 0;
  } else {
    const int rc = mox::find_relation(&a.staged, g2, program.code, arena.allocator());
    if (rc < 0) {
      mox::raise_status(ctx, rc);
      return;
    }
    value = negated ? (rc == 0 ? 1 : 0) : rc;
  }
  if (ZUV_set_int(ctx, &result, OCI_NUMBER_SIGNED, value) != 0) {
    mox::raise_fixed(ctx->callCtx, MOX_E_DATATYPE, MOX_MSG_HAS_RELATION_ARG);
    return;
  }
  *resultInd = OCI_IND_NOTNULL;
}

// The checks before any conversion: both points present, the first srid
// given.
bool inputs_present(OCIExtProcContext *callCtx, short points1Ind, short points2Ind, OCINumber *srid) {
  if (points1Ind == OCI_IND_NULL || points2Ind == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return false;
  }
  if (srid == nullptr) {
    mox::raise_fixed(callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

void SpatialRelations2(OCIExtProcContext *callCtx, OCINumber *relation, char *matrix, short matrixInd,
                       OCINumber *, OCINumber *srid, OCINumber *falseX, OCINumber *falseY,
                       OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits, OCINumber *falseM,
                       OCINumber *mUnits, char *description, short descriptionInd, OCINumber *srUnread,
                       OCINumber *numPoints1, OCINumber *entity1, OCILobLocator *points1, short points1Ind,
                       OCINumber *numPoints2, OCINumber *entity2, OCILobLocator *points2, short points2Ind,
                       OCINumber *result, short *resultInd) {
  // Every way out without an answer leaves the result NULL, never the
  // value the database passed in.
  if (resultInd != nullptr) *resultInd = OCI_IND_NULL;
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (!inputs_present(callCtx, points1Ind, points2Ind, srid)) return;
  ZuvSpatialRefArgs sr{};
  if (ZUV_try_get_pls_spref(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits, description,
                            descriptionInd, srUnread, &sr) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
    return;
  }
  Numbers v;
  if (!convert_numbers(ctx, numPoints1, numPoints2, relation, entity1, entity2, &v)) return;
  mox::CallCoordRef cref;
  if (mox::make_spatial_ref(sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  cref.ref.srid = sr.srid;
  HxShape *g1 = &ctx->slots[0].feature.shape, *g2 = &ctx->slots[1].feature.shape;
  mox::SortCacheRelease release1{g1}, release2{g2};
  if (!build_shape(ctx, &cref.ref, points1, v.n1, v.kind1, 1, MOX_MSG_GENERATE_SHAPE1)) return;
  if (!build_shape(ctx, &cref.ref, points2, v.n2, v.kind2, 2, MOX_MSG_GENERATE_SHAPE2)) return;
  mox::BufferFeature buffer(ctx, &cref.ref);
  answer(ctx, v.code, matrix, matrixInd, {&ctx->slots[0].feature, &ctx->slots[1].feature, &buffer.feature},
         result, resultInd);
  ZUV_OciTerminate(ctx);
}

void SpatialRelations1(OCIExtProcContext *callCtx, OCINumber *relation, char *matrix, short matrixInd,
                       OCINumber *, OCINumber *srid1, OCINumber *falseX1, OCINumber *falseY1,
                       OCINumber *xyUnits1, OCINumber *falseZ1, OCINumber *zUnits1, OCINumber *falseM1,
                       OCINumber *mUnits1, char *description1, short description1Ind, OCINumber *srUnread1,
                       OCINumber *numPoints1, OCINumber *entity1, OCILobLocator *points1, short points1Ind,
                       OCINumber *srid2, OCINumber *falseX2, OCINumber *falseY2, OCINumber *xyUnits2,
                       OCINumber *falseZ2, OCINumber *zUnits2, OCINumber *falseM2, OCINumber *mUnits2,
                       char *description2, short description2Ind, OCINumber *srUnread2,
                       OCINumber *numPoints2, OCINumber *entity2, OCILobLocator *points2, short points2Ind,
                       OCINumber *result, short *resultInd) {
  if (resultInd != nullptr) *resultInd = OCI_IND_NULL;
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (!inputs_present(callCtx, points1Ind, points2Ind, srid1)) return;
  ZuvSpatialRefArgs sr1{}, sr2{};
  if (ZUV_try_get_pls_spref(ctx, srid1, falseX1, falseY1, xyUnits1, falseZ1, zUnits1, falseM1, mUnits1,
                            description1, description1Ind, srUnread1, &sr1) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
    return;
  }
  if (ZUV_try_get_pls_spref(ctx, srid2, falseX2, falseY2, xyUnits2, falseZ2, zUnits2, falseM2, mUnits2,
                            description2, description2Ind, srUnread2, &sr2) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE2);
    return;
  }
  Numbers v;
  if (!convert_numbers(ctx, numPoints1, numPoints2, relation, entity1, entity2, &v)) return;

  // Each slot's shape lies in the slot's own reference. The srids stay out
  // of the references, so that equal references are equal blocks and not
  // merely equal numbers.
  ZuvShapeSlot *slots = ctx->slots;
  HxShape *g1 = &slots[0].feature.shape, *g2 = &slots[1].feature.shape;
  HxShape *copy = &slots[2].feature.shape, *moved = &slots[3].feature.shape;
  mox::SortCacheRelease release1{g1}, release2{g2}, release3{copy}, release4{moved};
  mox::SlotRefs refs;
  HxCoordRef *ref1 = refs.activate(slots[0].coordRef);
  if (mox::make_spatial_ref(sr1, ref1) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  if (!build_shape(ctx, ref1, points1, v.n1, v.kind1, 1, MOX_MSG_GENERATE_SHAPE1)) return;
  HxCoordRef *ref2 = refs.activate(slots[1].coordRef);
  if (mox::make_spatial_ref(sr2, ref2) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE2);
    return;
  }
  if (!build_shape(ctx, ref2, points2, v.n2, v.kind2, 2, MOX_MSG_GENERATE_SHAPE2)) return;

  ZuvFeature *g2Moved = &slots[1].feature;
  if (!HxCoordRefIsEqual(ref1, ref2)) {
    refs.activate(slots[2].coordRef);
    refs.activate(slots[3].coordRef);
    switch (mox::move_into_reference(g2, ref1, moved)) {
      case mox::Move::None:  // not reached: the references differ
      case mox::Move::Moved:
        break;
      case mox::Move::ConversionFailed:
        return;
      case mox::Move::ChangeFailed:
        mox::raise_fixed(callCtx, MOX_E_CHANGE_COORDREF, MOX_MSG_CHANGE_COORDREF_SHAPE2);
        return;
    }
    // Slot 3 keeps G2 as it came.
    if (HxsShapeDuplicate(g2, copy) != 0) {
      mox::raise_fixed(callCtx, MOX_E_CHANGE_COORDREF, MOX_MSG_CHANGE_COORDREF_SHAPE2);
      return;
    }
    g2Moved = &slots[3].feature;
  }
  // The buffer of the within-distance test goes into slot 3, in G1's
  // reference.
  if (v.code == kWithinDistance) {
    HxsShapeMakeEmpty(copy);
    copy->coordRef = ref1;
  }
  answer(ctx, v.code, matrix, matrixInd, {&slots[0].feature, g2Moved, &slots[2].feature}, result, resultInd);
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
