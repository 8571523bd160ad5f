// Stored geometry and shape as the text entry points use them: the call's
// coordinate reference, the SQL type codes, the attributes of a shape and
// its compressed bytes decoded again.
#include <gtest/gtest.h>

#include <cstring>

#include "call_layer_fixture.h"
#include "hx_generate.h"
#include "hxs_coordref.h"

namespace {

class StoredShapeTest : public hx::test::CallLayerTest {};

TEST_F(StoredShapeTest, SpatialReference) {
  HxCoordRef ref;
  // XY units of 0.5 are refused with their own code, and the same ref must still be usable by the
  // next call.
  EXPECT_EQ(MoxMakeSpatialRef(0, 0, 0.5, 0, 1, 0, 1, "", &ref), MOX_E_INVALID_SYSTEM_UNITS);
  EXPECT_EQ(MoxMakeSpatialRef(-400, -400, 1e9, 0, 1, 0, 1, "", &ref), 0);
  EXPECT_EQ(ref.coordsys, nullptr);
  EXPECT_EQ(ref.falseX, -400);
  EXPECT_EQ(ref.xyUnits, 1e9);
  EXPECT_NE(MoxMakeSpatialRef(0, 0, 1, 0, 1, 0, 1, "GEOGCS[nonsense", &ref), 0);
}

TEST_F(StoredShapeTest, TypeCodes) {
  struct Case {
    int entity, z, m, type;
  };
  // Each kind has a base code, to which a measure adds 1 and a Z adds 2: entity 264 with both is
  // 24 + 3 = 27. Entities 2 and 4 share the base 12.
  const Case cases[] = {{0, 0, 0, 4}, {1, 1, 1, 7}, {257, 0, 1, 9}, {2, 1, 0, 14},
                        {4, 0, 0, 12}, {8, 0, 0, 16}, {258, 0, 0, 20}, {264, 1, 1, 27}};
  for (const Case &c : cases) {
    int type = -1;
    EXPECT_EQ(MoxGetSqlType(c.entity, c.z, c.m, &type), 0);
    EXPECT_EQ(type, c.type) << c.entity;
  }
  int type = 0;
  EXPECT_EQ(MoxGetSqlType(3, 0, 0, &type), MOX_E_UNMAPPED);
  struct Back {
    int type, entity;
  };
  // The way back drops Z and M, so 4 and 7 both give entity 1. It is no exact inverse: the line
  // codes give 4, though entity 2 maps to them as well.
  const Back backs[] = {{3, 1000}, {4, 1}, {7, 1}, {8, 257}, {15, 4},
                        {16, 8},   {23, 260}, {27, 264}, {28, 1000}};
  for (const Back &b : backs) {
    int entity = 0;
    EXPECT_EQ(ZUV_map_shapetype_to_entity(b.type, &entity), b.type);
    EXPECT_EQ(entity, b.entity) << b.type;
  }
  const char *bare = nullptr;
  EXPECT_EQ(MoxGetFunctionName("SDE.ST_PolyFromText", &bare), 0);
  EXPECT_STREQ(bare, "ST_PolyFromText");
  int expected = -1;
  // The name is matched in lower case too, and 20 is the multilinestring code. Below, a name with
  // no owner and a function that has no expected type are both unmapped.
  EXPECT_EQ(S_get_expected_type("sde.st_mlinefromtext", &expected), 0);
  EXPECT_EQ(expected, 20);
  EXPECT_EQ(S_get_expected_type("ST_PolyFromText", &expected), MOX_E_UNMAPPED);
  EXPECT_EQ(S_get_expected_type("x.ST_Buffer", &expected), MOX_E_UNMAPPED);
}

TEST_F(StoredShapeTest, AttributesAndBytesOfALineThenNil) {
  ZuvContext *ctx = context();
  HxCoordRef ref;
  ASSERT_EQ(MoxMakeSpatialRef(-1000, -1000, 10000, 0, 1, 0, 1, "", &ref), 0);
  ZuvFeature &f = ctx->slots[0].feature;
  // The reference must be in place before the text is read into the shape, and ref has to outlive
  // that use.
  f.shape.coordRef = &ref;
  ASSERT_EQ(YqSqlShapeFromText(ctx, 0, "LINESTRING (0 0, 3 4)", nullptr), 0);
  ZuvGeometryAttrs a{};
  unsigned char *bytes = ctx->points.base;
  int32_t count = 0;
  // Shapes are numbered from 1 in this call, so 1 means slots[0]. The 3-4-5 line gives a length of
  // exactly 5, and minzNull is -1 because the line has no Z.
  ASSERT_EQ(ZUV_shape_get_params(ctx, 1, 0, &a, &bytes, &count), 0);
  EXPECT_EQ(a.entity, 4);
  EXPECT_EQ(a.numPoints, 2);
  EXPECT_EQ(a.area, 0.0);
  EXPECT_DOUBLE_EQ(a.len, 5.0);
  EXPECT_EQ(a.maxx, 3.0);
  EXPECT_EQ(a.minzNull, -1);
  ASSERT_GT(count, 8);
  // The decoder takes its bound from this length, so it is set to the number of bytes just
  // produced.
  ctx->points.length = count;

  // The bytes decode again into SHAPE2, within the length POINTS holds.
  ctx->slots[1].feature.shape.coordRef = &ref;
  ctx->slots[1].feature.shape.entity = 4;
  ASSERT_EQ(MoxMakeShapeFromArgs(ctx, 2, bytes, nullptr, nullptr, 2, nullptr), 0);
  ZuvGeometryAttrs b{};
  ASSERT_EQ(ZUV_shape_get_params(ctx, 2, 0, &b, nullptr, nullptr), 0);
  EXPECT_DOUBLE_EQ(b.len, 5.0);
  // The encoding is longer than 8 bytes, so a length of 5 cuts it short and the decoder must
  // refuse it.
  ctx->points.length = 5;
  EXPECT_EQ(MoxMakeShapeFromArgs(ctx, 2, bytes, nullptr, nullptr, 2, nullptr), MOX_E_OUT_OF_MEMORY);

  ASSERT_EQ(HxShapeMakeNil(&f.shape), 0);
  EXPECT_EQ(ZUV_IsEmptyNil(&f), 1);
  // Filling the struct with a nonzero pattern proves that the zeros expected for a nil shape are
  // written by the call and not left over.
  std::memset(&a, 0x5a, sizeof a);
  ASSERT_EQ(ZUV_shape_get_params(ctx, 1, 0, &a, nullptr, nullptr), 0);
  EXPECT_EQ(a.entity, 0);
  EXPECT_EQ(a.numPoints, 0);
  EXPECT_EQ(a.area, 0.0);
  EXPECT_EQ(a.len, 0.0);
  EXPECT_EQ(a.minx, 0.0);
  EXPECT_EQ(ZUV_shape_get_params(ctx, 5, 0, &a, nullptr, nullptr), -1);
  HxsCoordRefReset(&ref);
}

TEST_F(StoredShapeTest, EnvelopeClampOfBothOrientations) {
  HxCoordRef ref;
  ASSERT_EQ(MoxMakeSpatialRef(0, 0, 1, 0, 1, 0, 1, "", &ref), 0);
  ref.precisionFlags = 0;  // the 32-bit grid
  const double big = 1e30;
  // Orientation 0 goes right first and 1 goes up first. In both, p[0] is the lowest corner and
  // p[2] the highest, which the checks after the clamp rely on.
  for (int orientation : {0, 1}) {
    HxSimplePoint p[5];
    if (orientation == 1)
      p[0] = {-big, -big}, p[1] = {-big, big}, p[2] = {big, big}, p[3] = {big, -big};
    else
      p[0] = {-big, -big}, p[1] = {big, -big}, p[2] = {big, big}, p[3] = {-big, big};
    p[4] = p[0];
    int o = -1;
    ASSERT_TRUE(is_envelope(p, &o));
    EXPECT_EQ(o, orientation);
    HxEnvelope system{}, current{};
    // The system extent comes from the reference alone and the current one from the corners. Both
    // must be filled before the update, which moves the corners in place.
    ASSERT_EQ(ZUV_get_system_extent(&ref, &system), 0);
    ZUV_get_current_extent(&ref, p, &current);
    ZUV_update_envelope(&ref, &system, &current, o, p);
    for (const HxSimplePoint &q : p) {
      // With origin 0 and units of 1, coordinates equal grid numbers. The clamp stops one short of
      // each end of the range 0 to 2147483647, hence 1 and 2147483646.
      EXPECT_TRUE(q.x == 1 || q.x == 2147483646) << q.x;
      EXPECT_TRUE(q.y == 1 || q.y == 2147483646) << q.y;
    }
    EXPECT_EQ(p[2].x, 2147483646);
    EXPECT_EQ(p[0].y, 1);
  }
  // The corner (2, 1) slants the right side, so this closed ring of five points is no envelope.
  HxSimplePoint skew[5] = {{0, 0}, {1, 0}, {2, 1}, {0, 1}, {0, 0}};
  int o = 0;
  EXPECT_FALSE(is_envelope(skew, &o));
}

}  // namespace
