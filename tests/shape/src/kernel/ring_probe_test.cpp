// Shell ordering and the ring placement of verification: a ring's role is
// decided at an exact point of its boundary, so a hole whose edge runs
// within a unit of its outer ring's edge is a hole in either direction;
// rings of equal area keep their order.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "hx_status.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape/src/kernel/ring_probe.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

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

// Two parts touching at (0,0) only: the truncated midpoint (3,3) of the
// small part's first edge lies on the other part's edge (8,8)-(0,0).
TEST_F(RingProbe, PartsWhoseRoundedMidpointLiesOnTheOthersEdgeStayTwoParts) {
  const Pts small = {{0, 0}, {6, 7}, {0, 6}, {0, 0}}, large = {{0, 0}, {30, 0}, {117, 30}, {8, 8}, {0, 0}};
  const Pts separator = {{-1, 0}};
  for (const auto &[first, second] : {std::pair{small, large}, std::pair{large, small}}) {
    LiveShape v(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({first, separator, second}));
    ASSERT_EQ(HxsShapeVerify(v.get()), 0);
    EXPECT_EQ(v.get()->area, 18 + 798) << "both parts, no hole";
    LiveShape o(HX_ENTITY_AREA, cat({first, second}));
    ASSERT_EQ(HxsOrderShells(o.get()), 0);
    EXPECT_EQ(o.get()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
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

// The walk of a half-unit probe over a staged ring's groups and paths
// turns the parity at the segments the walk of the whole ring does: on
// wavy rings of many groups, at points on, beside and between their
// vertices, with either coordinate at a half unit.
TEST_F(RingProbe, HalfUnitWalkOverGroupsAgreesWithTheWalkOfTheRing) {
  std::mt19937_64 rng(61);
  for (int round = 0; round < 20; ++round) {
    const hxtest::Run ring = hxtest::wavyRing(rng, 200 + round * 50, 1000, 1000, 300, 40);
    LiveShape s(HX_ENTITY_AREA, ring);
    hxtest::Staged staged(s.get());
    ASSERT_EQ(staged.rc, 0);
    ASSERT_EQ(staged.get()->numShells, 1);
    const HxsStagedShell &shell = *staged.get()->shellsBegin;
    ASSERT_GT(shell.groupsEnd - shell.groupsBegin, 1) << "a ring of several groups";
    std::uniform_int_distribution<int> at(0, static_cast<int>(ring.size()) - 1), step(-3, 3);
    for (int k = 0; k < 400; ++k) {
      const HxSimpleIntPoint &v = ring[static_cast<size_t>(at(rng))];
      const __int128 x2 = 2 * __int128{v.x} + step(rng), y2 = 2 * __int128{v.y} + step(rng);
      EXPECT_EQ(hxs::kernel::insideAtHalf(x2, y2, shell),
                hxs::kernel::insideAtHalf(x2, y2, s.get()->points, s.get()->points + ring.size() - 1))
          << "round " << round << " at (" << static_cast<double>(x2) / 2 << ", " << static_cast<double>(y2) / 2 << ")";
    }
  }
}

}  // namespace
