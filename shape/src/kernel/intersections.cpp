// All intersection points of a staged shape and a second shape: the
// second is staged inside the first one's envelope, every candidate pair
// is intersected, and the points come back sorted and distinct.
#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"

namespace {

// The buffer grows by this many points whenever it is full.
constexpr int32_t kGrowth = 20;

struct PointBuffer {
  hxs::Block<HxSimpleIntPoint> points;
  int32_t count = 0;
  int32_t capacity = 0;

  bool reserve(int32_t n) {
    size_t bytes;
    if (!hxs::blockBytes(static_cast<size_t>(n), sizeof(HxSimpleIntPoint), &bytes)) return false;
    void *grown = HxsRealloc(points.get(), bytes, 0);
    if (grown == nullptr) return false;
    points.release();
    points.reset(static_cast<HxSimpleIntPoint *>(grown));
    capacity = n;
    return true;
  }
  int add(const HxSimpleIntPoint &p) {
    if (count == capacity && (capacity > INT32_MAX - kGrowth || !reserve(capacity + kGrowth))) return HX_E_NO_MEMORY;
    points.get()[count++] = p;
    return HX_OK;
  }
};

bool sameSegment(const HxSimpleIntPoint *a, const HxSimpleIntPoint *b) {
  using hxs::kernel::samePlace;
  return (samePlace(a[0], b[0]) && samePlace(a[1], b[1])) || (samePlace(a[0], b[1]) && samePlace(a[1], b[0]));
}

// The contact of one candidate pair, if any, goes into the buffer.
int lineTest(HxsSegmentPair *pair) {
  const HxSimpleIntPoint *a = pair->segA;
  const HxSimpleIntPoint *b = pair->segB;
  using hxs::kernel::samePlace;
  if (samePlace(a[0], a[1]) || samePlace(b[0], b[1]) || sameSegment(a, b)) return HX_OK;
  auto *buffer = static_cast<PointBuffer *>(pair->user);
  HxSimpleIntPoint p;
  if (HxsLinSect(a, b, &p) == 1) return buffer->add(p);
  const struct {
    const HxSimpleIntPoint *segment;
    const HxSimpleIntPoint *point;
  } ends[] = {{a, &b[0]}, {a, &b[1]}, {b, &a[0]}, {b, &a[1]}};
  for (const auto &end : ends)
    if (HxsPointOnLine(end.segment, end.point)) return buffer->add(*end.point);
  return HX_OK;
}

bool lessXY(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return HxsPComp(&a, &b) < 0; }

}  // namespace

int HxsFindIntersections(HxsStagedShape *stagedA, HxShape *shapeB, HxSimpleIntPoint **points, int32_t *count) {
  *points = nullptr;
  *count = 0;
  PointBuffer buffer;
  if (!buffer.reserve(kGrowth)) return HX_E_NO_MEMORY;
  if (stagedA->workBlock == nullptr) return HX_E_FALSE;
  const HxIntEnvelope &window = stagedA->shape->envelope;
  if (!hxs::kernel::boxesMeet(window, shapeB->envelope)) return HX_OK;

  HxsStagedShape stagedB{};
  stagedB.shape = shapeB;
  if (int rc = HxsStageShape(&stagedB, &window)) return rc;
  const int rc = HxsCompareShapes(stagedA, &stagedB, lineTest, 0, &buffer);
  HxsFree(stagedB.workBlock);
  if (rc != HX_OK) return rc;
  if (buffer.count == 0) return HX_OK;

  HxSimpleIntPoint *begin = buffer.points.get();
  std::sort(begin, begin + buffer.count, lessXY);
  HxSimpleIntPoint *end = std::unique(begin, begin + buffer.count, hxs::kernel::samePlace);
  *count = static_cast<int32_t>(end - begin);
  *points = buffer.points.release();
  return HX_OK;
}
