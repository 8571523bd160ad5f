// Node ordering of the overlay edge graph: coincident half-edges merge, the
// half-edges arriving at each node are ordered clockwise, every half-edge is
// linked to the next half-edge of the face on its left, and that face gets
// its label.
#include <algorithm>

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

// Moves the half-edge at keys[q].index to q for every q (a permutation),
// in place, cycle by cycle; twin positions follow the moves.
void gather(HxsOverlayState &s) {
  HxsOverlayEdge *const edges = s.edges;
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  HxsOverlaySortKey *const keys = s.sortKeys;
  int32_t *const slot = s.edgeSlots;
  for (int32_t q = 0; q < n; ++q) slot[keys[q].index] = q;
  for (int32_t i = 0; i < n; ++i) {
    if (keys[i].index == i) continue;
    const HxsOverlayEdge held = edges[i];
    int32_t j = i;
    for (int32_t k = keys[j].index; k != i; k = keys[j].index) {
      edges[j] = edges[k];
      keys[j].index = j;
      j = k;
    }
    edges[j] = held;
    keys[j].index = j;
  }
  ov_remap_twins(s, slot);
}

// Sorts the half-edges by arrival order (to, from, direction point) or by
// departure order (from, to, direction point). The sort runs over keys
// holding the first point of the order, and reaches into the points only
// for half-edges at one node; its comparisons give what ov_lbcomp or
// ov_lfcomp would, so std::sort makes the same moves and leaves equal keys
// in the same order as over the half-edges themselves.
template <bool kArrival>
void sortEdges(HxsOverlayState &s) {
  HxsOverlayEdge *const edges = s.edges;
  const int32_t n = static_cast<int32_t>(s.edgeCount());
  HxsOverlaySortKey *const keys = s.sortKeys;
  if (keys == nullptr) {
    // Half-edges not made by the edge graph have no keys beside them.
    std::sort(edges, s.edgesEnd, [](const HxsOverlayEdge &a, const HxsOverlayEdge &b) {
      return (kArrival ? ov_lbcomp(a, b) : ov_lfcomp(a, b)) < 0;
    });
    s.twinsKnown = false;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const HxSimpleIntPoint &p = kArrival ? *edges[i].to : *edges[i].from;
    keys[i] = {p.x, p.y, i};
  }
  std::sort(keys, keys + n, [edges](const HxsOverlaySortKey &a, const HxsOverlaySortKey &b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    // The first points are equal: the order goes on from the second.
    const HxsOverlayEdge &ea = edges[a.index], &eb = edges[b.index];
    return (kArrival ? restOrder(*ea.from, *ea.direction, *eb.from, *eb.direction)
                     : restOrder(*ea.to, *ea.direction, *eb.to, *eb.direction)) < 0;
  });
  gather(s);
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
  for (int32_t q = 0; q < n; ++q) s.sortKeys[q].index = s.edges[from(q)].twin;
  gather(s);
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

// Merges runs of equal arrival keys of the half-edges just sorted by
// arrival order; counts of each shape on either side cancel. Returns the
// number of half-edges kept.
int64_t mergeCoincident(HxsOverlayState &s) {
  const bool oneShape = s.mode == Mode::OneShape;
  const HxsOverlaySortKey *const keys = s.sortKeys;
  int32_t *const slot = s.edgeSlots;
  HxsOverlayEdge *out = s.edges;
  for (HxsOverlayEdge *g = s.edges; g != s.edgesEnd;) {
    HxsOverlayEdge *end = g + 1;
    const int64_t first = g - s.edges;
    // The sort left each half-edge's arrival point in its key: most
    // neighbours differ there.
    const auto sameArrival = [&](const HxsOverlayEdge *e) {
      if (keys != nullptr && (keys[first].x != keys[e - s.edges].x || keys[first].y != keys[e - s.edges].y)) return false;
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
    Direction d[kSmallNode];
    int order[kSmallNode];
    for (int i = 0; i < k; ++i) {
      d[i] = directionOf(e[i]);
      int j = i;
      for (; j > 0 && ov_vcomp(d[i], d[order[j - 1]]) < 0; --j) order[j] = order[j - 1];
      order[j] = i;
    }
    for (int i = 0; i + 1 < k; ++i)
      if (ov_vcomp(d[order[i]], d[order[i + 1]]) == 0) return HX_E_NODE_ANGLE;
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
  sortEdges<true>(s);
  if (mergeCoincident(s) < 4) return HX_E_FALSE;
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
