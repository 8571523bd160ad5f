// Parts and rings of point arrays under both ring-closure rules.
#include <gtest/gtest.h>

#include <cmath>

#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::kSep;

// Checks how one flat point array is read as parts, split by a separator point, and how the parts
// of an area are read as rings, each closed by a return to its start. The Parts and Rings tests
// walk an ArrayShape over the test's own points. The AddPart tests need real allocated shapes,
// because appending writes into the target and can create arrays there. Part and ring numbers
// count from 1, while offsets and sizes refer to zero-based indexes in the whole array.
constexpr HxSimpleIntPoint A{1, 1}, B{2, 1}, C{3, 1}, D{4, 1}, E{5, 1};
constexpr HxSimpleIntPoint P{0, 0}, Q{10, 0}, R{10, 10}, S{20, 20}, T{30, 20}, U{30, 30}, X{99, 99};
// Passed as shape flags, this makes a ring close at the first repeat of its start point; with
// flags 0 the last repeat closes it.
constexpr int kRings = HX_SHAPE_INCLUSIONS_ARE_RINGS;

TEST(Parts, LineWithTwoParts) {
  ArrayShape line(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, {A, B, C, kSep, D, E});
  EXPECT_EQ(HxsShapeGetPartCount(line.get()), 2);
  EXPECT_EQ(HxsShapeGetPartOffset(line.get(), 1), 0);
  // The separator sits at index 3 and belongs to neither part, so part 2 starts at 4.
  EXPECT_EQ(HxsShapeGetPartOffset(line.get(), 2), 4);
  EXPECT_EQ(HxsShapeGetPartOffset(line.get(), 3), -1);
  EXPECT_EQ(HxsShapeGetPartOffset(line.get(), 0), -1);
  // The size call takes a point index, not a part number: from index 0 it counts A, B, C up to the
  // separator.
  EXPECT_EQ(HxsShapeGetPartSize(line.get(), 0), 3);
  EXPECT_EQ(HxsShapeGetPartSize(line.get(), 4), 2);
  EXPECT_EQ(HxsShapeGetPartSize(line.get(), 3), 0);  // a separator
  // Index 6 is one past the last of the six entries; a bad index gives size 0, where a bad part
  // number gives offset -1.
  EXPECT_EQ(HxsShapeGetPartSize(line.get(), 6), 0);
  EXPECT_EQ(HxsShapeGetPartSize(line.get(), -1), 0);
  int parts = 0, rings = 0;
  ASSERT_EQ(HxsShapeGetPartCounts(line.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(rings, 2);
}

TEST(Parts, PointShapesHaveAPartPerPoint) {
  ArrayShape points(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {A, B, kSep, D, E});
  // For a point entity the separator value has no special meaning: all five entries count, so part
  // 5 is simply index 4.
  EXPECT_EQ(HxsShapeGetPartCount(points.get()), 5);
  EXPECT_EQ(HxsShapeGetPartOffset(points.get(), 5), 4);
  EXPECT_EQ(HxsShapeGetPartOffset(points.get(), 6), -1);
  EXPECT_EQ(HxsShapeGetPartSize(points.get(), 2), 1);
  EXPECT_EQ(HxsShapeGetPartSize(points.get(), 5), 0);
}

TEST(Parts, EmptyPartsNilAndTrailingSeparator) {
  ArrayShape doubled(HX_ENTITY_LINE, {A, B, kSep, kSep, C});
  EXPECT_EQ(HxsShapeGetPartCount(doubled.get()), 3);
  // Part 2 lies between the two separators: it starts at index 3, which is itself a separator,
  // hence its size of 0.
  EXPECT_EQ(HxsShapeGetPartOffset(doubled.get(), 2), 3);
  EXPECT_EQ(HxsShapeGetPartSize(doubled.get(), 3), 0);
  EXPECT_EQ(HxsShapeGetPartOffset(doubled.get(), 3), 4);
  EXPECT_EQ(HxsShapeGetPartSize(doubled.get(), 4), 1);

  ArrayShape trailing(HX_ENTITY_LINE, {A, B, kSep});
  // The count is separators plus one, even with nothing after the last one. Count and offset
  // therefore disagree here, and a loop over parts must be ready for an offset of -1.
  EXPECT_EQ(HxsShapeGetPartCount(trailing.get()), 2);
  EXPECT_EQ(HxsShapeGetPartOffset(trailing.get(), 2), -1);  // would start past the end

  ArrayShape nil(HX_ENTITY_NIL, {A, B});
  // The nil entity decides, not the array: two points are present, yet no part is reported.
  EXPECT_EQ(HxsShapeGetPartCount(nil.get()), 0);
  EXPECT_EQ(HxsShapeGetPartOffset(nil.get(), 1), -1);
  EXPECT_EQ(HxsShapeGetPartSize(nil.get(), 0), 0);

  ArrayShape noPoints(HX_ENTITY_LINE, {});
  // Zero separators still make one part, although an empty array has no index where it could
  // start.
  EXPECT_EQ(HxsShapeGetPartCount(noPoints.get()), 1);
  EXPECT_EQ(HxsShapeGetPartOffset(noPoints.get(), 1), -1);
}

TEST(Rings, ClosureRulesTable) {
  struct Case {
    const char *what;
    std::vector<HxSimpleIntPoint> part;
    int flags;
    int rings;
    int offsets[2];  // starts of rings 1 and 2, -1 when absent
    int firstSize;
  };
  // The repeated-start rows show the difference between the rules. In P Q R P P S T P the last P
  // is at index 7, giving one ring of 8 points. Under the first-repeat rule the P at index 3
  // closes a ring of 4, and a second ring runs from 4 to 7.
  const Case cases[] = {
      {"two rings, last-repeat rule", {P, Q, R, P, S, T, U, S}, 0, 2, {0, 4}, 4},
      {"two rings, first-repeat rule", {P, Q, R, P, S, T, U, S}, kRings, 2, {0, 4}, 4},
      {"repeated start, last-repeat rule", {P, Q, R, P, P, S, T, P}, 0, 1, {0, -1}, 8},
      {"repeated start, first-repeat rule", {P, Q, R, P, P, S, T, P}, kRings, 2, {0, 4}, 4},
      {"no repeat of the start", {P, Q, R, S}, 0, 0, {-1, -1}, 0},
      {"no repeat of the start, first-repeat rule", {P, Q, R, S}, kRings, 0, {-1, -1}, 0},
      {"single point left over", {P, Q, R, P, X}, 0, 1, {0, -1}, 4},
      {"second ring broken", {P, Q, R, P, S, T, U}, 0, 0, {0, -1}, 4},
      {"middle return, last repeat closes", {P, Q, P, R, P}, 0, 1, {0, -1}, 5},
  };
  for (const Case &c : cases) {
    ArrayShape area(HX_ENTITY_AREA, c.part, c.flags);
    // The sub-part calls take an inclusive range, so the end is the index of the last point, not
    // the point count.
    const int end = static_cast<int>(c.part.size()) - 1;
    // One unclosed ring makes the whole count 0, but the offset and size of the first ring are
    // still found, as in the "second ring broken" row. A single leftover point does not spoil the
    // count.
    EXPECT_EQ(HxsShapeGetSubPartCount(area.get(), 0, end), c.rings) << c.what;
    EXPECT_EQ(HxsShapeGetSubPartOffset(area.get(), 0, end, 1), c.offsets[0]) << c.what;
    EXPECT_EQ(HxsShapeGetSubPartOffset(area.get(), 0, end, 2), c.offsets[1]) << c.what;
    EXPECT_EQ(HxsShapeGetSubPartOffset(area.get(), 0, end, 3), -1) << c.what;
    EXPECT_EQ(HxsShapeGetSubPartOffset(area.get(), 0, end, 0), -1) << c.what;
    // The size includes the closing point: P Q R P gives 4. It is 0 when the start never comes
    // back.
    EXPECT_EQ(HxsShapeGetSubPartSize(area.get(), 0, end, nullptr, 0), c.firstSize) << c.what;
  }
}

TEST(Rings, ClosingPointIsSoughtOnlyInsideThePart) {
  // Part 1 is P Q R S; the P of part 2 must not close it.
  ArrayShape area(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, {P, Q, R, S, kSep, P, Q, R, P}, kRings);
  EXPECT_EQ(HxsShapeGetSubPartCount(area.get(), 0, 3), 0);
  EXPECT_EQ(HxsShapeGetSubPartSize(area.get(), 0, 3, nullptr, 0), 0);
  // Part 2 covers indexes 5 to 8, as index 4 holds the separator.
  EXPECT_EQ(HxsShapeGetSubPartCount(area.get(), 5, 8), 1);
  EXPECT_EQ(HxsShapeGetSubPartCount(area.get(), 3, 3), 0);  // start not below end
}

TEST(Rings, PartAndRingCountsOfAreas) {
  // Part 1: outer ring and a hole; part 2: one ring.
  ArrayShape area(HX_ENTITY_AREA | HX_ENTITY_MULTIPART,
                  {P, Q, R, P, S, T, U, S, kSep, A, B, C, A});
  int parts = 0, rings = 0;
  ASSERT_EQ(HxsShapeGetPartCounts(area.get(), &parts, &rings), 0);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(rings, 3);
  // The ring count may be left out by passing null, but the part count may not.
  ASSERT_EQ(HxsShapeGetPartCounts(area.get(), &parts, nullptr), 0);
  EXPECT_EQ(parts, 2);
  EXPECT_EQ(HxsShapeGetPartCounts(area.get(), nullptr, &rings), HX_E_NULL_ARGUMENT);

  ArrayShape open(HX_ENTITY_AREA, {P, Q, R, S});
  ASSERT_EQ(HxsShapeGetPartCounts(open.get(), &parts, &rings), 0);
  // An area without closed rings still returns status 0, so callers have to look at the counts to
  // notice it.
  EXPECT_EQ(parts, 0);
  EXPECT_EQ(rings, 0);

  ArrayShape tiny(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, {P, Q, R, P, kSep, A});
  ASSERT_EQ(HxsShapeGetPartCounts(tiny.get(), &parts, &rings), 0);
  // One bad part zeroes both totals, even though P Q R P before it is a closed ring.
  EXPECT_EQ(parts, 0);  // a part of fewer than two points
  EXPECT_EQ(rings, 0);
}

class AddPart : public hxtest::MemorySession {
 protected:
  // Builds a heap shape the test must free. The optional arguments come in the order M, Z, the
  // reverse of HxShapeAllocate.
  HxShape *shape(int entity, const std::vector<HxSimpleIntPoint> &pts, bool withM = false, bool withZ = false) {
    HxShape *s = nullptr;
    EXPECT_EQ(HxShapeCreate(nullptr, &s), 0);
    // One point more than needed, so that an empty list does not ask for 0 points, which
    // HxShapeAllocate rejects.
    EXPECT_EQ(HxShapeAllocate(s, static_cast<int>(pts.size()) + 1, withZ, withM), 0);
    for (size_t i = 0; i < pts.size(); ++i) {
      s->points[i] = pts[i];
      // M starts at 40 and Z at 70, so swapped arrays or shifted indexes show up in the checks.
      if (withM) s->m[i] = 40 + static_cast<int64_t>(i);
      if (withZ) s->z[i] = 70 + static_cast<int64_t>(i);
    }
    s->numPoints = static_cast<int32_t>(pts.size());
    s->entity = static_cast<int16_t>(entity);
    return s;
  }
};

TEST_F(AddPart, LineIntoEmptyTargetBecomesAOnePartMultipart) {
  HxShape *source = shape(HX_ENTITY_LINE, {A, B, C});
  HxShape *target = shape(HX_ENTITY_NIL, {});
  // Set beforehand so that the check below proves the append clears them: area, length and extent
  // are stale once points are added.
  HxsShapeSetCalcFlags(target, 1);
  ASSERT_EQ(HxsShapeAddPart(source, target), 0);
  EXPECT_EQ(target->entity, HX_ENTITY_LINE | HX_ENTITY_MULTIPART);
  EXPECT_EQ(target->numPoints, 3);
  EXPECT_EQ(HxsShapeGetPartCount(target), 1);
  EXPECT_EQ(target->flags & HX_SHAPE_CALC_FLAGS, 0);
  HxShapeFree(source);
  HxShapeFree(target);
}

TEST_F(AddPart, SecondPartFollowsASeparatorAndMissingMeasuresAreFilled) {
  HxShape *source = shape(HX_ENTITY_LINE, {D, E});
  HxShape *target = shape(HX_ENTITY_LINE, {A, B, C}, true);
  ASSERT_EQ(HxsShapeAddPart(source, target), 0);
  // Three own points, one separator and two new points make 6.
  ASSERT_EQ(target->numPoints, 6);
  EXPECT_EQ(target->points[3].x, -1);
  EXPECT_EQ(target->points[3].y, 0);
  EXPECT_EQ(target->points[5].x, E.x);
  EXPECT_EQ(target->m[2], 42);
  // The source has no M, so its points at indexes 4 and 5 get -1, while the target's own values
  // stay (40 + 2 = 42 at index 2).
  EXPECT_EQ(target->m[4], -1);
  EXPECT_EQ(target->m[5], -1);
  EXPECT_EQ(target->capacity, 50);  // 2 x (3 + 1 + 2) points fit already
  EXPECT_EQ(HxsShapeGetPartCount(target), 2);
  // Point shapes take no separator.
  HxShape *points = shape(HX_ENTITY_POINT, {A});
  HxShape *more = shape(HX_ENTITY_POINT, {B, C});
  ASSERT_EQ(HxsShapeAddPart(more, points), 0);
  EXPECT_EQ(points->numPoints, 3);
  EXPECT_EQ(points->entity, HX_ENTITY_POINT | HX_ENTITY_MULTIPART);
  // A shape appended to itself doubles its parts.
  ASSERT_EQ(HxsShapeAddPart(source, source), 0);
  // Two points, a separator and the same two points again: only the original count may be copied,
  // although source and target are one record.
  ASSERT_EQ(source->numPoints, 5);
  EXPECT_EQ(source->points[3].x, D.x);
  EXPECT_EQ(source->points[4].x, E.x);
  EXPECT_EQ(HxsShapeGetPartCount(source), 2);
  for (HxShape *s : {source, target, points, more}) HxShapeFree(s);
}

// A target without M (or Z) that receives parts with them gets the array
// now: its own points carry no measure (-1, not the measure 0 at the false
// origin), and a missing Z is 0.
TEST_F(AddPart, ArraysCreatedForTheSourceLeaveTheTargetsPointsWithoutValues) {
  struct Case {
    bool sourceM, sourceZ;
  };
  const Case cases[] = {{true, false}, {false, true}, {true, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "source M " << c.sourceM << ", Z " << c.sourceZ);
    HxShape *source = shape(HX_ENTITY_LINE, {D, E}, c.sourceM, c.sourceZ);
    HxShape *target = shape(HX_ENTITY_LINE, {A, B, C});
    ASSERT_EQ(HxsShapeAddPart(source, target), 0);
    ASSERT_EQ(target->numPoints, 6);
    // Each array appears exactly when the source has it; the append does not create the other one
    // along the way.
    ASSERT_EQ(target->m != nullptr, c.sourceM);
    ASSERT_EQ(target->z != nullptr, c.sourceZ);
    // Index 3 is the separator, whose values mean nothing.
    const int64_t wantM[] = {-1, -1, -1, 0, 40, 41}, wantZ[] = {0, 0, 0, 0, 70, 71};
    for (int i : {0, 1, 2, 4, 5}) {
      if (c.sourceM) {
        EXPECT_EQ(target->m[i], wantM[i]) << i;
      }
      if (c.sourceZ) {
        EXPECT_EQ(target->z[i], wantZ[i]) << i;
      }
    }
    // Read back in world units, the target's own points have no measure.
    if (c.sourceM) {
      HxSimplePoint xy[6];
      double m[6];
      // The conversion turns the stored -1 into NaN, which needs isnan because NaN compares
      // unequal even to itself.
      ASSERT_EQ(HxsSimplePointsToPlane(target->coordRef, 6, 0, target->points, nullptr, target->m, xy, nullptr, m), 0);
      EXPECT_TRUE(std::isnan(m[0]));
      EXPECT_EQ(m[4], 40.0);
    }
    HxShapeFree(source);
    HxShapeFree(target);
  }
}

TEST_F(AddPart, RefusalsAndNilSource) {
  HxShape *line = shape(HX_ENTITY_LINE, {A, B});
  HxShape *area = shape(HX_ENTITY_AREA, {P, Q, R, P});
  EXPECT_EQ(HxsShapeAddPart(line, area), HX_E_INCOMPATIBLE_SHAPES);
  HxShape *nil = shape(HX_ENTITY_NIL, {});
  // A nil source succeeds and changes nothing; the area does not even gain the multipart bit.
  ASSERT_EQ(HxsShapeAddPart(nil, area), 0);
  EXPECT_EQ(area->numPoints, 4);
  EXPECT_EQ(area->entity, HX_ENTITY_AREA);
  // Only the scale of the reference is changed, so the two lines below have matching entities and
  // fail on the reference alone.
  HxCoordRefSetXY(line->coordRef, 0, 0, 10);
  HxShape *other = shape(HX_ENTITY_LINE, {C, D});
  EXPECT_EQ(HxsShapeAddPart(line, other), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(other->numPoints, 2);
  for (HxShape *s : {line, area, nil, other}) HxShapeFree(s);
}

}  // namespace
