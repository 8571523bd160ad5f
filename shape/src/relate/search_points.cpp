// Point shapes in a relation search: each point located exactly on or in a
// line or area, and two point sets compared by sorting.
#include <algorithm>
#include <cstring>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "search_state.hpp"
#include "shape/src/kernel/boxes.hpp"

namespace hxs::relate {
namespace {

using hxs::kernel::endBox;
using hxs::kernel::inBox;

enum Hit { kMiss, kVertexHit, kInsideHit };

// Where p meets a monotone path: its segments' ranges in the path's
// strictly monotone coordinate (x for the east and west classes, y for the
// north and south ones) follow one another, so a bisection finds the one
// or two segments that can hold p.
Hit onPath(const P &p, const HxsMonotonePath &path) {
  const P *first = path.first, *last = path.last;
  if (path.dirClass >= HXS_CLASS_FALLING) return samePoint(p, *first) ? kVertexHit : kMiss;
  const bool byX = path.dirClass % 2 == 0;
  const auto coord = [&](const P &q) { return byX ? q.x : q.y; };
  const bool rising = coord(*last) > coord(*first);
  const int64_t v = coord(p);
  // The first vertex at or beyond p along the path.
  const P *at = std::partition_point(first, last + 1, [&](const P &q) { return rising ? coord(q) < v : coord(q) > v; });
  if (at <= last && samePoint(*at, p)) return kVertexHit;
  if (at == first || at > last) return kMiss;
  return onSegment(p, at - 1) ? kInsideHit : kMiss;
}

}  // namespace

int locatePoint(const P &p, const HxsStagedShape &staged, int dim, const LineBoundary *ends, bool *atVertex,
                bool *insideSegment) {
  *atVertex = *insideSegment = false;
  for (const HxsStagedShell *shell = staged.shellsBegin; shell != staged.shellsEnd && !*atVertex; ++shell) {
    if (!inBox(p, shell->envelope)) continue;
    for (const HxsPathGroup *g = shell->groupsBegin; g != shell->groupsEnd && !*atVertex; ++g) {
      if (!inBox(p, g->box)) continue;
      for (const HxsMonotonePath *path = g->first; path != g->end && !*atVertex; ++path) {
        if (!inBox(p, endBox(*path->first, *path->last))) continue;
        const Hit hit = onPath(p, *path);
        *atVertex = hit == kVertexHit;
        *insideSegment = *insideSegment || hit == kInsideHit;
      }
    }
  }
  if (*atVertex || *insideSegment) {
    if (dim == 2) return kBoundary;
    return ends != nullptr && ends->contains(p) ? kBoundary : kInterior;
  }
  if (dim == 2 && inBox(p, staged.shape->envelope) && HxsPointInArea(&p, &staged)) return kInterior;
  return kExterior;
}

int onepoint(SearchState &s, int pointShape) {
  const int other = 1 - pointShape;
  const HxShape &points = s.shape(pointShape);
  const HxsStagedShape &target = *s.staged[other];
  for (int32_t k = 0; k < points.numPoints; ++k) {
    bool vertex, inside;
    const int part = locatePoint(points.points[k], target, s.dim[other], s.ends[other], &vertex, &inside);
    if (vertex) *s.mask |= HX_REL_COMMON_VERTEX;
    else if (inside) *s.mask |= HX_REL_VERTEX_ON_SEGMENT;
    s.atLeast(pointShape, kInterior, part, 0);
  }
  // A line's boundary meets the points' exterior unless every end is one
  // of the points.
  const LineBoundary *ends = s.ends[other];
  if (ends == nullptr || ends->empty()) return HX_OK;
  Block<P> block(s.allocator);
  P *sorted = block.allocate(static_cast<size_t>(points.numPoints));
  if (sorted == nullptr) return HX_E_NO_MEMORY;
  std::memcpy(sorted, points.points, static_cast<size_t>(points.numPoints) * sizeof(P));
  std::sort(sorted, sorted + points.numPoints, pointLess);
  for (const P &e : *ends)
    if (!std::binary_search(sorted, sorted + points.numPoints, e, pointLess)) {
      s.atLeast(other, kBoundary, kExterior, 0);
      break;
    }
  return HX_OK;
}

int compare_multipoint(SearchState &s) {
  const HxShape &a = s.shape(0), &b = s.shape(1);
  const size_t na = static_cast<size_t>(a.numPoints), nb = static_cast<size_t>(b.numPoints);
  Block<P> block(s.allocator);
  P *pa = block.allocate(na + nb);
  if (pa == nullptr) return HX_E_NO_MEMORY;
  P *pb = pa + na;
  std::memcpy(pa, a.points, na * sizeof(P));
  std::memcpy(pb, b.points, nb * sizeof(P));
  std::sort(pa, pa + na, pointLess);
  std::sort(pb, pb + nb, pointLess);
  bool common = false, lonely1 = false, lonely2 = false;
  size_t i = 0, j = 0;
  while (i < na && j < nb && !(common && lonely1 && lonely2)) {
    const int c = pointOrder(pa[i], pb[j]);
    if (c == 0) common = true;
    else if (c < 0) lonely1 = true;
    else lonely2 = true;
    const P pi = pa[i], pj = pb[j];
    if (c <= 0) while (i < na && samePoint(pa[i], pi)) ++i;
    if (c >= 0) while (j < nb && samePoint(pb[j], pj)) ++j;
  }
  lonely1 = lonely1 || i < na;
  lonely2 = lonely2 || j < nb;
  if (common) {
    s.matrix->cell[HX_CELL_II] = 0;
    *s.mask |= HX_REL_COMMON_VERTEX;
  }
  if (lonely1) s.matrix->cell[HX_CELL_IE] = 0;
  if (lonely2) s.matrix->cell[HX_CELL_EI] = 0;
  return HX_OK;
}

}  // namespace hxs::relate
