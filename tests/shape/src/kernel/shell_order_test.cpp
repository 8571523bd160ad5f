// Shell ordering of a triangle that touches a larger ring at two of its
// vertices from outside: it is an outer ring of its own, with its hole,
// whatever the direction and starting vertex of either ring. The shape is
// a multipolygon a fuzz campaign wrote back and read again; the area
// 281 + 10 - 0.5 is worked by hand (the reference test beside GEOS agrees).
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::LiveShape;
using Pts = std::vector<HxSimpleIntPoint>;

// The large ring A B C D (A = (0,4), C = (6,2)) lies above A B C; the
// triangle A M C lies below the chord A C, which is outside the large ring.
const Pts kLargeCcw = {{0, 4}, {1, 6}, {6, 2}, {0, 100}, {0, 4}};
const Pts kLargeCw = {{0, 4}, {0, 100}, {6, 2}, {1, 6}, {0, 4}};
const Pts kTriangleFromA = {{0, 4}, {6, 2}, {2, 0}, {0, 4}};
const Pts kTriangleFromC = {{6, 2}, {0, 4}, {2, 0}, {6, 2}};
const Pts kTriangleCcwFromA = {{0, 4}, {2, 0}, {6, 2}, {0, 4}};
const Pts kHole = {{2, 2}, {3, 2}, {2, 3}, {2, 2}};

class ShellOrder : public hxtest::MemorySession {};

TEST_F(ShellOrder, TriangleTouchingAtTwoVerticesIsAPartOfItsOwn) {
  for (const Pts &large : {kLargeCcw, kLargeCw})
    for (const Pts &triangle : {kTriangleFromA, kTriangleFromC, kTriangleCcwFromA}) {
      const Pts rings = cat({large, triangle, kHole});
      LiveShape s(HX_ENTITY_AREA, rings);
      ASSERT_EQ(HxsOrderShells(s.get()), 0);
      EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
      // The large ring, a separator, the triangle, a hole marker, the hole.
      ASSERT_EQ(s.get()->numPoints, 15);
      EXPECT_EQ(s.get()->points[5], (HxSimpleIntPoint{-1, 0}));
      EXPECT_EQ(s.get()->points[6], triangle.front());
      EXPECT_EQ(s.get()->points[10], (HxSimpleIntPoint{-1, -1}));
      ASSERT_EQ(HxsShapeVerify(s.get()), 0);
      EXPECT_EQ(s.get()->numPoints, 14);
      EXPECT_EQ(s.get()->area, 290.5);
    }
}

}  // namespace
