// The relation service, the predicates, the general relation test and the
// hybrid relation on small hand-made shapes: argument checks and statuses,
// a staged operand kept between calls, the answers the Parts fix without
// computing, and the point overlay with an area that relies on the service.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hx_coordref.h"
#include "hx_operations.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_operations.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "operation_shapes.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::LiveShape;
using optest::kSep;
using optest::Out;
using optest::P;
using optest::pointsOf;
using optest::Shape;

// Puts small shapes with known geometry through the relation calls and compares matrix cells,
// result bits, yes/no answers and statuses with values worked out by hand. Each test builds its
// own operands: Shape runs HxsShapeVerify on construction, while LiveShape keeps the points as
// given, which the nil, stripped and zero-length inputs need. The later tests overlay points with
// an area, then repeat such calls with one allocation failing at a time. The fixture supplies the
// allocation counters and the fault switch they use.
class Relations : public hxtest::MemorySession {};

using Predicate = int (*)(HxShape *, HxShape *);
// The predicates return no status, so a refused operand can only show as the answer 0; one
// signature lets a loop put the same operands to each of them.
const Predicate kPredicates[] = {HxShapeIsTouching,   HxShapeIsWithin,      HxShapeIsContaining,
                                 HxShapeIsCrossing,   HxShapeIsOverlapping, HxShapeIsDisjoint};

TEST_F(Relations, FindRelationStatuses) {
  // The two diagonals cross at (5, 5), inside both lines.
  Shape a(HX_ENTITY_LINE, {{0, 0}, {10, 10}}), b(HX_ENTITY_LINE, {{0, 10}, {10, 0}});
  HxRelationMatrix matrix;
  int32_t bits = 0;
  ASSERT_EQ(HxShapeFindRelation(a.get(), b.get(), &matrix, &bits), HX_OK);
  EXPECT_TRUE(bits & HX_REL_COMPUTED);
  EXPECT_TRUE(bits & HX_REL_CROSS);
  // A cell holds the dimension of the intersection: 0 is a single point, which is not the same as
  // HX_CELL_EMPTY.
  EXPECT_EQ(matrix.cell[HX_CELL_II], 0);
  EXPECT_TRUE(HxsShapeIsLengthFlagSet(a.get()));
  EXPECT_EQ(HxShapeFindRelation(a.get(), b.get(), &matrix, nullptr), HX_E_NULL_ARGUMENT);
  // A zeroed struct is not a shape object at all, whereas the nil shape below is a valid object of
  // a kind that has no relation; the two get different statuses.
  HxShape dead{};
  EXPECT_EQ(HxShapeFindRelation(&dead, b.get(), &matrix, &bits), HX_E_INVALID_SHAPE_OBJECT);
  LiveShape nil(HX_ENTITY_NIL, {});
  EXPECT_EQ(HxShapeFindRelation(nil.get(), b.get(), &matrix, &bits), HX_E_INVALID_ENTITY_TYPE);
  LiveShape bare(HX_ENTITY_LINE, {{0, 0}, {5, 5}});
  HxsShapeFree(bare.get());
  // The object outlives its arrays here. A count of 2 with no points behind it must be refused,
  // and the count goes back to 0 before bare is destroyed.
  bare.get()->numPoints = 2;
  EXPECT_EQ(HxShapeFindRelation(bare.get(), b.get(), &matrix, &bits), HX_E_NULL_ARGUMENT);
  bare.get()->numPoints = 0;
  // This comes last because the checks above need b to share its coordinate reference with the
  // other operand.
  HxCoordRefSetXY(b.get()->coordRef, 0, 0, 1000);
  EXPECT_EQ(HxShapeFindRelation(a.get(), b.get(), &matrix, &bits), HX_E_INCOMPATIBLE_COORDREFS);
}

TEST_F(Relations, AStagedOperandIsStagedOnce) {
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), b(HX_ENTITY_LINE, {{5, 5}, {20, 5}}), c(HX_ENTITY_AREA, ccw(20, 20, 5));
  HxsStagedShape staged{};
  staged.shape = a.get();
  HxRelationMatrix matrix;
  int32_t bits = 0;
  ASSERT_EQ(HxsShapeFindRelation2(&staged, b.get(), &matrix, &bits), HX_OK);
  // The first call fills the zeroed staged operand with a work block; the same pointer after the
  // later calls shows that it was kept and not built again.
  void *block = staged.workBlock;
  ASSERT_NE(block, nullptr);
  const long long before = calls(HXP_SVC_MEMORY_ALLOC);
  ASSERT_EQ(HxsShapeFindRelation2(&staged, c.get(), &matrix, &bits), HX_OK);
  EXPECT_EQ(staged.workBlock, block);
  EXPECT_TRUE(bits & HX_REL_COMPUTED);
  // The square a ends at 10 and c starts at 20, so the interiors do not meet, yet the matrix must
  // still have been computed.
  EXPECT_EQ(matrix.cell[HX_CELL_II], HX_CELL_EMPTY);
  HxsStagedShape other{};
  other.shape = c.get();
  ASSERT_EQ(HxsShapeFindRelation3(&staged, &other, &matrix, &bits), HX_OK);
  EXPECT_EQ(staged.workBlock, block);
  (void)before;
  // The work blocks belong to the caller and are freed after the last call that uses them.
  HxsFree(staged.workBlock);
  HxsFree(other.workBlock);
}

TEST_F(Relations, PredicatesAnswerZeroWithoutComputing) {
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), b(HX_ENTITY_AREA, ccw(10, 0, 10));
  LiveShape nil(HX_ENTITY_NIL, {});
  HxShape dead{};
  // Even HxShapeIsDisjoint answers 0 for a nil or dead operand, so 0 does not imply that the
  // shapes meet.
  for (Predicate p : kPredicates) {
    EXPECT_EQ(p(nil.get(), a.get()), 0);
    EXPECT_EQ(p(a.get(), nil.get()), 0);
    EXPECT_EQ(p(&dead, a.get()), 0);
    EXPECT_EQ(p(a.get(), &dead), 0);
  }
  // The squares share the edge x = 10 and nothing else.
  EXPECT_EQ(HxShapeIsTouching(a.get(), b.get()), 1);
  Shape p1(257, {{1, 1}, {2, 2}}), p2(HX_ENTITY_POINT, {{2, 2}});
  const long long before = calls(HXP_SVC_MEMORY_ALLOC);
  // Points have no boundary, so two point shapes can never touch; the unchanged allocation count
  // shows that this is answered without any work memory.
  EXPECT_EQ(HxShapeIsTouching(p1.get(), p2.get()), 0);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), before);
  EXPECT_EQ(HxShapeIsContaining(p1.get(), p2.get()), 1);
  HxCoordRefSetXY(b.get()->coordRef, 0, 0, 1000);
  for (Predicate p : kPredicates) EXPECT_EQ(p(a.get(), b.get()), 0);
  // The odd start value shows that a refused call leaves the result unwritten.
  int result = 7;
  EXPECT_EQ(HxShapeRelation(a.get(), b.get(), 0, "G1 TOUCH G2", &result), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(result, 7);
}

TEST_F(Relations, RelationTextsAndStatuses) {
  // The line lies wholly inside the square, so the interiors meet and no part of the line reaches
  // the exterior. That fits 'T*****FF*' and rules out 'FF*FF****'.
  Shape a(HX_ENTITY_AREA, ccw(0, 0, 10)), line(HX_ENTITY_LINE, {{2, 2}, {8, 8}});
  struct Case {
    const char *text;
    int status, result;
  } cases[] = {
      {"G2 IN G1", HX_OK, 1},
      {"G1 DISJOINT G2", HX_OK, 0},
      {"RELATE(G1,G2,'T*****FF*')", HX_OK, 1},
      {"RELATE(G1,G2,'FF*FF****')", HX_OK, 0},
      {"", HX_E_FALSE, -1},
      {"G1 WHATEVER G2", HX_E_FALSE, -1},
  };
  for (const Case &c : cases) {
    // Reset for each case, so the -1 expected for the unreadable texts means the result was not
    // written.
    int result = -1;
    EXPECT_EQ(HxShapeRelation(a.get(), line.get(), 0, c.text, &result), c.status) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
  }
  EXPECT_EQ(HxShapeRelation(a.get(), line.get(), 0, "G1 TOUCH G2", nullptr), HX_E_NULL_ARGUMENT);
  // The hybrid flag on lines without Z takes the ordinary path.
  Shape l2(HX_ENTITY_LINE, {{0, 0}, {10, 0}});
  int hybrid = -1, plain = -1;
  EXPECT_EQ(HxShapeRelation(line.get(), l2.get(), 1, "G1 TOUCH G2", &hybrid), HX_OK);
  EXPECT_EQ(HxShapeRelation(line.get(), l2.get(), 0, "G1 TOUCH G2", &plain), HX_OK);
  EXPECT_EQ(hybrid, plain);
}

TEST_F(Relations, HybridRelationFillsTheSlotsOfItsPair) {
  // A line with Z and a zero-length part at (4, 4), and a point on its real part.
  LiveShape line(258, cat({{{0, 0}, {10, 0}}, {kSep}, {{4, 4}, {4, 4}}}), {1, 1, 0, 2, 2});
  Shape pt(HX_ENTITY_POINT, {{5, 0}});
  HxHybridRelation record;
  ASSERT_EQ(HxsShapeFindHybridRelation(line.get(), pt.get(), &record), HX_OK);
  // The real part against the point and the zero-length part against the point give two slots; the
  // others must stay unset.
  for (int k = 0; k < HX_HYBRID_SLOTS; ++k)
    EXPECT_EQ(record.flags[k] != 0, k == HX_HYBRID_LINE_POINT || k == HX_HYBRID_POINT_POINT) << k;
  // A point has no boundary, so this cell is empty, while (5, 0) inside the segment gives
  // dimension 0 in the interior cell.
  EXPECT_EQ(record.matrix[HX_HYBRID_LINE_POINT].cell[HX_CELL_IB], HX_CELL_EMPTY);
  EXPECT_EQ(record.matrix[HX_HYBRID_LINE_POINT].cell[HX_CELL_II], 0);
  EXPECT_EQ(record.matrix[HX_HYBRID_POINT_POINT].cell[HX_CELL_II], HX_CELL_EMPTY);
  // The hybrid path answers over the present slots.
  int result = -1;
  ASSERT_EQ(HxShapeRelation(line.get(), pt.get(), 1, "G1 DISJOINT G2", &result), HX_OK);
  // One slot that meets is enough to deny DISJOINT, although (4, 4) is apart from (5, 0). The
  // point (20, 20) is apart from both parts.
  EXPECT_EQ(result, 0);
  Shape far(HX_ENTITY_POINT, {{20, 20}});
  ASSERT_EQ(HxShapeRelation(line.get(), far.get(), 1, "G1 DISJOINT G2", &result), HX_OK);
  EXPECT_EQ(result, 1);
  Shape pts(257, {{1, 1}, {2, 2}}), area(HX_ENTITY_AREA, ccw(0, 0, 10));
  EXPECT_EQ(HxsShapeFindHybridRelation(pts.get(), area.get(), &record), HX_E_INCOMPATIBLE_SHAPES);
  EXPECT_EQ(HxsShapeFindHybridRelation(area.get(), area.get(), &record), HX_E_INCOMPATIBLE_SHAPES);
  // The record still held two set flags from the first call, so zeros show that a refused pair
  // clears it.
  for (int32_t f : record.flags) EXPECT_EQ(f, 0);
}

TEST_F(Relations, PointsMinusAnArea) {
  // Outside the envelope, inside, on a vertex, on an edge, in the envelope
  // but outside the triangle.
  Shape tri(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
  Shape pts(257, {{20, 20}, {2, 2}, {10, 0}, {5, 0}, {9, 9}});
  HxShape *out = nullptr;
  ASSERT_EQ(HxShapeCreate(nullptr, &out), HX_OK);
  ASSERT_EQ(HxShapeDifference(pts.get(), tri.get(), out), HX_OK);
  // The sloping edge is x + y = 10, so (9, 9) is outside. The vertex (10, 0) and the edge point
  // (5, 0) count as covered and are removed.
  EXPECT_EQ(pointsOf(out), (std::vector<P>{{20, 20}, {9, 9}}));
  int count = 0;
  HxShape **array = nullptr;
  // The area comes first here, but the result is still points, in the order of pts.
  ASSERT_EQ(HxShapeIntersect(tri.get(), pts.get(), &count, &array), HX_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(pointsOf(array[0]), (std::vector<P>{{2, 2}, {10, 0}, {5, 0}}));
  HxShapeFreeArray(count, array);
  HxShapeFree(out);
}

TEST_F(Relations, EveryAllocationFailureIsReported) {
  // Each round fails a later allocation, until the difference needs fewer than nth of them and
  // succeeds.
  for (int nth = 1;; ++nth) {
    int rc, answer;
    {
      // The operands live in an inner scope so that they are gone before newBlocks() looks for
      // leftovers.
      Shape tri(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
      Shape pts(257, {{20, 20}, {2, 2}, {9, 9}});
      HxShape *out = nullptr;
      HxShapeCreate(nullptr, &out);
      // Armed only after the shapes exist, so nth counts from the start of the operation, and
      // cleared before the checks run.
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      rc = HxShapeDifference(pts.get(), tri.get(), out);
      hxp_fault_clear();
      if (rc == HX_E_NO_MEMORY) {
        EXPECT_EQ(out->numPoints, 0) << nth;
      }
      HxShapeFree(out);
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      // (20, 20) and (9, 9) lie outside the triangle, so 0 is the answer with or without a failed
      // allocation.
      answer = HxShapeIsWithin(pts.get(), tri.get());
      hxp_fault_clear();
      EXPECT_EQ(answer, 0) << nth;
    }
    EXPECT_EQ(newBlocks(), 0) << nth;
    if (rc != HX_E_NO_MEMORY) {
      EXPECT_EQ(rc, HX_OK) << nth;
      break;
    }
    // Stops a loop that would otherwise run on if the call kept reporting HX_E_NO_MEMORY.
    ASSERT_LT(nth, 200);
  }
}

}  // namespace
