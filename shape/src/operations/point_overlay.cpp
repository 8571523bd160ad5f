// Overlays of a point set with points, a line or an area: each point goes
// to the common shape or to its operand's single output, x and y only,
// every occurrence kept in input order.
#include <algorithm>
#include <cstring>

#include "hx_relation.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_operations.h"
#include "hxs_verify.h"
#include "handlers.hpp"
#include "point_overlay.hpp"
#include "shape/src/core/generate_common.hpp"
#include "operations.hpp"

namespace hxs::ops {

namespace {

// Orders by x, then by y, so two points count as equal exactly when both coordinates match.
// Sorting and searching must both use this order.
bool lessPoint(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) { return p.x != q.x ? p.x < q.x : p.y < q.y; }

// The points of a shape sorted, for exact lookups; empty when the block
// could not be had.
class SortedPoints {
 public:
  explicit SortedPoints(const HxShape *s) : n_(s->numPoints) {
    // At least one slot is requested even for an empty shape, so a null block means only that
    // memory ran out. With no points the search range is empty and contains answers false.
    points_.reset(static_cast<HxSimpleIntPoint *>(HxsCalloc(static_cast<size_t>(n_ > 0 ? n_ : 1), sizeof(HxSimpleIntPoint))));
    if (points_ == nullptr) return;
    std::copy(s->points, s->points + n_, points_.get());
    std::sort(points_.get(), points_.get() + n_, lessPoint);
  }
  bool ok() const { return points_ != nullptr; }
  bool contains(const HxSimpleIntPoint &p) const {
    return std::binary_search(points_.get(), points_.get() + n_, p, lessPoint);
  }

 private:
  int32_t n_;
  hxs::Block<HxSimpleIntPoint> points_;
};

}  // namespace

// Every output gets room for the larger operand because append checks no capacity: with 3 and 5
// points each output holds 5. A failure returns without undoing anything, since pointOverlay then
// runs S_OverlayCleanup.
int S_InitPointOverlay(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                       HxShape *onlySecond, PointOutputs *out) {
  const int n = std::max(first->numPoints, second->numPoints);
  for (HxShape *s : {onlyFirst, onlySecond}) {
    HxsShapeMakeEmpty(s);
    hxs::generate::dropArrays(s, false, false);
    if (int rc = HxsShapeAllocate(s, n, 0, 0)) return rc;
  }
  if (int rc = makeCommon(first->coordRef, 1, array)) return rc;
  *count = 1;
  HxShape *common = (*array)[0];
  // Count and array already describe the new shape here, so if this allocation fails the cleanup
  // can still free it.
  if (int rc = HxsShapeAllocate(common, n, 0, 0)) return rc;
  *out = {onlyFirst, onlySecond, common};
  return HX_OK;
}

// Entity and verification of each output; an empty common shape is freed
// with its array.
int S_FinishPointOverlay(const PointOutputs &out, int *count, HxShape ***array) {
  // Empty outputs are skipped. For the others the entity is set before the verification: one point
  // gives a plain point, three give a multipart one.
  for (HxShape *s : {out.first, out.second, out.common}) {
    if (s->numPoints == 0) continue;
    s->entity = static_cast<int16_t>(s->numPoints > 1 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : HX_ENTITY_POINT);
    if (HxsShapeVerify(s) != HX_OK) return HX_E_INVALID_SHAPE;
  }
  if (out.common->numPoints == 0) {
    HxShapeFreeArray(*count, *array);
    *array = nullptr;
    *count = 0;
  }
  return HX_OK;
}

// Reads count and array before resetting them, so both must describe the same allocation, or the
// array be null, on entry.
void S_OverlayCleanup(int *count, HxShape ***array, HxShape *onlyFirst, HxShape *onlySecond) {
  HxShapeFreeArray(*count, *array);
  *array = nullptr;
  *count = 0;
  HxsShapeMakeEmpty(onlyFirst);
  HxsShapeMakeEmpty(onlySecond);
}

// Leaves the count to the caller and publishes the array only once every slot holds a shape; on
// failure it stays null, so a later cleanup has nothing to free twice.
int makeCommon(HxCoordRef *ref, int slots, HxShape ***array) {
  *array = nullptr;
  auto *shapes = static_cast<HxShape **>(HxsCalloc(static_cast<size_t>(slots), sizeof(HxShape *)));
  if (shapes == nullptr) return HX_E_NO_MEMORY;
  for (int i = 0; i < slots; ++i)
    if (int rc = HxShapeCreate(ref, &shapes[i])) {
      // Only the i shapes already made are handed over; when the very first creation fails, the
      // bare pointer block is released separately.
      HxShapeFreeArray(i, shapes);
      if (i == 0) HxsFree(shapes);
      return rc;
    }
  *array = shapes;
  return HX_OK;
}

// With first {A, A, B} and second {A, C}, common becomes {A, A}, the first's output {B} and the
// second's {C}. The second's A is dropped, not added to common again.
int S_OverlayPointPoint(HxShape *first, HxShape *second, int *count, HxShape *onlyFirst, HxShape ***array,
                        HxShape *onlySecond) {
  return pointOverlay(first, second, count, onlyFirst, array, onlySecond, [&](const PointOutputs &out) {
    const SortedPoints inSecond(second);
    if (!inSecond.ok()) return static_cast<int>(HX_E_NO_MEMORY);
    for (int32_t i = 0; i < first->numPoints; ++i) {
      const HxSimpleIntPoint &p = first->points[i];
      append(inSecond.contains(p) ? out.common : out.first, p);
    }
    // Must follow the loop above: common now holds exactly the first's points that also occur in
    // second, so looking there tells whether a second point is shared.
    const SortedPoints common(out.common);
    if (!common.ok()) return static_cast<int>(HX_E_NO_MEMORY);
    for (int32_t i = 0; i < second->numPoints; ++i)
      if (!common.contains(second->points[i])) append(out.second, second->points[i]);
    return static_cast<int>(HX_OK);
  });
}

int S_OverlayPointLine(HxShape *first, HxShape *line, int *count, HxShape *onlyFirst, HxShape ***array,
                       HxShape *onlySecond) {
  return pointOverlay(first, line, count, onlyFirst, array, onlySecond, [&](const PointOutputs &out) {
    const int32_t n = first->numPoints;
    hxs::Block<uint8_t> flags(static_cast<uint8_t *>(HxsCalloc(static_cast<size_t>(n), 1)));
    if (flags == nullptr) return static_cast<int>(HX_E_NO_MEMORY);
    const HxSimpleIntPoint *pts = line->points;
    for (int32_t k = 0; k + 1 < line->numPoints; ++k) {
      // A segment into or out of a separator joins no two points of a part.
      if (isSeparator(pts[k]) || isSeparator(pts[k + 1])) continue;
      // Segments may run in either direction, so (5,1) to (2,4) needs the box x 2..5, y 1..4. It
      // cheaply rules out points before the exact test.
      const HxIntEnvelope box{std::min(pts[k].x, pts[k + 1].x), std::min(pts[k].y, pts[k + 1].y),
                              std::max(pts[k].x, pts[k + 1].x), std::max(pts[k].y, pts[k + 1].y)};
      for (int32_t i = 0; i < n; ++i)
        if (!flags.get()[i] && inBox(first->points[i], box) && HxsPointOnLine(pts + k, first->points + i))
          flags.get()[i] = 1;
    }
    // Appending after all segments are tested places a point once even if it lies on several, such
    // as a vertex joining two segments.
    for (int32_t i = 0; i < n; ++i) append(flags.get()[i] ? out.common : out.first, first->points[i]);
    return static_cast<int>(HX_OK);
  });
}

}  // namespace hxs::ops
