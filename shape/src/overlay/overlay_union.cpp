// The union of two areas and the clean of one: the overlay's noding, edges
// and ordering run with the union rules, the edges between two faces of the
// union are removed, what is left is ordered again and traced, and the
// nested rings become one shape written into the caller's record. The clean
// is the same pipeline over one shape against itself.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "hxs_shape.h"
#include "hxs_verify.h"
#include "overlay_state.hpp"

namespace hxs::overlay {

namespace {

constexpr HxSimpleIntPoint kSeparator{-1, 0};
constexpr int64_t kNoZ = 0, kNoMeasure = -1;
// Ring mark of the result: the ring bounds the union.
constexpr uint8_t kRingKept = 0x20;
// Ring mark of the clean: a copied ring with the union on both sides or on
// neither.
constexpr uint8_t kRingCovered = 0x40;

// Walks the face of h by its links; false when the links do not close
// within the number of half-edges.
template <class F>
bool walkFace(HxsOverlayState &s, HxsOverlayEdge &h, F &&f) {
  const int64_t m = s.edgeCount();
  HxsOverlayEdge *g = &h;
  for (int64_t steps = 0;; ++steps) {
    if (steps == m) return false;
    f(*g);
    if (g->link < 0 || g->link >= m) return false;
    g = s.edges + g->link;
    if (g == &h) return true;
  }
}

// Sign of the cross product of e with (q - u), q the doubled point 2P: the
// products are compared, not subtracted, so that they stay within 128 bits.
int crossSign(__int128 ex, __int128 ey, __int128 qx, __int128 qy) {
  const __int128 l = ex * qy, r = ey * qx;
  return l > r ? 1 : l < r ? -1 : 0;
}

// The least and greatest y along a pair of half-edges or a copied ring.
struct YRange {
  int64_t lo, hi;
};

// Per pair (at its half-edge of positive passes) and per copied ring, the
// range of its y: a probe passes over every edge and ring whose range it
// does not cut. Null when no block is had; release with s.release.
YRange *yRangesOf(const HxsOverlayState &s) {
  const int64_t m = s.edgeCount(), n = s.ringCount();
  auto *ranges = static_cast<YRange *>(s.allocate(static_cast<uint64_t>(m + n) * sizeof(YRange)));
  if (ranges == nullptr) return nullptr;
  const auto span = [](const HxSimpleIntPoint *from, const HxSimpleIntPoint *to) {
    const HxSimpleIntPoint *lo = std::min(from, to), *hi = std::max(from, to);
    YRange r{lo->y, lo->y};
    for (const HxSimpleIntPoint *u = lo + 1; u <= hi; ++u) r = {std::min(r.lo, u->y), std::max(r.hi, u->y)};
    return r;
  };
  for (int64_t i = 0; i < m; ++i)
    if (s.edges[i].wind > 0) ranges[i] = span(s.edges[i].from, s.edges[i].to);
  for (int32_t i = 0; i < n; ++i) ranges[m + i] = span(s.rings[i].first, s.rings[i].closing);
  return ranges;
}

// The winding number, over every half-edge's passes and every copied ring,
// just left of the segment a-b, probed at a point P'' just left of its
// midpoint P: P'' = P + e n + d (0, 1), n the left normal of the segment
// and d far smaller than e, so that P'' lies on no edge and at no vertex's
// height and every comparison is exact. With ranges (of yRangesOf), the
// edges and rings lying wholly at or below P'', or wholly above it, are
// passed over: they cross its level nowhere.
int64_t windingLeftOf(const HxsOverlayState &s, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b,
                      const YRange *ranges = nullptr) {
  using I = __int128;
  const I px = I(a.x) + b.x, py = I(a.y) + b.y, dx = I(b.x) - a.x, dy = I(b.y) - a.y;
  // Whether a vertex at height y lies at or below P''.
  const auto belowAt = [&](int64_t y) { return 2 * I(y) < py || (2 * I(y) == py && dx >= 0); };
  const auto below = [&](const HxSimpleIntPoint &u) { return belowAt(u.y); };
  const auto crossesLevel = [&](const YRange *r) { return r == nullptr || (belowAt(r->lo) && !belowAt(r->hi)); };
  // Side of P'' from the segment u-v: + left, - right.
  const auto side = [&](const HxSimpleIntPoint &u, const HxSimpleIntPoint &v) {
    const I ex = I(v.x) - u.x, ey = I(v.y) - u.y;
    if (int c = crossSign(ex, ey, px - 2 * I(u.x), py - 2 * I(u.y))) return c;
    const I c1 = ex * dx + ey * dy;
    if (c1 != 0) return c1 > 0 ? 1 : -1;
    return ex > 0 ? 1 : ex < 0 ? -1 : 0;
  };
  int64_t w = 0;
  const auto pass = [&](const HxSimpleIntPoint *from, const HxSimpleIntPoint *to, int64_t step, int64_t times) {
    for (const HxSimpleIntPoint *u = from; u != to; u += step) {
      const HxSimpleIntPoint &v = u[step];
      const bool bu = below(*u), bv = below(v);
      if (bu && !bv && side(*u, v) > 0) w += times;
      if (!bu && bv && side(*u, v) < 0) w -= times;
    }
  };
  const int64_t m = s.edgeCount();
  for (int64_t i = 0; i < m; ++i) {
    const HxsOverlayEdge *g = s.edges + i;
    // Each pair once, along its passes.
    if (g->wind > 0 && crossesLevel(ranges ? ranges + i : nullptr))
      pass(g->from, g->to, g->from < g->to ? 1 : -1, g->wind);
  }
  // The rings nothing touched, copied whole before tracing, wind too.
  for (int32_t i = 0; i < s.ringCount(); ++i)
    if (crossesLevel(ranges ? ranges + m + i : nullptr)) pass(s.rings[i].first, s.rings[i].closing, 1, 1);
  return w;
}

// Labels every face from its own winding probe, where no block is had for
// carrying the windings across the edges.
int labelEachFace(HxsOverlayState &s, const YRange *ranges) {
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) {
    if (h->bits & kEdgeVisited) continue;
    const uint8_t face =
        windingLeftOf(s, *h->from, h->from < h->to ? h->from[1] : h->from[-1], ranges) > 0 ? kInA : 0;
    if (!walkFace(s, *h, [&](HxsOverlayEdge &g) {
          g.bits |= kEdgeVisited;
          g.face = g.left = face;
        }))
      return -1;
  }
  return 0;
}

// The faces' windings carried across their edges: a face takes the winding
// of a neighbour less the passes along the edge between them, so only the
// first face of each connected part of the graph is probed; probing every
// face would take time quadratic in the edges. 0 when labelled, 1 when the
// windings do not agree, 2 when no block is had, -1 when the graph is
// broken.
int labelByCarriedWinding(HxsOverlayState &s, const YRange *ranges) {
  struct Face {
    int64_t winding;
    int32_t first;  // a half-edge of the face
    bool known;
  };
  const int64_t m = s.edgeCount();
  // Per face its record; per half-edge its face; the faces whose
  // neighbours wait.
  void *block = s.allocate(static_cast<uint64_t>(m) * (sizeof(Face) + 2 * sizeof(int32_t)));
  if (block == nullptr) return 2;
  Face *const faces = static_cast<Face *>(block);
  int32_t *const faceOf = reinterpret_cast<int32_t *>(faces + m);
  int32_t *const waiting = faceOf + m;
  int32_t count = 0;
  int rc = 0;
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd && rc == 0; ++h) {
    if (h->bits & kEdgeVisited) continue;
    faces[count] = {0, static_cast<int32_t>(h - s.edges), false};
    if (!walkFace(s, *h, [&](HxsOverlayEdge &g) {
          g.bits |= kEdgeVisited;
          faceOf[&g - s.edges] = count;
        }))
      rc = -1;
    ++count;
  }
  for (int32_t f = 0; f < count && rc == 0; ++f) {
    if (faces[f].known) continue;
    const HxsOverlayEdge &first = s.edges[faces[f].first];
    faces[f].winding = windingLeftOf(s, *first.from, first.from < first.to ? first.from[1] : first.from[-1], ranges);
    faces[f].known = true;
    int32_t depth = 0;
    waiting[depth++] = f;
    while (depth > 0 && rc == 0) {
      const Face &u = faces[waiting[--depth]];
      walkFace(s, s.edges[u.first], [&](HxsOverlayEdge &g) {
        if (rc != 0) return;
        const int64_t t = ov_twin(s, g);
        if (t < 0) {
          rc = -1;
          return;
        }
        Face &v = faces[faceOf[t]];
        const int64_t w = u.winding - g.wind;
        if (!v.known) {
          v.winding = w;
          v.known = true;
          waiting[depth++] = faceOf[t];
        } else if (v.winding != w) {
          rc = 1;
        }
      });
    }
  }
  if (rc == 0)
    for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h)
      h->face = h->left = faces[faceOf[h - s.edges]].winding > 0 ? kInA : 0;
  s.release(block);
  if (rc == 1)
    for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) h->bits &= static_cast<uint8_t>(~kEdgeVisited);
  return rc;
}

// One shape against itself: a ring's labels tell only its own sides, not
// whether another ring covers the face beyond them. Each face is labelled
// from its winding number over all rings instead: inside the union where
// at least one ring more covers it than holes cut it out. 0, -1 when the
// graph is broken, or 1 when the windings disagree across an edge: the
// edges cross where the grid moved their crossings apart, and bound no
// faces.
int labelByWinding(HxsOverlayState &s) {
  YRange *const ranges = yRangesOf(s);
  int rc = labelByCarriedWinding(s, ranges);
  if (rc == 2) rc = labelEachFace(s, ranges);
  if (rc != 0) {
    s.release(ranges);
    return rc;
  }
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) {
    h->bits &= static_cast<uint8_t>(~kEdgeVisited);
    const int64_t t = ov_twin(s, *h);
    if (t < 0) {
      s.release(ranges);
      return -1;
    }
    h->right = s.edges[t].face;
  }
  // A ring nothing touched bounds the union only where one side of it is
  // covered once and the other not at all.
  for (HxsStagedShell *r = s.rings; r != s.ringsEnd; ++r)
    if (windingLeftOf(s, r->first[0], r->first[1], ranges) != 1) r->flags |= kRingCovered;
  s.release(ranges);
  return 0;
}

// Marks the interior edges for removal; -1 when the graph is inconsistent,
// else whether anything was marked.
int markInterior(HxsOverlayState &s) {
  bool marked = false, broken = false;
  const auto mark = [&](HxsOverlayEdge &g) {
    g.bits |= kEdgeRemove;
    const int64_t t = ov_twin(s, g);
    if (t < 0)
      broken = true;
    else
      s.edges[t].bits |= kEdgeRemove;
    marked = true;
  };
  for (HxsOverlayEdge *h = s.edges; h != s.edgesEnd; ++h) {
    if ((h->bits & kEdgeVisited) || h->face == 0) continue;
    uint8_t u = 0;
    if (!walkFace(s, *h, [&](HxsOverlayEdge &g) {
          g.bits |= kEdgeVisited;
          u |= g.face;
        }))
      return -1;
    // A face in both shapes keeps only the edges both boundaries share in
    // one direction; a face in one keeps only the edges with nothing on
    // their right.
    walkFace(s, *h, [&](HxsOverlayEdge &g) {
      if (u == kInBoth ? g.left != kInBoth : g.right != 0) mark(g);
    });
    if (broken) return -1;
  }
  return marked ? 1 : 0;
}

// Whether each ring of the nested list bounds the union: an outer ring at
// the top or directly inside a kept hole, a hole directly inside a kept
// outer ring. An outer ring inside another outer ring (a ring of the clean
// that nothing touched, lying inside another part) is covered by it, and so
// is everything inside it. Enclosing rings come later in the list.
void markKept(HxsOverlayState &s) {
  for (int32_t i = s.ringCount() - 1; i >= 0; --i) {
    HxsStagedShell &r = s.rings[i];
    const HxsStagedShell *p = r.ordinal != 0 ? &s.rings[r.ordinal] : nullptr;
    bool kept;
    if (r.area > 0)
      kept = p == nullptr || (p->area < 0 && (p->flags & kRingKept));
    else
      kept = r.area < 0 && p != nullptr && p->area > 0 && (p->flags & kRingKept);
    kept = kept && !(r.flags & kRingCovered);
    r.flags = static_cast<uint8_t>(kept ? r.flags | kRingKept : r.flags & ~kRingKept);
  }
}

// The kept rings each ring directly holds, from first[i] to first[i + 1]
// in children, in descending ring order; one block of the state's.
class HeldRings {
 public:
  explicit HeldRings(const HxsOverlayState &s) : s_(s) {}
  ~HeldRings() { s_.release(block_); }
  HeldRings(const HeldRings &) = delete;
  HeldRings &operator=(const HeldRings &) = delete;

  int build() {
    const int32_t n = s_.ringCount();
    block_ = static_cast<int32_t *>(s_.allocate((3 * static_cast<uint64_t>(n) + 1) * sizeof(int32_t)));
    if (block_ == nullptr) return HX_E_NO_MEMORY;
    first_ = block_;
    children_ = block_ + n + 1;
    int32_t *fill = children_ + n;
    const auto held = [&](int32_t c) { return s_.rings[c].ordinal > c && (s_.rings[c].flags & kRingKept); };
    for (int32_t c = 0; c < n; ++c)
      if (held(c)) ++first_[s_.rings[c].ordinal + 1];
    for (int32_t i = 0; i < n; ++i) first_[i + 1] += first_[i];
    std::copy(first_, first_ + n, fill);
    for (int32_t c = n - 1; c >= 0; --c)
      if (held(c)) children_[fill[s_.rings[c].ordinal]++] = c;
    return HX_OK;
  }

  // Calls f(ring, newPart) for every kept ring in writing order: outer
  // rings largest first, each followed by the holes it directly holds.
  template <class F>
  void forEachWritten(F &&f) const {
    for (int32_t i = s_.ringCount() - 1; i >= 0; --i) {
      const HxsStagedShell &r = s_.rings[i];
      if (!(r.area > 0) || !(r.flags & kRingKept)) continue;
      f(r, true);
      for (int32_t k = first_[i]; k < first_[i + 1]; ++k) f(s_.rings[children_[k]], false);
    }
  }

 private:
  const HxsOverlayState &s_;
  int32_t *block_ = nullptr, *first_ = nullptr, *children_ = nullptr;
};

// Makes room for n points: a live shape grows, a bare record must already
// hold them.
int ensureRoom(HxShape *result, int64_t n) {
  if (n > INT32_MAX) return HX_E_TOO_MANY_POINTS;
  if (n <= result->capacity) return HX_OK;
  if (!HxsShapeIsActive(result)) return HX_E_TOO_MANY_POINTS;
  return HxsShapeAllocate(result, static_cast<int>(n), 0, 0);
}

// Written points have no Z and no measure.
void clearZM(HxShape *result) {
  const auto n = static_cast<size_t>(std::max(0, result->numPoints));
  if (result->z != nullptr) std::fill_n(result->z, n, kNoZ);
  if (result->m != nullptr) std::fill_n(result->m, n, kNoMeasure);
}

bool envelopesApart(const HxShape *a, const HxShape *b) {
  return a->envelope.xmin > b->envelope.xmax || a->envelope.xmax < b->envelope.xmin ||
         a->envelope.ymin > b->envelope.ymax || a->envelope.ymax < b->envelope.ymin;
}

// Two areas whose envelopes do not meet: both, one separator between.
int writeApart(const HxShape *a, const HxShape *b, HxShape *result) {
  const int64_t na = std::max(0, a->numPoints), nb = std::max(0, b->numPoints);
  if (int rc = ensureRoom(result, na + nb + 1)) return rc;
  std::memmove(result->points, a->points, static_cast<size_t>(na) * sizeof(HxSimpleIntPoint));
  result->points[na] = kSeparator;
  std::memmove(result->points + na + 1, b->points, static_cast<size_t>(nb) * sizeof(HxSimpleIntPoint));
  const HxIntEnvelope &ea = a->envelope, &eb = b->envelope;
  result->envelope = {std::min(ea.xmin, eb.xmin), std::min(ea.ymin, eb.ymin), std::max(ea.xmax, eb.xmax),
                      std::max(ea.ymax, eb.ymax)};
  result->area = a->area + b->area;
  result->length = a->length + b->length;
  result->numPoints = static_cast<int32_t>(na + nb + 1);
  result->entity = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
  clearZM(result);
  return HX_OK;
}

// Whether the points of shape lie apart from result's array.
bool apartFrom(const HxShape *shape, const HxShape *result) {
  const auto at = [](const HxSimpleIntPoint *p) { return reinterpret_cast<uintptr_t>(p); };
  const uintptr_t p = at(shape->points), q = at(result->points);
  return p + static_cast<uintptr_t>(std::max(0, shape->numPoints)) * sizeof(HxSimpleIntPoint) <= q ||
         q + static_cast<uintptr_t>(result->capacity) * sizeof(HxSimpleIntPoint) <= p;
}

// The pipeline after noding's setup; the state's mode says union or clean.
int unite(HxsOverlayState &s, HxShape *result) {
  if (int rc = ov_stage_and_compare(s)) return rc;
  // A caller with a workspace hands over the result's whole array: where
  // the edges read none of its points, the traced rings may wait in it
  // past the result until they are written in front (a lone ring is
  // traced in place). The library's own entries leave what lies past the
  // result as it was.
  if (s.allocator != nullptr && result->capacity > 0 && apartFrom(s.stagedA.shape, result) &&
      (s.mode == Mode::OneShape || apartFrom(s.stagedB.shape, result))) {
    s.outPoints = result->points;
    s.outCapacity = result->capacity;
  }
  if (s.found) {
    // The record block holds the sort keys until the edges go; the staged
    // paths give tracing the boxes of the edges.
    int rc = ov_generate_ldex(s);
    if (rc == 0) rc = ov_union_connect(s);
    s.releaseEdges();
    s.releaseStaged();
    if (rc != 0) return rc;
    if (s.ringCount() == 0) return HX_E_FALSE;
  } else {
    s.releaseNoding();
    if (int rc = ov_stage_shells_only(s)) return rc;
  }
  if (int rc = ov_shell_inside_tests(s)) return rc;
  return ov_union_solve(result, s);
}

}  // namespace

int ov_union_connect(HxsOverlayState &s) {
  if (int rc = ov_order(s)) return rc;
  const int labelled = s.mode == Mode::OneShape ? labelByWinding(s) : 0;
  // On another grid the crossings may keep apart.
  if (labelled == 1) return HX_E_NODE_ANGLE;
  const int marked = labelled < 0 ? -1 : markInterior(s);
  if (marked < 0) {
    s.broken = true;
    return HX_E_FALSE;
  }
  if (marked > 0) {
    const bool hasRings = s.ringCount() > 0;
    // Removal keeps the clockwise order of what stays at each node, so the
    // links need only pass over the removed half-edges.
    const bool relinked = ov_skip_removed(s);
    if (ov_concat(s) != 0) return hasRings ? HX_OK : HX_E_FALSE;
    const int rc = relinked && s.twinsKnown ? ov_union_relinked(s) : ov_union_order2(s);
    if (rc == HX_E_FALSE) return hasRings ? HX_OK : HX_E_FALSE;
    if (rc != 0) return rc;
  } else {
    for (HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) e->bits &= static_cast<uint8_t>(~kEdgeVisited);
  }
  return ov_union_connect_step2(s);
}

int ov_union_solve(HxShape *result, HxsOverlayState &s) {
  markKept(s);
  HeldRings held(s);
  if (int rc = held.build()) return rc;
  s.workUnits += static_cast<uint64_t>(s.ringCount());
  int64_t n = 0;
  bool any = false;
  held.forEachWritten([&](const HxsStagedShell &r, bool part) {
    n += (r.closing - r.first + 1) + (part && any ? 1 : 0);
    any = any || part;
  });
  // No ring of positive area: the union is empty, and the caller's record
  // must not come back as if it were the answer.
  if (n == 0) return HX_E_FALSE;
  if (int rc = ensureRoom(result, n)) return rc;
  result->numPoints = 0;
  result->envelope = {INT64_MAX, INT64_MAX, 0, 0};
  result->area = 0;
  HxSimpleIntPoint *out = result->points;
  held.forEachWritten([&](const HxsStagedShell &r, bool part) {
    if (part) {
      if (out == result->points) {
        result->entity = HX_ENTITY_AREA;
      } else {
        *out++ = kSeparator;
        result->entity = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
      }
      HxIntEnvelope &w = result->envelope;
      const HxIntEnvelope &e = r.envelope;
      w = {std::min(w.xmin, e.xmin), std::min(w.ymin, e.ymin), std::max(w.xmax, e.xmax), std::max(w.ymax, e.ymax)};
    }
    const int64_t k = r.closing - r.first + 1;
    // A lone traced ring already lies where it goes.
    if (out != r.first) std::memcpy(out, r.first, static_cast<size_t>(k) * sizeof(HxSimpleIntPoint));
    out += k;
    result->area += r.area;
  });
  result->numPoints = static_cast<int32_t>(out - result->points);
  clearZM(result);
  return HX_OK;
}

}  // namespace hxs::overlay

int HxsUnionAreas(HxShape *a, HxShape *b, HxShape *result) { return HxsUnionAreasWith(a, b, result, nullptr); }

namespace hxs::overlay {

namespace {

int unionOf(HxShape *a, HxShape *b, HxShape *result, const HxsAllocator *allocator, OverlayWork *work) {
  if (a == nullptr || b == nullptr || result == nullptr || a->points == nullptr || b->points == nullptr ||
      result->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  if (!(a->entity & HX_ENTITY_AREA) || !(b->entity & HX_ENTITY_AREA)) return HX_E_INVALID_ENTITY_TYPE;
  if (envelopesApart(a, b)) return writeApart(a, b, result);
  HxsOverlayState s(Mode::Union, allocator);
  s.stagedA.shape = a;
  s.stagedB.shape = b;
  const int rc = unite(s, result);
  if (work != nullptr) *work = OverlayWork{s.workUnits, s.hotPixelUnits, s.nestingUnits};
  return rc;
}

}  // namespace

int ov_union_counted(HxShape *a, HxShape *b, HxShape *result, OverlayWork *work) {
  return unionOf(a, b, result, nullptr, work);
}

}  // namespace hxs::overlay

int HxsUnionAreasWith(HxShape *a, HxShape *b, HxShape *result, const HxsAllocator *allocator) {
  return hxs::overlay::unionOf(a, b, result, allocator, nullptr);
}

int HxsUniteRingsWith(HxShape *shape, HxShape *result, const HxsAllocator *allocator) {
  if (shape == nullptr || result == nullptr || shape->points == nullptr || result->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  if (!(shape->entity & HX_ENTITY_AREA)) return HX_E_INVALID_ENTITY_TYPE;
  hxs::overlay::HxsOverlayState s(hxs::overlay::Mode::OneShape, allocator);
  s.stagedA.shape = shape;
  return hxs::overlay::unite(s, result);
}

int HxsCleanArea(HxShape *shape, HxShape *result) {
  if (shape == nullptr || result == nullptr || shape->points == nullptr || result->points == nullptr)
    return HX_E_NULL_ARGUMENT;
  if (!(shape->entity & HX_ENTITY_AREA)) return HX_E_INVALID_ENTITY_TYPE;
  // Only running out of memory stops the clean: whatever else the
  // orientation pass found wrong is what the clean mends.
  if (HxsVerrot(shape) == HX_E_NO_MEMORY) return HX_E_NO_MEMORY;
  const int rc = HxsUniteRingsWith(shape, result, nullptr);
  if (rc == HX_E_FALSE) {
    // Nothing is left of the area: the result is nil, not the caller's
    // old contents.
    result->numPoints = 0;
    result->entity = HX_ENTITY_NIL;
    result->area = 0;
  }
  return rc;
}
