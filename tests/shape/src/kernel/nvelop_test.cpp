// The envelope after compaction, wherever the first deleted point,
// repeat or separator lies: the pass over plain points and the full
// compaction must give the same envelope.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hx_status.h"
#include "hxs_kernel.h"
#include "shape_arrays.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::kSep;

constexpr HxSimpleIntPoint kDeleted{-1, -1};

TEST(Nvelop, EnvelopeWhereverCompactionStarts) {
  const struct Case {
    const char *name;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    int points;  // after compaction
    HxIntEnvelope envelope;
    int entityAfter;
  } cases[] = {
      {"plain ring", HX_ENTITY_AREA, {{2, 3}, {9, 1}, {7, 8}, {1, 6}, {2, 3}}, 5, {1, 1, 9, 8}, HX_ENTITY_AREA},
      {"deleted points at the end", HX_ENTITY_AREA, {{2, 3}, {9, 1}, {7, 8}, {2, 3}, kDeleted, kDeleted}, 4,
       {2, 1, 9, 8}, HX_ENTITY_AREA},
      {"the far point after deleted ones", HX_ENTITY_LINE, {{2, 3}, kDeleted, {40, 50}, {5, 5}}, 3, {2, 3, 40, 50},
       HX_ENTITY_LINE},
      {"the far point after a repeat", HX_ENTITY_LINE, {{2, 3}, {4, 4}, {4, 4}, {0, 70}}, 3, {0, 3, 4, 70},
       HX_ENTITY_LINE},
      {"trailing separator", HX_ENTITY_LINE, {{2, 3}, {4, 4}, {6, 1}, kSep}, 3, {2, 1, 6, 4}, HX_ENTITY_LINE},
      {"two parts", HX_ENTITY_LINE, {{2, 3}, {4, 4}, kSep, {8, 0}, {9, 9}}, 5, {2, 0, 9, 9},
       HX_ENTITY_LINE | HX_ENTITY_MULTIPART},
  };
  for (const Case &c : cases) {
    ArrayShape a(c.entity, c.pts);
    ASSERT_EQ(HxsNvelop(a.get()), 0) << c.name;
    EXPECT_EQ(a.shape.numPoints, c.points) << c.name;
    EXPECT_EQ(a.shape.envelope.xmin, c.envelope.xmin) << c.name;
    EXPECT_EQ(a.shape.envelope.ymin, c.envelope.ymin) << c.name;
    EXPECT_EQ(a.shape.envelope.xmax, c.envelope.xmax) << c.name;
    EXPECT_EQ(a.shape.envelope.ymax, c.envelope.ymax) << c.name;
    EXPECT_EQ(a.shape.entity, c.entityAfter) << c.name;
  }
}

// Each extreme at each position of a line, with a repeat, a deleted point
// or a second part starting at each position: the envelope is the one of
// the points kept, taken here point by point, whichever pass took them.
TEST(Nvelop, EnvelopeOfEveryExtremeAtEveryPosition) {
  constexpr int kPoints = 13;
  enum Break { kNone, kRepeat, kDeletedPoint, kSecondPart };
  for (const Break kind : {kNone, kRepeat, kDeletedPoint, kSecondPart})
    for (int extreme = 0; extreme < kPoints; ++extreme)
      for (int at = 1; at < kPoints - 2; ++at) {
        std::vector<HxSimpleIntPoint> pts;
        for (int i = 0; i < kPoints; ++i) pts.push_back({100 + 3 * i, 200 + (i % 4) * 5});
        // A far point below left, then one above right two places on.
        pts[static_cast<size_t>(extreme)] = {1, 2};
        pts[static_cast<size_t>((extreme + 2) % kPoints)] = {900, 800};
        if (kind == kRepeat) pts.insert(pts.begin() + at, pts[static_cast<size_t>(at - 1)]);
        if (kind == kDeletedPoint) pts.insert(pts.begin() + at, kDeleted);
        if (kind == kSecondPart) {
          if (at < 2) continue;  // a part holds two points at least
          pts.insert(pts.begin() + at, kSep);
        }
        HxIntEnvelope want{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
        for (const HxSimpleIntPoint &p : pts) {
          if (p.x == -1) continue;
          want = {std::min(want.xmin, p.x), std::min(want.ymin, p.y), std::max(want.xmax, p.x), std::max(want.ymax, p.y)};
        }
        ArrayShape a(HX_ENTITY_LINE, pts);
        ASSERT_EQ(HxsNvelop(a.get()), 0) << kind << " " << extreme << " " << at;
        EXPECT_EQ(a.shape.numPoints, kind == kNone || kind == kSecondPart ? static_cast<int>(pts.size()) : kPoints);
        EXPECT_EQ(a.shape.envelope.xmin, want.xmin) << kind << " " << extreme << " " << at;
        EXPECT_EQ(a.shape.envelope.ymin, want.ymin) << kind << " " << extreme << " " << at;
        EXPECT_EQ(a.shape.envelope.xmax, want.xmax) << kind << " " << extreme << " " << at;
        EXPECT_EQ(a.shape.envelope.ymax, want.ymax) << kind << " " << extreme << " " << at;
      }
}

}  // namespace
