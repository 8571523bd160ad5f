// Transform: a stored geometry moved into a second spatial reference. The
// same coordinate system on both sides (names aside, for projected ones)
// only changes the stored grid; anything else goes through the
// coordinate-reference change, with the geographic transformation the code
// names.
#include "server/sql3/oracle/mox_transform.h"

#include "hx_reproject.h"
#include "hx_shape.h"
#include "hxs_coordref.h"
#include "hx_status.h"
#include "hxs_parametric.h"
#include "hxs_reproject.h"
#include "qv_coordsys.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_geogtran.h"
#include "qv_projcs.h"
#include "zuv_feature.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_call_args.hpp"

namespace {

struct Transformation {
  qv_geogtran *gt = nullptr;
  ~Transformation() { qv_geogtran_del(gt); }
};

bool same_system(const HxCoordRef &a, const HxCoordRef &b) {
  if (a.coordsys == nullptr && b.coordsys == nullptr) return true;
  if (a.coordsys == nullptr || b.coordsys == nullptr) return false;
  if (qv_coordsys_eq(a.coordsys, b.coordsys)) return true;
  return qv_projcs_p(a.coordsys) && qv_projcs_p(b.coordsys) &&
         qv_projcs_eqnn(reinterpret_cast<const qv_projcs *>(a.coordsys),
                        reinterpret_cast<const qv_projcs *>(b.coordsys));
}

// Whether the stored integers mean the same world values under both
// references: every origin, unit and rounding of x/y, z and m. Z and M count
// too, or a change of their origin would reinterpret the stored values.
bool same_grid(const HxCoordRef &a, const HxCoordRef &b) {
  return a.falseX == b.falseX && a.falseY == b.falseY && a.xyUnits == b.xyUnits &&
         a.xyRound == b.xyRound && a.xyHalf == b.xyHalf && a.falseZ == b.falseZ &&
         a.zUnits == b.zUnits && a.zRound == b.zRound && a.zHalf == b.zHalf &&
         a.falseM == b.falseM && a.mUnits == b.mUnits && a.mRound == b.mRound &&
         a.mHalf == b.mHalf;
}

// The source copied into the output under the target reference, nothing
// converted: the output's reference is the target's.
int copy_unconverted(HxShape *source, HxCoordRef *target, HxShape *out) {
  if (const int rc = HxShapeDuplicate(source, out); rc != 0) return rc;
  if (const int rc = HxsShapeMakeNonParametric(out); rc != 0) return rc;
  return HxsCoordRefMemcpy(out->coordRef, target);
}

// The road of one attempt; -2035 comes back for the simple-line retry.
int change(HxShape *source, HxCoordRef *target, qv_geogtran *gt, HxShape *out) {
  if (same_system(*source->coordRef, *target)) {
    if (same_grid(*source->coordRef, *target)) return copy_unconverted(source, target, out);
    return S_ShapeChangeUnits(source, target, out);
  }
  return HxShapeChangeCoordRef(source, target, gt, out);
}

}  // namespace

extern "C" {

void Transform(OCIExtProcContext *callCtx, OCINumber *code, OCINumber *srid1, OCINumber *falseX1,
               OCINumber *falseY1, OCINumber *xyUnits1, OCINumber *falseZ1, OCINumber *zUnits1,
               OCINumber *falseM1, OCINumber *mUnits1, char *description1, short description1Ind,
               OCINumber *srUnread1, OCINumber *numPoints, OCINumber *entity, OCINumber *,
               OCINumber *, OCINumber *, OCINumber *, OCINumber *, OCINumber *, OCINumber *,
               OCINumber *, OCINumber *, OCINumber *, OCINumber *, OCINumber *, OCINumber *,
               OCINumber *, OCINumber *, OCINumber *, OCILobLocator *points, short pointsInd,
               OCINumber *srid2, OCINumber *falseX2, OCINumber *falseY2, OCINumber *xyUnits2,
               OCINumber *falseZ2, OCINumber *zUnits2, OCINumber *falseM2, OCINumber *mUnits2,
               char *description2, short description2Ind, OCINumber *srUnread2,
               OCINumber *outNumPoints, short *outNumPointsInd, OCINumber *outEntity,
               OCINumber *minx, OCINumber *miny, OCINumber *maxx, OCINumber *maxy,
               OCINumber *minz, short *minzInd, OCINumber *maxz, short *maxzInd, OCINumber *minm,
               short *minmInd, OCINumber *maxm, short *maxmInd, OCINumber *area, OCINumber *len,
               OCILobLocator **outPoints, short *outPointsInd) {
  ZuvContext *ctx = ZUV_init_ctx(callCtx);
  if (ctx == nullptr) return;
  const mox::CallEnd end_of_call(ctx);
  if (pointsInd == OCI_IND_NULL || *outPointsInd == OCI_IND_NULL) {
    mox::raise_fixed(callCtx, MOX_E_NULL_LOB, MOX_MSG_NULL_POINTS_LOB);
    return;
  }
  unsigned char *bytes = nullptr;
  if (ZUV_read_geometry_shape(ctx, points, &bytes, 1) != 0) return;
  int32_t gtCode = 0;
  if (ZUV_get_int(ctx, code, &gtCode) != 0) return;
  // An unknown code makes no transformation, and the change goes on
  // without one.
  Transformation gt;
  if (gtCode != 0) gt.gt = qv_factory_geogtran(gtCode);

  // Every conversion is quiet, so that a failed call raises one error: the
  // entry point's own.
  ZuvSpatialRefArgs sr1{}, sr2{};
  if (ZUV_try_get_pls_spref(ctx, srid1, falseX1, falseY1, xyUnits1, falseZ1, zUnits1, falseM1,
                            mUnits1, description1, description1Ind, srUnread1, &sr1) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
    return;
  }
  if (sr1.srid < 0) {
    mox::raise_fixed(callCtx, MOX_E_NULL_SRID, MOX_MSG_NULL_SRID_SHAPE1);
    return;
  }
  if (ZUV_try_get_pls_spref(ctx, srid2, falseX2, falseY2, xyUnits2, falseZ2, zUnits2, falseM2,
                            mUnits2, description2, description2Ind, srUnread2, &sr2) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_ARGS_SHAPE1);
    return;
  }
  int32_t n = 0, kind = 0;
  if (!mox::int_arg(ctx, numPoints, &n, MOX_E_DATATYPE, MOX_MSG_NUMPTS1_ARG) ||
      !mox::int_arg(ctx, entity, &kind, MOX_E_DATATYPE, MOX_MSG_ENTITY_ARG))
    return;

  // Source in SHAPE1 under its reference; the output in SHAPE2 under its own.
  mox::CallCoordRef source, output, target;
  ZuvFeature &in = ctx->slots[0].feature, &out = ctx->slots[1].feature;
  mox::SortCacheRelease releaseIn{&in.shape}, releaseOut{&out.shape};
  if (mox::make_spatial_ref(sr1, &source.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  source.ref.srid = sr1.srid;
  in.shape.coordRef = &source.ref;
  in.shape.entity = static_cast<int16_t>(kind);
  const bool nil = n == 0 && kind == 0;
  if (const int rc = MoxMakeShapeFromArgs(ctx, n, bytes, nullptr, nullptr, 1, nil ? &in : nullptr);
      rc != 0) {
    if (rc != -1) mox::raise_fixed(callCtx, MOX_E_GENERATE_SHAPE, MOX_MSG_GENERATE_SHAPE1);
    return;
  }
  out.shape.coordRef = &output.ref;
  if (mox::make_spatial_ref(sr2, &target.ref) != 0) {
    mox::raise_fixed(callCtx, MOX_E_SPATIAL_REF, MOX_MSG_SPATIAL_REF_SHAPE1);
    return;
  }
  target.ref.srid = sr2.srid;

  int rc = change(&in.shape, &target.ref, gt.gt, &out.shape);
  // A simple line that crosses itself once moved is delivered as a line.
  if (rc == HX_E_SELF_INTERSECTING && (kind == 4 || kind == 260)) {
    in.shape.entity = static_cast<int16_t>(kind == 4 ? 2 : 258);
    rc = HxShapeChangeCoordRef(&in.shape, &target.ref, gt.gt, &out.shape);
  }
  if (rc != 0) {
    // A datum step that left points unmoved is named, so that the caller
    // sees which transformation's grid does not cover the shape.
    char name[80] = "";
    if (rc == HX_E_PROJECTION && gt.gt != nullptr && qv_object_name(gt.gt, name) != nullptr && name[0] != 0)
      ZUV_raise_application_error(ctx, MOX_E_INCOMPATIBLE_REFERENCES, MOX_MSG_DATUM_SHIFT_INCOMPLETE, name);
    else
      mox::raise_fixed(callCtx, MOX_E_INCOMPATIBLE_REFERENCES, MOX_MSG_REFERENCES_INCOMPATIBLE);
    return;
  }

  // The result takes the source's Z and M flags; an entity without a
  // stored type is a NULL result, not an error.
  int outKind = 0, type = 0;
  HxShapeGetType(&out.shape, &outKind);
  if (MoxGetSqlType(outKind, ZUV_comp_feature_has_3D(&in), ZUV_comp_feature_has_measure(&in),
                    &type) != 0) {
    *outNumPointsInd = OCI_IND_NULL;
    ZUV_OciTerminate(ctx);
    return;
  }
  ZuvGeometryAttrs attrs{};
  unsigned char *result = ctx->points.base;
  int32_t count = 0;
  if (const int status = MoxShapeGetParams(ctx, &out, type, &attrs, &result, &count); status != 0) {
    // A result that cannot be encoded is an error, never an unwritten
    // answer read as success.
    if (status != -1) {
      char table[MOX_ERR_MSG_SIZE];
      MoxHxToSqlErrMsg(status, table);
      ZUV_raise_application_error(ctx, status, "%s", table);
    }
    return;
  }
  if (ZUV_set_geometry(ctx, &attrs, outNumPoints, outNumPointsInd, outEntity, minx, miny, maxx,
                       maxy, minz, minzInd, maxz, maxzInd, minm, minmInd, maxm, maxmInd, area, len,
                       result, count, outPoints, outPointsInd) != 0)
    return;
  ZUV_OciTerminate(ctx);
}

}  // extern "C"
