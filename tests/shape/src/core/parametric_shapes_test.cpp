// Parametric circles, ellipses and wedges through the public generators and
// getters on the stand-in memory service: the generated rings, argument and
// state failures, blocks that reach a shape unchecked, the counts, and every
// allocation failing in turn. No test leaves a block behind (fixture).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class Parametric : public hxtest::MemorySession {
 protected:
  // Units 1000, origins 0 unless given.
  HxShape *create(double units = 1000, double falseZ = 0) {
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, 0, 0, units);
    HxCoordRefSetZ(&ref, falseZ, units);
    HxCoordRefSetM(&ref, 0, units);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    return shape;
  }

  // Reads the count for the whole shape, then all points through part 1, since a parametric shape
  // has a single part. Passes null for the arrays it does not need. If the points were removed,
  // reading them makes the shape generate them again from its block.
  static std::vector<HxSimplePoint> points(HxShape *shape) {
    int n = 0;
    EXPECT_EQ(HxShapeGetNumPoints(shape, 0, 0, &n), 0);
    std::vector<HxSimplePoint> out(static_cast<size_t>(n));
    EXPECT_EQ(HxShapeGetPoints(shape, 1, 0, nullptr, out.data(), nullptr, nullptr), 0);
    return out;
  }

  // A line of three points, the content kept by failed calls.
  static void fillLine(HxShape *shape) {
    // Allocated with Z but without M, so the tests can also see whether a Z array is kept or
    // dropped.
    ASSERT_EQ(HxShapeAllocate(shape, 3, 1, 0), 0);
    // Written straight into the shape in system units: at 1000 units these are x = 1, 2 and 3 at y
    // = 2.
    for (int i = 0; i < 3; ++i) shape->points[i] = {1000 * (i + 1), 2000};
    shape->numPoints = 3;
    shape->entity = HX_ENTITY_LINE;
  }

  // The state after a failure that came too late to keep the old content: no entity, no points and
  // no block. Z and M arrays may still be attached, so they are not checked here.
  static void expectNil(HxShape *shape) {
    EXPECT_EQ(shape->entity, HX_ENTITY_NIL);
    EXPECT_EQ(shape->numPoints, 0);
    EXPECT_EQ(shape->parametric, nullptr);
    EXPECT_EQ(HxShapeIsParametric(shape), 0);
  }
};

TEST_F(Parametric, CircleOfNinePointsStartsEastAndRunsCounterClockwise) {
  HxShape *shape = create();
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 9, shape), 0);
  // Nine points are eight corners 45 degrees apart plus the closing one. Coordinates are cut to
  // the grid, not rounded: 100 - 10 cos 45 = 92.9289 is stored as 92.928.
  const HxSimplePoint want[] = {{110, 100},        {107.071, 107.071}, {100, 110},     {92.928, 107.071}, {90, 100},
                                {92.928, 92.928}, {100, 90},          {107.071, 92.928}, {110, 100}};
  const std::vector<HxSimplePoint> got = points(shape);
  ASSERT_EQ(got.size(), 9u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
  }
  EXPECT_EQ(shape->entity, HX_ENTITY_AREA);
  // Comparing the masked flags with the whole mask demands that all of these bits are set.
  // Generating already marks the measures as calculated, so the getters below have nothing to work
  // out from the points.
  EXPECT_EQ(shape->flags & (HX_SHAPE_PARAMETRIC | HX_SHAPE_POINTS_GENERATED | HX_SHAPE_CALC_FLAGS),
            HX_SHAPE_PARAMETRIC | HX_SHAPE_POINTS_GENERATED | HX_SHAPE_CALC_FLAGS);
  // The octagon of the eight corners has an area of 282.84, clearly apart from the 314.16 expected
  // here.
  double area = 0, length = 0;
  EXPECT_EQ(HxShapeGetArea(shape, 0, &area), 0);
  EXPECT_EQ(HxShapeGetLength(shape, 0, &length), 0);
  EXPECT_DOUBLE_EQ(area, M_PI * 100);  // from the formula, not the octagon
  EXPECT_DOUBLE_EQ(length, 2 * M_PI * 10);
  HxEnvelope env;
  EXPECT_EQ(HxShapeGetExtent(shape, 0, &env), 0);
  EXPECT_DOUBLE_EQ(env.xmin, 90);
  EXPECT_DOUBLE_EQ(env.ymax, 110);
  HxShapeFree(shape);
}

// These arguments are refused before the shape is touched, so the line made by fillLine survives
// whole. The next test covers failures that come after the old content is gone.
TEST_F(Parametric, ArgumentFailuresAndReadOnlyKeepTheContent) {
  struct Case {
    const char *what;
    // The lambdas capture nothing and so convert to a plain function pointer.
    int (*call)(HxShape *);
    int want;
  };
  // Several cases sit exactly on a limit: 9 points is the least accepted, angles must stay below
  // 360, a wedge must have different start and end angles, and its inner radius must be below the
  // outer. NaN needs its own cases because comparisons with it are false, so a test written as
  // "refuse if too small" would let it through.
  const Case cases[] = {
      {"circle of 8 points", [](HxShape *s) { return HxShapeGenerateCircle(100, 100, 10, 8, s); }, HX_E_INVALID_VALUE},
      {"NaN radius", [](HxShape *s) { return HxShapeGenerateCircle(100, 100, kNaN, 9, s); }, HX_E_INVALID_VALUE},
      {"zero radius", [](HxShape *s) { return HxShapeGenerateCircle(100, 100, 0, 9, s); }, HX_E_INVALID_VALUE},
      {"minor above major", [](HxShape *s) { return HxShapeGenerateEllipse(100, 100, 5, 6, 0, 9, s); },
       HX_E_INVALID_VALUE},
      {"ellipse angle 360", [](HxShape *s) { return HxShapeGenerateEllipse(100, 100, 6, 5, 360, 9, s); },
       HX_E_INVALID_VALUE},
      {"NaN semi-minor", [](HxShape *s) { return HxShapeGenerateEllipse(100, 100, 6, kNaN, 0, 9, s); },
       HX_E_INVALID_VALUE},
      {"wedge start = end", [](HxShape *s) { return HxShapeGenerateWedge(100, 100, 30, 30, 10, 0, 9, s); },
       HX_E_INVALID_VALUE},
      {"wedge inner = outer", [](HxShape *s) { return HxShapeGenerateWedge(100, 100, 0, 30, 10, 10, 9, s); },
       HX_E_INVALID_VALUE},
      {"wedge end 360", [](HxShape *s) { return HxShapeGenerateWedge(100, 100, 0, 360, 10, 0, 9, s); },
       HX_E_INVALID_VALUE},
      {"wedge NaN start", [](HxShape *s) { return HxShapeGenerateWedge(100, 100, kNaN, 10, 10, 0, 9, s); },
       HX_E_INVALID_VALUE},
      {"null centre", [](HxShape *s) { return HxShapeGenerateCircleZM(nullptr, 1, 9, 0, 0, s); },
       HX_E_NULL_ARGUMENT},
  };
  for (const Case &c : cases) {
    HxShape *shape = create();
    fillLine(shape);
    EXPECT_EQ(c.call(shape), c.want) << c.what;
    EXPECT_EQ(shape->entity, HX_ENTITY_LINE) << c.what;
    EXPECT_EQ(shape->numPoints, 3) << c.what;
    // The Z array is still there, so the refused call has not dropped the storage either.
    EXPECT_NE(shape->z, nullptr) << c.what;
    HxShapeFree(shape);
  }
  HxShape *shape = create();
  fillLine(shape);
  HxShapeSetReadOnly(shape, 1);
  EXPECT_EQ(HxShapeGenerateCircle(100, 100, 10, 9, shape), HX_E_READ_ONLY);
  EXPECT_EQ(shape->numPoints, 3);
  EXPECT_EQ(shape->points[2].x, 3000);
  HxShapeSetReadOnly(shape, 0);
  HxShapeFree(shape);
  // Zero-filled on the stack and not made by HxShapeCreate. It is refused as an object, with a
  // code different from that for bad content, and there is nothing to free.
  HxShape dead{};
  EXPECT_EQ(HxShapeGenerateCircle(100, 100, 10, 9, &dead), HX_E_INVALID_SHAPE_OBJECT);
}

TEST_F(Parametric, LaterFailuresLeaveTheShapeNil) {
  struct Case {
    const char *what;
    int (*call)(HxShape *);
    int want;
  };
  // These pass the plain argument checks and fail once values are put on the grid. A centre of 100
  // with radius 100.5 reaches -0.5. The ellipse has its centre at 9.0e15 units, still below 2^53 =
  // 9.0072e15, but its far end at 9.0075e15 is past it. A radius of 1e-4 is 0.1 units and rounds
  // to 0.
  const Case cases[] = {
      // Inner 9.9996 and outer 10 both round to 10000 units.
      {"inner rounds to outer", [](HxShape *s) { return HxShapeGenerateWedge(100, 100, 0, 30, 10, 9.9996, 9, s); },
       HX_E_INVALID_VALUE},
      {"centre off the grid", [](HxShape *s) { return HxShapeGenerateCircle(-5, 100, 1, 9, s); },
       HX_E_COORD_OUT_OF_BOUNDS},
      // A radius that overflows int64 in system units is refused before anything is made.
      {"huge radius", [](HxShape *s) { return HxShapeGenerateCircle(100, 100, 1e300, 9, s); },
       HX_E_COORD_OUT_OF_BOUNDS},
      {"vertices below 0", [](HxShape *s) { return HxShapeGenerateCircle(100, 100, 100.5, 9, s); },
       HX_E_COORD_OUT_OF_BOUNDS},
      {"vertices past 2^53", [](HxShape *s) { return HxShapeGenerateEllipse(9.0e12, 9.0e12, 7.5e9, 1, 0, 9, s); },
       HX_E_COORD_OUT_OF_BOUNDS},
      {"a radius that rounds to 0", [](HxShape *s) { return HxShapeGenerateCircle(100, 100, 1e-4, 9, s); },
       HX_E_INVALID_SHAPE},
  };
  for (const Case &c : cases) {
    HxShape *shape = create();
    fillLine(shape);
    EXPECT_EQ(c.call(shape), c.want) << c.what;
    // The line is gone as well: at this stage a failed call does not restore the earlier content.
    expectNil(shape);
    HxShapeFree(shape);
  }
}

TEST_F(Parametric, PlainFormsIgnoreZAndDropStaleArrays) {
  // A Z false origin above 0 makes Z 0 unrepresentable; the plain form has no Z.
  HxShape *shape = create(1000, 50);
  fillLine(shape);
  ASSERT_NE(shape->z, nullptr);
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 9, shape), 0);
  EXPECT_EQ(shape->z, nullptr);  // the line's Z went with it
  EXPECT_EQ(HxShapeIs3D(shape), 0);
  // Set to values that the call must overwrite. For a shape without Z it succeeds and reports 0.
  double lo = -1, hi = -1;
  EXPECT_EQ(HxShapeGetZRange(shape, 0, &lo, &hi), 0);
  EXPECT_EQ(lo, 0.0);
  // The ZM form with Z and M fills both, and reads them back.
  const HxPoint centre{100, 100, 60, 7};
  // Generated over the plain circle, so the same shape has to gain Z and M arrays. Z 60 is above
  // the false origin and is stored as 10000 units.
  ASSERT_EQ(HxShapeGenerateEllipseZM(&centre, 6, 3, 30, 17, 1, 1, shape), 0);
  ASSERT_NE(shape->z, nullptr);
  ASSERT_NE(shape->m, nullptr);
  EXPECT_EQ(HxShapeGetZRange(shape, 1, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 60);
  EXPECT_DOUBLE_EQ(hi, 60);
  EXPECT_EQ(HxShapeGetMRange(shape, 0, &lo, &hi), 0);
  EXPECT_DOUBLE_EQ(lo, 7);
  HxPoint c;
  double a, b, angle;
  int n, hasZ, hasM;
  ASSERT_EQ(HxShapeGetEllipse(shape, &c, &a, &b, &angle, &n, &hasZ, &hasM), 0);
  EXPECT_DOUBLE_EQ(c.z, 60);
  EXPECT_DOUBLE_EQ(c.m, 7);
  EXPECT_DOUBLE_EQ(a, 6);
  EXPECT_DOUBLE_EQ(b, 3);
  // The angle is kept in radians and turned back into degrees, so it may differ in the last
  // digits.
  EXPECT_NEAR(angle, 30, 1e-12);
  EXPECT_EQ(n, 17);
  EXPECT_EQ(hasZ, 1);
  EXPECT_EQ(hasM, 1);
  HxShapeFree(shape);
}

TEST_F(Parametric, ABlockLeftWithoutItsFlagIsReplacedNotLeaked) {
  HxShape *shape = create();
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 9, shape), 0);
  // Clears the flag but leaves the block attached. The next generator call must go by the pointer,
  // not the flag, when it frees the old block, or that block would be lost.
  HxsShapeSetParametricShape(shape, 0);  // the block stays behind
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 5, 9, shape), 0);
  HxShapeFree(shape);  // the fixture counts the blocks left
}

TEST_F(Parametric, GettersAnswerTheirKindOnly) {
  HxShape *shape = create();
  int kind = -1;
  EXPECT_EQ(HxShapeGetParametricType(shape, &kind), 0);
  // A shape that is not parametric is no error for this getter: it succeeds with kind 0.
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(HxShapeGetParametricType(shape, nullptr), HX_E_NULL_ARGUMENT);
  ASSERT_EQ(HxShapeGenerateWedge(100, 100, 350, 10, 10, 2, 20, shape), 0);
  EXPECT_EQ(HxShapeGetParametricType(shape, &kind), 0);
  EXPECT_EQ(kind, HX_PARAMETRIC_WEDGE);
  HxPoint c;
  double v[4];
  int n, z, m;
  // Asking a wedge for its circle or ellipse gives HX_E_FALSE, a plain no, rather than an error
  // about the shape.
  EXPECT_EQ(HxShapeGetCircle(shape, &c, v, &n, &z, &m), HX_E_FALSE);
  EXPECT_EQ(HxShapeGetEllipse(shape, &c, v, v + 1, v + 2, &n, &z, &m), HX_E_FALSE);
  // One missing output pointer is enough for a refusal, even when the kind is right.
  EXPECT_EQ(HxShapeGetWedge(shape, &c, v, v + 1, v + 2, nullptr, &n, &z, &m), HX_E_NULL_ARGUMENT);
  ASSERT_EQ(HxShapeGetWedge(shape, &c, v, v + 1, v + 2, v + 3, &n, &z, &m), 0);
  EXPECT_NEAR(v[0], 350, 1e-12);
  EXPECT_NEAR(v[1], 10, 1e-12);
  EXPECT_DOUBLE_EQ(v[2], 10);
  EXPECT_DOUBLE_EQ(v[3], 2);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(z, 0);
  EXPECT_DOUBLE_EQ(c.x, 100);
  // 350 -> 10 sweeps 20 degrees through east: every vertex lies east of the centre.
  for (const HxSimplePoint &p : points(shape)) EXPECT_GT(p.x, 101.9);
  HxShapeFree(shape);
}

// The points are shared between the two arcs in the ratio of their radii, and the ring is stored
// counter-clockwise, which decides where it begins.
TEST_F(Parametric, WedgeArcsSplitThePointsByRadius) {
  HxShape *shape = create();
  // N 9, r 1, R 2: 3 inner and 5 outer vertices.
  ASSERT_EQ(HxShapeGenerateWedge(100, 100, 0, 90, 2, 1, 9, shape), 0);
  int outer = 0, inner = 0;
  for (const HxSimplePoint &p : points(shape)) {
    const double r = std::hypot(p.x - 100, p.y - 100);
    // Cutting both coordinates to the grid moves a vertex by at most 0.001 * sqrt(2) = 0.0014, so
    // 0.002 catches the vertices of one radius and cannot mix them with the other.
    outer += std::fabs(r - 2) < 2e-3;
    inner += std::fabs(r - 1) < 2e-3;
  }
  EXPECT_EQ(outer, 5 + 1);  // the closing point repeats the first, on the outer arc
  EXPECT_EQ(inner, 3);
  // Inner radius 0: N - 2 arc vertices from the end angle, the centre, the closing point.
  ASSERT_EQ(HxShapeGenerateWedge(100, 100, 10, 80, 10, 0, 12, shape), 0);
  const std::vector<HxSimplePoint> p = points(shape);
  ASSERT_EQ(p.size(), 12u);
  EXPECT_NEAR(p[0].x, 100 + 10 * std::cos(80 * M_PI / 180), 1e-3);  // outer at the end angle
  EXPECT_NEAR(p[0].y, 100 + 10 * std::sin(80 * M_PI / 180), 1e-3);
  EXPECT_NEAR(p[1].x, 100, 1e-9);  // the centre follows once the ring runs counter-clockwise
  EXPECT_NEAR(p[1].y, 100, 1e-9);
  EXPECT_NEAR(p[2].x, 100 + 10 * std::cos(10 * M_PI / 180), 1e-3);  // the start angle, exactly
  EXPECT_NEAR(p[2].y, 100 + 10 * std::sin(10 * M_PI / 180), 1e-3);
  // Ten arc vertices leave nine gaps of 7.78 degrees. This loop covers the nine from 10 up to 72.2
  // degrees; the tenth, at 80, is p[0], repeated by the closing point p[11]. One grid step at
  // radius 10 turns the angle by less than 0.01 degrees, hence the tolerance of 0.02.
  for (int k = 2; k < 11; ++k)  // evenly spaced: 70 / 9 degrees apart
    EXPECT_NEAR(std::atan2(p[k].y - 100, p[k].x - 100) * 180 / M_PI, 10 + (k - 2) * 70.0 / 9, 0.02) << k;
  HxShapeFree(shape);
}

TEST_F(Parametric, EllipseRotatedNinetyDegreesSwapsItsHalfExtents) {
  HxShape *shape = create();
  ASSERT_EQ(HxShapeGenerateEllipse(100, 100, 6, 6, 0, 33, shape), 0);  // a = b is accepted
  // Turned by 90 degrees, the semi-major axis of 6 points north, so it bounds y while the
  // semi-minor axis of 2 bounds x.
  ASSERT_EQ(HxShapeGenerateEllipse(100, 100, 6, 2, 90, 33, shape), 0);
  HxEnvelope env;
  ASSERT_EQ(HxShapeGetExtent(shape, 0, &env), 0);
  EXPECT_NEAR(env.xmax - 100, 2, 2e-3);
  EXPECT_NEAR(env.ymax - 100, 6, 2e-3);
  // The first vertex is the end of the major axis.
  const std::vector<HxSimplePoint> p = points(shape);
  EXPECT_NEAR(p[0].x, 100, 2e-3);
  EXPECT_NEAR(p[0].y, 106, 2e-3);
  HxShapeFree(shape);
}

TEST_F(Parametric, LargeEllipseOfManyPointsStaysInItsEnvelope) {
  // 53537 steps of the rotation recurrence on a 3.3e12-unit semi-axis.
  HxShape *shape = create(1);
  // Rounding on this semi-axis is about 0.0007 units a step. If it all went one way, 53,536 steps
  // would add up to some 39 units, far beyond the one unit allowed below.
  ASSERT_EQ(HxShapeGenerateEllipse(271171215884288, 20890748190720, 3298534889328, 1143805952, 0, 53537, shape), 0);
  const HxIntEnvelope env = shape->envelope;
  int outside = 0;
  for (int i = 0; i < shape->numPoints; ++i) {
    const HxSimpleIntPoint &p = shape->points[i];
    outside += p.x < env.xmin - 1 || p.x > env.xmax + 1 || p.y < env.ymin - 1 || p.y > env.ymax + 1;
  }
  EXPECT_EQ(outside, 0);
  // At angle 0 and with whole units nothing is cut off, so the width is exactly twice the
  // semi-major axis.
  EXPECT_EQ(env.xmax - env.xmin, 2 * 3298534889328);
  HxShapeFree(shape);
}

TEST_F(Parametric, CountsOfParametricShapes) {
  HxShape *shape = create();
  // The count of 25 below includes the closing point. Part and ring number 1 are the sole valid
  // ones; 0 asks for the whole shape.
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 25, shape), 0);
  int parts = -1, rings = -1, count = -1;
  EXPECT_EQ(HxShapeGetNumParts(shape, &parts, &rings), 0);
  EXPECT_EQ(parts, 1);
  EXPECT_EQ(rings, 1);
  EXPECT_EQ(HxShapeGetNumSubParts(shape, 1, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(HxShapeGetNumSubParts(shape, 2, &count), HX_E_INVALID_PART_NUMBER);
  EXPECT_EQ(HxShapeGetNumPoints(shape, 1, 1, &count), 0);
  EXPECT_EQ(count, 25);
  EXPECT_EQ(HxShapeGetNumPoints(shape, 2, 0, &count), HX_E_INVALID_PART_NUMBER);
  EXPECT_EQ(HxShapeGetNumPoints(shape, 1, 2, &count), HX_E_INVALID_PART_NUMBER);
  double area = 0;
  EXPECT_EQ(HxShapeGetArea(shape, 1, &area), 0);
  EXPECT_DOUBLE_EQ(area, M_PI * 100);
  EXPECT_EQ(HxShapeGetArea(shape, 2, &area), HX_E_INVALID_PART_NUMBER);
  // Kind 0 has no parts; an unknown kind is refused.
  shape->parametric->kind = HX_PARAMETRIC_NONE;
  EXPECT_EQ(HxShapeGetNumParts(shape, &parts, &rings), 0);
  EXPECT_EQ(parts, 0);
  EXPECT_EQ(rings, 0);
  EXPECT_EQ(HxsShapeGetParametricArea(shape, 1, &area), HX_E_INVALID_SHAPE);
  // The shape is freed with this kind still set, so freeing must not depend on a known kind.
  shape->parametric->kind = 7;
  EXPECT_EQ(HxShapeGetNumParts(shape, &parts, &rings), HX_E_INVALID_SHAPE);
  EXPECT_EQ(HxsShapeGetNumParametricPts(shape, 0, 0, &count), HX_E_INVALID_SHAPE);
  HxShapeFree(shape);
}

// Follows one shape through three states: points and block, block alone, and points alone.
TEST_F(Parametric, RemoveAndRegenerateThenMakeOrdinary) {
  HxShape *shape = create();
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 41, shape), 0);
  const std::vector<HxSimplePoint> before = points(shape);
  EXPECT_EQ(HxsShapeRemoveParametricPts(shape), 0);
  EXPECT_EQ(shape->points, nullptr);
  EXPECT_EQ(HxsShapeArePointsGenerated(shape), 0);
  EXPECT_EQ(HxShapeIsParametric(shape), 1);
  // The accessors generate the same points again on demand.
  const std::vector<HxSimplePoint> again = points(shape);
  ASSERT_EQ(again.size(), before.size());
  // Exact equality is right here, because both sets are computed from the same unchanged block.
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].x, before[i].x);
  // Keeps the points and gives up the block. The calculated marks must go with it, or the getters
  // would go on returning the measures of the true circle.
  EXPECT_EQ(HxsShapeMakeNonParametric(shape), 0);
  EXPECT_EQ(HxShapeIsParametric(shape), 0);
  EXPECT_EQ(shape->parametric, nullptr);
  EXPECT_EQ(shape->flags & HX_SHAPE_CALC_FLAGS, 0);
  // Now measured from the 40-gon.
  double area = 0;
  EXPECT_EQ(HxShapeGetArea(shape, 0, &area), 0);
  // Forty corners on radius 10 give 0.5 * 40 * 100 * sin(9 degrees) = 312.87, against 314.16 for
  // the circle. The tolerance allows for corners cut to the grid.
  EXPECT_NEAR(area, 0.5 * 40 * 100 * std::sin(2 * M_PI / 40), 0.05);
  EXPECT_LT(area, M_PI * 100);
  HxShapeFree(shape);
}

TEST_F(Parametric, BlocksFromStorageThatBreakTheRulesAreRefused) {
  struct Case {
    const char *what;
    void (*breakIt)(HxParametricBlock &);
  };
  // The generators refuse such values, so the block is edited after a valid wedge is made. Equal
  // angles are refused here although the area and length formulas accept them as a full turn.
  const Case cases[] = {
      {"fewer than 9 points", [](HxParametricBlock &b) { b.u.wedge.numPoints = 3; }},
      {"inner at outer", [](HxParametricBlock &b) { b.u.wedge.innerRadius = b.u.wedge.outerRadius; }},
      {"start = end", [](HxParametricBlock &b) { b.u.wedge.endAngle = b.u.wedge.startAngle; }},
      {"NaN angle", [](HxParametricBlock &b) { b.u.wedge.startAngle = kNaN; }},
      {"reaching below 0", [](HxParametricBlock &b) { b.u.wedge.outerRadius = b.centre.x + 1; }},
  };
  for (const Case &c : cases) {
    HxShape *shape = create();
    ASSERT_EQ(HxShapeGenerateWedge(100, 100, 10, 80, 10, 2, 20, shape), 0);
    // The points must go first, so that the calls below have to build them from the broken block.
    ASSERT_EQ(HxsShapeRemoveParametricPts(shape), 0);
    c.breakIt(*shape->parametric);
    EXPECT_EQ(HxsShapeGenerateParametricPts(shape), HX_E_INVALID_SHAPE) << c.what;
    // Room for the 20 points of the wedge as it was generated. The getter passes on the failure of
    // the generation it starts.
    HxSimplePoint out[20];
    EXPECT_EQ(HxShapeGetPoints(shape, 1, 0, nullptr, out, nullptr, nullptr), HX_E_INVALID_SHAPE) << c.what;
    EXPECT_EQ(shape->points, nullptr) << c.what;  // nothing written
    HxShapeFree(shape);
  }
}

// Fails the first allocation, then the second and so on, on a fresh shape each time, until a call
// succeeds. Success means the call made fewer than nth requests of that service, so all its
// failure points have been tried.
TEST_F(Parametric, EveryAllocationFailingLeavesTheShapeNil) {
  const HxPoint centre{100, 100, 5, 5};
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    int failures = 0;
    for (int nth = 1; nth < 20; ++nth) {
      HxShape *shape = create();
      // Taken after the shape is created, so the shape's own blocks do not count against the
      // failed call.
      const long long before = newBlocks();
      failNth(service, nth);
      // 200 points with Z and M: points resized, Z and M made, block made.
      const int rc = HxShapeGenerateWedgeZM(&centre, 10, 80, 10, 2, 200, 1, 1, shape);
      // Cleared before anything else runs, so that a fault that has not fired cannot hit the
      // freeing or the next shape.
      hxp_fault_clear();
      if (rc == HX_OK) {
        HxShapeFree(shape);
        break;
      }
      ++failures;
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
      expectNil(shape);
      // The parametric block itself must not be among those left over, as expectNil has just found
      // the pointer null and nothing else could free it.
      EXPECT_LE(newBlocks(), before + 2) << nth;  // at most the Z and M arrays stay with the shape
      HxShapeFree(shape);
    }
    // Without at least one failure the loop would have passed while testing nothing for this
    // service.
    EXPECT_GE(failures, 1) << service;
  }
}

}  // namespace
