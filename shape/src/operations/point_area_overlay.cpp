// The overlay of a point set with an area: a point inside the area's
// envelope is related to the area by the relation service and is common
// when it lies on a vertex or a segment of the boundary or inside.
#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_operations.h"
#include "hxs_shape.h"
#include "point_overlay.hpp"

namespace hxs::ops {

namespace {

// Relation bits that put a point of the area's envelope in common: a vertex
// of the boundary, a point on a boundary segment, the point inside.
constexpr int32_t kPointInAreaBits = HX_REL_COMMON_VERTEX | HX_REL_VERTEX_ON_SEGMENT | HX_REL_WITHIN;

}  // namespace

int S_OverlayPointPolygon(HxShape *first, HxShape *area, int *count, HxShape *onlyFirst, HxShape ***array,
                          HxShape *onlySecond) {
  return pointOverlay(first, area, count, onlyFirst, array, onlySecond, [&](const PointOutputs &out) {
    // One point at a time, related to the area as a shape of its own; the
    // area is staged once for all of them.
    HxsStagedShape stagedArea{};
    stagedArea.shape = area;
    struct Release {
      HxsStagedShape &s;
      ~Release() { HxsFree(s.workBlock); }
    } release{stagedArea};
    HxShape point{};
    HxsShapeSetActive(&point);
    point.coordRef = area->coordRef;
    HxSimpleIntPoint at{};
    point.points = &at;
    point.capacity = 1;
    for (int32_t i = 0; i < first->numPoints; ++i) {
      const HxSimpleIntPoint &p = first->points[i];
      bool common = false;
      if (inBox(p, area->envelope)) {
        at = p;
        point.numPoints = 1;
        point.entity = HX_ENTITY_POINT;
        point.envelope = {p.x, p.y, p.x, p.y};
        point.flags = HX_SHAPE_EXTENT_VALID;
        HxsStagedShape stagedPoint{};
        stagedPoint.shape = &point;
        int32_t bits = 0;
        const int rc = HxsShapeFindRelation3(&stagedPoint, &stagedArea, nullptr, &bits);
        HxsFree(stagedPoint.workBlock);
        if (rc != HX_OK) return rc;
        common = (bits & kPointInAreaBits) != 0;
      }
      append(common ? out.common : out.first, p);
    }
    return static_cast<int>(HX_OK);
  });
}

}  // namespace hxs::ops
