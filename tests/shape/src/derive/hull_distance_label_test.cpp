// The convex hull, distance and label point as shapes and world values:
// degenerate hulls, copies of two points or fewer, distances with a nil
// operand and with the inside flag, label points by kind, argument
// checks, and every allocation failing in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "derive_shapes.hpp"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"

namespace {

using derivetest::Out;
using derivetest::P;
using derivetest::pointsOf;
using derivetest::Shape;
using hxtest::ccw;

class Derive : public hxtest::MemorySession {};

TEST_F(Derive, HullOfDegeneratePointSets) {
  const struct {
    const char *what;
    int entity;
    std::vector<P> points;
    int wantEntity;
    std::vector<P> want;
  } cases[] = {
      {"three collinear points",
       257,
       {{5, 0}, {0, 0}, {10, 0}},
       HX_ENTITY_SIMPLE_LINE,
       {{0, 0}, {10, 0}}},
      {"a diagonal run, extremes inside the list",
       HX_ENTITY_LINE,
       {{4, 4}, {1, 1}, {9, 9}, {2, 2}, {7, 7}},
       HX_ENTITY_SIMPLE_LINE,
       {{1, 1}, {9, 9}}},
      {"a vertical run", 257, {{3, 8}, {3, 1}, {3, 5}}, HX_ENTITY_SIMPLE_LINE, {{3, 1}, {3, 8}}},
      {"two distinct points", 257, {{1, 2}, {6, 3}}, HX_ENTITY_SIMPLE_LINE, {{1, 2}, {6, 3}}},
      {"one point", HX_ENTITY_POINT, {{4, 4}}, HX_ENTITY_POINT, {{4, 4}}},
      {"one point three times", 257, {{4, 4}, {4, 4}, {4, 4}}, HX_ENTITY_POINT, {{4, 4}}},
  };
  for (const auto &c : cases) {
    Shape s(c.entity, c.points, 1, false, std::vector<int64_t>(c.points.size(), 7));
    Out out;
    ASSERT_EQ(HxShapeGenerateConvexHull(s.get(), out.get()), HX_OK) << c.what;
    EXPECT_EQ(out.get()->entity, c.wantEntity) << c.what;
    EXPECT_EQ(pointsOf(out.get()), c.want) << c.what;
    EXPECT_EQ(out.get()->z, nullptr) << c.what;
  }
}

TEST_F(Derive, HullOfTwoEqualPointsIsThePoint) {
  // Not verified: two equal points, as a caller may hand them over.
  Shape s(257, {{3, 3}, {3, 3}}, 1, false);
  HxsShapeSetExtentFlag(s.get(), 1);
  s.get()->envelope = {3, 3, 3, 3};
  Out out;
  ASSERT_EQ(HxShapeGenerateConvexHull(s.get(), out.get()), HX_OK);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_POINT);
  EXPECT_EQ(pointsOf(out.get()), (std::vector<P>{{3, 3}}));
}

TEST_F(Derive, HullOfAnAreaAndOfALine) {
  // A square with a notch and inner points; the hull is the square.
  Shape notched(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}, {0, 0}}, 1000);
  ASSERT_EQ(notched.verify, HX_OK);
  Out out(1000);
  ASSERT_EQ(HxShapeGenerateConvexHull(notched.get(), out.get()), HX_OK);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 100);
  double units = 0, fx = 0, fy = 0;
  HxCoordRefGetXY(out.get()->coordRef, &fx, &fy, &units);
  EXPECT_EQ(units, 1000);

  // A zig-zag line: the hull is the triangle of its turning points.
  Shape zig(HX_ENTITY_LINE, {{0, 0}, {4, 6}, {8, 0}, {6, 1}}, 1, true, {1, 2, 3, 4});
  ASSERT_EQ(HxShapeGenerateConvexHull(zig.get(), zig.get()), HX_OK) << "output is the input";
  EXPECT_EQ(zig.get()->entity, HX_ENTITY_AREA);
  EXPECT_DOUBLE_EQ(HxsShapeArea(zig.get()), 24);
  EXPECT_EQ(zig.get()->z, nullptr);
}

TEST_F(Derive, ArgumentsAreCheckedFirst) {
  Shape a(HX_ENTITY_POINT, {{0, 0}}), b(HX_ENTITY_POINT, {{3, 4}});
  Out out;
  HxShape dead{};
  double d = 9;
  HxSimplePoint p{};
  EXPECT_EQ(HxShapeGenerateConvexHull(&dead, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeGenerateConvexHull(a.get(), &dead), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeCalculateDistance(a.get(), &dead, &d, 1), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeCalculateDistance(a.get(), b.get(), nullptr, 1), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeGenerateLabelPoint(nullptr, &p), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeGenerateLabelPoint(a.get(), nullptr), HX_E_NULL_ARGUMENT);
  HxShapeSetReadOnly(out.get(), 1);
  EXPECT_EQ(HxShapeGenerateConvexHull(a.get(), out.get()), HX_E_READ_ONLY);
  HxShapeSetReadOnly(out.get(), 0);
  HxCoordRefSetXY(b.get()->coordRef, 0, 0, 1000);
  EXPECT_EQ(HxShapeCalculateDistance(a.get(), b.get(), &d, 1), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(d, 9) << "untouched before the references are known equal";
}

TEST_F(Derive, DistanceInWorldUnits) {
  Shape a(HX_ENTITY_POINT, {{0, 0}}, 1000), b(HX_ENTITY_POINT, {{3000, 4000}}, 1000);
  Shape nil(HX_ENTITY_NIL, {}, 1000, false);
  double d = -3;
  ASSERT_EQ(HxShapeCalculateDistance(a.get(), b.get(), &d, 1), HX_OK);
  EXPECT_DOUBLE_EQ(d, 5.0);
  d = -3;
  EXPECT_EQ(HxShapeCalculateDistance(a.get(), nil.get(), &d, 1), HX_OK);
  EXPECT_EQ(d, 0.0);
  d = -3;
  EXPECT_EQ(HxShapeCalculateDistance(nil.get(), b.get(), &d, 0), HX_OK);
  EXPECT_EQ(d, 0.0);

  // A point 2 inside a square of side 10: distance 0 inside, else to the
  // nearest side.
  Shape square(HX_ENTITY_AREA, ccw(0, 0, 10000), 1000),
      inner(HX_ENTITY_POINT, {{2000, 5000}}, 1000);
  ASSERT_EQ(HxShapeCalculateDistance(inner.get(), square.get(), &d, 1), HX_OK);
  EXPECT_EQ(d, 0.0);
  ASSERT_EQ(HxShapeCalculateDistance(inner.get(), square.get(), &d, 0), HX_OK);
  EXPECT_DOUBLE_EQ(d, 2.0);
}

TEST_F(Derive, LabelPointByKind) {
  const struct {
    const char *what;
    int entity;
    std::vector<P> points;
    bool verified;
    HxSimplePoint want;
  } cases[] = {
      // Envelope (0, 0)-(9, 7): the centre truncates to (4, 3), none of the points.
      {"multipoint", 257, {{0, 0}, {9, 0}, {0, 7}, {9, 7}}, true, {4, 3}},
      {"line", HX_ENTITY_LINE, {{0, 0}, {2, 0}, {2, 9}, {3, 9}}, true, {2, 4}},
      {"simple line of equal segments, the first wins",
       HX_ENTITY_SIMPLE_LINE,
       {{0, 0}, {4, 0}, {4, 4}},
       true,
       {2, 0}},
      // Open ring: the inner-point search finds nothing, the first point names it.
      {"area without closure", HX_ENTITY_AREA, {{6, 6}, {16, 6}, {16, 16}, {6, 16}}, false, {6, 6}},
  };
  for (const auto &c : cases) {
    Shape s(c.entity, c.points, 1, c.verified);
    ASSERT_EQ(s.verify, HX_OK) << c.what;
    HxSimplePoint p{-1, -1};
    ASSERT_EQ(HxShapeGenerateLabelPoint(s.get(), &p), HX_OK) << c.what;
    EXPECT_EQ(p.x, c.want.x) << c.what;
    EXPECT_EQ(p.y, c.want.y) << c.what;
  }
  // An area's label lies inside it, in world units.
  Shape square(HX_ENTITY_AREA, ccw(10000, 10000, 10000), 1000);
  HxSimplePoint p{};
  ASSERT_EQ(HxShapeGenerateLabelPoint(square.get(), &p), HX_OK);
  EXPECT_GT(p.x, 10);
  EXPECT_LT(p.x, 20);
  EXPECT_GT(p.y, 10);
  EXPECT_LT(p.y, 20);

  Shape nil(HX_ENTITY_NIL, {}, 1, false);
  EXPECT_EQ(HxShapeGenerateLabelPoint(nil.get(), &p), HX_E_INVALID_ENTITY_TYPE);
}

TEST_F(Derive, ParametricShapesAnswerFirst) {
  Out circle(1000);
  ASSERT_EQ(HxShapeGenerateCircle(30, 40, 5, 64, circle.get()), HX_OK);
  HxSimplePoint p{};
  ASSERT_EQ(HxShapeGenerateLabelPoint(circle.get(), &p), HX_OK);
  EXPECT_DOUBLE_EQ(p.x, 30);
  EXPECT_DOUBLE_EQ(p.y, 40);

  Out hull(1000);
  ASSERT_EQ(HxShapeGenerateConvexHull(circle.get(), hull.get()), HX_OK);
  EXPECT_EQ(hull.get()->entity, HX_ENTITY_AREA);
  EXPECT_FALSE(HxShapeIsParametric(hull.get()));
  // The hull of the generated ring is that ring: within a chord's sagitta of pi r^2.
  double area = 0;
  ASSERT_EQ(HxShapeGetArea(hull.get(), 0, &area), HX_OK);
  EXPECT_NEAR(area, M_PI * 25, M_PI * 25 * 0.01);

  Shape centre(HX_ENTITY_POINT, {{30000, 46000}}, 1000);
  double d = 0;
  ASSERT_EQ(HxShapeCalculateDistance(centre.get(), circle.get(), &d, 0), HX_OK);
  EXPECT_NEAR(d, 1, 0.01);
}

// Every allocation failing in turn: HX_E_NO_MEMORY, an output nil, and no
// block left behind once the call's shapes are freed.
TEST_F(Derive, EveryAllocationFailureIsReported) {
  Shape square(HX_ENTITY_AREA, ccw(0, 0, 100)), inner(HX_ENTITY_POINT, {{30, 30}});
  const std::vector<P> zig{{0, 0}, {40, 60}, {80, 0}, {60, 10}};
  double d = 0;
  HxSimplePoint p{};
  struct Op {
    const char *name;
    // Runs on a line and an output that holds a circle; 1 when the output
    // must be nil after a failure.
    std::function<int(HxShape *line, HxShape *out)> run;
    bool outputNil;
  };
  const Op ops[] = {
      {"hull", [](HxShape *line, HxShape *out) { return HxShapeGenerateConvexHull(line, out); },
       true},
      {"hull in place",
       [](HxShape *line, HxShape *) { return HxShapeGenerateConvexHull(line, line); }, false},
      {"distance",
       [&](HxShape *, HxShape *) {
         return HxShapeCalculateDistance(inner.get(), square.get(), &d, 0);
       },
       false},
      {"label", [&](HxShape *, HxShape *) { return HxShapeGenerateLabelPoint(square.get(), &p); },
       false},
  };
  for (const Op &op : ops) {
    int nth = 1;
    for (;; ++nth) {
      const long long before = liveBlocks();
      int rc;
      {
        Shape line(HX_ENTITY_LINE, zig);
        Out out;
        ASSERT_EQ(HxShapeGenerateCircle(5, 5, 1, 16, out.get()), HX_OK);
        failNth(HXP_SVC_MEMORY_ALLOC, nth);
        rc = op.run(line.get(), out.get());
        hxp_fault_clear();
        if (rc != HX_OK && op.outputNil) {
          EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL) << op.name << " nth " << nth;
        }
      }
      EXPECT_EQ(liveBlocks(), before) << op.name << " nth " << nth;
      if (rc == HX_OK) break;
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << op.name << " nth " << nth;
      ASSERT_LT(nth, 40) << op.name;
    }
    EXPECT_GT(nth, 1) << op.name << " never allocated";
  }
}

}  // namespace
