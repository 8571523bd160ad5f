// The world points of a shape in one array, as HxShapeGetAllPoints gives
// them (separators left out).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "hx_shape.h"

namespace hxtest {

inline std::vector<HxSimplePoint> worldPoints(HxShape *s) {
  int n = 0;
  EXPECT_EQ(HxShapeGetNumPoints(s, 0, 0, &n), 0);
  std::vector<HxSimplePoint> out(static_cast<size_t>(n));
  if (n > 0) {
    EXPECT_EQ(HxShapeGetAllPoints(s, 1, nullptr, nullptr, out.data(), nullptr, nullptr), 0);
  }
  return out;
}

}  // namespace hxtest
