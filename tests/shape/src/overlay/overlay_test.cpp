// The area overlay on small hand-made shapes whose pieces are known: the
// steps (flags, records, node order and face labels, slivers, nesting) and
// the result record, with every allocation failing in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape/src/overlay/overlay_state.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"
#include "live_shape.hpp"

namespace {

using hxtest::Piece;
using hxtest::Polygon;
using hxtest::rect;
using hxtest::Run;
using hxtest::square;
using hxtest::VerifiedArea;
using P = HxSimpleIntPoint;
namespace ov = hxs::overlay;

class Overlay : public hxtest::MemorySession {};

// A horizontal comb of k teeth of width 1 and length 2k on a spine at
// x in [-1, 0], shifted by d; its transpose crosses it in k x k unit squares.
Run comb(int k, int64_t d, bool transposed) {
  Run r{{-1, 0}, {2 * k, 0}, {2 * k, 1}};
  for (int i = 1; i < k; ++i) {
    r.push_back({0, 2 * i - 1});
    r.push_back({0, 2 * i});
    r.push_back({2 * k, 2 * i});
    r.push_back({2 * k, 2 * i + 1});
  }
  r.push_back({-1, 2 * k - 1});
  r.push_back({-1, 0});
  for (P &p : r) {
    if (transposed) std::swap(p.x, p.y);
    p.x += d;
    p.y += d;
  }
  if (transposed) std::reverse(r.begin(), r.end());  // a transpose turns the ring clockwise
  return r;
}

struct Case {
  const char *name;
  std::vector<Polygon> a, b;
  double both, onlyA, onlyB;  // -1: null
  int partsBoth, partsA, partsB;
};

const Case kCases[] = {
    {"shared edge, opposite directions", {{square(0, 0, 10), {}}}, {{square(10, 0, 10), {}}}, -1, 100, 100, 0, 1, 1},
    {"identical squares", {{square(0, 0, 10), {}}}, {{square(0, 0, 10), {}}}, 100, -1, -1, 1, 0, 0},
    {"crossing squares", {{square(0, 0, 10), {}}}, {{square(5, 5, 10), {}}}, 25, 75, 75, 1, 1, 1},
    {"containment with a hole",
     {{square(10, 10, 30), {hxtest::reversed(square(20, 20, 10))}}},
     {{square(0, 0, 60), {}}},
     800, -1, 2800, 1, 0, 2},
    {"corner touch", {{square(0, 0, 10), {}}}, {{square(10, 10, 10), {}}}, -1, 100, 100, 0, 1, 1},
    {"vertex on an edge", {{square(0, 0, 10), {}}}, {{{{5, 10}, {10, 20}, {0, 20}, {5, 10}}, {}}}, -1, 100, 50, 0, 1, 1},
    {"partial collinear overlap", {{square(0, 0, 10), {}}}, {{square(5, 10, 10), {}}}, -1, 100, 100, 0, 1, 1},
    {"overlap on a shared side", {{rect(0, 0, 10, 10), {}}}, {{rect(0, 5, 10, 20), {}}}, 50, 50, 100, 1, 1, 1},
    {"hole filled exactly",
     {{square(0, 0, 30), {hxtest::reversed(square(10, 10, 10))}}},
     {{square(10, 10, 10), {}}},
     -1, 800, 100, 0, 1, 1},
    {"containment touching inside", {{square(0, 0, 30), {}}}, {{square(0, 0, 10), {}}}, 100, 800, -1, 1, 1, 0},
    {"envelopes meet, shapes apart",
     {{{{0, 0}, {10, 0}, {0, 10}, {0, 0}}, {}}},
     {{{{10, 10}, {6, 10}, {10, 6}, {10, 10}}, {}}},
     -1, 50, 8, 0, 1, 1},
    {"hole touching its ring at a vertex, B elsewhere",
     {{{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 10}, {0, 0}}, {{{0, 10}, {5, 15}, {10, 10}, {5, 5}, {0, 10}}}}},
     {{square(15, 15, 10), {}}},
     25, 400 - 50 - 25, 75, 1, 1, 1},
};

TEST_F(Overlay, KnownPieces) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(c.name);
    VerifiedArea a(c.a), b(c.b);
    ASSERT_EQ(a.verify, 0);
    ASSERT_EQ(b.verify, 0);
    hxtest::OverlayRun run(a.get(), b.get());
    ASSERT_EQ(run.rc, 0);
    const struct {
      HxShape *shape;
      double area;
      int parts;
    } expected[] = {{run.result.both, c.both, c.partsBoth},
                    {run.result.onlyA, c.onlyA, c.partsA},
                    {run.result.onlyB, c.onlyB, c.partsB}};
    for (const auto &e : expected) {
      const Piece p = hxtest::pieceOf(e.shape);
      EXPECT_EQ(p.present, e.area >= 0);
      if (!p.present) continue;
      EXPECT_DOUBLE_EQ(p.area, e.area);
      EXPECT_EQ(p.parts, e.parts);
      EXPECT_EQ(e.shape->entity, e.parts > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA);
      // A piece is a valid area as it stands.
      hxtest::VerifiedCopy copy(e.shape);
      ASSERT_EQ(copy.rc, 0);
      EXPECT_DOUBLE_EQ(copy.shape->area, e.area);
    }
  }
}

TEST_F(Overlay, ContainmentWritesTheHoleTwice) {
  // Only B is B with A's outer ring as a hole, and A's hole reversed as a
  // part of its own.
  VerifiedArea a({{square(10, 10, 30), {hxtest::reversed(square(20, 20, 10))}}}), b({{square(0, 0, 60), {}}});
  hxtest::OverlayRun run(a.get(), b.get());
  ASSERT_EQ(run.rc, 0);
  const Piece onlyB = hxtest::pieceOf(run.result.onlyB);
  ASSERT_EQ(onlyB.points.size(), 5u + 5u + 1u + 5u);
  // Parts in either order; the part of one ring is the hole, now
  // counter-clockwise.
  const auto sep = std::find(onlyB.points.begin(), onlyB.points.end(), P{-1, 0});
  ASSERT_NE(sep, onlyB.points.end());
  const P *h = sep - onlyB.points.begin() == 5 ? &onlyB.points[0] : &*(sep + 1);
  EXPECT_EQ(h[0].x % 10 == 0 && h[0].x >= 20 && h[0].x <= 30, true);
  EXPECT_GT(HxsShellArea(h, h + 4), 0);
  const HxIntEnvelope env = run.result.onlyB->envelope;
  EXPECT_EQ(env.xmin, 0);
  EXPECT_EQ(env.xmax, 60);
}

TEST_F(Overlay, SliverIsDissolvedIntoItsNeighbour) {
  // B is A less the triangle (0,0), (1,10), (0,10) of area 5: kept at
  // minArea 0.5; at minArea 10 a sliver, whose edges of A alone go and
  // whose edge along B joins A's side to B's.
  VerifiedArea a({{square(0, 0, 10), {}}}), b({{{{0, 0}, {10, 0}, {10, 10}, {1, 10}, {0, 0}}, {}}});
  {
    hxtest::OverlayRun run(a.get(), b.get(), 0.5);
    ASSERT_EQ(run.rc, 0);
    EXPECT_DOUBLE_EQ(hxtest::pieceOf(run.result.both).area, 95);
    EXPECT_DOUBLE_EQ(hxtest::pieceOf(run.result.onlyA).area, 5);
    EXPECT_EQ(run.result.onlyB, nullptr);
  }
  hxtest::OverlayRun run(a.get(), b.get(), 10);
  ASSERT_EQ(run.rc, 0);
  EXPECT_DOUBLE_EQ(hxtest::pieceOf(run.result.both).area, 95);
  EXPECT_EQ(run.result.onlyA, nullptr);
  EXPECT_EQ(run.result.onlyB, nullptr);
}

TEST_F(Overlay, LobeOfAPinchedRingInsideTheOtherShape) {
  // (45,6) rounds onto A's own segment (30,3)-(114,18), so the self pass
  // pinches A's ring there; the lobe beyond it meets B nowhere, yet lies
  // inside B like the rest of A (found by fuzzing).
  VerifiedArea a({{{{0, 0}, {30, 3}, {114, 18}, {45, 159}, {45, 6}, {30, 72}, {0, 60}, {0, 0}}, {}}}),
      b({{{{0, 0}, {135, 0}, {135, 135}, {0, 186}, {0, 0}}, {}}});
  ASSERT_EQ(a.verify, 0);
  ASSERT_EQ(b.verify, 0);
  hxtest::OverlayRun run(a.get(), b.get());
  ASSERT_EQ(run.rc, 0);
  EXPECT_EQ(run.result.onlyA, nullptr);
  // Moving (45,6)'s segment onto it changes the area by less than a unit
  // times A's perimeter.
  EXPECT_NEAR(hxtest::pieceOf(run.result.both).area, a.get()->area, HxsShapeLength(a.get()));
  EXPECT_NEAR(hxtest::pieceOf(run.result.onlyB).area, b.get()->area - a.get()->area, HxsShapeLength(a.get()));
}

TEST_F(Overlay, RoundingThatWouldCrossEdgesIsSnapped) {
  // A's two long sides cross B's side (30,0)-(63,63) less than a unit apart:
  // rounded to (34,9) and (35,9), the pieces of A's sides would cross each
  // other and the faces lose A's area (found by fuzzing). Each side passes
  // through the other's rounded crossing and is split there too, and the
  // pieces split both areas within a unit times their perimeters.
  VerifiedArea a({{{{0, 0}, {3, 0}, {114, 30}, {0, 0}}, {}}}), b({{{{30, 0}, {63, 63}, {51, 51}, {0, 0}, {30, 0}}, {}}});
  ASSERT_EQ(a.verify, 0);
  ASSERT_EQ(b.verify, 0);
  hxtest::OverlayRun run(a.get(), b.get());
  ASSERT_EQ(run.rc, 0);
  const double both = hxtest::pieceOf(run.result.both).area, onlyA = hxtest::pieceOf(run.result.onlyA).area,
               onlyB = hxtest::pieceOf(run.result.onlyB).area;
  EXPECT_NEAR(both + onlyA, a.get()->area, HxsShapeLength(a.get()));
  EXPECT_NEAR(both + onlyB, b.get()->area, HxsShapeLength(b.get()));
  for (HxShape *piece : {run.result.both, run.result.onlyA, run.result.onlyB}) {
    if (piece != nullptr) {
      EXPECT_EQ(hxtest::VerifiedCopy(piece).rc, 0);
    }
  }
}

TEST_F(Overlay, ManyCrossingsGrowTheRecords) {
  // k x k crossings of 4 records each pass the first capacity of 4 per point.
  for (int k : {5, 20, 40}) {
    VerifiedArea a({{comb(k, 10, false), {}}}), b({{comb(k, 10, true), {}}});
    ASSERT_EQ(a.verify, 0);
    ASSERT_EQ(b.verify, 0);
    hxtest::OverlayRun run(a.get(), b.get());
    ASSERT_EQ(run.rc, 0) << k;
    const Piece both = hxtest::pieceOf(run.result.both);
    EXPECT_DOUBLE_EQ(both.area, double(k) * k) << k;
    EXPECT_EQ(both.parts, k * k) << k;
  }
}

// Crossing combs fill the record block past its first capacity, and beside
// them two rectangles, one on the other, whose shared side is cut at even x
// on one and at odd x on the other: every pair of facing segments overlaps
// by half, so each pair splits both segments and writes two records. Over
// the range of sizes the block grows between the two records of such a
// pair; the flags the second record's end point sets must land in the
// grown block.
TEST_F(Overlay, RecordsGrownWithinAPairKeepTheFlags) {
  constexpr int64_t kApart = 1000;  // the rectangles lie beyond the combs
  for (int k = 14; k <= 26; k += 3)
    for (int n = 20; n < 90; n += 7) {
      hxtest::Run top, bottom;
      for (int i = 0; i <= n; ++i) top.push_back({kApart + 2 * i, 20});
      top.push_back({kApart + 2 * n, 30});
      top.push_back({kApart, 30});
      top.push_back({kApart, 20});
      bottom.push_back({kApart + 1, 10});
      bottom.push_back({kApart + 2 * n + 1, 10});
      for (int i = n; i >= 0; --i) bottom.push_back({kApart + 2 * i + 1, 20});
      bottom.push_back({kApart + 1, 10});
      VerifiedArea a({{comb(k, 10, false), {}}, {top, {}}}), b({{comb(k, 10, true), {}}, {bottom, {}}});
      ASSERT_EQ(a.verify, 0);
      ASSERT_EQ(b.verify, 0);
      const double areaA = a.get()->area, areaB = b.get()->area;
      hxtest::OverlayRun run(a.get(), b.get());
      ASSERT_EQ(run.rc, 0) << k << " " << n;
      EXPECT_DOUBLE_EQ(hxtest::pieceOf(run.result.both).area, double(k) * k) << k << " " << n;
      EXPECT_DOUBLE_EQ(hxtest::pieceOf(run.result.onlyA).area, areaA - double(k) * k) << k << " " << n;
      EXPECT_DOUBLE_EQ(hxtest::pieceOf(run.result.onlyB).area, areaB - double(k) * k) << k << " " << n;
      hxtest::LiveShape u(HX_ENTITY_AREA, hxtest::Run(16, P{0, 0}));
      ASSERT_EQ(HxsUnionAreas(a.get(), b.get(), u.get()), 0) << k << " " << n;
      EXPECT_EQ(HxsShapeVerify(u.get()), 0) << k << " " << n;
      EXPECT_EQ(u.get()->area, areaA + areaB - double(k) * k) << k << " " << n;
    }
}

TEST_F(Overlay, ArgumentsAndDisjointEnvelopes) {
  VerifiedArea a({{square(0, 0, 10), {}}}), b({{square(20, 0, 10), {}}});
  HxsOverlayResult r{reinterpret_cast<void *>(1), nullptr, nullptr, nullptr};
  EXPECT_EQ(HxsOverlay(a.get(), b.get(), nullptr, 0.5, 1e12), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsOverlay(nullptr, b.get(), &r, 0.5, 1e12), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(r.block, reinterpret_cast<void *>(1)) << "cleared before the argument checks";
  hxtest::ArrayShape line(HX_ENTITY_LINE, {{0, 0}, {1, 1}});
  EXPECT_EQ(HxsOverlay(line.get(), b.get(), &r, 0.5, 1e12), HX_E_INVALID_ENTITY_TYPE);
  r = HxsOverlayResult{};

  const long long before = liveBlocks();
  ASSERT_EQ(HxsOverlay(a.get(), b.get(), &r, 0.5, 1e12), 0);
  EXPECT_EQ(liveBlocks(), before + 1) << "one allocation";
  EXPECT_EQ(r.both, nullptr);
  ASSERT_NE(r.onlyA, nullptr);
  ASSERT_NE(r.onlyB, nullptr);
  EXPECT_EQ(static_cast<void *>(r.onlyA), r.block);
  EXPECT_EQ((reinterpret_cast<char *>(r.onlyB) - static_cast<char *>(r.block)) % sizeof(HxShape), 0u);
  for (const auto &[copy, in] : {std::pair{r.onlyA, a.get()}, std::pair{r.onlyB, b.get()}}) {
    HxShape expect = *in;
    expect.points = copy->points;
    expect.sortStore = nullptr;
    EXPECT_EQ(std::memcmp(&expect, copy, sizeof(HxShape)), 0) << "a byte copy of the record";
    EXPECT_EQ(copy->points, reinterpret_cast<P *>(copy + 1));
    EXPECT_EQ(std::memcmp(copy->points, in->points, sizeof(P) * in->numPoints), 0);
  }
  HxsFreeOverlay(&r);
  EXPECT_EQ(r.block, nullptr);
  EXPECT_EQ(r.onlyA, nullptr);
  HxsFreeOverlay(&r);  // a clear record
  EXPECT_EQ(liveBlocks(), before);
}

// Noding alone: the flags of both shapes and the records.
struct Noded {
  ov::HxsOverlayState s{ov::Mode::Overlay};
  int rc;
  Noded(HxShape *a, HxShape *b) {
    s.stagedA.shape = a;
    s.stagedB.shape = b;
    rc = ov::ov_stage_and_compare(s);
  }
  std::vector<uint8_t> flagsA() const { return {s.flagsA, s.flagsA + s.stagedA.shape->numPoints}; }
  std::vector<uint8_t> flagsB() const { return {s.flagsB, s.flagsB + s.stagedB.shape->numPoints}; }
};

TEST_F(Overlay, SharedSegmentsAreFlagged) {
  VerifiedArea a({{square(0, 0, 10), {}}}), side({{square(10, 0, 10), {}}}), same({{square(0, 0, 10), {}}});
  {
    Noded n(a.get(), side.get());
    ASSERT_EQ(n.rc, 0);
    // A's east side (from (10,0)) is B's west side (from (10,10)) reversed.
    EXPECT_EQ(n.flagsA()[1] & ~ov::kNode, ov::kOppositeDirection);
    EXPECT_EQ(n.flagsB()[3] & ~ov::kNode, ov::kOppositeDirection);
    EXPECT_EQ(n.s.recordsEnd - n.s.records, 0);
    EXPECT_EQ(n.s.found, 1);
  }
  {
    Noded n(a.get(), same.get());
    ASSERT_EQ(n.rc, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(n.flagsA()[i] & ~ov::kNode, ov::kSameDirection) << i;
      EXPECT_EQ(n.flagsB()[i] & ~ov::kNode, ov::kSameDirection) << i;
    }
  }
}

// Verification refuses only exact contacts, but noding counts a vertex on a
// segment when its foot on the segment rounds to it. So a verified area's
// own pass can split one of its edges at a vertex that does not touch it:
// the self pass finds more than the area's equal vertices, and no search of
// equal points can stand in for it.
TEST_F(Overlay, SelfPassSplitsAnEdgeAtAVertexThatRoundsOntoIt) {
  struct Row {
    const char *name;
    std::vector<Polygon> area;
    P vertex, from, to;  // the vertex and the edge it splits
  };
  const Row rows[] = {
      // The hole's vertex lies 0.475 above the shell's edge; its foot
      // (50.15,16.55) rounds to it.
      {"hole vertex by the shell",
       {{{{0, 0}, {100, 33}, {100, 100}, {0, 100}, {0, 0}}, {{{50, 17}, {60, 50}, {40, 50}, {50, 17}}}}},
       {50, 17}, {0, 0}, {100, 33}},
      // A sliver ring of a buffer's union operand (BM_BufferLine1000),
      // moved: its second vertex lies 0.52 from its last edge, foot
      // (1002.53,994.77).
      {"sliver of a buffer operand",
       {{{{1000, 1000}, {1003, 995}, {1107, 850}, {1044, 909}, {1000, 1000}}, {}}},
       {1003, 995}, {1044, 909}, {1000, 1000}},
  };
  for (const Row &r : rows) {
    VerifiedArea a(r.area);
    ASSERT_EQ(a.verify, 0) << r.name;
    ov::HxsOverlayState s(ov::Mode::OneShape);
    s.stagedA.shape = a.get();
    ASSERT_EQ(ov::ov_stage_and_compare(s), 0) << r.name;
    // Every pair of a segment at the vertex with the edge splits the edge
    // there (the walk may hand a pair in both orders).
    ASSERT_GT(s.recordsEnd - s.records, 0) << r.name;
    for (const ov::HxsOverlayIntersection *rec = s.records; rec != s.recordsEnd; ++rec) {
      const bool onEdge = (ov::samePlace(rec->segment[0], r.from) && ov::samePlace(rec->segment[1], r.to)) ||
                          (ov::samePlace(rec->segment[0], r.to) && ov::samePlace(rec->segment[1], r.from));
      EXPECT_TRUE(onEdge) << r.name;
      EXPECT_EQ(rec->x, r.vertex.x) << r.name;
      EXPECT_EQ(rec->y, r.vertex.y) << r.name;
    }
    const HxShape *shape = a.get();
    bool noded = false;
    for (int i = 0; i < shape->numPoints; ++i)
      if (ov::samePlace(shape->points[i], r.vertex)) noded = s.flagsA[i] & ov::kNode;
    EXPECT_TRUE(noded) << r.name;
    for (const HxsStagedShell *ring = s.stagedA.shellsBegin; ring != s.stagedA.shellsEnd; ++ring)
      EXPECT_TRUE(ring->flags & ov::kRingTouched) << r.name;
    EXPECT_EQ(s.found, 1) << r.name;
  }
}

// A vertex of B within a unit or so of an edge of A, B lying on the far
// side: it splits the edge, and becomes a node, exactly when the foot of
// its perpendicular on the edge's line, rounded half up in each
// coordinate, is the vertex itself and the vertex lies in the edge's box.
// Offsets on both sides of sqrt(1/2), on edges of many slopes.
TEST_F(Overlay, VertexNearAnEdgeIsNodedWhenItsFootRoundsOntoIt) {
  const unsigned seed = 4501;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int64_t> coordinate(200, 3000), along(1, 999);
  const auto roundHalfUp = [](__int128 num, __int128 den) {  // floor(num / den + 1/2), den > 0
    __int128 n = 2 * num + den, d = 2 * den;
    __int128 q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
  };
  int noded = 0, apart = 0;
  for (int round = 0; round < 400; ++round) {
    // The edge from (0, 0) to (ex, ey) of A, a triangle above its line.
    const int64_t ex = coordinate(rng), ey = coordinate(rng);
    // A point of the edge's box, moved across the line to below it by a
    // cross product c = ex * py - ey * px of -1 down to about -1.3 times
    // the edge's length.
    const int64_t px0 = ex * along(rng) / 1000;
    const double length = std::sqrt(static_cast<double>(ex * ex + ey * ey));
    const int64_t reach = static_cast<int64_t>(1.3 * length);
    int64_t best = -1;
    for (int64_t py = ey * px0 / ex + 2; py > ey * px0 / ex - 4; --py) {
      const int64_t c = ex * py - ey * px0;
      if (c < 0 && -c <= reach) best = py;
      if (c < 0 && -c <= reach && rng() % 2 == 0) break;
    }
    if (best < 0) continue;
    const P p{px0 + 5000, best + 5000}, s0{5000, 5000}, s1{ex + 5000, ey + 5000};
    VerifiedArea a({{{s0, s1, {5000, ey + 5000 + ex}, s0}, {}}});
    // B leaves p away from the edge: its sides run below the edge's line.
    VerifiedArea b({{{p, {p.x + ey / 4, p.y - ex / 4 - 1}, {p.x + ey / 4 + ex / 8, p.y - ex / 4 + ey / 8}, p}, {}}});
    ASSERT_EQ(a.verify, 0) << round;
    ASSERT_EQ(b.verify, 0) << round;
    Noded n(a.get(), b.get());
    ASSERT_EQ(n.rc, 0) << round;
    // The foot s0 + t (s1 - s0), t = (p - s0).(s1 - s0) / |s1 - s0|^2.
    const __int128 dot = static_cast<__int128>(p.x - s0.x) * ex + static_cast<__int128>(p.y - s0.y) * ey;
    const __int128 len2 = static_cast<__int128>(ex) * ex + static_cast<__int128>(ey) * ey;
    const bool inBox = p.x >= s0.x && p.x <= s1.x && p.y >= s0.y && p.y <= s1.y;
    const bool expected = inBox && s0.x + roundHalfUp(dot * ex, len2) == p.x && s0.y + roundHalfUp(dot * ey, len2) == p.y;
    EXPECT_EQ(((n.flagsB()[0] | n.flagsB()[3]) & ov::kNode) != 0, expected)
        << "round " << round << " edge (" << ex << "," << ey << ") vertex offset " << p.x - s0.x << "," << p.y - s0.y;
    (expected ? noded : apart) += 1;
  }
  std::printf("noded %d, apart %d\n", noded, apart);
  EXPECT_GT(noded, 50);
  EXPECT_GT(apart, 50);
}

TEST_F(Overlay, RingMarksByMode) {
  // A's two parts touch at (15,15); B holds A whole.
  VerifiedArea a({{square(5, 5, 10), {}}, {square(15, 15, 10), {}}}), b({{square(0, 0, 50), {}}}),
      far({{square(30, 30, 10), {}}});
  struct Row {
    ov::Mode mode;
    HxShape *other;
    uint8_t ringMarks, label;  // of both rings of A
    int found;
  };
  const uint8_t touchedSelf = ov::kRingTouched | ov::kRingSelfOnly;
  const Row rows[] = {
      // Only A touches its rings, which lie in B: labelled 3 by a point test.
      {ov::Mode::Overlay, b.get(), touchedSelf, ov::kInBoth, 1},
      {ov::Mode::Overlay, far.get(), touchedSelf, ov::kInA, 1},
      // The union drops what lies inside the other shape and touches only itself.
      {ov::Mode::Union, b.get(), static_cast<uint8_t>(touchedSelf | ov::kRingInsideOther), ov::kInA, 0},
      {ov::Mode::OneShape, nullptr, touchedSelf, ov::kInA, 1},
  };
  for (const Row &r : rows) {
    ov::HxsOverlayState s(r.mode);
    s.stagedA.shape = a.get();
    s.stagedB.shape = r.other;
    ASSERT_EQ(ov::ov_stage_and_compare(s), 0);
    ASSERT_EQ(s.stagedA.numShells, 2);
    for (const HxsStagedShell *ring = s.stagedA.shellsBegin; ring != s.stagedA.shellsEnd; ++ring) {
      EXPECT_EQ(ring->flags & ~(3 << ov::kRingLabelShift), r.ringMarks) << int(r.mode);
      EXPECT_EQ(ov::ringLabel(*ring), r.label) << int(r.mode);
    }
    EXPECT_EQ(s.found, r.found) << int(r.mode);
  }
}

TEST_F(Overlay, CrossingSquaresNodeOrderAndFaces) {
  VerifiedArea a({{square(0, 0, 10), {}}}), b({{square(5, 5, 10), {}}});
  Noded n(a.get(), b.get());
  ASSERT_EQ(n.rc, 0);
  ASSERT_EQ(ov::ov_generate_ldex(n.s), 0);
  EXPECT_EQ(n.s.recordsEnd - n.s.records, 4) << "two crossings, one record per segment";
  ASSERT_EQ(ov::ov_order(n.s), 0);
  // Arrivals at (10,5): the face on the left of each, by where it comes from.
  const struct {
    P from;
    uint8_t face;
  } expected[] = {{{5, 5}, 3}, {{10, 10}, 2}, {{15, 5}, 0}, {{10, 0}, 1}};
  int seen = 0;
  for (const ov::HxsOverlayEdge *e = n.s.edges; e != n.s.edgesEnd; ++e) {
    if (!(e->to->x == 10 && e->to->y == 5)) continue;
    ++seen;
    const P beside = e->from < e->to ? e->to[-1] : e->to[1];
    bool matched = false;
    for (const auto &x : expected)
      if (beside.x == x.from.x && beside.y == x.from.y) {
        EXPECT_EQ(e->face, x.face) << beside.x << "," << beside.y;
        matched = true;
      }
    EXPECT_TRUE(matched);
  }
  EXPECT_EQ(seen, 4);
}

// The twin positions ordering keeps, and the departure order it makes from
// them, against a search of the departure order and a check of it written
// here: on crossing stars in every mode, and on shapes sharing edges (merged
// half-edges), after ordering, after removing edge pairs and after ordering
// again.
TEST_F(Overlay, TwinPositionsAgreeWithTheDepartureSearch) {
  std::mt19937_64 rng(4545);
  const hxtest::Run starA = hxtest::starRing(rng, 300, 1000000, 1000000, 450000, 500000);
  const hxtest::Run starB = hxtest::starRing(rng, 300, 1050000, 1030000, 450000, 500000);
  VerifiedArea a({{starA, {}}}), b({{starB, {}}}), sq({{square(0, 0, 10), {}}}), side({{square(10, 0, 10), {}}}),
      same({{square(0, 0, 10), {}}}), pinched({{square(0, 0, 10), {}}, {square(10, 10, 10), {}}});
  const auto before = [](const ov::HxsOverlayEdge &x, const ov::HxsOverlayEdge &y) {
    const P kx[] = {*x.from, *x.to, *x.direction}, ky[] = {*y.from, *y.to, *y.direction};
    return std::lexicographical_compare(kx, kx + 3, ky, ky + 3, [](const P &u, const P &v) {
      return u.x != v.x ? u.x < v.x : u.y < v.y;
    });
  };
  const auto check = [&](const ov::HxsOverlayState &s, const char *step, int row) {
    ASSERT_TRUE(s.twinsKnown) << step << " row " << row;
    for (const ov::HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e) {
      if (e + 1 != s.edgesEnd) {
        EXPECT_TRUE(before(*e, e[1])) << step << " row " << row << " at " << e - s.edges;
      }
      const int64_t found = ov::ov_lbinsearch(s, *e->to, *e->from, *e->direction);
      ASSERT_GE(found, 0) << step << " row " << row;
      EXPECT_EQ(e->twin, found) << step << " row " << row << " at " << e - s.edges;
      EXPECT_EQ(ov::ov_twin(s, *e), found);
    }
  };
  const struct {
    ov::Mode mode;
    HxShape *a, *b;
  } rows[] = {{ov::Mode::Overlay, a.get(), b.get()}, {ov::Mode::Union, a.get(), b.get()},
              {ov::Mode::Union, sq.get(), side.get()}, {ov::Mode::Overlay, sq.get(), same.get()},
              {ov::Mode::Overlay, pinched.get(), b.get()}, {ov::Mode::OneShape, pinched.get(), nullptr}};
  int row = 0, ordered = 0, reordered = 0;
  for (const auto &r : rows) {
    ov::HxsOverlayState s(r.mode);
    s.stagedA.shape = r.a;
    s.stagedB.shape = r.b;
    ASSERT_EQ(ov::ov_stage_and_compare(s), 0);
    ASSERT_EQ(ov::ov_generate_ldex(s), 0);
    if (ov::ov_order(s) != 0) {
      ++row;
      continue;
    }
    check(s, "order", row);
    ++ordered;
    // Remove every fifth edge with its twin, as tracing and the union mark them.
    int64_t i = 0;
    for (ov::HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e, ++i)
      if (i % 5 == 0 && !(e->bits & ov::kEdgeRemove)) {
        e->bits |= ov::kEdgeRemove;
        s.edges[e->twin].bits |= ov::kEdgeRemove;
      }
    if (ov::ov_concat(s) == 0) {
      check(s, "concat", row);
      if (ov::ov_union_order2(s) == 0) {
        check(s, "order again", row);
        ++reordered;
      }
    }
    ++row;
  }
  EXPECT_EQ(ordered, 6);
  EXPECT_GE(reordered, 1);
}

// After a removal of half-edge pairs, passing the links over the removed
// ones must leave the graph the second node ordering leaves: every field of
// every half-edge, and the same status where a node keeps one half-edge.
TEST_F(Overlay, RelinkingAfterRemovalEqualsOrderingAgain) {
  std::mt19937_64 rng(4546);
  const hxtest::Run starA = hxtest::starRing(rng, 200, 1000000, 1000000, 450000, 500000);
  const hxtest::Run starB = hxtest::starRing(rng, 200, 1050000, 1030000, 450000, 500000);
  VerifiedArea a({{starA, {}}}), b({{starB, {}}}), sq({{square(0, 0, 10), {}}}), side({{square(10, 0, 10), {}}}),
      pinched({{square(0, 0, 10), {}}, {square(10, 10, 10), {}}});
  const struct {
    ov::Mode mode;
    HxShape *a, *b;
  } rows[] = {{ov::Mode::Union, a.get(), b.get()}, {ov::Mode::Union, sq.get(), side.get()},
              {ov::Mode::Overlay, a.get(), b.get()}, {ov::Mode::OneShape, pinched.get(), nullptr}};
  struct Edge {
    P from, to, direction;
    bool forward;
    int32_t link, twin, wind;
    uint8_t face, left, right, bits;
    bool operator==(const Edge &) const = default;
  };
  // The graph after removing every k-th pair from position `phase` on, or
  // with k = 0 the pairs with faces of the result on both sides, as the
  // union removes them.
  const auto graph = [&](const auto &row, int k, int phase, bool relink, int *rc) {
    std::vector<Edge> out;
    ov::HxsOverlayState s(row.mode);
    s.stagedA.shape = row.a;
    s.stagedB.shape = row.b;
    if (ov::ov_stage_and_compare(s) != 0 || ov::ov_generate_ldex(s) != 0 || ov::ov_order(s) != 0) {
      *rc = -1;
      return out;
    }
    int64_t i = 0;
    for (ov::HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e, ++i)
      if ((k == 0 ? e->face != 0 && s.edges[e->twin].face != 0 : i % k == phase) && !(e->bits & ov::kEdgeRemove)) {
        e->bits |= ov::kEdgeRemove;
        s.edges[e->twin].bits |= ov::kEdgeRemove;
      }
    const bool skipped = relink && ov::ov_skip_removed(s);
    EXPECT_EQ(skipped, relink);
    if (ov::ov_concat(s) != 0) {
      *rc = -2;
      return out;
    }
    *rc = skipped ? ov::ov_union_relinked(s) : ov::ov_union_order2(s);
    if (*rc == 0)
      for (const ov::HxsOverlayEdge *e = s.edges; e != s.edgesEnd; ++e)
        out.push_back({*e->from, *e->to, *e->direction, e->from < e->to, e->link, e->twin, e->wind, e->face, e->left,
                       e->right, e->bits});
    return out;
  };
  int compared = 0, degree = 0;
  for (const auto &row : rows)
    for (int k : {0, 2, 3, 5, 7, 11})
      for (int phase = 0; phase < 2; ++phase) {
        int rcOrdered = 0, rcRelinked = 0;
        const std::vector<Edge> ordered = graph(row, k, phase, false, &rcOrdered);
        const std::vector<Edge> relinked = graph(row, k, phase, true, &rcRelinked);
        EXPECT_EQ(rcRelinked, rcOrdered) << k << " " << phase;
        EXPECT_TRUE(relinked == ordered) << k << " " << phase;
        compared += rcOrdered == 0 && !ordered.empty() ? 1 : 0;
        degree += rcOrdered == HX_E_NODE_DEGREE ? 1 : 0;
      }
  EXPECT_GE(compared, 3);
  EXPECT_GE(degree, 10);
}

TEST_F(Overlay, NodeOrderingFailures) {
  // Three edges from (0,0): two leave at one angle.
  std::vector<P> s1{{0, 0}, {10, 0}}, s2{{0, 0}, {20, 0}}, s3{{0, 0}, {0, 10}};
  ov::HxsOverlayState s(ov::Mode::Overlay);
  std::vector<ov::HxsOverlayEdge> edges;
  for (auto *seg : {&s1, &s2, &s3}) {
    P *p = seg->data();
    edges.push_back({p, p + 1, p + 1, 0, 0, 1, 0, ov::kEdgeTouched, 1});
    edges.push_back({p + 1, p, p + 1, 0, 0, 0, 1, ov::kEdgeTouched, -1});
  }
  s.edges = edges.data();
  s.edgesEnd = s.edgesCap = edges.data() + edges.size();
  EXPECT_EQ(ov::ov_order(s), HX_E_NODE_ANGLE);
  // The tracing loop sees nothing marked for removal: it ends as false.
  EXPECT_EQ(ov::ov_concat(s), HX_E_FALSE);

  // A dangling edge: its far end has one arrival.
  std::vector<P> t1{{0, 0}, {10, 0}}, t2{{0, 0}, {0, 10}}, t3{{0, 0}, {5, 5}};
  edges.clear();
  for (auto *seg : {&t1, &t2, &t3}) {
    P *p = seg->data();
    edges.push_back({p, p + 1, p + 1, 0, 0, 1, 0, ov::kEdgeTouched, 1});
    if (seg != &t3) edges.push_back({p + 1, p, p + 1, 0, 0, 0, 1, ov::kEdgeTouched, -1});
  }
  s.edges = edges.data();
  s.edgesEnd = s.edgesCap = edges.data() + edges.size();
  EXPECT_EQ(ov::ov_order(s), HX_E_NODE_DEGREE);
  s.edges = s.edgesEnd = s.edgesCap = nullptr;
}

TEST_F(Overlay, SliverThresholds) {
  const struct {
    std::vector<P> ring;
    double minArea, maxRatio;
    bool sliver;
  } cases[] = {
      {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}, 0.5, 1e8, false},  // the smallest area on the grid
      {{{0, 0}, {1, 0}, {2, 0}, {0, 0}}, 0.5, 1e8, true},   // no area
      {{{0, 0}, {10000000, 0}, {10000000, 1}, {0, 1}, {0, 0}}, 0.5, 1e8, false},
      {{{0, 0}, {1000000000, 0}, {1000000000, 1}, {0, 1}, {0, 0}}, 0.5, 1e8, true},
      {{{0, 0}, {1000000000, 0}, {1000000000, 1}, {0, 1}, {0, 0}}, 0.5, 1e12, false},
      {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}, 0.5, std::nan(""), true},
  };
  for (const auto &c : cases) {
    std::vector<P> pts = c.ring;
    HxsStagedShell r{};
    r.first = pts.data();
    r.closing = pts.data() + pts.size() - 1;
    r.area = HxsShellArea(r.first, r.closing);
    EXPECT_EQ(ov::isSliver(r, c.minArea, c.maxRatio), c.sliver) << pts[1].x;
  }
}

// Two rings touching only at (0,0): the first segment's midpoint rounded
// onto the grid, (3,3), lies on the other ring's edge (8,8)-(0,0), where the
// ray rule counts it inside; the exact probe keeps the small ring outside.
TEST_F(Overlay, NestingProbesAnExactMidpoint) {
  hxtest::LiveShape small(HX_ENTITY_AREA, {{0, 0}, {6, 7}, {0, 6}, {0, 0}});
  hxtest::LiveShape large(HX_ENTITY_AREA, {{0, 0}, {30, 0}, {117, 30}, {8, 8}, {0, 0}});
  hxtest::LiveShape inner(HX_ENTITY_AREA, {{10, 2}, {20, 2}, {20, 4}, {10, 2}});
  for (hxtest::LiveShape *l : {&small, &large, &inner}) ASSERT_EQ(HxsNvelop(l->get()), 0);
  hxtest::Staged a(small.get()), b(large.get()), c(inner.get());
  ASSERT_EQ(a.rc, 0);
  ASSERT_EQ(b.rc, 0);
  ASSERT_EQ(c.rc, 0);
  const HxsStagedShell &ra = *a.s.shellsBegin, &rb = *b.s.shellsBegin, &rc = *c.s.shellsBegin;
  const P rounded{3, 3};
  ASSERT_NE(HxsPointInShell(&rounded, &rb), 0);  // the fault the exact probe avoids
  EXPECT_FALSE(ov::ringInside(ra, rb));
  EXPECT_FALSE(ov::ringInside(rb, ra));
  EXPECT_TRUE(ov::ringInside(rc, rb));
}

// Rings for the nesting search, staged shape by shape: small stars on a
// coarse grid, rectangles of a lattice sharing sides and corners, and
// concentric stars with holes, so that probes land on other rings'
// boundaries and vertices and rings nest several deep.
struct NestingRings {
  std::vector<std::unique_ptr<hxtest::LiveShape>> shapes;
  std::vector<std::unique_ptr<hxtest::Staged>> staged;
  std::vector<const HxsStagedShell *> rings;
  explicit NestingRings(unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> vertices(3, 12), corner(0, 6);
    std::uniform_int_distribution<int64_t> centre(40, 60);
    std::vector<hxtest::Run> runs;
    for (int i = 0; i < 40; ++i) runs.push_back(hxtest::starRing(rng, vertices(rng), centre(rng), centre(rng), 2, 30));
    for (int i = 0; i < 40; ++i) {
      const int64_t x0 = 2 * corner(rng), y0 = 2 * corner(rng);
      runs.push_back(rect(x0, y0, x0 + 2 + 2 * corner(rng), y0 + 2 + 2 * corner(rng)));
    }
    // A probe at a half-unit height (the midpoint of (1010,1010)-(1011,1011))
    // whose ray leaves its container by a segment ending half a unit above it.
    runs.push_back({{1010, 1010}, {1011, 1011}, {1010, 1011}, {1010, 1010}});
    runs.push_back({{1005, 1000}, {1020, 1000}, {1020, 1020}, {1005, 1020}, {1004, 1011}, {1005, 1000}});
    std::vector<std::vector<Polygon>> shapesOfRings;
    for (const hxtest::Run &r : runs) shapesOfRings.push_back({Polygon{r, {}}});
    for (int i = 0; i < 6; ++i) {
      const double r0 = 40.0 * i;
      shapesOfRings.push_back({Polygon{hxtest::starRing(rng, 24, 500, 500, r0 + 30, r0 + 39),
                                       {hxtest::reversed(hxtest::starRing(rng, 24, 500, 500, r0 + 10, r0 + 19))}}});
    }
    for (const std::vector<Polygon> &polygons : shapesOfRings) {
      shapes.push_back(std::make_unique<hxtest::LiveShape>(HX_ENTITY_AREA, hxtest::areaPoints(polygons)));
      staged.push_back(std::make_unique<hxtest::Staged>(shapes.back()->get()));
      for (const HxsStagedShell *r = staged.back()->s.shellsBegin; r != staged.back()->s.shellsEnd; ++r) rings.push_back(r);
    }
  }
  const HxsStagedShell &ring(size_t i) const { return *rings[i]; }
};

// The nesting reads a ring it did not stage along its points; it must give
// the staged test's answer for every pair.
TEST_F(Overlay, NestingAlongPointsAgreesWithTheStagedTest) {
  const NestingRings set(4502);
  for (const auto &st : set.staged) ASSERT_EQ(st->rc, 0);
  int inside = 0;
  for (size_t i = 0; i < set.rings.size(); ++i)
    for (size_t j = 0; j < set.rings.size(); ++j) {
      const bool expected = ov::ringInside(set.ring(i), set.ring(j));
      inside += expected ? 1 : 0;
      EXPECT_EQ(ov::ringInsideAlongPoints(set.ring(i), set.ring(j)), expected) << i << " in " << j;
    }
  // Both answers occur often enough to tell the tests apart.
  EXPECT_GT(inside, 200);
  EXPECT_LT(inside, 5000);
}

// The search over traced rings, each container walked once for all the
// rings it may hold, finds the enclosing ring the staged search finds.
TEST_F(Overlay, NestingSearchOfTracedRingsAgreesWithTheStagedSearch) {
  for (unsigned seed : {4503u, 4504u, 4505u}) {
    const NestingRings set(seed);
    for (const auto &st : set.staged) ASSERT_EQ(st->rc, 0);
    std::vector<HxsStagedShell> list;
    for (size_t i = 0; i < set.rings.size(); ++i) list.push_back(set.ring(i));
    const auto search = [&](bool staged) {
      std::vector<HxsStagedShell> rings = list;
      ov::HxsOverlayState s(ov::Mode::Union);
      s.rings = rings.data();
      s.ringsEnd = s.ringsCap = rings.data() + rings.size();
      s.ringsStaged = staged;
      EXPECT_EQ(ov::ov_shell_inside_tests(s), 0);
      // Each ring and its enclosing ring, told by their first points.
      std::vector<std::pair<const P *, const P *>> found;
      for (const HxsStagedShell &r : rings)
        found.emplace_back(r.first, r.ordinal != 0 ? rings[r.ordinal].first : nullptr);
      s.rings = s.ringsEnd = s.ringsCap = nullptr;
      return found;
    };
    const auto staged = search(true), traced = search(false);
    EXPECT_EQ(traced, staged) << seed;
    int nested = 0;
    for (const auto &f : staged) nested += f.second != nullptr ? 1 : 0;
    EXPECT_GT(nested, 20) << seed;
  }
}

TEST_F(Overlay, EveryAllocationFailureClearsTheResult) {
  struct Pair {
    const char *name;
    std::vector<Polygon> a, b;
  };
  const Pair pairs[] = {
      {"crossing", {{square(0, 0, 10), {}}}, {{square(5, 5, 10), {}}}},
      {"containment", {{square(10, 10, 30), {hxtest::reversed(square(20, 20, 10))}}}, {{square(0, 0, 60), {}}}},
      {"apart", {{square(0, 0, 10), {}}}, {{square(20, 0, 10), {}}}},
      {"many crossings", {{comb(20, 10, false), {}}}, {{comb(20, 10, true), {}}}},
  };
  for (const Pair &p : pairs) {
    VerifiedArea a(p.a), b(p.b);
    for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
      int failures = 0;
      for (long long nth = 1;; ++nth) {
        const long long before = liveBlocks();
        HxsOverlayResult r{};
        failNth(service, nth);
        const int rc = HxsOverlay(a.get(), b.get(), &r, 0.5, 1e12);
        const bool fired = hxp_fault_fired() != 0;
        hxp_fault_clear();
        if (rc != 0) {
          ++failures;
          EXPECT_EQ(rc, HX_E_NO_MEMORY) << p.name << " " << nth;
          EXPECT_EQ(r.block, nullptr);
          EXPECT_EQ(r.both, nullptr);
          EXPECT_EQ(r.onlyA, nullptr);
          EXPECT_EQ(r.onlyB, nullptr);
        }
        HxsFreeOverlay(&r);
        EXPECT_EQ(liveBlocks(), before) << p.name << " " << nth;
        if (!fired) {
          EXPECT_EQ(rc, 0) << p.name;
          break;
        }
        ASSERT_LT(nth, 50) << p.name;
      }
      if (service == HXP_SVC_MEMORY_ALLOC) {
        EXPECT_GT(failures, 0) << p.name;
      }
    }
  }
}

}  // namespace
