// The inside tests of a relation search, run after the segment pairs: a
// line against an area, two areas, a point shape against a line or area,
// and two point shapes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "search_overlay.hpp"
#include "search_state.hpp"

namespace hxs::relate {
namespace {

using P = HxSimpleIntPoint;

bool inBox(const P &p, const HxIntEnvelope &b) { return b.xmin <= p.x && p.x <= b.xmax && b.ymin <= p.y && p.y <= b.ymax; }

bool strictlyInside(const HxIntEnvelope &in, const HxIntEnvelope &of) {
  return in.xmin > of.xmin && in.xmax < of.xmax && in.ymin > of.ymin && in.ymax < of.ymax;
}

// The midpoint of a segment, put on the grid by rounding half up.
P midpoint(const P &a, const P &b) {
  return {static_cast<int64_t>((static_cast<__int128>(a.x) + b.x + 1) >> 1),
          static_cast<int64_t>((static_cast<__int128>(a.y) + b.y + 1) >> 1)};
}

// The flag of a shell's vertex; a closed shell's first and closing points
// are one vertex, whose contact may have been flagged on either.
uint8_t vertexFlag(const SearchState &s, int shape, const HxsStagedShell &shell, const P *q) {
  uint8_t f = s.flagOf(shape, q);
  if ((q == shell.first || q == shell.closing) && !shellOpen(shell))
    f |= s.flagOf(shape, shell.first) | s.flagOf(shape, shell.closing);
  return f;
}

// Walks the vertices of a shell with contacts and hands the points to test
// to probe(point, isOpenEnd, freeVertex): one per run of unflagged vertices,
// the vertex after each contact (or the midpoint of a segment between two
// contacts), and every vertex whose segment is only touched. Vertices of
// segments equal to one of the other shape go to equal(flag) instead.
// freeVertex tells a vertex without contact from a segment's midpoint.
template <class Probe, class Equal>
void sampleShell(const SearchState &s, int shape, const HxsStagedShell &shell, Probe probe, Equal equal,
                 bool *touches) {
  const bool open = shellOpen(shell);
  const P *last = open ? shell.closing : shell.closing - 1;  // a ring's closing vertex is its first
  const auto isEnd = [&](const P *q) { return open && (q == shell.first || q == shell.closing); };
  const auto next = [&](const P *q) { return q + 1; };
  for (const P *q = shell.first; q <= last; ++q) {
    const uint8_t f = vertexFlag(s, shape, shell, q);
    const bool hasNext = q < shell.closing;
    if (f & kSegmentEqual) {
      equal(f);
      continue;
    }
    if (f & kSegmentTouched) *touches = true;
    if (f == 0) {
      // An open part's end stands for itself: its boundary cell needs it.
      if (!hasNext || isEnd(q) || vertexFlag(s, shape, shell, next(q)) != 0) probe(*q, isEnd(q), true);
    } else if (f == kSegmentTouched) {
      probe(*q, isEnd(q), true);
    } else if (hasNext) {
      const P *n = next(q);
      if (vertexFlag(s, shape, shell, n) != 0) probe(midpoint(*q, *n), false, false);
      else probe(*n, isEnd(n), true);
    }
  }
}

// Runs the line/area overlay and tells whether the line has pieces
// outside the area (outside = true) or pieces inside it off its boundary
// (outside = false). An overlay that fails for want of memory fails the
// search; any other failure leaves the decision to the samples.
int overlayFinds(SearchState &s, int line, bool outside, bool *found) {
  HxShape *area = s.staged(3 - line)->shape, *shape = s.staged(line)->shape;
  const auto settle = [](int rc) { return rc == HX_E_NO_MEMORY ? rc : HX_OK; };
  DetachedZ zs(area, shape);
  OwnedOverlay clip;
  if (int rc = HxsLineAreaOverlay(area, shape, &clip.r)) return settle(rc);
  if (outside) {
    *found = clip.r.onlyA != nullptr;
    return HX_OK;
  }
  if (piecePoints(clip.r.both) == 0) return HX_OK;
  RingsAsLine rings(s.allocator);
  if (int rc = rings.build(*s.staged(3 - line))) return rc;
  OwnedOverlay on;
  if (int rc = HxsLinearOverlay(clip.r.both, rings.get(), &on.r, nullptr)) return settle(rc);
  *found = on.r.onlyA != nullptr;
  return HX_OK;
}

}  // namespace

RingsAsLine::~RingsAsLine() {
  if (line_.points != nullptr) allocator_->release(allocator_->context, line_.points);
}

int RingsAsLine::build(const HxsStagedShape &area) {
  int64_t count = 0;
  for (const HxsStagedShell *r = area.shellsBegin; r != area.shellsEnd; ++r) count += (r->closing - r->first) + 2;
  auto *points = static_cast<P *>(allocator_->allocate(allocator_->context, static_cast<size_t>(count) * sizeof(P)));
  if (points == nullptr) return HX_E_NO_MEMORY;
  int64_t n = 0;
  for (const HxsStagedShell *r = area.shellsBegin; r != area.shellsEnd; ++r) {
    if (n > 0) points[n++] = P{-1, 0};
    for (const P *q = r->first; q <= r->closing; ++q) points[n++] = *q;
  }
  line_.points = points;
  line_.numPoints = static_cast<int32_t>(n);
  line_.capacity = static_cast<int32_t>(count);
  line_.entity = static_cast<int16_t>(HX_ENTITY_LINE | (area.numShells > 1 ? HX_ENTITY_MULTIPART : 0));
  line_.envelope = area.shape->envelope;
  line_.flags = HX_SHAPE_EXTENT_VALID;
  return HX_OK;
}

Location ptonaline(const P &p, const HxsStagedShape &staged, int dim, bool *atVertex) {
  Location found = kOutside;
  *atVertex = false;
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd; ++shell) {
    if (!inBox(p, shell->envelope)) continue;
    for (const HxsMonotonePath *path = shell->pathsBegin; path != shell->pathsEnd; ++path) {
      const HxIntEnvelope box{std::min(path->first->x, path->last->x), std::min(path->first->y, path->last->y),
                              std::max(path->first->x, path->last->x), std::max(path->first->y, path->last->y)};
      if (!inBox(p, box)) continue;
      for (const P *q = path->first; q < path->last; ++q) {
        if (!HxsPointOnLine(q, &p)) continue;
        const P *vertex = samePoint(p, q[0]) ? q : samePoint(p, q[1]) ? q + 1 : nullptr;
        if (vertex != nullptr) *atVertex = true;
        if (dim == 2 || (vertex != nullptr && boundaryVertex(dim, *shell, vertex))) return kOnBoundary;
        found = kOnInterior;
      }
    }
  }
  return found;
}

Location locateInArea(const P &p, const HxsStagedShape &area) {
  bool vertex;
  if (ptonaline(p, area, 2, &vertex) != kOutside) return kOnBoundary;
  return HxsPointInArea(&p, &area) ? kInsideArea : kOutside;
}

namespace {

// Where a sample of a shape lies against the area. A vertex at which the
// pairs found no contact is off the area's rings, though it may lie within
// a unit of one (which the point-on-segment test would count as on it):
// the side test alone places it.
Location locateSample(const P &p, const HxsStagedShape &area, bool noContact) {
  if (noContact) return HxsPointInArea(&p, &area) ? kInsideArea : kOutside;
  return locateInArea(p, area);
}

}  // namespace

void locate_line_ends(SearchState &s) {
  const int line = s.dim1 == 1 ? 1 : 2;
  const HxsStagedShape &lines = *s.staged(line), &area = *s.staged(3 - line);
  for (const HxsStagedShell *shell = lines.shellsBegin; shell != lines.shellsEnd; ++shell) {
    if (!shellOpen(*shell)) continue;
    for (const P *end : {shell->first, shell->closing}) {
      if (s.flagOf(line, end) & kPointContact) continue;  // on the boundary: its pairs filled BB
      const bool in = HxsPointInArea(end, &area) != 0;
      s.atLeastFor(line, kBoundary, in ? kInterior : kExterior, 0);
    }
  }
}

int string_inside(SearchState &s) {
  const int line = s.dim1 == 1 ? 1 : 2, areaShape = 3 - line;
  const HxsStagedShape &lines = *s.staged(line), &area = *s.staged(areaShape);
  bool inside = (s.sides(line) & kSideInside) != 0, outside = (s.sides(line) & kSideOutside) != 0;
  bool touches = false;
  const auto probe = [&](const P &q, bool isEnd, bool freeVertex) {
    const Location where = locateSample(q, area, freeVertex);
    if (where == kOnBoundary) return;  // says nothing of either side
    const bool in = where == kInsideArea;
    (in ? inside : outside) = true;
    if (isEnd) s.atLeastFor(line, kBoundary, in ? kInterior : kExterior, 0);
  };
  for (const HxsStagedShell *shell = lines.shellsBegin; shell != lines.shellsEnd; ++shell) {
    if (shell->flags == 0) {
      probe(*shell->first, shellOpen(*shell), true);
      continue;
    }
    if (samePoint(*shell->first, *shell->closing) && shell->closing - shell->first <= 1 &&
        s.flagOf(line, shell->first) != 0)
      continue;
    sampleShell(s, line, *shell, probe, [](uint8_t) {}, &touches);
  }
  if (touches && inside != outside) {
    if (int rc = overlayFinds(s, line, inside, inside ? &outside : &inside)) return rc;
  }
  if (inside) {
    s.atLeast(kInterior, kInterior, 1);
    *s.mask |= HX_REL_INTERIORS_MEET;
  }
  if (outside) s.atLeastFor(line, kInterior, kExterior, 1);
  else *s.mask |= line == 1 ? HX_REL_WITHIN : HX_REL_CONTAINS;
  return HX_OK;
}

namespace {

// The rings of shape `rings` against the other, an area: 1 inside, 2
// outside, 3 both, 0 when every sample lies on the other's rings. A
// sample off those rings fills the boundary's cell itself: the side bits
// and this answer also count the interior beside a shared stretch, which
// leaves the boundary on the other's rings.
int shellinside(SearchState &s, int rings) {
  const int other = 3 - rings;
  const HxsStagedShape &own = *s.staged(rings), &area = *s.staged(other);
  int f = 0;
  bool touches = false;
  const auto probe = [&](const P &q, bool, bool freeVertex) {
    const Location where = locateSample(q, area, freeVertex);
    if (where == kOnBoundary) return;
    s.atLeastFor(rings, kBoundary, where == kInsideArea ? kInterior : kExterior, 1);
    f |= where == kInsideArea ? 1 : 2;
  };
  for (const HxsStagedShell *ring = own.shellsBegin; ring != own.shellsEnd && (f & 3) != 3; ++ring) {
    if (ring->flags == 0) {
      if (strictlyInside(ring->envelope, area.shape->envelope) && HxsPointInArea(ring->first, &area)) {
        f |= 1;
        s.atLeastFor(rings, kBoundary, kInterior, 1);
        if (ring->area < 0) s.sides(other) = kSideBoth;
      } else {
        f |= 2;
        s.atLeastFor(rings, kBoundary, kExterior, 1);
      }
      continue;
    }
    sampleShell(s, rings, *ring, probe, [&](uint8_t flag) { f |= (flag & kSegmentSame) ? 4 : 8; }, &touches);
  }
  // Equal segments (4 same, 8 reverse) tell only where the interior lies
  // beside them; no sample off the other's rings (0) tells nothing.
  switch (f) {
    case 0: return 0;
    case 1: case 4: case 5: return 1;
    case 2: case 6: case 8: case 10: return 2;
    default: return 3;
  }
}

}  // namespace

void poly_inside(SearchState &s) {
  const int r2 = shellinside(s, 2), r1 = shellinside(s, 1);
  if ((r1 | r2) & 1) {
    s.atLeast(kInterior, kInterior, 2);
    *s.mask |= HX_REL_INTERIORS_MEET;
  }
  if ((s.sides2 | r2) == 1) *s.mask |= HX_REL_CONTAINS;
  if ((s.sides1 | r1) == 1) *s.mask |= HX_REL_WITHIN;
  if ((s.sides1 | r1) & 2) s.atLeast(kInterior, kExterior, 2);
  if ((s.sides2 | r2) & 2) s.atLeast(kExterior, kInterior, 2);
}

void onepoint(SearchState &s) {
  const int pointShape = s.dim1 == 0 ? 1 : 2, other = 3 - pointShape;
  const HxShape &points = *s.staged(pointShape)->shape;
  const HxsStagedShape &target = *s.staged(other);
  const int d = s.dim(other);
  s.atLeastFor(pointShape, kExterior, kInterior, d);
  if (d == 2) s.atLeastFor(pointShape, kExterior, kBoundary, 1);
  bool endsMissed = false;  // an open line end that no point covers
  for (int32_t k = 0; k < points.numPoints; ++k) {
    const P &p = points.points[k];
    bool vertex;
    const Location where = ptonaline(p, target, d, &vertex);
    if (where != kOutside) {
      *s.mask |= vertex ? HX_REL_COMMON_VERTEX : HX_REL_VERTEX_ON_SEGMENT;
      s.atLeastFor(pointShape, kInterior, where == kOnBoundary ? kBoundary : kInterior, 0);
    } else if (d == 2 && HxsPointInArea(&p, &target)) {
      s.atLeastFor(pointShape, kInterior, kInterior, 0);
    } else {
      s.atLeastFor(pointShape, kInterior, kExterior, 0);
    }
  }
  // A line's boundary is its open parts' ends; it meets the points'
  // exterior unless every end is one of the points.
  if (d == 1) {
    for (const HxsStagedShell *shell = target.shellsBegin; shell != target.shellsEnd && !endsMissed; ++shell) {
      if (!shellOpen(*shell)) continue;
      for (const P *end : {shell->first, shell->closing}) {
        bool hit = false;
        for (int32_t k = 0; k < points.numPoints && !hit; ++k) hit = samePoint(points.points[k], *end);
        endsMissed = endsMissed || !hit;
      }
    }
    if (endsMissed) s.atLeastFor(pointShape, kExterior, kBoundary, 0);
  }
  if (s.matrix->cell[HX_CELL_II] >= 0) *s.mask |= HX_REL_INTERIORS_MEET;
  if (pointShape == 1) {
    if (s.matrix->cell[HX_CELL_IE] == HX_CELL_EMPTY) *s.mask |= HX_REL_WITHIN;
    if (s.matrix->cell[HX_CELL_IB] >= 0) *s.mask |= HX_REL_IB;
  } else {
    if (s.matrix->cell[HX_CELL_EI] == HX_CELL_EMPTY) *s.mask |= HX_REL_CONTAINS;
    if (s.matrix->cell[HX_CELL_BI] >= 0) *s.mask |= HX_REL_BI;
  }
}

namespace {

int pcompare(const void *a, const void *b) {
  const P &p = *static_cast<const P *>(a), &q = *static_cast<const P *>(b);
  if (p.x != q.x) return p.x < q.x ? -1 : 1;
  if (p.y != q.y) return p.y < q.y ? -1 : 1;
  return 0;
}

}  // namespace

int compare_multipoint(SearchState &s) {
  const HxShape &a = *s.staged1->shape, &b = *s.staged2->shape;
  const size_t na = static_cast<size_t>(a.numPoints), nb = static_cast<size_t>(b.numPoints);
  auto *block = static_cast<P *>(s.allocator->allocate(s.allocator->context, (na + nb) * sizeof(P)));
  if (block == nullptr) return HX_E_NO_MEMORY;
  struct Release {
    const HxsAllocator *allocator;
    void *block;
    ~Release() { allocator->release(allocator->context, block); }
  } release{s.allocator, block};
  P *pa = block, *pb = block + na;
  std::memcpy(pa, a.points, na * sizeof(P));
  std::memcpy(pb, b.points, nb * sizeof(P));
  std::qsort(pa, na, sizeof(P), pcompare);
  std::qsort(pb, nb, sizeof(P), pcompare);
  bool common = false, lonely1 = false, lonely2 = false;
  size_t i = 0, j = 0;
  while (i < na && j < nb && !(common && lonely1 && lonely2)) {
    const int c = HxsPComp(&pa[i], &pb[j]);
    if (c == 0) common = true;
    else if (c < 0) lonely1 = true;
    else lonely2 = true;
    const P pi = pa[i], pj = pb[j];
    if (c <= 0) while (i < na && pcompare(&pa[i], &pi) == 0) ++i;
    if (c >= 0) while (j < nb && pcompare(&pb[j], &pj) == 0) ++j;
  }
  lonely1 = lonely1 || i < na;
  lonely2 = lonely2 || j < nb;
  if (common) {
    s.matrix->cell[HX_CELL_II] = 0;
    *s.mask |= HX_REL_INTERIORS_MEET | HX_REL_COMMON_VERTEX;
    if (!lonely1) *s.mask |= HX_REL_WITHIN;
    if (!lonely2) *s.mask |= HX_REL_CONTAINS;
  }
  if (lonely1) s.matrix->cell[HX_CELL_IE] = 0;
  if (lonely2) s.matrix->cell[HX_CELL_EI] = 0;
  if (na == nb && (*s.mask & HX_REL_WITHIN) && std::memcmp(pa, pb, na * sizeof(P)) == 0)
    *s.mask |= HX_REL_IDENTICAL;
  return HX_OK;
}

}  // namespace hxs::relate
