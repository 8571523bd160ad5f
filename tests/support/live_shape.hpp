// A live shape of the library, with its own arrays, made from a test's
// points (and Z and M): for operations that may grow or replace the arrays.
// Needs the memory session (memory_session.hpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "hx_shape.h"
#include "hxs_shape.h"

namespace hxtest {

struct LiveShape {
  HxShape *shape = nullptr;
  int rc;

  LiveShape(int entity, const std::vector<HxSimpleIntPoint> &pts, const std::vector<int64_t> &z = {},
            const std::vector<int64_t> &m = {}) {
    rc = HxShapeCreate(nullptr, &shape);
    if (rc != 0) return;
    const int n = static_cast<int>(pts.size());
    rc = HxsShapeAllocate(shape, n, z.empty() ? 0 : 1, m.empty() ? 0 : 1);
    if (rc != 0) return;
    for (int i = 0; i < n; ++i) {
      shape->points[i] = pts[static_cast<size_t>(i)];
      if (!z.empty()) shape->z[i] = z[static_cast<size_t>(i)];
      if (!m.empty()) shape->m[i] = m[static_cast<size_t>(i)];
    }
    shape->numPoints = n;
    shape->entity = static_cast<int16_t>(entity);
  }
  ~LiveShape() { HxShapeFree(shape); }
  LiveShape(const LiveShape &) = delete;
  LiveShape &operator=(const LiveShape &) = delete;
  HxShape *get() const { return shape; }

  std::vector<HxSimpleIntPoint> points() const { return {shape->points, shape->points + shape->numPoints}; }
  std::vector<int64_t> z() const { return shape->z ? std::vector<int64_t>(shape->z, shape->z + shape->numPoints) : std::vector<int64_t>{}; }
  std::vector<int64_t> m() const { return shape->m ? std::vector<int64_t>(shape->m, shape->m + shape->numPoints) : std::vector<int64_t>{}; }
};

// Runs of points joined, and squares listed counter-clockwise and clockwise.
inline std::vector<HxSimpleIntPoint> cat(std::initializer_list<std::vector<HxSimpleIntPoint>> runs) {
  std::vector<HxSimpleIntPoint> out;
  for (const auto &r : runs) out.insert(out.end(), r.begin(), r.end());
  return out;
}
inline std::vector<HxSimpleIntPoint> ccw(int64_t x, int64_t y, int64_t s) {
  return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
}
inline std::vector<HxSimpleIntPoint> cw(int64_t x, int64_t y, int64_t s) {
  return {{x, y}, {x, y + s}, {x + s, y + s}, {x + s, y}, {x, y}};
}

}  // namespace hxtest

inline bool operator==(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
