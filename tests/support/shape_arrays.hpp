// A bare shape record over a test's own point (and Z) arrays, for the walks
// that read points and allocate nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "hx_shape.h"

namespace hxtest {

constexpr HxSimpleIntPoint kSep{-1, 0};

struct ArrayShape {
  std::vector<HxSimpleIntPoint> points;
  std::vector<int64_t> z;
  HxShape shape{};

  ArrayShape(int entity, std::vector<HxSimpleIntPoint> pts, int flags = 0) : points(std::move(pts)) {
    shape.entity = static_cast<int16_t>(entity);
    shape.flags = static_cast<int16_t>(flags);
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    shape.capacity = shape.numPoints;
  }
  ArrayShape(int entity, std::vector<HxSimpleIntPoint> pts, std::vector<int64_t> zs) : ArrayShape(entity, std::move(pts)) {
    z = std::move(zs);
    shape.z = z.data();
  }
  ArrayShape(const ArrayShape &) = delete;
  ArrayShape &operator=(const ArrayShape &) = delete;
  HxShape *get() { return &shape; }
};

}  // namespace hxtest
