// Splitting the parts of an area into rings at repeated vertices, and
// orienting them: the ring that spans the part's envelope first and
// counter-clockwise, the others clockwise after it.
#include <algorithm>
#include <cstdint>

#include "boxes.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "rings.hpp"
#include "verify_block.hpp"
#include "verify_state.hpp"

namespace {

using hxs::verify::Layout;
using hxs::verify::PointArrays;
using hxs::verify::WorkBlock;

constexpr HxSimpleIntPoint kSeparator{-1, 0};
constexpr HxSimpleIntPoint kHoleMarker{-1, -1};

// A ring of the current part as a run of the index list; start is the
// point index it starts at, which orders the rings.
struct RingSpan {
  int32_t offset, length, start;
};

class Splitter {
 public:
  Splitter(HxShape *shape, bool parseOnly, const HxsAllocator *allocator)
      : shape_(shape), parseOnly_(parseOnly), nodesBlock_(allocator), ringsBlock_(allocator) {}

  int run() {
    const int64_t n = shape_->numPoints;
    int parts = 0;
    hxs::kernel::forEachPart(shape_, [&](int, int, int) { return ++parts, 0; });
    // The hash table of places comes first, alone: a one-part shape whose
    // only repeat is its closing point (most shapes) is oriented in place
    // and needs nothing else.
    Layout nodesLayout;
    int64_t tableSize = 16;
    while (tableSize < 2 * n) tableSize *= 2;
    const size_t order = nodesLayout.add<int32_t>(tableSize), nodeId = nodesLayout.add<int32_t>(n);
    if (!nodesBlock_.allocate(nodesLayout)) return HX_E_NO_MEMORY;
    table_ = nodesBlock_.at<int32_t>(order);
    nodeId_ = nodesBlock_.at<int32_t>(nodeId);

    int visited = 0;
    const int rc = hxs::kernel::forEachPart(shape_, [&](int first, int last, int) -> int {
      const int nodes = findNodes(first, last);
      if (nodes < 2 || nodeId_[first] < 0 || nodeId_[last] < 0) return HX_E_INVALID_CLOSURE;
      if (parts == 1 && nodes == 2) return inPlace(first, last);
      if (!ringsReady_ && !allocateRings()) return HX_E_NO_MEMORY;
      if (visited++ > 0) out_.set(count_++, kSeparator, 0, -1);
      if (int r = S_parsit(first, last)) return r;
      return parseOnly_ ? S_parse_only_movit() : S_movit(first, last);
    });
    if (rc != 0 || done_) return rc;
    return writeBack();
  }

 private:
  // The arrays of the walk that cuts parts into rings.
  bool allocateRings() {
    const int64_t n = shape_->numPoints;
    // Every ring adds at most its closing point to the points it takes.
    const int64_t room = 2 * n + 4;
    Layout layout;
    const size_t lastRing = layout.add<int32_t>(n), onStack = layout.add<int32_t>(n), stack = layout.add<int32_t>(n),
                 taken = layout.add<uint8_t>(n), indices = layout.add<int32_t>(room), spans = layout.add<RingSpan>(n),
                 points = layout.add<HxSimpleIntPoint>(room), z = layout.add<int64_t>(shape_->z ? room : 0),
                 m = layout.add<int64_t>(shape_->m ? room : 0);
    if (!ringsBlock_.allocate(layout)) return false;
    ringsReady_ = true;
    onStack_ = ringsBlock_.at<int32_t>(onStack);
    lastRing_ = ringsBlock_.at<int32_t>(lastRing);
    stack_ = ringsBlock_.at<int32_t>(stack);
    taken_ = ringsBlock_.at<uint8_t>(taken);
    indices_ = ringsBlock_.at<int32_t>(indices);
    spans_ = ringsBlock_.at<RingSpan>(spans);
    out_ = {ringsBlock_.at<HxSimpleIntPoint>(points), shape_->z ? ringsBlock_.at<int64_t>(z) : nullptr,
            shape_->m ? ringsBlock_.at<int64_t>(m) : nullptr};
    std::fill(onStack_, onStack_ + n, -1);
    std::fill(lastRing_, lastRing_ + n, -1);
    return true;
  }

 private:
  uint32_t slotOf(HxSimpleIntPoint p) const {
    const uint64_t h = static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(p.y) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h ^ (h >> 29)) & mask_;
  }

  // The node id of a place of the current part, -1 where it occurs once.
  int32_t nodeOf(HxSimpleIntPoint p) const {
    for (uint32_t slot = slotOf(p);; slot = (slot + 1) & mask_) {
      const int32_t j = table_[slot];
      if (j < 0) return -1;
      if (hxs::kernel::samePlace(shape_->points[j], p)) return nodeId_[j];
    }
  }

  // Marks the points of [first, last] whose place occurs again in it with
  // a node id (the index of the place's first point), found through a hash
  // table of the part's places; -1 for the others. Returns the number of
  // such points.
  int findNodes(int first, int last) {
    const HxSimpleIntPoint *pts = shape_->points;
    const int n = last - first + 1;
    uint32_t size = 16;
    while (size < 2u * static_cast<uint32_t>(n)) size *= 2;
    const uint32_t mask = mask_ = size - 1;
    std::fill(table_, table_ + size, -1);
    int nodes = 0;
    for (int i = first; i <= last; ++i) {
      nodeId_[i] = -1;
      for (uint32_t slot = slotOf(pts[i]);; slot = (slot + 1) & mask) {
        const int32_t j = table_[slot];
        if (j < 0) {
          table_[slot] = i;
          break;
        }
        if (hxs::kernel::samePlace(pts[j], pts[i])) {
          if (nodeId_[j] < 0) {
            nodeId_[j] = j;
            ++nodes;
          }
          nodeId_[i] = j;
          ++nodes;
          break;
        }
      }
    }
    return nodes;
  }

  // Cuts the part into rings: a walk along the points keeps the open path
  // on a stack, and a point at a place already on it closes the loop from
  // there, which leaves the path. A ring that closes the whole path ends a
  // ring written after another when the next point is a repeated one, also
  // one at the same place (the next ring starts where this one closed).
  // Points still open at the end belong to no ring: the part does not
  // close, and dropping them would lose them silently. Only the hole
  // markers of a shape already ordered into shells carry no place and go.
  int S_parsit(int first, int last) {
    int top = 0, used = 0;
    rings_ = 0;
    bool closed = false;
    const auto drop = [&](int to) {
      while (top > to) {
        const int32_t id = nodeId_[stack_[--top]];
        if (id >= 0 && onStack_[id] == top) onStack_[id] = -1;
      }
    };
    const HxSimpleIntPoint *pts = shape_->points;
    std::fill(taken_ + first, taken_ + last + 1, uint8_t{0});
    for (int i = first; i <= last; ++i) {
      const int32_t id = nodeId_[i];
      closed = false;
      // A step that stays in place (a Z-only step) closes nothing.
      const bool step = top > 0 && stack_[top - 1] == i - 1 && hxs::kernel::samePlace(pts[i], pts[i - 1]);
      if (top == 0 || id < 0 || onStack_[id] < 0 || step) {
        if (id >= 0 && onStack_[id] < 0) onStack_[id] = top;
        stack_[top++] = i;
        continue;
      }
      const int k = onStack_[id];
      spans_[rings_++] = {used, top - k + 1, stack_[k]};
      for (int s = k; s < top; ++s) taken_[indices_[used++] = stack_[s]] = 1;
      taken_[indices_[used++] = i] = 1;
      drop(k + 1);
      closed = true;
      if (top == 1 && i < last && nodeId_[i + 1] >= 0 && (i + 1 < last || !hxs::kernel::samePlace(pts[i + 1], pts[i])))
        drop(0);
    }
    const bool open = std::any_of(stack_, stack_ + top, [&](int32_t at) {
      return taken_[at] == 0 && !hxs::kernel::samePlace(pts[at], kHoleMarker);
    });
    drop(0);
    if (!closed || open) return HX_E_INVALID_CLOSURE;
    std::sort(spans_, spans_ + rings_, [](const RingSpan &a, const RingSpan &b) { return a.start < b.start; });
    return 0;
  }

  // Appends ring r to the output; returns its first output index.
  int64_t append(int r) {
    const int64_t at = count_;
    const PointArrays from = PointArrays::of(shape_);
    for (int k = 0; k < spans_[r].length; ++k) out_.copy(count_++, from, indices_[spans_[r].offset + k]);
    return at;
  }

  int S_parse_only_movit() {
    for (int r = 0; r < rings_; ++r) append(r);
    return 0;
  }

  // Orients the output ring [at, count_) as outer or hole and adds its
  // area; false for a ring of zero area, which is taken back out.
  bool S_fixrotation(int64_t at, bool outer) {
    double area = HxsShellArea(out_.points + at, out_.points + count_ - 1);
    if (area == 0) {
      count_ = at;
      return false;
    }
    if ((area < 0) == outer) {
      out_.reverse(at, count_ - 1);
      area = -area;
    }
    area_ += area;
    return true;
  }

  HxIntEnvelope envelopeOf(int64_t at) const {
    HxIntEnvelope box = hxs::kernel::endBox(out_.points[at], out_.points[at]);
    for (int64_t i = at + 1; i < count_; ++i) hxs::kernel::widen(box, hxs::kernel::endBox(out_.points[i], out_.points[i]));
    return box;
  }

  int S_movit(int first, int last) {
    HxIntEnvelope part = hxs::kernel::endBox(shape_->points[first], shape_->points[first]);
    for (int i = first + 1; i <= last; ++i)
      hxs::kernel::widen(part, hxs::kernel::endBox(shape_->points[i], shape_->points[i]));
    int outer = -1;
    for (int r = 0; r < rings_ && outer < 0; ++r) {
      const int64_t at = append(r);
      const HxIntEnvelope box = envelopeOf(at);
      const bool spans = box.xmin == part.xmin && box.ymin == part.ymin && box.xmax == part.xmax && box.ymax == part.ymax;
      if (spans && S_fixrotation(at, true))
        outer = r;
      else
        count_ = at;
    }
    if (outer < 0) return HX_E_INVALID_OUTER_SHELL;
    // Staging closes a ring at the last repeat of its first place in the
    // part; where that repeat lies inside a later ring, the part no longer
    // cuts into rings. lastRing_ holds, per node, twice the output rank of
    // the last ring through it, plus one where that ring does not start
    // there.
    const auto rankOf = [&](int r) { return r == outer ? 0 : r < outer ? r + 1 : r; };
    const auto mark = [&](int r) {
      const int32_t *at = indices_ + spans_[r].offset;
      for (int k = 0; k < spans_[r].length; ++k)
        if (const int32_t id = nodeId_[at[k]]; id >= 0) lastRing_[id] = 2 * rankOf(r) + (id != nodeId_[at[0]]);
    };
    mark(outer);
    for (int r = 0; r < rings_; ++r)
      if (r != outer) mark(r);
    restart(count_ - spans_[outer].length, 0);
    for (int r = 0; r < rings_; ++r) {
      if (r == outer) continue;
      const int64_t at = append(r);
      if (S_fixrotation(at, false)) restart(at, rankOf(r));
    }
    std::fill(lastRing_ + first, lastRing_ + last + 1, -1);
    return 0;
  }

  // Where the start of the output ring [at, count_) of the given rank is
  // passed inside a later ring, moves it to its first vertex no later ring
  // passes. Only a ring whose ends agree in Z and M moves, so no value is
  // lost or made up.
  void restart(int64_t at, int rank) {
    const int64_t end = count_ - 1;
    const int32_t start = nodeOf(out_.points[at]);
    if (start < 0 || lastRing_[start] < 2 * rank + 2 || (lastRing_[start] & 1) == 0) return;
    if ((out_.z != nullptr && out_.z[at] != out_.z[end]) || (out_.m != nullptr && out_.m[at] != out_.m[end])) return;
    int64_t j = at + 1;
    for (; j < end; ++j) {
      const int32_t id = nodeOf(out_.points[j]);
      if (id < 0 || lastRing_[id] < 2 * rank + 2) break;
    }
    if (j == end) return;
    out_.reverse(at, j - 1);
    out_.reverse(j, end - 1);
    out_.reverse(at, end - 1);
    out_.copy(end, out_, at);
  }

  // The single plain ring of a one-part shape is oriented where it lies.
  int inPlace(int first, int last) {
    done_ = true;
    shape_->area = 0;
    if (parseOnly_) return 0;
    double area = HxsShellArea(shape_->points + first, shape_->points + last);
    if (area == 0) return HX_E_ZERO_AREA;
    if (area < 0) {
      PointArrays::of(shape_).reverse(first, last);
      area = -area;
    } else {
      kept_ = {first, last, area};
    }
    shape_->area = area;
    return 0;
  }

 public:
  // The ring oriented in place without reversal, with its area.
  hxs::verify::RingArea kept() const { return kept_; }

 private:

  int writeBack() {
    if (!hxs::verify::reserve(shape_, count_)) return HX_E_NO_MEMORY;
    const PointArrays to = PointArrays::of(shape_);
    for (int64_t i = 0; i < count_; ++i) to.copy(i, out_, i);
    shape_->numPoints = static_cast<int32_t>(count_);
    shape_->area = parseOnly_ ? 0.0 : area_;
    return 0;
  }

  HxShape *shape_;
  bool parseOnly_;
  WorkBlock nodesBlock_, ringsBlock_;
  bool ringsReady_ = false;
  int32_t *table_ = nullptr, *nodeId_ = nullptr, *onStack_ = nullptr, *stack_ = nullptr, *indices_ = nullptr;
  int32_t *lastRing_ = nullptr;  // per node id: see S_movit
  uint32_t mask_ = 0;
  uint8_t *taken_ = nullptr;  // per point: written into a ring of the part
  RingSpan *spans_ = nullptr;
  int rings_ = 0;
  PointArrays out_;
  int64_t count_ = 0;
  double area_ = 0;
  bool done_ = false;
  hxs::verify::RingArea kept_;
};

int S_verrot(HxShape *shape, bool parseOnly, const HxsAllocator *allocator) {
  if (shape == nullptr || shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  return Splitter(shape, parseOnly, allocator).run();
}

}  // namespace

int HxsVerrotWith(HxShape *shape, const HxsAllocator *allocator) { return S_verrot(shape, false, allocator); }

int hxs::verify::verrotKeepingArea(HxShape *shape, const HxsAllocator *allocator, RingArea *kept) {
  *kept = RingArea{};
  if (shape == nullptr || shape->points == nullptr) return HX_E_NULL_ARGUMENT;
  Splitter splitter(shape, false, allocator);
  const int rc = splitter.run();
  if (rc == 0) *kept = splitter.kept();
  return rc;
}
int HxsParsePolysWith(HxShape *shape, const HxsAllocator *allocator) { return S_verrot(shape, true, allocator); }
int HxsVerrot(HxShape *shape) { return HxsVerrotWith(shape, nullptr); }
int HxsParsePolys(HxShape *shape) { return HxsParsePolysWith(shape, nullptr); }
