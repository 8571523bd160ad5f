// ST_Boundary on exact integers: the mod 2 rule over the end points of a
// line's parts, groups of equal ends and the Z and M they keep, and the
// kinds that have no boundary or a line of rings.
#include <gtest/gtest.h>

#include <vector>

#include "hx_shape_flags.h"
#include "hxs_shape.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "relate_search.hpp"
#include "server/sql3/oracle/mox_boundary.h"
#include "server/sql3/oracle/mox_errors.h"

namespace {

using P = HxSimpleIntPoint;
using Pts = std::vector<P>;
using hxtest::LiveShape;

class BoundaryTest : public hxtest::MemorySession {};

constexpr P kSep{-1, 0};
constexpr int kLine = HX_ENTITY_LINE, kMultiLine = HX_ENTITY_LINE | HX_ENTITY_MULTIPART;
constexpr int kMultiPoint = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;

TEST_F(BoundaryTest, OddEndPointsOfLines) {
  struct Case {
    const char *name;
    int entity;
    Pts points;
    Pts boundary;  // empty: nil
  };
  const Case cases[] = {
      {"one open line, smaller x first", kLine, {{9, 1}, {5, 5}, {2, 7}}, {{2, 7}, {9, 1}}},
      {"equal x, smaller y first", kLine, {{4, 9}, {1, 1}, {4, 2}}, {{4, 2}, {4, 9}}},
      {"closed line", kLine, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}, {}},
      // Two lines meeting end to end at (1, 1) keep only their far ends.
      {"two meeting end to end", kMultiLine, {{0, 0}, {1, 1}, kSep, {1, 1}, {2, 0}}, {{0, 0}, {2, 0}}},
      // GEOS: the boundary of three lines ending at (1 1) is
      // MULTIPOINT (0 0, 1 1, 1 2, 2 0).
      {"three ending at one point",
       kMultiLine,
       {{0, 0}, {1, 1}, kSep, {1, 2}, {1, 1}, kSep, {2, 0}, {1, 1}},
       {{0, 0}, {1, 1}, {1, 2}, {2, 0}}},
      {"every end cancelled", kMultiLine, {{0, 0}, {3, 3}, kSep, {3, 3}, {6, 0}, kSep, {6, 0}, {0, 0}}, {}},
      // The greatest end in the sort order occurs three times.
      {"a group of three at the end",
       kMultiLine,
       {{0, 0}, {9, 9}, kSep, {1, 0}, {9, 9}, kSep, {2, 0}, {9, 9}},
       {{0, 0}, {1, 0}, {2, 0}, {9, 9}}},
      {"a single end after a pair",
       kMultiLine,
       {{0, 0}, {5, 5}, kSep, {5, 5}, {1, 9}, kSep, {8, 8}, {7, 9}},
       {{0, 0}, {1, 9}, {7, 9}, {8, 8}}},
      {"a closed part beside an open one", kMultiLine, {{0, 0}, {4, 0}, {4, 4}, {0, 0}, kSep, {9, 9}, {8, 7}},
       {{8, 7}, {9, 9}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LiveShape line(c.entity, c.points), result(0, {});
    ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, line.get(), result.get()), 0);
    if (c.boundary.empty()) {
      EXPECT_EQ(result.get()->entity, 0);
      EXPECT_EQ(result.get()->numPoints, 0);
      continue;
    }
    EXPECT_EQ(result.get()->entity, kMultiPoint);
    EXPECT_EQ(result.points(), c.boundary);
    EXPECT_EQ(result.get()->flags, 0);  // envelope, area and length recomputed
  }
}

TEST_F(BoundaryTest, EqualEndsKeepTheGreatestZAndM) {
  // Ends at (5, 5) with Z 3 and Z 8 form one group of two (no boundary
  // there); with a third end at (5, 5) the group is odd and gives the record
  // with the greatest Z, then M.
  LiveShape line(kMultiLine, {{0, 0}, {5, 5}, kSep, {9, 0}, {5, 5}, kSep, {5, 5}, {0, 9}},
                 {1, 8, 0, 2, 3, 0, 8, 4}, {10, 20, -1, 30, 90, -1, 40, 50});
  LiveShape result(0, {});
  ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, line.get(), result.get()), 0);
  EXPECT_EQ(result.points(), (Pts{{0, 0}, {0, 9}, {5, 5}, {9, 0}}));
  EXPECT_EQ(result.z(), (std::vector<int64_t>{1, 4, 8, 2}));
  // Both (5, 5) ends with Z 8 tie on Z; the greater M (40) wins.
  EXPECT_EQ(result.m(), (std::vector<int64_t>{10, 50, 40, 30}));

  // A closed line is closed by x and y alone, whatever its ends' Z.
  LiveShape ring(kLine, {{0, 0}, {5, 0}, {5, 5}, {0, 0}}, {1, 2, 3, 7});
  ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, ring.get(), result.get()), 0);
  EXPECT_EQ(result.get()->entity, 0);

  // Only M: the boundary carries M and no Z.
  LiveShape measured(kLine, {{0, 0}, {5, 0}}, {}, {6, 9});
  ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, measured.get(), result.get()), 0);
  EXPECT_EQ(result.get()->z, nullptr);
  EXPECT_EQ(result.m(), (std::vector<int64_t>{6, 9}));
}

TEST_F(BoundaryTest, PointsHaveNoneAndAreasTheirRings) {
  for (int entity : {int{HX_ENTITY_POINT}, kMultiPoint}) {
    LiveShape points(entity, {{1, 1}, {2, 2}}), result(kLine, {{0, 0}, {1, 1}});
    ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, points.get(), result.get()), 0);
    EXPECT_EQ(result.get()->entity, 0);
  }
  // A square with a square hole: two rings, each a line part in order.
  hxtest::VerifiedShape area(HX_ENTITY_AREA, hxtest::cat({hxtest::ccw(0, 0, 10), hxtest::cw(2, 2, 2)}));
  ASSERT_EQ(area.verify, 0);
  LiveShape result(0, {});
  ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, area.get(), result.get()), 0);
  EXPECT_EQ(result.get()->entity, kMultiLine);
  EXPECT_EQ(result.points(), hxtest::cat({hxtest::ccw(0, 0, 10), {kSep}, hxtest::cw(2, 2, 2)}));
  // One ring is one line.
  hxtest::VerifiedShape square(HX_ENTITY_AREA, hxtest::ccw(0, 0, 10));
  ASSERT_EQ(square.verify, 0);
  ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, square.get(), result.get()), 0);
  EXPECT_EQ(result.get()->entity, kLine);

  LiveShape unknown(0x20, {{1, 1}});
  EXPECT_EQ(YqSqlShapeGenerateBoundary(nullptr, unknown.get(), result.get()), MOX_SQL_UNMAPPED);
}

TEST_F(BoundaryTest, EndPointsWithoutMemory) {
  LiveShape line(kMultiLine, {{0, 0}, {1, 1}, kSep, {2, 2}, {3, 1}}), result(0, {});
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(YqSqlShapeGenerateBoundary(nullptr, line.get(), result.get()), MOX_SQL_NO_MEMORY);
  EXPECT_EQ(result.get()->entity, 0);
}

TEST_F(BoundaryTest, RecordOrder) {
  const MoxEndPoint a{1, 2, 3, 4}, b{1, 2, 3, 5}, c{1, 3, 0, 0}, d{-2, 9, 9, 9};
  EXPECT_EQ(S_PointComp(&a, &a), 0);
  EXPECT_EQ(S_PointComp(&a, &b), -1);
  EXPECT_EQ(S_PointComp(&b, &a), 1);
  EXPECT_EQ(S_PointComp(&c, &b), 1);
  EXPECT_EQ(S_PointComp(&d, &a), -1);
}

}  // namespace
