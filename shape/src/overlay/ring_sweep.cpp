// A sweep upwards over the ring's segments, keeping those that hold the
// current height ordered from left to right. A point's ray to the left
// crosses a prefix of them, and along a ring that does not cross itself
// the crossings alternate between the two directions the ring passes a
// height in, the first being the one in which it enters: so the point is
// inside exactly when the last segment left of it (or through it) runs the
// way the leftmost does. That answers each point from its neighbour in
// the order instead of from a count of everything to its left.
#include "ring_sweep.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory_resource>
#include <new>
#include <set>

#include "../kernel/verify_block.hpp"

namespace hxs::overlay {

namespace {

struct Segment {
  HxSimpleIntPoint lo, up;  // its lower and upper end
  bool upward;              // whether the ring passes it upwards
};

// Where the point (twice its coordinates) lies from the segment at its
// height: -1 left, 0 on it, 1 right. Left of it the segment does not count
// for the point. The ray rule's own test, with its shortcuts (which also
// keep the product within range).
int sideOf(__int128 x2, __int128 y2, const Segment &s) {
  if (x2 < 2 * __int128{std::min(s.lo.x, s.up.x)}) return -1;
  if (x2 > 2 * __int128{std::max(s.lo.x, s.up.x)}) return 1;
  const __int128 side = (x2 - 2 * __int128{s.lo.x}) * (s.up.y - s.lo.y) - (y2 - 2 * __int128{s.lo.y}) * (s.up.x - s.lo.x);
  return side < 0 ? -1 : side > 0 ? 1 : 0;
}

struct Probe {
  __int128 x2, y2;
};

// The left-to-right order of segments that hold one height, as it stands
// just above the higher of their lower ends: where they meet there, the
// one turning left of the other comes first. Two segments along one line
// leave the order to their positions and mark the sweep spoilt.
struct Order {
  using is_transparent = void;
  const Segment *segments;
  bool *spoilt;

  bool operator()(int32_t a, int32_t b) const {
    if (a == b) return false;
    const Segment &s = segments[a], &t = segments[b];
    // The lower end of the segment starting higher, against the other.
    const bool fromS = s.lo.y >= t.lo.y;
    const Segment &at = fromS ? s : t, &other = fromS ? t : s;
    const int side = sideOf(2 * __int128{at.lo.x}, 2 * __int128{at.lo.y}, other);
    if (side != 0) return (side < 0) == fromS;
    const __int128 turn = __int128{s.up.x - s.lo.x} * (t.up.y - t.lo.y) - __int128{t.up.x - t.lo.x} * (s.up.y - s.lo.y);
    if (turn == 0) {
      *spoilt = true;
      return a < b;
    }
    return turn < 0;
  }
  bool operator()(const Probe &p, int32_t b) const { return sideOf(p.x2, p.y2, segments[b]) < 0; }
  bool operator()(int32_t a, const Probe &p) const { return sideOf(p.x2, p.y2, segments[a]) > 0; }
};

// The workspace: segments, their orders by lower and by upper end, their
// places in the order, and the order's nodes.
struct Workspace {
  const HxsAllocator *allocator;
  void *block = nullptr;
  ~Workspace() {
    if (block != nullptr) allocator->release(allocator->context, block);
  }
};

}  // namespace

bool sweepPointsInRing(const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing, SweptPoint *points, int64_t k,
                       const HxsAllocator *allocator) {
  const int64_t m = closing - first;
  if (k == 0) return true;
  if (m <= 0 || m > INT32_MAX / 2) return false;
  using Node = std::set<int32_t, Order>::iterator;
  // The order's nodes: a red-black node of an int32_t is four words, and
  // each segment is added once; released only with the workspace.
  constexpr size_t kNodeBytes = 64;
  const uint64_t n = static_cast<uint64_t>(m);
  const uint64_t bytes = n * (sizeof(Segment) + 2 * sizeof(int32_t) + sizeof(Node) + 1 + kNodeBytes) + 256;
  if (bytes > HXS_ALLOC_MAX_BYTES) return false;
  Workspace w{hxs::verify::orDefault(allocator)};
  w.block = w.allocator->allocate(w.allocator->context, static_cast<size_t>(bytes));
  if (w.block == nullptr) return false;
  auto *segments = static_cast<Segment *>(w.block);
  auto *nodes = reinterpret_cast<Node *>(segments + n);
  auto *byLower = reinterpret_cast<int32_t *>(nodes + n);
  int32_t *byUpper = byLower + n;
  auto *added = reinterpret_cast<uint8_t *>(byUpper + n);
  unsigned char *pool = added + n;
  pool += (16 - reinterpret_cast<uintptr_t>(pool) % 16) % 16;
  const size_t poolBytes = static_cast<size_t>(static_cast<unsigned char *>(w.block) + bytes - pool);

  // Horizontal segments hold no height and never count.
  int32_t count = 0;
  for (const HxSimpleIntPoint *s = first; s < closing; ++s) {
    if (s[0].y == s[1].y) continue;
    const bool upward = s[0].y < s[1].y;
    segments[count] = Segment{upward ? s[0] : s[1], upward ? s[1] : s[0], upward};
    byLower[count] = byUpper[count] = count;
    added[count] = 0;
    ++count;
  }
  std::sort(byLower, byLower + count, [&](int32_t a, int32_t b) { return segments[a].lo.y < segments[b].lo.y; });
  std::sort(byUpper, byUpper + count, [&](int32_t a, int32_t b) { return segments[a].up.y < segments[b].up.y; });

  bool spoilt = false;
  try {
    std::pmr::monotonic_buffer_resource resource(pool, poolBytes, std::pmr::null_memory_resource());
    std::pmr::set<int32_t, Order> order(Order{segments, &spoilt}, &resource);
    int32_t nextLower = 0, nextUpper = 0;
    for (int64_t j = 0; j < k; ++j) {
      // The segments holding the point's height: 2 lo <= y2 < 2 up, which
      // for the floor Y of half of y2 is lo <= Y < up.
      const __int128 height = points[j].y2 >> 1;
      for (; nextUpper < count && segments[byUpper[nextUpper]].up.y <= height; ++nextUpper)
        if (added[byUpper[nextUpper]] == 1) {
          order.erase(nodes[byUpper[nextUpper]]);
          added[byUpper[nextUpper]] = 2;
        }
      for (; nextLower < count && segments[byLower[nextLower]].lo.y <= height; ++nextLower) {
        const int32_t i = byLower[nextLower];
        if (segments[i].up.y <= height) continue;
        nodes[i] = order.insert(i).first;
        added[i] = 1;
      }
      if (spoilt) return false;
      auto after = order.upper_bound(Probe{points[j].x2, points[j].y2});
      points[j].inside = after != order.begin() && segments[*std::prev(after)].upward == segments[*order.begin()].upward;
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return !spoilt;
}

}  // namespace hxs::overlay
