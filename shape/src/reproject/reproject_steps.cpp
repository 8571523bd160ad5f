/*
 * Carries a shape through a reprojection one part at a time. A part's grid points are turned into
 * world coordinates in PartBuffers, moved as coordinate pairs in its work array by a datum shift
 * or a projection, copied back, and rebuilt as a one-part shape of the same entity class. The
 * finished shape is then verified and, where its rings cross or overlap, repaired by a union with
 * itself. Functions that can fail mostly return a status, with HX_OK as zero, so callers pass on
 * any nonzero value at once.
 */
#include "reproject_steps.hpp"

#include <cmath>

#include "hx_generate.h"
#include "hx_operations.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_parametric.h"
#include "hxs_reproject.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "qv_coordsys.h"
#include "qv_geogtran.h"
#include "qv_point_drivers.h"
#include "qv_units.h"

namespace hxs::reprojection {

int newShape(HxCoordRef *ref, OwnedShape *out) {
  HxShape *shape = nullptr;
  if (int rc = HxShapeCreate(ref, &shape)) return rc;
  out->reset(shape);
  return HX_OK;
}

// The copy is made non-parametric, not the source, which keeps its own form. After a failure past
// the first step, out still owns the unfinished shape.
int copyShape(HxShape *source, HxCoordRef *ref, OwnedShape *out) {
  if (int rc = newShape(ref, out)) return rc;
  if (int rc = HxShapeDuplicate(source, out->get())) return rc;
  return HxsShapeMakeNonParametric(out->get());
}

// A projected system answers with the geographic system it is built on. Null comes back for a null
// or any other kind of system, so callers must test the result.
const qv_geogcs *geogcsOf(const qv_coordsys *cs) {
  if (cs == nullptr) return nullptr;
  if (qv_projcs_p(cs)) return qv_projcs_geogcs(reinterpret_cast<const qv_projcs *>(cs));
  if (qv_geogcs_p(cs)) return reinterpret_cast<const qv_geogcs *>(cs);
  return nullptr;
}

double radiansPerUnit(const qv_geogcs *gcs) { return qv_angunit_factor(qv_geogcs_unit(gcs)); }

const qv_geogcs *shiftedGeogcs(const qv_geogcs *source, const qv_geogtran *gt, int direction) {
  if (direction == HXS_DATUM_FORWARD) return qv_geogtran_geogcs2(gt);
  if (direction == HXS_DATUM_INVERSE) return qv_geogtran_geogcs1(gt);
  return source;
}

// Shifts xy in place and returns the driver's count, which shiftPart checks against n. With no
// datum step it returns n, so that it reads as every point moved.
int shiftDatum(qv_geogtran *gt, int direction, int n, double (*xy)[2]) {
  if (direction == HXS_DATUM_FORWARD) return qv_geog1_to_geog2(gt, n, xy, nullptr);
  if (direction == HXS_DATUM_INVERSE) return qv_geog2_to_geog1(gt, n, xy, nullptr);
  return n;
}

// Input is in fromUnit and output in toUnit, except that without a datum step the values are
// copied with no change of unit. The arrays must be separate, because in is read again after the
// shift to restore the turns taken off by the wrap.
bool shiftPart(qv_geogtran *gt, int direction, double fromUnit, double toUnit, int n, const HxSimplePoint *in,
               double (*out)[2]) {
  constexpr double kTurn = 2 * M_PI;
  if (direction == HXS_DATUM_NONE) {
    for (int i = 0; i < n; ++i) out[i][0] = in[i].x, out[i][1] = in[i].y;
    return true;
  }
  for (int i = 0; i < n; ++i) {
    out[i][0] = std::remainder(in[i].x * fromUnit, kTurn) / fromUnit;
    out[i][1] = in[i].y;
  }
  if (!datumMovedAll(shiftDatum(gt, direction, n, out), n)) return false;
  for (int i = 0; i < n; ++i) {
    const double moved = out[i][0] * toUnit;
    // Adds back the whole turns that bring the result nearest to the input longitude. In degrees,
    // 190 is wrapped to -170; if the shift gives -169.999, the difference of 359.999 rounds to one
    // turn and the result is 190.001, still next to a neighbour at 179.
    out[i][0] = (moved + kTurn * std::nearbyint((in[i].x * fromUnit - moved) / kTurn)) / toUnit;
  }
  return true;
}

int PartBuffers::allocate(const HxShape *shape, int n) {
  // At least one element is requested, so that a null pointer can only mean that memory ran out,
  // never an empty part.
  const size_t count = n > 0 ? static_cast<size_t>(n) : 1;
  xy.reset(static_cast<HxSimplePoint *>(HxsCalloc(count, sizeof(HxSimplePoint))));
  work.reset(static_cast<double(*)[2]>(HxsCalloc(count, sizeof(double[2]))));
  if (shape->z != nullptr) z.reset(static_cast<double *>(HxsCalloc(count, sizeof(double))));
  if (shape->m != nullptr) m.reset(static_cast<double *>(HxsCalloc(count, sizeof(double))));
  if (!xy || !work || (shape->z != nullptr && !z) || (shape->m != nullptr && !m)) return HX_E_NO_MEMORY;
  return HX_OK;
}

void PartBuffers::toWork(int n) {
  for (int i = 0; i < n; ++i) work.get()[i][0] = xy.get()[i].x, work.get()[i][1] = xy.get()[i].y;
}

void PartBuffers::fromWork(int n) {
  for (int i = 0; i < n; ++i) xy.get()[i] = HxSimplePoint{work.get()[i][0], work.get()[i][1]};
}

int partToWorld(const HxShape *shape, const HxCoordRef *ref, int start, int size, PartBuffers *buffers) {
  return HxsSimplePointsToPlane(ref, size, 0, shape->points + start,
                                shape->z != nullptr ? shape->z + start : nullptr,
                                shape->m != nullptr ? shape->m + start : nullptr, buffers->xy.get(),
                                buffers->z.get(), buffers->m.get());
}

// The caller passes one part at a time, so a multipart entity is built like its single-part form.
// An entity not listed leaves p empty and still succeeds.
int generatePart(int entity, int n, const HxSimplePoint *xy, const double *z, const double *m, HxShape *p) {
  switch (entity) {
    case HX_ENTITY_POINT:
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART:
      return HxShapeGeneratePoint(n, xy, z, m, p);
    case HX_ENTITY_LINE:
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
      return HxShapeGenerateLine(n, 1, nullptr, xy, z, m, p);
    case HX_ENTITY_SIMPLE_LINE:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART: {
      const int rc = HxShapeGenerateSimpleLine(n, 1, nullptr, xy, z, m, p);
      // The cleaning generator runs only after the plain one reports a self-intersection, so sound
      // lines keep their vertices as given.
      return rc == HX_E_SELF_INTERSECTING ? HxShapeGenerateCleanSimpleLine(n, 1, nullptr, xy, z, m, p) : rc;
    }
    case HX_ENTITY_AREA:
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: {
      int rc = HxShapeGeneratePolygon(n, 1, nullptr, xy, z, m, p);
      if (rc != HX_E_SELF_INTERSECTING) return rc;
      rc = HxShapeGenerateCleanPolygon(n, 1, nullptr, xy, z, m, p);
      // A ring that cleans away to nothing (it bounded no area once
      // reprojected) is an empty part, not a failure of the shape.
      if (rc == HX_E_FALSE || rc == HX_E_INVALID_SHAPE) {
        HxsShapeMakeEmpty(p);
        return HX_OK;
      }
      return rc;
    }
    default:
      HxsShapeMakeEmpty(p);
      return HX_OK;
  }
}

namespace {

// Overlapping or crossing rings that the union of a shape with itself
// dissolves into one valid area.
bool repairable(int rc) {
  return rc == HX_E_SELF_INTERSECTING || rc == HX_E_OUTER_SHELLS_OVERLAP || rc == HX_E_SHELLS_OVERLAP;
}

// The union goes into a separate result, and shape is overwritten only once that has succeeded.
int selfUnion(HxShape *shape) {
  OwnedShape copy, result;
  if (int rc = newShape(shape->coordRef, &copy)) return rc;
  if (int rc = newShape(shape->coordRef, &result)) return rc;
  if (int rc = HxShapeDuplicate(shape, copy.get())) return rc;
  if (int rc = HxShapeUnion(shape, copy.get(), result.get())) return rc;
  return HxShapeDuplicate(result.get(), shape);
}

}  // namespace

// On success the shape is valid or replaced by its self-union; on failure it is emptied, so no
// caller sees a broken shape beside an error status.
int verifyOrRepair(HxShape *shape) {
  int rc = HxsShapeVerify(shape);
  if (rc == HX_OK) return HX_OK;
  if (repairable(rc)) {
    rc = selfUnion(shape);
    if (rc == HX_OK) return HX_OK;
  }
  HxsShapeMakeEmpty(shape);
  return rc == HX_E_FALSE || rc == HX_E_SHAPE_INTEGRITY ? HX_E_INVALID_SHAPE : rc;
}

}  // namespace hxs::reprojection
