// Segment-pair enumeration: the worked walk, the callback's stop, and for
// random shapes the set of pairs against brute force over all segments and
// their order against the walk's order built from the staged records; the
// walk of a shape with itself that hands each pair once against the full
// self comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape/src/kernel/compare_self.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::Staged;

// Pairs as (index of segment A's first point, index of segment B's).
using PairList = std::vector<std::pair<long, long>>;

struct Recorder {
  const HxShape *a;
  const HxShape *b;
  PairList pairs;
  int stopWith = 0;
};

int record(HxsSegmentPair *pair) {
  auto *r = static_cast<Recorder *>(pair->user);
  r->pairs.push_back({pair->segA - r->a->points, pair->segB - r->b->points});
  return r->stopWith;
}

PairList enumerate(HxsStagedShape *a, HxsStagedShape *b, int degenerate, int stopWith = 0, int *rc = nullptr) {
  Recorder r{a->shape, b->shape, {}, stopWith};
  const int status = HxsCompareShapes(a, b, record, degenerate, &r);
  if (rc != nullptr) *rc = status;
  return r.pairs;
}

class Compare : public hxtest::MemorySession {};

TEST_F(Compare, WorkedPathPairGivesBothSegmentsOfAInOrder) {
  ArrayShape a(HX_ENTITY_LINE, {{0, 0}, {4, 4}, {8, 4}});
  ArrayShape b(HX_ENTITY_LINE, {{2, 5}, {6, -1}});
  Staged sa(a.get()), sb(b.get());
  ASSERT_EQ(sa.rc, 0);
  ASSERT_EQ(sb.rc, 0);
  EXPECT_EQ(enumerate(sa.get(), sb.get(), 0), (PairList{{0, 0}, {1, 0}}));
  int rc = 0;
  EXPECT_EQ(enumerate(sa.get(), sb.get(), 0, 7, &rc).size(), 1u);
  EXPECT_EQ(rc, 7);
}

TEST_F(Compare, ShellPairWalkStoresTheUserPointer) {
  ArrayShape a(HX_ENTITY_LINE, {{0, 0}, {4, 4}, {8, 4}, hxtest::kSep, {0, 9}, {9, 9}});
  ArrayShape b(HX_ENTITY_LINE, {{2, 5}, {6, -1}});
  Staged sa(a.get()), sb(b.get());
  ASSERT_EQ(sa.s.numShells, 2);
  Recorder r{a.get(), b.get(), {}, 0};
  HxsSegmentPair pair{};
  pair.shellA = &sa.s.shellsBegin[0];
  pair.shellB = &sb.s.shellsBegin[0];
  pair.stagedA = sa.get();
  pair.stagedB = sb.get();
  EXPECT_EQ(HxsCompareShells(&pair, 0, record, &r), 0);
  EXPECT_EQ(pair.user, &r);
  EXPECT_EQ(r.pairs, (PairList{{0, 0}, {1, 0}}));
  // The second shell lies above B: nothing.
  r.pairs.clear();
  pair.shellA = &sa.s.shellsBegin[1];
  EXPECT_EQ(HxsCompareShells(&pair, 0, record, &r), 0);
  EXPECT_TRUE(r.pairs.empty());
}

TEST_F(Compare, SelfComparisonPairsDifferentPathsInBothOrders) {
  // Four paths of one ring; adjacent ones meet where one ends.
  ArrayShape a(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  PairList pairs = enumerate(st.get(), st.get(), 0);
  std::sort(pairs.begin(), pairs.end());
  // Each side touches its two neighbours; opposite sides are apart.
  EXPECT_EQ(pairs, (PairList{{0, 1}, {0, 3}, {1, 0}, {1, 2}, {2, 1}, {2, 3}, {3, 0}, {3, 2}}));
}

TEST_F(Compare, DegeneratePathsOnlyWhenAsked) {
  // Without Z a standing segment is a class-5 path.
  ArrayShape a(HX_ENTITY_LINE, {{0, 0}, {5, 5}, {5, 5}, {9, 5}});
  ArrayShape b(HX_ENTITY_LINE, {{5, 0}, {5, 9}});
  Staged sa(a.get()), sb(b.get());
  EXPECT_EQ(enumerate(sa.get(), sb.get(), 0), (PairList{{0, 0}, {2, 0}}));
  PairList all = enumerate(sa.get(), sb.get(), 1);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (PairList{{0, 0}, {1, 0}, {2, 0}}));
  // Two standing paths of shapes without Z are compared in plan.
  ArrayShape c(HX_ENTITY_LINE, {{1, 1}, {5, 5}, {5, 5}});
  Staged sc(c.get());
  PairList still = enumerate(sa.get(), sc.get(), 1);
  EXPECT_NE(std::find(still.begin(), still.end(), std::pair<long, long>{1, 1}), still.end());
}

// --- Brute force ---

struct SegmentInfo {
  long first;  // index of the segment's first point
  const HxsMonotonePath *path;
};

std::vector<SegmentInfo> segmentsOf(const HxsStagedShape &s) {
  std::vector<SegmentInfo> out;
  for (const HxsMonotonePath *p = s.pathsBegin; p != s.pathsEnd; ++p)
    for (const HxSimpleIntPoint *q = p->first; q != p->last; ++q) out.push_back({q - s.shape->points, p});
  return out;
}

bool meets(int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
  return std::max(a0, a1) >= std::min(b0, b1) && std::max(b0, b1) >= std::min(a0, a1);
}

PairList bruteForce(const HxsStagedShape &a, const HxsStagedShape &b, int degenerate) {
  PairList out;
  const HxShape *sa = a.shape, *sb = b.shape;
  const bool zWalk = sa->z != nullptr && sb->z != nullptr;
  for (const SegmentInfo &u : segmentsOf(a)) {
    for (const SegmentInfo &v : segmentsOf(b)) {
      if (u.path == v.path) continue;
      const bool du = u.path->dirClass >= 4, dv = v.path->dirClass >= 4;
      if (!degenerate && (du || dv)) continue;
      const HxSimpleIntPoint *p = sa->points + u.first, *q = sb->points + v.first;
      if (!meets(p[0].x, p[1].x, q[0].x, q[1].x) || !meets(p[0].y, p[1].y, q[0].y, q[1].y)) continue;
      // Paths that stand still in plan are merged by height.
      if (du && dv && zWalk && !meets(sa->z[u.first], sa->z[u.first + 1], sb->z[v.first], sb->z[v.first + 1])) continue;
      out.push_back({u.first, v.first});
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The walk's order: shells, groups and paths in storage order wherever
// their boxes meet, then the segment pairs of a path pair in ascending
// order of the sweep coordinate, A's segment first.
bool boxesMeetTest(const HxIntEnvelope &u, const HxIntEnvelope &v) {
  return u.xmax >= v.xmin && v.xmax >= u.xmin && u.ymax >= v.ymin && v.ymax >= u.ymin;
}

HxIntEnvelope endPointBox(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

PairList walkOrder(const HxsStagedShape &a, const HxsStagedShape &b, int degenerate) {
  PairList out;
  const HxShape *sa = a.shape, *sb = b.shape;
  const auto skipped = [&](const HxsMonotonePath *p) { return !degenerate && p->dirClass >= 4; };
  const auto pathPairs = [&](const HxsMonotonePath *pa, const HxsMonotonePath *pb) {
    // x for classes 0 and 2, y for 1 and 3; a path standing still in plan
    // takes the other's, and two of them are merged by height when both
    // shapes have Z.
    const int cls = pa->dirClass < 4 ? pa->dirClass : pb->dirClass;
    const bool byHeight = cls >= 4 && sa->z != nullptr && sb->z != nullptr;
    const auto value = [&](const HxShape *s, const HxSimpleIntPoint *q) {
      if (byHeight) return s->z[q - s->points];
      return cls % 2 == 1 && cls < 4 ? q->y : q->x;
    };
    const auto order = [&](const HxShape *s, const HxsMonotonePath *p) {
      std::vector<const HxSimpleIntPoint *> segs;
      for (const HxSimpleIntPoint *q = p->first; q != p->last; ++q) segs.push_back(q);
      if (value(s, p->last) < value(s, p->first)) std::reverse(segs.begin(), segs.end());
      return segs;
    };
    for (const HxSimpleIntPoint *u : order(sa, pa)) {
      for (const HxSimpleIntPoint *v : order(sb, pb)) {
        if (!boxesMeetTest(endPointBox(u[0], u[1]), endPointBox(v[0], v[1]))) continue;
        if (byHeight) {
          const int64_t *za = sa->z + (u - sa->points), *zb = sb->z + (v - sb->points);
          if (!meets(za[0], za[1], zb[0], zb[1])) continue;
        }
        out.push_back({u - sa->points, v - sb->points});
      }
    }
  };
  for (const HxsStagedShell *x = a.shellsBegin; x != a.shellsEnd; ++x) {
    for (const HxsStagedShell *y = b.shellsBegin; y != b.shellsEnd; ++y) {
      if (x->groupsBegin == x->groupsEnd || y->groupsBegin == y->groupsEnd) continue;
      if (!boxesMeetTest(x->envelope, y->envelope)) continue;
      for (const HxsPathGroup *ga = x->groupsBegin; ga != x->groupsEnd; ++ga) {
        if (!boxesMeetTest(ga->box, y->envelope)) continue;
        for (const HxsPathGroup *gb = y->groupsBegin; gb != y->groupsEnd; ++gb) {
          if (!boxesMeetTest(gb->box, ga->box)) continue;
          for (const HxsMonotonePath *pa = ga->first; pa != ga->end; ++pa) {
            const HxIntEnvelope boxA = endPointBox(*pa->first, *pa->last);
            if (skipped(pa) || !boxesMeetTest(boxA, gb->box)) continue;
            for (const HxsMonotonePath *pb = gb->first; pb != gb->end; ++pb) {
              if (pb == pa || skipped(pb) || !boxesMeetTest(endPointBox(*pb->first, *pb->last), boxA)) continue;
              pathPairs(pa, pb);
            }
          }
        }
      }
    }
  }
  return out;
}

struct Generated {
  int entity;
  std::vector<HxSimpleIntPoint> points;
  std::vector<int64_t> z;
};

// A line of monotone runs of 1 to 40 short steps, each run in a random
// quadrant, kept inside [lo, hi]: long paths next to short ones, folded
// over each other.
std::vector<HxSimpleIntPoint> monotoneRuns(std::mt19937_64 &rng, int runs, int64_t lo, int64_t hi) {
  std::uniform_int_distribution<int> length(1, 40), quadrant(0, 3);
  std::uniform_int_distribution<int64_t> step(0, 5), start(lo, hi);
  std::vector<HxSimpleIntPoint> pts{{start(rng), start(rng)}};
  for (int r = 0; r < runs; ++r) {
    const int q = quadrant(rng);
    const int64_t sx = q == 0 || q == 3 ? 1 : -1, sy = q < 2 ? 1 : -1;
    for (int k = length(rng); k > 0; --k) {
      const HxSimpleIntPoint &p = pts.back();
      pts.push_back({std::clamp(p.x + sx * (1 + step(rng)), lo, hi), std::clamp(p.y + sy * step(rng), lo, hi)});
    }
  }
  return pts;
}

Generated randomShape(std::mt19937_64 &rng, int kind) {
  switch (kind) {
    case 0:
      return {HX_ENTITY_AREA, hxtest::areaPoints({hxtest::starPolygon(rng, 60, 3, 500, 500, 400)}), {}};
    case 1: {
      std::vector<hxtest::Polygon> lattice{hxtest::latticePolygon(rng, 12, 6, 100, 100, 40),
                                           hxtest::latticePolygon(rng, 8, 4, 400, 150, 40)};
      return {HX_ENTITY_AREA, hxtest::areaPoints(lattice), {}};
    }
    case 2:
      return {HX_ENTITY_LINE, hxtest::linePoints({hxtest::randomWalk(rng, 80, 60, 100, 900),
                                                  hxtest::randomWalk(rng, 40, 8, 400, 600)}),
              {}};
    case 3:
      return {HX_ENTITY_LINE, hxtest::linePoints({monotoneRuns(rng, 30, 300, 700), monotoneRuns(rng, 10, 400, 600)}), {}};
    case 5: {
      // Rings of short turning steps, like arcs of a buffer: long monotone
      // paths whose neighbours meet at a vertex, a hole close inside.
      const hxtest::Polygon ring{hxtest::wavyRing(rng, 240, 500, 500, 300, 3),
                                 {hxtest::reversed(hxtest::wavyRing(rng, 160, 500, 500, 268, 2))}};
      return {HX_ENTITY_AREA, hxtest::areaPoints({ring}), {}};
    }
    default: {
      // A walk on a coarse grid that often stands still, with heights.
      std::vector<HxSimpleIntPoint> pts = hxtest::randomWalk(rng, 120, 1, 500, 504);
      std::uniform_int_distribution<int64_t> h(0, 6);
      std::vector<int64_t> z(pts.size());
      for (int64_t &v : z) v = h(rng);
      return {HX_ENTITY_LINE, pts, z};
    }
  }
}

TEST_F(Compare, EnumerationEqualsBruteForceOnRandomShapes) {
  const unsigned seed = 1917;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  long long total = 0;
  for (int round = 0; round < 72; ++round) {
    Generated ga = randomShape(rng, round % 6), gb = randomShape(rng, (round / 6) % 6);
    ArrayShape a(ga.entity, ga.points), b(gb.entity, gb.points);
    if (!ga.z.empty()) {
      a.z = ga.z;
      a.shape.z = a.z.data();
    }
    if (!gb.z.empty()) {
      b.z = gb.z;
      b.shape.z = b.z.data();
    }
    Staged sa(a.get()), sb(b.get());
    ASSERT_EQ(sa.rc, 0) << round;
    ASSERT_EQ(sb.rc, 0) << round;
    for (int degenerate = 0; degenerate <= 1; ++degenerate) {
      PairList got = enumerate(sa.get(), sb.get(), degenerate);
      ASSERT_EQ(got, walkOrder(sa.s, sb.s, degenerate)) << "order, round " << round << " degenerate " << degenerate;
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, bruteForce(sa.s, sb.s, degenerate)) << "round " << round << " degenerate " << degenerate;
      PairList self = enumerate(sa.get(), sa.get(), degenerate);
      ASSERT_EQ(self, walkOrder(sa.s, sa.s, degenerate)) << "self order, round " << round << " degenerate " << degenerate;
      std::sort(self.begin(), self.end());
      ASSERT_EQ(self, bruteForce(sa.s, sa.s, degenerate)) << "self, round " << round << " degenerate " << degenerate;
      total += static_cast<long long>(got.size() + self.size());
    }
  }
  std::printf("pairs checked %lld\n", total);
  EXPECT_GT(total, 10000);
}

// --- Each pair once ---

// The shell each segment of a staged shape belongs to, by first point.
std::map<long, const HxsStagedShell *> shellOfSegments(const HxsStagedShape &s) {
  std::map<long, const HxsStagedShell *> out;
  for (const HxsStagedShell *r = s.shellsBegin; r != s.shellsEnd; ++r)
    for (const HxsMonotonePath *p = r->pathsBegin; p != r->pathsEnd; ++p)
      for (const HxSimpleIntPoint *q = p->first; q != p->last; ++q) out[q - s.shape->points] = r;
  return out;
}

struct OnceRecorder {
  const HxsStagedShape *staged;
  std::map<long, const HxsStagedShell *> shellOf;
  PairList pairs;
  int wrongShells = 0;
  int stopWith = 0;
};

int recordOnce(HxsSegmentPair *pair) {
  auto *r = static_cast<OnceRecorder *>(pair->user);
  const long a = pair->segA - r->staged->shape->points, b = pair->segB - r->staged->shape->points;
  if (pair->stagedA != r->staged || pair->stagedB != r->staged || pair->shellA != r->shellOf[a] ||
      pair->shellB != r->shellOf[b])
    ++r->wrongShells;
  r->pairs.push_back({a, b});
  return r->stopWith;
}

// A ring of teeth, each a staircase of 1 to 4 steps up and as many down:
// groups of 31 short paths, whose candidates need fewer or more slots than
// the slotted walk holds. Clockwise, as built.
std::vector<HxSimpleIntPoint> teethRing(std::mt19937_64 &rng, int teeth) {
  std::uniform_int_distribution<int64_t> steps(1, 4), rise(1, 20), width(1, 4);
  std::vector<HxSimpleIntPoint> ring{{0, 0}};
  int64_t x = 0, y = 0;
  for (int t = 0; t < teeth; ++t) {
    const int64_t k = steps(rng), h = rise(rng);
    for (int64_t i = 0; i < k; ++i) ring.push_back({x += width(rng), y += h});
    for (int64_t i = 0; i < k; ++i) ring.push_back({x += width(rng), y -= h});
  }
  ring.push_back({x, -50});
  ring.push_back({0, -50});
  ring.push_back({0, 0});
  return ring;
}

// The full comparison's pairs with the order of each pair forgotten, each
// once; with joints skipped a subset of the joints missing as well.
void expectEachPairOnce(Staged &st, int round, long long &pairsChecked, long long &jointsDropped) {
  for (int degenerate = 0; degenerate <= 1; ++degenerate) {
    // Every unordered pair of the full comparison comes in both orders.
    PairList full = enumerate(st.get(), st.get(), degenerate);
    PairList unordered;
    for (auto [u, v] : full) unordered.push_back({std::min(u, v), std::max(u, v)});
    std::sort(unordered.begin(), unordered.end());
    PairList expected;
    for (size_t k = 0; k < unordered.size(); k += 2) {
      ASSERT_EQ(unordered[k], unordered[k + 1]) << "round " << round;
      expected.push_back(unordered[k]);
    }
    OnceRecorder r{st.get(), shellOfSegments(st.s), {}, 0, 0};
    ASSERT_EQ(hxs::kernel::compareWithItself(st.get(), recordOnce, degenerate, &r), 0);
    EXPECT_EQ(r.wrongShells, 0) << "round " << round;
    PairList once;
    for (auto [u, v] : r.pairs) once.push_back({std::min(u, v), std::max(u, v)});
    std::sort(once.begin(), once.end());
    ASSERT_EQ(once, expected) << "round " << round << " degenerate " << degenerate;
    pairsChecked += static_cast<long long>(once.size());
    // Leaving joints out drops joints only, and never a pair twice.
    OnceRecorder lean{st.get(), shellOfSegments(st.s), {}, 0, 0};
    ASSERT_EQ(hxs::kernel::compareWithItself(st.get(), recordOnce, degenerate, &lean, true), 0);
    EXPECT_EQ(lean.wrongShells, 0) << "round " << round;
    PairList kept;
    for (auto [u, v] : lean.pairs) kept.push_back({std::min(u, v), std::max(u, v)});
    std::sort(kept.begin(), kept.end());
    PairList dropped;
    std::set_difference(expected.begin(), expected.end(), kept.begin(), kept.end(), std::back_inserter(dropped));
    ASSERT_EQ(kept.size() + dropped.size(), expected.size()) << "round " << round;
    for (auto [u, v] : dropped) {
      const HxsStagedShell *ring = lean.shellOf[u];
      const bool closes = ring == lean.shellOf[v] && u == ring->first - st.s.shape->points &&
                          v + 1 == ring->closing - st.s.shape->points;
      EXPECT_TRUE(u + 1 == v || closes) << "round " << round << " dropped " << u << "," << v;
    }
    jointsDropped += static_cast<long long>(dropped.size());
    if (!once.empty()) {
      OnceRecorder stop{st.get(), shellOfSegments(st.s), {}, 0, 9};
      EXPECT_EQ(hxs::kernel::compareWithItself(st.get(), recordOnce, degenerate, &stop), 9);
      EXPECT_EQ(stop.pairs.size(), 1u);
    }
  }
}

// A long path against shorter ones whose boxes meet its box: pairs that
// the halves of either path, split at the middle vertex, show apart; pairs
// the halves pass that still have no segment pair; and crossings near the
// middle vertex and in each half, in both orders and with both in one shape.
TEST_F(Compare, PathPairsLeftAtTheirHalvesLoseNoSegmentPair) {
  // A quarter circle of radius 1000 in 24 segments, from east to north.
  std::vector<HxSimpleIntPoint> arc;
  for (int i = 0; i <= 24; ++i) {
    const double t = std::numbers::pi / 2 * i / 24;
    arc.push_back({std::llround(1000 * std::cos(t)), std::llround(1000 * std::sin(t))});
  }
  const auto run = [](HxSimpleIntPoint from, HxSimpleIntPoint to) {
    std::vector<HxSimpleIntPoint> pts;
    for (int i = 0; i <= 6; ++i) pts.push_back({from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
    return pts;
  };
  const struct Row {
    const char *name;
    std::vector<HxSimpleIntPoint> other;
    bool meets;
  } rows[] = {
      {"boxes meet at the centre only", run({-500, -500}, {0, 0}), false},
      {"inside the arc's box, below both halves", run({20, 20}, {600, 600}), false},
      {"inside the second half's box, below the arc", run({50, 720}, {450, 850}), false},
      {"crossing the second half", run({400, 800}, {900, 1000}), true},
      {"crossing the first half", run({800, 100}, {1000, 500}), true},
      {"through the middle vertex", run({600, 600}, {800, 800}), true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ArrayShape a(HX_ENTITY_LINE, arc), b(HX_ENTITY_LINE, row.other);
    Staged sa(a.get()), sb(b.get());
    ASSERT_EQ(sa.rc, 0);
    ASSERT_EQ(sb.rc, 0);
    ASSERT_EQ(sa.s.numPaths, 1);
    ASSERT_EQ(sb.s.numPaths, 1);
    PairList got = enumerate(sa.get(), sb.get(), 0), back = enumerate(sb.get(), sa.get(), 0);
    EXPECT_EQ(got, walkOrder(sa.s, sb.s, 0));
    EXPECT_EQ(back, walkOrder(sb.s, sa.s, 0));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, bruteForce(sa.s, sb.s, 0));
    EXPECT_EQ(!got.empty(), row.meets);
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, bruteForce(sb.s, sa.s, 0));
    // One shape of both, against itself.
    ArrayShape both(HX_ENTITY_LINE, hxtest::linePoints({arc, row.other}));
    Staged sboth(both.get());
    ASSERT_EQ(sboth.rc, 0);
    PairList self = enumerate(sboth.get(), sboth.get(), 0);
    std::sort(self.begin(), self.end());
    EXPECT_EQ(self, bruteForce(sboth.s, sboth.s, 0));
    long long checked = 0, dropped = 0;
    expectEachPairOnce(sboth, 0, checked, dropped);
  }
}

TEST_F(Compare, WalkWithItselfHandsEachPairOfTheFullSelfComparisonOnce) {
  const unsigned seed = 4445;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  long long pairsChecked = 0, jointsDropped = 0;
  int fullGroups = 0;
  for (int round = 0; round < 48; ++round) {
    Generated g = round % 7 == 6 ? Generated{HX_ENTITY_AREA, {}, {}} : randomShape(rng, round % 7);
    if (round % 7 == 6) g.points = hxtest::areaPoints({{hxtest::reversed(teethRing(rng, 60)), {}}});
    ArrayShape a(g.entity, g.points);
    if (!g.z.empty()) {
      a.z = g.z;
      a.shape.z = a.z.data();
    }
    Staged st(a.get());
    ASSERT_EQ(st.rc, 0) << round;
    for (const HxsPathGroup *gr = st.s.groupsBegin; gr != st.s.groupsEnd; ++gr)
      fullGroups += gr->end - gr->first == HXS_GROUP_PATHS;
    expectEachPairOnce(st, round, pairsChecked, jointsDropped);
  }
  std::printf("pairs checked %lld, joints left out %lld, groups of %d paths %d\n", pairsChecked, jointsDropped,
              HXS_GROUP_PATHS, fullGroups);
  EXPECT_GT(pairsChecked, 5000);
  EXPECT_GT(jointsDropped, 500);
  EXPECT_GT(fullGroups, 10);
}

// Shapes of more paths than the sweep takes are walked by their shells and
// groups: rings of teeth, with a hole of teeth, and buffer-like wavy rings.
TEST_F(Compare, WalkWithItselfOfManyPathsHandsEachPairOnce) {
  const unsigned seed = 4446;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  long long pairsChecked = 0, jointsDropped = 0;
  for (int round = 0; round < 3; ++round) {
    hxtest::Polygon p;
    if (round < 2) {
      p.outer = hxtest::reversed(teethRing(rng, 450));
      if (round == 1) {
        hxtest::Run hole;
        for (const HxSimpleIntPoint &q : teethRing(rng, 40)) hole.push_back({q.x + 20, q.y / 4 - 25});
        p.holes.push_back(hole);
      }
    } else {
      p = {hxtest::wavyRing(rng, 4000, 5000, 5000, 3000, 60), {}};
    }
    ArrayShape a(HX_ENTITY_AREA, hxtest::areaPoints({p}));
    Staged st(a.get());
    ASSERT_EQ(st.rc, 0) << round;
    ASSERT_GT(st.s.numPaths, hxs::kernel::kSweptPaths) << round;
    expectEachPairOnce(st, round, pairsChecked, jointsDropped);
  }
  std::printf("pairs checked %lld, joints left out %lld\n", pairsChecked, jointsDropped);
  EXPECT_GT(pairsChecked, 2000);
  EXPECT_GT(jointsDropped, 1000);
}

}  // namespace
