// The geodesic buffer of a shape in geographic coordinates: the union of
// the circles around its points, of the corridors around its segments, and
// for an area the area itself (its edges densified along geodesics) grown
// or shrunk by the corridors along its rings.
#include <array>
#include <cstdint>
#include <limits>

#include "geodesic_params.hpp"
#include "hx_generate.h"
#include "hx_operations.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_geodesic_buffer.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "shape/src/operations/operations.hpp"

namespace {

using namespace hxs::ops;
using hxs::geodesic::paramsValid;

// Points a shape holds without an allocation.
constexpr int kFixedPoints = 50;

// The output collecting one ring's polygon after another, with the two
// scratch shapes the collection needs.
class Collector {
 public:
  explicit Collector(HxShape *out) : out_(out) {}
  int open() {
    if (int rc = ring_.create(out_->coordRef)) return rc;
    return union_.create(out_->coordRef);
  }
  HxShape *ring() const { return ring_.get(); }
  HxShape *scratch() const { return union_.get(); }
  // The output united with the ring's polygon.
  int add() {
    if (isNil(out_)) return copyInto(ring_.get(), out_);
    if (int rc = HxShapeUnion(out_, ring_.get(), union_.get())) return rc;
    return copyInto(union_.get(), out_);
  }

 private:
  HxShape *out_;
  Temp ring_, union_;
};

// The shape's points in world values with the part starts (and, for an
// area, ring starts), each list closed by the next level's count.
struct WorldPoints {
  std::array<HxSimplePoint, kFixedPoints> fixed;
  hxs::Block<HxSimplePoint> heap;
  hxs::Block<int> partStarts, ringStarts;
  HxSimplePoint *pts = nullptr;
  int n = 0, parts = 0, rings = 0;

  int load(HxShape *shape, bool withParts, bool withRings) {
    if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;
    if (int rc = HxShapeGetNumPoints(shape, 0, 0, &n)) return rc;
    if (int rc = HxShapeGetNumParts(shape, &parts, &rings)) return rc;
    if (n < 1 || parts < 1 || (withRings && rings < parts)) return HX_E_SHAPE_INTEGRITY;
    pts = fixed.data();
    if (n > kFixedPoints) {
      heap.reset(static_cast<HxSimplePoint *>(HxsCalloc(static_cast<size_t>(n), sizeof(HxSimplePoint))));
      if (!heap) return HX_E_NO_MEMORY;
      pts = heap.get();
    }
    if (withParts) {
      partStarts.reset(static_cast<int *>(HxsCalloc(static_cast<size_t>(parts) + 1, sizeof(int))));
      if (!partStarts) return HX_E_NO_MEMORY;
    }
    if (withRings) {
      ringStarts.reset(static_cast<int *>(HxsCalloc(static_cast<size_t>(rings) + 1, sizeof(int))));
      if (!ringStarts) return HX_E_NO_MEMORY;
    }
    if (int rc = HxShapeGetAllPoints(shape, 1, partStarts.get(), ringStarts.get(), pts, nullptr, nullptr)) return rc;
    if (withRings) {
      partStarts.get()[parts] = rings;
      ringStarts.get()[rings] = n;
    } else if (withParts) {
      partStarts.get()[parts] = n;
    }
    return HX_OK;
  }
};

int bufferPoints(HxShape *shape, const HxsGeodesicBufferParams &p, HxShape *out) {
  WorldPoints w;
  if (int rc = w.load(shape, false, false)) return rc;
  if (int rc = S_GeodesicBufferPoint(w.pts[0].x, w.pts[0].y, p, out)) return rc;
  Collector c(out);
  if (w.n > 1)
    if (int rc = c.open()) return rc;
  for (int i = 1; i < w.n; ++i) {
    if (int rc = S_GeodesicBufferPoint(w.pts[i].x, w.pts[i].y, p, c.ring())) return rc;
    if (int rc = c.add()) return rc;
  }
  return HX_OK;
}

int corridor(const HxSimplePoint &a, const HxSimplePoint &b, const HxsGeodesicBufferParams &p, int first,
             HxShape *into, int *count = nullptr, HxSimplePoint *mid = nullptr) {
  return S_GeodesicBufferLine(a.x, a.y, b.x, b.y, p, first, count, mid, into);
}

int bufferLines(HxShape *shape, const HxsGeodesicBufferParams &p, HxShape *out) {
  WorldPoints w;
  if (int rc = w.load(shape, true, false)) return rc;
  if (w.n == 2) return corridor(w.pts[0], w.pts[1], p, 1, out);
  Collector c(out);
  if (int rc = c.open()) return rc;
  const int *starts = w.partStarts.get();
  for (int part = 0; part < w.parts; ++part) {
    for (int i = starts[part]; i + 1 < starts[part + 1]; ++i) {
      if (int rc = corridor(w.pts[i], w.pts[i + 1], p, i == starts[part], c.ring())) return rc;
      if (int rc = c.add()) return rc;
    }
  }
  return HX_OK;
}

// The area's points with every edge densified by its intermediate geodesic
// points; the room grows fourfold whenever an append would overflow it.
class Densified {
 public:
  int reserve(int64_t room) {
    block_.reset(static_cast<HxSimplePoint *>(HxsCalloc(static_cast<size_t>(room), sizeof(HxSimplePoint))));
    room_ = block_ ? room : 0;
    return block_ ? HX_OK : HX_E_NO_MEMORY;
  }
  int append(const HxSimplePoint *pts, int count) {
    if (size_ + count > room_) {
      int64_t room = room_;
      while (room < size_ + count) room *= 4;
      // The polygon builder counts its points in 32 bits.
      if (room > std::numeric_limits<int>::max()) return HX_E_NO_MEMORY;
      // A failed reallocation leaves the old block with its owner.
      void *grown = HxsRealloc(block_.get(), static_cast<size_t>(room) * sizeof(HxSimplePoint),
                               static_cast<size_t>(room_) * sizeof(HxSimplePoint));
      if (grown == nullptr) return HX_E_NO_MEMORY;
      (void)block_.release();
      block_.reset(static_cast<HxSimplePoint *>(grown));
      room_ = room;
    }
    for (int i = 0; i < count; ++i) block_.get()[size_ + i] = pts[i];
    size_ += count;
    return HX_OK;
  }
  int size() const { return static_cast<int>(size_); }
  const HxSimplePoint *points() const { return block_.get(); }

 private:
  hxs::Block<HxSimplePoint> block_;
  int64_t room_ = 0, size_ = 0;
};

int bufferArea(HxShape *shape, const HxsGeodesicBufferParams &p, HxShape *out) {
  WorldPoints w;
  if (int rc = w.load(shape, true, true)) return rc;
  Densified dense;
  if (int rc = dense.reserve(int64_t{4} * w.n)) return rc;
  hxs::Block<int> newStarts(static_cast<int *>(HxsCalloc(static_cast<size_t>(w.parts), sizeof(int))));
  if (!newStarts) return HX_E_NO_MEMORY;
  Collector c(out);
  if (int rc = c.open()) return rc;
  const int *partRings = w.partStarts.get(), *ringStarts = w.ringStarts.get();
  int part = 0;
  HxSimplePoint mid[HX_BUFFER_MAX_POINTS_PER_CIRCLE + 1];
  for (int r = 0; r < w.rings; ++r) {
    if (part < w.parts && partRings[part] == r) newStarts.get()[part++] = dense.size();
    const int first = ringStarts[r], last = ringStarts[r + 1] - 1;
    for (int i = first; i < last; ++i) {
      int m = 0;
      if (int rc = corridor(w.pts[i], w.pts[i + 1], p, 0, c.ring(), &m, mid + 1)) return rc;
      if (int rc = c.add()) return rc;
      mid[0] = w.pts[i];
      if (int rc = dense.append(mid, m + 1)) return rc;
    }
    if (int rc = dense.append(&w.pts[last], 1)) return rc;
  }
  HxShape *area = c.ring();
  // Redrawn along geodesics, an edge near a pole can bow past a vertex that
  // the straight edge kept on one side, and the rings then cross: the area
  // is the one those geodesic edges enclose, untangled.
  int made = HxShapeGeneratePolygon(dense.size(), w.parts, newStarts.get(), dense.points(), nullptr, nullptr, area);
  if (made == HX_E_SELF_INTERSECTING)
    made = HxShapeGenerateCleanPolygon(dense.size(), w.parts, newStarts.get(), dense.points(), nullptr, nullptr, area);
  if (made != HX_OK) return made;
  const int rc = p.distance > 0 ? HxShapeUnion(out, area, c.scratch()) : HxShapeDifference(area, out, c.scratch());
  if (rc != HX_OK) return rc;
  return copyInto(c.scratch(), out);
}

}  // namespace

int HxsShapeGeodesicBuffer(HxShape *shape, HxsGeodesicBufferParams params, HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (!paramsValid(params)) {
    HxsShapeMakeEmpty(out);
    return HX_E_INVALID_VALUE;
  }
  int (*buffer)(HxShape *, const HxsGeodesicBufferParams &, HxShape *) = nullptr;
  switch (lowByte(shape)) {
    case HX_ENTITY_POINT: buffer = bufferPoints; break;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: buffer = bufferLines; break;
    case HX_ENTITY_AREA: buffer = bufferArea; break;
    default: HxsShapeMakeEmpty(out); return HX_E_INVALID_ENTITY_TYPE;
  }
  Output o(out, shape, shape);
  int rc = o.open(shape->coordRef);
  if (rc == HX_OK) rc = resetTo(o.get(), shape->coordRef);
  if (rc == HX_OK) rc = buffer(shape, params, o.get());
  if (rc != HX_OK) HxsShapeMakeEmpty(o.get());
  return o.commit(rc);
}
