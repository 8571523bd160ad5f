// All intersection points of two shapes: worked cases, the same contact
// rule over every segment pair by brute force, and allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::Staged;

using Points = std::vector<std::pair<int64_t, int64_t>>;

// Checks the search for the points where two shapes meet, in three ways: squares worked by hand,
// random shapes compared with a quadratic reference, and runs with injected allocation failures.
// In the regular searches both shapes first pass through HxsNvelop, and the first is then staged,
// so that order has to be kept in new cases. Results are compared as lists without sorting them in
// the fixture, so the search itself must deliver points ascending by x, then y, without
// duplicates.
class FindIntersections : public hxtest::MemorySession {
 protected:
  // Runs the search and returns the points, releasing the buffer.
  Points find(HxsStagedShape *a, HxShape *b, int *rc) {
    // Starts as a non-null value so that the null check for an empty result passes only if the
    // search stored the null itself.
    HxSimpleIntPoint *pts = reinterpret_cast<HxSimpleIntPoint *>(1);
    int32_t n = -1;
    *rc = HxsFindIntersections(a, b, &pts, &n);
    Points out;
    for (int32_t i = 0; i < n; ++i) out.push_back({pts[i].x, pts[i].y});
    if (n == 0) {
      EXPECT_EQ(pts, nullptr);
    }
    // The points are copied out by now. Releasing the buffer here lets the allocation test compare
    // live block counts around a whole call.
    HxsFree(pts);
    return out;
  }
};

TEST_F(FindIntersections, CrossingSquaresAndSharedEdges) {
  ArrayShape a(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ArrayShape b(HX_ENTITY_AREA, {{5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}});
  ASSERT_EQ(HxsNvelop(a.get()), 0);
  ASSERT_EQ(HxsNvelop(b.get()), 0);
  Staged sa(a.get());
  ASSERT_EQ(sa.rc, 0);
  int rc;
  // The top edge y = 10 of the first square meets the left edge x = 5 of the second at (5, 10),
  // and the right edge x = 10 meets the bottom edge y = 5 at (10, 5).
  EXPECT_EQ(find(sa.get(), b.get(), &rc), (Points{{5, 10}, {10, 5}}));
  EXPECT_EQ(rc, 0);
  // Against itself every segment meets an identical one (skipped) and its
  // neighbours at the corners.
  EXPECT_EQ(find(sa.get(), a.get(), &rc), (Points{{0, 0}, {0, 10}, {10, 0}, {10, 10}}));

  ArrayShape far(HX_ENTITY_LINE, {{50, 50}, {60, 60}});
  ASSERT_EQ(HxsNvelop(far.get()), 0);
  EXPECT_TRUE(find(sa.get(), far.get(), &rc).empty());
  EXPECT_EQ(rc, 0);
  // Only the shape pointer is set. The status must tell this case apart from a valid search that
  // finds nothing, which returns 0.
  HxsStagedShape unstaged{};
  unstaged.shape = a.get();
  EXPECT_TRUE(find(&unstaged, b.get(), &rc).empty());
  EXPECT_EQ(rc, HX_E_FALSE);
}

// The segments of a shape's rings or line parts.
std::vector<const HxSimpleIntPoint *> segmentsOf(const std::vector<hxtest::Run> &runs) {
  // Each pointer addresses a segment's start, with its end in the next element, so the runs must
  // outlive the result.
  std::vector<const HxSimpleIntPoint *> out;
  for (const hxtest::Run &r : runs)
    for (size_t i = 0; i + 1 < r.size(); ++i) out.push_back(&r[i]);
  return out;
}

// The contact of one segment pair, as the search defines it, over all
// pairs.
Points bruteForce(const std::vector<hxtest::Run> &a, const std::vector<hxtest::Run> &b) {
  Points out;
  const auto same = [](const HxSimpleIntPoint &p, const HxSimpleIntPoint &q) { return p.x == q.x && p.y == q.y; };
  for (const HxSimpleIntPoint *s : segmentsOf(a)) {
    for (const HxSimpleIntPoint *t : segmentsOf(b)) {
      if (same(s[0], s[1]) || same(t[0], t[1])) continue;
      // Equal segments count as no contact in either direction; their shared corners come from the
      // neighbouring segments.
      if ((same(s[0], t[0]) && same(s[1], t[1])) || (same(s[0], t[1]) && same(s[1], t[0]))) continue;
      HxSimpleIntPoint p;
      if (HxsLinSect(s, t, &p) == 1) {
        out.push_back({p.x, p.y});
        continue;
      }
      // The order decides the result, as only the first end found on the other segment counts. For
      // (0,0)-(10,0) and (5,0)-(15,0), if HxsLinSect does not return 1, this pair gives (5,0) and
      // not (10,0).
      const HxSimpleIntPoint *ends[4][2] = {{s, &t[0]}, {s, &t[1]}, {t, &s[0]}, {t, &s[1]}};
      for (auto &e : ends) {
        if (HxsPointOnLine(e[0], e[1])) {
          out.push_back({e[1]->x, e[1]->y});
          break;
        }
      }
    }
  }
  // Several pairs can share a contact, and unique drops only adjacent repeats, so the sort must
  // come first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

TEST_F(FindIntersections, EqualsTheContactsOfEverySegmentPair) {
  const unsigned seed = 81;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 20; ++round) {
    std::vector<hxtest::Run> ra;
    std::vector<HxSimpleIntPoint> pa;
    // Odd rounds search a polygon with its holes, even rounds a line. The runs in ra feed the
    // reference and pa feeds the search, so both must describe the same geometry.
    if (round % 2) {
      const hxtest::Polygon p = hxtest::latticePolygon(rng, 10, 6, 100, 100, 20);
      ra = {p.outer};
      ra.insert(ra.end(), p.holes.begin(), p.holes.end());
      pa = hxtest::areaPoints({p});
    } else {
      ra = {hxtest::randomWalk(rng, 60, 40, 100, 400)};
      pa = hxtest::linePoints(ra);
    }
    const std::vector<hxtest::Run> rb{hxtest::randomWalk(rng, 60, 40, 50, 350), hxtest::randomWalk(rng, 30, 5, 150, 200)};
    ArrayShape a(round % 2 ? HX_ENTITY_AREA : HX_ENTITY_LINE, pa), b(HX_ENTITY_LINE, hxtest::linePoints(rb));
    ASSERT_EQ(HxsNvelop(a.get()), 0);
    ASSERT_EQ(HxsNvelop(b.get()), 0);
    Staged sa(a.get());
    ASSERT_EQ(sa.rc, 0);
    int rc;
    EXPECT_EQ(find(sa.get(), b.get(), &rc), bruteForce(ra, rb)) << round;
    EXPECT_EQ(rc, 0);
  }
}

TEST_F(FindIntersections, AllocationFailuresGiveNoMemoryAndLeaveNoBlock) {
  std::mt19937_64 rng(3);
  ArrayShape a(HX_ENTITY_LINE, hxtest::randomWalk(rng, 200, 60, 100, 400));
  ArrayShape b(HX_ENTITY_LINE, hxtest::randomWalk(rng, 200, 60, 100, 400));
  ASSERT_EQ(HxsNvelop(a.get()), 0);
  ASSERT_EQ(HxsNvelop(b.get()), 0);
  Staged sa(a.get());
  ASSERT_EQ(sa.rc, 0);
  int rc;
  const Points want = find(sa.get(), b.get(), &rc);
  ASSERT_EQ(rc, 0);
  ASSERT_GT(want.size(), 40u) << "the buffer must grow";
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    int failures = 0;
    // Fails the first call, then the second, and so on, until a run completes without reaching the
    // chosen call.
    for (long long nth = 1;; ++nth) {
      const long long before = liveBlocks();
      failNth(service, nth);
      const Points got = find(sa.get(), b.get(), &rc);
      const bool fired = hxp_fault_fired() != 0;
      hxp_fault_clear();
      EXPECT_EQ(liveBlocks(), before) << hxp_service_name(service) << " " << nth;
      // The undisturbed run must still give the full result, so the failures before it may not
      // have damaged the staged shape.
      if (!fired) {
        EXPECT_EQ(got, want);
        break;
      }
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << hxp_service_name(service) << " " << nth;
      EXPECT_TRUE(got.empty());
      ++failures;
    }
    EXPECT_GT(failures, 1) << hxp_service_name(service);
  }
}

}  // namespace
