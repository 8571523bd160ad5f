// Searches by measure and interpolation on small measured lines, system
// units (the shape's reference has M false origin 0 and one unit a
// measure), plus a seeded property check against a dense walk.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "hx_linear_reference.h"
#include "hx_status.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::LiveShape;
using P = std::vector<HxSimpleIntPoint>;
using M = std::vector<int64_t>;

class LinearReference : public hxtest::MemorySession {};

// Result shapes of a search, freed with the array.
struct Found {
  // Minus one can never equal an expected count, so a search that reports success without writing
  // the count is caught. Tests that expect a failure put 0 here before the call instead.
  int count = -1;
  HxShape **shapes = nullptr;
  // Runs on every way out of a test, including an early return from a failed ASSERT. A copied
  // Found would hand the same array to the free call twice, so each search gets a Found of its
  // own.
  ~Found() { HxShapeFreeArray(count, shapes); }
  // The low byte of the entity is its class; the mask drops higher bits such as
  // HX_ENTITY_MULTIPART. Gives the first match, or null if the class is absent. The shape still
  // belongs to this Found and must not outlive it.
  const HxShape *kind(int entityClass) const {
    for (int i = 0; i < count; ++i)
      if ((shapes[i]->entity & 0xFF) == entityClass) return shapes[i];
    return nullptr;
  }
};

// Null gives an empty list, so a kind that was not found compares equal to a case that expects
// none. Parts stay in one list, with their (-1, 0) separators.
P pts(const HxShape *s) { return s ? P(s->points, s->points + s->numPoints) : P{}; }
// Null is allowed here too, but a shape that is passed must carry measures, since m is read
// without a check.
M ms(const HxShape *s) { return s ? M(s->m, s->m + s->numPoints) : M{}; }

// Each segment is 100 long, so expected positions can be read off the measures: with 0 to 10 on
// the first segment, measure 5 is halfway, at x = 50.
const P kLine3{{0, 0}, {100, 0}, {200, 0}};

TEST_F(LinearReference, AlongAndBetweenCases) {
  // With measures 0, 20, 0 the range 5 to 12 covers x = 25 to 60 on the way up and 140 to 175 on
  // the way down, two parts with a separator between them. A stretch of constant measure comes
  // back as a line and adds no point, while a range that only touches a peak gives a point.
  const struct {
    const char *what;
    P line;
    M m;
    double lo, hi;  // lo == hi: FindAlong
    P points;
    P lines;
  } cases[] = {
      {"halfway on segment 1", kLine3, {0, 10, 20}, 5, 5, {{50, 0}}, {}},
      {"middle vertex once", kLine3, {0, 10, 20}, 10, 10, {{100, 0}}, {}},
      {"beyond the end", kLine3, {0, 10, 20}, 25, 25, {}, {}},
      {"there and back", kLine3, {0, 10, 0}, 5, 5, {{50, 0}, {150, 0}}, {}},
      {"descending", kLine3, {20, 10, 0}, 15, 15, {{50, 0}}, {}},
      {"constant run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {5, 5, 5, 8}, 5, 5, {}, {{0, 0}, {1, 0}, {2, 0}}},
      {"missing measure stops a segment", kLine3, {0, -1, 20}, 5, 5, {}, {}},
      {"rounds half away from zero", {{0, 0}, {1, 3}}, {0, 2}, 1, 1, {{1, 2}}, {}},
      {"between 10 and 20", kLine3, {0, 10, 30}, 10, 20, {}, {{100, 0}, {150, 0}}},
      {"between touches a peak", kLine3, {0, 10, 0}, 10, 20, {{100, 0}}, {}},
      {"between 5 and 12, both sides", kLine3, {0, 20, 0}, 5, 12, {},
       {{25, 0}, {60, 0}, {-1, 0}, {140, 0}, {175, 0}}},
      {"between covers all", kLine3, {0, 10, 20}, 0, 20, {}, kLine3},
  };
  for (const auto &c : cases) {
    LiveShape line(HX_ENTITY_LINE, c.line, {}, c.m);
    Found f;
    const int rc = c.lo == c.hi ? HxShapeFindAlong(line.get(), c.lo, &f.count, &f.shapes)
                                : HxShapeFindBetween(line.get(), c.lo, c.hi, &f.count, &f.shapes);
    ASSERT_EQ(rc, 0) << c.what;
    // Hits of one kind share one shape: two isolated points make one multipoint, not two shapes.
    // The count is therefore the number of kinds that the case expects, 0 to 2.
    EXPECT_EQ(f.count, (c.points.empty() ? 0 : 1) + (c.lines.empty() ? 0 : 1)) << c.what;
    if (f.count == 0) {
      EXPECT_EQ(f.shapes, nullptr) << c.what;
    }
    EXPECT_EQ(pts(f.kind(HX_ENTITY_POINT)), c.points) << c.what;
    EXPECT_EQ(pts(f.kind(HX_ENTITY_LINE)), c.lines) << c.what;
    if (c.points.size() > 1) {
      EXPECT_EQ(f.kind(HX_ENTITY_POINT)->entity, HX_ENTITY_POINT | HX_ENTITY_MULTIPART);
    }
    // Points from an exact search must carry the searched measure itself. The cast loses nothing
    // because the searched values in the table are whole numbers.
    if (c.lo == c.hi && !c.points.empty()) {
      for (int64_t v : ms(f.kind(HX_ENTITY_POINT))) EXPECT_EQ(v, static_cast<int64_t>(c.lo)) << c.what;
    }
  }
}

TEST_F(LinearReference, BetweenOrderOriginAndFailures) {
  // Measure rises to 20 and falls back, so every value from 0 up to but not including 20 is met
  // twice, once on each segment.
  LiveShape line(HX_ENTITY_LINE, kLine3, {}, {0, 20, 0});
  Found a, b, c, d;
  // The bounds may come in either order: 12 to 5 must find what 5 to 12 finds.
  ASSERT_EQ(HxShapeFindBetween(line.get(), 12, 5, &a.count, &a.shapes), 0);
  ASSERT_EQ(HxShapeFindBetween(line.get(), 5, 12, &b.count, &b.shapes), 0);
  ASSERT_EQ(a.count, b.count);
  EXPECT_EQ(pts(a.kind(HX_ENTITY_LINE)), pts(b.kind(HX_ENTITY_LINE)));
  // A range of no width must act like the exact search. Measure 3 of 20 lies 15 along the first
  // segment, and on the falling one 15 before its end, at 185.
  ASSERT_EQ(HxShapeFindBetween(line.get(), 3, 3, &c.count, &c.shapes), 0);
  ASSERT_EQ(HxShapeFindAlong(line.get(), 3, &d.count, &d.shapes), 0);
  EXPECT_EQ(pts(c.kind(HX_ENTITY_POINT)), pts(d.kind(HX_ENTITY_POINT)));
  EXPECT_EQ(pts(c.kind(HX_ENTITY_POINT)), (P{{15, 0}, {185, 0}}));

  // Below the origin: Along refuses, Between raises both to it.
  Found e, g;
  e.count = 0;
  EXPECT_EQ(HxShapeFindAlong(line.get(), -5, &e.count, &e.shapes), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(e.count, 0);
  EXPECT_EQ(e.shapes, nullptr);
  // Both bounds become 0, so this is again a range of no width; it meets only the two ends, where
  // the measure is 0.
  ASSERT_EQ(HxShapeFindBetween(line.get(), -7, -5, &g.count, &g.shapes), 0);
  EXPECT_EQ(pts(g.kind(HX_ENTITY_POINT)), (P{{0, 0}, {200, 0}}));

  Found h;
  h.count = 0;
  EXPECT_EQ(HxShapeFindAlong(line.get(), std::nan(""), &h.count, &h.shapes), HX_E_INVALID_VALUE);
  EXPECT_EQ(h.shapes, nullptr);
  EXPECT_EQ(HxShapeFindAlong(line.get(), 1, nullptr, &h.shapes), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeFindAlong(nullptr, 1, &h.count, &h.shapes), HX_E_INVALID_SHAPE_OBJECT);
  // None of the searches above, failed or not, may have changed the line they read.
  EXPECT_EQ(line.points(), kLine3);
}

TEST_F(LinearReference, AllocationFailuresLeaveNothing) {
  LiveShape line(HX_ENTITY_LINE, kLine3, {}, {0, 20, 0});
  // Each round lets one more allocation through before the failure. The first success ends the
  // loop, as the call then got by without meeting a failure; 12 caps the rounds.
  for (long long nth = 1; nth <= 12; ++nth) {
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    Found f;
    f.count = 0;
    const int rc = HxShapeFindBetween(line.get(), 5, 12, &f.count, &f.shapes);
    // Cleared before the checks, so that the fault cannot hit an allocation made after the search.
    hxp_fault_clear();
    if (rc == 0) break;
    EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.shapes, nullptr);
  }
}

TEST_F(LinearReference, Interpolate) {
  // Steps are counted from the first measure of a segment, not from multiples of the interval: 12
  // down to 0 by 5 gives 12, 7, 2, 0. The sign of the interval does not matter, a step that falls
  // on the end is not added twice, and a segment with a missing measure (-1) gets no steps.
  const struct {
    M m;
    double interval;
    M expected;
  } cases[] = {
      {{0, 12}, 5, {0, 5, 10, 12}},
      {{0, 12}, -5, {0, 5, 10, 12}},
      {{12, 0}, 5, {12, 7, 2, 0}},
      {{0, 10}, 5, {0, 5, 10}},
      {{0, -1}, 5, {0, -1}},
  };
  for (const auto &c : cases) {
    LiveShape line(HX_ENTITY_LINE, {{0, 0}, {120, 0}}, {}, c.m);
    LiveShape out(HX_ENTITY_NIL, {});
    ASSERT_EQ(HxShapeInterpolateByMeasures(line.get(), c.interval, out.get()), 0);
    EXPECT_EQ(out.m(), c.expected);
  }
  LiveShape line(HX_ENTITY_LINE, {{0, 0}, {120, 0}}, {}, {0, 12});
  LiveShape out(HX_ENTITY_NIL, {});
  EXPECT_EQ(HxShapeInterpolateByMeasures(line.get(), 0, out.get()), HX_E_INVALID_VALUE);
  // The interval is positive but smaller than one system unit of measure, and is refused just as
  // zero is.
  EXPECT_EQ(HxShapeInterpolateByMeasures(line.get(), 0.2, out.get()), HX_E_INVALID_VALUE);
  HxShapeSetReadOnly(out.get(), 1);
  const auto copied = out.points();
  EXPECT_EQ(HxShapeInterpolateByMeasures(line.get(), 5, out.get()), HX_E_READ_ONLY);
  EXPECT_EQ(out.points(), copied);
  HxShapeSetReadOnly(out.get(), 0);
  // In place: the input is its own result.
  ASSERT_EQ(HxShapeInterpolateByMeasures(line.get(), 5, line.get()), 0);
  // Steps 5 and 10 of 12 lie at 120 * 5 / 12 = 50 and 120 * 10 / 12 = 100.
  EXPECT_EQ(line.points(), (P{{0, 0}, {50, 0}, {100, 0}, {120, 0}}));
}

// Seeded random lines: every point FindAlong returns lies on a segment
// whose measures bracket the search, and interpolation adds exactly the
// steps strictly inside each segment.
TEST_F(LinearReference, RandomLinesAgreeWithDenseWalk) {
  const unsigned seed = 50;
  std::mt19937 rng(seed);
  // Neither range holds a negative number, so no random vertex looks like a separator and no
  // measure counts as missing. The checks for x == -1 below rely on this.
  std::uniform_int_distribution<int> coord(0, 1000), meas(0, 60);
  for (int trial = 0; trial < 40; ++trial) {
    // Gives 2 to 8 vertices. The walk below reads m[n - 2], so it needs at least two.
    const int n = 2 + trial % 7;
    P line;
    M m;
    for (int i = 0; i < n; ++i) {
      line.push_back({coord(rng), coord(rng)});
      m.push_back(meas(rng));
    }
    LiveShape s(HX_ENTITY_LINE, line, {}, m);
    const int64_t target = meas(rng);
    Found f;
    ASSERT_EQ(HxShapeFindAlong(s.get(), static_cast<double>(target), &f.count, &f.shapes), 0) << seed;
    // Dense walk: isolated crossings counted independently.
    size_t expected = 0;
    // A vertex on the target is counted by the segment that starts there, never by the one that
    // ends there, so it counts once. Runs of the target are left out, as they come back as lines:
    // for measures 5, 5, 8 and target 5 the first segment is skipped and the second sees that its
    // start ends a run, giving 0.
    for (int i = 0; i + 1 < n; ++i) {
      const int64_t a = m[i], b = m[i + 1];
      if (a == target && b == target) continue;
      if ((a < target && target < b) || (b < target && target < a)) ++expected;
      else if (a == target && (i == 0 || m[i - 1] != target)) ++expected;
    }
    // The last vertex starts no segment, so the loop above could not count it.
    if (m[n - 1] == target && m[n - 2] != target) ++expected;
    EXPECT_EQ(pts(f.kind(HX_ENTITY_POINT)).size(), expected) << "seed " << seed << " trial " << trial;
    for (const auto &v : ms(f.kind(HX_ENTITY_POINT))) EXPECT_EQ(v, target);

    // Between: every vertex found carries a measure inside the range, and
    // the pieces' lengths add up to the dense walk's length inside it.
    const int64_t lo = meas(rng) / 2, hi = lo + 1 + meas(rng) / 2;
    Found b;
    ASSERT_EQ(HxShapeFindBetween(s.get(), static_cast<double>(lo), static_cast<double>(hi), &b.count, &b.shapes), 0);
    for (int i = 0; i < b.count; ++i)
      for (int j = 0; j < b.shapes[i]->numPoints; ++j) {
        if (b.shapes[i]->points[j].x == -1) continue;
        EXPECT_GE(b.shapes[i]->m[j], lo) << "trial " << trial;
        EXPECT_LE(b.shapes[i]->m[j], hi) << "trial " << trial;
      }
    double inside = 0, found = 0;
    for (int i = 0; i + 1 < n; ++i) {
      const double dx = double(line[i + 1].x - line[i].x), dy = double(line[i + 1].y - line[i].y);
      const double len = std::hypot(dx, dy);
      const int steps = 4000;
      int hits = 0;
      // Samples the middle of 4000 equal slices; the share of hits is the share of the segment
      // inside the range. From 0 to 20 with range 5 to 12, slices 1000 to 2399 hit: 1400 of 4000,
      // or 35 percent.
      for (int k = 0; k < steps; ++k) {
        const double mm = m[i] + (m[i + 1] - m[i]) * (k + 0.5) / steps;
        hits += lo <= mm && mm <= hi;
      }
      inside += len * hits / steps;
    }
    if (const HxShape *l = b.kind(HX_ENTITY_LINE))
      for (int j = 0; j + 1 < l->numPoints; ++j) {
        // The jump from one part to the next is no piece of the line and must not add length.
        if (l->points[j].x == -1 || l->points[j + 1].x == -1) continue;
        found += std::hypot(double(l->points[j + 1].x - l->points[j].x), double(l->points[j + 1].y - l->points[j].y));
      }
    // The fixed allowance grows with the vertex count because cut ends are rounded to the grid;
    // the relative one leaves room for the sampling.
    EXPECT_NEAR(found, inside, 2.0 * n + inside * 1e-3) << "trial " << trial;

    LiveShape out(HX_ENTITY_NIL, {});
    ASSERT_EQ(HxShapeInterpolateByMeasures(s.get(), 7, out.get()), 0);
    M want{m[0]};
    // Counting starts anew at each vertex: 3, 20, 30 by 7 gives 3, 10, 17, 20, 27, 30. With equal
    // measures neither inner loop runs and only the end vertex is added.
    for (int i = 0; i + 1 < n; ++i) {
      for (int64_t v = m[i] + 7; m[i] < m[i + 1] && v < m[i + 1]; v += 7) want.push_back(v);
      for (int64_t v = m[i] - 7; m[i] > m[i + 1] && v > m[i + 1]; v -= 7) want.push_back(v);
      want.push_back(m[i + 1]);
    }
    // Verification may drop repeated vertices only for areas; a line keeps them.
    EXPECT_EQ(out.m(), want) << "trial " << trial;
  }
}

}  // namespace
