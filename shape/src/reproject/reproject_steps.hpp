// What the datum step, the unprojection, the projection and the driver
// share: ownership of working shapes and references, the geographic system
// of a coordinate system, the walk over a shape's parts, the per-part
// buffers, building a part by entity and the verification with its
// self-union repair.
#pragma once

#include <memory>

#include "hx_coordref.h"
#include "hx_points.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "qv_geogcs.h"
#include "qv_projcs.h"

namespace hxs::reprojection {

struct ShapeDeleter {
  void operator()(HxShape *shape) const { HxShapeFree(shape); }
};
using OwnedShape = std::unique_ptr<HxShape, ShapeDeleter>;

struct CoordRefDeleter {
  void operator()(HxCoordRef *ref) const { HxCoordRefFree(ref); }
};
using OwnedCoordRef = std::unique_ptr<HxCoordRef, CoordRefDeleter>;

// A new shape with the reference (a default one for NULL), or a status.
int newShape(HxCoordRef *ref, OwnedShape *out);

// A new shape with ref holding a non-parametric copy of source.
int copyShape(HxShape *source, HxCoordRef *ref, OwnedShape *out);

// The geographic system of a projected or geographic system, else NULL.
const qv_geogcs *geogcsOf(const qv_coordsys *cs);

// Radians per unit of a geographic system's angular unit.
double radiansPerUnit(const qv_geogcs *gcs);

// The geographic system whose unit and meridian points have after the
// datum method of the direction ran on points of source (the source itself
// for no direction).
const qv_geogcs *shiftedGeogcs(const qv_geogcs *source, const struct qv_geogtran *gt, int direction);

// Runs the datum method of the direction over n points in place; the count
// it moved (direction 0 moves all n without calling anything).
int shiftDatum(struct qv_geogtran *gt, int direction, int n, double (*xy)[2]);

// A part is accepted only when the datum method moved every one of its
// points: a part left wholly or partly unshifted would mix two datums in
// one answer, and a failed grid load (-1) moves nothing.
inline bool datumMovedAll(int count, int n) { return count == n; }

// The datum method of the direction over one part of a geographic shape:
// the n world points of in (radians per unit fromUnit) into out (toUnit).
// Each longitude is wrapped into the half turn for the method and put back
// afterwards by whole turns beside where it was, so a vertex near or past
// the antimeridian is moved like any other and the part stays continuous.
// True when the method moved every point.
bool shiftPart(struct qv_geogtran *gt, int direction, double fromUnit, double toUnit, int n,
               const HxSimplePoint *in, double (*out)[2]);

inline bool isPointEntity(const HxShape *shape) { return (shape->entity & HX_ENTITY_POINT) != 0; }

// Where the part after one of `size` points starting at `start` begins:
// parts of a line or an area are followed by one separator point.
inline int nextPartStart(const HxShape *shape, int start, int size) {
  return start + size + (isPointEntity(shape) ? 0 : 1);
}

// World points, Z and M of the largest part, and a work array of (x, y).
struct PartBuffers {
  Block<HxSimplePoint> xy;
  Block<double> z, m;
  Block<double[2]> work;
  // For n points, Z and M only when the shape has them; HX_E_NO_MEMORY.
  int allocate(const HxShape *shape, int n);
  // The first n world points into the work array, and back.
  void toWork(int n);
  void fromWork(int n);
};

// The part's system points, Z and M as world values of ref.
int partToWorld(const HxShape *shape, const HxCoordRef *ref, int start, int size, PartBuffers *buffers);

// Runs work(start, size) on each part of shape with the part's world values
// (of ref) in buffers, sized for the whole shape. HX_E_SHAPE_INTEGRITY for
// no part or an empty one; the first failure ends the walk.
template <class Work>
int forEachPart(const HxShape *shape, const HxCoordRef *ref, PartBuffers *buffers, Work &&work) {
  const int parts = HxsShapeGetPartCount(shape);
  if (parts < 1) return HX_E_SHAPE_INTEGRITY;
  if (int rc = buffers->allocate(shape, shape->numPoints)) return rc;
  for (int part = 0, start = 0; part < parts; ++part) {
    const int size = HxsShapeGetPartSize(shape, start);
    if (size < 1) return HX_E_SHAPE_INTEGRITY;
    if (int rc = partToWorld(shape, ref, start, size, buffers)) return rc;
    if (int rc = work(start, size)) return rc;
    start = nextPartStart(shape, start, size);
  }
  return HX_OK;
}

// Builds part p of n world points by the entity (a point, a line, a simple
// line or a polygon, cleaned when it crosses itself); other entities leave
// p nil.
int generatePart(int entity, int n, const HxSimplePoint *xy, const double *z, const double *m, HxShape *p);

// Verifies shape; a self-intersection or overlapping shells are repaired by
// a union with its own copy. On failure shape is nil and the status is
// HX_E_INVALID_SHAPE for HX_E_FALSE and HX_E_SHAPE_INTEGRITY.
int verifyOrRepair(HxShape *shape);

}  // namespace hxs::reprojection
