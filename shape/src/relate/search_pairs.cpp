// Classification of one candidate segment pair of a relation search: equal
// segments, shared vertices, single intersection points and collinear
// overlaps, each filling the mask, the matrix, the point flags, the side
// bits and the overlap length.
#include <cmath>

#include "hx_relation.h"
#include "hxs_kernel.h"
#include "search_state.hpp"

namespace hxs::relate {
namespace {

using P = HxSimpleIntPoint;

// One segment of the pair as the classification sees it.
struct Seg {
  int shape;  // 1 or 2
  const P *p; // p[0], p[1]
  HxsStagedShell *shell;
  bool end[2];  // each end a boundary point of its shape
};

double segmentLength(const P &a, const P &b) {
  return std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y));
}

// The part of a segment's shape at one of its vertices, and at a point
// inside it: a line's end holds its boundary wherever the line passes.
int partAtVertex(const SearchState &s, const Seg &g, int i) { return s.partAt(g.shape, g.p[i], g.end[i]); }
int partInside(const SearchState &s, const Seg &g, const P &x) {
  return s.dim(g.shape) == 2 ? kBoundary : s.partAt(g.shape, x, false);
}

// A contact at vertex i of a and vertex j of b.
void vertexContact(SearchState &s, const Seg &a, int i, const Seg &b, int j) {
  s.flagOf(1, a.p + i) |= kPointContact;
  s.flagOf(2, b.p + j) |= kPointContact;
  s.atLeast(partAtVertex(s, a, i), partAtVertex(s, b, j), 0);
}

// The ring's neighbours of vertex v.
const P *ringPrevious(const HxsStagedShell &shell, const P *v) { return v == shell.first ? shell.closing - 1 : v - 1; }
const P *ringNext(const HxsStagedShell &shell, const P *v) { return v == shell.closing ? shell.first + 1 : v + 1; }

__int128 cross(const P &u, const P &v) { return static_cast<__int128>(u.x) * v.y - static_cast<__int128>(u.y) * v.x; }
__int128 dot(const P &u, const P &v) { return static_cast<__int128>(u.x) * v.x + static_cast<__int128>(u.y) * v.y; }

// Where the direction d from a ring vertex goes: 1 into the area, -1 out
// of it, 0 along one of the ring's two segments there. The area lies to
// the left of the ring, so at the vertex it is the sweep counter-clockwise
// from the outgoing segment u to the incoming one reversed, w.
int wedge(const P &u, const P &w, const P &d) {
  if ((cross(u, d) == 0 && dot(u, d) > 0) || (cross(w, d) == 0 && dot(w, d) > 0)) return 0;
  if (cross(u, w) > 0) return cross(u, d) > 0 && cross(d, w) > 0 ? 1 : -1;
  return cross(w, d) >= 0 && cross(d, u) >= 0 ? -1 : 1;
}

// A ring vertex v of an area lies inside the segment t of the other
// shape: each way t runs from it goes into the area or out of it.
void passVertex(SearchState &s, const HxsStagedShell &ring, const P *v, const Seg &t) {
  const P u{ringNext(ring, v)->x - v->x, ringNext(ring, v)->y - v->y};
  const P w{ringPrevious(ring, v)->x - v->x, ringPrevious(ring, v)->y - v->y};
  const int own = s.dim(t.shape) == 2 ? kBoundary : kInterior;
  for (const P &end : {t.p[0], t.p[1]}) {
    const int side = wedge(u, w, P{end.x - v->x, end.y - v->y});
    if (side == 0) continue;
    s.sides(t.shape) |= side > 0 ? kSideInside : kSideOutside;
    s.atLeastFor(t.shape, own, side > 0 ? kInterior : kExterior, 1);
    if (own == kBoundary) s.atLeastFor(t.shape, kInterior, side > 0 ? kInterior : kExterior, 2);
  }
}

void resolve_parallel(SearchState &s, const Seg &a, const Seg &b, int sharedA, int sharedB) {
  const bool shared = sharedA >= 0;
  // A segment of one point lying on the other.
  for (const Seg *z : {&a, &b}) {
    if (!samePoint(z->p[0], z->p[1])) continue;
    const Seg &other = z == &a ? b : a;
    s.flagOf(z->shape, z->p) |= kPointContact;
    s.flagOf(z->shape, z->p + 1) |= kPointContact;
    if (!shared) *s.mask |= HX_REL_VERTEX_ON_SEGMENT;
    if (s.dim(other.shape) == 1) {
      if (z->end[0] || z->end[1]) s.atLeastFor(z->shape, kBoundary, kInterior, 0);
      if (!z->end[0] || !z->end[1]) s.atLeastFor(z->shape, kInterior, kInterior, 0);
    }
    return;
  }
  // The ends of the shared stretch: the ends of either segment lying on
  // the other. Collinear segments that only meet at one point share none.
  struct End {
    const Seg *seg;
    int index;
  } ends[4];
  int n = 0;
  const auto within = [](const P &q, const Seg &on) {
    return std::min(on.p[0].x, on.p[1].x) <= q.x && q.x <= std::max(on.p[0].x, on.p[1].x) &&
           std::min(on.p[0].y, on.p[1].y) <= q.y && q.y <= std::max(on.p[0].y, on.p[1].y);
  };
  for (int i = 0; i < 2; ++i)
    if (within(a.p[i], b)) ends[n++] = {&a, i};
  for (int j = 0; j < 2; ++j)
    if (within(b.p[j], a)) ends[n++] = {&b, j};
  const P *first = nullptr, *second = nullptr;
  for (int k = 0; k < n; ++k) {
    const P &q = ends[k].seg->p[ends[k].index];
    if (first == nullptr) first = &q;
    else if (second == nullptr && !samePoint(q, *first)) second = &q;
  }
  if (second == nullptr) return;

  *s.mask |= HX_REL_COLLINEAR_OVERLAP | HX_REL_VERTEX_ON_SEGMENT;
  s.flagOf(1, a.p) |= kSegmentTouched;
  s.flagOf(2, b.p) |= kSegmentTouched;
  for (int k = 0; k < n; ++k) {
    const Seg &e = *ends[k].seg;
    const int i = ends[k].index;
    const bool isShared = shared && ((e.shape == 1 && i == sharedA) || (e.shape == 2 && i == sharedB));
    if (isShared) continue;
    s.flagOf(e.shape, e.p + i) |= kPointContact;
    if (partAtVertex(s, e, i) == kBoundary) {
      const Seg &on = e.shape == 1 ? b : a;
      s.atLeastFor(e.shape, kBoundary, partInside(s, on, e.p[i]), 0);
    }
  }
  s.overlapLength += segmentLength(*first, *second);

  if (s.numAreas == 0) {
    s.atLeast(kInterior, kInterior, 1);
  } else if (s.numAreas == 2) {
    s.atLeast(kBoundary, kBoundary, 1);
    const int64_t dot = (a.p[1].x - a.p[0].x) * (b.p[1].x - b.p[0].x) + (a.p[1].y - a.p[0].y) * (b.p[1].y - b.p[0].y);
    if (dot > 0) {
      s.sides1 |= kSideInside;
      s.sides2 |= kSideInside;
      s.atLeast(kInterior, kInterior, 2);
    } else {
      s.sides1 |= kSideOutside;
      s.sides2 |= kSideOutside;
      s.atLeast(kInterior, kExterior, 2);
      s.atLeast(kExterior, kInterior, 2);
    }
  } else {
    s.atLeastFor(s.dim1 == 2 ? 1 : 2, kBoundary, kInterior, 1);
  }
  // Where a segment runs on past a ring vertex of the other shape, the
  // ring's turn there tells whether it runs into the area or out of it.
  for (const Seg *v : {&a, &b}) {
    if (s.dim(v->shape) != 2) continue;
    const Seg &t = v == &a ? b : a;
    for (int i = 0; i < 2; ++i)
      if (within(v->p[i], t) && !samePoint(v->p[i], t.p[0]) && !samePoint(v->p[i], t.p[1]))
        passVertex(s, *v->shell, v->p + i, t);
  }
}

// The touched segment's start vertex is marked; against an area, the
// touching segment's far end tells on which side it goes on.
void touch(SearchState &s, const Seg &touched, const Seg &touching, int vertex) {
  s.flagOf(touched.shape, touched.p) |= kSegmentTouched;
  if (s.dim(touching.shape) == 2) passVertex(s, *touching.shell, touching.p + vertex, touched);
  if (s.dim(touched.shape) != 2) return;
  const P *far = &touching.p[1 - vertex];
  const int dTouching = s.dim(touching.shape);
  const double side = HxsSideTest(far, &touched.p[0], &touched.p[1]);
  if (side > 0) {
    s.sides(touching.shape) |= kSideInside;
    s.atLeast(kInterior, kInterior, dTouching);
    if (dTouching == 2) {
      s.sides(touched.shape) |= kSideBoth;
      s.atLeastFor(touched.shape, kInterior, kExterior, 2);
      s.atLeastFor(touching.shape, kBoundary, kInterior, 1);
    }
  } else if (side < 0) {
    s.sides(touching.shape) |= kSideOutside;
    s.atLeastFor(touched.shape, kExterior, kInterior, dTouching);
    if (dTouching == 2) s.atLeastFor(touching.shape, kBoundary, kExterior, 1);
  }
}

void resolve_ip(SearchState &s, const Seg &a, const Seg &b, const P &x) {
  const bool onA = samePoint(x, a.p[0]) || samePoint(x, a.p[1]);
  const bool onB = samePoint(x, b.p[0]) || samePoint(x, b.p[1]);
  if (onA && onB) return;  // a shared vertex, classified already
  if (onA || onB) {
    const Seg &vertexSeg = onB ? b : a, &segment = onB ? a : b;
    const int vertex = samePoint(x, vertexSeg.p[0]) ? 0 : 1;
    s.flagOf(vertexSeg.shape, vertexSeg.p + vertex) |= kPointContact;
    s.atLeastFor(vertexSeg.shape, partAtVertex(s, vertexSeg, vertex), partInside(s, segment, x), 0);
    *s.mask |= HX_REL_VERTEX_ON_SEGMENT;
    if (s.numAreas > 0) touch(s, segment, vertexSeg, vertex);
    return;
  }
  *s.mask |= HX_REL_CROSS;
  if (s.numAreas == 0) {
    s.atLeast(partInside(s, a, x), partInside(s, b, x), 0);
  } else if (s.numAreas == 2) {
    for (int c : {HX_CELL_BI, HX_CELL_BE, HX_CELL_IB, HX_CELL_EB}) s.matrix->cell[c] = std::max(s.matrix->cell[c], 1);
    for (int c : {HX_CELL_II, HX_CELL_IE, HX_CELL_EI}) s.matrix->cell[c] = 2;
    s.atLeast(kBoundary, kBoundary, 0);
    s.sides1 = s.sides2 = kSideBoth;
  } else {
    const Seg &line = s.dim1 == 1 ? a : b;
    s.sides(line.shape) = kSideBoth;
    s.atLeast(kInterior, kInterior, 1);
    s.atLeastFor(line.shape, partInside(s, line, x), kBoundary, 0);
    s.atLeastFor(line.shape, kInterior, kExterior, 1);
  }
}

}  // namespace

int linetest(HxsSegmentPair *pair) {
  SearchState &s = *static_cast<SearchState *>(pair->user);
  s.current1 = pair->shellA;
  s.current2 = pair->shellB;
  Seg a{1, pair->segA, pair->shellA, {}}, b{2, pair->segB, pair->shellB, {}};
  for (int i = 0; i < 2; ++i) {
    a.end[i] = boundaryVertex(s.dim1, *a.shell, a.p + i);
    b.end[i] = boundaryVertex(s.dim2, *b.shell, b.p + i);
  }
  const P *A = a.p, *B = b.p;
  const bool same = samePoint(A[0], B[0]) && samePoint(A[1], B[1]) && !samePoint(A[0], A[1]);
  const bool reverse = samePoint(A[0], B[1]) && samePoint(A[1], B[0]) && !samePoint(A[0], A[1]);
  if (same || reverse) {
    *s.mask |= HX_REL_COMMON_VERTEX;
    a.shell->flags = b.shell->flags = kShellContact;
    vertexContact(s, a, 0, b, same ? 0 : 1);
    vertexContact(s, a, 1, b, same ? 1 : 0);
    const uint8_t flag = same ? kSegmentSame : kSegmentReverse;
    s.flagOf(1, A) |= flag;
    s.flagOf(2, B) |= flag;
    *s.mask |= same ? HX_REL_SAME_SEGMENT : HX_REL_REVERSE_SEGMENT;
    s.overlapLength += segmentLength(A[0], A[1]);
    if (s.numAreas == 2) {
      if (same) {
        s.atLeast(kInterior, kInterior, 2);
      } else {
        s.atLeast(kInterior, kExterior, 2);
        s.atLeast(kExterior, kInterior, 2);
      }
    }
    // The shared stretch fills the cell of the two segments' own parts.
    s.atLeast(s.dim1 == 2 ? kBoundary : kInterior, s.dim2 == 2 ? kBoundary : kInterior, 1);
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      if (!samePoint(A[i], B[j])) continue;
      *s.mask |= HX_REL_COMMON_VERTEX;
      a.shell->flags = b.shell->flags = kShellContact;
      vertexContact(s, a, i, b, j);
      if (HxsSectync(A, B) == 2) resolve_parallel(s, a, b, i, j);
      return 0;
    }
  }
  P x;
  const int r = HxsLinSect(A, B, &x);
  if (r == 0) return 0;
  a.shell->flags = b.shell->flags = kShellContact;
  if (r == 1) resolve_ip(s, a, b, x);
  else resolve_parallel(s, a, b, -1, -1);
  return 0;
}

}  // namespace hxs::relate
