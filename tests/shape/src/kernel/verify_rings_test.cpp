// Ring splitting and orientation, shell ordering of flat ring lists, and
// point in a raw ring; with allocation failures at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hx_status.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::LiveShape;
using Pts = std::vector<HxSimpleIntPoint>;

// Checks four shape operations against small integer squares and triangles whose results can be
// worked out by hand. The ring tests build a LiveShape from a point list, run one operation on it
// in place and compare its return code, points and derived fields. Failing rows compare the points
// with a snapshot taken before the call, since an error must leave them untouched. The last test
// repeats this with an injected memory fault moved one step further each round. Expected lists are
// written with marker points between rings, the first of them starting a new part.
constexpr HxSimpleIntPoint kSep{-1, 0};
// Shares x = -1 with kSep, so only y tells them apart: 0 starts a new part, -1 starts a hole in
// the current part. Only the HxsOrderShells expectations contain it; HxsVerrot output puts a hole
// directly after its outer ring, with no marker.
constexpr HxSimpleIntPoint kHoleMark{-1, -1};

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;

class Rings : public hxtest::MemorySession {};

// Each row gives HxsVerrot one ring layout. On success the outer ring comes first and
// counter-clockwise, holes follow clockwise, and the area is net of holes: 100 - 4 = 96 for the
// square hole, 100 - 16 = 84 for the triangle joined at (10, 10). A zero-area piece is dropped if
// it lies inside the outer ring, but a spike reaching out to x = 15 means no ring spans the part,
// which is an error.
TEST_F(Rings, VerrotSplitsAndOrients) {
  struct Case {
    const char *name;
    Pts in;
    int rc;
    Pts out;  // expected points on success
    double area;
  };
  // A hole joined to its outer ring at the vertex (10, 10).
  const Pts joined{{0, 0}, {10, 0}, {10, 10}, {8, 4}, {4, 8}, {10, 10}, {0, 10}, {0, 0}};
  const Case cases[] = {
      {"ccw hole reversed", cat({ccw(0, 0, 10), ccw(4, 4, 2)}), 0, cat({ccw(0, 0, 10), cw(4, 4, 2)}), 96},
      {"joined hole split off", joined, 0, cat({ccw(0, 0, 10), {{10, 10}, {8, 4}, {4, 8}, {10, 10}}}), 84},
      {"outer written first", cat({cw(4, 4, 2), ccw(0, 0, 10)}), 0, cat({ccw(0, 0, 10), cw(4, 4, 2)}), 96},
      {"no ring spans the part", cat({ccw(0, 0, 2), ccw(5, 5, 2)}), HX_E_INVALID_OUTER_SHELL, {}, 0},
      {"zero-area hole dropped", cat({ccw(0, 0, 10), {{2, 2}, {6, 6}, {4, 4}, {2, 2}}}), 0, ccw(0, 0, 10), 100},
      {"inward spike dropped", {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, 0,
       {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}, 100},
      {"outward spike", {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
       HX_E_INVALID_OUTER_SHELL, {}, 0},
      {"single zero-area ring", {{0, 0}, {5, 5}, {10, 10}, {0, 0}}, HX_E_ZERO_AREA, {}, 0},
      {"ring not closed", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, HX_E_INVALID_CLOSURE, {}, 0},
      {"part not closed", cat({ccw(0, 0, 10), {{20, 20}}}), HX_E_INVALID_CLOSURE, {}, 0},
      {"two parts", cat({cw(0, 0, 10), {kSep}, cw(20, 0, 5)}), 0, cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 5)}), 125},
  };
  for (const Case &c : cases) {
    LiveShape s(HX_ENTITY_AREA, c.in);
    ASSERT_EQ(s.rc, 0);
    const Pts before = s.points();
    EXPECT_EQ(HxsVerrot(s.get()), c.rc) << c.name;
    if (c.rc != 0) {
      EXPECT_EQ(s.points(), before) << c.name << ": a failure leaves the points";
      // Failing rows hold only placeholders for points and area, so the comparisons below must not
      // run for them.
      continue;
    }
    EXPECT_EQ(s.points(), c.out) << c.name;
    EXPECT_EQ(s.get()->area, c.area) << c.name;
  }
}

// Z and M have to follow their points when a clockwise ring is turned round, so 1..5 comes back as
// 5..1. The second shape puts 9 at index 5, the separator's slot, to show that both values there
// are overwritten and not merely carried over.
TEST_F(Rings, VerrotReversesZAndMWithTheirPoints) {
  LiveShape s(HX_ENTITY_AREA, cw(0, 0, 10), {1, 2, 3, 4, 5}, {11, 12, 13, 14, 15});
  ASSERT_EQ(HxsVerrot(s.get()), 0);
  EXPECT_EQ(s.points(), ccw(0, 0, 10));
  EXPECT_EQ(s.z(), (std::vector<int64_t>{5, 4, 3, 2, 1}));
  EXPECT_EQ(s.m(), (std::vector<int64_t>{15, 14, 13, 12, 11}));
  EXPECT_EQ(s.get()->area, 100);
  // A hole split off a ring carries its Z along; the separator between
  // parts has Z 0 and no measure.
  LiveShape two(HX_ENTITY_AREA, cat({cw(0, 0, 10), {kSep}, ccw(20, 0, 5)}), {1, 2, 3, 4, 5, 9, 6, 6, 6, 6, 6},
                {1, 2, 3, 4, 5, 9, 6, 6, 6, 6, 6});
  ASSERT_EQ(HxsVerrot(two.get()), 0);
  EXPECT_EQ(two.z()[5], 0);
  EXPECT_EQ(two.m()[5], -1);
  EXPECT_EQ(two.z()[0], 5);
}

TEST_F(Rings, ParsePolysSplitsWithoutOrienting) {
  LiveShape one(HX_ENTITY_AREA, cw(0, 0, 10));
  // A stale value, so that the zero expected below proves the call resets the area.
  one.get()->area = 7;
  ASSERT_EQ(HxsParsePolys(one.get()), 0);
  EXPECT_EQ(one.points(), cw(0, 0, 10));
  EXPECT_EQ(one.get()->area, 0);
  // Rings in the order they start; nothing reversed, nothing dropped.
  const Pts in = cat({ccw(4, 4, 2), {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {10, 5}, {10, 10}, {0, 10}, {0, 0}}});
  // The spike (10, 5), (5, 5), (10, 5) becomes a ring of its own here, whereas HxsVerrot drops it.
  // It comes last because its first point is reached after the start of the ring it was cut from.
  LiveShape many(HX_ENTITY_AREA, in);
  ASSERT_EQ(HxsParsePolys(many.get()), 0);
  EXPECT_EQ(many.points(), cat({ccw(4, 4, 2), {{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 0}},
                                {{10, 5}, {5, 5}, {10, 5}}}));
  EXPECT_EQ(HxsVerrot(nullptr), HX_E_NULL_ARGUMENT);
}

// Input is a flat list of closed rings in any order. Nesting depth decides the role: the size 10
// square is a shell, the size 6 square inside it a hole, and the size 2 square inside that hole
// starts a new part. Rings keep their direction, so holes stay counter-clockwise here. Only a
// result with several parts carries the multipart flag.
TEST_F(Rings, OrderShellsMakesPartsByContainment) {
  struct Case {
    const char *name;
    Pts in;
    int rc;
    Pts out;
    int entity;
  };
  const Case cases[] = {
      {"two disjoint squares, larger first", cat({ccw(20, 0, 5), ccw(0, 0, 10)}), 0,
       cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 5)}), HX_ENTITY_AREA | HX_ENTITY_MULTIPART},
      {"nested squares", cat({ccw(2, 2, 4), ccw(0, 0, 10)}), 0, cat({ccw(0, 0, 10), {kHoleMark}, ccw(2, 2, 4)}),
       HX_ENTITY_AREA},
      {"three nested: an island", cat({ccw(4, 4, 2), ccw(0, 0, 10), ccw(2, 2, 6)}), 0,
       cat({ccw(0, 0, 10), {kHoleMark}, ccw(2, 2, 6), {kSep}, ccw(4, 4, 2)}), HX_ENTITY_AREA | HX_ENTITY_MULTIPART},
      {"there and back dropped", cat({{{30, 30}, {31, 31}, {30, 30}}, ccw(0, 0, 10), ccw(20, 0, 5)}), 0,
       cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 5)}), HX_ENTITY_AREA | HX_ENTITY_MULTIPART},
      {"a separator", cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 5)}), HX_E_INVALID_SYSTEM_UNITS, {}, 0},
      {"a ring that does not close", cat({ccw(0, 0, 10), {{20, 0}, {25, 0}, {25, 5}}}), HX_E_INVALID_CLOSURE, {}, 0},
      {"closing right after the first", cat({ccw(0, 0, 10), {{20, 0}, {20, 0}, {25, 0}, {20, 0}}}),
       HX_E_INVALID_CLOSURE, {}, 0},
  };
  for (const Case &c : cases) {
    // Starting as a line makes the entity check below meaningful, since the call itself has to
    // turn the shape into an area.
    LiveShape s(HX_ENTITY_LINE, c.in);
    const Pts before = s.points();
    EXPECT_EQ(HxsOrderShells(s.get()), c.rc) << c.name;
    if (c.rc != 0) {
      EXPECT_EQ(s.points(), before) << c.name;
      continue;
    }
    EXPECT_EQ(s.points(), c.out) << c.name;
    EXPECT_EQ(s.get()->entity, c.entity) << c.name;
    // Taken from the expected output, not the input: the dropped ring reaches x = 31, but the
    // envelope must stop at 25. Marker points have x = -1 and so never raise the maximum.
    int64_t xmax = 0;
    for (const HxSimpleIntPoint &p : c.out) xmax = std::max(xmax, p.x);
    EXPECT_EQ(s.get()->envelope.xmax, xmax) << c.name;
  }
}

// With a single ring there is nothing to order, so even a clockwise one keeps its points and
// direction. The envelope follows the square from (3, 4) with side 10, giving a ymax of 14.
TEST_F(Rings, OrderShellsOfOneRingSetsOnlyEnvelopeAndEntity) {
  LiveShape s(HX_ENTITY_LINE, cw(3, 4, 10), {1, 2, 3, 4, 5});
  ASSERT_EQ(HxsOrderShells(s.get()), 0);
  EXPECT_EQ(s.points(), cw(3, 4, 10));
  EXPECT_EQ(s.get()->entity, HX_ENTITY_AREA);
  EXPECT_EQ(s.get()->envelope.xmin, 3);
  EXPECT_EQ(s.get()->envelope.ymax, 14);
  EXPECT_EQ(HxsOrderShells(nullptr), HX_E_NULL_ARGUMENT);
}

// Left and lower edges belong to the ring, right and upper ones do not, so squares sharing an edge
// would not both claim a point on it.
TEST_F(Rings, PointInsideShellCountsLeftAndLowerBoundary) {
  const Pts sq = ccw(0, 0, 10);
  const struct {
    HxSimpleIntPoint p;
    int in;
  } cases[] = {{{5, 5}, 1}, {{0, 5}, 1}, {{5, 0}, 1}, {{0, 0}, 1}, {{10, 5}, 0}, {{5, 10}, 0}, {{10, 10}, 0}, {{11, 5}, 0}};
  for (const auto &c : cases) {
    // The end pointer addresses the closing point itself, not one past it: a square has five
    // points, so its last is at index 4, and the triangle's is at 3.
    EXPECT_EQ(HxsPointInsideShell(&c.p, sq.data(), sq.data() + 4), c.in) << c.p.x << "," << c.p.y;
    const Pts rev = cw(0, 0, 10);
    EXPECT_EQ(HxsPointInsideShell(&c.p, rev.data(), rev.data() + 4), c.in) << "direction does not matter";
  }
  // A slanted edge: on it counts as a crossing.
  const Pts tri{{0, 0}, {10, 0}, {0, 10}, {0, 0}};
  const HxSimpleIntPoint on{5, 5}, off{6, 5};
  // The results fit counting edges at or to the left of the point. At (5, 5) the edge x = 0 and
  // the slanted edge both count, an even number, so it is outside; at (4, 5) only x = 0 counts, so
  // it is inside.
  EXPECT_EQ(HxsPointInsideShell(&on, tri.data(), tri.data() + 3), 0);
  EXPECT_EQ(HxsPointInsideShell(&off, tri.data(), tri.data() + 3), 0);
  const HxSimpleIntPoint in{4, 5};
  EXPECT_EQ(HxsPointInsideShell(&in, tri.data(), tri.data() + 3), 1);
}

// Every allocation and resize failing in turn: -2018 with the points as
// they were, and no block left (checked by the session).
TEST_F(Rings, AllocationFailuresLeaveShapeAndNoBlock) {
  struct Op {
    const char *name;
    int (*run)(HxShape *);
    Pts in;
    int entity;
  };
  const Pts joined{{0, 0}, {10, 0}, {10, 10}, {8, 4}, {4, 8}, {10, 10}, {0, 10}, {0, 0}};
  // Every result is longer than its input, so capacity is exceeded: the joined ring goes from 8
  // points to 5 + 4 = 9, three of them with separators from 26 to 29, and the nested squares from
  // 15 to 17 with two markers.
  const Op ops[] = {{"verrot", HxsVerrot, joined, HX_ENTITY_AREA},
                    {"verrot grows", HxsVerrot, cat({joined, {kSep}, joined, {kSep}, joined}), HX_ENTITY_AREA},
                    {"order shells", HxsOrderShells, cat({ccw(4, 4, 2), ccw(0, 0, 10), ccw(2, 2, 6)}), HX_ENTITY_LINE}};
  for (const Op &op : ops) {
    for (hxp_service svc : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
      int failures = 0;
      // Has no upper bound: each round uses a fresh shape and fails the next request, until the
      // operation makes fewer than nth requests and no fault fires. That last round must succeed.
      for (long long nth = 1;; ++nth) {
        LiveShape s(op.entity, op.in);
        ASSERT_EQ(s.rc, 0);
        s.get()->capacity = s.get()->numPoints;  // no spare room: a longer result must grow the arrays
        const Pts before = s.points();
        // Armed only after the shape and the snapshot exist, so that the count covers requests
        // made by the operation and not by the setup.
        failNth(svc, nth);
        const int rc = op.run(s.get());
        // Read before the fault is cleared, and cleared before the points are read again for the
        // comparison.
        const bool fired = hxp_fault_fired() != 0;
        hxp_fault_clear();
        if (!fired) {
          EXPECT_EQ(rc, 0) << op.name;
          break;
        }
        ++failures;
        EXPECT_EQ(rc, HX_E_NO_MEMORY) << op.name << " fault " << nth;
        EXPECT_EQ(s.points(), before) << op.name << " fault " << nth;
      }
      // Guards against a loop that ends at once without testing anything. Resize is exempt, so an
      // operation that never resizes still passes.
      if (svc == HXP_SVC_MEMORY_ALLOC) {
        EXPECT_GT(failures, 0) << op.name;
      }
    }
  }
}

}  // namespace
