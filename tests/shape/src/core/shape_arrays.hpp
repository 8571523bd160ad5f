// A bare shape record over a test's own point array, for the walks that
// read points and allocate nothing.
#pragma once

#include <vector>

#include "hx_shape.h"

namespace hxtest {

constexpr HxSimpleIntPoint kSep{-1, 0};

struct ArrayShape {
  std::vector<HxSimpleIntPoint> points;
  HxShape shape{};

  ArrayShape(int entity, std::vector<HxSimpleIntPoint> pts, int flags = 0) : points(std::move(pts)) {
    shape.entity = static_cast<int16_t>(entity);
    shape.flags = static_cast<int16_t>(flags);
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    shape.capacity = shape.numPoints;
  }
  ArrayShape(const ArrayShape &) = delete;
  ArrayShape &operator=(const ArrayShape &) = delete;
  HxShape *get() { return &shape; }
};

}  // namespace hxtest
