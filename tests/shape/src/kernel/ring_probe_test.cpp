// Shell ordering and the ring placement of verification: a ring's role is
// decided at an exact point of its boundary, so a hole whose edge runs
// within a unit of its outer ring's edge is a hole in either direction;
// rings of equal area keep their order.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "hx_status.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::LiveShape;
using Pts = std::vector<HxSimpleIntPoint>;

// The outer ring runs through (2,0) and (10,13); the triangle's vertices
// lie inside it, its edge from (3,2) to (5,5) passes within 0.16 of that
// edge, and the rounded midpoint (4,3) of that edge lies outside it
// (the edge is at x = 3.85 for y = 3).
const Pts kOuterCw = {{0, 0}, {2, 10}, {10, 13}, {2, 0}, {0, 0}};
const Pts kOuterCcw = {{0, 0}, {2, 0}, {10, 13}, {2, 10}, {0, 0}};
const Pts kTriangleCcw = {{2, 2}, {3, 2}, {5, 5}, {2, 2}};
const Pts kTriangleCw = {{2, 2}, {5, 5}, {3, 2}, {2, 2}};

class RingProbe : public hxtest::MemorySession {};

TEST_F(RingProbe, ShellOrderingMakesTheTriangleAHoleInEitherDirection) {
  for (const Pts &outer : {kOuterCw, kOuterCcw})
    for (const Pts &triangle : {kTriangleCcw, kTriangleCw}) {
      LiveShape s(HX_ENTITY_AREA, cat({outer, triangle}));
      ASSERT_EQ(HxsOrderShells(s.get()), 0);
      EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA) << "one part: the outer ring and its hole";
      ASSERT_EQ(s.get()->numPoints, 10);
      EXPECT_EQ(s.get()->points[5].x, -1) << "a hole marker";
      EXPECT_EQ(s.get()->points[5].y, -1);
    }
}

TEST_F(RingProbe, VerificationRefusesTheTriangleAsAnIslandOverItsOuterRing) {
  const Pts separator = {{-1, 0}};
  for (const Pts &triangle : {kTriangleCcw, kTriangleCw}) {
    LiveShape island(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({kOuterCcw, separator, triangle}));
    EXPECT_EQ(HxsShapeVerify(island.get()), HX_E_OUTER_SHELLS_OVERLAP);
    LiveShape hole(HX_ENTITY_AREA, cat({kOuterCcw, triangle}));
    ASSERT_EQ(HxsShapeVerify(hole.get()), 0);
    EXPECT_EQ(hole.get()->area, 48.5) << "50 less the hole's 1.5";
  }
}

// Two outer rings of equal area (3 each) keep their order of the input.
TEST_F(RingProbe, EqualAreasKeepTheirOrder) {
  const Pts a = {{0, 2}, {2, 2}, {0, 5}, {0, 3}, {0, 2}}, b = {{0, 0}, {2, 0}, {15, 3}, {0, 0}};
  for (const auto &[first, second] : {std::pair{a, b}, std::pair{b, a}}) {
    LiveShape s(HX_ENTITY_AREA, cat({first, second}));
    ASSERT_EQ(HxsOrderShells(s.get()), 0);
    EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
    EXPECT_EQ(s.get()->points[0], first.front());
    EXPECT_EQ(s.get()->points[first.size() + 1], second.front()) << "after the separator";
  }
}

}  // namespace
