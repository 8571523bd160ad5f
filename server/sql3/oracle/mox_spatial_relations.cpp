// SpatialRelations2: a binary predicate or ST_Relate of two stored
// geometries in the call's one spatial reference, answered through the
// relation compiler and the SQL layer's relation test.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_call_args.hpp"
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

struct Program {
  HxRelationProgram *code = nullptr;
  ~Program() { HxCodeFree(code); }
};

struct StagedRelease {
  HxsStagedShape staged{};
  ~StagedRelease() { HxsFree(staged.workBlock); }
};

// Reads one stored geometry into its slot, pointed at the call's reference.
bool build_shape(ZuvContext *ctx, HxCoordRef *ref, OCILobLocator *points, int32_t n, int32_t kind,
                 int slot, const char *failure) {
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, points, &bytes, slot) != 0) return false;
  ZuvFeature &feature = ctx->slots[slot - 1].feature;
  feature.shape.coordRef = ref;
  feature.shape.entity = static_cast<int16_t>(kind);
  const bool nil = n == 0 && kind == 0;
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, bytes, nullptr, nullptr, slot, nil ? &feature : nullptr);
      rc != 0) {
    if (rc != -1) mox::raise_fixed(ctx->callCtx, MOX_E_GENERATE_SHAPE, failure);
    return false;
  }
  return true;
}

void raise_status(ZuvContext *ctx, int status) {
  char table[MOX_ERR_MSG_SIZE];
  MoxHxToSqlErrMsg(status, table);
  ZUV_raise_application_error(ctx, MoxHxToOracleError(status), "%s", table);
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
  if (points1Ind == OCI_IND_NULL || points2Ind == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  if (srid == nullptr) {
    mox::raise_fixed(callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return;
  }
  ZuvSpatialRefArgs sr{};
  if (ZUV_try_get_pls_spref(ctx, srid, falseX, falseY, xyUnits, falseZ, zUnits, falseM, mUnits, description,
                            descriptionInd, srUnread, &sr) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
    return;
  }
  int32_t n1 = 0, n2 = 0, code = 0, kind1 = 0, kind2 = 0;
  if (!mox::int_arg(ctx, numPoints1, &n1, MOX_E_DATATYPE, MOX_MSG_NUMPTS1_ARG) ||
      !mox::int_arg(ctx, numPoints2, &n2, MOX_E_DATATYPE, MOX_MSG_NUMPTS2_ARG) ||
      !mox::int_arg(ctx, relation, &code, MOX_E_DATATYPE, MOX_MSG_RELATION_ARG) ||
      !mox::int_arg(ctx, entity1, &kind1, MOX_E_DATATYPE, MOX_MSG_ENTITY1_ARG) ||
      !mox::int_arg(ctx, entity2, &kind2, MOX_E_DATATYPE, MOX_MSG_ENTITY2_ARG))
    return;
  mox::CallCoordRef cref;
  if (mox::make_spatial_ref(sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  cref.ref.srid = sr.srid;
  HxShape *g1 = &ctx->slots[0].feature.shape, *g2 = &ctx->slots[1].feature.shape;
  mox::SortCacheRelease release1{g1}, release2{g2};
  if (!build_shape(ctx, &cref.ref, points1, n1, kind1, 1, MOX_MSG_GENERATE_SHAPE1)) return;
  if (!build_shape(ctx, &cref.ref, points2, n2, kind2, 2, MOX_MSG_GENERATE_SHAPE2)) return;

  StagedRelease a;
  a.staged.shape = g1;
  Program program;
  if (code == kRelate) {
    if (matrixInd == OCI_IND_NULL) {
      mox::raise_fixed(callCtx, MOX_E_RELATE_MASK, MOX_MSG_RELATE_MATRIX_NULL);
      return;
    }
    // A pattern that is not a matrix answers nothing, as one that does not
    // compile.
    if (!validPattern(matrix)) return;
    char text[32];
    std::snprintf(text, sizeof text, "RELATE(G1,G2,'%s')", matrix);
    if (HxCompareCompile(text, &program.code) != 0) return;
  } else if (const char *text = relationText(code)) {
    if (HxCompareCompile(text, &program.code) != 0) return;
  } else {
    // Distance and within distance wait for the distance and buffer
    // routines; until then they are refused as every unknown code.
    mox::raise_fixed(callCtx, MOX_E_RELATION_FUNCTION, MOX_MSG_RELATION_FUNCTION);
    return;
  }

  int32_t answer = 0;
  if (code == kIntersects && (ZUV_IsEmptyNil(&ctx->slots[0].feature) || ZUV_IsEmptyNil(&ctx->slots[1].feature))) {
    answer = 0;
  } else {
    const int rc = Hx_ShapeFindRelation(ctx, &a.staged, g2, program.code);
    if (rc < 0) {
      raise_status(ctx, rc);
      return;
    }
    answer = code == kIntersects ? (rc == 0 ? 1 : 0) : rc;
  }
  if (ZUV_set_int(ctx, &result, OCI_NUMBER_SIGNED, answer) != 0) {
    mox::raise_fixed(callCtx, MOX_E_DATATYPE, MOX_MSG_HAS_RELATION_ARG);
    return;
  }
  *resultInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
