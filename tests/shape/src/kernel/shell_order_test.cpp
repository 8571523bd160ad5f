// Shell ordering of a triangle that touches a larger ring at two of its
// vertices from outside: it is an outer ring of its own, with its hole,
// whatever the direction and starting vertex of either ring. The shape is
// a multipolygon a fuzz campaign wrote back and read again; the area
// 281 + 10 - 0.5 is worked by hand (the reference test beside GEOS agrees).
#include <gtest/gtest.h>

#include <algorithm>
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

// Every start vertex and direction of a closed ring.
std::vector<Pts> rotations(const Pts &ring) {
  std::vector<Pts> all;
  Pts open(ring.begin(), ring.end() - 1);
  for (int dir = 0; dir < 2; ++dir, std::reverse(open.begin(), open.end()))
    for (size_t k = 0; k < open.size(); ++k) {
      Pts r(open.begin() + static_cast<long>(k), open.end());
      r.insert(r.end(), open.begin(), open.begin() + static_cast<long>(k));
      r.push_back(r.front());
      all.push_back(r);
    }
  return all;
}

// Rings written one after another split back into exactly those rings,
// also where one ring closes at the vertex the next starts at and the two
// share a second vertex.
TEST_F(ShellOrder, ParsePolysKeepsEveryRingOfTheTouchingPair) {
  for (const Pts &large : rotations(kLargeCcw))
    for (const Pts &triangle : rotations(kTriangleCcwFromA)) {
      const Pts rings = cat({large, triangle, kHole});
      LiveShape s(HX_ENTITY_AREA, rings);
      ASSERT_EQ(HxsParsePolys(s.get()), 0);
      EXPECT_EQ(s.points(), rings) << "from " << large.front().x << "," << large.front().y << " and "
                                   << triangle.front().x << "," << triangle.front().y;
      ASSERT_EQ(HxsOrderShells(s.get()), 0);
      ASSERT_EQ(HxsShapeVerify(s.get()), 0);
      EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
      EXPECT_EQ(s.get()->area, 290.5);
    }
}

// Points that close no ring are not dropped in silence: the part does not
// close. Here the triangle lacks its closing vertex, so C and M stay open
// under the hole.
TEST_F(ShellOrder, PointsLeftOpenDoNotClose) {
  const Pts open = cat({kLargeCcw, {{6, 2}, {2, 0}}, kHole});
  for (auto *split : {HxsParsePolys, HxsVerrot}) {
    LiveShape s(HX_ENTITY_AREA, open);
    EXPECT_EQ(split(s.get()), HX_E_INVALID_CLOSURE);
    EXPECT_EQ(s.points(), open);
  }
}

}  // namespace
