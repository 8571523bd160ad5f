// Node ordering of the overlay edge graph: coincident half-edges merge, the
// half-edges arriving at each node are ordered clockwise, every half-edge is
// linked to the next half-edge of the face on its left, and that face gets
// its label.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

// Order of keys whose first points are equal.
int restOrder(const HxSimpleIntPoint &a2, const HxSimpleIntPoint &a3, const HxSimpleIntPoint &b2,
              const HxSimpleIntPoint &b3) {
  if (int c = pointOrder(a2, b2)) return c;
  return pointOrder(a3, b3);
}

int keyOrder(const HxSimpleIntPoint &a1, const HxSimpleIntPoint &a2, const HxSimpleIntPoint &a3,
             const HxSimpleIntPoint &b1, const HxSimpleIntPoint &b2, const HxSimpleIntPoint &b3) {
  if (int c = pointOrder(a1, b1)) return c;
  return restOrder(a2, a3, b2, b3);
}

// Arrival order: to, from, direction point.
int ov_lbcomp(const HxsOverlayEdge &a, const HxsOverlayEdge &b) {
  return keyOrder(*a.to, *a.from, *a.direction, *b.to, *b.from, *b.direction);
}
// Departure order: from, to, direction point. A half-edge's arrival key is
// its twin's departure key.
int ov_lfcomp(const HxsOverlayEdge &a, const HxsOverlayEdge &b) {
  return keyOrder(*a.from, *a.to, *a.direction, *b.from, *b.to, *b.direction);
}

// Moves the half-edge at at(q) to q for every q (a permutation), at(q) left
// holding q; twin positions follow the moves. Into a copy where one can be
// had, for a graph past the cache: its reads are independent, so many are
// in flight at once, where the moves along the permutation's cycles in
// place wait for each read in turn, most of which then miss the cache.
// Else in place, cycle by cycle.
template <class At>
void gather(HxsOverlayState &s, At &&at) {
  HxsOverlayEdge *const edges = s.edges;
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  int32_t *const slot = s.edgeSlots;
  for (int32_t q = 0; q < n; ++q) slot[at(q)] = q;
  constexpr int32_t kCopiedFrom = 1 << 20;
  if (auto *copy = n < kCopiedFrom ? nullptr
                                   : static_cast<HxsOverlayEdge *>(s.allocate(static_cast<uint64_t>(n) * sizeof(HxsOverlayEdge)))) {
    for (int32_t q = 0; q < n; ++q) copy[q] = edges[at(q)];
    std::copy(copy, copy + n, edges);
    s.release(copy);
    for (int32_t q = 0; q < n; ++q) at(q) = q;
    ov_remap_twins(s, slot);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (at(i) == i) continue;
    const HxsOverlayEdge held = edges[i];
    int32_t j = i;
    for (int32_t k = at(j); k != i; k = at(j)) {
      edges[j] = edges[k];
      at(j) = j;
      j = k;
    }
    edges[j] = held;
    at(j) = j;
  }
  ov_remap_twins(s, slot);
}

template <bool kArrival>
const HxSimpleIntPoint &firstKeyPoint(const HxsOverlayEdge &e) {
  return kArrival ? *e.to : *e.from;
}

// Order of two half-edges whose first key points are equal.
template <bool kArrival>
int restOrderOf(const HxsOverlayEdge &a, const HxsOverlayEdge &b) {
  return kArrival ? restOrder(*a.from, *a.direction, *b.from, *b.direction)
                  : restOrder(*a.to, *a.direction, *b.to, *b.direction);
}

// The sort over keys holding the first point of the order, reaching into
// the points only for half-edges at one node: its comparisons give what
// ov_lbcomp or ov_lfcomp would, so std::sort makes the same moves and
// leaves equal keys in the same order as over the half-edges themselves.
template <bool kArrival>
void sortKeysInPlace(HxsOverlayState &s) {
  HxsOverlayEdge *const edges = s.edges;
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  HxsOverlaySortKey *const keys = s.sortKeys;
  for (int32_t i = 0; i < n; ++i) {
    const HxSimpleIntPoint &p = firstKeyPoint<kArrival>(edges[i]);
    keys[i] = {p.x, p.y, i};
  }
  std::sort(keys, keys + n, [edges](const HxsOverlaySortKey &a, const HxsOverlaySortKey &b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return restOrderOf<kArrival>(edges[a.index], edges[b.index]) < 0;
  });
  gather(s, [keys](int32_t q) -> int32_t & { return keys[q].index; });
}

// The half-edge whose word is laid out j-th of n.
int32_t laidOut(int32_t j, int32_t n) {
  const int32_t half = (n + 1) / 2;
  return j < half ? 2 * j : 2 * (j - half) + 1;
}

// Keys of one 64-bit word: the first point's offsets from the box corner,
// x above y, above the half-edge's position. Words compare as the points
// do, ties by position, and no two are equal.
struct Packing {
  int64_t xmin, ymin;
  int yBits, positionBits;
  uint64_t word(const HxSimpleIntPoint &p, int32_t position) const {
    const uint64_t dx = static_cast<uint64_t>(p.x) - static_cast<uint64_t>(xmin);
    const uint64_t dy = static_cast<uint64_t>(p.y) - static_cast<uint64_t>(ymin);
    return ((dx << yBits | dy) << positionBits) | static_cast<uint64_t>(position);
  }
  int32_t position(uint64_t w) const { return static_cast<int32_t>(w & ((uint64_t{1} << positionBits) - 1)); }
  uint64_t point(uint64_t w) const { return w >> positionBits; }
};

// Merges the sorted runs a and b into out, the smaller head first: a
// select rather than a branch, as the heads take turns unpredictably.
void mergeRuns(const uint64_t *a, const uint64_t *aEnd, const uint64_t *b, const uint64_t *bEnd, uint64_t *out) {
  while (a != aEnd && b != bEnd) {
    const uint64_t x = *a, y = *b;
    const bool second = y < x;
    *out++ = second ? y : x;
    a += !second;
    b += second;
  }
  out = std::copy(a, aEnd, out);
  std::copy(b, bEnd, out);
}

// Sorts n >= 2 distinct words of k, with room t of n words and bounds of
// n + 1 run starts: the natural runs (the first points of the half-edges
// of a ring run along it, so most of the order is there already; a
// falling run is turned round, a short one lengthened by insertion), then
// rounds merging them pairwise. Returns k or t, where the order lies.
uint64_t *sortWords(uint64_t *k, uint64_t *t, int32_t n, int32_t *bounds) {
  constexpr int32_t kMinRun = 4;
  int32_t runs = 0;
  for (int32_t i = 0; i < n;) {
    bounds[runs++] = i;
    int32_t j = i + 1;
    if (j < n) {
      if (k[j] < k[i]) {
        while (j + 1 < n && k[j + 1] < k[j]) ++j;
        std::reverse(k + i, k + j + 1);
      } else {
        while (j + 1 < n && k[j + 1] > k[j]) ++j;
      }
      ++j;
    }
    for (const int32_t end = std::min(n, i + kMinRun); j < end; ++j) {
      const uint64_t w = k[j];
      int32_t q = j;
      for (; q > i && k[q - 1] > w; --q) k[q] = k[q - 1];
      k[q] = w;
    }
    i = j;
  }
  bounds[runs] = n;
  uint64_t *from = k, *to = t;
  while (runs > 1) {
    int32_t merged = 0;
    for (int32_t r = 0; r < runs; r += 2) {
      const int32_t lo = bounds[r], mid = bounds[std::min(r + 1, runs)], hi = bounds[std::min(r + 2, runs)];
      mergeRuns(from + lo, from + mid, from + mid, from + hi, to + lo);
      bounds[merged++] = lo;
    }
    bounds[merged] = n;
    runs = merged;
    std::swap(from, to);
  }
  return from;
}

// Sorts n distinct words in place, with room for n more.
void sortInPlace(uint64_t *w, uint64_t *room, int32_t n, int32_t *bounds) {
  if (n < 2) return;
  if (const uint64_t *sorted = sortWords(w, room, n, bounds); sorted != w) std::copy(sorted, sorted + n, w);
}

// Puts the words of n half-edges laid out as packingOf lays them in the
// order of their points (those of one point in any order). The second half
// of a pair mostly arrives where the first half of the pair before it
// does, consecutive edges of a ring meeting there: such a second half
// needs no sorting of its own, it follows that first half. So only the
// first halves and the second halves without one are sorted, and merged.
// room holds 2n words, bounds n + 1 run starts.
void sortByPoint(uint64_t *words, uint64_t *room, int32_t n, int32_t *bounds, const Packing &packing) {
  const int32_t half = (n + 1) / 2, seconds = n - half;
  uint64_t *const first = words, *const lone = words + half;
  // Per pair, by the position of its first half: the second half that
  // follows it, or that first half's own word for none.
  uint64_t *const follower = room + n;
  for (int32_t i = 0; i < half; ++i) follower[i] = first[i];
  int32_t lonely = 0;
  for (int32_t i = 0; i < seconds; ++i) {
    const uint64_t w = words[half + i];
    if (i > 0 && packing.point(w) == packing.point(first[i - 1]))
      follower[i - 1] = w;
    else
      lone[lonely++] = w;
  }
  sortInPlace(first, room, half, bounds);
  sortInPlace(lone, room, lonely, bounds);
  uint64_t *out = room;
  const uint64_t *a = first, *const aEnd = first + half, *b = lone, *const bEnd = lone + lonely;
  while (a != aEnd) {
    while (b != bEnd && packing.point(*b) < packing.point(*a)) *out++ = *b++;
    *out++ = *a;
    // A first half's position is twice its place in the layout.
    const uint64_t f = follower[packing.position(*a) / 2];
    if (f != *a) *out++ = f;
    ++a;
  }
  while (b != bEnd) *out++ = *b++;
  std::copy(room, room + n, words);
}

// The packing of the first points of the half-edges, written into points
// in the order the words are laid out in: the first halves of the pairs,
// then the second halves, so that each ring's half-edges of one kind
// follow it. False when the offsets and positions need more than 64 bits.
template <bool kArrival>
bool packingOf(const HxsOverlayState &s, HxSimpleIntPoint *points, Packing &packing) {
  const HxsOverlayEdge *const edges = s.edges;
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  int64_t xmin = INT64_MAX, ymin = INT64_MAX, xmax = INT64_MIN, ymax = INT64_MIN;
  for (int32_t j = 0; j < n; ++j) {
    const HxSimpleIntPoint &p = firstKeyPoint<kArrival>(edges[laidOut(j, n)]);
    points[j] = p;
    xmin = std::min(xmin, p.x);
    xmax = std::max(xmax, p.x);
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  const int xBits = std::bit_width(static_cast<uint64_t>(xmax) - static_cast<uint64_t>(xmin));
  const int yBits = std::bit_width(static_cast<uint64_t>(ymax) - static_cast<uint64_t>(ymin));
  const int positionBits = std::bit_width(static_cast<uint64_t>(n - 1));
  if (xBits + yBits + positionBits > 64) return false;
  packing = Packing{xmin, ymin, yBits, positionBits};
  return true;
}

// Sorts the half-edges by arrival order (to, from, direction point) or by
// departure order (from, to, direction point). Where the points and
// positions pack into one word (see Packing), the words are put in order
// of their points, and the half-edges at one node then by the rest of the
// order. Half-edges equal in all three points merge into the first of
// them, which then gives only its ring bits (the points it reaches are the
// same): the union and the clean do not read those, and where the overlay
// would read a difference, the sort is std::sort's over the keys, as the
// half-edges' order has always been. Returns the packing's position
// bits when the sort keys then hold the words, in the half-edges' order;
// else -1, the keys holding the first points.
template <bool kArrival>
int sortEdges(HxsOverlayState &s) {
  HxsOverlayEdge *const edges = s.edges;
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  if (s.sortKeys == nullptr) {
    // Half-edges not made by the edge graph have no keys beside them.
    std::sort(edges, s.edgesEnd, [](const HxsOverlayEdge &a, const HxsOverlayEdge &b) {
      return (kArrival ? ov_lbcomp(a, b) : ov_lfcomp(a, b)) < 0;
    });
    s.twinsKnown = false;
    return -1;
  }
  // The words, then room for sorting them (the keys hold three words per
  // half-edge), over the keys: first the points, which the words replace.
  auto *const words = reinterpret_cast<uint64_t *>(s.sortKeys);
  uint64_t *const room = words + n;
  Packing packing{};
  if (n < 2 || !packingOf<kArrival>(s, reinterpret_cast<HxSimpleIntPoint *>(room), packing)) {
    sortKeysInPlace<kArrival>(s);
    return -1;
  }
  {
    const auto *const points = reinterpret_cast<const HxSimpleIntPoint *>(room);
    for (int32_t j = 0; j < n; ++j) words[j] = packing.word(points[j], laidOut(j, n));
  }
  sortByPoint(words, room, n, s.edgeSlots, packing);
  const uint8_t ringBits = kEdgeTouched | kEdgeSelfOnly;
  bool differing = false;
  for (int32_t q = 0; q < n;) {
    int32_t end = q + 1;
    while (end < n && packing.point(words[end]) == packing.point(words[q])) ++end;
    // One node: by the rest of the order, by insertion, which compares
    // each half-edge with the one it lands after, so that equal ones meet.
    for (int32_t j = q + 1; j < end; ++j) {
      const uint64_t w = words[j];
      const HxsOverlayEdge &e = edges[packing.position(w)];
      int32_t at = j;
      for (; at > q; --at) {
        const HxsOverlayEdge &before = edges[packing.position(words[at - 1])];
        const int c = restOrderOf<kArrival>(before, e);
        if (c == 0 && ((before.bits ^ e.bits) & ringBits)) differing = true;
        if (c <= 0) break;
        words[at] = words[at - 1];
      }
      words[at] = w;
    }
    q = end;
  }
  if (differing && s.mode == Mode::Overlay) {
    sortKeysInPlace<kArrival>(s);
    return -1;
  }
  auto *const order = reinterpret_cast<int32_t *>(room);
  for (int32_t q = 0; q < n; ++q) order[q] = packing.position(words[q]);
  gather(s, [order](int32_t q) -> int32_t & { return order[q]; });
  return packing.positionBits;
}

// Half-edges with unique keys: the half-edge of a given departure key is
// the twin of the half-edge of that arrival key, so one order is the other
// with every half-edge replaced by its twin. from[q] is the position of
// the half-edge whose twin goes to q.
template <bool kArrival, class F>
void orderFromTwins(HxsOverlayState &s, F &&from) {
  if (!s.twinsKnown) {
    sortEdges<kArrival>(s);
    return;
  }
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  auto *const order = reinterpret_cast<int32_t *>(s.sortKeys);
  for (int32_t q = 0; q < n; ++q) order[q] = s.edges[from(q)].twin;
  gather(s, [order](int32_t q) -> int32_t & { return order[q]; });
}

// The point next to the node along a half-edge arriving there.
const HxSimpleIntPoint &besideNode(const HxsOverlayEdge &e) { return e.from < e.to ? e.to[-1] : e.to[1]; }

struct Direction {
  __int128 dx, dy;
  // 0 for angles in (0, pi], 1 for (-pi, 0]: decreasing angle takes the
  // upper half first.
  int half() const { return dy > 0 || (dy == 0 && dx < 0) ? 0 : 1; }
};

Direction directionOf(const HxsOverlayEdge &e) {
  const HxSimpleIntPoint &p = besideNode(e);
  return {static_cast<__int128>(p.x) - e.to->x, static_cast<__int128>(p.y) - e.to->y};
}

// Exact order by decreasing angle of atan2(dy, dx): -1, 0 (one angle) or 1.
// Coordinates are non-negative 64-bit values, so each difference and each
// product fits in 128 bits.
int ov_vcomp(const Direction &a, const Direction &b) {
  if (a.half() != b.half()) return a.half() < b.half() ? -1 : 1;
  const __int128 cross = a.dx * b.dy - a.dy * b.dx;
  return cross < 0 ? -1 : cross > 0 ? 1 : 0;
}

// The same direction where both differences fit in 64 bits, as they do
// for any two points closer than 2^63 along each axis: one product of two
// words each side of the cross product, compared rather than subtracted,
// gives the same order.
struct NarrowDirection {
  int64_t dx, dy;
  int half;
};

// False when a difference leaves 64 bits.
bool narrowDirectionOf(const HxsOverlayEdge &e, NarrowDirection &d) {
  const HxSimpleIntPoint &p = besideNode(e);
  if (__builtin_sub_overflow(p.x, e.to->x, &d.dx) || __builtin_sub_overflow(p.y, e.to->y, &d.dy)) return false;
  d.half = d.dy > 0 || (d.dy == 0 && d.dx < 0) ? 0 : 1;
  return true;
}

int ov_vcomp(const NarrowDirection &a, const NarrowDirection &b) {
  if (a.half != b.half) return a.half < b.half ? -1 : 1;
  const __int128 l = static_cast<__int128>(a.dx) * b.dy, r = static_cast<__int128>(a.dy) * b.dx;
  return l < r ? -1 : l > r ? 1 : 0;
}

// Merges runs of equal arrival keys of the half-edges just sorted by
// arrival order, whose sort keys hold words of positionBits (see
// sortEdges); counts of each shape on either side cancel. Returns the
// number of half-edges kept.
int64_t mergeCoincident(HxsOverlayState &s, int positionBits) {
  const bool oneShape = s.mode == Mode::OneShape;
  const HxsOverlaySortKey *const keys = s.sortKeys;
  const auto *const words = reinterpret_cast<const uint64_t *>(keys);
  int32_t *const slot = s.edgeSlots;
  HxsOverlayEdge *out = s.edges;
  for (HxsOverlayEdge *g = s.edges; g != s.edgesEnd;) {
    HxsOverlayEdge *end = g + 1;
    const int64_t first = g - s.edges;
    // The sort left each half-edge's arrival point in its key: most
    // neighbours differ there.
    const auto sameArrival = [&](const HxsOverlayEdge *e) {
      const int64_t at = e - s.edges;
      if (positionBits >= 0) {
        if ((words[first] ^ words[at]) >> positionBits) return false;
      } else if (keys != nullptr && (keys[first].x != keys[at].x || keys[first].y != keys[at].y)) {
        return false;
      }
      return ov_lbcomp(*g, *e) == 0;
    };
    while (end != s.edgesEnd && sameArrival(end)) ++end;
    const int64_t count = end - g;
    if (count == 1 && out == g) {
      // Nothing merged yet: a lone half-edge stays where it is, and slot
      // would map it to itself.
      g->link = static_cast<int32_t>(first);
      g->bits = static_cast<uint8_t>(g->bits & ~(kEdgeRemove | kEdgeVisited));
      g = end;
      ++out;
      continue;
    }
    if (slot != nullptr && out == s.edges + first)
      for (int64_t i = 0; i < first; ++i) slot[i] = static_cast<int32_t>(i);
    HxsOverlayEdge kept = *g;
    const bool merged = end - g > 1;
    if (merged) {
      int l1 = 0, r1 = 0, l2 = 0, r2 = 0;
      kept.wind = 0;
      for (const HxsOverlayEdge *e = g; e != end; ++e) {
        kept.wind += e->wind;
        l1 += e->left & kInA ? 1 : 0;
        r1 += e->right & kInA ? 1 : 0;
        l2 += e->left & kInB ? 1 : 0;
        r2 += e->right & kInB ? 1 : 0;
      }
      kept.left = static_cast<uint8_t>((l1 > r1 ? kInA : 0) | (l2 > r2 ? kInB : 0));
      kept.right = static_cast<uint8_t>((r1 > l1 ? kInA : 0) | (r2 > l2 ? kInB : 0));
    }
    g = end;
    // One shape against itself: its rings' passes cancel, whatever the
    // labels say.
    const bool dropped = merged && (oneShape ? kept.wind == 0 : kept.left == 0 && kept.right == 0);
    // The halves of a merged edge merge alike, and drop alike.
    if (slot != nullptr) std::fill_n(slot + first, count, dropped ? -1 : static_cast<int32_t>(out - s.edges));
    if (dropped) continue;
    kept.link = static_cast<int32_t>(out - s.edges);
    kept.bits = static_cast<uint8_t>(kept.bits & ~(kEdgeRemove | kEdgeVisited));
    *out++ = kept;
  }
  // Twin positions move only where something merged.
  const bool shifted = out != s.edgesEnd;
  s.edgesEnd = out;
  if (slot != nullptr && shifted) ov_remap_twins(s, slot);
  return out - s.edges;
}

// Face labels of a node's half-edges in clockwise order, the i-th being
// at(i): the face on the left of the i-th is the sector between it and
// the next.
template <class At>
void labelFaces(int64_t k, At &&at) {
  bool inA = false, inB = false;
  // First pass: the sector before the first.
  for (int64_t i = 0; i < k; ++i) {
    const HxsOverlayEdge &e = at(i);
    if (e.left & kInA)
      inA = true;
    else if (e.right & kInA)
      inA = false;
    if (e.left & kInB)
      inB = true;
    else if (e.right & kInB)
      inB = false;
  }
  for (int64_t i = 0; i < k; ++i) {
    HxsOverlayEdge &e = at(i);
    const uint8_t l = e.left, r = e.right;
    if (r & kInA) inA = false;
    if (r & kInB) inB = false;
    uint8_t face = l;
    // An edge of one shape inside the other: the other's bit comes from
    // the sector the edge lies in.
    if (l == 0 && r == kInA && inB) face = kInB;
    if (l == 0 && r == kInB && inA) face = kInA;
    if (l == kInA && inB) face = kInBoth;
    if (l == kInB && inA) face = kInBoth;
    e.face = face;
    if (l & kInA) inA = true;
    if (l & kInB) inB = true;
  }
}

// Nodes of up to this many half-edges are sorted by insertion.
constexpr int kSmallNode = 8;

// Sorts the k directions d clockwise into order by insertion; false when
// two share an angle.
template <class D>
bool sortSmallNode(const D *d, int k, int *order) {
  for (int i = 0; i < k; ++i) {
    int j = i;
    for (; j > 0 && ov_vcomp(d[i], d[order[j - 1]]) < 0; --j) order[j] = order[j - 1];
    order[j] = i;
  }
  for (int i = 0; i + 1 < k; ++i)
    if (ov_vcomp(d[order[i]], d[order[i + 1]]) == 0) return false;
  return true;
}

// The same over the half-edges' directions in 128 bits.
bool sortSmallNode(const HxsOverlayEdge *e, int k, int *order) {
  Direction d[kSmallNode];
  for (int i = 0; i < k; ++i) d[i] = directionOf(e[i]);
  return sortSmallNode(d, k, order);
}

// Orders the k half-edges arriving at one node, whose links hold their own
// positions: each gets the link of the next clockwise (the last that of
// the first). relabel false keeps the face labels of an earlier ordering.
// A node of up to kSmallNode half-edges keeps them in place; a larger one
// is sorted clockwise, and moved is set.
int orderNode(HxsOverlayEdge *e, int64_t k, bool relabel, bool &moved) {
  if (k < 2) return HX_E_NODE_DEGREE;
  if (k == 2) {
    std::swap(e[0].link, e[1].link);
    if (relabel) {
      e[0].face = e[0].left;
      e[1].face = e[1].left;
    }
    return 0;
  }
  if (k <= kSmallNode) {
    // Most nodes join a few edges: their directions are found once and
    // sorted by insertion. Distinct angles have one order, and equal ones
    // end the ordering whatever the sort, so any sort gives the result.
    int order[kSmallNode];
    NarrowDirection narrow[kSmallNode];
    bool fits = true;
    for (int i = 0; i < k && fits; ++i) fits = narrowDirectionOf(e[i], narrow[i]);
    if (!(fits ? sortSmallNode(narrow, static_cast<int>(k), order) : sortSmallNode(e, static_cast<int>(k), order)))
      return HX_E_NODE_ANGLE;
    if (relabel) labelFaces(k, [&](int64_t i) -> HxsOverlayEdge & { return e[order[i]]; });
    int32_t links[kSmallNode];
    for (int i = 0; i < k; ++i) links[i] = e[i].link;
    for (int i = 0; i < k; ++i) e[order[i]].link = links[order[(i + 1) % k]];
    return 0;
  }
  std::sort(e, e + k, [](const HxsOverlayEdge &a, const HxsOverlayEdge &b) { return ov_vcomp(directionOf(a), directionOf(b)) < 0; });
  moved = true;
  for (int64_t i = 0; i + 1 < k; ++i)
    if (ov_vcomp(directionOf(e[i]), directionOf(e[i + 1])) == 0) return HX_E_NODE_ANGLE;
  if (relabel) labelFaces(k, [&](int64_t i) -> HxsOverlayEdge & { return e[i]; });
  const int32_t first = e[0].link;
  for (int64_t i = 0; i + 1 < k; ++i) e[i].link = e[i + 1].link;
  e[k - 1].link = first;
  return 0;
}

// The end of the node group of half-edges from g on, in arrival order.
HxsOverlayEdge *nodeEnd(HxsOverlayEdge *g, HxsOverlayEdge *last) {
  HxsOverlayEdge *end = g + 1;
  while (end != last && samePlace(*end->to, *g->to)) ++end;
  return end;
}

}  // namespace

namespace {

// Orders every node of the arrival-ordered half-edges, whose links hold
// their own positions. Where a large node's sort moved half-edges, slot
// maps the old positions to the new (after orderNode the link of e[i]
// holds the old position of e[i + 1], of e[0] for the last) and the twin
// positions follow; else every half-edge stayed, and moved stays false.
int orderNodes(HxsOverlayState &s, bool relabel, bool &moved) {
  moved = false;
  for (HxsOverlayEdge *g = s.edges; g != s.edgesEnd;) {
    HxsOverlayEdge *end = nodeEnd(g, s.edgesEnd);
    if (relabel) {
      uint8_t sees = 0;
      for (const HxsOverlayEdge *e = g; e != end; ++e) sees |= e->left | e->right;
      for (HxsOverlayEdge *e = g; e != end; ++e)
        e->bits = static_cast<uint8_t>((e->bits & ~(kEdgeNodeSeesA | kEdgeNodeSeesB)) | sees);
    }
    if (int rc = orderNode(g, end - g, relabel, moved)) {
      s.twinsKnown = false;
      return rc;
    }
    g = end;
  }
  int32_t *const slot = s.edgeSlots;
  if (!moved || slot == nullptr) return HX_OK;
  for (HxsOverlayEdge *g = s.edges; g != s.edgesEnd;) {
    HxsOverlayEdge *end = nodeEnd(g, s.edgesEnd);
    const int64_t k = end - g;
    for (int64_t i = 0; i < k; ++i) {
      const auto at = static_cast<int32_t>(g + i - s.edges);
      if (k > kSmallNode)
        slot[g[i].link] = static_cast<int32_t>(g + (i + 1) % k - s.edges);
      else
        slot[at] = at;
    }
    g = end;
  }
  ov_remap_twins(s, slot);
  return HX_OK;
}

// A link holds the arrival position of the next half-edge at the node; in
// departure order that position holds its twin, which leaves the node with
// the same face on its left. When orderNodes moved half-edges, edgeSlots
// maps arrival positions to where they went.
void departureOrder(HxsOverlayState &s, bool moved) {
  if (moved) {
    const int32_t *slot = s.edgeSlots;
    orderFromTwins<false>(s, [slot](int32_t q) { return slot[q]; });
  } else {
    orderFromTwins<false>(s, [](int32_t q) { return q; });
  }
}

}  // namespace

int ov_order(HxsOverlayState &s) {
  if (s.edgeCount() < 4) return HX_E_FALSE;
  const int positionBits = sortEdges<true>(s);
  if (mergeCoincident(s, positionBits) < 4) return HX_E_FALSE;
  bool moved = false;
  if (int rc = orderNodes(s, true, moved)) return rc;
  departureOrder(s, moved);
  return HX_OK;
}

int ov_union_order2(HxsOverlayState &s) {
  if (s.edgeCount() < 4) return HX_E_FALSE;
  // The first ordering left no coincident half-edges: nothing to merge,
  // and the arrival order is the departure order's twins.
  orderFromTwins<true>(s, [](int32_t q) { return q; });
  for (HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) {
    e->link = static_cast<int32_t>(e - s.edges);
    e->bits = static_cast<uint8_t>(e->bits & ~(kEdgeRemove | kEdgeVisited));
  }
  bool moved = false;
  if (int rc = orderNodes(s, false, moved)) return rc;
  departureOrder(s, moved);
  return HX_OK;
}

bool ov_skip_removed(HxsOverlayState &s) {
  if (!s.twinsKnown || s.edgeSlots == nullptr) return false;
  const int64_t m = s.edgeCount();
  // The link of a half-edge arriving at a node is the twin of the next one
  // arriving there clockwise. Passing over a removed one leads, through its
  // twin's link, to the one after it; only removed links are read, so the
  // kept ones can be rewritten on the way.
  for (HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) {
    if (e->bits & kEdgeRemove) continue;
    int32_t g = e->link;
    for (int64_t steps = 0;; ++steps) {
      if (g < 0 || g >= m || steps == m) return false;
      const HxsOverlayEdge &out = s.edges[g];
      if (!(out.bits & kEdgeRemove)) break;
      if (out.twin < 0 || out.twin >= m) return false;
      g = s.edges[out.twin].link;
    }
    e->link = g;
  }
  return true;
}

int ov_union_relinked(HxsOverlayState &s) {
  if (s.edgeCount() < 4) return HX_E_FALSE;
  const int32_t *slot = s.edgeSlots;
  int rc = HX_OK;
  for (HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) {
    e->link = slot[e->link];
    e->bits = static_cast<uint8_t>(e->bits & ~(kEdgeRemove | kEdgeVisited));
    // A node left with one half-edge arriving cannot be ordered.
    if (e->link == e->twin) rc = HX_E_NODE_DEGREE;
  }
  if (rc != HX_OK) s.twinsKnown = false;
  return rc;
}

void ov_remap_twins(HxsOverlayState &s, const int32_t *slot) {
  if (!s.twinsKnown) return;
  for (HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) {
    e->twin = slot[e->twin];
    if (e->twin < 0) s.twinsKnown = false;
  }
}

int64_t ov_twin(const HxsOverlayState &s, const HxsOverlayEdge &g) {
  if (s.twinsKnown) return g.twin >= 0 && g.twin < s.edgeCount() ? g.twin : -1;
  return ov_lbinsearch(s, *g.to, *g.from, *g.direction);
}

int64_t ov_lbinsearch(const HxsOverlayState &s, const HxSimpleIntPoint &from, const HxSimpleIntPoint &to,
                      const HxSimpleIntPoint &direction) {
  const HxsOverlayEdge *lo = s.edges, *hi = s.edgesEnd;
  while (lo < hi) {
    const HxsOverlayEdge *mid = lo + (hi - lo) / 2;
    const int c = keyOrder(*mid->from, *mid->to, *mid->direction, from, to, direction);
    if (c == 0) return mid - s.edges;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return -1;
}

}  // namespace hxs::overlay
