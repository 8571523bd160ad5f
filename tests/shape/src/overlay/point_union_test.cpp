/*
 * Checks HxsPointUnion, which merges two point shapes into one sorted result without duplicates,
 * and the status codes it returns when it cannot. Inputs are built as ArrayShape objects, and
 * Result supplies the output buffers the call writes into. The failure tests put 99 in the
 * result's numPoints first or compare allocation counts, so a partial write or an early allocation
 * shows up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_constructive.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"

namespace {

using hxtest::ArrayShape;
using P = HxSimpleIntPoint;

class PointUnion : public hxtest::MemorySession {};

// The shape holds raw pointers into this object's own vectors, so a copy would still write into
// the original's. The capacity must stay equal to the vectors' length of 16. Without Z, shape.z is
// null although the z vector exists.
struct Result {
  std::vector<P> points = std::vector<P>(16, P{0, 0});
  std::vector<int64_t> z = std::vector<int64_t>(16, 0);
  HxShape shape{};
  explicit Result(bool withZ) {
    shape.points = points.data();
    shape.z = withZ ? z.data() : nullptr;
    shape.capacity = 16;
  }
};

TEST_F(PointUnion, SortsAndDropsDuplicates) {
  struct Case {
    const char *name;
    std::vector<P> a, b;
    std::vector<int64_t> za, zb; // empty: no Z array
    std::vector<P> want;
    std::vector<int64_t> wantZ;
    int entity;
  };
  const Case cases[] = {
      {"a empty", {}, {{5, 5}}, {}, {}, {{5, 5}}, {}, HX_ENTITY_POINT},
      {"mixed", {{3, 1}, {1, 1}}, {{1, 1}, {2, 2}}, {}, {}, {{1, 1}, {2, 2}, {3, 1}}, {}, 257},
      {"both Z differ", {{1, 1}}, {{1, 1}}, {10}, {20}, {{1, 1}, {1, 1}}, {10, 20}, 257},
      {"only A has Z", {{1, 1}}, {{1, 1}}, {10}, {}, {{1, 1}}, {}, HX_ENTITY_POINT},
      {"negative x sorts first", {{-4, 9}, {0, 0}}, {{0, 0}, {-4, 2}}, {}, {}, {{-4, 2}, {-4, 9}, {0, 0}}, {}, 257},
  };
  for (const Case &c : cases) {
    ArrayShape a(257, c.a, c.za), b(257, c.b, c.zb);
    if (c.za.empty()) a.shape.z = nullptr;
    if (c.zb.empty()) b.shape.z = nullptr;
    Result r(!c.wantZ.empty());
    ASSERT_EQ(HxsPointUnion(a.get(), b.get(), &r.shape), HX_OK) << c.name;
    // Stops the test on a wrong count, so the loop below compares only points the call reported.
    ASSERT_EQ(r.shape.numPoints, static_cast<int>(c.want.size())) << c.name;
    EXPECT_EQ(r.shape.entity, c.entity) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
      EXPECT_EQ(r.points[i].x, c.want[i].x) << c.name << i;
      EXPECT_EQ(r.points[i].y, c.want[i].y) << c.name << i;
      if (!c.wantZ.empty()) {
        EXPECT_EQ(r.z[i], c.wantZ[i]) << c.name << i;
      }
    }
  }
}

TEST_F(PointUnion, MeasuresTakePartOnlyWhenBothCarryThem) {
  ArrayShape a(1, {{1, 1}}), b(1, {{1, 1}});
  int64_t ma = 4, mb = 7;
  a.shape.m = &ma;
  b.shape.m = &mb;
  Result r(false);
  std::vector<int64_t> m(16, 0);
  r.shape.m = m.data();
  ASSERT_EQ(HxsPointUnion(a.get(), b.get(), &r.shape), HX_OK);
  ASSERT_EQ(r.shape.numPoints, 2);
  EXPECT_EQ(m[0], 4);
  EXPECT_EQ(m[1], 7);
}

TEST_F(PointUnion, RefusesBadInputWithoutTouchingTheResult) {
  ArrayShape empty(1, {}), line(HX_ENTITY_LINE, {{0, 0}, {1, 1}}), pt(1, {{2, 2}});
  Result r(false);
  r.shape.numPoints = 99;
  EXPECT_EQ(HxsPointUnion(empty.get(), empty.get(), &r.shape), HX_E_SHAPE_INTEGRITY);
  EXPECT_EQ(HxsPointUnion(line.get(), pt.get(), &r.shape), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxsPointUnion(pt.get(), line.get(), &r.shape), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxsPointUnion(nullptr, pt.get(), &r.shape), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsPointUnion(pt.get(), pt.get(), nullptr), HX_E_NULL_ARGUMENT);
  ArrayShape za(1, {{1, 1}}, std::vector<int64_t>{5}), zb(1, {{1, 1}}, std::vector<int64_t>{6});
  // Both inputs carry Z but the result has no array to receive it.
  EXPECT_EQ(HxsPointUnion(za.get(), zb.get(), &r.shape), HX_E_INCOMPATIBLE_SHAPES); // result without Z
  EXPECT_EQ(r.shape.numPoints, 99);
}

TEST_F(PointUnion, WorkingArrayPastTheAllocatorLimitIsRefused) {
  // 2^27 points on each side need 2^33 bytes: refused before any allocation.
  ArrayShape a(1, {{1, 1}}), b(1, {{2, 2}});
  // Only the counts are raised; each list was built with one point, so the call must refuse before
  // reading the points.
  a.shape.numPoints = b.shape.numPoints = 1 << 27;
  Result r(false);
  const long long before = calls(HXP_SVC_MEMORY_ALLOC);
  EXPECT_EQ(HxsPointUnion(a.get(), b.get(), &r.shape), HX_E_NO_MEMORY);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), before);
}

TEST_F(PointUnion, FailedAllocationLeavesNothing) {
  ArrayShape a(1, {{3, 1}}), b(1, {{1, 1}});
  Result r(false);
  r.shape.numPoints = 99;
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(HxsPointUnion(a.get(), b.get(), &r.shape), HX_E_NO_MEMORY);
  EXPECT_EQ(r.shape.numPoints, 99);
}

}  // namespace
