// CoordDim, GetDimType, Envelope, IsClosed, IsSimple, GetNumValue and
// Verify: questions about one stored geometry, each in one call of the
// agent.
#include "server/sql3/oracle/mox_accessors.h"

#include <algorithm>

#include "hx_generate.h"
#include "hx_shape.h"
#include "hxs_parametric.h"
#include "hxs_verify.h"
#include "server/sql3/oracle/mox_entry_blocks.hpp"
#include "server/sql3/oracle/mox_rings.hpp"
#include "server/sql3/oracle/mox_shape_arrays.hpp"
#include "server/sql3/oracle/mox_spatial_relations.h"
#include "zuv_feature.h"
#include "zuv_varint.h"

namespace {

using mox::raise_fixed;

// Bytes of the stored header every points BLOB starts with.
constexpr int32_t kStoredHeaderBytes = 8;

// The header flags of a stored geometry, read without decoding it.
struct Dimensions {
  bool z, m;
};

bool stored_dimensions(OCIExtProcContext *callCtx, OCILobLocator *points, short pointsInd,
                       ZuvContext **out, Dimensions *dims) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return false;
  if (pointsInd == OCI_IND_NULL) {
    raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return false;
  }
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, points, &bytes, 1) != 0) return false;
  // An empty or short BLOB has no header to read the flags from.
  if (bytes == nullptr || ctx->points.length < kStoredHeaderBytes) {
    raise_fixed(callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
    return false;
  }
  // The section flags of the header alone: the feature holds no arrays, and
  // nothing is decoded.
  ZuvFeature probe{};
  MoxActivateShape(&probe.shape);
  probe.compressed = bytes;
  const int sections = ZUV_comp_feature_get_eflags(&probe);
  dims->z = (sections & ZUV_SECTION_Z) != 0;
  dims->m = (sections & ZUV_SECTION_M) != 0;
  *out = ctx;
  return true;
}

void write_answer(ZuvContext *ctx, OCINumber *result, int32_t answer, const char *message) {
  if (mox::try_set_int(ctx, result, answer) != 0) {
    raise_fixed(ctx->callCtx, MOX_E_DATATYPE, message);
    return;
  }
  ZUV_OciTerminate(ctx);
}

using mox::NumberArg;

// Point count, entity and the entry point's own numbers, in argument order.
struct Prepared {
  int32_t numPoints = 0, entity = 0;
};

bool prepare(ZuvContext *ctx, const mox::SpatialRefBlock &srb, OCINumber *numPoints,
             OCINumber *entity, OCILobLocator *points, short pointsInd, Prepared *p,
             const char *entityMessage, HxCoordRef *ref, const NumberArg *own = nullptr,
             bool readAfterRef = false, const char *refMessage = MOX_MSG_SPATIAL_REF_SHAPE1) {
  const NumberArg count{numPoints, &p->numPoints, nullptr, MOX_MSG_NUMPTS1_ARG};
  const NumberArg kind{entity, &p->entity, nullptr, entityMessage};
  NumberArg numbers[3] = {count, kind, {}};
  size_t n = 2;
  if (own != nullptr) {
    // GetNumValue's code comes before the entity, check_ring after it.
    if (readAfterRef) {
      numbers[1] = *own;
      numbers[2] = kind;
    } else {
      numbers[2] = *own;
    }
    n = 3;
  }
  const mox::ShapeInput in{srb, points, pointsInd, readAfterRef, refMessage};
  return mox::prepare_shape1(ctx, in, std::span<const NumberArg>(numbers, n), ref) &&
         mox::decode_shape1(ctx, ref, ctx->points.ptr, p->numPoints, p->entity);
}

// The rectangle of an envelope; an envelope without width or height is
// padded by two system units, at most one world unit.
int envelope_rectangle(HxShape *input, HxCoordRef *ref, HxShape *result, bool *made) {
  *made = false;
  HxEnvelope env{};
  if (HxShapeGetExtent(input, 0, &env) != 0) return -1;
  // A rectangle the grid refuses is no answer (NULL); memory running out
  // is an error.
  auto rectangle = [&](const HxEnvelope &box) {
    const int rc = HxShapeGenerateRectangle(&box, result);
    *made = rc == 0;
    return rc == HX_E_NO_MEMORY ? rc : 0;
  };
  if (env.xmin != env.xmax && env.ymin != env.ymax) return rectangle(env);
  const double d = std::min(2.0 / ref->xyUnits, 1.0);
  if (env.xmin == env.xmax && env.ymin == env.ymax)
    return rectangle({env.xmin - d, env.ymin - d, env.xmax + d, env.ymax + d});
  // A vertical or horizontal envelope: the extent of a line across it,
  // widened on the side it lacks, as the grid rounds it.
  const bool vertical = env.xmin == env.xmax;
  const HxSimplePoint ends[2] = {
      {vertical ? env.xmin - d : env.xmin, vertical ? env.ymin : env.ymin - d},
      {vertical ? env.xmax + d : env.xmax, vertical ? env.ymax : env.ymax + d}};
  mox::OwnFeature line(ref);
  if (const int rc = HxShapeGenerateSimpleLine(2, 1, nullptr, ends, nullptr, nullptr, line.shape());
      rc != 0) {
    // A line the grid cannot hold gives no rectangle, as a refused one.
    return rc == HX_E_NO_MEMORY ? rc : 0;
  }
  HxEnvelope padded{};
  if (HxShapeGetExtent(line.shape(), 0, &padded) != 0) return -1;
  return rectangle(padded);
}

// First and last point of each part, in x and y and (where carried) z;
// M is not compared.
int parts_closed(ZuvContext *ctx, HxShape *shape, int32_t *answer) {
  mox::ShapeArrays a;
  if (!a.fetch(shape)) {
    using F = mox::ShapeArrays::Failure;
    if (a.failure == F::Read) return mox::raise_status(ctx, a.status);
    return raise_fixed(ctx->callCtx, MOX_E_GENERATE_SHAPE,
                       a.failure == F::Points ? MOX_MSG_NUM_POINTS_SHAPE1 : MOX_MSG_NUM_PARTS_SHAPE1);
  }
  *answer = 1;
  for (int k = 0; k < a.parts; ++k) {
    int first = 0, end = 0;
    a.part_range(k, &first, &end);
    if (first < 0 || end <= first || end > a.numPoints) continue;
    const int last = end - 1;
    const HxSimplePoint &p = a.xy.get()[first], &q = a.xy.get()[last];
    if (p.x != q.x || p.y != q.y || (a.z && a.z.get()[first] != a.z.get()[last])) *answer = 0;
  }
  return 0;
}

// 0 when two points of a multipoint agree in x and y.
int32_t multipoint_simple(HxShape *shape) {
  HxSimpleIntPoint *begin = shape->points, *end = shape->points + std::max(shape->numPoints, 0);
  std::sort(begin, end, [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  const auto same = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    return a.x == b.x && a.y == b.y;
  };
  return std::adjacent_find(begin, end, same) == end ? 1 : 0;
}

}  // namespace

extern "C" {

void CoordDim(OCIExtProcContext *callCtx, OCILobLocator *points, short pointsInd, OCINumber *result) {
  ZuvContext *ctx = nullptr;
  Dimensions d{};
  if (!stored_dimensions(callCtx, points, pointsInd, &ctx, &d)) return;
  write_answer(ctx, result, 2 + (d.z ? 1 : 0) + (d.m ? 1 : 0), MOX_MSG_TO_NUMBER);
}

void GetDimType(OCIExtProcContext *callCtx, OCILobLocator *points, short pointsInd, OCINumber *result) {
  ZuvContext *ctx = nullptr;
  Dimensions d{};
  if (!stored_dimensions(callCtx, points, pointsInd, &ctx, &d)) return;
  write_answer(ctx, result, d.z && d.m ? 4 : d.m ? 3 : d.z ? 2 : 1, MOX_MSG_TO_NUMBER);
}

void Envelope(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS, MOX_RESULT_PARAMS) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (*outPointsInd == OCI_IND_NULL) {
    raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  mox::CallCoordRef cref;
  mox::SortCacheRelease cache{&ctx->slots[0].feature.shape};
  Prepared p;
  if (!prepare(ctx, MOX_SPATIAL_REF_ARGS, numPoints, entity, points, pointsInd, &p,
               MOX_MSG_NUMPTS2_ARG, &cref.ref))
    return;
  mox::OwnFeature result(&cref.ref, HX_ENTITY_AREA);
  bool made = false;
  if (const int rc = envelope_rectangle(&ctx->slots[0].feature.shape, &cref.ref, result.shape(), &made);
      rc != 0) {
    if (rc == HX_E_NO_MEMORY)
      ZUV_raise_application_error(ctx, MOX_E_MEMORY, "%s", MOX_MSG_NO_RECTANGLE_MEMORY);
    else
      raise_fixed(callCtx, MOX_E_SHAPE_TO_RECTANGLE, MOX_MSG_TO_RECTANGLE);
    return;
  }
  if (!made) {
    *outNumPointsInd = OCI_IND_NULL;  // no rectangle: the NULL answer
    ZUV_OciTerminate(ctx);
    return;
  }
  int stage = 0;
  if (const int rc = mox::write_result(ctx, &result.feature, MOX_RESULT_ARGS, &stage); rc != 0) {
    if (rc != -1) mox::raise_number(ctx, rc);
    return;
  }
  ZUV_OciTerminate(ctx);
}

void IsClosed(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS, OCINumber *checkRing,
              OCINumber *result) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  mox::CallCoordRef cref;
  HxShape *shape = &ctx->slots[0].feature.shape;
  mox::SortCacheRelease cache{shape};
  Prepared p;
  int32_t check = 0;
  const NumberArg own{checkRing, &check, nullptr, MOX_MSG_CHECK_RING_ARG};
  if (!prepare(ctx, MOX_SPATIAL_REF_ARGS, numPoints, entity, points, pointsInd, &p,
               MOX_MSG_ENTITY_S1_ARG, &cref.ref, &own))
    return;
  int32_t answer = 1;
  if (p.entity == HX_ENTITY_SIMPLE_LINE) {
    if (check != 0 && !HxShapeIsSimpleLine(shape)) {
      answer = 0;
    } else if (shape->numPoints > 0) {
      const HxSimpleIntPoint &a = shape->points[0], &b = shape->points[shape->numPoints - 1];
      const bool zs = shape->z == nullptr || shape->z[0] == shape->z[shape->numPoints - 1];
      answer = a.x == b.x && a.y == b.y && zs ? 1 : 0;
    }
  } else if (parts_closed(ctx, shape, &answer) != 0) {
    return;
  }
  write_answer(ctx, result, answer, MOX_MSG_TO_NUMBER);
}

void IsSimple(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS, OCINumber *result) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  mox::CallCoordRef cref;
  HxShape *shape = &ctx->slots[0].feature.shape;
  mox::SortCacheRelease cache{shape};
  Prepared p;
  if (!prepare(ctx, MOX_SPATIAL_REF_ARGS, numPoints, entity, points, pointsInd, &p,
               MOX_MSG_ENTITY_S1_ARG, &cref.ref))
    return;
  // Points, valid (stored) areas and empties are simple; a multipoint is
  // unless two of its points coincide; a line is when it is a simple line.
  int32_t answer = 1;
  if (ZUV_IsEmptyNil(&ctx->slots[0].feature))
    answer = 1;
  else if (p.entity == HX_ENTITY_POINT + HX_ENTITY_MULTIPART)
    answer = multipoint_simple(shape);
  else if ((p.entity & ~HX_ENTITY_MULTIPART) == HX_ENTITY_LINE ||
           (p.entity & ~HX_ENTITY_MULTIPART) == HX_ENTITY_SIMPLE_LINE)
    answer = HxShapeIsSimpleLine(shape) ? 1 : 0;
  write_answer(ctx, result, answer, MOX_MSG_TO_NUMBER);
}

void GetNumValue(OCIExtProcContext *callCtx, OCINumber *code, OCINumber *srid, OCINumber *falseX,
                 OCINumber *falseY, OCINumber *xyUnits, OCINumber *falseZ, OCINumber *zUnits,
                 OCINumber *falseM, OCINumber *mUnits, char *description, short descriptionInd,
                 OCINumber *srUnread, OCINumber *numPoints, OCINumber *entity,
                 OCILobLocator *points, short pointsInd, OCINumber *result, short *resultInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  mox::CallCoordRef cref;
  HxShape *shape = &ctx->slots[0].feature.shape;
  mox::SortCacheRelease cache{shape};
  Prepared p;
  int32_t which = 0;
  const NumberArg own{code, &which, nullptr, MOX_MSG_RELATION_ARG};
  if (!prepare(ctx, MOX_SPATIAL_REF_ARGS, numPoints, entity, points, pointsInd, &p,
               MOX_MSG_ENTITY1_ARG, &cref.ref, &own, true))
    return;
  int parts = 0, rings = 0;
  if (shape->entity != 0) {
    if (const int rc = HxShapeGetNumParts(shape, &parts, &rings); rc != 0) {
      mox::raise_status(ctx, rc);
      return;
    }
  }
  const int interior = HxShapeIsPolygon(shape) ? rings - parts : 0;
  if (which != MOX_NUM_INTERIOR_RINGS && which != MOX_NUM_GEOMETRIES) {
    raise_fixed(callCtx, MOX_E_RELATION_FUNCTION, MOX_MSG_RELATION_FUNCTION);
    return;
  }
  if (mox::try_set_int(ctx, result, which == MOX_NUM_INTERIOR_RINGS ? interior : parts) != 0) {
    raise_fixed(callCtx, MOX_E_DATATYPE, MOX_MSG_GETNUMVALUE_RESULT);
    return;
  }
  *resultInd = OCI_IND_NOTNULL;
  ZUV_OciTerminate(ctx);
}

void Verify(OCIExtProcContext *callCtx, MOX_ACCESSOR_GEOMETRY_PARAMS, MOX_RESULT_PARAMS) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  mox::CallCoordRef cref;
  ZuvFeature &feature = ctx->slots[0].feature;
  HxShape *shape = &feature.shape;
  mox::SortCacheRelease cache{shape};
  Prepared p;
  if (!prepare(ctx, MOX_SPATIAL_REF_ARGS, numPoints, entity, points, pointsInd, &p,
               MOX_MSG_ENTITY_S1_ARG, &cref.ref, nullptr, false, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1))
    return;
  // A parametric ring is verified as its points, as any other ring, on a
  // copy: the slot's arrays are not the shape's to release, and the stored
  // result stays parametric.
  int rc = 0;
  if (HxShapeIsParametric(shape)) {
    HxShape *made = nullptr;
    rc = HxShapeCreate(&cref.ref, &made);
    mox::OwnedShape copy(made);
    if (rc == 0) rc = HxShapeDuplicate(shape, made);
    if (rc == 0) rc = HxsShapeGenerateParametricPts(made);
    if (rc == 0) rc = HxsShapeVerify(made);
  } else {
    rc = HxsShapeVerify(shape);
  }
  // A simple line that crosses itself is still a line.
  if (rc != 0 && (p.entity == HX_ENTITY_SIMPLE_LINE ||
                  p.entity == HX_ENTITY_SIMPLE_LINE + HX_ENTITY_MULTIPART)) {
    shape->entity = static_cast<int16_t>(p.entity == HX_ENTITY_SIMPLE_LINE
                                             ? HX_ENTITY_LINE
                                             : HX_ENTITY_LINE + HX_ENTITY_MULTIPART);
    rc = HxsShapeVerify(shape);
  }
  if (rc != 0) {
    *outNumPointsInd = OCI_IND_NULL;
    raise_fixed(callCtx, MOX_E_SHAPE_INTEGRITY, MOX_MSG_VERIFY_FAILED);
    return;
  }
  int stage = 0;
  if (const int s = mox::write_result(ctx, &feature, MOX_RESULT_ARGS, &stage); s != 0) {
    *outNumPointsInd = OCI_IND_NULL;
    if (stage == 1) return;  // the result block's own error is raised
    if (s == -1)
      ZUV_raise_application_error(ctx, MOX_E_DATATYPE, "%s", ZUV_lastOciError(ctx));
    else
      ZUV_raise_application_error(ctx, MOX_E_SHAPE_INTEGRITY, MOX_MSG_VERIFY_PARAMS, s);
    return;
  }
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
