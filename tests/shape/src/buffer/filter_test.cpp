// The coordinate filter: open runs, rings, multipart shapes and the
// failures that leave the shape untouched.
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_buffer.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::LiveShape;
using Points = std::vector<HxSimpleIntPoint>;

Points filterRun(const Points &in, double tolerance) {
  Points out(in.size());
  const int n = HxsFilter(in.data(), static_cast<int>(in.size()), out.data(), tolerance);
  out.resize(static_cast<size_t>(n < 0 ? 0 : n));
  return out;
}

TEST(Filter, OpenRunsKeepWhatLiesBeyondTheTolerance) {
  struct Case {
    const char *name;
    Points in;
    double tolerance;
    Points expected;
  };
  const Case cases[] = {
      // The middle point's squared distance 1 is not greater than 1.
      {"at tolerance goes", {{10, 10}, {15, 11}, {20, 10}}, 1.0, {{10, 10}, {20, 10}}},
      {"beyond tolerance stays", {{10, 10}, {15, 11}, {20, 10}}, 0.9, {{10, 10}, {15, 11}, {20, 10}}},
      {"collinear run", {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {9, 9}}, 0.0, {{0, 0}, {9, 9}}},
      {"zero tolerance keeps a bend", {{0, 0}, {5, 0}, {10, 10}}, 0.0, {{0, 0}, {5, 0}, {10, 10}}},
      {"two points", {{3, 4}, {7, 9}}, 100.0, {{3, 4}, {7, 9}}},
      // The foot of (20, 5) lies beyond the segment's end: the end's
      // distance (5) counts.
      {"foot outside the segment", {{0, 0}, {20, 5}, {10, 0}}, 4.9, {{0, 0}, {20, 5}, {10, 0}}},
      // The farthest point is split first, then the sides.
      {"recursion", {{0, 0}, {10, 3}, {20, 0}, {30, 9}, {40, 0}}, 2.5,
       {{0, 0}, {10, 3}, {20, 0}, {30, 9}, {40, 0}}},
      {"recursion drops the near one", {{0, 0}, {10, 2}, {20, 0}, {30, 9}, {40, 0}}, 2.5,
       {{0, 0}, {20, 0}, {30, 9}, {40, 0}}},
  };
  for (const Case &c : cases) EXPECT_EQ(filterRun(c.in, c.tolerance), c.expected) << c.name;
}

class FilterFeat : public hxtest::MemorySession {};

TEST_F(FilterFeat, LinePartsKeepOneSeparatorBetweenThem) {
  LiveShape line(HX_ENTITY_LINE | HX_ENTITY_MULTIPART,
                 {{10, 10}, {15, 11}, {20, 10}, {-1, 0}, {0, 0}, {1, 1}, {2, 2}, {-1, 0}, {5, 5}, {9, 5}},
                 {1, 2, 3, 0, 4, 5, 6, 0, 7, 8}, {11, 12, 13, -1, 14, 15, 16, -1, 17, 18});
  ASSERT_EQ(line.rc, 0);
  EXPECT_EQ(HxsFilterFeat(line.get(), 1.0), 8);
  line.get()->numPoints = 8;
  EXPECT_EQ(line.points(), (Points{{10, 10}, {20, 10}, {-1, 0}, {0, 0}, {2, 2}, {-1, 0}, {5, 5}, {9, 5}}));
  const std::vector<int64_t> z = line.z(), m = line.m();
  EXPECT_EQ((std::vector<int64_t>{z[0], z[1], z[3], z[4], z[6], z[7]}), (std::vector<int64_t>{1, 3, 4, 6, 7, 8}));
  EXPECT_EQ((std::vector<int64_t>{m[0], m[1], m[3], m[4], m[6], m[7]}),
            (std::vector<int64_t>{11, 13, 14, 16, 17, 18}));
}

TEST_F(FilterFeat, RingsOfAnArea) {
  struct Case {
    const char *name;
    Points in;
    double tolerance;
    int expected;  // count or status
    Points out;
  };
  const Case cases[] = {
      {"square with a mid-edge point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1.0, 5,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      // Outer ring and hole in one part, each filtered on its own.
      {"ring and hole",
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {5, 15}, {10, 15}, {15, 15}, {15, 5}, {5, 5}},
       1.0, 10,
       {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {5, 15}, {15, 15}, {15, 5}, {5, 5}}},
      // The start (0, 5) lies on the chord of its neighbours: the ring
      // restarts at the next kept point.
      {"start on the chord", {{0, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 1.0, 5,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"triangle survives", {{0, 0}, {10, 0}, {5, 10}, {0, 0}}, 1.0, 4, {{0, 0}, {10, 0}, {5, 10}, {0, 0}}},
      // The start (5, 0) on the chord of its neighbours: the ring restarts
      // at the next kept point, one point fewer.
      {"start on the chord of a ring", {{5, 0}, {10, 0}, {5, 10}, {0, 0}, {5, 0}}, 1.0, 4,
       {{10, 0}, {5, 10}, {0, 0}, {10, 0}}},
      // With only three distinct points kept, dropping the start collapses it.
      {"flat triangle", {{5, 0}, {10, 0}, {0, 0}, {5, 0}}, 1.0, HX_E_SHAPE_INTEGRITY, {}},
      {"collapsed ring", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 2.0, HX_E_SHAPE_INTEGRITY, {}},
      {"unclosed ring", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1.0, HX_E_INVALID_CLOSURE, {}},
  };
  for (const Case &c : cases) {
    LiveShape area(HX_ENTITY_AREA, c.in);
    ASSERT_EQ(area.rc, 0);
    const Points before = area.points();
    const int rc = HxsFilterFeat(area.get(), c.tolerance);
    EXPECT_EQ(rc, c.expected) << c.name;
    if (rc > 0) {
      area.get()->numPoints = rc;
      EXPECT_EQ(area.points(), c.out) << c.name;
    } else {
      EXPECT_EQ(area.points(), before) << c.name << ": a failure leaves the shape as it was";
    }
  }
}

TEST_F(FilterFeat, RefusesWhatItCannotFilter) {
  LiveShape point(HX_ENTITY_POINT, {{1, 1}});
  EXPECT_EQ(HxsFilterFeat(point.get(), 1.0), HX_E_INVALID_ENTITY_TYPE);
  HxShape bare{};
  bare.entity = HX_ENTITY_LINE;
  EXPECT_EQ(HxsFilterFeat(&bare, 1.0), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsFilterFeat(nullptr, 1.0), HX_E_NULL_ARGUMENT);
}

TEST_F(FilterFeat, ToleranceBoundsAndNoMemory) {
  // A negative tolerance is 0; a huge one keeps only the ends.
  LiveShape line(HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 0}, {10, 0}, {10, 7}});
  EXPECT_EQ(HxsFilterFeat(line.get(), -3.0), 3);
  LiveShape far(HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 1000000}, {10, 0}});
  EXPECT_EQ(HxsFilterFeat(far.get(), 1e300), 2);
  LiveShape again(HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 9}, {10, 0}});
  const Points before = again.points();
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(HxsFilterFeat(again.get(), 1.0), HX_E_NO_MEMORY);
  EXPECT_EQ(again.points(), before);
}

}  // namespace
