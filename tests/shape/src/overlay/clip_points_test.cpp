/*
 * Runs the two calls that find which points lie in an area and holds them to the same answers.
 * HxsClpip leaves the points alone and writes the indices of those inside into the caller's array,
 * while HxsPipClust moves them to the front of the point shape; both return how many are inside.
 * The tests that expect a count or a memory failure first run HxsNvelop on the area and on the
 * points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"

namespace {

using hxtest::ArrayShape;
using P = HxSimpleIntPoint;

class ClipPoints : public hxtest::MemorySession {};

// A 10 x 10 square with a 2 x 2 hole in its middle.
std::vector<P> squareWithHole() {
  return {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}};
}

// Sides are half-open: a point on the square's bottom or left side counts as inside, one on its
// top or right side does not. The hole turns this round, so (5, 6) on its top edge is inside.
TEST_F(ClipPoints, KeepsThePointsInsideByRayParity) {
  struct Case {
    const char *name;
    P p;
    bool inside;
  };
  const Case cases[] = {
      {"interior", {2, 3}, true},         {"bottom edge", {5, 0}, true},  {"left edge", {0, 5}, true},
      {"top edge", {5, 10}, false},       {"right edge", {10, 5}, false}, {"in the hole", {5, 5}, false},
      {"right of the box", {11, 5}, false}, {"above the box", {5, 11}, false}, {"hole's top edge", {5, 6}, true},
  };
  ArrayShape area(HX_ENTITY_AREA, squareWithHole());
  ASSERT_EQ(HxsNvelop(area.get()), HX_OK);
  for (const Case &c : cases) {
    ArrayShape mp(HX_ENTITY_POINT, {c.p});
    ASSERT_EQ(HxsNvelop(mp.get()), HX_OK);
    // The marker -7 must survive for a point outside, which shows that the index slot is written
    // only for a hit.
    int32_t index = -7;
    EXPECT_EQ(HxsClpip(area.get(), mp.get(), &index), c.inside ? 1 : 0) << c.name;
    EXPECT_EQ(index, c.inside ? 0 : -7) << c.name;
    EXPECT_EQ(HxsPipClust(area.get(), mp.get()), c.inside ? 1 : 0) << c.name;
  }
}

TEST_F(ClipPoints, ClustMovesInsidePointsForwardWithTheirZAndM) {
  ArrayShape area(HX_ENTITY_AREA, squareWithHole());
  ASSERT_EQ(HxsNvelop(area.get()), HX_OK);
  ArrayShape mp(257, {{20, 20}, {1, 1}, {2, 8}}, {100, 101, 102});
  std::vector<int64_t> m{200, 201, 202};
  mp.shape.m = m.data();
  ASSERT_EQ(HxsNvelop(mp.get()), HX_OK);
  std::vector<int32_t> indices(3, -1);
  EXPECT_EQ(HxsClpip(area.get(), mp.get(), indices.data()), 2);
  EXPECT_EQ(indices, (std::vector<int32_t>{1, 2, -1}));
  // Points 1 and 2 of the input move to slots 0 and 1 with their Z and M. The point count stays 3,
  // so a caller has to take the number of inside points from the return value.
  EXPECT_EQ(HxsPipClust(area.get(), mp.get()), 2);
  EXPECT_EQ(mp.shape.numPoints, 3);
  EXPECT_EQ(mp.points[0].x, 1);
  EXPECT_EQ(mp.points[1].y, 8);
  EXPECT_EQ(mp.z[0], 101);
  EXPECT_EQ(mp.z[1], 102);
  EXPECT_EQ(m[0], 201);
  EXPECT_EQ(m[1], 202);
}

TEST_F(ClipPoints, QualifiesItsInputs) {
  ArrayShape triangle(HX_ENTITY_AREA, {{0, 0}, {4, 0}, {0, 4}});
  ArrayShape line(HX_ENTITY_LINE, {{0, 0}, {4, 0}, {4, 4}, {0, 0}});
  ArrayShape area(HX_ENTITY_AREA, squareWithHole());
  ArrayShape pt(HX_ENTITY_POINT, {{1, 1}}), none(HX_ENTITY_POINT, {});
  int32_t index = 0;
  EXPECT_EQ(HxsPipClust(triangle.get(), pt.get()), HX_E_FALSE);
  // This line is closed and has four points, so neither closure nor the point count is what rules
  // it out as an area.
  EXPECT_EQ(HxsPipClust(line.get(), pt.get()), HX_E_FALSE);
  EXPECT_EQ(HxsClpip(area.get(), none.get(), &index), HX_E_FALSE);
  EXPECT_EQ(HxsClpip(area.get(), line.get(), &index), HX_E_FALSE);
  EXPECT_EQ(HxsClpip(area.get(), pt.get(), nullptr), HX_E_NULL_ARGUMENT);
}

TEST_F(ClipPoints, StagingFailureIsReported) {
  ArrayShape area(HX_ENTITY_AREA, squareWithHole()), pt(HX_ENTITY_POINT, {{1, 1}});
  ASSERT_EQ(HxsNvelop(area.get()), HX_OK);
  ASSERT_EQ(HxsNvelop(pt.get()), HX_OK);
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(HxsPipClust(area.get(), pt.get()), HX_E_NO_MEMORY);
}

}  // namespace
