// Z and M for the vertices of a clipped area. The overlay that cuts an area
// to a horizon keeps only x and y; every vertex of the result is either a
// vertex of the input, which keeps its own values, or a point the cut made
// on an input edge (or a corner of the horizon inside the area), which gets
// the values interpolated along the nearest input edge, as the line clip
// interpolates them. M is missing (-1) where an end of that edge lacks it.
#include <algorithm>
#include <cmath>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "reproject_internal.hpp"
#include "reproject_steps.hpp"

using namespace hxs::reprojection;

namespace {

constexpr int64_t kNoMeasure = -1;

bool before(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

// The input's vertices (positions in its arrays), sorted by coordinates,
// and its edges as pairs of positions.
struct Index {
  hxs::Block<int32_t> vertices, edges;
  int nv = 0, ne = 0;
};

int build(const HxShape *from, Index *ix) {
  const int n = from->numPoints;
  ix->vertices.reset(static_cast<int32_t *>(HxsCalloc(n > 0 ? n : 1, sizeof(int32_t))));
  ix->edges.reset(static_cast<int32_t *>(HxsCalloc(n > 0 ? n : 1, sizeof(int32_t))));
  if (!ix->vertices || !ix->edges) return HX_E_NO_MEMORY;
  const int parts = HxsShapeGetPartCount(from);
  for (int part = 0, start = 0; part < parts; ++part) {
    const int size = HxsShapeGetPartSize(from, start);
    if (size < 1 || start + size > n) return HX_E_SHAPE_INTEGRITY;
    // Rings of a part follow each other: a vertex back on its ring's first
    // one closes the ring, and no edge joins it to the next ring.
    for (int i = start, ring = start; i < start + size; ++i) {
      ix->vertices.get()[ix->nv++] = i;
      const bool closes = i > ring && from->points[i].x == from->points[ring].x && from->points[i].y == from->points[ring].y;
      if (closes) {
        ring = i + 1;
        continue;
      }
      if (i + 1 < start + size) ix->edges.get()[ix->ne++] = i;  // the edge i -> i + 1
    }
    start = nextPartStart(from, start, size);
  }
  const HxSimpleIntPoint *p = from->points;
  std::sort(ix->vertices.get(), ix->vertices.get() + ix->nv,
            [p](int32_t a, int32_t b) { return before(p[a], p[b]); });
  return HX_OK;
}

// The input vertex at q, or -1.
int32_t vertexAt(const HxShape *from, const Index &ix, const HxSimpleIntPoint &q) {
  const int32_t *v = ix.vertices.get();
  const int32_t *at = std::lower_bound(v, v + ix.nv, q, [from](int32_t a, const HxSimpleIntPoint &b) {
    return before(from->points[a], b);
  });
  if (at == v + ix.nv || from->points[*at].x != q.x || from->points[*at].y != q.y) return -1;
  return *at;
}

// The input edge nearest to q and where along it q falls (0 to 1).
int32_t nearestEdge(const HxShape *from, const Index &ix, const HxSimpleIntPoint &q, double *t) {
  double best = INFINITY;
  int32_t found = -1;
  for (int k = 0; k < ix.ne; ++k) {
    const int32_t i = ix.edges.get()[k];
    const HxSimpleIntPoint &a = from->points[i], &b = from->points[i + 1];
    const double dx = double(b.x - a.x), dy = double(b.y - a.y);
    const double qx = double(q.x - a.x), qy = double(q.y - a.y);
    const double len2 = dx * dx + dy * dy;
    const double s = len2 > 0 ? std::clamp((qx * dx + qy * dy) / len2, 0.0, 1.0) : 0.0;
    const double ex = qx - s * dx, ey = qy - s * dy, d = ex * ex + ey * ey;
    if (d < best) best = d, found = i, *t = s;
  }
  return found;
}

int64_t along(int64_t a, int64_t b, double t) { return a + std::llround(t * double(b - a)); }

}  // namespace

namespace hxs::reproject {

int carryZM(const HxShape *from, HxShape *to) {
  const bool wantZ = from->z != nullptr && to->z == nullptr, wantM = from->m != nullptr && to->m == nullptr;
  if ((!wantZ && !wantM) || to->numPoints < 1 || from->numPoints < 1) return HX_OK;
  Index ix;
  if (int rc = build(from, &ix)) return rc;
  if (int rc = HxsShapeAllocate(to, to->numPoints, wantZ ? 1 : 0, wantM ? 1 : 0)) return rc;
  const int parts = HxsShapeGetPartCount(to);
  for (int part = 0, start = 0; part < parts; ++part) {
    const int size = HxsShapeGetPartSize(to, start);
    if (size < 1 || start + size > to->numPoints) return HX_E_SHAPE_INTEGRITY;
    for (int i = start; i < start + size; ++i) {
      const HxSimpleIntPoint &q = to->points[i];
      int64_t z = 0, m = kNoMeasure;
      if (const int32_t v = vertexAt(from, ix, q); v >= 0) {
        if (from->z) z = from->z[v];
        if (from->m) m = from->m[v];
      } else {
        double t = 0;
        if (const int32_t e = nearestEdge(from, ix, q, &t); e >= 0) {
          if (from->z) z = along(from->z[e], from->z[e + 1], t);
          if (from->m && from->m[e] != kNoMeasure && from->m[e + 1] != kNoMeasure)
            m = along(from->m[e], from->m[e + 1], t);
        }
      }
      if (wantZ) to->z[i] = z;
      if (wantM) to->m[i] = m;
    }
    start = nextPartStart(to, start, size);
  }
  HxsShapeSetCalcFlags(to, 0);
  return HX_OK;
}

}  // namespace hxs::reproject
