// The change of a shape's coordinate reference: a unit change on one
// system, a datum step between two geographic systems, or the general road
// through the source's horizon, geographic coordinates, the target's
// horizon and the target's projection.
#include "hx_reproject.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "qv_coordsys.h"
#include "qv_geogtran.h"
#include "reproject_internal.hpp"
#include "reproject_steps.hpp"

using namespace hxs::reprojection;

namespace {

// A failure after the output was prepared leaves it nil.
int fail(HxShape *out, int rc) {
  HxsShapeMakeEmpty(out);
  return rc;
}

int verifyStatus(int rc) { return rc == HX_E_FALSE || rc == HX_E_SHAPE_INTEGRITY ? HX_E_INVALID_SHAPE : rc; }

// Same system: every part's points carried from the source's false origin
// and units to the target's.
int sameSystemRoad(HxShape *source, HxCoordRef *target, HxShape *out) {
  if (int rc = HxShapeDuplicate(source, out)) return fail(out, rc);
  if (int rc = HxsShapeMakeNonParametric(out)) return fail(out, rc);
  if (int rc = HxsCoordRefMemcpy(out->coordRef, target)) return fail(out, rc);
  // out holds the source's points, Z and M: the duplicate brought them.
  PartBuffers buf;
  const int rc = forEachPart(out, source->coordRef, &buf, [&](int start, int size) {
    return HxsSimplePointsToSystem(out->coordRef, size, buf.xy.get(), buf.z.get(), buf.m.get(), out->points + start,
                                   out->z ? out->z + start : nullptr, out->m ? out->m + start : nullptr);
  });
  if (rc != HX_OK) return fail(out, rc);
  HxsShapeSetCalcFlags(out, 0);
  if (int rc = HxsShapeVerify(out)) return fail(out, verifyStatus(rc));
  return HX_OK;
}

// The datum direction that carries src to dst through gt, or -1.
int joiningDirection(const qv_geogcs *src, const qv_geogcs *dst, const qv_geogtran *gt) {
  const qv_geogcs *g1 = qv_geogtran_geogcs1(gt), *g2 = qv_geogtran_geogcs2(gt);
  if (qv_geogcs_eq(src, g1) && qv_geogcs_eq(dst, g2)) return HXS_DATUM_FORWARD;
  if (qv_geogcs_eq(src, g2) && qv_geogcs_eq(dst, g1)) return HXS_DATUM_INVERSE;
  return -1;
}

int geographicRoad(HxShape *source, HxCoordRef *target, const qv_geogcs *src, const qv_geogcs *dst,
                   qv_geogtran *gt, HxShape *out) {
  int direction = HXS_DATUM_NONE;
  if (!qv_geogcs_eq(src, dst)) {
    direction = gt != nullptr && qv_geogtran_p(gt) ? joiningDirection(src, dst, gt) : -1;
    // The output keeps the source's entity, with no points.
    if (direction < 0) return HX_E_INCOMPATIBLE_COORDREFS;
  }
  OwnedShape t;
  if (int rc = copyShape(source, source->coordRef, &t)) return fail(out, rc);
  if (int rc = HxsCoordRefMemcpy(t->coordRef, target)) return fail(out, rc);
  if (int rc = S_GeogTranConversion(source->coordRef, t.get(), gt, direction)) return fail(out, rc);
  if (t->entity == HX_ENTITY_NIL) return fail(out, HX_OK);
  if (int rc = HxsShapeVerify(t.get())) return fail(out, verifyStatus(rc));
  if (int rc = S_ClipGeographicToHorizon(t.get(), out)) return fail(out, rc);
  return HX_OK;
}

int generalRoad(HxShape *source, HxCoordRef *target, const qv_geogcs *src, const qv_geogcs *dst,
                qv_geogtran *gt, HxShape *out) {
  int direction = HXS_DATUM_NONE;
  if (gt != nullptr) {
    // A transformation that joins neither way is refused even between
    // equal systems.
    direction = qv_geogtran_p(gt) ? joiningDirection(src, dst, gt) : -1;
  } else if (!qv_geogcs_eq(src, dst)) {
    direction = -1;
  }
  if (direction < 0) return fail(out, HX_E_INCOMPATIBLE_COORDREFS);

  const bool projectedSource = qv_projcs_p(source->coordRef->coordsys) != 0;
  OwnedShape a;
  if (projectedSource) {
    if (int rc = newShape(source->coordRef, &a)) return fail(out, rc);
    if (int rc = S_ClipProjectedToHorizon(source, a.get())) return fail(out, rc);
  } else if (int rc = copyShape(source, source->coordRef, &a)) {
    return fail(out, rc);
  }
  // Nothing inside the source's valid area.
  if (a->entity == HX_ENTITY_NIL) return fail(out, HX_OK);

  OwnedShape b;
  if (int rc = newShape(nullptr, &b)) return fail(out, rc);
  const int unprojected = S_ShapeProjectToGCS(a.get(), target, gt, direction, b.get());
  if (unprojected == HX_WHOLE_HORIZON) return S_MakePCSHorizonPolygon(out);
  if (unprojected != HX_OK) return fail(out, unprojected);

  if (!qv_projcs_p(target->coordsys)) {
    if (int rc = S_ClipGeographicToHorizon(b.get(), out)) return fail(out, rc);
    return HX_OK;
  }
  OwnedShape c;
  if (int rc = newShape(b->coordRef, &c)) return fail(out, rc);
  if (int rc = S_ClipGeographicToHorizon(b.get(), c.get())) return fail(out, rc);
  int rc;
  if (projectedSource && direction == HXS_DATUM_NONE && b->entity != HX_ENTITY_NIL &&
      S_ShapeIsAboutEqual(b.get(), c.get())) {
    // The clip took nothing away: project from the source's own points,
    // free of the working reference's rounding.
    rc = S_ShapeProjectToPCS(a.get(), target, HXS_PROJECT_FROM_SOURCE, out);
    if (rc == HX_E_COORD_OUT_OF_BOUNDS) rc = S_ShapeProjectToPCS(c.get(), target, HXS_PROJECT_FROM_GEOGRAPHIC, out);
  } else {
    rc = S_ShapeProjectToPCS(c.get(), target, HXS_PROJECT_FROM_GEOGRAPHIC, out);
  }
  return rc == HX_OK ? HX_OK : fail(out, rc);
}

}  // namespace

int HxsShapeChangeCoordRef(HxShape *source, HxCoordRef *target, qv_geogtran *gt, HxShape *out) {
  const qv_coordsys *scs = source->coordRef->coordsys, *tcs = target->coordsys;
  if ((scs == nullptr) != (tcs == nullptr)) return HX_E_INCOMPATIBLE_COORDREFS;
  HxsShapeMakeEmpty(out);
  out->entity = source->entity;
  if (int rc = HxsCoordRefMemcpy(out->coordRef, target)) return fail(out, rc);
  if (source->entity == HX_ENTITY_NIL) return HX_OK;

  const qv_geogcs *src = nullptr, *dst = nullptr;
  if (scs != nullptr) {
    if ((src = geogcsOf(scs)) == nullptr || (dst = geogcsOf(tcs)) == nullptr)
      return fail(out, HX_E_INVALID_COORDREF);
  }
  // The output keeps the source's entity, with no points.
  if (int rc = HxsShapeGenerateParametricPts(source)) return rc;

  if (scs == nullptr || qv_coordsys_eq(scs, tcs)) return sameSystemRoad(source, target, out);
  if (qv_geogcs_p(scs) && qv_geogcs_p(tcs)) return geographicRoad(source, target, src, dst, gt, out);
  return generalRoad(source, target, src, dst, gt, out);
}

int HxShapeChangeCoordRef(HxShape *shape, HxCoordRef *target, qv_geogtran *gt, HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!HxsCoordRefIsActive(target)) return HX_E_INVALID_COORDREF;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  return HxsShapeChangeCoordRef(shape, target, gt, out);
}
