// Distance between shapes: the worked planar and spheroid cases, the
// containment switch, the errors, a state kept across calls, and
// allocation faults.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_proximity.h"
#include "geographic_shapes.hpp"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using hxtest::LiveShape;
using P = std::vector<HxSimpleIntPoint>;

// The point that separates two parts in a list of points. It is already in system units and must
// not go through a conversion from degrees.
constexpr HxSimpleIntPoint kSep{-1, 0};

class Proximity : public hxtest::MemorySession {};

// For cases that must succeed, since it expects status 0 itself; tests of errors call HxsProximity
// directly. The distance starts at -1, which no real distance equals, so an output left unwritten
// shows up in the caller's comparison.
double planar(int ea, const P &a, int eb, const P &b, int containment, int *rc = nullptr) {
  LiveShape sa(ea, a), sb(eb, b);
  double d = -1;
  const int r = HxsProximity(sa.get(), sb.get(), &d, containment);
  if (rc != nullptr) *rc = r;
  EXPECT_EQ(r, 0);
  return d;
}

TEST_F(Proximity, PlanarWorkedCases) {
  const P square = ccw(100, 100, 100);
  // The outer ring runs from 100 to 200 on both axes and the hole from 120 to 180. The small area
  // at 140 to 150 lies in the hole, so even with containment it is outside, 20 from the hole's
  // side.
  const P withHole = cat({ccw(100, 100, 100), cw(120, 120, 60)});
  const struct {
    const char *what;
    int ea;
    P a;
    int eb;
    P b;
    // With 1, a shape inside an area is at distance 0; with 0, only the boundary counts. The point
    // (150, 130) in the square is then 30 away, from the side y = 100.
    int containment;
    // Some values guard against a particular slip. For the multipart line, treating the separator
    // as a joint would add a segment from (10, 0) to (50, 60), which passes nearer to (50, 50)
    // than the expected 10.
    double want;
  } cases[] = {
      {"points 3 and 4 apart", HX_ENTITY_POINT, {{10, 10}}, HX_ENTITY_POINT, {{13, 14}}, 0, 5},
      {"crossing lines", HX_ENTITY_LINE, {{0, 0}, {10, 10}}, HX_ENTITY_LINE, {{0, 10}, {10, 0}}, 0, 0},
      {"crossing inside long paths", HX_ENTITY_LINE, {{0, 5}, {3, 5}, {6, 5}, {9, 5}}, HX_ENTITY_LINE,
       {{4, 0}, {4, 3}, {5, 7}, {5, 9}}, 0, 0},
      {"lines touching at a vertex", HX_ENTITY_LINE, {{0, 0}, {5, 5}, {10, 0}}, HX_ENTITY_LINE,
       {{5, 5}, {5, 20}}, 0, 0},
      {"point in an area, containment", HX_ENTITY_POINT, {{150, 130}}, HX_ENTITY_AREA, square, 1, 0},
      {"point in an area, no containment", HX_ENTITY_POINT, {{150, 130}}, HX_ENTITY_AREA, square, 0, 30},
      {"area in a hole, containment", HX_ENTITY_AREA, ccw(140, 140, 10), HX_ENTITY_AREA, withHole, 1, 20},
      {"area in an area, containment", HX_ENTITY_AREA, ccw(140, 140, 10), HX_ENTITY_AREA, square, 1, 0},
      {"area in an area, no containment", HX_ENTITY_AREA, ccw(140, 140, 10), HX_ENTITY_AREA, square, 0, 40},
      {"line in an area, containment", HX_ENTITY_LINE, {{130, 150}, {160, 150}}, HX_ENTITY_AREA, square, 1, 0},
      {"multipoints: smallest pair", HX_ENTITY_POINT, {{0, 0}, {100, 100}, {50, 0}}, HX_ENTITY_POINT,
       {{200, 200}, {53, 4}}, 0, 5},
      {"point to a multipart line", HX_ENTITY_POINT, {{50, 50}}, HX_ENTITY_LINE,
       {{0, 0}, {10, 0}, kSep, {50, 60}, {90, 60}}, 0, 10},
      {"separated squares", HX_ENTITY_AREA, ccw(0, 0, 10), HX_ENTITY_AREA, ccw(13, 14, 10), 0, 5},
      // The foot (1.5, 0.5) is put on the grid at (2, 1).
      {"foot on the grid", HX_ENTITY_POINT, {{1, 2}}, HX_ENTITY_LINE, {{0, 0}, {3, 1}}, 0, std::sqrt(2.0)},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(planar(c.ea, c.a, c.eb, c.b, c.containment), c.want) << c.what;
    // Distance does not depend on the order of the shapes, so containment must also be found when
    // the area comes first.
    EXPECT_DOUBLE_EQ(planar(c.eb, c.b, c.ea, c.a, c.containment), c.want) << c.what << ", swapped";
  }
}

TEST_F(Proximity, ErrorsLeaveTheOutputAlone) {
  LiveShape point(HX_ENTITY_POINT, {{1, 1}}), line(HX_ENTITY_LINE, {{0, 0}, {5, 5}});
  // A line part of one point: the envelope step refuses it.
  LiveShape shortLine(HX_ENTITY_LINE, {{0, 0}, {5, 5}, kSep, {7, 7}, {7, 7}});
  LiveShape nil(HX_ENTITY_POINT, {{1, 1}});
  // Only the entity is changed and the point stays in place, so the refusal must come from the
  // type and not from a lack of points.
  nil.get()->entity = HX_ENTITY_NIL;
  // A value that none of the calls would produce; finding it again after the failures shows that
  // none of them wrote to the output.
  double d = 42;
  EXPECT_EQ(HxsProximity(nullptr, point.get(), &d, 0), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsProximity(point.get(), nullptr, &d, 0), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsProximity(point.get(), nil.get(), &d, 0), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxsProximity(point.get(), shortLine.get(), &d, 0), HX_E_TOO_FEW_POINTS);
  EXPECT_EQ(d, 42);
  // Planar shapes have no geographic system.
  EXPECT_EQ(HxsProximityLU(point.get(), line.get(), &d, 0), HX_E_INVALID_COORDREF);
  HxsProximityState spheroid{};
  // Asks for the spheroid by hand, without going through HxsProximityLU, so that the call itself
  // has to notice the missing reference.
  spheroid.onSpheroid = 1;
  HxCoordRef *ref = point.get()->coordRef;
  point.get()->coordRef = nullptr;
  EXPECT_EQ(HxsProximityMem(point.get(), line.get(), &d, 0, &spheroid), HX_E_INVALID_COORDREF);
  // Put back right after the call, so that the shape is whole again when it is destroyed.
  point.get()->coordRef = ref;
  EXPECT_EQ(d, 42);
}

TEST_F(Proximity, AnAreaThatIsNotOrientedIsRefusedByItsStaging) {
  // A clockwise ring serves as a hole inside an outer ring, as in the worked cases; alone it has
  // no outer ring to belong to.
  LiveShape point(HX_ENTITY_POINT, {{1, 1}}), clockwise(HX_ENTITY_AREA, cw(0, 0, 10));
  double d = 42;
  EXPECT_EQ(HxsProximity(point.get(), clockwise.get(), &d, 0), HX_E_SHAPE_INTEGRITY);
  EXPECT_EQ(d, 42);
}

TEST_F(Proximity, AStateKeepsItsStagingAcrossCalls) {
  LiveShape area(HX_ENTITY_AREA, ccw(0, 0, 100));
  // Zeroed, so the first call finds nothing staged. The same state then goes into every later
  // call.
  HxsProximityState state{};
  // The square runs from 0 to 100. Containment changes between probes while the staging stays, so
  // the staged data must serve both settings. The point (130, 140) is 30 and 40 past the corner,
  // hence 50.
  const struct {
    HxSimpleIntPoint p;
    int containment;
    double want;
  } probes[] = {{{50, 30}, 1, 0}, {{50, 30}, 0, 30}, {{130, 140}, 1, 50}, {{10, 50}, 0, 10}};
  void *block = nullptr;
  for (const auto &c : probes) {
    LiveShape point(HX_ENTITY_POINT, {c.p});
    double d = -1;
    // The area is passed first each time and so keeps slot a, while the point in the other slot is
    // new in each round.
    ASSERT_EQ(HxsProximityMem(area.get(), point.get(), &d, c.containment, &state), 0);
    EXPECT_DOUBLE_EQ(d, c.want) << c.p.x << "," << c.p.y;
    // The first round records the address; in later rounds a different one would mean that the
    // area was staged again.
    if (block == nullptr) block = state.a.workBlock;
    EXPECT_EQ(state.a.workBlock, block) << "staged once";
  }
  // Another shape in the slot is staged afresh.
  LiveShape other(HX_ENTITY_AREA, ccw(200, 0, 10)), point(HX_ENTITY_POINT, {{205, 20}});
  double d = -1;
  ASSERT_EQ(HxsProximityMem(other.get(), point.get(), &d, 0, &state), 0);
  // The new square spans 200 to 210 by 0 to 10, so (205, 20) lies 10 above its top side. Staging
  // left over from the old area would give a different distance.
  EXPECT_DOUBLE_EQ(d, 10);
  EXPECT_EQ(state.a.shape, other.get());
  // HxsProximityMem leaves the staged block with whoever holds the state, so the test has to free
  // it. HxsProximity cleans up after itself, as the allocation test below checks.
  HxsFree(state.a.workBlock);
}

TEST_F(Proximity, AllocationFailuresGiveNoMemoryAndLeaveNoBlock) {
  // The vertex (120, 50) is nearest, 20 from the side x = 100; the hole lies farther away and does
  // not change the result.
  LiveShape a(HX_ENTITY_AREA, cat({ccw(0, 0, 100), cw(10, 10, 30)})), b(HX_ENTITY_LINE, {{150, 0}, {120, 50}, {150, 90}});
  int failures = 0;
  // No upper limit is needed: once nth exceeds the number of allocations the call makes, the fault
  // does not fire and the round ends the loop.
  for (long long nth = 1;; ++nth) {
    const long long before = liveBlocks();
    double d = -1;
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    const int rc = HxsProximity(a.get(), b.get(), &d, 1);
    // Read before the fault is cleared, as it decides whether this round was a failure or the
    // final clean run.
    const bool fired = hxp_fault_fired() != 0;
    hxp_fault_clear();
    // Checked in both outcomes: neither a failed nor a successful call may leave a block behind.
    EXPECT_EQ(liveBlocks(), before) << nth;
    if (!fired) {
      EXPECT_EQ(rc, 0);
      EXPECT_DOUBLE_EQ(d, 20);
      break;
    }
    EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
    EXPECT_EQ(d, -1) << nth;
    ++failures;
  }
  // Without this the test would also pass if no allocation ever met the fault.
  EXPECT_GE(failures, 1);
}

class ProximityLU : public Proximity {
 protected:
  static int64_t sys(double deg) { return hxtest::degreesToSystem(deg); }
  // Takes longitude as x and latitude as y, in degrees. The caller owns the result and frees it
  // with HxShapeFree. Every point is converted, so a separator cannot be passed here.
  static HxShape *make(int entity, const std::vector<HxSimplePoint> &deg, const char *cs = HX_GCS_WGS84) {
    std::vector<HxSimpleIntPoint> pts;
    for (const HxSimplePoint &d : deg) pts.push_back({sys(d.x), sys(d.y)});
    return hxtest::geographicShape(entity, pts, cs);
  }
};

// Expected values from GeodSolve and RhumbSolve (WGS 84).
TEST_F(ProximityLU, WorkedCasesAgainstGeodSolveAndRhumbSolve) {
  const struct {
    const char *what;
    HxSimplePoint p;
    std::vector<HxSimplePoint> line;
    // Both in metres. The tolerance of 0 for the point on a segment end demands an exact zero, not
    // merely a tiny distance.
    double want, tolerance;
  } cases[] = {
      {"foot on the equator", {0.5, 1}, {{0, 0}, {1, 0}}, 110574.389, 1e-3},
      // A geodesic azimuth at the foot would miss the right angle by 0.18
      // degrees and settle away from the true foot.
      {"foot on a loxodrome along 45N", {0.5, 46}, {{0, 45}, {1, 45}}, 111141.548, 1e-3},
      {"point on a segment end", {1, 45}, {{0, 45}, {1, 45}}, 0, 0},
      // The foot lies beyond (1, 0): GeodSolve -i 1 3 0 1 to that end.
      {"foot beyond the segment", {3, 1}, {{0, 0}, {1, 0}}, 248575.565, 1e-3},
  };
  for (const auto &c : cases) {
    HxShape *p = make(HX_ENTITY_POINT, {c.p}), *l = make(HX_ENTITY_LINE, c.line);
    double d = -1;
    ASSERT_EQ(HxsProximityLU(p, l, &d, 0), 0) << c.what;
    EXPECT_NEAR(d, c.want, c.tolerance) << c.what;
    ASSERT_EQ(HxsProximityLU(l, p, &d, 0), 0) << c.what;
    EXPECT_NEAR(d, c.want, c.tolerance) << c.what << ", swapped";
    HxShapeFree(p);
    HxShapeFree(l);
  }
}

// Envelopes whose longitude ranges share one value, the east edge of one
// and the west edge of the other: their bound is the meridian arc between
// them at that longitude. A diagonal from the far corners would exceed the
// distance the second part of A gives first, and prune the nearer part.
TEST_F(ProximityLU, BoxesThatShareOneLongitude) {
  // Built in system units rather than through make, because the list holds a separator. The first
  // part ends at (1, 0.1), straight south of the other line's start at (1, 1): 0.9 degrees of
  // meridian.
  const std::vector<HxSimpleIntPoint> a{{sys(0), sys(0)}, {sys(1), sys(0.1)}, kSep, {sys(1.2), sys(-0.6)},
                                        {sys(1.3), sys(-0.5)}};
  HxShape *sa = hxtest::geographicShape(HX_ENTITY_LINE, a), *sb = make(HX_ENTITY_LINE, {{1, 1}, {2, 1.1}});
  double d = -1;
  ASSERT_EQ(HxsProximityLU(sa, sb, &d, 0), 0);
  EXPECT_NEAR(d, 99516.961, 1e-3);  // GeodSolve -i 0.1 1 1 1
  // Swapped, so that the shared longitude is also met with the eastern envelope first.
  ASSERT_EQ(HxsProximityLU(sb, sa, &d, 0), 0);
  EXPECT_NEAR(d, 99516.961, 1e-3);
  HxShapeFree(sa);
  HxShapeFree(sb);
}

TEST_F(ProximityLU, AProjectedSystemIsRefused) {
  // The coordinates do not matter here; the call has to stop at the coordinate system, before it
  // measures anything.
  HxShape *a = make(HX_ENTITY_POINT, {{1, 1}}, kUtm31), *b = make(HX_ENTITY_POINT, {{2, 2}}, kUtm31);
  double d = 42;
  EXPECT_EQ(HxsProximityLU(a, b, &d, 0), HX_E_INVALID_COORDREF);
  EXPECT_EQ(d, 42);
  HxShapeFree(a);
  HxShapeFree(b);
}

}  // namespace
