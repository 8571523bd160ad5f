// The datum step of the geographic road: a shape in one geographic system
// shifted part by part into another, kept clear of the antimeridian so
// that a shift cannot carry a vertex round to the other side.
#include <cmath>

#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "hxs_shape.h"
#include "reproject_steps.hpp"

using namespace hxs::reprojection;

namespace {

// The clip box stops this fraction of a half turn short of the
// antimeridian (6.48 arc seconds).
constexpr double kAntimeridianMargin = 1e-5;

// The antimeridian clip only guards a datum shift. A pure change of units
// (no direction) moves no vertex, so clipping there would only delete the
// vertices that lie within the margin of 180 degrees.
constexpr bool clipsAntimeridian(int direction) { return direction != HXS_DATUM_NONE; }

// The part of T's points (source system units, target reference) inside
// the clip box, in T, which keeps the target reference.
int clipClearOfAntimeridian(HxCoordRef *source, HxShape *t) {
  const qv_geogcs *gcs = geogcsOf(source->coordsys);
  if (gcs == nullptr) return HX_E_INVALID_COORDREF;
  const double f = radiansPerUnit(gcs);
  const double lon = (1 - kAntimeridianMargin) * M_PI / f, lat = (M_PI / 2) / f;
  const HxEnvelope box{-lon, -lat, lon, lat};

  OwnedShape x;
  if (int rc = copyShape(t, source, &x)) return rc;
  if (int rc = HxsCoordRefMemcpy(x->coordRef, source)) return rc;
  HxCoordRef *kept = nullptr;
  if (int rc = HxCoordRefCreate(&kept)) return rc;
  OwnedCoordRef target(kept);
  if (int rc = HxsCoordRefMemcpy(target.get(), t->coordRef)) return rc;
  if (int rc = HxsCoordRefMemcpy(t->coordRef, source)) return rc;
  const int clipped = HxShapeClip(x.get(), &box, t);
  if (int rc = HxsCoordRefMemcpy(t->coordRef, target.get())) return rc;
  return clipped;
}

}  // namespace

int S_GeogTranConversion(HxCoordRef *source, HxShape *t, qv_geogtran *gt, int direction) {
  if (clipsAntimeridian(direction)) {
    if (int rc = clipClearOfAntimeridian(source, t)) return rc;
  }
  const int parts = HxsShapeGetPartCount(t);
  if (parts == 0) {
    HxsShapeMakeEmpty(t);
    return HX_OK;
  }
  if (parts < 0) return HX_E_SHAPE_INTEGRITY;

  PartBuffers buf;
  const int rc = forEachPart(t, source, &buf, [&](int start, int size) {
    buf.toWork(size);
    if (!datumCountAccepted(shiftDatum(gt, direction, size, buf.work.get()), size)) return int{HX_E_PROJECTION};
    buf.fromWork(size);
    return HxsSimplePointsToSystem(t->coordRef, size, buf.xy.get(), buf.z.get(), buf.m.get(), t->points + start,
                                   t->z ? t->z + start : nullptr, t->m ? t->m + start : nullptr);
  });
  if (rc != HX_OK) return rc;
  HxsShapeSetCalcFlags(t, 0);
  return HX_OK;
}
