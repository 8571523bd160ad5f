// The line overlay on hand-made pairs whose pieces are known: shared, A-only
// and B-only pieces, the meeting points, Z and M of new vertices, the 3D
// refusal, and the result block under every allocation failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "line_shapes.hpp"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"

namespace {

using P = HxSimpleIntPoint;
using Pts = std::vector<P>;
using hxtest::LiveShape;
using hxtest::VerifiedArea;

class LineOverlay : public hxtest::MemorySession {};

using Line = hxtest::TestLine;
using hxtest::pointsOf;
std::string text(const Pts &pts) { return hxtest::pointText(pts); }

// Holds the result for one overlay and releases it at the end of the scope, so the pieces must be
// read while the run is alive. The meeting points are not freed on their own; HxsFreeOverlay on
// the result is the only release.
struct LineRun {
  HxsOverlayResult result{};
  HxShape *points = nullptr;
  // Has to stay the last member. Members are initialised in this order, so the call that sets rc
  // finds the result and the pointer already cleared; declared first, its output would be
  // overwritten by their defaults.
  int rc;
  LineRun(HxShape *a, HxShape *b) : rc(HxsLinearOverlay(a, b, &result, &points)) {}
  ~LineRun() { HxsFreeOverlay(&result); }
};

// Stands between two parts of a line in the expected lists.
constexpr P S{-1, 0};

// An empty list means that the overlay yields nothing of that kind.
struct Case {
  const char *name;
  Pts a, b;
  Pts both, onlyA, onlyB, points;
};

// Shared pieces run in A's direction even when B runs the other way, while B-only pieces keep B's
// own, as (14, 0) to (10, 0) shows. A crossing adds a vertex but does not split the line into
// parts. A meeting point is reported only where the lines touch without sharing a stretch there:
// lines that part at (5, 0) after a common start give none.
TEST_F(LineOverlay, PiecesAndPoints) {
  const Case cases[] = {
      {"crossing", {{0, 0}, {10, 0}}, {{5, -5}, {5, 5}}, {}, {{0, 0}, {5, 0}, {10, 0}}, {{5, -5}, {5, 0}, {5, 5}}, {{5, 0}}},
      {"B inside A", {{0, 0}, {10, 0}}, {{4, 0}, {6, 0}}, {{4, 0}, {6, 0}}, {{0, 0}, {4, 0}, S, {6, 0}, {10, 0}}, {}, {}},
      {"B inside A reversed", {{0, 0}, {10, 0}}, {{6, 0}, {4, 0}}, {{4, 0}, {6, 0}}, {{0, 0}, {4, 0}, S, {6, 0}, {10, 0}}, {}, {}},
      {"equal", {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {}, {}, {}},
      {"reversed", {{0, 0}, {10, 0}}, {{10, 0}, {0, 0}}, {{0, 0}, {10, 0}}, {}, {}, {}},
      {"touch at A's vertex", {{0, 0}, {5, 0}, {5, 5}}, {{5, 0}, {9, 0}}, {}, {{0, 0}, {5, 0}, {5, 5}}, {{5, 0}, {9, 0}}, {{5, 0}}},
      {"partial overlap", {{0, 0}, {10, 0}}, {{6, 0}, {14, 0}}, {{6, 0}, {10, 0}}, {{0, 0}, {6, 0}}, {{10, 0}, {14, 0}}, {}},
      {"partial overlap against", {{0, 0}, {10, 0}}, {{14, 0}, {6, 0}}, {{6, 0}, {10, 0}}, {{0, 0}, {6, 0}}, {{14, 0}, {10, 0}}, {}},
      {"A inside B", {{4, 0}, {6, 0}}, {{0, 0}, {10, 0}}, {{4, 0}, {6, 0}}, {}, {{0, 0}, {4, 0}, S, {6, 0}, {10, 0}}, {}},
      {"overlap across a vertex", {{0, 0}, {5, 0}, {10, 0}}, {{3, 0}, {8, 0}}, {{3, 0}, {5, 0}, {8, 0}}, {{0, 0}, {3, 0}, S, {8, 0}, {10, 0}}, {}, {}},
      {"shared start then apart", {{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {5, 0}, {5, -5}}, {{0, 0}, {5, 0}}, {{5, 0}, {10, 0}, {10, 10}}, {{5, 0}, {5, -5}}, {}},
      {"end on an interior", {{0, 0}, {10, 0}}, {{5, 0}, {5, 5}}, {}, {{0, 0}, {5, 0}, {10, 0}}, {{5, 0}, {5, 5}}, {{5, 0}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Line a(c.a), b(c.b);
    LineRun run(a.get(), b.get());
    ASSERT_EQ(run.rc, 0);
    EXPECT_EQ(text(pointsOf(run.result.both)), text(c.both));
    EXPECT_EQ(text(pointsOf(run.result.onlyA)), text(c.onlyA));
    EXPECT_EQ(text(pointsOf(run.result.onlyB)), text(c.onlyB));
    EXPECT_EQ(text(pointsOf(run.points)), text(c.points));
    // A single meeting point comes back as a plain point, several as a multipart point shape.
    if (run.points != nullptr) { EXPECT_EQ(run.points->entity, run.points->numPoints == 1 ? HX_ENTITY_POINT : HX_ENTITY_POINT | HX_ENTITY_MULTIPART); }
  }
}

TEST_F(LineOverlay, LinesThatDoNotMeetAreCopiedWhole) {
  // A lies on y = 0 from x = 0 to 10. Both choices of B stay clear of that box, one beyond its end
  // and one parallel to it at y = 5.
  for (const Pts &bPts : {Pts{{20, 20}, {30, 30}}, Pts{{0, 5}, {10, 5}}}) {
    Line a({{0, 0}, {10, 0}}, {}, {1, 2}), b(bPts);
    LineRun run(a.get(), b.get());
    ASSERT_EQ(run.rc, 0);
    EXPECT_EQ(run.result.both, nullptr);
    EXPECT_EQ(run.points, nullptr);
    ASSERT_NE(run.result.onlyA, nullptr);
    ASSERT_NE(run.result.onlyB, nullptr);
    EXPECT_EQ(text(pointsOf(run.result.onlyA)), text(a.live.points()));
    EXPECT_EQ(text(pointsOf(run.result.onlyB)), text(bPts));
    // The copy has to bring M along and have an envelope of its own, not just the coordinates.
    EXPECT_EQ(run.result.onlyA->m[1], 2);
    EXPECT_EQ(run.result.onlyA->envelope.xmax, 10);
  }
}

// Z and M of the crossing vertex (5, 0) on A's segment from (0, 0) to (10, 0).
TEST_F(LineOverlay, NewVerticesInterpolateZAndM) {
  // The crossing lies halfway along A's segment, so M 10 and 30 give 20, and Z 100 and 200 give
  // 150. An M of -1 means missing, and one missing end is enough to make the new M -1 rather than
  // a blend with it.
  struct ZM {
    const char *name;
    std::vector<int64_t> aZ, aM, bZ;
    int64_t z, m;  // of the new vertex of A
  } cases[] = {
      {"M from 10 to 30", {}, {10, 30}, {}, 0, 20},
      {"M missing at the start", {}, {-1, 30}, {}, 0, -1},
      {"M missing at the end", {}, {10, -1}, {}, 0, -1},
      {"Z on A only", {100, 200}, {}, {}, 150, 0},
      {"Z on both, taken from the 3D crossing", {0, 0}, {}, {0, 0}, 0, 0},
  };
  for (const ZM &c : cases) {
    SCOPED_TRACE(c.name);
    Line a({{0, 0}, {10, 0}}, c.aZ, c.aM), b({{5, -5}, {5, 5}}, c.bZ);
    LineRun run(a.get(), b.get());
    ASSERT_EQ(run.rc, 0);
    ASSERT_NE(run.result.onlyA, nullptr);
    ASSERT_EQ(run.result.onlyA->numPoints, 3);
    EXPECT_EQ(run.result.onlyA->points[1], (P{5, 0}));
    // Z and M are compared only where A was given them, so the zeros in the other rows are just
    // fillers.
    if (!c.aZ.empty()) { EXPECT_EQ(run.result.onlyA->z[1], c.z); }
    if (!c.aM.empty()) { EXPECT_EQ(run.result.onlyA->m[1], c.m); }
    ASSERT_NE(run.points, nullptr);
    // B has no M here, so the meeting point takes the value interpolated along A.
    if (!c.aM.empty()) { EXPECT_EQ(run.points->m[0], c.m); }
  }
}

TEST_F(LineOverlay, ThreeDimensions) {
  // Lines that cross in plan at different heights do not meet.
  Line a({{0, 0}, {10, 0}}, {0, 0}), b({{5, -5}, {5, 5}}, {7, 7});
  // Both lines carry Z, so the heights 0 and 7 at (5, 0) keep them apart. With Z on A alone, the
  // same crossing in plan does give a point, as the table above shows.
  LineRun apart(a.get(), b.get());
  ASSERT_EQ(apart.rc, 0);
  EXPECT_EQ(apart.points, nullptr);
  // The line must come back without a vertex at (5, 0), since a crossing that does not count must
  // not cut it.
  EXPECT_EQ(text(pointsOf(apart.result.onlyA)), text({{0, 0}, {10, 0}}));
  // A zero-length segment of B at A's end point.
  Line c({{10, 0}, {10, 0}, {12, 3}}, {0, 0, 0});
  // The refusal has to leave the block null, because the destructor still hands this result to
  // HxsFreeOverlay.
  LineRun bad(a.get(), c.get());
  EXPECT_EQ(bad.rc, HX_E_SHAPE_INTEGRITY);
  EXPECT_EQ(bad.result.block, nullptr);
  EXPECT_EQ(bad.points, nullptr);
}

TEST_F(LineOverlay, Arguments) {
  Line a({{0, 0}, {10, 0}});
  LiveShape area(HX_ENTITY_AREA, {{0, 0}, {1, 0}, {1, 1}, {0, 0}});
  HxsOverlayResult r{};
  HxShape *pts = nullptr;
  EXPECT_EQ(HxsLinearOverlay(nullptr, a.get(), &r, &pts), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsLinearOverlay(a.get(), a.get(), nullptr, &pts), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsLinearOverlay(a.get(), area.get(), &r, &pts), HX_E_INVALID_ENTITY_TYPE);
  // The same result went through the refused calls above, so this shows that none of them left a
  // block in it.
  EXPECT_EQ(r.block, nullptr);
}

// Every allocation and every growth fails in turn: -2018, nothing left,
// the result clear. B's zigzag crosses A often enough to grow the records.
TEST_F(LineOverlay, FaultSweep) {
  Pts zig;
  // The points alternate between y = -5 and y = 15, so each of the first ten segments crosses A's
  // sides at y = 0 and y = 10, which makes 20 crossings.
  for (int k = 0; k < 12; ++k) zig.push_back(P{k, k % 2 == 0 ? -5 : 15});
  Line a({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), b(zig);
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    int failures = 0;
    for (long long nth = 1;; ++nth) {
      const long long before = liveBlocks();
      failNth(service, nth);
      HxsOverlayResult r{};
      HxShape *pts = nullptr;
      const int rc = HxsLinearOverlay(a.get(), b.get(), &r, &pts);
      hxp_fault_clear();
      // Only success ends the sweep. It comes once nth is beyond the last call of the service, and
      // only then is there a result to free.
      if (rc == 0) {
        HxsFreeOverlay(&r);
        break;
      }
      ++failures;
      EXPECT_EQ(rc, HX_E_NO_MEMORY);
      EXPECT_EQ(liveBlocks(), before);
      // A failed call must clear what it was given, so that a caller can drop the result without
      // freeing it.
      EXPECT_EQ(r.block, nullptr);
      EXPECT_EQ(r.both, nullptr);
      EXPECT_EQ(r.onlyA, nullptr);
      EXPECT_EQ(pts, nullptr);
      ASSERT_LT(nth, 100);
    }
    // Required of both services: for resizing, it shows that the input really makes an array grow
    // more than once.
    EXPECT_GT(failures, 1) << service;
  }
}

// The clip of lines to the square (10, 10)-(20, 20).
class LineClip : public hxtest::MemorySession {};

// Owns its result as LineRun does, and rc must stay last here for the same reason.
struct ClipRun {
  HxsOverlayResult result{};
  int rc;
  ClipRun(HxShape *area, HxShape *line) : rc(HxsLineAreaOverlay(area, line, &result)) {}
  ~ClipRun() { HxsFreeOverlay(&result); }
};

// The inside pieces handed to a piece function, as text, one per call.
struct Collected {
  std::vector<std::string> pieces;
  int result = 0;  // what the function answers
};

// Turns the piece into text during the call, so nothing kept in the list refers to the shape
// afterwards. Returning 0 lets the clip go on; an error stops it.
int collect(void *user, HxShape *piece) {
  auto *c = static_cast<Collected *>(user);
  c->pieces.push_back(text(pointsOf(piece)));
  return c->result;
}

// The border belongs to the area: a stretch along an edge is inside. Touching a corner from
// outside gives no inside piece and leaves the outside line uncut. Inside parts share one shape
// with a separator between them, while the piece function gets them one call at a time, so the
// case that comes in twice expects two calls.
TEST_F(LineClip, InsideAndOutside) {
  struct ClipCase {
    const char *name;
    Pts line;
    Pts inside, outside;
    int pieces;  // inside pieces handed to the piece function
  } cases[] = {
      {"across", {{5, 15}, {25, 15}}, {{10, 15}, {20, 15}}, {{5, 15}, {10, 15}, S, {20, 15}, {25, 15}}, 1},
      {"along an edge", {{12, 10}, {18, 10}}, {{12, 10}, {18, 10}}, {}, 1},
      {"along an edge and beyond", {{5, 10}, {25, 10}}, {{10, 10}, {20, 10}}, {{5, 10}, {10, 10}, S, {20, 10}, {25, 10}}, 1},
      {"touching a vertex from outside", {{5, 15}, {10, 10}, {5, 5}}, {}, {{5, 15}, {10, 10}, {5, 5}}, 0},
      {"wholly inside", {{12, 12}, {18, 18}}, {{12, 12}, {18, 18}}, {}, 1},
      {"in, out and in again", {{12, 12}, {25, 12}, {25, 18}, {12, 18}},
       {{12, 12}, {20, 12}, S, {20, 18}, {12, 18}}, {{20, 12}, {25, 12}, {25, 18}, {20, 18}}, 2},
      {"into a vertex and along", {{5, 5}, {10, 10}, {10, 15}, {5, 15}},
       {{10, 10}, {10, 15}}, {{5, 5}, {10, 10}, S, {10, 15}, {5, 15}}, 1},
      {"inside the envelope, outside the area", {{12, 12}, {18, 18}}, {}, {}, 0},
  };
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  // A hole that holds the last case's line.
  VerifiedArea holed({{hxtest::rect(10, 10, 20, 20), {hxtest::rect(11, 11, 19, 19)}}});
  ASSERT_EQ(square.verify, 0);
  ASSERT_EQ(holed.verify, 0);
  for (const ClipCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The area is chosen by how the case name begins, so renaming the last row would run it
    // against the square without its hole.
    HxShape *area = std::string(c.name).rfind("inside the envelope", 0) == 0 ? holed.get() : square.get();
    Line line(c.line);
    ClipRun run(area, line.get());
    ASSERT_EQ(run.rc, 0);
    EXPECT_EQ(text(pointsOf(run.result.both)), text(c.inside));
    // With both lists empty, a row says that the whole line lies outside, and the line itself is
    // expected back.
    EXPECT_EQ(text(pointsOf(run.result.onlyA)), text(c.outside.empty() && c.inside.empty() ? c.line : c.outside));
    // Pieces of the area have no place in a line clip, so this member stays null.
    EXPECT_EQ(run.result.onlyB, nullptr);

    // Work shape for the pieces, with room for 16 points; the longest piece in the table has two.
    LiveShape piece(HX_ENTITY_LINE, Pts(16, P{0, 0}));
    Collected got;
    EXPECT_EQ(HxsLinearFClipToArea(area, line.get(), piece.get(), collect, &got), c.pieces);
    EXPECT_EQ(static_cast<int>(got.pieces.size()), c.pieces);
  }
}

TEST_F(LineClip, BeyondTheEnvelope) {
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  Line line({{30, 30}, {40, 45}}, {}, {3, 4});
  ClipRun run(square.get(), line.get());
  ASSERT_EQ(run.rc, 0);
  EXPECT_EQ(run.result.both, nullptr);
  ASSERT_NE(run.result.onlyA, nullptr);
  EXPECT_EQ(text(pointsOf(run.result.onlyA)), text(line.live.points()));
  EXPECT_EQ(run.result.onlyA->m[1], 4);
  LiveShape piece(HX_ENTITY_LINE, Pts(4, P{0, 0}));
  Collected got;
  // A line clear of the envelope is no error: the call returns a count of 0 and the function is
  // not called.
  EXPECT_EQ(HxsLinearFClipToArea(square.get(), line.get(), piece.get(), collect, &got), 0);
  EXPECT_TRUE(got.pieces.empty());
}

// Z and M at the crossings (10, 15) and (20, 15) of (0, 15)-(30, 15).
TEST_F(LineClip, CrossingsInterpolateZAndM) {
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  struct ZM {
    const char *name;
    std::vector<int64_t> m;
    int64_t m10, m20;
  } cases[] = {{"M present", {0, 30}, 10, 20}, {"M missing at the start", {-1, 30}, -1, -1},
               {"M missing at the end", {0, -1}, -1, -1}, {"M falling", {30, 0}, 20, 10}};
  // The crossings lie at one and two thirds of the line. M from 0 to 30 gives 10 and 20, and Z
  // from 100 to 400 gives 200 and 300. A missing M at either end makes both crossings -1, even the
  // one nearer the known end.
  for (const ZM &c : cases) {
    SCOPED_TRACE(c.name);
    Line line({{0, 15}, {30, 15}}, {100, 400}, c.m);
    ClipRun run(square.get(), line.get());
    ASSERT_EQ(run.rc, 0);
    ASSERT_NE(run.result.both, nullptr);
    ASSERT_EQ(run.result.both->numPoints, 2);
    EXPECT_EQ(run.result.both->z[0], 200);
    EXPECT_EQ(run.result.both->z[1], 300);
    EXPECT_EQ(run.result.both->m[0], c.m10);
    EXPECT_EQ(run.result.both->m[1], c.m20);
  }
}

// A failure of the piece function stops the clip and is its result.
TEST_F(LineClip, PieceFunctionFailureStops) {
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  // This line has two inside pieces, so a single collected piece shows that the clip stopped after
  // the first call instead of finishing and then reporting the error.
  Line line({{12, 12}, {25, 12}, {25, 18}, {12, 18}});
  LiveShape piece(HX_ENTITY_LINE, Pts(8, P{0, 0}));
  Collected got;
  got.result = HX_E_NO_MEMORY;
  EXPECT_EQ(HxsLinearFClipToArea(square.get(), line.get(), piece.get(), collect, &got), HX_E_NO_MEMORY);
  EXPECT_EQ(got.pieces.size(), 1u);
}

// The record consumer gets the inside pieces without markers.
void keep(void *user, const HxsClipVertex *v, int32_t count) {
  // The list only serves as a carrier here: its block member holds the address of the test's
  // vector, not memory of the library. It must therefore not be given to code that would free or
  // grow the block.
  auto *list = static_cast<HxsClipPieceList *>(user);
  auto *seen = static_cast<std::vector<Pts> *>(list->block);
  Pts piece;
  for (int32_t k = 0; k < count; ++k) piece.push_back(P{v[k].x, v[k].y});
  seen->push_back(piece);
}

TEST_F(LineClip, RecordConsumer) {
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  Line line({{5, 15}, {25, 15}});
  std::vector<Pts> seen;
  HxsClipPieceList list{};
  list.block = &seen;
  // The return value is the number of pieces, as with the piece function.
  EXPECT_EQ(HxsLinearClipToArea(square.get(), line.get(), keep, &list), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(text(seen[0]), text({{10, 15}, {20, 15}}));
  EXPECT_EQ(HxsLinearClipToArea(square.get(), line.get(), nullptr, &list), HX_E_NULL_ARGUMENT);
}

TEST_F(LineClip, Arguments) {
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  Line line({{5, 15}, {25, 15}});
  HxsOverlayResult r{};
  LiveShape piece(HX_ENTITY_LINE, Pts(4, P{0, 0}));
  EXPECT_EQ(HxsLineAreaOverlay(nullptr, line.get(), &r), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsLineAreaOverlay(square.get(), line.get(), nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsLineAreaOverlay(line.get(), line.get(), &r), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxsLineAreaOverlay(square.get(), square.get(), &r), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxsLinearFClipToArea(square.get(), line.get(), piece.get(), nullptr, nullptr), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsLinearFClipToArea(square.get(), line.get(), nullptr, collect, nullptr), HX_E_NULL_ARGUMENT);
  // A line in the area's place is refused by entity type, the same answer as from
  // HxsLineAreaOverlay.
  EXPECT_EQ(HxsLinearFClipToArea(line.get(), line.get(), piece.get(), collect, nullptr), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(r.block, nullptr);
}

// Every allocation and growth fails in turn: -2018, nothing left, the
// result clear. The zigzag makes more pieces than the list's first room.
TEST_F(LineClip, FaultSweep) {
  VerifiedArea square({{hxtest::rect(10, 10, 20, 20), {}}});
  Pts zig;
  // x alternates between 5 and 25 while y climbs slowly from 11 to 18, so each of the 39 segments
  // runs right through the square and leaves it on both sides.
  for (int k = 0; k < 40; ++k) zig.push_back(P{5 + k % 2 * 20, 11 + k / 5});
  Line line(zig);
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    int failures = 0;
    for (long long nth = 1;; ++nth) {
      const long long before = liveBlocks();
      failNth(service, nth);
      HxsOverlayResult r{};
      const int rc = HxsLineAreaOverlay(square.get(), line.get(), &r);
      hxp_fault_clear();
      if (rc == 0) {
        HxsFreeOverlay(&r);
        break;
      }
      ++failures;
      EXPECT_EQ(rc, HX_E_NO_MEMORY);
      EXPECT_EQ(liveBlocks(), before);
      EXPECT_EQ(r.block, nullptr);
      EXPECT_EQ(r.both, nullptr);
      EXPECT_EQ(r.onlyA, nullptr);
      ASSERT_LT(nth, 100);
    }
    // A least number of failures is asked of allocations only; a resize sweep that succeeds at nth
    // = 1 is accepted.
    if (service == HXP_SVC_MEMORY_ALLOC) {
      EXPECT_GT(failures, 2);
    }
  }
}

}  // namespace
