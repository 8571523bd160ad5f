// Sorted point references: the cached sort of a range, its search, and the
// sorted ring walk of large parts against an independent statement of the
// closure rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "memory_session.hpp"

namespace {

class SortStore : public hxtest::MemorySession {
 protected:
  HxShape *shapeOf(const std::vector<HxSimpleIntPoint> &pts, int flags = 0) {
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(nullptr, &shape), 0);
    EXPECT_EQ(HxShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0), 0);
    std::copy(pts.begin(), pts.end(), shape->points);
    shape->numPoints = static_cast<int32_t>(pts.size());
    shape->entity = HX_ENTITY_AREA;
    shape->flags = static_cast<int16_t>(flags);
    return shape;
  }
};

int cacheEntries(const HxShape *shape) {
  int n = 0;
  for (const HxsSortStoreEntry *e = shape->sortStore; e != nullptr; e = e->next) ++n;
  return n;
}

std::vector<HxSimpleIntPoint> spiral(int n) {
  std::vector<HxSimpleIntPoint> pts;
  for (int i = 0; i < n; ++i) pts.push_back({(i * 7919) % 1000, (i * 104729) % 997});
  return pts;
}

TEST_F(SortStore, SortsByXThenYThenIndex) {
  HxShape *shape = shapeOf({{5, 1}, {2, 9}, {5, 0}, {2, 9}, {-3, 4}});
  POINT_REF *refs = nullptr;
  int count = 0;
  ASSERT_EQ(HxsShapeSortPointArray(shape, 0, 4, &refs, &count), 0);
  ASSERT_EQ(count, 5);
  const int order[] = {4, 1, 3, 2, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(refs[i].index, order[i]) << i;
  // A sub-range keeps the shape's indexes.
  ASSERT_EQ(HxsShapeSortPointArray(shape, 2, 3, &refs, &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(refs[0].index, 3);
  EXPECT_EQ(refs[1].index, 2);
  EXPECT_EQ(cacheEntries(shape), 2);
  HxsFree(refs);
  HxShapeFree(shape);
}

TEST_F(SortStore, SecondSortOfAnUnchangedRangeComesFromTheCache) {
  HxShape *shape = shapeOf(spiral(1500));
  POINT_REF *refs = nullptr;
  int count = 0;
  ASSERT_EQ(HxsShapeSortPointArray(shape, 0, 1499, &refs, &count), 0);
  const HxsSortStoreEntry *head = shape->sortStore;
  ASSERT_NE(head, nullptr);
  const std::vector<POINT_REF> first(refs, refs + count);
  std::fill_n(refs, count, POINT_REF{0, 0, 0});
  const long long blocks = liveBlocks();
  ASSERT_EQ(HxsShapeSortPointArray(shape, 0, 1499, &refs, &count), 0);
  EXPECT_EQ(shape->sortStore, head);
  EXPECT_EQ(liveBlocks(), blocks);  // nothing new was cached
  for (int i = 0; i < count; ++i) ASSERT_EQ(refs[i].index, first[i].index);

  // The point array moves when it grows: the cache is dropped and rebuilt.
  const HxSimpleIntPoint *before = shape->points;
  ASSERT_EQ(HxShapeAllocate(shape, shape->capacity + 1, 0, 0), 0);
  ASSERT_NE(shape->points, before);
  ASSERT_EQ(HxsShapeSortPointArray(shape, 0, 1499, &refs, &count), 0);
  EXPECT_EQ(cacheEntries(shape), 1);
  EXPECT_EQ(shape->sortStore->pointsAtBuild, shape->points);

  // A changed first point of the range makes the entry stale too.
  shape->points[0] = {5000, 5000};
  ASSERT_EQ(HxsShapeSortPointArray(shape, 0, 1499, &refs, &count), 0);
  EXPECT_EQ(cacheEntries(shape), 1);
  EXPECT_EQ(refs[count - 1].index, 0);
  HxsFree(refs);
  HxShapeFree(shape);  // frees the cache with the shape
}

TEST_F(SortStore, ArgumentsAndSearch) {
  HxShape *shape = shapeOf({{1, 1}, {2, 2}, {1, 1}, {3, 3}, {1, 1}});
  POINT_REF *refs = nullptr;
  int count = 0;
  EXPECT_EQ(HxsShapeSortPointArray(shape, 0, 4, nullptr, &count), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsShapeSortPointArray(shape, 0, 4, &refs, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsShapeSortPointArray(shape, 0, 5, &refs, &count), HX_E_INVALID_VALUE);
  EXPECT_EQ(HxsShapeSortPointArray(shape, 3, 2, &refs, &count), HX_E_INVALID_VALUE);
  ASSERT_EQ(HxsShapeSortPointArray(shape, 0, 4, &refs, &count), 0);
  POINT_REF found{};
  const POINT_REF key{1, 1, 0}, absent{1, 1, 1};
  EXPECT_EQ(HxsShapeSearchPointRef(shape, &absent, refs, count, &found), HX_E_FALSE);
  EXPECT_EQ(HxsShapeSearchPointRef(shape, &key, nullptr, count, &found), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsShapeSearchPointRef(shape, &key, refs, count, nullptr), HX_E_NULL_ARGUMENT);
  ASSERT_EQ(HxsShapeSearchPointRef(shape, &key, refs, count, &found), 0);
  EXPECT_EQ(found.index, 4);  // the last repeat
  shape->flags = HX_SHAPE_INCLUSIONS_ARE_RINGS;
  ASSERT_EQ(HxsShapeSearchPointRef(shape, &key, refs, count, &found), 0);
  EXPECT_EQ(found.index, 2);  // the next repeat
  const POINT_REF lone{3, 3, 3};
  ASSERT_EQ(HxsShapeSearchPointRef(shape, &lone, refs, count, &found), 0);
  EXPECT_EQ(found.index, 3);  // no repeat: the key itself, a broken ring
  HxsFree(refs);
  HxShapeFree(shape);
}

// The closure rules stated directly: rings of [0, end] as (start, size), and
// whether the walk met a broken ring.
struct OracleRings {
  std::vector<std::pair<int, int>> rings;
  bool broken = false;
};

OracleRings oracle(const std::vector<HxSimpleIntPoint> &p, int end, bool firstRepeat) {
  OracleRings out;
  auto same = [&](int a, int b) { return p[a].x == p[b].x && p[a].y == p[b].y; };
  for (int i = 0; i < end;) {
    int j = -1;
    for (int k = i + 1; k <= end; ++k)
      if (same(k, i)) {
        j = k;
        if (firstRepeat) break;
      }
    if (j < 0) {
      out.broken = true;
      return out;
    }
    out.rings.push_back({i, j - i + 1});
    i = j + 1;
  }
  return out;
}

TEST_F(SortStore, SortedWalkMatchesTheClosureRulesOnRandomRingSets) {
  const unsigned seed = 20261226;
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  int sortedTrials = 0, closedTrials = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const bool firstRepeat = trial % 2 == 1;
    // Every third trial draws ring starts from the same small grid as the
    // other points, so stray repeats of a start are common; the others give
    // each ring a start of its own.
    const bool stray = trial % 3 == 0;
    std::uniform_int_distribution<int> coord(0, trial % 4 == 0 ? 6 : 60);
    std::uniform_int_distribution<int> ringLength(2, 400);
    std::vector<HxSimpleIntPoint> pts;
    for (int ring = 0; pts.size() < 1200; ++ring) {
      const HxSimpleIntPoint start = stray ? HxSimpleIntPoint{coord(rng), coord(rng)} : HxSimpleIntPoint{-2 - ring, 0};
      pts.push_back(start);
      for (int k = ringLength(rng); k > 0; --k) pts.push_back({coord(rng), coord(rng)});
      pts.push_back(start);
    }
    if (trial % 5 == 4) pts.push_back({-7, -7});  // a last ring that never closes
    const int end = static_cast<int>(pts.size()) - 1;
    const OracleRings want = oracle(pts, end, firstRepeat);
    HxShape *shape = shapeOf(pts, firstRepeat ? HX_SHAPE_INCLUSIONS_ARE_RINGS : 0);
    SCOPED_TRACE("trial " + std::to_string(trial));
    const int wantCount = want.broken ? 0 : static_cast<int>(want.rings.size());
    EXPECT_EQ(HxsShapeGetSubPartCount(shape, 0, end), wantCount);
    int parts = -1, rings = -1;
    ASSERT_EQ(HxsShapeGetPartCounts(shape, &parts, &rings), 0);
    EXPECT_EQ(rings, wantCount);
    EXPECT_EQ(parts, wantCount > 0 ? 1 : 0);

    POINT_REF *refs = nullptr;
    int count = 0;
    ASSERT_EQ(HxsShapeSortPointArray(shape, 0, end, &refs, &count), 0);
    const int known = static_cast<int>(want.rings.size());
    for (int r = 1; r <= known + 1; ++r) {
      const int offset = HxsShapeGetSubPartOffset(shape, 0, end, r);
      if (r > known) {
        EXPECT_EQ(offset, -1);
        break;
      }
      ASSERT_EQ(offset, want.rings[r - 1].first) << "ring " << r;
      EXPECT_EQ(HxsShapeGetSubPartSize(shape, offset, end, refs, count), want.rings[r - 1].second) << r;
      EXPECT_EQ(HxsShapeGetSubPartSize(shape, offset, end, nullptr, 0), want.rings[r - 1].second) << r;
    }
    sortedTrials += end > HXS_SORTED_WALK_THRESHOLD;
    closedTrials += wantCount > 0;
    HxsFree(refs);
    HxShapeFree(shape);
  }
  EXPECT_EQ(sortedTrials, 40);
  EXPECT_GE(closedTrials, 15);
}

}  // namespace
