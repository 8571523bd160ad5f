// Label points, outer-ring centroids, interior points on a vertical line
// and pseudo-angles on worked shapes; the probe fractions seen through
// teeth placed just inside and just outside each probe range.
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hxs_proximity.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using hxtest::LiveShape;
using P = std::vector<HxSimpleIntPoint>;

class LabelPoint : public hxtest::MemorySession {};

const P kUShape{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}, {0, 0}};

TEST_F(LabelPoint, SquareAndUShape) {
  const struct {
    const char *what;
    P ring;
    HxSimpleIntPoint centroid, label;
  } cases[] = {
      // c0 (5, 5) at 5 scores 10; c2 at the same place ranks first of the
      // probes and scores 5 x 1.66666666.
      {"square", ccw(0, 0, 10), {5, 5}, {5, 5}},
      // c0 falls in the notch; c1 (7, 15) at 3, c2 (15, 5) at 5 and c3
      // (22, 15) at 2 rank c3, c1, c2 from c0: c2 scores highest.
      {"U-shape", kUShape, {15, 14}, {15, 5}},
  };
  for (const auto &c : cases) {
    LiveShape area(HX_ENTITY_AREA, c.ring);
    HxSimpleIntPoint p{-7, -7};
    ASSERT_EQ(HxsCalcOuterCenterOfGravity(area.get(), &p), 0) << c.what;
    EXPECT_EQ(p, c.centroid) << c.what;
    const long long before = calls(HXP_SVC_MEMORY_ALLOC);
    ASSERT_EQ(HxsCalcAreaLabelPoint(area.get(), &p), 0) << c.what;
    EXPECT_EQ(p, c.label) << c.what << " " << p.x << "," << p.y;
    EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, 1) << c.what << ": the area is staged once";
  }
}

// The U-shape at 2^31 units a unit: the probes lie some 2^34 from c0,
// whose squares pass 64 bits; the ranking still puts c2 (15, 5) first.
TEST_F(LabelPoint, FarCandidatesRankWithoutOverflow) {
  constexpr int64_t kScale = int64_t{1} << 31;
  P ring = kUShape;
  for (HxSimpleIntPoint &v : ring) v = {v.x * kScale, v.y * kScale};
  LiveShape area(HX_ENTITY_AREA, ring);
  HxSimpleIntPoint p;
  ASSERT_EQ(HxsCalcAreaLabelPoint(area.get(), &p), 0);
  EXPECT_EQ(p, (HxSimpleIntPoint{15 * kScale, 5 * kScale}));
}

TEST_F(LabelPoint, InteriorPointsOnAVerticalLine) {
  LiveShape u(HX_ENTITY_AREA, kUShape);
  const struct {
    double fraction;
    HxSimpleIntPoint want;
  } cases[] = {{0.25, {7, 15}}, {0.5, {15, 5}}, {0.75, {22, 15}}, {0.0, {0, 15}}};
  HxSimpleIntPoint p;
  for (const auto &c : cases) {
    ASSERT_EQ(HxsNvelop(u.get()), 0);
    ASSERT_EQ(S_CalcPCentroid(u.get(), c.fraction, &p), 0) << c.fraction;
    EXPECT_EQ(p, c.want) << c.fraction;
  }
  ASSERT_EQ(HxsCalcPCentroid(u.get(), &p), 0);
  EXPECT_EQ(p, (HxSimpleIntPoint{15, 5}));
  // The right edge is outside by the half-open rule: no crossing at all.
  p = {-7, -7};
  EXPECT_EQ(S_CalcPCentroid(u.get(), 1.0, &p), HX_E_INVALID_SHAPE);
  EXPECT_EQ(p, (HxSimpleIntPoint{30, 15})) << "the provisional point stays";

  // A hole: the two lowest crossings are the outer ring's and the hole's.
  LiveShape holed(HX_ENTITY_AREA, cat({ccw(0, 0, 100), cw(20, 20, 60)}));
  ASSERT_EQ(HxsNvelop(holed.get()), 0);
  ASSERT_EQ(HxsCalcPCentroid(holed.get(), &p), 0);
  EXPECT_EQ(p, (HxSimpleIntPoint{50, 10}));

  // Flagged multipart: the first part's extent, the first part's rings.
  LiveShape first(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({ccw(0, 0, 10), {{-1, 0}}, ccw(100, 0, 40)}));
  ASSERT_EQ(HxsNvelop(first.get()), 0);
  first.get()->entity = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
  ASSERT_EQ(HxsCalcPCentroid(first.get(), &p), 0);
  EXPECT_EQ(p, (HxSimpleIntPoint{5, 5}));
  LiveShape line(HX_ENTITY_LINE, {{0, 0}, {5, 5}});
  EXPECT_EQ(S_CalcPCentroid(line.get(), 0.5, &p), HX_E_FALSE);
}

TEST_F(LabelPoint, CentroidRefusals) {
  const struct {
    const char *what;
    P ring;
    int want;
  } cases[] = {
      {"clockwise ring", cw(0, 0, 10), HX_E_FALSE},
      {"flat ring", {{0, 0}, {5, 5}, {10, 10}, {0, 0}}, HX_E_FALSE},
      {"no closing point", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, HX_E_INVALID_SHAPE},
  };
  for (const auto &c : cases) {
    LiveShape area(HX_ENTITY_AREA, c.ring);
    HxSimpleIntPoint p{-7, -7};
    EXPECT_EQ(HxsCalcOuterCenterOfGravity(area.get(), &p), c.want) << c.what;
    EXPECT_EQ(HxsCalcAreaLabelPoint(area.get(), &p), c.want) << c.what;
    EXPECT_EQ(p, (HxSimpleIntPoint{-7, -7})) << c.what;
  }
}

// A strip one unit high, where every probe lies on the boundary, with
// 4-unit teeth 99 high where a probe would lie inside. The probe ranges
// end at the fractions 0.11, 0.69 and 0.89 (x = 109, 690, 890): a tooth
// just beyond each (0.10, 0.30, 0.90) is never probed, one at the last
// fraction of a range is. c0 always lies above the strip, outside.
P comb(const std::vector<int64_t> &teeth) {
  P ring{{0, 0}, {1000, 0}, {1000, 1}};
  for (auto it = teeth.rbegin(); it != teeth.rend(); ++it) {
    const int64_t x = *it;
    ring.insert(ring.end(), {{x + 2, 1}, {x + 2, 100}, {x - 2, 100}, {x - 2, 1}});
  }
  ring.insert(ring.end(), {{0, 1}, {0, 0}});
  return ring;
}

TEST_F(LabelPoint, ProbeRangesEndWhereTheAccumulatedFractionsEnd) {
  const struct {
    const char *what;
    std::vector<int64_t> teeth;
    HxSimpleIntPoint label;
  } cases[] = {
      // No probe qualifies: the label is c1's last trial.
      {"teeth just beyond every range", {100, 300, 900}, {109, 1}},
      {"c1's last trial, 0.11", {110}, {109, 50}},
      {"c2's last trial, 0.69", {690}, {690, 50}},
      {"c3's last trial, 0.89", {890}, {890, 50}},
  };
  for (const auto &c : cases) {
    LiveShape area(HX_ENTITY_AREA, comb(c.teeth));
    HxSimpleIntPoint p;
    ASSERT_EQ(HxsCalcAreaLabelPoint(area.get(), &p), 0) << c.what;
    EXPECT_EQ(p, c.label) << c.what << ": " << p.x << "," << p.y;
  }
}

TEST_F(LabelPoint, AllocationFailuresGiveNoMemoryAndLeaveNoBlock) {
  LiveShape area(HX_ENTITY_AREA, kUShape);
  int failures = 0;
  for (long long nth = 1;; ++nth) {
    const long long before = liveBlocks();
    HxSimpleIntPoint p{-7, -7};
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    const int rc = HxsCalcAreaLabelPoint(area.get(), &p);
    const bool fired = hxp_fault_fired() != 0;
    hxp_fault_clear();
    EXPECT_EQ(liveBlocks(), before) << nth;
    if (!fired) {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(p, (HxSimpleIntPoint{15, 5}));
      break;
    }
    EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
    EXPECT_EQ(p, (HxSimpleIntPoint{-7, -7})) << nth;
    ++failures;
  }
  EXPECT_GE(failures, 1);
}

TEST(PseudoVector, ClassPlusSlope) {
  const HxSimpleIntPoint o{0, 0};
  const struct {
    HxSimpleIntPoint to;
    int want;
  } cases[] = {{{1, 1}, 1}, {{-1, 1}, 2}, {{0, 0}, 0}, {{5, 0}, 0}, {{0, 5}, 1},
               {{-5, 0}, 2}, {{0, -5}, 3}, {{-2, -1}, 2}, {{1, -2}, 3}};
  for (const auto &c : cases) EXPECT_EQ(HxsPseudoVector(&o, &c.to), c.want) << c.to.x << "," << c.to.y;
  EXPECT_EQ(HxsPseudoVector(nullptr, &o), -1);
  EXPECT_EQ(HxsPseudoVector(&o, nullptr), -1);
}

}  // namespace
