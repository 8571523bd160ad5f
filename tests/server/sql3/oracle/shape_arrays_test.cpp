// The arrays GetFeature, IsClosed and Gen_Cell_Array fill: sizes taken in
// 64 bits, and a shape whose arrays pass what the memory service takes is
// refused before anything is read or allocated.
#include <gtest/gtest.h>

#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_shape_arrays.hpp"
#include "standin_session.hpp"

namespace {

TEST(ShapeArrays, CountsPastTheServiceLimitAreRefused) {
  hxtest::standinSession();
  // 1.5e9 points: 6 GB of part offsets, 24 GB of x,y pairs; the one point
  // held is never read.
  HxSimpleIntPoint one{5, 5};
  HxShape shape;
  MoxActivateShape(&shape);
  shape.entity = HX_ENTITY_POINT + HX_ENTITY_MULTIPART;
  shape.numPoints = 1'500'000'000;
  shape.points = &one;
  mox::ShapeArrays a;
  EXPECT_FALSE(a.fetch(&shape));
  EXPECT_EQ(a.failure, mox::ShapeArrays::Failure::Memory);
  EXPECT_EQ(a.parts, 1'500'000'000);
  EXPECT_FALSE(a.partOffsets);
  EXPECT_FALSE(a.xy);
}

}  // namespace
