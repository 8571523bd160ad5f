// The buffer of whole shapes: entity rules, distances, points, lines,
// areas with holes, inner buffers, limits, the session scratch and the
// fault sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "buffer_checks.hpp"
#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape/src/buffer/work_arena.hpp"
#include "server/sql3/oracle/mox_call.h"

namespace {

using buffertest::Points;
using hxtest::LiveShape;

constexpr int kMaxPoints = 20000;

class ShapeBuffer : public hxtest::MemorySession {
 protected:
  void TearDown() override {
    HxsSetScratchProvider(nullptr);
    input.reset();
    result.reset();
    MemorySession::TearDown();
  }

  // A verified input shape and a result of kMaxPoints points.
  // An unverified input (verified = false) gets its envelope only.
  int buffer(int entity, const Points &p, double d, int ppc = 96, int maxPoints = kMaxPoints,
             bool zm = false, bool verified = true) {
    input = std::make_unique<LiveShape>(entity, p);
    if (input->rc) return input->rc;
    if (verified) {
      if (int rc = HxsShapeVerify(input->get())) return rc;
    } else {
      HxIntEnvelope &e = input->get()->envelope;
      e = {INT64_MAX, INT64_MAX, 0, 0};
      for (const auto &q : p) {
        if (q.x == -1 && q.y == 0) continue;
        e = {std::min(e.xmin, q.x), std::min(e.ymin, q.y), std::max(e.xmax, q.x), std::max(e.ymax, q.y)};
      }
    }
    result = std::make_unique<LiveShape>(HX_ENTITY_NIL, Points{});
    if (int rc = HxsShapeAllocate(result->get(), kMaxPoints, zm, zm)) return rc;
    return HxsShapeBuffer(input->get(), d, result->get(), ppc, maxPoints);
  }
  HxShape *out() const { return result->get(); }
  int parts() const {
    int n = out()->numPoints > 0 ? 1 : 0;
    for (int i = 0; i < out()->numPoints; ++i)
      if (out()->points[i].x == -1 && out()->points[i].y == 0) ++n;
    return n;
  }
  // The result's area as the verifier computes it.
  double area() const {
    if (out()->numPoints == 0) return 0;
    EXPECT_EQ(HxsShapeVerify(out()), 0);
    return out()->area;
  }

  std::unique_ptr<LiveShape> input, result;
};

TEST_F(ShapeBuffer, DistanceAndEntityRules) {
  struct Case {
    const char *name;
    int entity;
    Points p;
    double d;
    int ppc;
    int expected;
  };
  const Case cases[] = {
      {"distance 0.9", HX_ENTITY_POINT, {{1000, 1000}}, 0.9, 96, HX_E_BUFFER_OUT_OF_BOUNDS},
      {"distance 1.0", HX_ENTITY_POINT, {{1000, 1000}}, 1.0, 96, 0},
      {"negative distance of a point is its size", HX_ENTITY_POINT, {{1000, 1000}}, -50, 96, 0},
      // r = (int64)(|d| + 1) = 11: min x must be above it.
      {"envelope at r", HX_ENTITY_POINT, {{11, 1000}}, 10.5, 96, HX_E_BUFFER_OUT_OF_BOUNDS},
      {"envelope above r", HX_ENTITY_POINT, {{13, 1000}}, 10.5, 96, 0},
      {"envelope near 2^53", HX_ENTITY_POINT, {{1000, (int64_t{1} << 53) - 11}}, 10.5, 96, HX_E_BUFFER_OUT_OF_BOUNDS},
      {"huge distance", HX_ENTITY_POINT, {{1000, 1000}}, 1e300, 96, HX_E_BUFFER_OUT_OF_BOUNDS},
      {"points per circle", HX_ENTITY_POINT, {{1000, 1000}}, 10, 30, HX_E_FALSE},
      {"points per circle above 96", HX_ENTITY_POINT, {{1000, 1000}}, 10, 100, HX_E_FALSE},
      {"nil", HX_ENTITY_NIL, {}, 10, 96, HX_E_INVALID_ENTITY_TYPE},
  };
  for (const Case &c : cases) EXPECT_EQ(buffer(c.entity, c.p, c.d, c.ppc), c.expected) << c.name;

  HxShape bad{};
  HxSimpleIntPoint two[2] = {{1000, 1000}, {2000, 2000}};
  bad.points = two;
  bad.numPoints = 2;
  bad.entity = HX_ENTITY_POINT;
  bad.envelope = {1000, 1000, 2000, 2000};
  result = std::make_unique<LiveShape>(HX_ENTITY_NIL, Points{});
  ASSERT_EQ(HxsShapeAllocate(out(), kMaxPoints, 0, 0), 0);
  EXPECT_EQ(HxsShapeBuffer(&bad, 10, out(), 96, kMaxPoints), HX_E_INVALID_ENTITY_TYPE) << "point of 2 points";
  bad.entity = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
  bad.numPoints = 1;
  EXPECT_EQ(HxsShapeBuffer(&bad, 10, out(), 96, kMaxPoints), HX_E_INVALID_ENTITY_TYPE) << "multipoint of 1 point";
  bad.entity = 0x10;
  EXPECT_EQ(HxsShapeBuffer(&bad, 10, out(), 96, kMaxPoints), HX_E_INVALID_ENTITY_TYPE) << "unknown entity";
}

TEST_F(ShapeBuffer, PointAreaLiesBetweenTheNGons) {
  for (const int n : {32, 96}) {
    ASSERT_EQ(buffer(HX_ENTITY_POINT, {{100000, 100000}}, 5000, n), 0);
    EXPECT_EQ(out()->entity, HX_ENTITY_AREA);
    const double a = area();
    EXPECT_GE(a, buffertest::inscribedArea(5000 - 1, n)) << n;
    EXPECT_LE(a, buffertest::circumscribedArea(5000 + 1, n)) << n;
  }
}

TEST_F(ShapeBuffer, ZIsZeroAndMIsMinusOne) {
  ASSERT_EQ(buffer(HX_ENTITY_SIMPLE_LINE, {{10000, 10000}, {20000, 12000}}, 1000, 96, kMaxPoints, true), 0);
  ASSERT_NE(out()->z, nullptr);
  ASSERT_NE(out()->m, nullptr);
  for (int i = 0; i < out()->numPoints; ++i) {
    EXPECT_EQ(out()->z[i], 0);
    EXPECT_EQ(out()->m[i], -1);
  }
}

TEST_F(ShapeBuffer, MultipointsAndRepeatedPoints) {
  const Points far = {{10000, 10000}, {50000, 10000}}, close = {{10000, 10000}, {11000, 10000}};
  ASSERT_EQ(buffer(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, far, 1000), 0);
  EXPECT_EQ(out()->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
  EXPECT_EQ(parts(), 2);
  ASSERT_EQ(buffer(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, close, 1000), 0);
  EXPECT_EQ(out()->entity, HX_ENTITY_AREA);
  EXPECT_EQ(parts(), 1);

  // A repeated vertex changes nothing; a part of one distinct point is a circle.
  ASSERT_EQ(buffer(HX_ENTITY_LINE, {{10000, 10000}, {20000, 10000}, {20000, 17000}}, 800), 0);
  const Points plain(out()->points, out()->points + out()->numPoints);
  ASSERT_EQ(buffer(HX_ENTITY_LINE, {{10000, 10000}, {20000, 10000}, {20000, 10000}, {20000, 17000}}, 800), 0);
  EXPECT_EQ(Points(out()->points, out()->points + out()->numPoints), plain);
  ASSERT_EQ(buffer(HX_ENTITY_LINE | HX_ENTITY_MULTIPART,
                   {{10000, 10000}, {20000, 10000}, {-1, 0}, {40000, 40000}, {40000, 40000}}, 800, 96,
                   kMaxPoints, false, false),
            0);
  EXPECT_EQ(parts(), 2);
  EXPECT_NEAR(area(), 2 * 800 * 10000 + 2 * M_PI * 800 * 800, 0.01 * 2 * M_PI * 800 * 800);
}

// The circles of a multipoint are united in an order of their own: points
// given cluster by cluster in turn give each cluster one part, and the
// clusters' areas as if each were buffered alone.
TEST_F(ShapeBuffer, MultipointClustersGivenInTurnAreOnePartEach) {
  const Points centres = {{20000, 20000}, {90000, 20000}, {20000, 90000}, {90000, 90000}};
  const Points offsets = {{0, 0}, {1500, 0}, {0, 1500}, {-1200, -900}, {800, 1300}};
  Points interleaved;
  for (const auto &o : offsets)
    for (const auto &c : centres) interleaved.push_back({c.x + o.x, c.y + o.y});
  double alone = 0;
  for (const auto &c : centres) {
    Points cluster;
    for (const auto &o : offsets) cluster.push_back({c.x + o.x, c.y + o.y});
    ASSERT_EQ(buffer(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, cluster, 1000), 0);
    ASSERT_EQ(parts(), 1);
    alone += area();
  }
  ASSERT_EQ(buffer(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, interleaved, 1000), 0);
  EXPECT_EQ(parts(), 4);
  EXPECT_NEAR(area(), alone, 1e-6 * alone);
}

TEST_F(ShapeBuffer, LinesThatTurnAndCross) {
  struct Case {
    const char *name;
    Points p;
    double d;
    double minArea, maxArea;  // from the geometry of the band
  };
  const double r = 1000, cap = M_PI * r * r;
  const Case cases[] = {
      // An L: two bands, the outer corner rounded, the inner overlapping.
      {"L", {{10000, 10000}, {30000, 10000}, {30000, 30000}}, r, 2 * r * 40000 + cap - r * r,
       2 * r * 40000 + cap},
      // A cross of two segments through one point.
      {"crossing", {{10000, 20000}, {30000, 20000}, {30000, 22000}, {20000, 22000}, {20000, 5000}}, r, 0, 0},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(buffer(HX_ENTITY_SIMPLE_LINE, c.p, c.d, 96, kMaxPoints, false, false), 0) << c.name;
    EXPECT_EQ(HxsShapeVerify(out()), 0) << c.name;
    if (c.maxArea > 0) {
      EXPECT_GE(area(), c.minArea * 0.999) << c.name;
      EXPECT_LE(area(), c.maxArea * 1.001) << c.name;
    }
  }
}

TEST_F(ShapeBuffer, AreasGrowAndShrink) {
  const Points square = {{10000, 10000}, {30000, 10000}, {30000, 30000}, {10000, 30000}, {10000, 10000}};
  const double r = 1000;
  // Growing: the square's sides move out and the corners round off.
  ASSERT_EQ(buffer(HX_ENTITY_AREA, square, r), 0);
  EXPECT_EQ(out()->entity, HX_ENTITY_AREA);
  EXPECT_NEAR(area(), 4e8 + 4 * r * 20000 + M_PI * r * r, 0.002 * M_PI * r * r);
  // Shrinking keeps one smaller square, oriented as an outer ring.
  ASSERT_EQ(buffer(HX_ENTITY_AREA, square, -r), 0);
  EXPECT_EQ(out()->entity, HX_ENTITY_AREA);
  EXPECT_EQ(parts(), 1);
  EXPECT_GT(buffertest::ringArea(Points(out()->points, out()->points + out()->numPoints)), 0);
  EXPECT_NEAR(area(), 18000.0 * 18000.0, 18000.0 * 4 * 2);
  // At most 2r wide: nothing is left.
  ASSERT_EQ(buffer(HX_ENTITY_AREA, {{10000, 10000}, {12000, 10000}, {12000, 30000}, {10000, 30000}, {10000, 10000}},
                   -r),
            0);
  EXPECT_EQ(out()->numPoints, 0);
  EXPECT_EQ(out()->entity, HX_ENTITY_NIL);
  EXPECT_EQ(out()->envelope.xmin, INT64_MAX);
}

TEST_F(ShapeBuffer, HolesNarrowerThanTheBandAreFilled) {
  const double r = 1000;
  const Points outer = {{10000, 10000}, {50000, 10000}, {50000, 50000}, {10000, 50000}, {10000, 10000}};
  const Points wide = {{20000, 20000}, {20000, 40000}, {40000, 40000}, {40000, 20000}, {20000, 20000}};
  const Points narrow = {{20000, 20000}, {20000, 40000}, {21500, 40000}, {21500, 20000}, {20000, 20000}};
  ASSERT_EQ(buffer(HX_ENTITY_AREA, hxtest::cat({outer, wide}), r), 0);
  EXPECT_EQ(parts(), 1);
  // The wide hole shrinks by r on each side; the outer ring grows.
  const double grown = 16e8 + 4 * r * 40000 + M_PI * r * r, hole = 18000.0 * 18000.0;
  EXPECT_NEAR(area(), grown - hole, 0.002 * grown * 0.01);
  ASSERT_EQ(buffer(HX_ENTITY_AREA, hxtest::cat({outer, narrow}), r), 0);
  EXPECT_EQ(parts(), 1);
  EXPECT_NEAR(area(), grown, 0.002 * M_PI * r * r);

  // Shrinking: the hole grows by r, the outer ring shrinks by r.
  ASSERT_EQ(buffer(HX_ENTITY_AREA, hxtest::cat({outer, wide}), -r), 0);
  const double shrunk = 38000.0 * 38000.0, holeGrown = 22000.0 * 22000.0 - (4 - M_PI) * r * r;
  EXPECT_NEAR(area(), shrunk - holeGrown, 0.001 * shrunk);
}

TEST_F(ShapeBuffer, PointLimit) {
  // The union of both outlines would need more than maxPoints points.
  EXPECT_EQ(buffer(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{10000, 10000}, {50000, 10000}}, 1000, 96, 150),
            HX_E_TOO_MANY_POINTS);
  EXPECT_EQ(buffer(HX_ENTITY_POINT, {{10000, 10000}}, 1000, 96, 50), HX_E_TOO_MANY_POINTS);
  EXPECT_EQ(buffer(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{10000, 10000}, {50000, 10000}}, 1000, 96, 300), 0);
}

// The scratch block kept in a session context and grown only when needed.
class SessionScratch : public ShapeBuffer {
 protected:
  void SetUp() override {
    ShapeBuffer::SetUp();
    context.envhp = env;
    context.errhp = err;
    pHandle = &context;
    HxsSetScratchProvider(ZUV_buffer_scratch);
  }
  void TearDown() override {
    if (context.scratch.ptr != nullptr) OCIMemoryFree(env, err, context.scratch.ptr);
    context.scratch.ptr = nullptr;
    pHandle = nullptr;
    ShapeBuffer::TearDown();
  }
  ZuvContext context{};
};

TEST_F(SessionScratch, IsReusedAndGrownAndNeverLeftStale) {
  const Points square = {{10000, 10000}, {30000, 10000}, {30000, 30000}, {10000, 30000}, {10000, 10000}};
  ASSERT_EQ(buffer(HX_ENTITY_AREA, square, 1000, 96, 1000), 0);
  unsigned char *first = context.scratch.ptr;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(context.scratch.capacity, (2 * 1000 + 5) * 16);
  ASSERT_EQ(buffer(HX_ENTITY_AREA, square, 500, 96, 800), 0);
  EXPECT_EQ(context.scratch.ptr, first) << "a smaller need reuses the block";
  ASSERT_EQ(buffer(HX_ENTITY_AREA, square, 1000, 96, 3000), 0);
  EXPECT_EQ(context.scratch.capacity, (2 * 3000 + 5) * 16);
  // A growth that fails frees the old block and records none.
  input = std::make_unique<LiveShape>(HX_ENTITY_AREA, square);
  ASSERT_EQ(HxsShapeVerify(input->get()), 0);
  failNth(HXP_SVC_MEMORY_ALLOC, 1);
  EXPECT_EQ(HxsShapeBuffer(input->get(), 1000, out(), 96, 5000), HX_E_NO_MEMORY);
  EXPECT_EQ(context.scratch.ptr, nullptr);
  EXPECT_EQ(context.scratch.capacity, 0);
  ASSERT_EQ(buffer(HX_ENTITY_AREA, square, 1000, 96, 1000), 0);
  EXPECT_NE(context.scratch.ptr, nullptr);
}

TEST_F(SessionScratch, FaultSweepLeavesOnlyTheScratch) {
  const Points outer = {{10000, 10000}, {50000, 10000}, {50000, 50000}, {10000, 50000}, {10000, 10000}};
  const Points hole = {{20000, 20000}, {20000, 40000}, {40000, 40000}, {40000, 20000}, {20000, 20000}};
  const Points line = {{10000, 10000}, {30000, 10000}, {12000, 11000}, {30000, 30000}};
  struct Case {
    int entity;
    Points p;
    double d;
  };
  const Case cases[] = {{HX_ENTITY_AREA, hxtest::cat({outer, hole}), 1000},
                        {HX_ENTITY_AREA, hxtest::cat({outer, hole}), -1000},
                        {HX_ENTITY_SIMPLE_LINE, line, 1500},
                        {HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{10000, 10000}, {11000, 10000}, {12000, 12000}}, 900}};
  for (const Case &c : cases) {
    input = std::make_unique<LiveShape>(c.entity, c.p);
    ASSERT_EQ(HxsShapeVerify(input->get()), 0);
    result = std::make_unique<LiveShape>(HX_ENTITY_NIL, Points{});
    ASSERT_EQ(HxsShapeAllocate(out(), kMaxPoints, 0, 0), 0);
    for (long long nth = 1;; ++nth) {
      const long long live = liveBlocks() - (context.scratch.ptr != nullptr);
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      const int rc = HxsShapeBuffer(input->get(), c.d, out(), 96, kMaxPoints);
      const bool fired = hxp_fault_fired() != 0;
      hxp_fault_clear();
      if (!fired) {
        EXPECT_EQ(rc, 0) << "entity " << c.entity;
        break;
      }
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << "entity " << c.entity << " fault " << nth;
      // Only the session's scratch may differ: it is freed on a failed growth.
      EXPECT_LE(liveBlocks() - (context.scratch.ptr != nullptr), live) << "fault " << nth;
      EXPECT_EQ(context.scratch.ptr == nullptr, context.scratch.capacity == 0);
      ASSERT_LT(nth, 2000);
    }
  }
}

}  // namespace

namespace {

// A line going back and forth, each segment turned against the one before,
// so that every segment is a piece of its own and all their bands overlap.
Points backAndForth(int segments) {
  Points p = {{10000, 10000}};
  for (int i = 1; i <= segments; ++i) p.push_back({i % 2 ? 40000 : 10000, 10000 + 300 * ((i + 1) / 2) - 100 * (i / 2)});
  return p;
}

TEST_F(ShapeBuffer, ManyOverlappingPiecesUniteIntoOneBand) {
  // 64 pieces united in a tree: the band of the whole line, one ring, the
  // zigzag's extent widened by the reach on every side (to a unit: the
  // circle's points are rounded to the grid).
  const int segments = 64;
  ASSERT_EQ(buffer(HX_ENTITY_LINE, backAndForth(segments), 1000), 0);
  EXPECT_EQ(out()->entity, HX_ENTITY_AREA);
  EXPECT_EQ(parts(), 1);
  const HxIntEnvelope &e = out()->envelope;
  const int64_t top = 10000 + 300 * 32 - 100 * 31;  // the 63rd point
  EXPECT_NEAR(e.xmin, 9000, 1);
  EXPECT_NEAR(e.xmax, 41000, 1);
  EXPECT_NEAR(e.ymin, 9000, 1);
  EXPECT_NEAR(e.ymax, top + 1000, 1);
}

// With a limit not far above the band's points the partial unions fill
// the stack area, and the top ones are united to make room for the next
// outline, in the result's points where outlines are drawn: the band is
// the one of a large limit, whatever the limit (a union past it is
// refused as too many).
TEST_F(ShapeBuffer, UnionsThatMakeRoomForAnOutlineLeaveItWhole) {
  const int segments = 64;
  ASSERT_EQ(buffer(HX_ENTITY_LINE, backAndForth(segments), 1000, 32), 0);
  const int points = out()->numPoints;
  const HxIntEnvelope band = out()->envelope;
  int merged = 0;
  for (int extra = 1; extra <= 400; extra += 3) {
    const int rc = buffer(HX_ENTITY_LINE, backAndForth(segments), 1000, 32, points + extra);
    if (rc == HX_E_TOO_MANY_POINTS) continue;
    ASSERT_EQ(rc, 0) << "limit " << points + extra;
    ++merged;
    EXPECT_EQ(parts(), 1) << "limit " << points + extra;
    const HxIntEnvelope &e = out()->envelope;
    EXPECT_EQ(e.xmin, band.xmin);
    EXPECT_EQ(e.xmax, band.xmax);
    EXPECT_EQ(e.ymin, band.ymin);
    EXPECT_EQ(e.ymax, band.ymax);
  }
  EXPECT_GT(merged, 0);
}

TEST_F(ShapeBuffer, UnionsInTheArenaAllocateOnlyWhileItGrows) {
  const Points a = {{10000, 10000}, {30000, 10000}, {30000, 30000}, {10000, 30000}, {10000, 10000}};
  const Points b = {{20000, 20000}, {40000, 20000}, {40000, 40000}, {20000, 40000}, {20000, 20000}};
  LiveShape sa(HX_ENTITY_AREA, a), sb(HX_ENTITY_AREA, b);
  ASSERT_EQ(HxsShapeVerify(sa.get()), 0);
  ASSERT_EQ(HxsShapeVerify(sb.get()), 0);
  HxSimpleIntPoint points[64];
  hxs::buffer::WorkArena arena;
  for (int round = 0; round < 4; ++round) {
    HxShape out{};
    out.points = points;
    out.capacity = 64;
    arena.reset();
    const long long before = calls(HXP_SVC_MEMORY_ALLOC);
    ASSERT_EQ(HxsUnionBufferAreasWith(sa.get(), sb.get(), &out, arena.allocator()), 0);
    // The first round finds the need, the second grows the kept block.
    if (round >= 2) {
      EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC) - before, 0) << "round " << round;
    }
    EXPECT_EQ(out.numPoints, 9);
    EXPECT_EQ(out.area, 700000000.0);
  }
}

}  // namespace
