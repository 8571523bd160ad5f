// Shape lifecycle on the stand-in memory service: create, grow, copy, empty,
// free and read-only; every test leaves no block behind (fixture).
#include <gtest/gtest.h>

#include <cstring>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "memory_session.hpp"

namespace {

// Follows a shape record, its coordinate reference and its point, Z and M arrays from creation to
// release, checking which blocks exist, how much room they have and what they hold. The helpers
// hand out heap shapes that each test frees itself; newBlocks() counts blocks still held, and
// failNth() makes a chosen memory request fail. Capacity is the state most calls share: it decides
// whether a request grows the arrays and how large a newly created one is. The last tests cover
// the flag bits and references created on their own.
class ShapeLifecycle : public hxtest::MemorySession {
 protected:
  HxShape *create(HxCoordRef *ref = nullptr) {
    HxShape *shape = nullptr;
    // EXPECT is used because ASSERT only works in functions returning void; after a failure the
    // caller gets whatever HxShapeCreate stored.
    EXPECT_EQ(HxShapeCreate(ref, &shape), 0);
    return shape;
  }

  // A line or area of n points (x = i + 1, y = 2i + 1) with optional Z and M.
  HxShape *filled(int entity, int n, bool z, bool m) {
    HxShape *shape = create();
    // The bools arrive as 0 or 1, and 1 is the value that creates an array.
    EXPECT_EQ(HxShapeAllocate(shape, n, z, m), 0);
    for (int i = 0; i < n; ++i) {
      shape->points[i] = {i + 1, 2 * i + 1};
      // Z and M start from different bases, so index 49 holds Z 149 and index 59 holds M 259 in
      // the tests below.
      if (z) shape->z[i] = 100 + i;
      if (m) shape->m[i] = 200 + i;
    }
    // The allocation only provides room; the count and entity have to be set by hand.
    shape->numPoints = n;
    shape->entity = static_cast<int16_t>(entity);
    return shape;
  }
};

TEST_F(ShapeLifecycle, NewShapeIsNilWithFiftyPointsAndDefaultReference) {
  HxShape *shape = create();
  ASSERT_NE(shape, nullptr);
  EXPECT_STREQ(shape->tag, "HiL");
  EXPECT_EQ(shape->entity, 0);
  EXPECT_EQ(shape->numPoints, 0);
  EXPECT_EQ(shape->capacity, 50);
  // Points get their room at creation, while Z and M stay null until someone asks for them.
  EXPECT_NE(shape->points, nullptr);
  EXPECT_EQ(shape->z, nullptr);
  EXPECT_EQ(shape->m, nullptr);
  ASSERT_TRUE(HxsCoordRefIsActive(shape->coordRef));
  EXPECT_EQ(shape->coordRef->xyUnits, 1.0);
  EXPECT_EQ(shape->coordRef->precisionFlags, HX_PRECISION_NOT_SET);
  EXPECT_EQ(newBlocks(), 3);  // record, coordinate reference, points
  HxShapeFree(shape);
}

TEST_F(ShapeLifecycle, CreateChecksItsArgumentsAndCleansUpOnFailure) {
  EXPECT_EQ(HxShapeCreate(nullptr, nullptr), HX_E_NULL_ARGUMENT);
  HxCoordRef dead{};
  // A non-null marker: finding null afterwards proves that the failed call wrote the output
  // pointer.
  HxShape *shape = reinterpret_cast<HxShape *>(0x1);
  EXPECT_EQ(HxShapeCreate(&dead, &shape), HX_E_INVALID_COORDREF);
  EXPECT_EQ(shape, nullptr);
  // Fail each of the three allocations in turn.
  for (int nth = 1; nth <= 3; ++nth) {
    // At the third failure the record and the reference already exist, so a block count of 0 shows
    // that both were released again.
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    shape = reinterpret_cast<HxShape *>(0x1);
    EXPECT_EQ(HxShapeCreate(nullptr, &shape), HX_E_NO_MEMORY) << nth;
    EXPECT_EQ(shape, nullptr);
    EXPECT_EQ(newBlocks(), 0) << nth;
  }
}

TEST_F(ShapeLifecycle, CreateCopiesTheGivenReference) {
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  HxCoordRefSetXY(&ref, 10, 20, 1000);
  HxCoordRefSetSrId(&ref, 4);
  HxShape *shape = create(&ref);
  // The shape owns a separate copy, so the caller's stack reference may go out of scope.
  EXPECT_NE(shape->coordRef, &ref);
  EXPECT_EQ(shape->coordRef->xyUnits, 1000);
  EXPECT_EQ(shape->coordRef->srid, 4);
  EXPECT_EQ(HxCoordRefIsEqual(shape->coordRef, &ref), 1);
  HxShapeFree(shape);
}

// The fresh reference of a new shape equals one that differs only in what
// equality forgives; the shape still takes the given values.
TEST_F(ShapeLifecycle, CreateAndCopyCarryTheSridAndPrecision) {
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  // Srid and precision are set because a copy skipped whenever two references compare equal would
  // lose them.
  ASSERT_EQ(HxCoordRefSetPrecision(&ref, 64), 0);
  ASSERT_EQ(HxCoordRefSetSrId(&ref, 4326), 0);
  HxShape *shape = create(&ref);
  int srid = 0, bits = 0;
  ASSERT_EQ(HxCoordRefGetSrId(shape->coordRef, &srid), 0);
  ASSERT_EQ(HxCoordRefGetPrecision(shape->coordRef, &bits), 0);
  EXPECT_EQ(srid, 4326);
  EXPECT_EQ(bits, 64);
  // A copy between shapes carries them too.
  HxShape *copy = create();
  ASSERT_EQ(HxShapeDuplicate(shape, copy), 0);
  EXPECT_EQ(copy->coordRef->srid, 4326);
  // Precision is set and read in bits (64) but stored as a flag value.
  EXPECT_EQ(copy->coordRef->precisionFlags, HX_PRECISION_64BIT);
  HxShapeFree(shape);
  HxShapeFree(copy);
}

TEST_F(ShapeLifecycle, GrowthSteps) {
  struct Case {
    int n, capacity;
  };
  // A new shape has room for 50. Beyond that the results match the larger of twice the old
  // capacity and the request: 51 gives 100, 500 gives 500. Requests for 30 and 50 already fit.
  const Case cases[] = {{51, 100}, {500, 500}, {30, 50}, {50, 50}};
  for (const Case &c : cases) {
    HxShape *shape = create();
    const HxSimpleIntPoint *before = shape->points;
    ASSERT_EQ(HxShapeAllocate(shape, c.n, 0, 0), 0);
    EXPECT_EQ(shape->capacity, c.capacity) << c.n;
    // A request that fits must not move the points, so pointers into the array stay valid.
    if (c.n <= 50) {
      EXPECT_EQ(shape->points, before) << c.n;
    }
    HxShapeFree(shape);
  }
}

TEST_F(ShapeLifecycle, GrowthKeepsPointsAndZeroFillsNewRoom) {
  HxShape *shape = filled(HX_ENTITY_LINE, 50, true, false);
  ASSERT_EQ(HxShapeAllocate(shape, 51, 0, 0), 0);
  EXPECT_NE(shape->z, nullptr);  // an existing array is never dropped
  EXPECT_EQ(shape->points[49].x, 50);
  EXPECT_EQ(shape->z[49], 149);
  // Growth from 50 to 100 adds indexes 50 to 99; the last one is read to show the new room is
  // zeroed to its end.
  EXPECT_EQ(shape->points[99].x, 0);
  EXPECT_EQ(shape->z[99], 0);
  HxShapeFree(shape);
}

TEST_F(ShapeLifecycle, AskingForZKeepsMAndUsesTheCurrentCapacity) {
  HxShape *shape = filled(HX_ENTITY_LINE, 60, false, true);
  ASSERT_EQ(shape->capacity, 100);
  // Ten points fit, so nothing grows, but the new Z array must still cover all 100 entries, not
  // just the 10 requested.
  ASSERT_EQ(HxShapeAllocate(shape, 10, 1, 0), 0);
  ASSERT_NE(shape->z, nullptr);
  EXPECT_EQ(shape->m[59], 259);
  shape->z[99] = 7;  // the new array holds the full capacity (ASan checks the write)
  EXPECT_EQ(shape->capacity, 100);
  // Only a request of exactly 1 creates an array.
  HxShape *other = create();
  // Any other non-zero value is accepted with status 0, yet creates nothing.
  ASSERT_EQ(HxShapeAllocate(other, 10, 2, 0), 0);
  EXPECT_EQ(other->z, nullptr);
  HxShapeFree(other);
  HxShapeFree(shape);
}

TEST_F(ShapeLifecycle, FailedGrowthKeepsTheOldCapacityAndBlocks) {
  HxShape *shape = filled(HX_ENTITY_LINE, 50, true, false);
  failNth(HXP_SVC_MEMORY_RESIZE, 2);  // the points grow, the Z array does not
  EXPECT_EQ(HxShapeAllocate(shape, 80, 0, 0), HX_E_NO_MEMORY);
  // The points block may already be larger, but capacity has to hold for every array, so it stays
  // at 50 until all of them have grown.
  EXPECT_EQ(shape->capacity, 50);
  EXPECT_EQ(shape->points[49].x, 50);
  EXPECT_EQ(shape->z[49], 149);
  // The failed call left a usable shape, and the same request now succeeds: twice 50 covers 80.
  ASSERT_EQ(HxShapeAllocate(shape, 80, 0, 0), 0);
  EXPECT_EQ(shape->capacity, 100);
  HxShapeFree(shape);
}

TEST_F(ShapeLifecycle, PublicChecksInOrder) {
  HxShape *shape = create();
  // A zeroed record carries no live tag, which is what the object checks refuse.
  HxShape dead{};
  EXPECT_EQ(HxShapeAllocate(&dead, 10, 0, 0), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeAllocate(shape, 0, 0, 0), HX_E_INVALID_VALUE);
  EXPECT_EQ(HxShapeSetReadOnly(&dead, 1), HX_E_INVALID_SHAPE_OBJECT);
  ASSERT_EQ(HxShapeSetReadOnly(shape, 1), 0);
  EXPECT_EQ(HxShapeAllocate(shape, 0, 0, 0), HX_E_INVALID_VALUE);  // values before read-only
  EXPECT_EQ(HxShapeAllocate(shape, 10, 0, 0), HX_E_READ_ONLY);
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  EXPECT_EQ(HxShapeSetCoordRef(shape, &ref), HX_E_READ_ONLY);
  HxShape *target = create();
  // Read-only protects the target, the second argument here; the source is only read.
  EXPECT_EQ(HxShapeDuplicate(target, shape), HX_E_READ_ONLY);
  EXPECT_EQ(HxShapeDuplicate(&dead, target), HX_E_INVALID_SHAPE_OBJECT);
  HxCoordRef deadRef{};
  EXPECT_EQ(HxShapeSetCoordRef(target, &deadRef), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxShapeSetCoordRef(&dead, &ref), HX_E_INVALID_SHAPE_OBJECT);

  HxShapeFree(shape);  // read-only: left alone
  EXPECT_STREQ(shape->tag, "HiL");
  // Null and records that are not live are ignored, so cleanup code may call this without testing
  // first.
  HxShapeFree(nullptr);
  HxShapeFree(&dead);
  // The lock must be lifted before the free, or the shape's blocks would remain for the fixture to
  // find.
  ASSERT_EQ(HxShapeSetReadOnly(shape, 0), 0);
  HxShapeFree(shape);
  HxShapeFree(target);
}

TEST_F(ShapeLifecycle, SetCoordRefCopiesIntoTheShapesOwnReference) {
  HxShape *shape = create();
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  HxCoordRefSetZ(&ref, -100, 10);
  HxCoordRef *own = shape->coordRef;
  ASSERT_EQ(HxShapeSetCoordRef(shape, &ref), 0);
  // Values are copied into the existing block instead of replacing it, so pointers to the shape's
  // reference stay good.
  EXPECT_EQ(shape->coordRef, own);
  EXPECT_EQ(own->zUnits, 10);
  EXPECT_EQ(own->falseZ, -100);
  HxShapeFree(shape);
}

TEST_F(ShapeLifecycle, DuplicateSizesTheTarget) {
  struct Case {
    int entity, n, capacity;
  };
  // Nine points fit the initial 50. With 60 points a line target gets 100 and an area target 105,
  // five entries more.
  const Case cases[] = {{HX_ENTITY_AREA, 9, 50}, {HX_ENTITY_AREA, 60, 105}, {HX_ENTITY_LINE, 60, 100}};
  for (const Case &c : cases) {
    HxShape *source = filled(c.entity, c.n, true, true);
    HxShape *target = create();
    ASSERT_EQ(HxShapeDuplicate(source, target), 0);
    EXPECT_EQ(target->capacity, c.capacity) << c.n;
    EXPECT_EQ(target->numPoints, c.n);
    EXPECT_EQ(target->entity, c.entity);
    EXPECT_EQ(std::memcmp(target->points, source->points, c.n * sizeof(HxSimpleIntPoint)), 0);
    EXPECT_EQ(target->z[c.n - 1], source->z[c.n - 1]);
    EXPECT_EQ(target->m[c.n - 1], source->m[c.n - 1]);
    HxShapeFree(source);
    HxShapeFree(target);
  }
}

TEST_F(ShapeLifecycle, CopyFillsMissingMeasuresAndHeights) {
  HxShape *source = filled(HX_ENTITY_LINE, 5, false, false);
  HxShape *target = filled(HX_ENTITY_LINE, 8, true, true);
  HxsShapeSetCalcFlags(source, 1);
  // The target comes first, as in memcpy; HxShapeDuplicate takes the source first.
  ASSERT_EQ(HxsShapeMemcpy(target, source), 0);
  EXPECT_EQ(target->numPoints, 5);
  for (int i = 0; i < 5; ++i) {
    // The target's arrays outlive the copy and would otherwise keep old values: missing heights
    // become 0, missing measures -1, meaning none.
    EXPECT_EQ(target->z[i], 0);
    EXPECT_EQ(target->m[i], -1);
  }
  EXPECT_EQ(target->flags, HX_SHAPE_CALC_FLAGS);
  EXPECT_EQ(target->capacity, 50);
  // Duplicate instead drops the arrays the source does not have.
  ASSERT_EQ(HxShapeDuplicate(source, target), 0);
  EXPECT_EQ(target->z, nullptr);
  EXPECT_EQ(target->m, nullptr);

  HxShape noArray{};
  noArray.entity = HX_ENTITY_LINE;
  noArray.numPoints = 3;
  // A count of 3 with a null points array is refused before anything is read from it.
  EXPECT_EQ(HxsShapeMemcpy(target, &noArray), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsShapeMemcpy(nullptr, source), HX_E_NULL_ARGUMENT);
  HxShapeFree(source);
  HxShapeFree(target);
}

TEST_F(ShapeLifecycle, CopyDifferentReferencesAndParametricBlock) {
  HxShape *source = filled(HX_ENTITY_AREA, 4, false, false);
  HxCoordRefSetXY(source->coordRef, 1, 2, 100);
  // The block comes from the memory service because the shape takes ownership and releases it
  // there.
  source->parametric = static_cast<HxParametricBlock *>(HxsCalloc(1, sizeof(HxParametricBlock)));
  ASSERT_NE(source->parametric, nullptr);
  source->parametric->kind = HX_PARAMETRIC_CIRCLE;
  source->parametric->u.circle.radius = 25;
  // Both the flag and the block are needed before HxShapeIsParametric answers 1.
  HxsShapeSetParametricShape(source, 1);
  ASSERT_EQ(HxShapeIsParametric(source), 1);
  HxShape *target = create();
  ASSERT_EQ(HxShapeDuplicate(source, target), 0);
  EXPECT_EQ(target->coordRef->xyUnits, 100);
  ASSERT_NE(target->parametric, nullptr);
  // The copy gets its own block; a shared one would be released twice by the two frees below.
  EXPECT_NE(target->parametric, source->parametric);
  EXPECT_EQ(target->parametric->u.circle.radius, 25);
  EXPECT_EQ(HxShapeIsParametric(target), 1);
  EXPECT_EQ(target->numPoints, 4);  // not generated: the points were not copied
  EXPECT_EQ(target->points[0].x, 0);
  // Emptying a parametric shape frees its block.
  HxsShapeMakeEmpty(target);
  EXPECT_EQ(target->parametric, nullptr);
  EXPECT_EQ(target->entity, 0);
  HxShapeFree(source);
  HxShapeFree(target);
}

TEST_F(ShapeLifecycle, MakeEmptyKeepsArraysAndClearsReadOnly) {
  HxShape *shape = filled(HX_ENTITY_AREA, 70, true, false);
  shape->area = 5;
  shape->envelope = {1, 2, 3, 4};
  HxShapeSetReadOnly(shape, 1);
  // Works despite the read-only mark and clears it with the other flags. The arrays stay, so the
  // shape can be refilled up to 100 points without growing.
  HxsShapeMakeEmpty(shape);
  EXPECT_EQ(shape->numPoints, 0);
  EXPECT_EQ(shape->entity, 0);
  EXPECT_EQ(shape->flags, 0);
  EXPECT_EQ(shape->area, 0.0);
  EXPECT_EQ(shape->envelope.xmax, 0);
  EXPECT_EQ(shape->capacity, 100);
  EXPECT_NE(shape->z, nullptr);
  HxShapeFree(shape);  // writable again
}

TEST_F(ShapeLifecycle, ServiceFreeKeepsCapacityForTheNextAllocation) {
  HxShape *shape = filled(HX_ENTITY_LINE, 120, true, true);
  // This releases the arrays but keeps the record, so the shape can be allocated again and still
  // needs HxShapeFree at the end.
  HxsShapeFree(shape);
  EXPECT_EQ(shape->points, nullptr);
  EXPECT_EQ(shape->z, nullptr);
  EXPECT_EQ(shape->numPoints, 0);
  // With points null, capacity is only a remembered size: the next request, for 10 points,
  // allocates 120 entries, and writing index 119 tests that.
  EXPECT_EQ(shape->capacity, 120);
  EXPECT_EQ(shape->entity, HX_ENTITY_LINE);
  ASSERT_EQ(HxsShapeAllocate(shape, 10, 0, 0), 0);
  EXPECT_EQ(shape->capacity, 120);
  EXPECT_EQ(shape->z, nullptr);
  shape->points[119] = {1, 1};
  HxsShapeFree(nullptr);
  HxShapeFree(shape);
}

TEST_F(ShapeLifecycle, FreeArrayFreesElementsAndTheArray) {
  // The pointer array has to come from the memory service too, since HxShapeFreeArray releases it
  // after its elements.
  auto **shapes = static_cast<HxShape **>(HxsCalloc(3, sizeof(HxShape *)));
  ASSERT_NE(shapes, nullptr);
  for (int i = 0; i < 3; ++i) shapes[i] = create();
  HxShapeFreeArray(0, shapes);  // nothing, not even the array
  EXPECT_STREQ(shapes[0]->tag, "HiL");
  HxShapeFreeArray(3, nullptr);
  HxShapeFreeArray(3, shapes);
}

TEST_F(ShapeLifecycle, FlagFamily) {
  HxShape shape{};
  HxsShapeSetCalcFlags(&shape, 1);
  EXPECT_EQ(shape.flags, 0x38);
  HxsShapeSetAreaFlag(&shape, 0);
  EXPECT_EQ(HxsShapeIsAreaFlagSet(&shape), 0);
  EXPECT_EQ(HxsShapeIsExtentFlagSet(&shape), 1);
  EXPECT_EQ(HxsShapeIsLengthFlagSet(&shape), 1);
  HxsShapeSetPointsGenerated(&shape, 1);
  // The flag alone is not enough: the answer stays 0 until the shape has points.
  EXPECT_EQ(HxsShapeArePointsGenerated(&shape), 0);  // no points
  HxSimpleIntPoint p{1, 1};
  shape.points = &p;
  shape.numPoints = 1;
  EXPECT_EQ(HxsShapeArePointsGenerated(&shape), 1);
  HxsShapeSetParametricShape(&shape, 1);
  EXPECT_EQ(HxShapeIsParametric(&shape), 0);  // no block
  // 0x38 without the area bit 0x10 leaves 0x28; the generated and parametric bits add 0x101, which
  // makes 0x129. The bit stays set even while HxShapeIsParametric answers 0.
  EXPECT_EQ(shape.flags, 0x129);
  EXPECT_EQ(HxsShapeIsActive(&shape), 0);
  HxsShapeSetActive(&shape);
  EXPECT_EQ(HxsShapeIsActive(&shape), 1);
  EXPECT_EQ(HxsShapeHasCoordRef(&shape), 0);
}

TEST_F(ShapeLifecycle, FreeReleasesABlockLeftWithoutTheParametricFlag) {
  HxShape *shape = create();
  // The flag is deliberately left unset: the free has to go by the pointer, or this block would be
  // lost.
  shape->parametric = static_cast<HxParametricBlock *>(HxsMalloc(sizeof(HxParametricBlock)));
  ASSERT_NE(shape->parametric, nullptr);
  EXPECT_EQ(HxShapeIsParametric(shape), 0);
  HxShapeFree(shape);  // the fixture finds no block left
}

using CoordRefLifecycle = hxtest::MemorySession;

TEST_F(CoordRefLifecycle, CreateDuplicateAndFree) {
  EXPECT_EQ(HxCoordRefCreate(nullptr), HX_E_NULL_ARGUMENT);
  HxCoordRef *a = nullptr, *b = nullptr;
  ASSERT_EQ(HxCoordRefCreate(&a), 0);
  ASSERT_EQ(HxCoordRefCreate(&b), 0);
  EXPECT_STREQ(a->tag, "CrS");
  EXPECT_EQ(a->precisionFlags, HX_PRECISION_NOT_SET);
  EXPECT_EQ(newBlocks(), 2);
  HxCoordRefSetXY(a, 7, 8, 500);
  // Duplicate fills an existing reference and allocates none, so both must be created first and
  // freed separately.
  ASSERT_EQ(HxCoordRefDuplicate(a, b), 0);
  EXPECT_EQ(b->xyUnits, 500);
  EXPECT_EQ(HxCoordRefIsEqual(a, b), 1);
  HxCoordRefFree(a);
  HxCoordRefFree(b);
  HxCoordRef stack;
  MoxActivateCoordRef(&stack);
  // Clearing the tag makes the reference not live, so the free must skip it; releasing stack
  // memory would be an error.
  stack.tag[0] = 0;
  HxCoordRefFree(&stack);  // not live: left alone
  HxCoordRefFree(nullptr);

  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  a = reinterpret_cast<HxCoordRef *>(0x1);
  EXPECT_EQ(HxCoordRefCreate(&a), HX_E_NO_MEMORY);
  EXPECT_EQ(a, nullptr);
}

}  // namespace
