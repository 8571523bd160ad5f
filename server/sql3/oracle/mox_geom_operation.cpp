// Geom_Operation: one stored geometry in, a new stored geometry out, by
// operation code: ST_Boundary, ST_Buffer, ST_Centroid, ST_ConvexHull, the
// points, rings and parts of a geometry, ST_PointOnSurface.
#include "hx_status.h"
#include "server/sql3/oracle/mox_boundary.h"
#include "server/sql3/oracle/mox_call_args.hpp"
#include "server/sql3/oracle/mox_operation_entry.hpp"
#include "server/sql3/oracle/mox_operation_routines.h"
#include "server/sql3/oracle/mox_operations.h"
#include "server/sql3/oracle/mox_spatial_relations.h"

namespace {

// What an operation that could not start answers: the call ends, its own
// error raised.
constexpr int kRaised = -1;
// A code outside the table.
constexpr int kUnknownCode = 1;

// The extra argument as the code wants it; kRaised after the converter's
// own 20001.
int extraInt(ZuvContext *ctx, const OCINumber *extra, int32_t *out) {
  return ZUV_get_int(ctx, extra, out) == 0 ? 0 : kRaised;
}

int run(ZuvContext *ctx, int code, const OCINumber *extra, ZuvFeature *input, HxShape *result) {
  HxShape *shape = &input->shape;
  int32_t n = 0;
  switch (code) {
    case MOX_OP_BOUNDARY:
      return YqSqlShapeGenerateBoundary(ctx, shape, result);
    case MOX_OP_BUFFER: {
      double distance = 0;
      if (ZUV_get_real(ctx, extra, sizeof distance, &distance) != 0) return kRaised;
      return YqST_Buffer(ctx, shape, distance, result);
    }
    case MOX_OP_CENTROID:
      return S_st_centroid(ctx, shape, result);
    case MOX_OP_CONVEX_HULL:
      return S_st_convexhull(ctx, shape, result);
    case MOX_OP_START_POINT:
      return S_st_point_n(ctx, input, 1, result);
    case MOX_OP_END_POINT:
      return S_st_point_n(ctx, input, shape->numPoints, result);
    case MOX_OP_LINESTRING_N:
      return 0;  // always the nil geometry
    case MOX_OP_POINT_ON_SURFACE:
      return S_st_point_on_surface(ctx, shape, result);
    case MOX_OP_EXTERIOR_RING:
      return S_st_get_ring(ctx, shape, 1, result);
    case MOX_OP_INTERIOR_RING_N:
      if (extraInt(ctx, extra, &n) != 0) return kRaised;
      // Ring 1 is the exterior; k counts the rings after it. The largest k
      // stays beyond the last ring rather than wrapping.
      return S_st_get_ring(ctx, shape, n == INT32_MAX ? INT32_MAX : n + 1, result);
    case MOX_OP_GEOMETRY_N:
      if (extraInt(ctx, extra, &n) != 0) return kRaised;
      return S_st_get_n_geometry(ctx, shape, n, result);
    case MOX_OP_POINT_N:
      if (extraInt(ctx, extra, &n) != 0) return kRaised;
      return S_st_point_n(ctx, input, n, result);
    default:
      return kUnknownCode;
  }
}

}  // namespace

extern "C" {

void Geom_Operation(OCIExtProcContext *callCtx, OCINumber *operation, OCINumber *extra, OCINumber *, OCINumber *,
                    MOX_PREFIXED_SPATIAL_REF_ARGS(sr), MOX_GEOMETRY_ARGS(g), MOX_RESULT_GEOMETRY_ARGS) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (gpointsInd == OCI_IND_NULL || pointsInd == nullptr || *pointsInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, gpoints, &bytes, 1) != 0) return;
  int32_t srid = 0;
  if (srsrid != nullptr && ZUV_get_int(ctx, srsrid, &srid) != 0) return;
  if (srsrid == nullptr || srid < 0) {
    mox::raise_fixed(callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return;
  }
  ZuvSpatialRefArgs sr{};
  if (ZUV_try_get_pls_spref(ctx, srsrid, srfalseX, srfalseY, srxyUnits, srfalseZ, srzUnits, srfalseM, srmUnits,
                            srdescription, srdescriptionInd, srunread, &sr) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
    return;
  }
  int32_t code = 0, n = 0, kind = 0;
  if (!mox::int_arg(ctx, operation, &code, MOX_E_DATATYPE, MOX_MSG_OPERATION_ARG) ||
      !mox::int_arg(ctx, gnumPoints, &n, MOX_E_DATATYPE, MOX_MSG_NUMPTS1_ARG) ||
      !mox::int_arg(ctx, gentity, &kind, MOX_E_DATATYPE, MOX_MSG_NUMPTS2_ARG))
    return;
  mox::CallCoordRef cref;
  if (mox::make_spatial_ref(sr, &cref.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  cref.ref.srid = sr.srid;
  ZuvFeature *input = &ctx->slots[0].feature;
  mox::SortCacheRelease release{&input->shape};
  if (!mox::decode_stored_shape(ctx, &cref.ref, bytes, n, kind, 1, MOX_MSG_GENERATE_SHAPE1)) return;
  mox::FrameFeature result(&cref.ref);

  // An entity the kind lookup refuses ends the call with an error of its
  // own rather than with an untouched result block.
  int type = 0;
  if (ZUV_get_shapetype(ctx, input, &type) != 0) {
    mox::report_operation(ctx, code, MOX_E_INVALID_ENTITY_TYPE);
    return;
  }
  const int status = run(ctx, code, extra, input, result.shape());
  if (status == kRaised) return;
  if (status == kUnknownCode) {
    mox::raise_fixed(callCtx, MOX_E_GEOMETRY_OPERATOR, MOX_MSG_GEOM_OPERATION);
    return;
  }
  if (status != 0) {
    mox::report_operation(ctx, code, status);
    return;
  }
  const mox::ResultBlock block{MOX_RESULT_GEOMETRY_PASS};
  if (const int rc = mox::write_result(ctx, result, block); rc > 0) mox::report_operation(ctx, code, rc);
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
