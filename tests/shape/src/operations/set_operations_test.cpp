// The set operations on small hand-made shapes whose answers are known:
// overlay of nil operands, differences that copy the first operand, unions
// of points, lines and areas with their Z and M, resolution scaling with
// HXMAXRESOVERLAY (one process per test), aliased operands, the clean
// simple line, and every allocation failing in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hx_coordref.h"
#include "hx_operations.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_operations.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "operation_shapes.hpp"
#include "shape/src/operations/operations.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::LiveShape;
using optest::kSep;
using optest::Out;
using optest::P;
using optest::pointsOf;
using optest::Shape;

// Runs overlay, union, difference and symmetric difference on small shapes and checks areas,
// lengths, points and kinds against hand-worked answers. Single results go into an Out or an
// operand, while intersections come back as an array that the test frees with HxShapeFreeArray.
// Further tests cover the scaling factor, the splitting of lines, exact equality and operands that
// must come back unchanged. The last test fails the allocations of each listed operation one after
// another and looks for leftover blocks.
class SetOperations : public hxtest::MemorySession {};

double areaOf(HxShape *s) { return HxsShapeArea(s); }
// Separators stand between parts, so n parts hold n - 1 of them and the count is one more; an
// empty shape has no parts and needs its own answer. This relies on no vertex lying at (-1, 0),
// the separator's own value.
int partsOf(const HxShape *s) {
  return s->numPoints == 0 ? 0 : 1 + static_cast<int>(std::count(s->points, s->points + s->numPoints, kSep));
}

TEST_F(SetOperations, OverlayWithANilOperandLeavesTheSingleOutputsAlone) {
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10));
  LiveShape nil(HX_ENTITY_NIL, {});
  Shape keepA(HX_ENTITY_POINT, {{3, 3}}), keepB(HX_ENTITY_POINT, {{4, 4}});
  // The count and the array start with values that an empty result cannot have, so the checks
  // below prove that both were written. The array's start value is only an address to compare and
  // is never followed.
  int count = 7;
  HxShape **array = reinterpret_cast<HxShape **>(&count);
  EXPECT_EQ(HxShapeOverlay(a.get(), nil.get(), &count, keepA.get(), &array, keepB.get()), HX_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(array, nullptr);
  // The single outputs keep the points they came with: an overlay with a nil operand does not
  // clear them.
  EXPECT_EQ(pointsOf(keepA.get()), (std::vector<P>{{3, 3}}));
  EXPECT_EQ(pointsOf(keepB.get()), (std::vector<P>{{4, 4}}));
}

TEST_F(SetOperations, ArgumentsAreCheckedBeforeAnyOutputIsTouched) {
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), b(HX_ENTITY_AREA, ccw(5, 5, 10));
  // Holds a point from the start, so that any write by a refused call would show in the check
  // further down.
  Shape out(HX_ENTITY_POINT, {{1, 1}});
  HxShape dead{};
  EXPECT_EQ(HxShapeDifference(a.get(), &dead, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeDifference(a.get(), b.get(), &dead), HX_E_INVALID_SHAPE_OBJECT);
  HxShapeSetReadOnly(out.get(), 1);
  EXPECT_EQ(HxShapeDifference(a.get(), b.get(), out.get()), HX_E_READ_ONLY);
  EXPECT_EQ(HxShapeUnion(a.get(), b.get(), out.get()), HX_E_READ_ONLY);
  EXPECT_EQ(HxShapeSymmetricalDifference(a.get(), b.get(), out.get()), HX_E_READ_ONLY);
  // Lifted again so that the union below is refused for its coordinate references and not for the
  // read-only flag.
  HxShapeSetReadOnly(out.get(), 0);
  EXPECT_EQ(pointsOf(out.get()), (std::vector<P>{{1, 1}}));
  int count = 0;
  EXPECT_EQ(HxShapeIntersect(a.get(), b.get(), nullptr, nullptr), HX_E_NULL_ARGUMENT);
  HxShape **array = nullptr;
  // Changing the XY system of one operand is enough to make the pair incompatible.
  HxCoordRefSetXY(b.get()->coordRef, 0, 0, 1000);
  EXPECT_EQ(HxShapeIntersect(a.get(), b.get(), &count, &array), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(HxShapeUnion(a.get(), b.get(), out.get()), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(array, nullptr);
}

// Squares (0,0)-(10,10) and (5,5)-(15,15), checked with GEOS 3.11.
TEST_F(SetOperations, TwoOverlappingSquares) {
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), b(HX_ENTITY_AREA, ccw(5, 5, 10));
  int count = 0;
  HxShape **array = nullptr;
  ASSERT_EQ(HxShapeIntersect(a.get(), b.get(), &count, &array), HX_OK);
  ASSERT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(areaOf(array[0]), 25);
  HxShapeFreeArray(count, array);
  // The overlap is (5,5)-(10,10), area 25. The union is 100 + 100 - 25 = 175, a difference is 100
  // - 25 = 75, and the symmetric difference is 75 + 75 = 150.
  Out u, d, x;
  ASSERT_EQ(HxShapeUnion(a.get(), b.get(), u.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(u.get()), 175);
  ASSERT_EQ(HxShapeDifference(a.get(), b.get(), d.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(d.get()), 75);
  ASSERT_EQ(HxShapeSymmetricalDifference(a.get(), b.get(), x.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(x.get()), 150);
  // The two L-shaped remainders meet only at (10, 5) and (5, 10), so they stay separate parts.
  EXPECT_EQ(partsOf(x.get()), 2);
}

TEST_F(SetOperations, ADifferenceByALowerDimensionCopiesTheFirstOperand) {
  // Both points lie on the line, and the line runs along the square's edge, yet nothing is cut:
  // removing points takes no length and removing a line takes no area. The copy must not even gain
  // a vertex at (5, 0).
  Shape line(HX_ENTITY_LINE, {{0, 0}, {10, 0}, {10, 10}}), points(257, {{5, 0}, {10, 5}});
  Shape area(HX_ENTITY_AREA, ccw(0, 0, 10));
  Out out;
  ASSERT_EQ(HxShapeDifference(line.get(), points.get(), out.get()), HX_OK);
  EXPECT_EQ(pointsOf(out.get()), pointsOf(line.get()));
  ASSERT_EQ(HxShapeDifference(area.get(), line.get(), out.get()), HX_OK);
  EXPECT_EQ(pointsOf(out.get()), pointsOf(area.get()));
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
}

TEST_F(SetOperations, PointOverlaysKeepEveryOccurrenceInOrder) {
  Shape a(257, {{1, 1}, {2, 2}, {3, 3}, {2, 2}}), b(257, {{2, 2}, {9, 9}, {1, 1}});
  Out onlyA, onlyB;
  int count = 0;
  HxShape **array = nullptr;
  ASSERT_EQ(HxShapeOverlay(a.get(), b.get(), &count, onlyA.get(), &array, onlyB.get()), HX_OK);
  ASSERT_EQ(count, 1);
  // Both occurrences of (2, 2) in the first operand survive, in that operand's order, although the
  // second lists (2, 2) before (1, 1).
  EXPECT_EQ(pointsOf(array[0]), (std::vector<P>{{1, 1}, {2, 2}, {2, 2}}));
  EXPECT_EQ(pointsOf(onlyA.get()), (std::vector<P>{{3, 3}}));
  EXPECT_EQ(pointsOf(onlyB.get()), (std::vector<P>{{9, 9}}));
  HxShapeFreeArray(count, array);

  // Points on a line: ends, a vertex and inside a segment; one off it.
  Shape line(258, cat({{{0, 0}, {10, 0}}, {kSep}, {{20, 0}, {20, 10}}}));
  // (15, 0) is in the gap between the parts, which end at x = 10 and start again at x = 20; (20,
  // 4) is inside the upright segment.
  Shape pts(257, {{10, 0}, {5, 0}, {15, 0}, {20, 4}});
  ASSERT_EQ(HxShapeOverlay(pts.get(), line.get(), &count, onlyA.get(), &array, onlyB.get()), HX_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pointsOf(array[0]), (std::vector<P>{{10, 0}, {5, 0}, {20, 4}}));
  EXPECT_EQ(pointsOf(onlyA.get()), (std::vector<P>{{15, 0}}));
  // The overlay does not return the line less the points, unlike HxShapeDifference, which copies
  // the line. The output held (9, 9) before, so nil also shows that it was cleared.
  EXPECT_EQ(onlyB.get()->entity, HX_ENTITY_NIL);
  // The array is freed before the next overlay overwrites the pointer to it.
  HxShapeFreeArray(count, array);
  // Swapped: the line's output stays nil, the points' gets what is off it.
  ASSERT_EQ(HxShapeOverlay(line.get(), pts.get(), &count, onlyA.get(), &array, onlyB.get()), HX_OK);
  EXPECT_EQ(onlyA.get()->entity, HX_ENTITY_NIL);
  EXPECT_EQ(pointsOf(onlyB.get()), (std::vector<P>{{15, 0}}));
  HxShapeFreeArray(count, array);
}

TEST_F(SetOperations, UnionOfPointsKeepsZOnlyWhenBothHaveIt) {
  // The Z values 5 and 6 belong to the first operand only, so the result has no Z at all. Unlike
  // the overlay above, the union gives the shared point (2, 2) once.
  Shape a(257, {{1, 1}, {2, 2}}, {5, 6}), b(257, {{2, 2}, {3, 3}});
  Out out;
  ASSERT_EQ(HxShapeUnion(a.get(), b.get(), out.get()), HX_OK);
  EXPECT_EQ(out.get()->z, nullptr);
  EXPECT_EQ(pointsOf(out.get()), (std::vector<P>{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(SetOperations, UnionOfAreasKeepsMWhenEitherHasIt) {
  // One M for each of the five ring points, the last repeating the first because the ring closes
  // on its start. One measured operand is enough for the result to have M, whereas Z needs both.
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10), {}, {1, 2, 3, 4, 1}), b(HX_ENTITY_AREA, ccw(5, 5, 10));
  Out out;
  ASSERT_EQ(HxShapeUnion(a.get(), b.get(), out.get()), HX_OK);
  EXPECT_NE(out.get()->m, nullptr);
  EXPECT_EQ(out.get()->z, nullptr);
  EXPECT_DOUBLE_EQ(areaOf(out.get()), 175);
}

TEST_F(SetOperations, UnionOfALineAndASimpleLineKeepsTheirKindsAndDropsCrossings) {
  // They cross at (5, 5).
  Shape line(HX_ENTITY_LINE, {{0, 0}, {10, 10}}), simple(HX_ENTITY_SIMPLE_LINE, {{0, 10}, {10, 0}});
  Out out;
  ASSERT_EQ(HxShapeUnion(line.get(), simple.get(), out.get()), HX_OK);
  // The operands differ in kind, and the call must not leave either of them converted.
  EXPECT_EQ(line.get()->entity, HX_ENTITY_LINE);
  EXPECT_EQ(simple.get()->entity, HX_ENTITY_SIMPLE_LINE);
  // Masked because the union may carry further bits, such as the one for several parts.
  EXPECT_EQ(out.get()->entity & HX_ENTITY_LINE, HX_ENTITY_LINE);
  // The full length of both diagonals, so no piece is lost or counted twice, whether or not the
  // lines are cut where they cross.
  EXPECT_DOUBLE_EQ(HxsShapeLength(out.get()), 2 * std::hypot(10.0, 10.0));
  // No part of the union is the lone crossing point.
  for (int i = 0; i + 1 < out.get()->numPoints; ++i)
    EXPECT_FALSE(out.get()->points[i] == kSep && out.get()->points[i + 1] == (P{5, 5}) &&
                 (i + 2 == out.get()->numPoints || out.get()->points[i + 2] == kSep));
  // At least two, since the result may hold the two diagonals whole or in more pieces.
  EXPECT_GE(partsOf(out.get()), 2);
}

TEST_F(SetOperations, DifferenceIntoItsOwnOperandReadsItFirst) {
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), b(HX_ENTITY_AREA, ccw(5, 5, 10));
  // The output is the first operand, so the result is right only if the operand is read in full
  // before it is overwritten.
  ASSERT_EQ(HxShapeDifference(a.get(), b.get(), a.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(a.get()), 75);
  Shape c(HX_ENTITY_AREA, ccw(0, 0, 10)), d(HX_ENTITY_AREA, ccw(5, 5, 10));
  ASSERT_EQ(HxShapeUnion(c.get(), d.get(), d.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(d.get()), 175);
  // By now d holds the union, area 175, and it covers the square c, area 100, so the symmetric
  // difference is 175 - 100 = 75.
  ASSERT_EQ(HxShapeSymmetricalDifference(c.get(), d.get(), c.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(c.get()), 75);
  // Both single outputs are the operands themselves.
  Shape e(HX_ENTITY_AREA, ccw(0, 0, 10)), f(HX_ENTITY_AREA, ccw(5, 5, 10));
  int count = 0;
  HxShape **array = nullptr;
  // Each output overwrites an operand that the other results need too: the shared 25 and both
  // remainders of 75 come out right only if nothing is written early.
  ASSERT_EQ(HxShapeOverlay(e.get(), f.get(), &count, e.get(), &array, f.get()), HX_OK);
  ASSERT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(areaOf(array[0]), 25);
  EXPECT_DOUBLE_EQ(areaOf(e.get()), 75);
  EXPECT_DOUBLE_EQ(areaOf(f.get()), 75);
  HxShapeFreeArray(count, array);
}

// Shapes of two dimensions: the union and the symmetric difference are the
// higher one where it covers the lower (boundary included), and refused
// where the result would need both dimensions; either operand first.
TEST_F(SetOperations, MixedDimensionsAnswerTheCoveringShapeOrAreRefused) {
  struct Case {
    const char *name;
    int lowerKind;
    std::vector<P> lower;
    int higherKind;
    std::vector<P> higher;
    // True expects HX_OK and the points of the higher shape unchanged; false expects a refusal.
    bool covered;
  };
  const std::vector<P> square = ccw(0, 0, 10);
  const Case cases[] = {
      {"line inside an area", HX_ENTITY_LINE, {{0, 0}, {5, 5}}, HX_ENTITY_AREA, square, true},
      {"line along an area's edge", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}}, HX_ENTITY_AREA, square, true},
      {"line leaving an area", HX_ENTITY_LINE, {{5, 5}, {20, 20}}, HX_ENTITY_AREA, square, false},
      {"point on a line's end", HX_ENTITY_POINT, {{10, 10}}, HX_ENTITY_SIMPLE_LINE, {{10, 10}, {20, 20}}, true},
      {"points on a line", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{10, 10}, {15, 15}}, HX_ENTITY_SIMPLE_LINE,
       {{10, 10}, {20, 20}}, true},
      {"point off a line", HX_ENTITY_POINT, {{10, 12}}, HX_ENTITY_SIMPLE_LINE, {{10, 10}, {20, 20}}, false},
      {"point on an area's boundary", HX_ENTITY_POINT, {{10, 5}}, HX_ENTITY_AREA, square, true},
      {"points inside and outside an area", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{5, 5}, {15, 5}}, HX_ENTITY_AREA,
       square, false},
  };
  using Op = int (*)(HxShape *, HxShape *, HxShape *);
  for (const Case &c : cases) {
    // One pair serves four runs, two operations in two orders, so a call that altered an operand
    // would upset the runs after it.
    Shape lower(c.lowerKind, c.lower), higher(c.higherKind, c.higher);
    for (Op op : {Op{HxShapeUnion}, Op{HxShapeSymmetricalDifference}}) {
      for (bool lowerFirst : {true, false}) {
        Out out;
        const int rc = lowerFirst ? op(lower.get(), higher.get(), out.get()) : op(higher.get(), lower.get(), out.get());
        const std::string what = std::string(c.name) + (op == HxShapeUnion ? " union" : " symmetric difference") +
                                 (lowerFirst ? "" : ", higher first");
        if (!c.covered) {
          EXPECT_EQ(rc, HX_E_INCOMPATIBLE_SHAPES) << what;
          continue;
        }
        ASSERT_EQ(rc, HX_OK) << what;
        // Only the low byte is compared, so a flag for several parts does not matter.
        EXPECT_EQ(out.get()->entity & 0xff, c.higherKind) << what;
        EXPECT_EQ(pointsOf(out.get()), c.higher) << what;
      }
    }
  }
}

// The factor and origin as the environment asks: D > 2^52 gives 1, a
// single point (D = 0) gives 0, otherwise 2^53 / D about the minimum.
TEST(Resolution, FactorFromTheCombinedEnvelope) {
  struct Case {
    HxIntEnvelope a, b;
    int64_t factor, ox, oy;
  };
  // Just above 2^52, so that the first case falls on the side where the factor is 1.
  const int64_t big = (int64_t{1} << 52) + 10;
  // In the third case the combined envelope is x 0 to 30 and y 20 to 60. The larger side gives D =
  // 40, the factor is 2^53 / 40 cut to a whole number, 225179981368524, and the origin is the
  // minimum (0, 20), taken from both envelopes.
  const Case cases[] = {
      {{100, 200, 100 + big, 300}, {150, 250, 160, 260}, 1, 100, 200},
      {{7, 7, 7, 7}, {7, 7, 7, 7}, 0, 7, 7},
      {{10, 20, 30, 40}, {0, 30, 5, 60}, (int64_t{1} << 53) / 40, 0, 20},
  };
  for (const Case &c : cases) {
    // Only the envelopes are filled in; no points are needed to work out the factor.
    HxShape a{}, b{};
    a.envelope = c.a;
    b.envelope = c.b;
    const hxs::ops::Resolution r = hxs::ops::resolutionOf(&a, &b, true);
    EXPECT_EQ(r.factor, c.factor);
    EXPECT_EQ(r.ox, c.ox);
    EXPECT_EQ(r.oy, c.oy);
    // When scaling is not asked for, the factor is 0, the same value a single point gives.
    EXPECT_EQ(hxs::ops::resolutionOf(&a, &b, false).factor, 0);
  }
}

// Each test that sets HXMAXRESOVERLAY runs in its own process.
TEST_F(SetOperations, ScaledOverlayHandsTheOperandsBackUnchanged) {
  setenv("HXMAXRESOVERLAY", "1", 1);
  // Placed away from zero so that a shift to the envelope's minimum has to be undone, both in the
  // results and in the operands.
  Shape a(HX_ENTITY_AREA, ccw(1000, 1000, 10)), b(HX_ENTITY_AREA, ccw(1005, 1005, 10));
  const auto pa = pointsOf(a.get()), pb = pointsOf(b.get());
  const HxIntEnvelope ea = a.get()->envelope;
  int count = 0;
  HxShape **array = nullptr;
  ASSERT_EQ(HxShapeIntersect(a.get(), b.get(), &count, &array), HX_OK);
  ASSERT_EQ(count, 1);
  // Areas are in the original units, so the results must have been scaled back: the same 25, 175
  // and 75 as without scaling.
  EXPECT_DOUBLE_EQ(areaOf(array[0]), 25);
  HxShapeFreeArray(count, array);
  Out u, d;
  ASSERT_EQ(HxShapeUnion(a.get(), b.get(), u.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(u.get()), 175);
  ASSERT_EQ(HxShapeDifference(a.get(), b.get(), d.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(d.get()), 75);
  EXPECT_EQ(pointsOf(a.get()), pa);
  EXPECT_EQ(pointsOf(b.get()), pb);
  // Restoring the points alone is not enough; the stored envelope and area must match them again.
  EXPECT_EQ(a.get()->envelope.xmax, ea.xmax);
  EXPECT_DOUBLE_EQ(a.get()->area, 100);
  // A failed ASSERT leaves the test before this line, and the variable then lasts only as long as
  // the test's own process.
  unsetenv("HXMAXRESOVERLAY");
}

TEST_F(SetOperations, ScaledOverlayOfAShapeWithItselfScalesItOnce) {
  setenv("HXMAXRESOVERLAY", "1", 1);
  Shape a(HX_ENTITY_AREA, ccw(1000, 1000, 10));
  const auto pa = pointsOf(a.get());
  Out onlyA, onlyB, u;
  int count = 0;
  HxShape **array = nullptr;
  // Both operands are the same object. Scaling it once for each argument would apply the factor
  // twice, and the area of 100 and the saved points would no longer match.
  ASSERT_EQ(HxShapeOverlay(a.get(), a.get(), &count, onlyA.get(), &array, onlyB.get()), HX_OK);
  ASSERT_EQ(count, 1);
  EXPECT_DOUBLE_EQ(areaOf(array[0]), 100);
  HxShapeFreeArray(count, array);
  ASSERT_EQ(HxShapeUnion(a.get(), a.get(), u.get()), HX_OK);
  EXPECT_DOUBLE_EQ(areaOf(u.get()), 100);
  EXPECT_EQ(pointsOf(a.get()), pa);
  unsetenv("HXMAXRESOVERLAY");
}

// HXEXTRAVERIFY no longer turns verification off: a union is verified
// whatever the environment says.
TEST_F(SetOperations, ExtraVerifyKeepsTheUnionVerified) {
  setenv("HXEXTRAVERIFY", "1", 1);
  // The squares lie apart, x 0 to 10 and x 20 to 30, so the area is simply 100 + 100.
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), b(HX_ENTITY_AREA, ccw(20, 0, 10));
  Out out;
  ASSERT_EQ(HxShapeUnion(a.get(), b.get(), out.get()), HX_OK);
  // The flag and the stored area are read straight from the result, with no call in between that
  // could verify it first.
  EXPECT_TRUE(HxsShapeIsAreaFlagSet(out.get()));
  EXPECT_DOUBLE_EQ(out.get()->area, 200);
  unsetenv("HXEXTRAVERIFY");
}

TEST_F(SetOperations, CleanSimpleLineCutsAtItsCrossings) {
  // A bow: (0,0) -> (10,10) -> (10,0) -> (0,10) crosses itself at (5,5).
  const HxSimplePoint bow[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  Out out;
  ASSERT_EQ(HxShapeGenerateCleanSimpleLine(4, 1, nullptr, bow, nullptr, nullptr, out.get()), HX_OK);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART);
  // Cutting at (5, 5) must leave more than one part; the exact number is left open.
  EXPECT_GE(partsOf(out.get()), 2);
  EXPECT_EQ(HxsShapeVerify(out.get()), HX_OK);
  double length = 0;
  ASSERT_EQ(HxShapeGetLength(out.get(), 0, &length), HX_OK);
  // Two diagonals and the side from (10, 10) to (10, 0), about 38.28 in all. Cutting adds no
  // length, and the tolerance allows for rounding in the sum.
  EXPECT_NEAR(length, 2 * std::hypot(10.0, 10.0) + 10, 1e-6);
  // A simple input stays one part.
  const HxSimplePoint hook[] = {{0, 0}, {10, 0}, {10, 10}};
  ASSERT_EQ(HxShapeGenerateCleanSimpleLine(3, 1, nullptr, hook, nullptr, nullptr, out.get()), HX_OK);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_SIMPLE_LINE);
  // Bad arguments leave the target as it was.
  EXPECT_EQ(HxShapeGenerateCleanSimpleLine(0, 1, nullptr, hook, nullptr, nullptr, out.get()), HX_E_INVALID_VALUE);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_SIMPLE_LINE);
}

TEST_F(SetOperations, HybridSplitOfZeroLengthParts) {
  // Every part of zero length: the points sorted, each once.
  // Verification merges the repeats: make the zero-length parts by hand.
  LiveShape raw(258, cat({{{9, 9}, {9, 9}}, {kSep}, {{3, 4}, {3, 4}}, {kSep}, {{9, 9}, {9, 9}}, {kSep}, {{3, 1}, {3, 1}}}));
  // HxsShapeMakeHybrid creates both shapes, and the caller frees them, even when one has nothing
  // to show.
  HxShape *linePart = nullptr, *pointPart = nullptr;
  ASSERT_EQ(HxsShapeMakeHybrid(raw.get(), &linePart, &pointPart), HX_OK);
  EXPECT_EQ(pointPart->entity, 257);
  // Sorted by x and then y, so (3, 1) comes before (3, 4), and the repeated (9, 9) is given once.
  EXPECT_EQ(pointsOf(pointPart), (std::vector<P>{{3, 1}, {3, 4}, {9, 9}}));
  EXPECT_LE(linePart->numPoints, 1);
  HxShapeFree(linePart);
  HxShapeFree(pointPart);
  // A mixed line: the real part noded, the zero-length part a point.
  LiveShape mixed(258, cat({{{0, 0}, {10, 0}}, {kSep}, {{4, 4}, {4, 4}}}));
  ASSERT_EQ(HxsShapeMakeHybrid(mixed.get(), &linePart, &pointPart), HX_OK);
  EXPECT_EQ(pointsOf(pointPart), (std::vector<P>{{4, 4}}));
  // Only the real segment counts as line: the zero-length part has moved to the point shape.
  EXPECT_DOUBLE_EQ(HxsShapeLength(linePart), 10);
  HxShapeFree(linePart);
  HxShapeFree(pointPart);
}

TEST_F(SetOperations, EqualityIsExactAndNormalisesSeparators) {
  const auto pts = cat({{{0, 0}, {10, 0}}, {kSep}, {{20, 0}, {20, 10}}});
  // Index 2 is the separator. The shapes differ only there, in Z (77 and 0) and in M (8 and -1).
  LiveShape a(258, pts, {1, 2, 77, 3, 4}, {5, 6, 8, 7, 8}), b(258, pts, {1, 2, 0, 3, 4}, {5, 6, -1, 7, 8});
  EXPECT_EQ(HxShapeIsEqual(a.get(), b.get()), 1);
  // The comparison writes to its operands: the separator's Z becomes 0 and its M becomes -1.
  EXPECT_EQ(a.get()->z[2], 0);
  EXPECT_EQ(a.get()->m[2], -1);
  // A Z at a real vertex does count: 4 becomes 5 and the shapes are no longer equal.
  b.get()->z[4] = 5;
  EXPECT_EQ(HxShapeIsEqual(a.get(), b.get()), 0);
  LiveShape c(258, pts), d(258, cat({{{0, 0}, {10, 0}}, {kSep}, {{20, 0}, {20, 11}}}));
  EXPECT_EQ(HxShapeIsEqual(c.get(), d.get()), 0);
  EXPECT_EQ(HxShapeIsEqual(c.get(), a.get()), 0);  // Z on one side only
  LiveShape nil1(0, {}), nil2(0, {});
  HxShape dead1{}, dead2{};
  // Two nil shapes are equal, and so are two zeroed structs; either one against a real line is
  // not.
  EXPECT_EQ(HxShapeIsEqual(nil1.get(), nil2.get()), 1);
  EXPECT_EQ(HxShapeIsEqual(nil1.get(), c.get()), 0);
  EXPECT_EQ(HxShapeIsEqual(&dead1, &dead2), 1);
  EXPECT_EQ(HxShapeIsEqual(&dead1, c.get()), 0);
  HxCoordRefSetXY(d.get()->coordRef, 0, 0, 1000);
  EXPECT_EQ(HxShapeIsEqual(d.get(), d.get()), 1);
}

// Every allocation of each operation fails in turn: the call reports
// HX_E_NO_MEMORY, its output is nil and nothing is left behind.
TEST_F(SetOperations, EveryAllocationFailureIsReported) {
  struct Op {
    const char *name;
    // Takes both the library functions and the lambdas that adapt a call to this form.
    std::function<int(HxShape *a, HxShape *b, HxShape *out)> run;
    int kind;
  };
  // Brings the array result into the single-output form. On failure nothing is copied, so out
  // stays the empty shape it was created as, which is what the loop checks.
  const auto intersect = [](HxShape *a, HxShape *b, HxShape *out) {
    int count = 0;
    HxShape **array = nullptr;
    const int rc = HxShapeIntersect(a, b, &count, &array);
    if (rc == HX_OK && count > 0) HxsShapeDuplicate(array[0], out);
    HxShapeFreeArray(count, array);
    return rc;
  };
  const Op ops[] = {
      {"area intersect", intersect, HX_ENTITY_AREA},
      {"area union", HxShapeUnion, HX_ENTITY_AREA},
      {"area difference", HxShapeDifference, HX_ENTITY_AREA},
      {"area symmetrical difference", HxShapeSymmetricalDifference, HX_ENTITY_AREA},
      {"line union", HxShapeUnion, HX_ENTITY_LINE},
      {"line difference", HxShapeDifference, HX_ENTITY_LINE},
      {"point union", HxShapeUnion, 257},
      {"point difference", HxShapeDifference, 257},
      // Into an operand: the temporary the result is built in can fail too.
      {"area union into its operand",
       [](HxShape *a, HxShape *b, HxShape *out) {
         // Here a is operand and target at once, so a failed union must leave a nil although it
         // held a square.
         const int rc = HxShapeUnion(a, b, a);
         HxsShapeDuplicate(a, out);  // the operand's state is what is checked
         return rc;
       },
       HX_ENTITY_AREA},
  };
  for (const Op &op : ops) {
    int nth = 1;
    for (;; ++nth) {
      // Built anew for each round, because one of the operations overwrites its operand.
      std::vector<P> pa, pb;
      if (op.kind == HX_ENTITY_AREA) {
        // Each pair interacts, so the operations have real work to do: overlapping squares,
        // crossing diagonals, and point sets that share (2, 2).
        pa = ccw(0, 0, 10);
        pb = ccw(5, 5, 10);
      } else if (op.kind == HX_ENTITY_LINE) {
        pa = {{0, 0}, {10, 10}};
        pb = {{0, 10}, {10, 0}};
      } else {
        pa = {{1, 1}, {2, 2}};
        pb = {{2, 2}, {3, 3}};
      }
      int rc;
      {
        // The operands and the output end with this scope, so any block that newBlocks() still
        // finds was left by the operation.
        Shape a(op.kind, pa), b(op.kind, pb);
        Out out;
        // Armed after the three shapes are built, so that their own allocations are not the ones
        // that fail.
        failNth(HXP_SVC_MEMORY_ALLOC, nth);
        rc = op.run(a.get(), b.get(), out.get());
        hxp_fault_clear();
        if (rc == HX_E_NO_MEMORY) {
          EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL) << op.name << " nth " << nth;
          EXPECT_EQ(out.get()->numPoints, 0) << op.name << " nth " << nth;
        }
      }
      EXPECT_EQ(newBlocks(), 0) << op.name << " nth " << nth;
      // The first round that does not run out of memory must succeed outright, and it ends the
      // loop for this operation.
      if (rc != HX_E_NO_MEMORY) {
        EXPECT_EQ(rc, HX_OK) << op.name << " nth " << nth;
        break;
      }
      ASSERT_LT(nth, 400) << op.name;
    }
    // Stopping in the first round would mean that no allocation failed and the checks above proved
    // nothing.
    EXPECT_GT(nth, 1) << op.name << " never allocated";
  }
}

}  // namespace
