// The convex hull of a shape's points as a shape: an area, or where the
// points do not span one, a simple line between the extremes or a point.
#include <algorithm>
#include <cstdint>

#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "output.hpp"
#include "shape/src/core/generate_common.hpp"
#include "shape/src/operations/operations.hpp"

namespace {

using namespace hxs::ops;
using hxs::generate::dropArrays;

bool lexLess(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return a.x != b.x ? a.x < b.x : a.y < b.y;
}
bool samePoint(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return a.x == b.x && a.y == b.y;
}

// A hull ring without area holds collinear points (the hull keeps the
// points on its sides): the segment between its two extremes, or one
// point where they meet.
void collapse(HxShape *hull) {
  const HxSimpleIntPoint *first = hull->points, *last = hull->points + hull->numPoints;
  const auto [lo, hi] = std::minmax_element(first, last, lexLess);
  const HxSimpleIntPoint a = *lo, b = *hi;
  hull->points[0] = a;
  if (samePoint(a, b)) {
    hull->numPoints = 1;
    hull->entity = HX_ENTITY_POINT;
    return;
  }
  hull->points[1] = b;
  hull->numPoints = 2;
  hull->entity = HX_ENTITY_SIMPLE_LINE;
}

// The envelope of a shape's points. A parametric shape's cached envelope
// is its description's, which the generated points need not touch, and the
// hull starts from the points on the envelope's sides.
HxIntEnvelope pointEnvelope(const HxShape *shape) {
  HxIntEnvelope e{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (int32_t i = 0; i < shape->numPoints; ++i) {
    const HxSimpleIntPoint &p = shape->points[i];
    if (isSeparator(p)) continue;
    e = {std::min(e.xmin, p.x), std::min(e.ymin, p.y), std::max(e.xmax, p.x),
         std::max(e.ymax, p.y)};
  }
  return e;
}

// The hull ring of more than two points, or its degenerate form.
int hullOf(HxShape *shape, HxShape *out) {
  // The ring may keep every input point on its sides, and closes on the first.
  const int64_t room = 2 * int64_t{shape->numPoints};
  if (room > INT32_MAX) return HX_E_NO_MEMORY;
  dropArrays(out, false, false);
  if (int rc = HxsShapeAllocate(out, static_cast<int>(room), 0, 0)) return rc;
  HxShape points = *shape;
  if (HxShapeIsParametric(shape)) points.envelope = pointEnvelope(shape);
  const int rc = HxsCvexHull(&points, out);
  if (rc == HX_E_FALSE) {
    // One point however often repeated: the hull is that point.
    const HxSimpleIntPoint *p = shape->points, *end = p + shape->numPoints;
    while (p != end && isSeparator(*p)) ++p;
    if (p == end) return HX_E_INVALID_SHAPE;
    out->points[0] = *p;
    out->numPoints = 1;
    out->entity = HX_ENTITY_POINT;
    HxsShapeSetCalcFlags(out, 0);
    return HxShapeSetCoordRef(out, shape->coordRef);
  }
  if (rc != HX_OK) return asInvalidShape(rc);
  // One point, or a ring closing over two.
  if (out->numPoints <= 3 || HxsShellArea(out->points, out->points + out->numPoints - 1) == 0)
    collapse(out);
  HxsShapeSetCalcFlags(out, 0);
  if (int rc = HxsShapeVerify(out)) return asInvalidShape(rc);
  return HxShapeSetCoordRef(out, shape->coordRef);
}

// Two points or fewer: their copy without Z and M, two distinct points
// joined as a simple line, two equal ones the point.
int copyOf(HxShape *shape, HxShape *out) {
  if (int rc = copyInto(shape, out)) return rc;
  dropArrays(out, false, false);
  if (out->numPoints == 2 && !samePoint(out->points[0], out->points[1])) {
    out->entity = HX_ENTITY_SIMPLE_LINE;
  } else if (out->numPoints == 2) {
    out->numPoints = 1;
    out->entity = HX_ENTITY_POINT;
    HxsShapeSetCalcFlags(out, 0);
  }
  return HX_OK;
}

int convexHull(HxShape *shape, HxShape *out) {
  HxsShapeMakeEmpty(out);
  if (!isNil(shape)) {
    const int rc = validEnvelope(shape);
    if (rc != HX_OK) return rc == HX_E_FALSE ? HX_E_SHAPE_INTEGRITY : rc;
  }
  // A parametric shape counts its generated points.
  if (int rc = generatedPoints(shape)) return rc;
  return shape->numPoints > 2 ? hullOf(shape, out) : copyOf(shape, out);
}

}  // namespace

int HxShapeGenerateConvexHull(HxShape *shape, HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  return hxs::derive::intoOutput(shape, out,
                                 [&](HxShape *target) { return convexHull(shape, target); });
}
