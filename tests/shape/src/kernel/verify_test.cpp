// Shape verification: verdicts by entity kind, the repairs by rebuild,
// re-verification of verified shapes, the caller's allocator, and
// allocation failures at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape/src/kernel/verify_state.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::LiveShape;
using Pts = std::vector<HxSimpleIntPoint>;
using Zs = std::vector<int64_t>;

constexpr HxSimpleIntPoint kSep{-1, 0};

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;

// Parts of a verified area: runs between separators.
std::vector<Pts> partsOf(const Pts &pts) {
  std::vector<Pts> parts(1);
  for (const HxSimpleIntPoint &p : pts) {
    if (p.x == -1 && p.y == 0)
      parts.emplace_back();
    else
      parts.back().push_back(p);
  }
  return parts;
}

// The ring without its closing point, turned to its least rotation (by
// x, then y, vertex by vertex), so that rings compare whatever vertex they
// were started at, also where they pass their least vertex twice.
Pts canonical(Pts ring) {
  ring.pop_back();
  const auto less = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  Pts best = ring;
  for (size_t k = 1; k < ring.size(); ++k) {
    std::rotate(ring.begin(), ring.begin() + 1, ring.end());
    if (std::lexicographical_compare(ring.begin(), ring.end(), best.begin(), best.end(), less)) best = ring;
  }
  return best;
}

class Verify : public hxtest::MemorySession {};

// A square of side 1000 with `count` holes of side 4 on a grid of 20; the
// last hole, when `last` is set, at that offset from the one before it.
Pts manyHoles(int count, const HxSimpleIntPoint *last = nullptr) {
  Pts pts = ccw(0, 0, 1000);
  HxSimpleIntPoint at{};
  for (int i = 0; i < count; ++i) {
    at = i + 1 == count && last != nullptr ? HxSimpleIntPoint{at.x + last->x, at.y + last->y}
                                           : HxSimpleIntPoint{10 + 20 * (i % 40), 10 + 20 * (i / 40)};
    const Pts hole = cw(at.x, at.y, 4);
    pts.insert(pts.end(), hole.begin(), hole.end());
  }
  return pts;
}

// `count` squares of side 10 as parts on a grid of 20, each with a hole of
// side 4; `extra` appended as a part of its own.
Pts manyParts(int count, const Pts &extra = {}) {
  Pts pts;
  for (int i = 0; i < count; ++i) {
    const int64_t x = 20 * (i % 10), y = 20 * (i / 10);
    if (!pts.empty()) pts.push_back(kSep);
    pts = cat({pts, ccw(x, y, 10), cw(x + 3, y + 3, 4)});
  }
  if (!extra.empty()) pts = cat({pts, {kSep}, extra});
  return pts;
}

// Every ring of a shape run the other way round.
Pts turned(Pts pts) {
  for (auto first = pts.begin(); first != pts.end();) {
    auto end = std::find_if(first + 1, pts.end(), [&](const HxSimpleIntPoint &p) { return p == *first; });
    if (end == pts.end()) break;
    std::reverse(first, end + 1);
    first = end + 1;
    if (first != pts.end() && *first == kSep) ++first;
  }
  return pts;
}

// Twice the area of a closed ring, exactly.
int64_t twiceArea(const Pts &ring) {
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i) sum += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  return sum;
}

TEST_F(Verify, VerdictsByKind) {
  struct Case {
    const char *name;
    int entity;
    Pts pts;
    Zs z;
    int rc;
    double area;  // on success
  };
  const Pts bowtieLine{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  // Two triangles that meet only at (10, 5), each with a hole touching it
  // there: the holes of two parts touch.
  const Pts touchingHoles{{0, 0}, {10, 5}, {0, 10}, {0, 0}, {10, 5}, {6, 4}, {6, 6}, {10, 5}, kSep,
                          {10, 5}, {20, 0}, {20, 10}, {10, 5}, {10, 5}, {14, 6}, {14, 4}, {10, 5}};
  // Slanted edges, an odd and an even number of them, measured by square
  // roots.
  std::mt19937_64 rng(7);
  const Pts starOdd = hxtest::starRing(rng, 41, 500, 500, 200, 400), starEven = hxtest::starRing(rng, 40, 500, 500, 200, 400);
  const HxSimpleIntPoint crossing{2, 2}, corner{4, 4};
  const Case cases[] = {
      {"nil", HX_ENTITY_NIL, {}, {}, 0, 0},
      {"star of an odd number of edges", HX_ENTITY_AREA, starOdd, {}, 0, twiceArea(starOdd) / 2.0},
      {"star of an even number of edges", HX_ENTITY_AREA, starEven, {}, 0, twiceArea(starEven) / 2.0},
      {"64 holes", HX_ENTITY_AREA, manyHoles(64), {}, 0, 1e6 - 64 * 16},
      {"65 holes", HX_ENTITY_AREA, manyHoles(65), {}, 0, 1e6 - 65 * 16},
      {"70 holes, two crossing", HX_ENTITY_AREA, manyHoles(70, &crossing), {}, HX_E_SELF_INTERSECTING, 0},
      {"70 holes, two touching at a corner", HX_ENTITY_AREA, manyHoles(70, &corner), {}, 0, 1e6 - 70 * 16},
      // Rings enough to place them through the tree over their boxes.
      {"70 parts with holes", HX_ENTITY_AREA, manyParts(70), {}, 0, 70 * 84},
      {"70 parts, a hole in another part", HX_ENTITY_AREA, cat({manyParts(70), cw(21, 1, 2)}), {},
       HX_E_INVALID_OUTER_SHELL, 0},
      {"70 parts, one inside another", HX_ENTITY_AREA, manyParts(70, ccw(41, 1, 1)), {}, HX_E_OUTER_SHELLS_OVERLAP, 0},
      {"70 parts, one in another's hole", HX_ENTITY_AREA, manyParts(70, ccw(64, 4, 2)), {}, 0, 70 * 84 + 4},
      {"70 parts turned the other way", HX_ENTITY_AREA, turned(manyParts(70)), {}, 0, 70 * 84},
      {"70 parts, a hole far from every part", HX_ENTITY_AREA, cat({manyParts(70), cw(500, 500, 2)}), {},
       HX_E_INVALID_OUTER_SHELL, 0},
      // Touching four parts at their corners: repaired by the rebuild.
      {"70 parts, one touching others at corners", HX_ENTITY_AREA, manyParts(70, ccw(10, 10, 10)), {}, 0,
       70 * 84 + 100},
      {"70 parts, two crossing", HX_ENTITY_AREA, manyParts(70, ccw(185, 125, 10)), {}, HX_E_SELF_INTERSECTING, 0},
      {"line crossing itself", HX_ENTITY_LINE, bowtieLine, {}, 0, 0},
      {"simple line crossing itself", HX_ENTITY_SIMPLE_LINE, bowtieLine, {}, HX_E_SELF_INTERSECTING, 0},
      {"closed simple line", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}, {10, 10}, {0, 0}}, {}, 0, 0},
      {"simple line touching itself inside", HX_ENTITY_SIMPLE_LINE,
       {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {}, HX_E_SELF_INTERSECTING, 0},
      {"simple line end on its inside", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}, {10, 10}, {5, 0}}, {},
       HX_E_SELF_INTERSECTING, 0},
      {"simple line doubling back", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}, {5, 0}}, {}, HX_E_SELF_INTERSECTING, 0},
      {"simple line parts end to end", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 5}, kSep, {5, 5}, {10, 0}}, {}, 0, 0},
      {"simple line parts crossing", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 10}, kSep, {0, 10}, {10, 0}}, {},
       HX_E_SELF_INTERSECTING, 0},
      // A line with Z is simple in plan, its steps in height alone
      // passing as one vertex.
      {"3D line crossing at two heights", HX_ENTITY_SIMPLE_LINE, bowtieLine, {0, 0, 5, 5}, HX_E_SELF_INTERSECTING, 0},
      {"3D line crossing at one height", HX_ENTITY_SIMPLE_LINE, bowtieLine, {0, 10, 10, 0}, HX_E_SELF_INTERSECTING, 0},
      {"3D line stepping in height", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 0}, {5, 0}, {5, 0}, {10, 5}}, {0, 0, 5, 2, 2}, 0, 0},
      {"3D line closed in plan by a step", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 0}, {0, 0}},
       {0, 1, 1, 1, 1, 2}, 0, 0},
      {"3D line touching itself at a step", HX_ENTITY_SIMPLE_LINE,
       {{0, 0}, {5, 5}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, {0, 0, 1, 1, 1, 7, 7}, HX_E_SELF_INTERSECTING, 0},
      {"3D line doubling back after a step", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}, {10, 0}, {5, 0}}, {0, 0, 3, 3},
       HX_E_SELF_INTERSECTING, 0},
      {"3D line parts meeting end to end at two heights", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 5}, kSep, {5, 5}, {10, 0}},
       {0, 1, 0, 4, 4}, 0, 0},
      {"clockwise square", HX_ENTITY_AREA, cw(0, 0, 10), {}, 0, 100},
      {"square with hole", HX_ENTITY_AREA, cat({ccw(0, 0, 10), cw(2, 2, 4)}), {}, 0, 84},
      {"hole outside", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 5), cw(30, 30, 2)}), {},
       HX_E_INVALID_OUTER_SHELL, 0},
      {"hole in another part", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 5), cw(2, 2, 6)}), {},
       HX_E_INVALID_OUTER_SHELL, 0},
      {"hole in the notch of an L", HX_ENTITY_AREA,
       cat({{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}}, cw(6, 6, 2)}), {}, HX_E_INVALID_OUTER_SHELL, 0},
      {"nested outer rings", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, ccw(2, 2, 4)}), {},
       HX_E_OUTER_SHELLS_OVERLAP, 0},
      {"island in a hole", HX_ENTITY_AREA, cat({ccw(0, 0, 10), cw(2, 2, 6), {kSep}, ccw(4, 4, 2)}), {}, 0, 68},
      {"crossing holes", HX_ENTITY_AREA, cat({ccw(0, 0, 10), cw(2, 2, 4), cw(4, 4, 4)}), {}, HX_E_SELF_INTERSECTING, 0},
      {"symmetric bowtie", HX_ENTITY_AREA, {{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}, {}, HX_E_ZERO_AREA, 0},
      {"bowtie", HX_ENTITY_AREA, {{0, 0}, {10, 10}, {10, 0}, {0, 12}, {0, 0}}, {}, HX_E_SELF_INTERSECTING, 0},
      {"spike over part of an edge", HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {10, 5}, {0, 10}, {0, 0}}, {},
       HX_E_SELF_INTERSECTING, 0},
      // Touches inside an edge: the edge is split there and the touch
      // repaired as one at a vertex; a ring passing through the edge at
      // its vertex crosses it.
      {"hole's vertex on an outer edge", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {{5, 0}, {6, 3}, {4, 3}, {5, 0}}}), {}, 0, 97},
      {"outer vertex on a hole's edge", HX_ENTITY_AREA,
       cat({{{0, 0}, {10, 0}, {10, 10}, {5, 6}, {0, 10}, {0, 0}}, {{3, 6}, {7, 6}, {5, 4}, {3, 6}}}), {}, 0, 76},
      {"hole's vertex on another hole's edge", HX_ENTITY_AREA,
       cat({ccw(0, 0, 30), cw(5, 5, 5), {{10, 7}, {14, 9}, {14, 5}, {10, 7}}}), {}, 0, 867},
      {"parts touching inside an edge", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, {{10, 5}, {20, 0}, {20, 10}, {10, 5}}}),
       {}, 0, 150},
      {"hole through an edge at its vertices", HX_ENTITY_AREA,
       cat({{{0, 0}, {8, 0}, {8, 5}, {12, 5}, {12, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}},
            {{9, 5}, {10, 3}, {11, 5}, {10, 8}, {9, 5}}}),
       {}, HX_E_SELF_INTERSECTING, 0},
      {"inward spike dropped", HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
       {}, 0, 100},
      {"outward spike", HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, {},
       HX_E_INVALID_OUTER_SHELL, 0},
      {"Z-only step", HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {0, 0, 5, 5, 5, 0},
       HX_E_VERTICAL_LINE, 0},
      {"no closure in Z", HX_ENTITY_AREA, ccw(0, 0, 10), {0, 1, 2, 3, 7}, HX_E_INVALID_CLOSURE, 0},
      {"holes of two parts touch", HX_ENTITY_AREA, touchingHoles, {}, 0, 92},
      {"same edge twice one way", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, {{0, 0}, {10, 0}, {5, 5}, {0, 0}}}), {},
       HX_E_SELF_INTERSECTING, 0},
      {"holes of one part touching", HX_ENTITY_AREA, cat({ccw(0, 0, 30), cw(5, 5, 5), cw(10, 10, 5)}), {}, 0, 850},
      {"hole along part of an edge", HX_ENTITY_AREA, cat({ccw(0, 0, 10), {{0, 4}, {4, 4}, {4, 0}, {0, 0}, {0, 4}}}), {},
       HX_E_SELF_INTERSECTING, 0},
      {"part too short", HX_ENTITY_AREA, {{0, 0}, {10, 0}, {0, 0}}, {}, HX_E_TOO_FEW_POINTS, 0},
  };
  for (const Case &c : cases) {
    LiveShape s(c.entity, c.pts, c.z);
    ASSERT_EQ(s.rc, 0);
    EXPECT_EQ(HxsShapeVerify(s.get()), c.rc) << c.name;
    LiveShape swept(c.entity, c.pts, c.z);
    EXPECT_EQ(hxs::verify::verifyProbed(swept.get(), nullptr, {nullptr, true}), c.rc) << c.name << ", sweep over segments";
    if (c.rc != 0) continue;
    EXPECT_EQ(swept.points(), s.points()) << c.name << ", sweep over segments";
    EXPECT_EQ(s.get()->area, c.area) << c.name;
    EXPECT_TRUE((s.get()->flags & HX_SHAPE_CALC_FLAGS) == HX_SHAPE_CALC_FLAGS) << c.name;
    EXPECT_EQ(s.get()->length, HxsShapeLength(s.get())) << c.name;
    if (c.entity == HX_ENTITY_AREA) {
      const HxSimpleIntPoint *pts = s.get()->points, *closing = pts + 1;
      while (!(*closing == pts[0])) ++closing;
      EXPECT_GT(HxsShellArea(pts, closing), 0) << c.name << ": outer ring counter-clockwise";
    }
  }
  EXPECT_EQ(HxsShapeVerify(nullptr), HX_E_NULL_ARGUMENT);
}

// The sweep over segments, which takes the pair tests of shapes whose
// paths' boxes overlap by many, gives the verdict and the shape the pair
// tests the shape calls for give: on rings and lines of random vertices on
// a small grid (touches, shared and overlapping edges, vertices on edges,
// crossings at and away from vertices, vertical edges), and on the
// quarter of a spiky star, whole, with a spike pushed across the next and
// with one touching the next.
TEST_F(Verify, TheSweepOverSegmentsGivesTheVerdictsOfThePairTests) {
  const auto compare = [](int entity, const Pts &pts, const std::string &what) {
    LiveShape chosen(entity, pts), swept(entity, pts);
    const int rc = HxsShapeVerify(chosen.get());
    EXPECT_EQ(hxs::verify::verifyProbed(swept.get(), nullptr, {nullptr, true}), rc) << what;
    if (rc != 0) return rc;
    EXPECT_EQ(swept.points(), chosen.points()) << what;
    EXPECT_EQ(swept.get()->area, chosen.get()->area) << what;
    return rc;
  };
  const uint64_t seed = 2026;
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> coord(0, 6), rings(1, 3), vertices(3, 7);
  int verdicts[2] = {};
  for (int trial = 0; trial < 4000; ++trial) {
    const bool area = trial % 4 != 0;
    Pts pts;
    for (int r = 0, count = rings(rng); r < count; ++r) {
      if (!pts.empty() && (!area || trial % 3 == 0)) pts.push_back(kSep);
      Pts ring;
      for (int v = 0, nv = vertices(rng); v < nv; ++v) ring.push_back({coord(rng), coord(rng)});
      if (area) ring.push_back(ring.front());
      pts.insert(pts.end(), ring.begin(), ring.end());
    }
    const int rc = compare(area ? HX_ENTITY_AREA : HX_ENTITY_SIMPLE_LINE, pts,
                           "seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
    ++verdicts[rc == 0];
  }
  // Both verdicts are met often.
  EXPECT_GT(verdicts[0], 400);
  EXPECT_GT(verdicts[1], 400);

  std::mt19937_64 stars(9);
  const Pts quarter = hxtest::starQuarter(stars, 4000, 1'000'000, 1'000'000, 450'000, 500'000);
  EXPECT_EQ(compare(HX_ENTITY_AREA, quarter, "star quarter"), 0);
  EXPECT_EQ(compare(HX_ENTITY_SIMPLE_LINE, quarter, "star quarter as a line"), 0);
  Pts crossed = quarter, doubled = quarter, touching = quarter;
  // Vertex 501 beyond 503 on the line from 502: the ring doubles back
  // along its edge from 502 to 503.
  doubled[501] = {2 * quarter[503].x - quarter[502].x, 2 * quarter[503].y - quarter[502].y};
  EXPECT_EQ(compare(HX_ENTITY_AREA, doubled, "star quarter, a spike doubling back"), HX_E_SELF_INTERSECTING);
  // Vertex 300 beyond the far end of the quarter's last edge, well out:
  // its edges cross every spike on the way.
  crossed[300] = {quarter[quarter.size() - 2].x - 1000, quarter[quarter.size() - 2].y + 600'000};
  EXPECT_EQ(compare(HX_ENTITY_AREA, crossed, "star quarter, a spike across the others"), HX_E_SELF_INTERSECTING);
  // Vertex 700 moved onto the segment from 701 to 702: a touch inside an
  // edge, split and verified.
  const HxSimpleIntPoint a = touching[701], b = touching[702];
  const int64_t g = std::gcd(b.x - a.x, b.y - a.y);
  touching[700] = {a.x + (b.x - a.x) / g, a.y + (b.y - a.y) / g};
  compare(HX_ENTITY_AREA, touching, "star quarter, a spike touching the next");
}

// Many parts, each ring whose box meets no other's tested on its own, a
// few meeting their neighbours (shifted onto them, holes) and a few wild
// (random vertices: bow ties, spikes, touches, repeated points): verdict,
// points and area are those of the sweep over segments, which takes every
// ring's pairs together.
TEST_F(Verify, PartsClearOfTheOthersGiveTheVerdictsOfThePairTests) {
  const uint64_t seed = 2027;
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> parts(65, 130), pick(0, 199), shift(-6, 6), coord(0, 6), vertices(3, 7), side(1, 6);
  int verdicts[2] = {};
  for (int trial = 0; trial < 400; ++trial) {
    Pts pts;
    for (int i = 0, n = parts(rng); i < n; ++i) {
      const int64_t x = 100 + 12 * (i % 10), y = 100 + 12 * (i / 10);
      if (!pts.empty()) pts.push_back(kSep);
      const int kind = pick(rng);
      if (kind == 0) {
        Pts ring;
        for (int v = 0, nv = vertices(rng); v < nv; ++v) ring.push_back({x + coord(rng), y + coord(rng)});
        ring.push_back(ring.front());
        pts = cat({pts, ring});
      } else if (kind == 1) {
        pts = cat({pts, ccw(x + shift(rng), y + shift(rng), 10)});
      } else if (kind < 12) {
        const int64_t s = side(rng);
        pts = cat({pts, ccw(x, y, 8), cw(x + 1 + kind % 2, y + 1, std::min<int64_t>(s, 6))});
      } else {
        pts = cat({pts, ccw(x, y, side(rng))});
      }
    }
    const std::string what = "seed " + std::to_string(seed) + ", trial " + std::to_string(trial);
    LiveShape chosen(HX_ENTITY_AREA, pts), swept(HX_ENTITY_AREA, pts);
    const int rc = HxsShapeVerify(chosen.get());
    ASSERT_EQ(hxs::verify::verifyProbed(swept.get(), nullptr, {nullptr, true}), rc) << what;
    ++verdicts[rc == 0];
    if (rc != 0) continue;
    EXPECT_EQ(swept.points(), chosen.points()) << what;
    EXPECT_EQ(swept.get()->area, chosen.get()->area) << what;
  }
  // Both verdicts are met often.
  EXPECT_GT(verdicts[0], 100);
  EXPECT_GT(verdicts[1], 100);
}

// Long monotone paths whose boxes overlap: those that lie apart across a
// diagonal are passed over, those that cross or touch are still found.
TEST_F(Verify, LongPathsWhoseBoxesOverlap) {
  // A run of 11 points from (x, y) by steps of (dx, dy), the first left out.
  const auto run = [](int64_t x, int64_t y, int64_t dx, int64_t dy) {
    Pts r;
    for (int i = 1; i <= 10; ++i) r.push_back({x + i * dx, y + i * dy});
    return r;
  };
  // Up the diagonal, then back down a parallel one `gap` above it.
  const auto band = [&](int64_t gap) { return cat({{{0, 0}}, run(0, 0, 10, 10), run(100, 100 + gap, -10, -10), {{0, 0}}}); };
  // The way back crosses the way up between their vertices.
  const Pts bowTie = cat({{{0, 0}}, run(0, 0, 10, 10), {{100, 5}}, run(100, 5, -10, 10), {{0, 0}}});
  const Pts valid = band(20);
  Pts pinched = band(20);
  pinched[16] = {50, 50};  // the way back dips onto a vertex of the way up
  const auto open = [](const Pts &ring) { return Pts(ring.begin(), ring.end() - 1); };
  const struct Case {
    const char *name;
    int entity;
    Pts pts;
    int rc;
  } cases[] = {
      {"band", HX_ENTITY_AREA, valid, 0},
      {"band as a line", HX_ENTITY_SIMPLE_LINE, open(valid), 0},
      {"bow tie", HX_ENTITY_AREA, bowTie, HX_E_SELF_INTERSECTING},
      {"bow tie as a line", HX_ENTITY_SIMPLE_LINE, open(bowTie), HX_E_SELF_INTERSECTING},
      {"pinched band as a line", HX_ENTITY_SIMPLE_LINE, open(pinched), HX_E_SELF_INTERSECTING},
  };
  for (const Case &c : cases) {
    LiveShape s(c.entity, c.pts);
    EXPECT_EQ(HxsShapeVerify(s.get()), c.rc) << c.name;
    if (c.rc == 0 && c.entity == HX_ENTITY_AREA) {
      EXPECT_EQ(s.get()->area, std::abs(twiceArea(c.pts)) / 2.0) << c.name;
    }
  }
}

TEST_F(Verify, RingsRunningAnEdgeBothWaysAreMerged) {
  // A triangle given clockwise is reversed, and then runs the square's top
  // edge the other way.
  LiveShape s(HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, {{10, 10}, {0, 10}, {5, 20}, {10, 10}}}));
  EXPECT_EQ(HxsShapeVerify(s.get()), 0);
  EXPECT_EQ(s.get()->area, 150);
  EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA);
  // A hole of the first part goes with the merged ring.
  LiveShape t(HX_ENTITY_AREA, cat({ccw(0, 0, 10), cw(2, 2, 2), {kSep}, ccw(0, 10, 10)}));
  EXPECT_EQ(HxsShapeVerify(t.get()), 0);
  EXPECT_EQ(t.get()->area, 196);
  EXPECT_EQ(partsOf(t.points()).size(), 1u);
}

TEST_F(Verify, RebuildRepairsTouchesAndSharedEdges) {
  struct Case {
    const char *name;
    Pts in;
    std::vector<Pts> rings;  // each part's rings, canonical, outer first
    int parts;
    double area;
  };
  const Pts touchingHole = cat({ccw(0, 0, 10), {{10, 10}, {8, 4}, {4, 8}, {10, 10}}});
  const Case cases[] = {
      {"two parts sharing an edge", cat({ccw(0, 0, 10), {kSep}, ccw(10, 0, 10)}),
       {{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}}, 1, 200},
      {"corner-touching squares", cat({ccw(0, 0, 10), {kSep}, ccw(10, 10, 10)}),
       {canonical(ccw(0, 0, 10)), canonical(ccw(10, 10, 10))}, 2, 200},
      {"hole touching at a vertex", touchingHole,
       {{{0, 0}, {10, 0}, {10, 10}, {8, 4}, {4, 8}, {10, 10}, {0, 10}}}, 1, 84},
      {"hole touching inside an edge", cat({ccw(0, 0, 10), {{5, 0}, {6, 3}, {4, 3}, {5, 0}}}),
       {{{0, 0}, {5, 0}, {4, 3}, {6, 3}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}}, 1, 97},
      {"hole touching two edges at a corner's sides", cat({ccw(0, 0, 10), {{5, 0}, {10, 5}, {6, 4}, {5, 0}}}),
       {{{0, 0}, {5, 0}, {6, 4}, {10, 5}, {10, 10}, {0, 10}}, {{5, 0}, {10, 0}, {10, 5}}}, 2, 92.5},
      // The traced ring meets the hole at the least corner, where it would
      // start: stored from there, it would be read back as cut at the
      // hole's return.
      {"hole touching at the least corner", cat({ccw(0, 0, 10), {{0, 0}, {4, 8}, {8, 4}, {0, 0}}}),
       {{{0, 0}, {4, 8}, {8, 4}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 1, 76},
      {"hole cutting the area in two",
       cat({{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}, {0, 0}}, {{5, 0}, {3, 5}, {5, 10}, {7, 5}, {5, 0}}}),
       {{{0, 0}, {5, 0}, {3, 5}, {5, 10}, {0, 10}}, {{5, 0}, {10, 0}, {10, 10}, {5, 10}, {7, 5}}}, 2, 80},
      {"ring looping into itself at a vertex",
       {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {4, 6}, {6, 6}, {5, 10}, {0, 10}, {0, 0}},
       {{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {6, 6}, {4, 6}, {5, 10}, {0, 10}}}, 1, 96},
      {"hole sharing two edges: a notch",
       cat({{{0, 0}, {4, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 4}, {0, 0}}, {{0, 4}, {4, 4}, {4, 0}, {0, 0}, {0, 4}}}),
       {{{0, 4}, {4, 4}, {4, 0}, {10, 0}, {10, 10}, {0, 10}}}, 1, 84},
  };
  for (const Case &c : cases) {
    LiveShape s(HX_ENTITY_AREA, c.in);
    ASSERT_EQ(HxsShapeVerify(s.get()), 0) << c.name;
    const std::vector<Pts> parts = partsOf(s.points());
    ASSERT_EQ(static_cast<int>(parts.size()), c.parts) << c.name;
    EXPECT_EQ(s.get()->entity, c.parts > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA) << c.name;
    // Parts of equal area may come in either order.
    std::vector<Pts> got;
    for (const Pts &part : parts) got.push_back(canonical(part));
    const auto byFirst = [](const Pts &a, const Pts &b) { return a[0].x != b[0].x ? a[0].x < b[0].x : a[0].y < b[0].y; };
    std::sort(got.begin(), got.end(), byFirst);
    EXPECT_EQ(got, c.rings) << c.name;
    EXPECT_EQ(s.get()->area, c.area) << c.name;
    EXPECT_EQ(HxsShapeArea(s.get()), c.area) << c.name;
    // A verified shape verifies again to itself, point for point.
    const Pts once = s.points();
    EXPECT_EQ(HxsShapeVerify(s.get()), 0) << c.name;
    EXPECT_EQ(s.points(), once) << c.name;
    EXPECT_EQ(s.get()->area, c.area) << c.name;
  }
}

// A rebuilt ring starts where the rebuild of the stored shape would start
// it, whichever vertex the input started at: at its least vertex passed
// once. Every rotation of the input gives one stored shape, which verifies
// to itself.
TEST_F(Verify, RebuiltRingStartsCanonically) {
  const Pts cases[] = {
      // A ring through its own vertex (0, 0) with a small loop inside.
      {{3, 2}, {0, 0}, {2, 0}, {10, 13}, {0, 10240}, {0, 0}, {2, 2}, {3, 2}},
      cat({ccw(0, 0, 10), {{10, 10}, {8, 4}, {4, 8}, {10, 10}}}),
      cat({ccw(0, 0, 10), {kSep}, ccw(10, 0, 10), {kSep}, ccw(20, 0, 10)}),
  };
  for (const Pts &in : cases) {
    // The ring of the first part whose first point is its closing point.
    size_t closing = 1;
    while (!(in[closing] == in[0])) ++closing;
    Pts first;
    for (size_t turn = 0; turn < closing; ++turn) {
      Pts pts(in.begin(), in.begin() + static_cast<long>(closing));
      std::rotate(pts.begin(), pts.begin() + static_cast<long>(turn), pts.end());
      pts.push_back(pts.front());
      pts.insert(pts.end(), in.begin() + static_cast<long>(closing) + 1, in.end());
      LiveShape s(HX_ENTITY_AREA, pts);
      ASSERT_EQ(HxsShapeVerify(s.get()), 0) << "turn " << turn;
      if (turn == 0) first = s.points();
      EXPECT_EQ(s.points(), first) << "turn " << turn;
      ASSERT_EQ(HxsShapeVerify(s.get()), 0) << "turn " << turn;
      EXPECT_EQ(s.points(), first) << "turn " << turn;
    }
  }
}

// The vertex a split puts into an edge takes Z and M along the edge (M
// only where both ends have one); a touch there at another height is a
// touch in plan only, refused as at a vertex.
TEST_F(Verify, EdgeSplitInterpolatesZAndM) {
  const Pts pts = cat({ccw(0, 0, 10), {{5, 0}, {6, 3}, {4, 3}, {5, 0}}});
  struct Case {
    const char *name;
    Zs z, m;
    int rc;
    int64_t z5, m5;  // of the vertex put into the edge at (5, 0)
  } cases[] = {
      {"same height", {0, 10, 10, 0, 0, 5, 5, 5, 5}, {0, 100, 100, 0, 0, 7, 7, 7, 7}, 0, 5, 50},
      {"M missing at an end", {0, 10, 10, 0, 0, 5, 5, 5, 5}, {0, -1, 100, 0, 0, 7, 7, 7, 7}, 0, 5, -1},
      {"another height", {0, 10, 10, 0, 0, 6, 6, 6, 6}, {0, 100, 100, 0, 0, 7, 7, 7, 7}, HX_E_SELF_INTERSECTING, 0, 0},
  };
  for (const Case &c : cases) {
    LiveShape s(HX_ENTITY_AREA, pts, c.z, c.m);
    ASSERT_EQ(HxsShapeVerify(s.get()), c.rc) << c.name;
    if (c.rc != 0) continue;
    const Pts out = s.points();
    const Zs z = s.z(), m = s.m();
    int inserted = 0;
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i] == HxSimpleIntPoint{5, 0} && m[i] != 7) {
        ++inserted;
        EXPECT_EQ(z[i], c.z5) << c.name;
        EXPECT_EQ(m[i], c.m5) << c.name;
      }
    EXPECT_EQ(inserted, 1) << c.name;
    EXPECT_EQ(s.get()->area, 97) << c.name;
  }
}

// Areas of one part whose places repeat otherwise than at each ring's
// closing point, or whose rings are not in the order and turn the
// orientation leaves: the verification must split, reorder, drop and turn
// them as for any shape, not take the part as rings already in order.
TEST_F(Verify, OnePartRepeatsAndRingOrderAreResolved) {
  struct Case {
    const char *name;
    Pts in;
    Zs z;
    int rc;
    Pts out;  // on success
    double area;
  };
  // A ring pinched into two lobes: neither spans the part, so it has no
  // outer ring.
  const Case cases[] = {
      {"ring pinched at a vertex", {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}}, {},
       HX_E_INVALID_OUTER_SHELL, {}, 0},
      {"ring pinched at its first place", {{5, 5}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}, {5, 5}}, {},
       HX_E_INVALID_OUTER_SHELL, {}, 0},
      {"hole before its outer ring", cat({cw(2, 2, 2), ccw(0, 0, 10)}), {}, 0, cat({ccw(0, 0, 10), cw(2, 2, 2)}), 96},
      {"rings turned the wrong way", cat({cw(0, 0, 10), ccw(2, 2, 2)}), {}, 0, cat({ccw(0, 0, 10), cw(2, 2, 2)}), 96},
      {"ring of no area", cat({ccw(0, 0, 10), {{2, 2}, {4, 4}, {6, 6}, {2, 2}}}), {}, 0, ccw(0, 0, 10), 100},
      {"hole touching at a vertex in plan only", cat({ccw(0, 0, 10), {{10, 10}, {8, 4}, {4, 8}, {10, 10}}}),
       {0, 0, 0, 0, 0, 1, 1, 1, 1}, HX_E_SELF_INTERSECTING, {}, 0},
  };
  for (const Case &c : cases) {
    LiveShape s(HX_ENTITY_AREA, c.in, c.z);
    ASSERT_EQ(s.rc, 0);
    EXPECT_EQ(HxsShapeVerify(s.get()), c.rc) << c.name;
    if (c.rc != 0) continue;
    EXPECT_EQ(s.points(), c.out) << c.name;
    EXPECT_EQ(s.get()->area, c.area) << c.name;
    EXPECT_EQ(s.get()->entity, partsOf(c.out).size() > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA)
        << c.name;
  }
}

TEST_F(Verify, RebuildRefusesALoneChainEnd) {
  // The start of a dropped shared edge with no ring running it back: the
  // chain that ends there has no partner.
  Pts pts = ccw(0, 0, 10);
  LiveShape s(HX_ENTITY_AREA, pts);
  uint8_t marks[5] = {0, hxs::verify::kSharedEdge, hxs::verify::kNode, 0, 0};
  hxs::verify::VerifyRing ring{};
  ring.first = 0;
  ring.closing = 4;
  hxs::verify::VerifyState st;
  st.shape = s.get();
  st.points = s.get()->points;
  st.marks = marks;
  st.rings = &ring;
  st.ringCount = 1;
  hxs::verify::WorkBlock none(nullptr);
  EXPECT_EQ(hxs::verify::vf_rebuild(st, none), HX_E_INVALID_CLOSURE);
  EXPECT_EQ(s.points(), pts);
}

// The road of the shape readers: a flat ring list split, ordered into
// shells, then verified; the hole markers go and the rings are oriented.
TEST_F(Verify, FlatRingListOrderedThenVerified) {
  LiveShape s(HX_ENTITY_AREA, cat({ccw(4, 4, 2), ccw(0, 0, 10), ccw(2, 2, 6), ccw(20, 0, 5)}));
  ASSERT_EQ(HxsParsePolys(s.get()), 0);
  ASSERT_EQ(HxsOrderShells(s.get()), 0);
  ASSERT_EQ(HxsShapeVerify(s.get()), 0);
  EXPECT_EQ(s.points(), cat({ccw(0, 0, 10), cw(2, 2, 6), {kSep}, ccw(20, 0, 5), {kSep}, ccw(4, 4, 2)}));
  EXPECT_EQ(s.get()->area, 100 - 36 + 25 + 4);
  EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
}

// Random valid areas verify to 0, clockwise or not, and verify again to 0
// with the same area; the area is the rings' net area.
TEST_F(Verify, VerifiedShapesVerifyAgain) {
  const unsigned seed = 20200;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 40; ++round) {
    std::vector<hxtest::Polygon> polys;
    const int count = 1 + round % 4;
    for (int k = 0; k < count; ++k)
      polys.push_back(hxtest::starPolygon(rng, 30 + 40 * round, round % 5, 100000 + 250000 * k, 100000, 90000));
    double net = 0;
    for (hxtest::Polygon &p : polys) {
      net += HxsShellArea(p.outer.data(), p.outer.data() + p.outer.size() - 1);
      for (hxtest::Run &h : p.holes) net += HxsShellArea(h.data(), h.data() + h.size() - 1);
      if (round % 2 == 1) {
        p.outer = hxtest::reversed(p.outer);  // the verification orients
        for (hxtest::Run &h : p.holes) h = hxtest::reversed(h);
      }
    }
    LiveShape s(HX_ENTITY_AREA, hxtest::areaPoints(polys));
    ASSERT_EQ(HxsShapeVerify(s.get()), 0) << "round " << round;
    EXPECT_EQ(s.get()->area, net) << "round " << round;
    // The stored measures are those the measures' own ring walk gives.
    EXPECT_EQ(s.get()->area, HxsShapeArea(s.get())) << "round " << round;
    EXPECT_EQ(s.get()->length, HxsShapeLength(s.get())) << "round " << round;
    double perimeter = 0;
    const auto walk = [&](const hxtest::Run &r) {
      for (size_t i = 0; i + 1 < r.size(); ++i)
        perimeter += std::hypot(double(r[i + 1].x - r[i].x), double(r[i + 1].y - r[i].y));
    };
    for (const hxtest::Polygon &p : polys) {
      walk(p.outer);
      for (const hxtest::Run &h : p.holes) walk(h);
    }
    EXPECT_NEAR(s.get()->length, perimeter, 1e-9 * perimeter) << "round " << round;
    const Pts once = s.points();
    ASSERT_EQ(HxsShapeVerify(s.get()), 0) << "round " << round;
    EXPECT_EQ(s.get()->area, net) << "round " << round;
    EXPECT_EQ(s.points(), once) << "round " << round;
  }
}

// The work of the pair tests (box tests and segment pairs) grows as
// n log n or less: doubling a shape's vertices at most triples it, also
// for shapes whose sections overlap along x and lie apart along y, and
// for many rings. Counted, not timed.
TEST_F(Verify, WorkAtMostTriplesWhenTheShapeDoubles) {
  std::mt19937_64 rng(99);
  struct Case {
    const char *name;
    int entity;
    Pts (*make)(std::mt19937_64 &, int);
  };
  const Case cases[] = {
      {"zigzag line", HX_ENTITY_SIMPLE_LINE, [](std::mt19937_64 &, int n) { return hxtest::zigzag(n); }},
      {"zigzag ring", HX_ENTITY_AREA, [](std::mt19937_64 &, int n) { return hxtest::zigzagRing(n); }},
      {"toothed ring", HX_ENTITY_AREA, [](std::mt19937_64 &, int n) { return hxtest::toothedRing(n); }},
      // Its radius grows with n, so that its vertices lie as far apart.
      {"wavy ring", HX_ENTITY_AREA,
       [](std::mt19937_64 &g, int n) { return hxtest::wavyRing(g, n, 2000 * n, 2000 * n, 1000.0 * n, 400); }},
      // Squares of equal size with a hole each, n points in all, in rows
      // of 50: parts placed apart, more of them along y as n grows.
      {"many parts", HX_ENTITY_AREA,
       [](std::mt19937_64 &, int n) {
         Pts pts;
         for (int64_t i = 0; static_cast<int64_t>(pts.size()) + 11 <= n; ++i) {
           const int64_t x = 20 * (i % 50), y = 20 * (i / 50);
           if (!pts.empty()) pts.push_back(kSep);
           pts = cat({pts, ccw(x, y, 10), cw(x + 3, y + 3, 4)});
         }
         return pts;
       }},
      // Squares alone, 5 points each, in rows of 50: every part clear of
      // the others, tested on its own.
      {"many parts apart", HX_ENTITY_AREA,
       [](std::mt19937_64 &, int n) {
         Pts pts;
         for (int64_t i = 0; static_cast<int64_t>(pts.size()) + 6 <= n; ++i) {
           if (!pts.empty()) pts.push_back(kSep);
           pts = cat({pts, ccw(20 * (i % 50), 20 * (i / 50), 10)});
         }
         return pts;
       }},
      // Its vertices come closer as n grows: more spikes' boxes overlap.
      {"star quarter", HX_ENTITY_AREA,
       [](std::mt19937_64 &g, int n) { return hxtest::starQuarter(g, 4 * n, 1'000'000, 1'000'000, 450'000, 500'000); }},
      {"square with many holes", HX_ENTITY_AREA, [](std::mt19937_64 &, int n) {
         // Holes of 5 points on a grid, n points in all.
         const int64_t side = static_cast<int64_t>(std::sqrt(n / 5.0)) + 1;
         Pts pts = ccw(0, 0, 20 * side + 20);
         for (int64_t i = 0; i < side * side && static_cast<int64_t>(pts.size()) + 5 <= n; ++i) {
           const Pts hole = cw(10 + 20 * (i % side), 10 + 20 * (i / side), 4);
           pts.insert(pts.end(), hole.begin(), hole.end());
         }
         return pts;
       }},
  };
  for (const Case &c : cases) {
    uint64_t work[2] = {};
    for (int k = 0; k < 2; ++k) {
      const int n = 20000 << k;
      LiveShape s(c.entity, c.make(rng, n));
      ASSERT_EQ(hxs::verify::verifyCountingWork(s.get(), nullptr, &work[k]), 0) << c.name << " at " << n;
    }
    std::printf("%-24s work %llu at 20k, %llu at 40k\n", c.name, static_cast<unsigned long long>(work[0]),
                static_cast<unsigned long long>(work[1]));
    EXPECT_GT(work[0], 0u) << c.name;
    EXPECT_LE(work[1], 3 * work[0]) << c.name;
  }
}

struct CountingAllocator {
  long long allocated = 0, released = 0;
  static void *allocate(void *ctx, size_t bytes) {
    ++static_cast<CountingAllocator *>(ctx)->allocated;
    return HxsMalloc(bytes);
  }
  static void release(void *ctx, void *block) {
    if (block != nullptr) ++static_cast<CountingAllocator *>(ctx)->released;
    HxsFree(block);
  }
};

// An allocator that skips clearing where the verifier allows it, and fills
// those blocks with a pattern instead, so that an array read before it is
// written gives a wrong answer.
struct PatternAllocator {
  long long uncleared = 0;
  static void *allocate(void *, size_t bytes) { return HxsMalloc(bytes); }
  static void *allocateUncleared(void *ctx, size_t bytes) {
    ++static_cast<PatternAllocator *>(ctx)->uncleared;
    void *block = HxsMalloc(bytes);
    if (block != nullptr) std::memset(block, 0x5A, bytes);
    return block;
  }
  static void release(void *, void *block) { HxsFree(block); }
};

// Blocks taken uncleared give the verdicts, points and areas of cleared
// ones: on random rings and lines on a small grid (touches, crossings,
// repeats, seed printed), many parts apart and meeting, many holes, and
// rings long enough for their paths to be kept in the block.
TEST_F(Verify, BlocksTakenUnclearedGiveTheVerdictsOfClearedOnes) {
  PatternAllocator pattern;
  HxsAllocator alloc{PatternAllocator::allocate, PatternAllocator::release, &pattern};
  alloc.allocateUncleared = PatternAllocator::allocateUncleared;
  int verdicts[2] = {};
  const auto compare = [&](int entity, const Pts &pts, const std::string &what) {
    LiveShape cleared(entity, pts), uncleared(entity, pts);
    const int rc = HxsShapeVerify(cleared.get());
    EXPECT_EQ(HxsShapeVerifyWith(uncleared.get(), &alloc), rc) << what;
    ++verdicts[rc == 0];
    if (rc != 0) return;
    EXPECT_EQ(uncleared.points(), cleared.points()) << what;
    EXPECT_EQ(uncleared.get()->area, cleared.get()->area) << what;
    EXPECT_EQ(uncleared.get()->length, cleared.get()->length) << what;
  };
  const uint64_t seed = 2028;
  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> coord(0, 6), rings(1, 80), vertices(3, 7), pick(0, 99);
  for (int trial = 0; trial < 1500; ++trial) {
    const bool area = trial % 4 != 0, wild = trial % 2 == 0;
    Pts pts;
    for (int r = 0, count = rings(rng); r < count; ++r) {
      if (!pts.empty() && (!area || trial % 5 != 0)) pts.push_back(kSep);
      // Rings on a grid cell of their own, in a wild shape a few on the
      // first cell or of random vertices.
      const bool moved = wild && pick(rng) < 3;
      const int64_t x = moved ? 0 : 10 * (r % 9), y = moved ? 0 : 10 * (r / 9);
      Pts ring;
      if (!wild || pick(rng) >= 3) {
        ring = ccw(x, y, 1 + coord(rng));
      } else {
        for (int v = 0, nv = vertices(rng); v < nv; ++v) ring.push_back({x + coord(rng), y + coord(rng)});
        if (area) ring.push_back(ring.front());
      }
      pts.insert(pts.end(), ring.begin(), ring.end());
    }
    compare(area ? HX_ENTITY_AREA : HX_ENTITY_SIMPLE_LINE, pts,
            "seed " + std::to_string(seed) + ", trial " + std::to_string(trial));
  }
  std::mt19937_64 stars(9);
  const Pts quarter = hxtest::starQuarter(stars, 4000, 1'000'000, 1'000'000, 450'000, 500'000);
  compare(HX_ENTITY_AREA, quarter, "star quarter");
  compare(HX_ENTITY_SIMPLE_LINE, quarter, "star quarter as a line");
  compare(HX_ENTITY_AREA, hxtest::zigzagRing(2000), "zigzag ring");
  compare(HX_ENTITY_AREA, manyParts(300), "many parts");
  compare(HX_ENTITY_AREA, manyParts(300, ccw(5, 5, 10)), "many parts, one across others");
  compare(HX_ENTITY_AREA, turned(manyParts(300)), "many parts turned");
  compare(HX_ENTITY_AREA, manyHoles(300), "many holes");
  EXPECT_GT(verdicts[0], 100);
  EXPECT_GT(verdicts[1], 100);
  EXPECT_GT(pattern.uncleared, 1000) << "the uncleared road was taken";
}

// Up to 512 segments the paths are kept in the verifier rather than in its
// work block, and a ring's paths are found in pieces of 512 segments:
// verdicts and measures on both sides of those bounds, for a lone ring, a
// ring with a hole, and a ring two of whose vertices swapped places (two
// crossing segments), also where the pieces meet.
TEST_F(Verify, VerdictsAcrossTheBoundsOfTheVerifiersPaths) {
  const auto polygon = [](int n, int64_t cx, int64_t cy, double r, bool clockwise) {
    Pts ring;
    for (int i = 0; i < n; ++i) {
      const double a = (clockwise ? -2 : 2) * M_PI * i / n;
      ring.push_back({cx + std::llround(r * std::cos(a)), cy + std::llround(r * std::sin(a))});
    }
    ring.push_back(ring.front());
    return ring;
  };
  struct Case {
    int outer, hole;  // segments; no hole when 0
    int swapped;      // the vertex swapped with the next one; 0 for none
    int rc;
  };
  const Case cases[] = {{511, 0, 0, 0},
                        {512, 0, 0, 0},
                        {513, 0, 0, 0},
                        {1100, 0, 0, 0},
                        {500, 12, 0, 0},
                        {500, 13, 0, 0},
                        {511, 0, 1, HX_E_SELF_INTERSECTING},
                        {512, 0, 1, HX_E_SELF_INTERSECTING},
                        {513, 0, 1, HX_E_SELF_INTERSECTING},
                        {1100, 0, 511, HX_E_SELF_INTERSECTING},
                        {1100, 0, 512, HX_E_SELF_INTERSECTING},
                        {1100, 0, 1024, HX_E_SELF_INTERSECTING}};
  for (const Case &c : cases) {
    Pts outer = polygon(c.outer, 2000000, 2000000, 1000000, false);
    if (c.swapped > 0) std::swap(outer[c.swapped], outer[c.swapped + 1]);
    Pts pts = outer;
    int64_t twice = twiceArea(outer);
    if (c.hole > 0) {
      const Pts hole = polygon(c.hole, 2000000, 2000000, 1000, true);
      pts.insert(pts.end(), hole.begin(), hole.end());
      twice += twiceArea(hole);
    }
    LiveShape s(HX_ENTITY_AREA, pts);
    ASSERT_EQ(HxsShapeVerify(s.get()), c.rc) << c.outer << " + " << c.hole;
    if (c.rc != 0) continue;
    EXPECT_EQ(s.get()->numPoints, static_cast<int>(pts.size()));
    EXPECT_EQ(s.get()->area, static_cast<double>(twice) / 2) << c.outer << " + " << c.hole;
  }
}

TEST_F(Verify, WorkBlocksComeFromTheCallersAllocator) {
  CountingAllocator counter;
  const HxsAllocator alloc{CountingAllocator::allocate, CountingAllocator::release, &counter};
  LiveShape s(HX_ENTITY_AREA, cat({ccw(0, 0, 10), {kSep}, ccw(10, 0, 10)}));
  ASSERT_EQ(HxsShapeVerifyWith(s.get(), &alloc), 0);
  EXPECT_EQ(s.get()->area, 200);
  EXPECT_GE(counter.allocated, 4) << "splitting, staging, chains and new rings";
  EXPECT_EQ(counter.allocated, counter.released);
  LiveShape t(HX_ENTITY_LINE, cat({ccw(4, 4, 2), ccw(0, 0, 10)}));
  ASSERT_EQ(HxsOrderShellsWith(t.get(), &alloc), 0);
  ASSERT_EQ(HxsParsePolysWith(t.get(), &alloc), 0);
  EXPECT_EQ(counter.allocated, counter.released);
}

// Every allocation and every resize failing in turn gives -2018 and
// leaves no block behind; the run without a fault gives the verdict.
TEST_F(Verify, AllocationFailuresGiveNoMemoryAndLeaveNoBlock) {
  std::mt19937_64 rng(5);
  const struct {
    const char *name;
    Pts pts;
    int rc;
  } cases[] = {
      {"rebuilt", cat({ccw(0, 0, 10), {kSep}, ccw(10, 0, 10), {kSep}, ccw(30, 30, 5), {{30, 30}, {31, 33}, {33, 31}, {30, 30}}}), 0},
      {"placed", hxtest::areaPoints({hxtest::starPolygon(rng, 1200, 3, 50000, 50000, 40000)}), 0},
      {"refused", cat({ccw(0, 0, 10), {kSep}, ccw(2, 2, 4)}), HX_E_OUTER_SHELLS_OVERLAP},
      {"placed among many parts", manyParts(70), 0},
      {"paired through the tree", hxtest::zigzagRing(2000), 0},
  };
  for (const auto &c : cases) {
    for (hxp_service svc : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
      int refused = 0;
      for (long long nth = 1;; ++nth) {
        LiveShape s(HX_ENTITY_AREA, c.pts);
        s.get()->capacity = s.get()->numPoints;
        failNth(svc, nth);
        const int rc = HxsShapeVerify(s.get());
        const bool fired = hxp_fault_fired() != 0;
        hxp_fault_clear();
        if (!fired) {
          EXPECT_EQ(rc, c.rc) << c.name;
          break;
        }
        // The sorted references of a large ring are only a shortcut: without
        // them the closure is searched linearly and the verdict stands.
        if (rc != c.rc) {
          EXPECT_EQ(rc, HX_E_NO_MEMORY) << c.name << " fault " << nth;
        }
        refused += rc == HX_E_NO_MEMORY;
      }
      if (svc == HXP_SVC_MEMORY_ALLOC) {
        EXPECT_GT(refused, 0) << c.name;
      }
    }
  }
}

}  // namespace
