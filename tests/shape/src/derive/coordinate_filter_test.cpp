// The public coordinate filter: short shapes copied, paths generalised with
// their Z and M, the count and flags of the result, parametric shapes made
// plain, refusals, and every allocation failing in turn.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "derive_shapes.hpp"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "memory_session.hpp"

namespace {

using derivetest::Out;
using derivetest::P;
using derivetest::pointsOf;
using derivetest::Shape;

class CoordinateFilter : public hxtest::MemorySession {};

TEST_F(CoordinateFilter, PathsAreGeneralisedAndVerified) {
  const struct {
    const char *what;
    int entity;
    std::vector<P> points;
    // The bend at (15, 11) lies exactly 1 from the line between its neighbours. It goes at
    // tolerance 1, so an equal distance counts as within, and it stays at 0.5.
    double tolerance;
    std::vector<P> want;
  } cases[] = {
      {"two points are copied", HX_ENTITY_LINE, {{0, 0}, {9, 9}}, 100, {{0, 0}, {9, 9}}},
      {"a bend within the tolerance goes",
       HX_ENTITY_LINE,
       {{10, 10}, {15, 11}, {20, 10}, {30, 30}},
       1,
       {{10, 10}, {20, 10}, {30, 30}}},
      {"a bend beyond it stays",
       HX_ENTITY_LINE,
       {{10, 10}, {15, 11}, {20, 10}},
       0.5,
       {{10, 10}, {15, 11}, {20, 10}}},
      {"mid-edge points of a square",
       HX_ENTITY_AREA,
       {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {0, 0}},
       0,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
  };
  for (const auto &c : cases) {
    std::vector<int64_t> z(c.points.size());
    // Each Z holds its point's index, so the result itself tells which input point a kept point
    // came from.
    for (size_t i = 0; i < z.size(); ++i) z[i] = static_cast<int64_t>(i);
    // A ring closes on its first point, Z included.
    if (c.entity == HX_ENTITY_AREA) z.back() = 0;
    Shape s(c.entity, c.points, 1, true, z);
    ASSERT_EQ(s.verify, HX_OK) << c.what;
    // A read-only input must be accepted, and its flag must not carry over to the output, which is
    // checked below.
    HxShapeSetReadOnly(s.get(), 1);
    Out out;
    ASSERT_EQ(HxShapeFilterCoordinates(s.get(), c.tolerance, out.get()), HX_OK) << c.what;
    EXPECT_EQ(pointsOf(out.get()), c.want) << c.what;
    EXPECT_EQ(out.get()->entity, c.entity) << c.what;
    EXPECT_FALSE(HxShapeIsReadOnly(out.get())) << c.what;
    ASSERT_NE(out.get()->z, nullptr) << c.what;
    // Each kept point keeps its Z: its index in the input.
    for (int i = 0; i < out.get()->numPoints; ++i) {
      const P &p = out.get()->points[i];
      // The search takes the first match and relies on the result holding only input points. A
      // ring's closing point matches index 0, which agrees with the Z of 0 it was given above.
      size_t k = 0;
      while (!(c.points[k].x == p.x && c.points[k].y == p.y)) ++k;
      EXPECT_EQ(out.get()->z[i], int64_t(k)) << c.what;
    }
    EXPECT_TRUE(HxsShapeIsExtentFlagSet(out.get())) << c.what << ": verified";
    HxShapeSetReadOnly(s.get(), 0);
  }
}

TEST_F(CoordinateFilter, ParametricShapesComeBackPlain) {
  Out circle(1000), out(1000);
  ASSERT_EQ(HxShapeGenerateCircle(30, 40, 5, 64, circle.get()), HX_OK);
  ASSERT_EQ(HxShapeFilterCoordinates(circle.get(), 1, out.get()), HX_OK);
  EXPECT_FALSE(HxShapeIsParametric(out.get()));
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
  // Chords of 64 points on radius 5000 bulge by 6 units: none is dropped at 1.
  Out plain(1000);
  // Builds the expected points without the filter, by turning a copy of the same circle into a
  // plain shape.
  ASSERT_EQ(HxShapeDuplicate(circle.get(), plain.get()), HX_OK);
  ASSERT_EQ(HxsShapeMakeNonParametric(plain.get()), HX_OK);
  // Equality also shows that the tolerance is in grid units: taken as a world unit, 1 would be
  // 1000 on this grid, a fifth of the radius, and points would be dropped.
  EXPECT_EQ(pointsOf(out.get()), pointsOf(plain.get()));
  ASSERT_EQ(HxShapeFilterCoordinates(circle.get(), 200, out.get()), HX_OK);
  EXPECT_LT(out.get()->numPoints, plain.get()->numPoints);
  // Four points is the smallest closed ring, three corners and the repeated first point.
  EXPECT_GE(out.get()->numPoints, 4);
}

TEST_F(CoordinateFilter, RefusalsAndTheInputAsOutput) {
  Shape line(HX_ENTITY_LINE, {{10, 10}, {15, 11}, {20, 10}});
  Out out;
  HxShape dead{};
  EXPECT_EQ(HxShapeFilterCoordinates(&dead, 1, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeFilterCoordinates(line.get(), 1, &dead), HX_E_INVALID_SHAPE_OBJECT);
  HxShapeSetReadOnly(out.get(), 1);
  EXPECT_EQ(HxShapeFilterCoordinates(line.get(), 1, out.get()), HX_E_READ_ONLY);
  HxShapeSetReadOnly(out.get(), 0);
  // Points have no path to generalise.
  Shape points(257, {{1, 1}, {2, 2}, {3, 3}});
  EXPECT_EQ(HxShapeFilterCoordinates(points.get(), 1, out.get()), HX_E_INVALID_ENTITY_TYPE);
  // A refusal over the entity type comes back with a nil output.
  EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL);
  ASSERT_EQ(HxShapeFilterCoordinates(line.get(), 1, line.get()), HX_OK);
  // With the line as its own output, the bend is still measured against the original neighbours
  // before the points are replaced.
  EXPECT_EQ(pointsOf(line.get()), (std::vector<P>{{10, 10}, {20, 10}}));
}

TEST_F(CoordinateFilter, EveryAllocationFailureLeavesTheOutputNil) {
  // The point at (5, 0) lies on a straight edge, so the filter has something to drop.
  const std::vector<P> ring{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (bool inPlace : {false, true}) {
    int nth = 1;
    for (;; ++nth) {
      // Measured outside the block that owns the operands, so the later comparison also covers
      // what their destructors release.
      const long long before = liveBlocks();
      int rc;
      {
        Shape area(HX_ENTITY_AREA, ring);
        Out out;
        ASSERT_EQ(HxShapeGenerateCircle(5, 5, 1, 16, out.get()), HX_OK);
        // In place, a failed call leaves the input itself nil, so the caller's points do not
        // survive it.
        HxShape *target = inPlace ? area.get() : out.get();
        // Armed only now, so that building the ring and the circle cannot use up the failure.
        failNth(HXP_SVC_MEMORY_ALLOC, nth);
        rc = HxShapeFilterCoordinates(area.get(), 1, target);
        hxp_fault_clear();
        if (rc != HX_OK) {
          EXPECT_EQ(target->entity, HX_ENTITY_NIL) << nth;
        }
      }
      EXPECT_EQ(liveBlocks(), before) << nth;
      if (rc == HX_OK) break;
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
      // Keeps the loop finite should the call go on failing however late the fault comes.
      ASSERT_LT(nth, 40);
    }
    // The first pass must have failed, or no allocation failure was exercised at all.
    EXPECT_GT(nth, 1) << "in place " << inPlace;
  }
}

}  // namespace
