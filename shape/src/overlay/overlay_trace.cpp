// Ring tracing of the overlay edge graph: each face boundary is walked by
// the links into a ring of the ring list, and rings too small or too thin
// to keep (slivers) are dissolved into their neighbours by marking their
// edges for removal; the caller orders and traces again until none is left.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../kernel/boxes.hpp"
#include "../kernel/rings.hpp"
#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

// What tracing gathers of a ring: its box, as staging would find it, and
// along its points twice its area, exactly, as the sum over its vertices
// i of (x[i] - x[0]) (y[i + 1] - y[i - 1]), in wrapping arithmetic.
struct RingSums {
  HxIntEnvelope box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};  // empty
  int64_t x0 = 0, yBefore = 0;
  unsigned __int128 twice = 0;

  static int64_t wrapped(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
  }
  // The area of the ring first..closing: from the sum where no term could
  // wrap (every coordinate in [-2^46, 2^46), fewer than 2^31 vertices),
  // where it is exactly the shell area's; else the shell area's own.
  double area(const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) const {
    constexpr int64_t kBound = int64_t{1} << 46;
    const bool within = box.xmin >= -kBound && box.ymin >= -kBound && box.xmax < kBound && box.ymax < kBound;
    if (within && closing - first < (int64_t{1} << 31)) return static_cast<double>(static_cast<__int128>(twice)) * 0.5;
    return HxsShellArea(first, closing);
  }
};

// The staged paths of the shape whose points hold p, or null (a split
// point).
const HxsStagedShape *stagedHolding(const HxsOverlayState &s, const HxSimpleIntPoint *p) {
  const auto holds = [p](const HxsStagedShape &staged) {
    const HxShape *shape = staged.shape;
    const auto at = reinterpret_cast<uintptr_t>(p), base = reinterpret_cast<uintptr_t>(shape->points);
    return staged.pathsBegin != staged.pathsEnd && at >= base &&
           at < base + static_cast<uintptr_t>(std::max(0, shape->numPoints)) * sizeof(HxSimpleIntPoint);
  };
  if (holds(s.stagedA)) return &s.stagedA;
  if (s.mode != Mode::OneShape && holds(s.stagedB)) return &s.stagedB;
  return nullptr;
}

// The box of the points lo..hi of one ring: each monotone path of the
// ring, and each part of one, has the box of its end points, so the walk
// goes by paths rather than by points. Split points have no paths, and
// neither has a point that no path leaves from.
HxIntEnvelope runBox(const HxsStagedShape *staged, const HxSimpleIntPoint *lo, const HxSimpleIntPoint *hi) {
  HxIntEnvelope box = hxs::kernel::endBox(*lo, *hi);
  if (staged == nullptr) {
    for (const HxSimpleIntPoint *p = lo + 1; p < hi; ++p) hxs::kernel::widen(box, hxs::kernel::endBox(*p, *p));
    return box;
  }
  // The path from lo on: the last to start at or before it.
  const HxsMonotonePath *path =
      std::upper_bound(staged->pathsBegin, staged->pathsEnd, lo,
                       [](const HxSimpleIntPoint *p, const HxsMonotonePath &q) { return p < q.first; });
  if (path == staged->pathsBegin || !(lo < path[-1].last)) return runBox(nullptr, lo, hi);
  for (--path; path != staged->pathsEnd && path->last < hi; ++path) {
    const HxSimpleIntPoint &p = *path->last;
    hxs::kernel::widen(box, hxs::kernel::endBox(p, p));
  }
  return box;
}

// Appends the points of g from its first point up to, not including, its
// last, adding them to the ring's area sum and its box to the ring's;
// false when the ring points would overflow.
bool appendEdge(HxsOverlayState &s, const HxsOverlayEdge &g, RingSums &sums) {
  const bool forward = g.from < g.to;
  const int64_t step = forward ? 1 : -1;
  const int64_t n = (g.to - g.from) * step;
  if (s.ringPointsCap - s.ringPointsEnd < n) return false;
  const HxSimpleIntPoint *lo = forward ? g.from : g.to, *hi = forward ? g.to : g.from;
  hxs::kernel::widen(sums.box, runBox(stagedHolding(s, lo), lo, hi));
  // In locals: the stores of points could otherwise alias the state.
  const int64_t x0 = sums.x0;
  int64_t yBefore = sums.yBefore;
  unsigned __int128 twice = sums.twice;
  HxSimpleIntPoint *out = s.ringPointsEnd;
  for (const HxSimpleIntPoint *p = g.from; p != g.to; p += step) {
    const HxSimpleIntPoint q = *p;
    twice += static_cast<unsigned __int128>(static_cast<__int128>(RingSums::wrapped(q.x, x0)) *
                                            RingSums::wrapped(p[step].y, yBefore));
    yBefore = q.y;
    *out++ = q;
  }
  s.ringPointsEnd = out;
  sums.yBefore = yBefore;
  sums.twice = twice;
  return true;
}

// Walks the face of h into a new ring at the end of the ring list, its
// part of the graph (component, -1 for none) kept as the ring's part
// -1 - component; false when a bound would be passed or the links do not
// close.
bool traceFace(HxsOverlayState &s, HxsOverlayEdge &h, int32_t component) {
  if (s.ringsEnd == s.ringsCap) return false;
  HxsStagedShell &ring = *s.ringsEnd;
  ring = HxsStagedShell{};
  ring.first = s.ringPointsEnd;
  uint8_t label = 0, sees = 0;
  RingSums sums;
  sums.x0 = h.from->x;
  const int64_t m = s.edgeCount();
  HxsOverlayEdge *g = &h;
  for (int64_t steps = 0;; ++steps, ++s.workUnits) {
    if (steps == m) return false;
    label |= g->face;
    sees |= g->bits & (kEdgeNodeSeesA | kEdgeNodeSeesB);
    g->bits |= kEdgeVisited;
    if (!appendEdge(s, *g, sums)) return false;
    if (g->link < 0 || g->link >= m) return false;
    g = s.edges + g->link;
    if (g == &h) break;
  }
  if (s.ringPointsEnd == s.ringPointsCap) return false;
  *s.ringPointsEnd = *h.from;
  ring.closing = s.ringPointsEnd++;
  if (h.bits & kEdgeTouched) ring.flags |= kRingTouched;
  if (h.bits & kEdgeSelfOnly) ring.flags |= kRingSelfOnly;
  // A ring none of whose nodes meets the other shape's boundary (a lobe of
  // a ring that touches itself) lies wholly inside or outside that shape,
  // which the faces around it cannot tell.
  if (s.mode == Mode::Overlay) {
    if (!(sees & kEdgeNodeSeesB) && !(label & kInB) && HxsPointInArea(ring.first, &s.stagedB)) label |= kInB;
    if (!(sees & kEdgeNodeSeesA) && !(label & kInA) && HxsPointInArea(ring.first, &s.stagedA)) label |= kInA;
  }
  setRingLabel(ring, label);
  ring.part = -1 - component;
  ring.area = sums.area(ring.first, ring.closing);
  ring.envelope = ring.closing == ring.first ? hxs::kernel::emptyEnvelope() : sums.box;
  return true;
}

// Marks for removal the edges of a sliver that border no part of B and
// moves A's interior across the others. 1 when something was marked, 0
// when nothing was (the ring is kept), -1 when a twin is missing.
int dissolve(HxsOverlayState &s, HxsOverlayEdge &h) {
  const auto twinOf = [&](const HxsOverlayEdge &g) -> HxsOverlayEdge * {
    const int64_t t = ov_twin(s, g);
    return t < 0 ? nullptr : s.edges + t;
  };
  bool marked = false;
  HxsOverlayEdge *g = &h;
  do {
    HxsOverlayEdge *t = twinOf(*g);
    if (t == nullptr) return -1;
    if (!((g->left | t->left) & kInB)) {
      g->bits |= kEdgeRemove;
      t->bits |= kEdgeRemove;
      marked = true;
    }
    g = s.edges + g->link;
  } while (g != &h);
  if (!marked) return 0;
  const bool onlyB = ringLabel(*s.ringsEnd) == kInB;
  do {
    if (!(g->bits & kEdgeRemove)) {
      HxsOverlayEdge *t = twinOf(*g);
      if (t == nullptr) return -1;
      if (onlyB) {
        g->left |= kInA;
        t->right |= kInA;
      } else {
        g->right |= kInA;
        t->left |= kInA;
      }
    }
    g = s.edges + g->link;
  } while (g != &h);
  return 1;
}

// A face labelled 0 at every node lies outside the shapes whose boundary
// it meets; a shape whose boundary reaches none of its nodes (around a
// hole that touches its own shell at a vertex and nothing else) may still
// cover it, which a point-in-area probe of its first node tells. Walks
// the face of h once, marking its half-edges counted, and labels it where
// such a probe finds it inside; false when the links do not close.
bool labelUnseenFace(HxsOverlayState &s, HxsOverlayEdge &h) {
  const int64_t m = s.edgeCount();
  uint8_t sees = 0, face = 0;
  HxsOverlayEdge *g = &h;
  for (int64_t steps = 0;; ++steps) {
    if (steps == m || g->link < 0 || g->link >= m) return false;
    sees |= g->bits & (kEdgeNodeSeesA | kEdgeNodeSeesB);
    face |= g->face;
    g->bits |= kEdgeCounted;
    g = s.edges + g->link;
    if (g == &h) break;
  }
  // Another half-edge of the face carries its label; tracing starts there.
  if (face != 0 || sees == (kEdgeNodeSeesA | kEdgeNodeSeesB)) return true;
  uint8_t label = 0;
  if (!(sees & kEdgeNodeSeesA) && HxsPointInArea(h.from, &s.stagedA)) label |= kInA;
  if (!(sees & kEdgeNodeSeesB) && HxsPointInArea(h.from, &s.stagedB)) label |= kInB;
  if (label == 0) return true;
  g = &h;
  do {
    g->face = label;
    g = s.edges + g->link;
  } while (g != &h);
  return true;
}

// The connected parts of the graph, half-edges joined through their twins
// and face links: components[i] holds a representative of the part of
// half-edge i. false when a twin is missing.
class Components {
 public:
  Components(HxsOverlayState &s) : s_(s) {}
  ~Components() { s_.release(parent_); }
  Components(const Components &) = delete;
  Components &operator=(const Components &) = delete;

  int build() {
    const int64_t m = s_.edgeCount();
    parent_ = static_cast<int32_t *>(s_.allocate(static_cast<uint64_t>(std::max<int64_t>(1, m)) * sizeof(int32_t)));
    if (parent_ == nullptr) return HX_E_NO_MEMORY;
    for (int64_t i = 0; i < m; ++i) parent_[i] = static_cast<int32_t>(i);
    for (int64_t i = 0; i < m; ++i) {
      const HxsOverlayEdge &g = s_.edges[i];
      const int64_t t = ov_twin(s_, g);
      if (t < 0 || g.link < 0 || g.link >= m) return HX_E_FALSE;
      join(static_cast<int32_t>(i), static_cast<int32_t>(t));
      join(static_cast<int32_t>(i), g.link);
    }
    return HX_OK;
  }
  int32_t of(const HxsOverlayEdge &g) { return find(static_cast<int32_t>(&g - s_.edges)); }

 private:
  int32_t find(int32_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];
      i = parent_[i];
    }
    return i;
  }
  void join(int32_t a, int32_t b) {
    a = find(a);
    b = find(b);
    if (a != b) parent_[std::max(a, b)] = std::min(a, b);
  }

  HxsOverlayState &s_;
  int32_t *parent_ = nullptr;
};

}  // namespace

namespace {

double squaredSide(int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax) {
  const double side = std::max(static_cast<double>(xmax - xmin), static_cast<double>(ymax - ymin));
  return side * side;
}

// The sliver test with the ring's ov_winbox from winbox(), asked only
// where the area passes.
template <class W>
bool sliverBy(const HxsStagedShell &ring, double minArea, double maxRatio, W &&winbox) {
  const double area = std::fabs(ring.area);
  // Written so that a NaN on either side makes a sliver.
  return !(area >= minArea && winbox() / area <= maxRatio);
}

}  // namespace

double ov_winbox(const HxsStagedShell &ring) {
  int64_t xmin = ring.first->x, xmax = xmin, ymin = ring.first->y, ymax = ymin;
  for (const HxSimpleIntPoint *p = ring.first; p <= ring.closing; ++p) {
    xmin = std::min(xmin, p->x);
    xmax = std::max(xmax, p->x);
    ymin = std::min(ymin, p->y);
    ymax = std::max(ymax, p->y);
  }
  return squaredSide(xmin, ymin, xmax, ymax);
}

bool isSliver(const HxsStagedShell &ring, double minArea, double maxRatio) {
  return sliverBy(ring, minArea, maxRatio, [&] { return ov_winbox(ring); });
}

int ov_connect(HxsOverlayState &s, double minArea, double maxRatio) {
  if (int rc = ov_order(s)) return rc;
  // Each traced ring carries its part of the graph: a face never encloses
  // another face of its own part (see ov_overlay_solve).
  Components components(s);
  if (int rc = components.build()) {
    if (rc != HX_E_NO_MEMORY) s.broken = true;
    return rc;
  }
  HxsStagedShell *const committed = s.ringsEnd;
  s.ringPointsEnd = s.pointsCommitted;
  int result = HX_OK;
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) h->bits &= static_cast<uint8_t>(~kEdgeCounted);
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) {
    if (h->bits & kEdgeVisited) continue;
    if (h->face == 0 && !(h->bits & kEdgeCounted) && !labelUnseenFace(s, *h)) {
      s.broken = true;
      break;
    }
    if (h->face == 0) continue;
    HxSimpleIntPoint *const pointsAt = s.ringPointsEnd;
    if (!traceFace(s, *h, components.of(*h))) {
      s.broken = true;
      break;
    }
    // A traced ring with segments has the box of its points already.
    const HxsStagedShell &ring = *s.ringsEnd;
    const auto winbox = [&] {
      const HxIntEnvelope &b = ring.envelope;
      return ring.closing == ring.first ? ov_winbox(ring) : squaredSide(b.xmin, b.ymin, b.xmax, b.ymax);
    };
    if (sliverBy(ring, minArea, maxRatio, winbox)) {
      const int d = dissolve(s, *h);
      if (d < 0) {
        s.broken = true;
        break;
      }
      if (d > 0) {
        // Not kept: the next ring takes its slot and its points.
        result = HX_E_FALSE;
        ++s.dissolved;
        s.ringPointsEnd = pointsAt;
        continue;
      }
    }
    ++s.ringsEnd;
  }
  if (s.broken) {
    s.ringsEnd = committed;
    return HX_E_FALSE;
  }
  // A pass that dissolved a sliver is traced again from the same place.
  if (result != HX_OK) s.ringsEnd = committed;
  return result;
}

namespace {

// What tracing every face left writes: walks the faces as tracing will,
// counting rings and points; false when the links do not close. The walk
// marks with a bit of its own, which tracing does not read, so that the
// marks need no clearing.
bool traceNeed(HxsOverlayState &s, uint64_t &rings, uint64_t &points) {
  const int64_t m = s.edgeCount();
  rings = points = 0;
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) {
    if ((h->bits & kEdgeCounted) || h->face == 0) continue;
    ++rings;
    HxsOverlayEdge *g = h;
    for (int64_t steps = 0;; ++steps) {
      if (steps == m || g->link < 0 || g->link >= m) return false;
      g->bits |= kEdgeCounted;
      points += static_cast<uint64_t>(g->from < g->to ? g->to - g->from : g->from - g->to);
      g = s.edges + g->link;
      if (g == h) break;
    }
  }
  points += rings;  // the closing points
  return true;
}

// A ring block with room for the rings listed and those tracing will add:
// the listed rings, copied whole, move into it. Their points go into the
// result's array, past room for the result (every point and at most one
// separator per ring), where the array holds that much. false when the
// block cannot be had.
bool placeTracedRings(HxsOverlayState &s, uint64_t tracedRings, uint64_t tracedPoints) {
  const uint64_t listed = static_cast<uint64_t>(s.ringCount());
  uint64_t listedPoints = 0;
  for (const HxsStagedShell *r = s.rings; r != s.ringsEnd; ++r) listedPoints += static_cast<uint64_t>(r->closing - r->first + 1);
  const uint64_t rings = listed + tracedRings, points = listedPoints + tracedPoints;
  const uint64_t pointsOffset = (std::max<uint64_t>(1, rings) * sizeof(HxsStagedShell) + 63) / 64 * 64;
  const bool inResult =
      s.outPoints != nullptr && s.outCapacity > 0 && 2 * points + rings <= static_cast<uint64_t>(s.outCapacity);
  const uint64_t bytes = inResult ? pointsOffset : pointsOffset + std::max<uint64_t>(1, points) * sizeof(HxSimpleIntPoint);
  auto *block = static_cast<unsigned char *>(s.allocate(bytes));
  if (block == nullptr) return false;
  auto *out = reinterpret_cast<HxsStagedShell *>(block);
  // A lone ring where the result will have it, if anywhere: written once.
  // Else just past the result, where the array was written last.
  HxSimpleIntPoint *const ringPoints =
      inResult ? s.outPoints + static_cast<int64_t>(rings == 1 ? 0 : points + rings)
               : reinterpret_cast<HxSimpleIntPoint *>(block + pointsOffset);
  HxSimpleIntPoint *at = ringPoints;
  for (const HxsStagedShell *r = s.rings; r != s.ringsEnd; ++r, ++out) {
    *out = *r;
    const int64_t k = r->closing - r->first + 1;
    out->first = std::copy(r->first, r->closing + 1, at) - k;
    out->closing = out->first + k - 1;
    at += k;
  }
  // The old block may be the record block, holding the half-edges: with
  // no record block left, it goes with the noding's blocks, after the
  // half-edges.
  if (s.work == nullptr)
    s.work = s.ringBlock;
  else
    s.release(s.ringBlock);
  s.ringBlock = block;
  s.rings = reinterpret_cast<HxsStagedShell *>(block);
  s.ringsEnd = out;
  s.ringsCap = s.rings + rings;
  s.ringPoints = ringPoints;
  s.ringPointsEnd = at;
  s.ringPointsCap = s.ringPoints + points;
  return true;
}

}  // namespace

int ov_union_connect_step2(HxsOverlayState &s) {
  // The ring list was made for the copied rings: room for exactly what
  // tracing writes keeps the block the allocator clears small.
  uint64_t rings = 0, points = 0;
  if (!traceNeed(s, rings, points)) {
    s.broken = true;
    return HX_E_FALSE;
  }
  if (!placeTracedRings(s, rings, points)) return HX_E_NO_MEMORY;
  // Every face is kept: the union has no sliver test.
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) {
    if ((h->bits & kEdgeVisited) || h->face == 0) continue;
    if (!traceFace(s, *h, -1)) {
      s.broken = true;
      return HX_E_FALSE;
    }
    s.ringsEnd->flags &= static_cast<uint8_t>(~kRingInsideOther);
    ++s.ringsEnd;
  }
  s.pointsCommitted = s.ringPointsEnd;
  return HX_OK;
}

int ov_concat(HxsOverlayState &s) {
  // Halves are marked in pairs, so the twins of those kept are kept, and
  // follow the moves.
  int32_t *const slot = s.edgeSlots;
  if (slot == nullptr) s.twinsKnown = false;
  HxsOverlayEdge *out = s.edges;
  for (HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) {
    const bool removed = (e->bits & kEdgeRemove) != 0;
    if (slot != nullptr) slot[e - s.edges] = removed ? -1 : static_cast<int32_t>(out - s.edges);
    if (!removed) *out++ = *e;
  }
  if (out == s.edgesEnd) return HX_E_FALSE;
  s.edgesEnd = out;
  ov_remap_twins(s, slot);
  return HX_OK;
}

}  // namespace hxs::overlay
