/*
 * Checks how loose segments are assembled into rings and paths, in two steps that work on one
 * array. The index call replaces the segments by sorted records, two for each segment it keeps,
 * and returns their number, 0 for input it cannot use, or an error. The connect call then walks
 * those records in a given mode and hands every finished walk with its signed area to a callback.
 * It returns the number of walks, unless the callback or an allocation failure ends it early. The
 * same path is run for points with Z and M.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"

namespace {

using P = HxSimpleIntPoint;

class Assemble : public hxtest::MemorySession {};

struct Seg {
  P from, to;
};

struct Found {
  std::vector<std::vector<P>> walks;
  std::vector<double> areas;
  // The default of -1 never equals a walk count, so collection runs to the end.
  int stopAt = -1; // the walk whose callback answers 99
};

int collect(void *context, const HxSimpleIntPoint *points, int count, double area) {
  auto *f = static_cast<Found *>(context);
  // Tested before the walk is stored, so the walk that is answered with 99 does not appear in the
  // results.
  if (static_cast<int>(f->walks.size()) == f->stopAt) return 99;
  f->walks.emplace_back(points, points + count);
  f->areas.push_back(area);
  return 0;
}

// The segments in the array the index replaces: room for two records each.
struct Index {
  std::vector<HxsIndexRecord> records;
  int count;
  // The extra record keeps data() usable when there are no segments. Segments of 32 bytes lie
  // packed at the front of the 40-byte records; growing the vector afterwards carries those bytes
  // along and makes the room the index needs. Four segments start in 5 records and end with 9.
  Index(const std::vector<Seg> &segs, int lineMode, int uniqueOnly) : records(segs.size() + 1) {
    static_assert(sizeof(Seg) == 32 && sizeof(HxsIndexRecord) == 40);
    std::copy(segs.begin(), segs.end(), reinterpret_cast<Seg *>(records.data()));
    records.resize(2 * segs.size() + 1);
    count = HxsMLIndex(records.data(), static_cast<int>(segs.size()), lineMode, uniqueOnly);
  }
  int connect(int mode, Found &f) { return HxsMConnect(records.data(), count, mode, collect, &f); }
};

std::vector<Seg> ringSegments(const std::vector<P> &ring) {
  std::vector<Seg> out;
  for (size_t i = 0; i + 1 < ring.size(); ++i) out.push_back({ring[i], ring[i + 1]});
  return out;
}

const std::vector<P> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
// Shares the edge from (10, 0) to (10, 10) with kSquare but runs along it the other way, as both
// rings are counter-clockwise.
const std::vector<P> kRightSquare{{10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}};

// Neither the order nor the direction of the segments survives, so a correct trace can rest on
// their end points alone.
std::vector<Seg> shuffledAndTurned(std::vector<Seg> segs, unsigned seed) {
  std::mt19937 rng(seed);
  std::shuffle(segs.begin(), segs.end(), rng);
  for (Seg &s : segs)
    if (rng() & 1) std::swap(s.from, s.to);
  return segs;
}

TEST_F(Assemble, ASquareInAnyOrderTracesBothWays) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const std::vector<Seg> segs = shuffledAndTurned(ringSegments(kSquare), seed);
    for (int mode : {2, 3}) {
      Index ix(segs, 0, 0);
      ASSERT_EQ(ix.count, 8) << seed;
      Found f;
      ASSERT_EQ(ix.connect(mode, f), 1) << seed << " mode " << mode;
      ASSERT_EQ(f.walks[0].size(), 5u);
      EXPECT_EQ(f.areas[0], mode == 2 ? 100.0 : -100.0);
      // The second pointer is the last point itself, not one past it: data() + 4 is the fifth
      // point, which closes the ring.
      EXPECT_EQ(HxsShellArea(f.walks[0].data(), f.walks[0].data() + 4), f.areas[0]);
      EXPECT_TRUE(f.walks[0].front().x == f.walks[0].back().x && f.walks[0].front().y == f.walks[0].back().y);
    }
  }
}

TEST_F(Assemble, SharedEdgesAndJunctions) {
  struct Case {
    const char *name;
    int uniqueOnly, mode;
    std::vector<double> areas; // in the order reported
    // The outline of both squares has six corners and a closing point. (10, 0) and (10, 10) stay
    // in it although they lie on straight edges, which gives 7 instead of 5.
    std::vector<size_t> sizes;
  };
  const Case cases[] = {
      {"shared edge dissolves: the union's outline", 1, 2, {200}, {7}},
      {"shared edge kept: two faces", 0, 2, {100, 100}, {5, 5}},
      {"shared edge kept: the outer boundary clockwise", 0, 3, {-200}, {7}},
  };
  std::vector<Seg> segs = ringSegments(kSquare);
  for (const Seg &s : ringSegments(kRightSquare)) segs.push_back(s);
  for (const Case &c : cases) {
    Index ix(shuffledAndTurned(segs, 5), 0, c.uniqueOnly);
    Found f;
    ASSERT_EQ(ix.connect(c.mode, f), static_cast<int>(c.areas.size())) << c.name;
    EXPECT_EQ(f.areas, c.areas) << c.name;
    for (size_t i = 0; i < c.sizes.size(); ++i) EXPECT_EQ(f.walks[i].size(), c.sizes[i]) << c.name << i;
  }
}

TEST_F(Assemble, DirectionalFlowFollowsTheInput) {
  for (int mode : {4, 5}) {
    Index ix(ringSegments(kSquare), 0, 0);
    Found f;
    ASSERT_EQ(ix.connect(mode, f), 1);
    EXPECT_EQ(f.areas[0], mode == 4 ? 100.0 : -100.0);
  }
  Index ix(ringSegments(kSquare), 0, 0);
  Found f;
  // An unknown mode reports no walks and is not an error.
  EXPECT_EQ(ix.connect(7, f), 0);
}

TEST_F(Assemble, PathsReportedOnceFromTheirSmallerEnd) {
  const std::vector<Seg> star{{{5, 5}, {0, 5}}, {{9, 9}, {5, 5}}, {{5, 5}, {5, 0}}};
  Index ix(star, 1, 0);
  ASSERT_EQ(ix.count, 6);
  Found f;
  ASSERT_EQ(ix.connect(1, f), 3);
  for (const auto &w : f.walks) {
    ASSERT_EQ(w.size(), 2u);
    // Each segment has a record at both ends, six in all, but is reported from one end only: the
    // one that HxsPComp sorts first.
    EXPECT_LT(HxsPComp(&w.front(), &w.back()), 0);
  }
  // A chain through points of two edges is one path; a loop through a
  // junction is reported once, counter-clockwise.
  const std::vector<Seg> tail{{{0, 0}, {3, 0}}, {{3, 0}, {6, 0}}, {{6, 0}, {9, 3}}, {{9, 3}, {6, 6}}, {{6, 6}, {6, 0}}};
  Index chain(tail, 1, 0);
  Found g;
  ASSERT_EQ(chain.connect(1, g), 2);
  EXPECT_EQ(g.walks[0].size(), 3u);  // (0,0) (3,0) (6,0)
  EXPECT_EQ(g.walks[1].size(), 4u);
  EXPECT_EQ(g.areas[1], 9.0);
}

TEST_F(Assemble, IndexDegeneratesToZero) {
  struct Case {
    const char *name;
    std::vector<Seg> segs;
    int lineMode, uniqueOnly, want;
  };
  std::vector<Seg> twice = ringSegments(kSquare);
  // The first edge again, turned round. Direction does not make it a different segment, so four
  // distinct ones give 8 records, and with unique only both copies go and three give 6.
  twice.push_back({{10, 0}, {0, 0}});
  std::vector<Seg> dot = ringSegments(kSquare);
  dot.push_back({{10, 10}, {10, 10}});
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"a repeated segment counts once", twice, 0, 0, 8},
      {"a repeated segment vanishes with unique only", twice, 0, 1, 6},
      {"all segments dropped", {{{0, 0}, {1, 1}}, {{1, 1}, {0, 0}}}, 0, 1, 0},
      {"a zero-length segment at a junction", dot, 0, 0, 0},
      {"the same in line mode", dot, 1, 0, 10},
      {"two edges leave a junction at one angle", {{{0, 0}, {4, 4}}, {{0, 0}, {2, 2}}, {{0, 0}, {4, 0}}}, 0, 0, 0},
  };
  for (const Case &c : cases) {
    Index ix(c.segs, c.lineMode, c.uniqueOnly);
    EXPECT_EQ(ix.count, c.want) << c.name;
  }
}

TEST_F(Assemble, CallbackResultStopsTheTrace) {
  std::vector<Seg> segs = ringSegments(kSquare);
  for (const Seg &s : ringSegments(kRightSquare)) segs.push_back(s);
  Index ix(segs, 0, 0);
  Found f;
  // The first face is stored and the second is refused, so 99 comes back in place of the count of
  // 2.
  f.stopAt = 1;
  EXPECT_EQ(ix.connect(2, f), 99);
  EXPECT_EQ(f.walks.size(), 1u);
}

TEST_F(Assemble, WorkBlocksThatCannotBeHadAreReported) {
  std::vector<Seg> segs = ringSegments(kSquare);
  for (const Seg &s : ringSegments(kRightSquare)) segs.push_back(s);
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  Index junctions(segs, 0, 0);
  EXPECT_EQ(junctions.count, HX_E_NO_MEMORY);
  Index ix(segs, 0, 0);
  // The shared edge is in the list twice and counts once, so 7 distinct segments give 14 records.
  ASSERT_EQ(ix.count, 14);
  Found f;
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(ix.connect(2, f), HX_E_NO_MEMORY);
  EXPECT_TRUE(f.walks.empty());
  // A count whose point buffer passes the allocator's limit is refused
  // before anything is read.
  EXPECT_EQ(HxsMConnect(ix.records.data(), 1 << 27, 2, collect, &f), HX_E_NO_MEMORY);
}

struct Found3M {
  std::vector<std::vector<HxIntPoint>> walks;
  std::vector<double> areas;
};

int collect3M(void *context, const HxIntPoint *points, int count, double area) {
  auto *f = static_cast<Found3M *>(context);
  f->walks.emplace_back(points, points + count);
  f->areas.push_back(area);
  return 0;
}

TEST_F(Assemble, ZAndMRecordsTraceWithTheirValues) {
  static_assert(sizeof(HxsIndexRecord3M) == 72 && sizeof(HxsAngleRecord3M) == 80 && sizeof(HxsAngleRecord) == 48);
  // A square whose corners carry z = 10 x + y and m = -1.
  std::vector<HxIntPoint> ring;
  for (const P &p : kSquare) ring.push_back({p.x, p.y, 10 * p.x + p.y, -1});
  std::vector<HxsIndexRecord3M> records(9);
  auto *segs = reinterpret_cast<HxIntPoint *>(records.data());
  for (int i = 0; i < 4; ++i) {
    segs[2 * i] = ring[i];
    segs[2 * i + 1] = ring[i + 1];
  }
  const int count = HxsMLIndex3M(records.data(), 4, 0, 0);
  ASSERT_EQ(count, 8);
  Found3M f;
  ASSERT_EQ(HxsMConnect3M(records.data(), count, 2, 0x3, collect3M, &f), 1);
  ASSERT_EQ(f.walks[0].size(), 5u);
  EXPECT_EQ(f.areas[0], 100.0);
  EXPECT_EQ(HxsShellArea3M(f.walks[0].data(), f.walks[0].data() + 4), 100.0);
  for (const HxIntPoint &p : f.walks[0]) {
    // The corners have the distinct Z values 0, 100, 110 and 10, so a Z that ended up at another
    // corner is noticed.
    EXPECT_EQ(p.z, 10 * p.x + p.y);
    EXPECT_EQ(p.m, -1);
  }
}

TEST_F(Assemble, AngleComparators) {
  HxsAngleRecord a{}, b{};
  a.angle = 1.0;
  b.angle = 2.0;
  // HxsVComp puts the larger angle first and HxsVAComp the smaller one.
  EXPECT_EQ(HxsVComp(&a, &b), 1);
  EXPECT_EQ(HxsVAComp(&a, &b), -1);
  EXPECT_EQ(HxsVComp(&a, &a), 0);
  HxsAngleRecord3M c{}, d{};
  c.angle = -3.0;
  d.angle = 0.5;
  EXPECT_EQ(HxsVComp3M(&c, &d), 1);
  EXPECT_EQ(HxsVAComp3M(&c, &d), -1);
}

}  // namespace
