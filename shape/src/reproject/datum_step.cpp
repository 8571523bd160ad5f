// The datum step of the geographic road: a shape in one geographic system
// shifted part by part into another. Longitudes are wrapped for the method
// and kept continuous after it, so no vertex is cut away at the
// antimeridian; a part that reaches past it afterwards gets a copy a full
// turn back, so that the target's clip keeps both halves.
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

// A pure change of units on one system: every part converted in place.
int convertUnits(HxCoordRef *source, HxShape *t) {
  PartBuffers buf;
  return forEachPart(t, source, &buf, [&](int start, int size) {
    return HxsSimplePointsToSystem(t->coordRef, size, buf.xy.get(), buf.z.get(), buf.m.get(), t->points + start,
                                   t->z ? t->z + start : nullptr, t->m ? t->m + start : nullptr);
  });
}

// Every part of t (source system units) shifted into r (the target
// reference): all points moved, or HX_E_PROJECTION.
int shiftParts(HxCoordRef *source, HxShape *t, qv_geogtran *gt, int direction, HxShape *r) {
  const qv_geogcs *from = geogcsOf(source->coordsys);
  const qv_geogcs *to = geogcsOf(t->coordRef->coordsys);
  if (from == nullptr || to == nullptr) return HX_E_INVALID_COORDREF;
  const double fromUnit = radiansPerUnit(from), toUnit = radiansPerUnit(to);
  const double half = M_PI / toUnit;
  OwnedShape p;
  if (int rc = newShape(r->coordRef, &p)) return rc;
  PartBuffers buf;
  const int entity = t->entity;
  auto append = [&](int size) {
    if (int rc = generatePart(entity, size, buf.xy.get(), buf.z.get(), buf.m.get(), p.get())) return rc;
    return HxsShapeAddPart(p.get(), r);
  };
  return forEachPart(t, source, &buf, [&](int, int size) {
    if (!shiftPart(gt, direction, fromUnit, toUnit, size, buf.xy.get(), buf.work.get())) return int{HX_E_PROJECTION};
    buf.fromWork(size);
    if (isPointEntity(t)) {
      // A point has no neighbour to stay continuous with: it is written in
      // the system's own range.
      for (int i = 0; i < size; ++i) buf.xy.get()[i].x = std::remainder(buf.xy.get()[i].x * toUnit, 2 * M_PI) / toUnit;
      return append(size);
    }
    double lo = buf.xy.get()[0].x, hi = lo;
    for (int i = 1; i < size; ++i) lo = std::fmin(lo, buf.xy.get()[i].x), hi = std::fmax(hi, buf.xy.get()[i].x);
    if (int rc = append(size)) return rc;
    // The copies a full turn back towards the world of a part that reaches
    // past either antimeridian.
    for (const double shift : {hi > half ? -2 * half : 0.0, lo < -half ? 2 * half : 0.0}) {
      if (shift == 0) continue;
      for (int i = 0; i < size; ++i) buf.xy.get()[i].x += shift;
      if (int rc = append(size)) return rc;
      for (int i = 0; i < size; ++i) buf.xy.get()[i].x -= shift;
    }
    return int{HX_OK};
  });
}

}  // namespace

int S_GeogTranConversion(HxCoordRef *source, HxShape *t, qv_geogtran *gt, int direction) {
  const int parts = HxsShapeGetPartCount(t);
  if (parts == 0) {
    HxsShapeMakeEmpty(t);
    return HX_OK;
  }
  if (parts < 0) return HX_E_SHAPE_INTEGRITY;
  if (direction == HXS_DATUM_NONE) {
    if (int rc = convertUnits(source, t)) return rc;
    HxsShapeSetCalcFlags(t, 0);
    return HX_OK;
  }
  OwnedShape r;
  if (int rc = newShape(t->coordRef, &r)) return rc;
  if (int rc = shiftParts(source, t, gt, direction, r.get())) return rc;
  if (int rc = HxShapeDuplicate(r.get(), t)) return rc;
  HxsShapeSetCalcFlags(t, 0);
  return HX_OK;
}
