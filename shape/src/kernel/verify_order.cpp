// Ordering a flat list of closed rings into parts by area and containment,
// and point in a raw ring.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "ring_nesting.hpp"
#include "ring_probe.hpp"
#include "rings.hpp"
#include "verify_block.hpp"

namespace {

using hxs::verify::Layout;
using hxs::verify::PointArrays;
using hxs::verify::WorkBlock;

// Ring points are checked to be non-negative before any output is written, so a negative x can't
// be mistaken for a vertex.
constexpr HxSimpleIntPoint kSeparator{-1, 0};
constexpr HxSimpleIntPoint kHoleMarker{-1, -1};

enum RingKind : int32_t { kHole = 1, kOuter = 2 };

// One kept ring. first and closing are inclusive indices into the shape's points, and both name
// the same place.
struct OrderRing {
  int32_t first, closing;
  HxIntEnvelope box;
  int32_t container;  // position in area order, -1 for none
  int32_t kind;
  double area;  // absolute
};

// The closing index of the ring starting at p: the next later point at
// its place; -1 when there is none or it follows p directly.
int closingOf(const HxShape *shape, int p) {
  // The first return to the start closes the ring, so A B C A D A closes at index 3, not 5.
  for (int j = p + 1; j < shape->numPoints; ++j)
    if (hxs::kernel::samePlace(shape->points[j], shape->points[p])) return j - p < 2 ? -1 : j;
  return -1;
}

}  // namespace

// Counts the edges at or to the left of the point; an odd count means inside. closing must lie in
// the same array as first, since the last edge reads it as s[1].
int HxsPointInsideShell(const HxSimpleIntPoint *point, const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) {
  const HxSimpleIntPoint &p = *point;
  bool odd = false;
  for (const HxSimpleIntPoint *s = first; s < closing; ++s) {
    const HxSimpleIntPoint &a = s[0], &b = s[1];
    const HxSimpleIntPoint &lo = a.y < b.y ? a : b, &up = a.y < b.y ? b : a;
    // The y range is half-open, so a vertex shared by two rising edges counts once.
    if (p.y < lo.y || p.y >= up.y || p.x < std::min(a.x, b.x)) continue;  // horizontal edges never count
    // A point on a vertical edge counts it: in a square from 0 to 4, x = 0 is inside and x = 4
    // outside.
    if (p.x >= std::max(a.x, b.x)) {
      odd = !odd;
      continue;
    }
    // The products need 128 bits. For the edge (0,0)-(4,4), point (3,1) gives 12 - 4 = 8 and
    // counts, while (1,3) gives 4 - 12 = -8 and doesn't.
    const __int128 side = static_cast<__int128>(p.x - lo.x) * (up.y - lo.y) - static_cast<__int128>(p.y - lo.y) * (up.x - lo.x);
    if (side >= 0) odd = !odd;
  }
  return odd ? 1 : 0;
}

// Rewrites the points as outer rings, each followed by its direct holes. On every error return the
// shape's points are as they were.
int HxsOrderShellsWith(HxShape *shape, const HxsAllocator *allocator) {
  if (shape == nullptr || shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  const HxSimpleIntPoint *pts = shape->points;
  const int n = shape->numPoints;
  // This also refuses input that already holds separators or hole markers.
  for (int i = 0; i < n; ++i)
    if (pts[i].x < 0 || pts[i].y < 0) return HX_E_INVALID_SYSTEM_UNITS;
  int rings = 0;
  // Rings must follow one another without gaps; a leftover point has no closing and fails the
  // whole shape.
  for (int p = 0; p < n; ++rings) {
    const int c = closingOf(shape, p);
    if (c < 0) return HX_E_INVALID_CLOSURE;
    p = c + 1;
  }
  if (rings == 0) return HX_E_INVALID_CLOSURE;
  const auto boxOf = [&](int first, int closing) {
    HxIntEnvelope box = hxs::kernel::endBox(pts[first], pts[first]);
    for (int i = first + 1; i <= closing; ++i) hxs::kernel::widen(box, hxs::kernel::endBox(pts[i], pts[i]));
    return box;
  };
  // A single ring needs no reordering, so its points stay untouched and nothing is allocated.
  if (rings == 1) {
    shape->envelope = boxOf(0, n - 1);
    shape->entity = HX_ENTITY_AREA;
    return HX_OK;
  }

  // Each ring brings at most one marker, so n + rings is enough; 64 bits keep the sum from
  // overflowing.
  const int64_t room = int64_t{n} + rings;
  Layout layout;
  const size_t recordsAt = layout.add<OrderRing>(rings), boxesAt = layout.add<HxIntEnvelope>(rings),
               pointsAt = layout.add<HxSimpleIntPoint>(room),
               zAt = layout.add<int64_t>(shape->z ? room : 0), mAt = layout.add<int64_t>(shape->m ? room : 0);
  WorkBlock block(allocator);
  if (!block.allocate(layout)) return HX_E_NO_MEMORY;
  OrderRing *records = block.at<OrderRing>(recordsAt);
  const PointArrays out{block.at<HxSimpleIntPoint>(pointsAt), shape->z ? block.at<int64_t>(zAt) : nullptr,
                        shape->m ? block.at<int64_t>(mAt) : nullptr};

  // Rings of three points (there and back) enclose nothing and are left out.
  int kept = 0;
  for (int p = 0; p < n;) {
    const int c = closingOf(shape, p);
    if (c - p >= 3)
      records[kept++] = {p, c, boxOf(p, c), -1, kOuter, std::fabs(HxsShellArea(pts + p, pts + c))};
    p = c + 1;
  }
  // Rings of equal area lie later ones first, so that the output, written
  // from the largest down, keeps them in the order of the input (and a
  // written and re-read shape keeps its parts in order).
  std::sort(records, records + kept,
            [](const OrderRing &a, const OrderRing &b) { return a.area != b.area ? a.area < b.area : a.first > b.first; });
  // Boxes follow the sorted order, so an index in the nesting is also an index in records.
  HxIntEnvelope *boxes = block.at<HxIntEnvelope>(boxesAt);
  for (int r = 0; r < kept; ++r) boxes[r] = records[r].box;
  // A second allocate() on block would release the records, so the nesting gets its own.
  WorkBlock treeBlock(allocator);
  uint64_t work = 0;
  hxs::kernel::RingNesting nesting(boxes, kept, treeBlock, &work);
  if (!nesting.ready()) return HX_E_NO_MEMORY;
  // Running from large to small settles a container's kind before the rings inside it read it.
  for (int r = kept - 2; r >= 0; --r) {
    OrderRing &ring = records[r];
    const hxs::kernel::RingProbe probe = hxs::kernel::ringProbe(pts, ring.first, ring.closing);
    const int32_t c = nesting.firstHolding(r, [&](int32_t rank) {
      return hxs::kernel::probeInside(probe, pts + records[rank].first, pts + records[rank].closing);
    });
    if (c < 0) continue;
    ring.container = c;
    // Kinds alternate with depth: of areas 100, 50 and 10, each directly inside the one before,
    // the 50 becomes a hole and the 10 stays outer, starting its own part.
    if (records[c].kind == kOuter) ring.kind = kHole;
  }

  int64_t count = 0;
  int outers = 0;
  const PointArrays from = PointArrays::of(shape);
  const auto copyRing = [&](const OrderRing &ring) {
    for (int i = ring.first; i <= ring.closing; ++i) out.copy(count++, from, i);
  };
  HxIntEnvelope envelope = hxs::kernel::emptyEnvelope();
  for (int r = kept - 1; r >= 0; --r) {
    hxs::kernel::widen(envelope, records[r].box);
    if (records[r].kind != kOuter) continue;
    if (outers++ > 0) out.set(count++, kSeparator, 0, 0);
    copyRing(records[r]);
    // Holes are smaller than their outer ring, so only lower positions are searched.
    for (int h = r - 1; h >= 0; --h) {
      if (records[h].container != r || records[h].kind != kHole) continue;
      out.set(count++, kHoleMarker, 0, 0);
      copyRing(records[h]);
    }
  }
  // reserve also refuses counts above INT32_MAX, which keeps the numPoints cast in range.
  if (!hxs::verify::reserve(shape, count)) return HX_E_NO_MEMORY;
  // Reserving may move the arrays, so they are fetched again; pts and from must not be used after
  // it.
  const PointArrays to = PointArrays::of(shape);
  for (int64_t i = 0; i < count; ++i) to.copy(i, out, i);
  shape->numPoints = static_cast<int32_t>(count);
  shape->entity = static_cast<int16_t>(outers > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA);
  shape->envelope = envelope;
  return HX_OK;
}

int HxsOrderShells(HxShape *shape) { return HxsOrderShellsWith(shape, nullptr); }
