// The centroid of a shape: the centre of mass of its area, of its lines
// or of its points, accumulated in long double about the envelope's lower
// corner so that coordinates far from the origin keep their precision.
#include "centroid.hpp"

#include <cmath>

#include "hx_shape_flags.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "shape/src/operations/operations.hpp"

namespace hxs::derive {
namespace {

using hxs::ops::isSeparator;
using P = HxSimpleIntPoint;
using Real = long double;

struct Sum {
  Real weight = 0, x = 0, y = 0;
  bool empty() const { return !(weight > 0); }
};

struct Origin {
  int64_t x, y;
  Real dx(const P &p) const { return static_cast<Real>(p.x - x); }
  Real dy(const P &p) const { return static_cast<Real>(p.y - y); }
};

Origin originOf(const HxShape &shape) {
  Origin o{INT64_MAX, INT64_MAX};
  for (int32_t k = 0; k < shape.numPoints; ++k) {
    const P &p = shape.points[k];
    if (isSeparator(p)) continue;
    o.x = std::min(o.x, p.x);
    o.y = std::min(o.y, p.y);
  }
  return o;
}

// Triangles from the origin over every ring segment; holes run clockwise
// and count negative.
int areaSum(HxShape *shape, const Origin &o, Sum *area, Sum *boundary) {
  HxsStagedShape staged{};
  staged.shape = shape;
  if (int rc = HxsStageShape(&staged, nullptr)) return rc;
  for (const HxsStagedShell *ring = staged.shellsBegin; ring != staged.shellsEnd; ++ring) {
    for (const P *p = ring->first; p < ring->closing; ++p) {
      const Real x0 = o.dx(p[0]), y0 = o.dy(p[0]), x1 = o.dx(p[1]), y1 = o.dy(p[1]);
      const Real c = x0 * y1 - x1 * y0;
      area->weight += c;
      area->x += c * (x0 + x1);
      area->y += c * (y0 + y1);
      const Real len = std::hypot(x1 - x0, y1 - y0);
      boundary->weight += len;
      boundary->x += len * (x0 + x1) / 2;
      boundary->y += len * (y0 + y1) / 2;
    }
  }
  HxsFree(staged.workBlock);
  // The sums of doubled triangle areas: the centroid is a third of the
  // weighted vertex sums.
  area->x /= 3;
  area->y /= 3;
  return HX_OK;
}

Sum lineSum(const HxShape &shape, const Origin &o) {
  Sum s;
  for (int32_t k = 0; k + 1 < shape.numPoints; ++k) {
    const P &a = shape.points[k], &b = shape.points[k + 1];
    if (isSeparator(a) || isSeparator(b)) continue;
    const Real x0 = o.dx(a), y0 = o.dy(a), x1 = o.dx(b), y1 = o.dy(b);
    const Real len = std::hypot(x1 - x0, y1 - y0);
    s.weight += len;
    s.x += len * (x0 + x1) / 2;
    s.y += len * (y0 + y1) / 2;
  }
  return s;
}

Sum pointSum(const HxShape &shape, const Origin &o) {
  Sum s;
  for (int32_t k = 0; k < shape.numPoints; ++k) {
    const P &p = shape.points[k];
    if (isSeparator(p)) continue;
    s.weight += 1;
    s.x += o.dx(p);
    s.y += o.dy(p);
  }
  return s;
}

bool emptyShape(const HxShape *shape) {
  return hxs::ops::isNil(shape) || shape->numPoints <= 0 || shape->points == nullptr;
}

// The centre of a sum in relative coordinates, unrounded.
void centre(const Sum &s, Real *x, Real *y) {
  *x = s.x / s.weight;
  *y = s.y / s.weight;
}

int centroidOffset(HxShape *shape, const Origin &o, Real *x, Real *y) {
  const int dim = hxs::ops::dimension(shape);
  if (dim == 2) {
    Sum area, boundary;
    if (int rc = areaSum(shape, o, &area, &boundary)) return rc;
    if (!area.empty() || !boundary.empty()) {
      centre(area.empty() ? boundary : area, x, y);
      return HX_OK;
    }
  } else if (dim == 1) {
    const Sum line = lineSum(*shape, o);
    if (!line.empty()) {
      centre(line, x, y);
      return HX_OK;
    }
  }
  const Sum points = pointSum(*shape, o);
  if (points.empty()) return HX_E_FALSE;
  centre(points, x, y);
  return HX_OK;
}

// Half up onto the grid.
int64_t onGrid(int64_t origin, Real offset) { return origin + static_cast<int64_t>(std::floor(offset + 0.5L)); }

}  // namespace

int centroid(HxShape *shape, HxSimpleIntPoint *out) {
  if (emptyShape(shape)) return HX_E_FALSE;
  const Origin o = originOf(*shape);
  if (o.x == INT64_MAX) return HX_E_FALSE;
  Real x, y;
  if (int rc = centroidOffset(shape, o, &x, &y)) return rc;
  *out = {onGrid(o.x, x), onGrid(o.y, y)};
  return HX_OK;
}

int pointNearestCentroid(HxShape *shape, HxSimpleIntPoint *out) {
  if (emptyShape(shape)) return HX_E_FALSE;
  const Origin o = originOf(*shape);
  const Sum s = pointSum(*shape, o);
  if (s.empty()) return HX_E_FALSE;
  Real cx, cy;
  centre(s, &cx, &cy);
  Real best = -1;
  for (int32_t k = 0; k < shape->numPoints; ++k) {
    const P &p = shape->points[k];
    if (isSeparator(p)) continue;
    const Real dx = o.dx(p) - cx, dy = o.dy(p) - cy, d = dx * dx + dy * dy;
    if (best < 0 || d < best) {
      best = d;
      *out = p;
    }
  }
  return HX_OK;
}

}  // namespace hxs::derive
