// The label point of a shape: a parametric shape's own, else chosen by kind
// on the integer grid and brought back to world units.
#include <cstdint>

#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_parametric.h"
#include "hxs_proximity.h"
#include "hxs_shape.h"
#include "shape/src/operations/operations.hpp"

namespace {

using namespace hxs::ops;

// Midway from a to b on the grid, the half truncated toward zero. Each
// difference fits: coordinates lie in [0, 2^53].
int64_t midway(int64_t a, int64_t b) { return a + (b - a) / 2; }

// Fewest points a kind needs to have a label.
constexpr int kPointMinimum = 1, kLineMinimum = 2, kAreaMinimum = 4;

int labelOnGrid(HxShape *shape, HxSimpleIntPoint *at) {
  switch (lowByte(shape)) {
    case HX_ENTITY_POINT: {
      if (shape->numPoints < kPointMinimum) return HX_E_INVALID_SHAPE;
      const HxIntEnvelope &e = shape->envelope;
      *at = {midway(e.xmin, e.xmax), midway(e.ymin, e.ymax)};
      return HX_OK;
    }
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: {
      if (shape->numPoints < kLineMinimum) return HX_E_INVALID_SHAPE;
      const HxSimpleIntPoint *s = HxsLongestSegment(shape);
      if (s == nullptr) return HX_E_INVALID_SHAPE;
      *at = {midway(s[0].x, s[1].x), midway(s[0].y, s[1].y)};
      return HX_OK;
    }
    case HX_ENTITY_AREA: {
      if (shape->numPoints < kAreaMinimum) return HX_E_INVALID_SHAPE;
      const int rc = HxsCalcAreaLabelPoint(shape, at);
      // No inner point found: the area's first point still names it.
      if (rc == HX_E_INVALID_SHAPE) *at = shape->points[0];
      return rc == HX_E_INVALID_SHAPE ? HX_OK : rc;
    }
    default:
      return HX_E_INVALID_ENTITY_TYPE;
  }
}

}  // namespace

int HxShapeGenerateLabelPoint(HxShape *shape, HxSimplePoint *point) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (point == nullptr) return HX_E_NULL_ARGUMENT;
  double xy[2];
  const int parametric = HxsShapeGenerateParametricLabelPoint(shape, xy);
  if (parametric == HX_OK) {
    *point = {xy[0], xy[1]};
    return HX_OK;
  }
  if (parametric != HX_E_FALSE) return parametric;
  if (int rc = validEnvelope(shape)) return rc;
  HxSimpleIntPoint at{};
  if (int rc = labelOnGrid(shape, &at)) return rc;
  return HxsSimplePointsToPlane(shape->coordRef, 1, 0, &at, nullptr, nullptr, point, nullptr,
                                nullptr);
}
