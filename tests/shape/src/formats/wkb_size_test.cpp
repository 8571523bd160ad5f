// The well-known-binary size rule, counted by hand from the layout of each
// geometry: header 5, counts 4, 8 bytes per ordinate, and 4e + 1 bytes
// for each nested line or polygon header and count.
#include <gtest/gtest.h>

#include <vector>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxs_constructive.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using hxtest::LiveShape;
using P = HxSimpleIntPoint;

constexpr P kSep{-1, 0};

class WkbSize : public hxtest::MemorySession {};

TEST_F(WkbSize, ByTheRule) {
  struct Case {
    const char *what;
    int entity;
    std::vector<P> pts;
    bool z, m;
    int size;
  };
  const std::vector<P> square = ccw(0, 0, 10);
  const Case cases[] = {
      {"point", HX_ENTITY_POINT, {{1, 2}}, false, false, 21},
      {"point ZM", HX_ENTITY_POINT, {{1, 2}}, true, true, 37},
      {"multipoint of 3", 257, {{1, 2}, {3, 4}, {5, 6}}, false, false, 9 + 3 * 21},
      {"multipoint Z of 2", 257, {{1, 2}, {3, 4}}, true, false, 9 + 2 * 29},
      {"line of 3", HX_ENTITY_SIMPLE_LINE, {{1, 1}, {2, 3}, {4, 1}}, false, false, 9 + 48},
      {"line M of 2", HX_ENTITY_LINE, {{1, 1}, {2, 3}}, false, true, 9 + 48},
      {"multiline of 2", 260, {{1, 1}, {2, 2}, kSep, {5, 5}, {6, 7}, {8, 8}}, false, false, 9 + 2 * 9 + 5 * 16},
      // Each nested header is 9 bytes; the rule counts 13.
      {"multiline Z of three 2-point lines", 260, {{1, 1}, {2, 2}, kSep, {5, 5}, {6, 7}, kSep, {9, 9}, {9, 12}},
       true, false, 192},
      {"ring of 5", HX_ENTITY_AREA, square, false, false, 93},
      {"ring of 5 ZM", HX_ENTITY_AREA, square, true, true, 9 + 4 + 5 * 32},
      {"polygon with a hole", HX_ENTITY_AREA, cat({square, cw(2, 2, 3)}), false, false, 9 + 8 + 10 * 16},
      {"two polygons", 264, cat({square, {kSep}, ccw(20, 0, 5)}), false, false, 9 + 2 * 9 + 8 + 10 * 16},
      {"two polygons Z", 264, cat({square, {kSep}, ccw(20, 0, 5)}), true, false, 9 + 2 * 13 + 8 + 10 * 24},
      {"nil", HX_ENTITY_NIL, {}, false, false, 9},
  };
  for (const Case &c : cases) {
    LiveShape s(c.entity, c.pts, c.z ? std::vector<int64_t>(c.pts.size(), 1) : std::vector<int64_t>{},
                c.m ? std::vector<int64_t>(c.pts.size(), 1) : std::vector<int64_t>{});
    ASSERT_EQ(s.rc, 0) << c.what;
    int size = -1;
    ASSERT_EQ(HxShapeGetWkbSize(s.get(), &size), 0) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
  }
}

TEST_F(WkbSize, JoinedRingsAreCountedSeparatedAndLeftAlone) {
  // A clockwise loop joined at (0,5) to the square around it: written as
  // the square (6 points) and the hole (5 points).
  const std::vector<P> joined{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}, {5, 8},
                              {8, 5}, {5, 2},  {0, 5},   {0, 0}};
  LiveShape s(HX_ENTITY_AREA, joined);
  int size = -1;
  ASSERT_EQ(HxShapeGetWkbSize(s.get(), &size), 0);
  EXPECT_EQ(size, 9 + 2 * 4 + 11 * 16);
  EXPECT_EQ(s.points(), joined);
  EXPECT_EQ(HxShapeInclusionsAreRings(s.get()), 0);
  // Read-only shapes are counted the same way.
  ASSERT_EQ(HxShapeSetReadOnly(s.get(), 1), 0);
  ASSERT_EQ(HxShapeGetWkbSize(s.get(), &size), 0);
  EXPECT_EQ(size, 9 + 2 * 4 + 11 * 16);
  ASSERT_EQ(HxShapeSetReadOnly(s.get(), 0), 0);
}

TEST_F(WkbSize, Refusals) {
  LiveShape s(HX_ENTITY_POINT, {{1, 2}});
  EXPECT_EQ(HxShapeGetWkbSize(s.get(), nullptr), HX_E_NULL_ARGUMENT);
  HxShape dead = *s.get();
  dead.tag[0] = 0;
  int size = -1;
  EXPECT_EQ(HxShapeGetWkbSize(&dead, &size), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeGetWkbSize(nullptr, &size), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(size, -1);
}

}  // namespace
