// Joined rings: the test for loops joined at a vertex, their conversion
// into separate rings (Z and M carried, separators only before outer
// rings), the flag's getter and setter, and every allocation failing in
// turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::LiveShape;
using P = HxSimpleIntPoint;

constexpr P kSep{-1, 0};

// The outer square (0,0)-(10,10) running counter-clockwise to X = (0,5)
// on its left side, a clockwise loop from X inside it, and on to (0,0).
const P X{0, 5};
const std::vector<P> kLoop{X, {5, 8}, {8, 5}, {5, 2}, X};
const std::vector<P> kJoined = cat({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, kLoop, {{0, 0}}});
const std::vector<P> kSplit = cat({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, X, {0, 0}}, kLoop});

class JoinedRings : public hxtest::MemorySession {};

TEST_F(JoinedRings, LoopAtAVertexBecomesAHoleAfterItsOuterRing) {
  LiveShape s(HX_ENTITY_AREA, kJoined);
  const double area = HxsShapeArea(s.get());
  EXPECT_EQ(HxShapeHasJoinedRings(s.get()), 1);
  ASSERT_EQ(HxShapeInclusionsToRings(s.get()), 0);
  EXPECT_EQ(s.points(), kSplit);
  EXPECT_EQ(s.get()->numPoints, 11);
  EXPECT_EQ(HxShapeInclusionsAreRings(s.get()), 1);
  EXPECT_DOUBLE_EQ(HxsShapeArea(s.get()), area);
  // Now two rings that touch at X, which the flag counts as joined; the
  // conversion has nothing more to do.
  EXPECT_EQ(HxShapeHasJoinedRings(s.get()), 1);
  EXPECT_EQ(HxShapeInclusionsToRings(s.get()), 0);
  EXPECT_EQ(s.points(), kSplit);
}

TEST_F(JoinedRings, RingStartingAtTheJoinedVertex) {
  // From X around the loop, then around the square back to X.
  const std::vector<P> ring = cat({kLoop, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, X}});
  LiveShape s(HX_ENTITY_AREA, ring);
  EXPECT_EQ(HxShapeHasJoinedRings(s.get()), 1);
  ASSERT_EQ(HxShapeInclusionsToRings(s.get()), 0);
  EXPECT_EQ(s.points(), cat({{X, {0, 0}, {10, 0}, {10, 10}, {0, 10}, X}, kLoop}));
}

TEST_F(JoinedRings, NothingJoinedOrFlagAlreadySetLeavesTheShape) {
  struct Case {
    const char *what;
    std::vector<P> pts;
    bool flag;
    int hasJoined;
  };
  const Case cases[] = {
      {"square", hxtest::ccw(0, 0, 10), false, 0},
      {"square with a separate hole", cat({hxtest::ccw(0, 0, 10), hxtest::cw(2, 2, 3)}), false, 0},
      // Under the flag a ring closes at the first repeat of its first point,
      // and a ring touching itself is not looked for.
      {"joined ring, flag set", kJoined, true, 0},
      // A hole touching its outer ring at a vertex, each closed on its own:
      // joined only when the flag says rings close on their own.
      {"hole touching the outer ring, flag set", kSplit, true, 1},
      {"hole touching the outer ring, flag clear", cat({hxtest::ccw(0, 0, 10), hxtest::cw(0, 2, 3)}), false, 0},
  };
  for (const Case &c : cases) {
    LiveShape s(HX_ENTITY_AREA, c.pts);
    if (c.flag) {
      ASSERT_EQ(HxShapeSetInclusionsAreRings(s.get(), 1), 0);
    }
    EXPECT_EQ(HxShapeHasJoinedRings(s.get()), c.hasJoined) << c.what;
    EXPECT_EQ(HxShapeInclusionsToRings(s.get()), 0) << c.what;
    EXPECT_EQ(s.points(), c.pts) << c.what;
    EXPECT_EQ(HxShapeInclusionsAreRings(s.get()), c.flag ? 1 : 0) << c.what;
  }
}

TEST_F(JoinedRings, SecondPartKeepsZAndMAndGetsOneSeparator) {
  // Part 1 a plain square; part 2 the joined ring moved to x + 20.
  std::vector<P> second;
  for (P p : kJoined) second.push_back({p.x + 20, p.y});
  const std::vector<P> pts = cat({hxtest::ccw(0, 0, 10), {kSep}, second});
  std::vector<int64_t> z, m;
  for (size_t i = 0; i < pts.size(); ++i) {
    z.push_back(pts[i].x == -1 ? 0 : 100 + static_cast<int64_t>(i));
    m.push_back(pts[i].x == -1 ? -1 : 200 + static_cast<int64_t>(i));
  }
  LiveShape s(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, pts, z, m);
  ASSERT_EQ(HxShapeInclusionsToRings(s.get()), 0);

  std::vector<P> want = cat({hxtest::ccw(0, 0, 10), {kSep}});
  for (P p : kSplit) want.push_back({p.x + 20, p.y});
  EXPECT_EQ(s.points(), want);
  // Every point keeps the Z and M of the input point it copies: the second
  // part's outer ring takes X from the loop's end (index 14), the loop
  // runs over input indices 10..14.
  const std::vector<int> from{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 10, 11, 12, 13, 14};
  ASSERT_EQ(s.get()->numPoints, static_cast<int>(from.size()));
  for (size_t i = 0; i < from.size(); ++i) {
    EXPECT_EQ(s.z()[i], z[static_cast<size_t>(from[i])]) << i;
    EXPECT_EQ(s.m()[i], m[static_cast<size_t>(from[i])]) << i;
  }
  EXPECT_EQ(s.z()[5], 0);
  EXPECT_EQ(s.m()[5], -1);
}

TEST_F(JoinedRings, ManyLoopsAlongOneSide) {
  // 30 clockwise loops hang off the left side of a tall rectangle, each at
  // its own vertex, more entries than the joined-vertex list starts with.
  constexpr int kLoops = 30;
  const int64_t height = 10 * (kLoops + 1);
  std::vector<P> ring{{0, 0}, {10, 0}, {10, height}, {0, height}};
  std::vector<P> outer = ring;
  std::vector<std::vector<P>> loops;
  for (int k = kLoops; k >= 1; --k) {
    const P x{0, 10 * k};
    const std::vector<P> loop{x, {2, x.y + 3}, {4, x.y}, {2, x.y - 3}, x};
    ring.insert(ring.end(), loop.begin(), loop.end() - 1);
    ring.push_back(x);
    outer.push_back(x);
    loops.push_back(loop);
  }
  ring.push_back({0, 0});
  outer.push_back({0, 0});
  LiveShape s(HX_ENTITY_AREA, ring);
  EXPECT_EQ(HxShapeHasJoinedRings(s.get()), 1);
  ASSERT_EQ(HxShapeInclusionsToRings(s.get()), 0);
  std::vector<P> want = outer;
  for (const auto &l : loops) want.insert(want.end(), l.begin(), l.end());
  EXPECT_EQ(s.points(), want);
  EXPECT_EQ(s.get()->numPoints, static_cast<int>(ring.size()) + kLoops);
}

TEST_F(JoinedRings, RefusedShapes) {
  LiveShape line(HX_ENTITY_SIMPLE_LINE, {{0, 0}, {5, 5}});
  EXPECT_EQ(HxShapeSetInclusionsAreRings(line.get(), 1), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxShapeInclusionsToRings(line.get()), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxShapeHasJoinedRings(line.get()), 0);

  LiveShape area(HX_ENTITY_AREA, kJoined);
  ASSERT_EQ(HxShapeSetReadOnly(area.get(), 1), 0);
  EXPECT_EQ(HxShapeInclusionsToRings(area.get()), HX_E_READ_ONLY);
  EXPECT_EQ(area.points(), kJoined);
  ASSERT_EQ(HxShapeSetReadOnly(area.get(), 0), 0);

  HxShape dead = *area.get();
  dead.tag[0] = 0;
  EXPECT_EQ(HxShapeInclusionsToRings(&dead), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeSetInclusionsAreRings(&dead, 1), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeInclusionsAreRings(&dead), 0);
  EXPECT_EQ(HxShapeHasJoinedRings(&dead), 0);
  EXPECT_EQ(HxShapeInclusionsAreRings(nullptr), 0);

  ASSERT_EQ(HxShapeSetInclusionsAreRings(area.get(), 1), 0);
  EXPECT_EQ(HxShapeInclusionsAreRings(area.get()), 1);
  ASSERT_EQ(HxShapeSetInclusionsAreRings(area.get(), 0), 0);
  EXPECT_EQ(HxShapeInclusionsAreRings(area.get()), 0);
}

TEST_F(JoinedRings, EveryAllocationFailureLeavesTheShapeUnchanged) {
  // Enough loops that the list grows through a resize too.
  std::vector<P> ring{{0, 0}, {10, 0}, {10, 210}, {0, 210}};
  for (int k = 20; k >= 1; --k) {
    const P x{0, 10 * k};
    ring.insert(ring.end(), {x, {2, x.y + 3}, {4, x.y}, {2, x.y - 3}, x});
  }
  ring.push_back({0, 0});
  std::vector<int64_t> z(ring.size(), 7), m(ring.size(), 9);
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    int nth = 1;
    for (;; ++nth) {
      LiveShape s(HX_ENTITY_AREA, ring, z, m);
      const long long before = liveBlocks();
      failNth(service, nth);
      const int rc = HxShapeInclusionsToRings(s.get());
      const bool fired = hxp_fault_fired() != 0;
      hxp_fault_clear();
      if (!fired) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(s.get()->numPoints, static_cast<int>(ring.size()) + 20);
        break;
      }
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << service << " " << nth;
      EXPECT_EQ(liveBlocks(), before) << service << " " << nth;
      EXPECT_EQ(s.points(), ring) << nth;
      EXPECT_EQ(s.z(), z) << nth;
      EXPECT_EQ(s.m(), m) << nth;
      EXPECT_EQ(HxShapeInclusionsAreRings(s.get()), 0) << nth;
      ASSERT_LT(nth, 20);
    }
    EXPECT_GT(nth, 1) << service << " never called";
  }
}

}  // namespace
