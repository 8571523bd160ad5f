// The union of two buffer areas, and the capacity check of the copy it
// ends with.
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::LiveShape;
using Points = std::vector<HxSimpleIntPoint>;

// Runs HxsUnionBufferAreas on pairs of squares and HxsShapeMemcpy on one square, and checks what
// comes out or why it is refused. Both inputs pass HxsShapeVerify before a union, and a successful
// result is verified before its area and entity are compared. The capacity tests lend local
// vectors to a bare HxShape, so its capacity field must match the vector's size.
class UnionBufferAreas : public hxtest::MemorySession {};

TEST_F(UnionBufferAreas, UnitesOverlappingAndApartAreas) {
  struct Case {
    const char *name;
    Points a, b;
    double area;
    int entity;
  };
  // The first pair overlaps from 1500 to 2000 on both axes, so 500 x 500 = 25e4 is counted once.
  // Squares that meet along x = 2000 must merge into one part, without the multipart bit.
  const Case cases[] = {
      {"overlapping", hxtest::ccw(1000, 1000, 1000), hxtest::ccw(1500, 1500, 1000), 2e6 - 25e4, HX_ENTITY_AREA},
      {"apart", hxtest::ccw(1000, 1000, 1000), hxtest::ccw(5000, 1000, 1000), 2e6,
       HX_ENTITY_AREA | HX_ENTITY_MULTIPART},
      {"sharing an edge", hxtest::ccw(1000, 1000, 1000), hxtest::ccw(2000, 1000, 1000), 2e6, HX_ENTITY_AREA},
  };
  for (const Case &c : cases) {
    LiveShape a(HX_ENTITY_AREA, c.a), b(HX_ENTITY_AREA, c.b), out(HX_ENTITY_NIL, {});
    ASSERT_EQ(HxsShapeVerify(a.get()), 0);
    ASSERT_EQ(HxsShapeVerify(b.get()), 0);
    ASSERT_EQ(HxsUnionBufferAreas(a.get(), b.get(), out.get()), 0) << c.name;
    ASSERT_EQ(HxsShapeVerify(out.get()), 0) << c.name;
    EXPECT_DOUBLE_EQ(out.get()->area, c.area) << c.name;
    EXPECT_EQ(out.get()->entity, c.entity) << c.name;
  }
}

TEST_F(UnionBufferAreas, BareOutputMustHoldTheUnion) {
  LiveShape a(HX_ENTITY_AREA, hxtest::ccw(1000, 1000, 1000)), b(HX_ENTITY_AREA, hxtest::ccw(5000, 1000, 1000));
  ASSERT_EQ(HxsShapeVerify(a.get()), 0);
  ASSERT_EQ(HxsShapeVerify(b.get()), 0);
  // Two squares apart need 5 points each and a separator, 11 entries, so 8 cannot hold them.
  std::vector<HxSimpleIntPoint> room(8);
  HxShape out{};
  out.points = room.data();
  out.capacity = static_cast<int32_t>(room.size());
  EXPECT_EQ(HxsUnionBufferAreas(a.get(), b.get(), &out), HX_E_TOO_MANY_POINTS);
}

TEST_F(UnionBufferAreas, ShapeMemcpyChecksTheTargetsCapacity) {
  LiveShape source(HX_ENTITY_AREA, hxtest::ccw(1000, 1000, 1000));
  std::vector<HxSimpleIntPoint> room(4, HxSimpleIntPoint{7, 7});
  HxShape target{};
  target.points = room.data();
  target.capacity = 4;
  EXPECT_EQ(HxsShapeMemcpy(&target, source.get()), HX_E_TOO_MANY_POINTS);
  EXPECT_EQ(target.numPoints, 0) << "the target is left as it was";
  EXPECT_TRUE(room[0] == (HxSimpleIntPoint{7, 7}));
  // The closed square has five points, so this is the exact fit.
  std::vector<HxSimpleIntPoint> enough(5);
  target.points = enough.data();
  target.capacity = 5;
  EXPECT_EQ(HxsShapeMemcpy(&target, source.get()), 0);
  EXPECT_EQ(target.numPoints, 5);
}

}  // namespace
