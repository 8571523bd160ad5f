// Horizon entries: densified envelopes, 360-degree shifts and copies, the
// list's release, shapes made from entries and the copy on a lowered false
// origin. Every test ends with no process-duration block left.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "horizon_shapes.hpp"
#include "hx_operations.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parts.h"
#include "memory_session.hpp"
#include "shape/src/reproject/reproject_internal.hpp"

namespace {

using hxtest::Grid;
using hxtest::HandHorizon;

// Passed as the factor wherever a test's coordinates are degrees; tests in radians pass 1 and the
// grads case passes pi / 200.
constexpr double kDeg = 0.0174532925199433;  // radians per degree, as the degree unit stores it
constexpr double kPi = std::numbers::pi;

class HorizonEntries : public hxtest::MemorySession {};

// Shoelace sum over consecutive pairs, so n must count the closing point and the ring must repeat
// its first vertex. The result is positive for a counter-clockwise ring and 0 when n is below 2.
double signedArea(const HxSimplePoint *p, int n) {
  double a = 0;
  for (int i = 0; i + 1 < n; ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
  return a / 2;
}

TEST_F(HorizonEntries, DensifiedEnvelopeHasOneVertexPerDegree) {
  struct Case {
    HxEnvelope env;
    double factor;
    int points;
  };
  // The 5 in each count is the four corners plus the repeated first one; inner vertices come in
  // pairs because opposite sides are divided alike. A side of 360 degrees has 359 inner vertices
  // and one of 180 has 179, so 718 + 358 + 5 = 1081. The short sides fix the rounding of the last
  // step: 2.4 degrees keeps one inner vertex, 2.6 gets two.
  const Case cases[] = {
      {{-180, -90, 180, 90}, kDeg, 1081},     // 2*359 + 2*179 + 5
      {{-kPi, -kPi / 2, kPi, kPi / 2}, 1, 1081},  // the same in radians
      {{0, 0, 0.4, 0.3}, kDeg, 5},            // no inner vertex on either side
      {{0, 0, 1.2, 0.3}, kDeg, 7},            // k = 1, L > d/2: one
      {{0, 0, 2.4, 0.3}, kDeg, 7},            // k = 2, remainder 0.4: one
      {{0, 0, 2.6, 0.3}, kDeg, 9},            // k = 2, remainder 0.6: two
      {{0, 0, 400, 1.2}, std::numbers::pi / 200, 2 * 359 + 2 * 1 + 5},  // grads: 400 grads = 360 degrees
  };
  for (const Case &c : cases) {
    HxSimplePoint *p = nullptr;
    int n = 0;
    ASSERT_EQ(S_DensifyEnvelopeToPolygon(&c.env, c.factor, &p, &n), HX_OK);
    // Ownership is taken before any further assertion, since a failed ASSERT returns from the test
    // at once and would otherwise leave the points allocated.
    hxs::Block<HxSimplePoint> owned(p);
    EXPECT_EQ(n, c.points) << c.env.xmax;
    const std::vector<HxSimplePoint> want = hxtest::degreeRing(c.env.xmin, c.env.ymin, c.env.xmax, c.env.ymax, c.factor);
    // Must stop the test on a mismatch: the loop below indexes want by the routine's own count.
    ASSERT_EQ(static_cast<size_t>(n), want.size());
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(p[i].x, want[i].x, 1e-12) << i;
      EXPECT_NEAR(p[i].y, want[i].y, 1e-12) << i;
    }
    // Inner vertices may differ by rounding, but both ends must equal the corner exactly, or the
    // ring would not be closed.
    EXPECT_EQ(p[0].x, c.env.xmin);
    EXPECT_EQ(p[0].y, c.env.ymin);
    EXPECT_EQ(p[n - 1].x, c.env.xmin);
    EXPECT_EQ(p[n - 1].y, c.env.ymin);
    EXPECT_GT(signedArea(p, n), 0) << "counter-clockwise";
  }
}

TEST_F(HorizonEntries, DensifyRefusesWhatCannotBeARing) {
  const double inf = INFINITY, nan = NAN;
  struct Case {
    HxEnvelope env;
    double factor;
    int rc;
  };
  // Two kinds of refusal: input that is not finite or a zero factor is an invalid value, while
  // finite input with too many vertices counts as lack of memory. A side of 1e6 at factor 1e3 is
  // 1e9 radians, about 5.7e10 degrees, far more vertices than an int can count. In the last case
  // the corners are finite but their difference, 2e308, overflows to infinity, and it still
  // belongs to the second kind.
  const Case cases[] = {
      {{-inf, 0, 1, 1}, kDeg, HX_E_INVALID_VALUE},
      {{0, 0, nan, 1}, kDeg, HX_E_INVALID_VALUE},
      {{0, 0, 1, 1}, 0, HX_E_INVALID_VALUE},
      {{0, 0, 1, 1}, nan, HX_E_INVALID_VALUE},
      {{-1e300, -1, 1e300, 1}, kDeg, HX_E_NO_MEMORY},  // finite, far too many vertices
      {{0, 0, 1e6, 1e6}, 1e3, HX_E_NO_MEMORY},
      {{-1e308, 0, 1e308, 1}, kDeg, HX_E_NO_MEMORY},  // a width past the largest double
  };
  for (const Case &c : cases) {
    const long long before = calls(HXP_SVC_MEMORY_ALLOC);
    // Both outputs start with junk, so the checks below prove that a refusal resets them rather
    // than leaving them alone.
    HxSimplePoint *p = reinterpret_cast<HxSimplePoint *>(1);
    int n = 7;
    EXPECT_EQ(S_DensifyEnvelopeToPolygon(&c.env, c.factor, &p, &n), c.rc) << c.env.xmin << " " << c.factor;
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), before) << "no request made";
  }
}

TEST_F(HorizonEntries, ShiftMovesEnvelopeAndPointsByAFullTurn) {
  HandHorizon h;
  h.polygon(1, hxtest::box(10, 0, 20, 5)).envelope(1, 3, -kPi, -1, kPi, 1);
  qv_horizon *parts = h.get();
  parts[0].replicate = 3;
  HxsHorizonEntry poly, env;
  S_MakeHorizonEntry(&parts[0], &poly);
  S_MakeHorizonEntry(&parts[1], &env);
  EXPECT_EQ(poly.xmin, 10);
  EXPECT_EQ(poly.xmax, 20);
  EXPECT_EQ(poly.ymax, 5);
  // A shift takes exactly one direction. The value 3, which a part may hold in replicate, is
  // refused here just as 0 is. These calls come before the real shift so that the untouched state
  // can still be checked.
  EXPECT_EQ(S_ShiftHorizonCoords(&poly, 3, kDeg), HX_E_INVALID_VALUE);
  EXPECT_EQ(S_ShiftHorizonCoords(&poly, 0, kDeg), HX_E_INVALID_VALUE);
  EXPECT_EQ(parts[0].replicate, 3) << "a refused shift changes nothing";
  ASSERT_EQ(S_ShiftHorizonCoords(&poly, HXS_SHIFT_WEST, kDeg), HX_OK);
  // A full turn at this factor is 360: 10 - 360 = -350 and 20 - 360 = -340.
  EXPECT_NEAR(poly.xmin, -350, 1e-9);
  EXPECT_NEAR(poly.xmax, -340, 1e-9);
  // The entry works on the horizon's part itself, so a shift moves the part's points in place
  // along with the entry's envelope, and clears the part's replicate value.
  for (int i = 0; i < parts[0].npts; ++i) EXPECT_LT(parts[0].points[i][0], -339);
  EXPECT_EQ(parts[0].replicate, 0);
  ASSERT_EQ(S_ShiftHorizonCoords(&env, HXS_SHIFT_EAST, 1), HX_OK);
  // With factor 1 the turn is 2 pi, so the west edge goes from -pi to pi and the east edge from pi
  // to 3 pi.
  EXPECT_DOUBLE_EQ(env.xmin, kPi);
  EXPECT_DOUBLE_EQ(parts[1].points[1][0], 3 * kPi);
}

TEST_F(HorizonEntries, ReplicateAddsOwnedCopiesWestThenEast) {
  HandHorizon h;
  h.add(QV_HORIZON_POLYGON, 1, 3, {{10, 0}, {20, 0}, {20, 5}, {10, 0}});
  qv_horizon *parts = h.get();
  // The list has to come from the library's allocator, because replication resizes it through the
  // pointer and the list's release frees it. Any address taken into the list is stale after a
  // replication.
  auto *list = static_cast<HxsHorizonEntry *>(HxsMalloc(sizeof(HxsHorizonEntry)));
  ASSERT_NE(list, nullptr);
  S_MakeHorizonEntry(&parts[0], &list[0]);
  int count = 1;
  ASSERT_EQ(S_ReplicateHorizon(0, HXS_SHIFT_WEST, kDeg, &list, &count), HX_OK);
  ASSERT_EQ(S_ReplicateHorizon(0, HXS_SHIFT_EAST, kDeg, &list, &count), HX_OK);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0].part, &parts[0]);
  EXPECT_EQ(parts[0].replicate, 3) << "the horizon's own part is left as it was";
  EXPECT_EQ(parts[0].points[1][0], 20);
  // The west edge of each copy in the order of the calls: 10 - 360 and 10 + 360.
  const double west[] = {-350, 370};
  for (int i = 1; i <= 2; ++i) {
    const HxsHorizonEntry &e = list[i];
    EXPECT_EQ(e.borrowed, 0);
    EXPECT_NE(e.part, &parts[0]);
    // The copy has its own point array; with a shared one, shifting the copy would also move the
    // original.
    EXPECT_NE(e.part->points, parts[0].points);
    EXPECT_EQ(e.part->replicate, 0);
    EXPECT_EQ(e.part->npts, 4);
    EXPECT_NEAR(e.xmin, west[i - 1], 1e-9);
    EXPECT_NEAR(e.part->points[0][0], west[i - 1], 1e-9);
    EXPECT_EQ(e.part->points[2][1], 5);
  }
  // Releases the two copies with the list; the first entry's part still belongs to the horizon in
  // h.
  S_FreeHorizonList(list, count);
}

// A replication that fails at the list's growth, at its part or at its
// points: -2018, and the list's release frees whatever was made.
TEST_F(HorizonEntries, FailedReplicationIsFreedWithTheList) {
  HandHorizon h;
  h.add(QV_HORIZON_POLYGON, 1, 3, {{10, 0}, {20, 0}, {20, 5}, {10, 0}});
  qv_horizon *parts = h.get();
  struct Case {
    hxp_service service;
    int nth, count;
  };
  // The last column is the entry count after the failure. In the third case the new entry is
  // already counted when its points fail, so that the release reaches the part made just before;
  // in the first two there is nothing new to count.
  const Case cases[] = {
      {HXP_SVC_MEMORY_RESIZE, 1, 1},  // the list cannot grow
      {HXP_SVC_MEMORY_ALLOC, 1, 1},   // the copy's part
      {HXP_SVC_MEMORY_ALLOC, 2, 2},   // the copy's points: the copy is counted
  };
  for (const Case &c : cases) {
    auto *list = static_cast<HxsHorizonEntry *>(HxsMalloc(sizeof(HxsHorizonEntry)));
    ASSERT_NE(list, nullptr);
    S_MakeHorizonEntry(&parts[0], &list[0]);
    int count = 1;
    // Armed only after the list itself is allocated, so nth counts requests made inside the
    // replication alone.
    failNth(c.service, c.nth);
    EXPECT_EQ(S_ReplicateHorizon(0, HXS_SHIFT_EAST, kDeg, &list, &count), HX_E_NO_MEMORY) << c.nth;
    hxp_fault_clear();
    EXPECT_EQ(count, c.count) << c.nth;
    // A failed resize leaves the old block valid, so the list can still be read and released.
    EXPECT_EQ(list[0].part, &parts[0]);
    S_FreeHorizonList(list, count);
    EXPECT_EQ(newBlocks(), 0) << c.nth;
  }
}

TEST_F(HorizonEntries, EntriesBecomeShapesByKindAndEntity) {
  // The origin of -400 leaves room for the whole globe in degrees. The probe shape serves only to
  // supply a coordinate reference on this grid.
  Grid g{nullptr, -400, -400, 1e6};
  HxShape *probe = hxtest::worldShape(g, 1, {{0, 0}});
  ASSERT_NE(probe, nullptr);
  HandHorizon h;
  h.envelope(1, 0, -180, -90, 180, 90)
      .polygon(1, hxtest::box(0, 0, 10, 10))
      .add(QV_HORIZON_SEAM, 1, 0, {{0, -90}, {0, 90}});
  qv_horizon *parts = h.get();
  struct Case {
    int part, entity, entityOut, points;
  };
  // Only an area request densifies an envelope, and the multipart flag does not change that; other
  // requests get the plain four corners. A seam still succeeds and yields a shape, but an empty
  // one.
  const Case cases[] = {
      {0, HX_ENTITY_AREA, HX_ENTITY_AREA, 1081},          // densified
      {0, HX_ENTITY_AREA | HX_ENTITY_MULTIPART, HX_ENTITY_AREA, 1081},
      {0, HX_ENTITY_LINE, HX_ENTITY_AREA, 5},             // a rectangle
      {0, 0, HX_ENTITY_AREA, 5},
      {1, HX_ENTITY_AREA, HX_ENTITY_AREA, 5},             // the polygon's own ring
      {2, HX_ENTITY_AREA, HX_ENTITY_NIL, 0},              // a seam stands for no area
  };
  for (const Case &c : cases) {
    HxsHorizonEntry e;
    S_MakeHorizonEntry(&parts[c.part], &e);
    HxShape *s = nullptr;
    ASSERT_EQ(S_HorizonEntry2Shape(&e, probe->coordRef, c.entity, kDeg, &s), HX_OK) << c.part;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entity, c.entityOut) << c.part;
    EXPECT_EQ(s->numPoints, c.points) << c.part << " " << c.entity;
    if (c.points) {
      double area = 0;
      ASSERT_EQ(HxShapeGetArea(s, 0, &area), HX_OK);
      // Holds because every outline here is a rectangle, so the area is the envelope's width times
      // height: 360 * 180 = 64800 or 10 * 10 = 100.
      EXPECT_NEAR(area, (e.xmax - e.xmin) * (e.ymax - e.ymin), 1e-6);
      EXPECT_TRUE(HxCoordRefIsEqual(s->coordRef, probe->coordRef));
    }
    HxShapeFree(s);
  }
  // Corners past the grid: the generator's status, and no shape.
  HxsHorizonEntry e;
  S_MakeHorizonEntry(&parts[0], &e);
  // Changes the entry and not its part, and lies below the grid's origin of -400. The failure
  // shows that an envelope's corners are read from the entry.
  e.xmin = -500;
  HxShape *s = reinterpret_cast<HxShape *>(1);
  EXPECT_EQ(S_HorizonEntry2Shape(&e, probe->coordRef, HX_ENTITY_AREA, kDeg, &s), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(s, nullptr);
  HxShapeFree(probe);
}

TEST_F(HorizonEntries, CopyOnALoweredFalseOriginKeepsEveryWorldPoint) {
  Grid g{nullptr, 100, 200, 1000};
  // Two lines with a separator between them, and an area with a hole.
  HxShape *line = hxtest::worldShape(g, 2, {{101, 201}, {150, 260}, {170, 205}, {120, 300}, {130, 310}}, {0, 3});
  HxShape *area = hxtest::worldShape(g, 8,
                                     hxtest::joined({hxtest::box(110, 210, 190, 290), hxtest::box(120, 220, 130, 230)}),
                                     {0, 5});
  ASSERT_NE(line, nullptr);
  ASSERT_NE(area, nullptr);
  for (HxShape *s : {line, area}) {
    HxShape *copy = nullptr;
    ASSERT_EQ(S_ShiftCoordsAndCopy(s, &copy, 2.5, 0), HX_OK);
    ASSERT_NE(copy, nullptr);
    // The lowered origin is rounded down to a whole number: 100 - 2.5 = 97.5 gives 97.
    EXPECT_EQ(copy->coordRef->falseX, 97);
    EXPECT_EQ(copy->coordRef->falseY, 200);
    EXPECT_EQ(copy->coordRef->xyUnits, 1000);
    ASSERT_EQ(copy->numPoints, s->numPoints);
    for (int i = 0; i < s->numPoints; ++i) {
      // Separators are marks between parts and not positions, so they must come through as
      // separators and are left out of the offset check.
      if (HxsIsSeparator(&s->points[i])) {
        EXPECT_TRUE(HxsIsSeparator(&copy->points[i])) << i;
        continue;
      }
      // The origin fell by 3 at 1000 units each, so x grows by 3000 and the world value stays: 100
      // + 1000 / 1000 = 97 + 4000 / 1000 = 101.
      EXPECT_EQ(copy->points[i].x, s->points[i].x + 3000) << i;
      EXPECT_EQ(copy->points[i].y, s->points[i].y) << i;
    }
    HxEnvelope a, b;
    ASSERT_EQ(HxShapeGetExtent(s, 0, &a), HX_OK);
    ASSERT_EQ(HxShapeGetExtent(copy, 0, &b), HX_OK);
    EXPECT_DOUBLE_EQ(a.xmin, b.xmin);
    EXPECT_DOUBLE_EQ(a.xmax, b.xmax);
    EXPECT_DOUBLE_EQ(a.ymin, b.ymin);
    HxShapeFree(copy);
  }
  // A lowering that pushes the points past the grid: the conversion's status.
  HxShape *copy = reinterpret_cast<HxShape *>(1);
  EXPECT_EQ(S_ShiftCoordsAndCopy(line, &copy, 1e13, 0), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(copy, nullptr);
  HxShapeFree(line);
  HxShapeFree(area);
}

// Allocation n fails, n = 1, 2, ...: the routine reports the allocator's
// status, hands out nothing and leaves no block behind.
TEST_F(HorizonEntries, EveryAllocationFailureIsReported) {
  Grid g{nullptr, -400, -400, 1e6};
  HxShape *line = hxtest::worldShape(g, 2, {{1, 1}, {5, 5}, {7, 1}, {9, 9}}, {0, 2});
  ASSERT_NE(line, nullptr);
  HandHorizon h;
  h.envelope(1, 0, -180, -90, 180, 90).polygon(1, hxtest::box(0, 0, 10, 10));
  qv_horizon *parts = h.get();
  HxsHorizonEntry env, poly;
  S_MakeHorizonEntry(&parts[0], &env);
  S_MakeHorizonEntry(&parts[1], &poly);
  struct Op {
    const char *name;
    std::function<int(HxShape **)> run;
  };
  // The entity decides the path for the envelope entry: 8 asks for the densified ring, 2 for the
  // rectangle. All four operations borrow from line or h, which must outlive the loop.
  const Op ops[] = {
      {"densified", [&](HxShape **s) { return S_HorizonEntry2Shape(&env, line->coordRef, 8, kDeg, s); }},
      {"rectangle", [&](HxShape **s) { return S_HorizonEntry2Shape(&env, line->coordRef, 2, kDeg, s); }},
      {"polygon", [&](HxShape **s) { return S_HorizonEntry2Shape(&poly, line->coordRef, 8, kDeg, s); }},
      {"lowered copy", [&](HxShape **s) { return S_ShiftCoordsAndCopy(line, s, 3, 4); }},
  };
  for (const Op &op : ops) {
    int nth = 1;
    // Runs until the operation succeeds, which means nth has passed its last allocation. One that
    // allocates three times fails for nth 1 to 3 and ends the loop at 4.
    for (;; ++nth) {
      const long long before = liveBlocks();
      HxShape *s = reinterpret_cast<HxShape *>(1);
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      const int rc = op.run(&s);
      hxp_fault_clear();
      if (rc == HX_OK) {
        HxShapeFree(s);
        EXPECT_EQ(liveBlocks(), before) << op.name;
        break;
      }
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << op.name << " nth " << nth;
      EXPECT_EQ(s, nullptr) << op.name << " nth " << nth;
      EXPECT_EQ(liveBlocks(), before) << op.name << " nth " << nth;
      // Bounds the loop in case an operation keeps failing for another reason.
      ASSERT_LT(nth, 200) << op.name;
    }
    // An end at nth 1 would mean that the armed failure was never reached and nothing was tested.
    EXPECT_GT(nth, 1) << op.name << " never allocated";
  }
  HxShapeFree(line);
}

}  // namespace
