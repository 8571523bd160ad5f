// What the shape readers' fuzz targets check of the shapes they read.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hx_shape.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace fuzzcheck {

inline void check(bool condition) {
  if (!condition) std::abort();
}

// A verified shape of the entity made from the points, or nullptr.
inline HxShape *verifiedShape(const std::vector<HxSimpleIntPoint> &pts, int entity) {
  HxShape *shape = nullptr;
  if (HxShapeCreate(nullptr, &shape) != 0) return nullptr;
  const int n = static_cast<int>(pts.size());
  if (n == 0 || HxsShapeAllocate(shape, n, 0, 0) != 0) {
    HxShapeFree(shape);
    return nullptr;
  }
  for (int i = 0; i < n; ++i) shape->points[i] = pts[static_cast<size_t>(i)];
  shape->numPoints = n;
  shape->entity = static_cast<int16_t>(entity);
  if (HxsShapeVerify(shape) != 0 || shape->numPoints == 0) {
    HxShapeFree(shape);
    return nullptr;
  }
  return shape;
}

// The places of the shape's points, sorted and unique: parts of equal
// area may come back in another order, a ring touching another may start
// elsewhere, and the rings that meet at a vertex may take its Z and M from
// one another, but no place may be lost or changed.
inline std::vector<std::array<int64_t, 2>> pointSet(const HxShape *s) {
  std::vector<std::array<int64_t, 2>> out;
  for (int i = 0; i < s->numPoints; ++i) out.push_back({s->points[i].x, s->points[i].y});
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The shape read back from what was written has the kind, count, Z and M
// arrays and places of the one written.
inline void checkSameShape(const HxShape *back, const HxShape *shape) {
  check(back->entity == shape->entity && back->numPoints == shape->numPoints);
  check((back->z == nullptr) == (shape->z == nullptr) && (back->m == nullptr) == (shape->m == nullptr));
  check(pointSet(back) == pointSet(shape));
}

}  // namespace fuzzcheck
