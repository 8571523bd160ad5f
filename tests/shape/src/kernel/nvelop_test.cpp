// The envelope after compaction, wherever the first deleted point,
// repeat or separator lies: the pass over plain points and the full
// compaction must give the same envelope.
#include <gtest/gtest.h>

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

}  // namespace
