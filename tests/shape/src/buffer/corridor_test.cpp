// The corridor buffer: circles, bands, offsets of rings, loop removal,
// joins and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "buffer_checks.hpp"
#include "hx_status.h"
#include "hxs_arcs.h"
#include "hxs_buffer.h"
#include "memory_session.hpp"
#include "shape/src/buffer/buffer_common.hpp"

namespace {

using buffertest::Points;

struct Piece {
  HxShape shape{};
  Points points;
  Piece(int entity, Points p) : points(std::move(p)) {
    shape.entity = static_cast<int16_t>(entity);
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    shape.capacity = shape.numPoints;
    HxIntEnvelope &e = shape.envelope;
    e = {INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (const auto &q : points) {
      e.xmin = std::min(e.xmin, q.x);
      e.ymin = std::min(e.ymin, q.y);
      e.xmax = std::max(e.xmax, q.x);
      e.ymax = std::max(e.ymax, q.y);
    }
  }
};

class Corridor : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    MemorySession::SetUp();
    circle.n = 96;
    circle.entries = entries;
    ASSERT_EQ(HxsGenerateCircleTemplate(&circle), 0);
  }
  // The outline, or the status as the only point's x.
  Points outline(int entity, const Points &p, double d, int join = HXS_JOIN_GAPS, int capacity = 4096) {
    Piece piece(entity, p);
    Points out(static_cast<size_t>(capacity));
    rc = HxsCorBuf(&piece.shape, d, out.data(), capacity, &circle, join);
    out.resize(static_cast<size_t>(std::max(rc, 0)));
    return out;
  }
  HxsTemplateEntry entries[96];
  HxsCircleTemplate circle{};
  int rc = 0;
};

TEST_F(Corridor, PointIsOneTemplateCircle) {
  const Points c = outline(HX_ENTITY_POINT, {{5000, 7000}}, 1000.4);
  ASSERT_GT(rc, 90);
  EXPECT_TRUE(c.front() == (HxSimpleIntPoint{6000, 7000})) << "due east at (int64)(d + 0.5)";
  EXPECT_TRUE(c.front() == c.back());
  for (const auto &p : c) EXPECT_NEAR(buffertest::distance(p, {5000, 7000}), 1000.4, 2.0);
  const double area = buffertest::ringArea(c);
  // Between the n-gons, up to the grid rounding of a unit in the radius.
  EXPECT_GE(area, buffertest::inscribedArea(1000.4 - 1, 96));
  EXPECT_LE(area, buffertest::circumscribedArea(1000.4 + 1, 96));
}

TEST_F(Corridor, TwoPointLineIsABand) {
  const double d = 1000;
  const Points c = outline(HX_ENTITY_SIMPLE_LINE, {{10000, 10000}, {20000, 10000}}, d);
  ASSERT_GT(rc, 0);
  EXPECT_TRUE(c.front() == c.back());
  EXPECT_TRUE(c.front() == (HxSimpleIntPoint{10000, 9000})) << "the right-hand side's start";
  EXPECT_TRUE(std::find(c.begin(), c.end(), HxSimpleIntPoint{20000, 9000}) != c.end());
  EXPECT_TRUE(std::find(c.begin(), c.end(), HxSimpleIntPoint{20000, 11000}) != c.end());
  EXPECT_TRUE(std::find(c.begin(), c.end(), HxSimpleIntPoint{10000, 11000}) != c.end());
  // Two sides plus two half circles of the 96-gon.
  const double area = buffertest::ringArea(c);
  EXPECT_GE(area, 2 * d * 10000 + buffertest::inscribedArea(d - 1, 96));
  EXPECT_LE(area, 2 * d * 10000 + buffertest::circumscribedArea(d + 1, 96));
  EXPECT_EQ(buffertest::properCrossings(c), 0);
}

TEST_F(Corridor, LoopsAreCutOff) {
  struct Case {
    const char *name;
    int entity;
    Points p;
    double d;
  };
  const Case cases[] = {
      {"doubles back", HX_ENTITY_SIMPLE_LINE, {{10000, 10000}, {30000, 10000}, {10000, 10500}}, 1000},
      {"zig-zag", HX_ENTITY_SIMPLE_LINE,
       {{10000, 10000}, {14000, 13000}, {18000, 10000}, {22000, 13000}, {26000, 10000}}, 1500},
      {"spiral in", HX_ENTITY_SIMPLE_LINE,
       {{10000, 10000}, {30000, 10000}, {30000, 30000}, {12000, 30000}, {12000, 14000}, {26000, 14000},
        {26000, 26000}},
       1200},
      {"square ring", HX_ENTITY_AREA, {{10000, 10000}, {20000, 10000}, {20000, 20000}, {10000, 20000}, {10000, 10000}},
       800},
      {"notched ring", HX_ENTITY_AREA,
       {{10000, 10000}, {20000, 10000}, {20000, 20000}, {15500, 20000}, {15500, 12000}, {14500, 12000},
        {14500, 20000}, {10000, 20000}, {10000, 10000}},
       800},
      // Sides of 2^27 units and more: side tests beyond exact doubles.
      {"zig-zag, long sides", HX_ENTITY_SIMPLE_LINE,
       {{100000000, 100000000}, {300000000, 250000000}, {500000000, 100000000}, {700000000, 250000000},
        {900000000, 100000000}},
       75000000},
      {"spiral in, long sides", HX_ENTITY_SIMPLE_LINE,
       {{100000000, 100000000}, {300000000, 100000000}, {300000000, 300000000}, {120000000, 300000000},
        {120000000, 140000000}, {260000000, 140000000}, {260000000, 260000000}},
       12000000},
  };
  for (const Case &c : cases) {
    for (const int join : {HXS_JOIN_GAPS, HXS_JOIN_ARCS}) {
      const Points o = outline(c.entity, c.p, c.d, join);
      ASSERT_GT(rc, 0) << c.name;
      EXPECT_TRUE(o.front() == o.back()) << c.name;
      EXPECT_EQ(buffertest::properCrossings(o), 0) << c.name << " join " << join;
      EXPECT_GT(buffertest::ringArea(o), 0) << c.name;
    }
  }
}

// Runs whose offsets cross where the look-ahead must not jump: a crossing
// inside the buffer (a later offset meets the current one behind a convex
// corner, whose arc would be cut off), and crossings at an arc's very end
// that round to just beyond it. The outline is simple, keeps every vertex
// at the distance from the run, and has the area of GEOS 3.11's buffer of
// the same line (quadSegs 24), up to the polygons of the arcs.
TEST_F(Corridor, CrossingsInsideTheBufferAreNoLoops) {
  struct Case {
    const char *name;
    Points p;
    double d;
    double geosArea;
  };
  const Case cases[] = {
      {"later offset behind a corner",
       {{1000614, 1007302}, {999950, 1003935}, {999391, 1001183}, {998214, 998891}, {1000620, 996472},
        {1004046, 994805}, {1004035, 991809}, {1007175, 991235}, {1006730, 987776}, {1006384, 986301}},
       5295.99, 362562639},
      {"corner arcs meeting at a flat angle",
       {{995063, 993712}, {996855, 994974}, {997452, 994761}, {997627, 993421}, {998647, 994461}, {999036, 992799},
        {999821, 993291}, {1000423, 994716}, {1001130, 994006}, {1001691, 994391}, {1003055, 992762},
        {1004142, 992522}},
       2923.33, 93012142},
      {"arcs crossing at an arc's end",
       {{999893, 999406}, {1000270, 999419}, {1000279, 999483}, {1000263, 999561}, {1000278, 999600},
        {1000038, 999867}, {1000004, 999871}, {999937, 999967}, {999635, 1000155}, {999932, 1000250}},
       306.753, 1235030},
  };
  for (const Case &c : cases) {
    for (const int join : {HXS_JOIN_GAPS, HXS_JOIN_ARCS}) {
      const Points o = outline(HX_ENTITY_SIMPLE_LINE, c.p, c.d, join);
      ASSERT_GT(rc, 0) << c.name;
      EXPECT_TRUE(o.front() == o.back()) << c.name;
      EXPECT_EQ(buffertest::properCrossings(o), 0) << c.name << " join " << join;
      EXPECT_NEAR(buffertest::ringArea(o), c.geosArea, 0.005 * c.geosArea) << c.name << " join " << join;
      double nearest = c.d;
      for (const auto &q : o) nearest = std::min(nearest, buffertest::distanceToLine(q, c.p));
      EXPECT_GT(nearest, 0.99 * c.d) << c.name << " join " << join << ": an outline vertex inside the buffer";
    }
  }
}

TEST_F(Corridor, ClosedLineOfNegativeAreaIsBufferedTheOtherWay) {
  const Points ccw = {{10000, 10000}, {20000, 10000}, {20000, 20000}, {10000, 20000}, {10000, 10000}};
  Points cw = ccw;
  std::reverse(cw.begin(), cw.end());
  const Points a = outline(HX_ENTITY_SIMPLE_LINE, ccw, 700), b = outline(HX_ENTITY_SIMPLE_LINE, cw, 700);
  ASSERT_GT(a.size(), 0u);
  EXPECT_EQ(a.size(), b.size());
  EXPECT_DOUBLE_EQ(buffertest::ringArea(a), buffertest::ringArea(b));
  // The outward offset of the square: sides plus four quarter circles.
  EXPECT_GE(buffertest::ringArea(a), 1e8 + 4 * 700 * 1e4 + buffertest::inscribedArea(700 - 1, 96));
  EXPECT_LE(buffertest::ringArea(a), 1e8 + 4 * 700 * 1e4 + buffertest::circumscribedArea(700 + 1, 96));
}

TEST_F(Corridor, FilteredToNothingIsTheEnvelopeDiagonal) {
  // A sliver ring that filters to fewer than 4 points.
  const Points ring = {{10000, 10000}, {20000, 10001}, {30000, 10000}, {20000, 10002}, {10000, 10000}};
  const Points o = outline(HX_ENTITY_AREA, ring, 500);
  const Points band = outline(HX_ENTITY_SIMPLE_LINE, {{10000, 10000}, {30000, 10002}}, 500);
  ASSERT_GT(o.size(), 0u);
  EXPECT_EQ(o, band);
}

// A flat start leaves out the half disc beyond the line's first point and
// nothing else, and only where no other edge of the outline reaches its
// chord; otherwise the outline is the one with the half circle.
TEST_F(Corridor, FlatStartDropsTheFirstHalfDiscWhereNothingElseReachesIt) {
  const double d = 1000;
  struct Case {
    const char *what;
    Points line;
    bool flattened;
  };
  const Case cases[] = {
      {"two points", {{10000, 10000}, {20000, 10000}}, true},
      {"bent line", {{10000, 10000}, {20000, 10000}, {25000, 15000}}, true},
      {"zigzag", {{10000, 10000}, {12000, 11500}, {14000, 10200}, {16000, 11800}}, true},
      {"hook back past the start", {{10000, 10000}, {20000, 10000}, {20000, 11500}, {9500, 11500}}, false},
      {"hook back clear of the start", {{10000, 10000}, {20000, 10000}, {20000, 12500}, {10000, 12500}}, true},
      {"hook back beside the start", {{10000, 10000}, {20000, 10000}, {20000, 11800}, {10000, 11800}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Points full = outline(HX_ENTITY_SIMPLE_LINE, c.line, d);
    ASSERT_GT(rc, 0);
    Piece piece(HX_ENTITY_SIMPLE_LINE, c.line);
    Points flat(4096);
    const int n = hxs::buffer::corridorOutline(&piece.shape, d, flat.data(), 4096, &circle, HXS_JOIN_GAPS, true);
    ASSERT_GT(n, 0);
    flat.resize(static_cast<size_t>(n));
    if (!c.flattened) {
      EXPECT_TRUE(flat == full);
      continue;
    }
    EXPECT_TRUE(flat.front() == flat.back());
    EXPECT_EQ(buffertest::properCrossings(flat), 0);
    // Nothing of the half circle is left: no point within reach of the
    // first point lies behind it along the first segment.
    const HxSimpleIntPoint v = c.line[0], w = c.line[1];
    const double ux = static_cast<double>(w.x - v.x), uy = static_cast<double>(w.y - v.y);
    const double len = std::hypot(ux, uy);
    for (const auto &p : flat)
      if (buffertest::distance(p, v) <= d + 2) {
        EXPECT_GE((static_cast<double>(p.x - v.x) * ux + static_cast<double>(p.y - v.y) * uy) / len, -1.0);
      }
    // The rest of the outline is kept point for point.
    for (const auto &p : flat) EXPECT_TRUE(std::find(full.begin(), full.end(), p) != full.end());
    const double lost = buffertest::ringArea(full) - buffertest::ringArea(flat);
    // Less than the half 96-gon where the arc's ends fall between its
    // corners, more than the half 48-gon.
    EXPECT_GE(lost, buffertest::inscribedArea(d - 1, 48) / 2);
    EXPECT_LE(lost, buffertest::circumscribedArea(d + 1, 96) / 2);
  }
}

TEST_F(Corridor, Refusals) {
  struct Case {
    const char *name;
    int entity;
    Points p;
    double d;
    int capacity;
    int expected;
  };
  const Case cases[] = {
      {"multipoint", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{100, 100}, {200, 200}}, 5, 4096,
       HX_E_INVALID_ENTITY_TYPE},
      {"line", HX_ENTITY_LINE, {{100, 100}, {200, 200}}, 5, 4096, HX_E_INVALID_ENTITY_TYPE},
      {"distance below 1", HX_ENTITY_POINT, {{100, 100}}, 0.99, 4096, HX_E_BUFFER_OUT_OF_BOUNDS},
      // The outline would reach x = -1 at the rounded distance 56.
      {"rounded reach leaves the range", HX_ENTITY_POINT, {{55, 1000}}, 55.5, 4096, HX_E_BUFFER_OUT_OF_BOUNDS},
      {"reach near 2^53", HX_ENTITY_POINT, {{1000, (int64_t{1} << 53) - 50}}, 55.5, 4096,
       HX_E_BUFFER_OUT_OF_BOUNDS},
      {"ring under 4 points", HX_ENTITY_AREA, {{100, 100}, {200, 200}, {100, 100}}, 5, 4096, HX_E_INVALID_SHAPE},
      {"line under 2 points", HX_ENTITY_SIMPLE_LINE, {{100, 100}}, 5, 4096, HX_E_INVALID_SHAPE},
      {"closed line of zero area", HX_ENTITY_SIMPLE_LINE,
       {{1000, 1000}, {2000, 2000}, {2000, 1000}, {1000, 2000}, {1000, 1000}}, 5, 4096, HX_E_INVALID_SHAPE},
      {"point in too small an array", HX_ENTITY_POINT, {{1000, 1000}}, 50, 96, HX_E_TOO_MANY_POINTS},
      {"line in too small an array", HX_ENTITY_SIMPLE_LINE, {{1000, 1000}, {2000, 1500}, {3000, 1000}}, 50, 20,
       HX_E_TOO_MANY_POINTS},
  };
  for (const Case &c : cases) {
    outline(c.entity, c.p, c.d, HXS_JOIN_GAPS, c.capacity);
    EXPECT_EQ(rc, c.expected) << c.name;
  }
  // Accepted at the edge: the rounded reach 57 fits at x = 57.
  outline(HX_ENTITY_POINT, {{57, 1000}}, 55.5);
  EXPECT_GT(rc, 0);
}

TEST_F(Corridor, NoMemoryForTheFilteredRun) {
  // A run too long for the stack takes two blocks, the filtered run and the
  // records; a short one takes none.
  Points zigzag;
  for (int i = 0; i < 40; ++i) zigzag.push_back({1000 + 1000 * i, i % 2 ? 1500 : 1000});
  const Points whole = outline(HX_ENTITY_SIMPLE_LINE, zigzag, 50);
  ASSERT_GT(rc, 0);
  for (int nth : {1, 2}) {
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    outline(HX_ENTITY_SIMPLE_LINE, zigzag, 50);
    EXPECT_EQ(rc, HX_E_NO_MEMORY) << "allocation " << nth;
  }
  hxp_fault_clear();
  long long before = calls(HXP_SVC_MEMORY_ALLOC);
  EXPECT_EQ(outline(HX_ENTITY_SIMPLE_LINE, zigzag, 50), whole);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, 2);
  before = calls(HXP_SVC_MEMORY_ALLOC);
  const Points shortRun = outline(HX_ENTITY_SIMPLE_LINE, {{1000, 1000}, {2000, 1500}, {3000, 1000}}, 50);
  EXPECT_GT(rc, 0);
  EXPECT_EQ(shortRun.front(), shortRun.back());
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, 0);
}


// The outline's rounding of small moves against the library's llround:
// halves, the doubles just below them, whole numbers beyond 2^52, and
// seeded values of every size.
TEST(RoundHalfAway, AgreesWithLlround) {
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                                -0.49999999999999994, 1.4999999999999998, -2.5000000000000004, 1.9999999999999998,
                                4503599627370495.5, -4503599627370495.5, 4503599627370497.0, 9007199254740993.0,
                                -1e18, 9.2e18};
  std::mt19937_64 rng(7123);
  std::uniform_real_distribution<double> small(-3, 3), exponent(-8, 62);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(small(rng));
    values.push_back((i % 2 ? -1 : 1) * std::exp2(exponent(rng)));
  }
  for (const double v : values) ASSERT_EQ(hxs::buffer::roundHalfAway(v), std::llround(v)) << std::hexfloat << v;
}


// The outline's short moves along a segment against llround of hypot's
// direction: seeded vectors of every size, and vectors whose coordinates
// of the move come within 1e-9 of a half (near multiples of sqrt 15 and
// of sqrt 7 / 3, where one coordinate of a move by 2 is a quarter or
// three quarters of it, and as near as Pell's equation gets them), where
// the two lengths must not disagree.
TEST(GridMove, AgreesWithLlroundOfTheHypotDirection) {
  std::vector<std::pair<double, double>> vectors = {{1, 0}, {0, -1}, {3, 4}, {-5, 12}, {1, 1}, {-1, 1}};
  std::mt19937_64 rng(7123);
  std::uniform_int_distribution<int64_t> any(-(int64_t{1} << 52), int64_t{1} << 52), small(-3000, 3000);
  for (int i = 0; i < 20000; ++i) {
    vectors.push_back({static_cast<double>(small(rng)), static_cast<double>(small(rng))});
    vectors.push_back({static_cast<double>(any(rng)), static_cast<double>(any(rng) >> (i % 50))});
  }
  // Solutions of x^2 - 15 y^2 = 1 and x^2 - 7 y^2 = 1 put a coordinate of
  // the move by 2 within 1 / (64 y^2) of 0.5 and of 1.5: as near as doubles
  // can tell.
  for (int64_t x = 4, y = 1; y < (int64_t{1} << 44); std::tie(x, y) = std::pair(4 * x + 15 * y, x + 4 * y))
    vectors.push_back({static_cast<double>(y), static_cast<double>(x)});
  for (int64_t x = 8, y = 3; y < (int64_t{1} << 44); std::tie(x, y) = std::pair(8 * x + 21 * y, 3 * x + 8 * y))
    vectors.push_back({static_cast<double>(3 * y), -static_cast<double>(x)});
  int nearHalves = 0;
  for (const double ratio : {std::sqrt(15.0), std::sqrt(7.0) / 3}) {
    for (int64_t x = 1; x < 40000000; x = x * 21 / 20 + 1) {
      const double y = std::round(static_cast<double>(x) * ratio);
      for (const double dy : {y - 1, y, y + 1}) vectors.push_back({static_cast<double>(x), -dy});
    }
  }
  for (const auto &[dx, dy] : vectors) {
    if (dx == 0 && dy == 0) continue;
    const double len = std::hypot(dx, dy);
    const double vx = dx / len * 2, vy = dy / len * 2;
    const hxs::buffer::GridMove m = hxs::buffer::gridMove(dx, dy, 2);
    ASSERT_EQ(m.x, std::llround(vx)) << dx << " " << dy;
    ASSERT_EQ(m.y, std::llround(vy)) << dx << " " << dy;
    for (const double v : {vx, vy}) nearHalves += std::fabs(std::fabs(v) - std::floor(std::fabs(v)) - 0.5) < 1e-9;
  }
  std::printf("grid moves: %zu vectors, %d coordinates next to a half\n", vectors.size(), nearHalves);
  EXPECT_GT(nearHalves, 0);
}

}  // namespace
