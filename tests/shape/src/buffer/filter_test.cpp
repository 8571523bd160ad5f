// The coordinate filter: open runs, rings, multipart shapes and the
// failures that leave the shape untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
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

// The open-run rule written plainly: split at the first of the farthest
// points beyond the tolerance, by the grid foot's distance when the foot
// lies on the segment, else the nearer end's; keep both ends.
void plainSplit(const Points &p, size_t s, size_t e, double tolerance2, std::vector<bool> &keep) {
  const auto sq = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    const double dx = static_cast<double>(a.x - b.x), dy = static_cast<double>(a.y - b.y);
    return dx * dx + dy * dy;
  };
  size_t farthest = 0;
  double worst = tolerance2;
  for (size_t i = s + 1; i < e; ++i) {
    const HxSimpleIntPoint seg[2] = {p[s], p[e]};
    HxSimpleIntPoint foot;
    const double d2 = HxsPerp(seg, &p[i], &foot) == 1 ? sq(p[i], foot) : std::min(sq(p[i], p[s]), sq(p[i], p[e]));
    if (d2 > worst) {
      worst = d2;
      farthest = i;
    }
  }
  if (farthest == 0) return;
  keep[farthest] = true;
  plainSplit(p, s, farthest, tolerance2, keep);
  plainSplit(p, farthest, e, tolerance2, keep);
}

Points plainFilter(const Points &p, double tolerance) {
  std::vector<bool> keep(p.size(), false);
  keep.front() = keep.back() = true;
  plainSplit(p, 0, p.size() - 1, tolerance * tolerance, keep);
  Points out;
  for (size_t i = 0; i < p.size(); ++i)
    if (keep[i]) out.push_back(p[i]);
  return out;
}

// Seeded wandering runs near the tolerance, short and long, on small and on
// far-apart coordinates (whose products need more than a double), against
// the plain rule.
TEST(Filter, SeededRunsKeepWhatThePlainRuleKeeps) {
  constexpr unsigned kSeed = 7124;
  std::mt19937_64 rng(kSeed);
  struct Scale {
    int64_t origin, step;
  };
  const Scale scales[] = {{1000000, 3}, {1000000, 40}, {int64_t{1} << 40, 1000}, {int64_t{1} << 52, int64_t{1} << 30}};
  int runs = 0;
  for (const Scale &sc : scales) {
    std::uniform_int_distribution<int64_t> step(-sc.step, sc.step);
    // The last three runs are longer than the ranges whose distances the
    // filter keeps between its passes.
    for (int r = 0; r < 63; ++r) {
      Points p = {{sc.origin, sc.origin}};
      const int n = r < 60 ? 3 + r * 3 : 600 * (r - 59);
      for (int i = 1; i < n; ++i) p.push_back({p.back().x + step(rng) + sc.step / 2, p.back().y + step(rng)});
      for (double tolerance : {0.0, 1.0, 2.5, 4.0, static_cast<double>(sc.step) / 2}) {
        ASSERT_EQ(filterRun(p, tolerance), plainFilter(p, tolerance))
            << "seed " << kSeed << " step " << sc.step << " run " << r << " tolerance " << tolerance;
        ++runs;
      }
    }
  }
  std::printf("%d seeded runs agree with the plain rule (seed %u)\n", runs, kSeed);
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
      // Two points tie for the farthest (5): the first splits, and the
      // second then lies 2.4 from the chord (10, 5) to (30, 0).
      {"tie splits at the first", {{0, 0}, {10, 5}, {20, 5}, {30, 0}}, 4.0, {{0, 0}, {10, 5}, {30, 0}}},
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
