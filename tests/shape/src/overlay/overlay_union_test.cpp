// The union of two areas and the clean of one on small hand-made shapes
// whose answer is known: the rings written, their area and entity, the Z
// and M written, the capacity of the result, and every allocation failing
// in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"

namespace {

using hxtest::Polygon;
using hxtest::rect;
using hxtest::square;
using hxtest::VerifiedArea;
using P = HxSimpleIntPoint;

class Union : public hxtest::MemorySession {};

// A live result shape, with Z and M arrays when asked, filled with values
// the union must overwrite.
struct Result {
  hxtest::LiveShape live;
  Result(bool zm = false, int n = 64)
      : live(HX_ENTITY_LINE, std::vector<P>(n, P{7, 7}), zm ? std::vector<int64_t>(n, 9) : std::vector<int64_t>{},
             zm ? std::vector<int64_t>(n, 9) : std::vector<int64_t>{}) {}
  HxShape *get() const { return live.get(); }
};

int parts(const HxShape *s) {
  return 1 + static_cast<int>(std::count(s->points, s->points + s->numPoints, P{-1, 0}));
}

bool holds(const HxShape *s, P p) { return std::find(s->points, s->points + s->numPoints, p) != s->points + s->numPoints; }

// The box of the written points, separators aside.
HxIntEnvelope boxOfPoints(const HxShape *s) {
  HxIntEnvelope box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const P *p = s->points; p != s->points + s->numPoints; ++p) {
    if (*p == P{-1, 0}) continue;
    box = {std::min(box.xmin, p->x), std::min(box.ymin, p->y), std::max(box.xmax, p->x), std::max(box.ymax, p->y)};
  }
  return box;
}

// The result copied into a live shape and verified: 0 when valid.
int verifyCopy(HxShape *result) {
  hxtest::VerifiedCopy copy(result);
  return copy.rc;
}

struct UnionCase {
  const char *name;
  std::vector<Polygon> a, b;
  double area;
  int numPoints, parts;
  std::vector<P> kept;  // vertices the result must hold
};

const UnionCase kUnionCases[] = {
    {"crossing squares", {{square(0, 0, 10), {}}}, {{square(5, 5, 10), {}}}, 175, 9, 1,
     {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}}},
    // The removed shared edge leaves its end points as collinear vertices.
    {"shared edge", {{square(0, 0, 10), {}}}, {{square(10, 0, 10), {}}}, 200, 7, 1, {{10, 0}, {10, 10}, {20, 0}}},
    {"hole filled exactly", {{square(0, 0, 30), {hxtest::reversed(square(10, 10, 10))}}}, {{square(10, 10, 10), {}}},
     900, 5, 1, {{0, 0}, {30, 30}}},
    {"A inside B", {{square(10, 10, 10), {}}}, {{square(0, 0, 60), {}}}, 3600, 5, 1, {{0, 0}, {60, 60}}},
    {"identical squares", {{square(0, 0, 10), {}}}, {{square(0, 0, 10), {}}}, 100, 5, 1, {{0, 0}, {10, 10}}},
    {"partial collinear overlap", {{square(0, 0, 10), {}}}, {{square(5, 10, 10), {}}}, 200, 9, 1, {{5, 10}, {10, 10}}},
    {"overlap on a shared side", {{rect(0, 0, 10, 10), {}}}, {{rect(0, 5, 10, 20), {}}}, 200, 9, 1, {{0, 5}, {10, 10}}},
    {"envelopes meet, shapes apart", {{{{0, 0}, {10, 0}, {0, 10}, {0, 0}}, {}}},
     {{{{10, 10}, {6, 10}, {10, 6}, {10, 10}}, {}}}, 58, 9, 2, {{6, 10}}},
    {"B fills A's hole and more", {{square(0, 0, 30), {hxtest::reversed(square(10, 10, 10))}}},
     {{square(5, 5, 20), {}}}, 900, 5, 1, {{0, 0}, {30, 30}}},
    {"ring with a hole in the union's hole", {{square(0, 0, 50), {hxtest::reversed(square(10, 10, 30))}}},
     {{square(15, 15, 20), {hxtest::reversed(square(20, 20, 10))}}}, 1600 + 300, 0, 2, {}},
    // Coordinates past 2^46, where a traced ring's area is no longer summed
    // on the way: 1.75 times the square of the side.
    {"crossing squares far out", {{square(int64_t{1} << 50, int64_t{1} << 50, int64_t{1} << 47), {}}},
     {{square((int64_t{1} << 50) + (int64_t{1} << 46), (int64_t{1} << 50) + (int64_t{1} << 46), int64_t{1} << 47), {}}},
     1.75 * 0x1p94, 9, 1, {}},
    // Long thin rectangles, their ordering keys just within one word: x
    // offsets of 56 bits, y offsets of 4 bits, 4 bits of position. 2 *
    // 2^55 * 10 less 2^54 * 5.
    {"crossing long rectangles", {{rect(0, 0, int64_t{1} << 55, 10), {}}},
     {{rect(int64_t{1} << 54, 5, (int64_t{1} << 55) + (int64_t{1} << 54), 15), {}}}, 35 * 0x1p54, 9, 1,
     {{int64_t{1} << 54, 10}, {int64_t{1} << 55, 5}, {0, 0}, {(int64_t{1} << 55) + (int64_t{1} << 54), 15}}},
};

TEST_F(Union, KnownUnions) {
  for (const UnionCase &c : kUnionCases) {
    SCOPED_TRACE(c.name);
    VerifiedArea a(c.a), b(c.b);
    ASSERT_EQ(a.verify, 0);
    ASSERT_EQ(b.verify, 0);
    for (bool swapped : {false, true}) {
      Result r;
      ASSERT_EQ(HxsUnionAreas(swapped ? b.get() : a.get(), swapped ? a.get() : b.get(), r.get()), 0) << swapped;
      const HxShape *s = r.get();
      EXPECT_DOUBLE_EQ(s->area, c.area);
      if (c.numPoints) {
        EXPECT_EQ(s->numPoints, c.numPoints);
      }
      EXPECT_EQ(parts(s), c.parts);
      EXPECT_EQ(s->entity, c.parts > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA);
      for (const P &p : c.kept) EXPECT_TRUE(holds(s, p)) << p.x << " " << p.y;
      // Traced rings get their boxes from their points, staged or not.
      const HxIntEnvelope box = boxOfPoints(s);
      EXPECT_EQ(s->envelope.xmin, box.xmin);
      EXPECT_EQ(s->envelope.ymin, box.ymin);
      EXPECT_EQ(s->envelope.xmax, box.xmax);
      EXPECT_EQ(s->envelope.ymax, box.ymax);
      EXPECT_EQ(verifyCopy(r.get()), 0);
    }
  }
}

TEST_F(Union, DisjointEnvelopesJoinBothWithASeparator) {
  VerifiedArea a({{square(0, 0, 10), {}}}), b({{square(20, 30, 5), {}}});
  Result r(true);
  ASSERT_EQ(HxsUnionAreas(a.get(), b.get(), r.get()), 0);
  const HxShape *s = r.get();
  EXPECT_EQ(s->entity, HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
  ASSERT_EQ(s->numPoints, 11);
  EXPECT_EQ(s->points[5], (P{-1, 0}));
  EXPECT_EQ(s->points[6], (P{20, 30}));
  EXPECT_DOUBLE_EQ(s->area, 125);
  EXPECT_DOUBLE_EQ(s->length, 60);
  EXPECT_EQ(s->envelope.xmin, 0);
  EXPECT_EQ(s->envelope.ymax, 35);
  // Written there too, not the stale values.
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(s->z[i], 0) << i;
    EXPECT_EQ(s->m[i], -1) << i;
  }
}

TEST_F(Union, ZAndMOfATracedResult) {
  VerifiedArea a({{square(0, 0, 10), {}}}), b({{square(5, 5, 10), {}}});
  Result r(true);
  ASSERT_EQ(HxsUnionAreas(a.get(), b.get(), r.get()), 0);
  const std::vector<int64_t> z = r.live.z(), m = r.live.m();
  EXPECT_EQ(z, std::vector<int64_t>(9, 0));
  EXPECT_EQ(m, std::vector<int64_t>(9, -1));
}

TEST_F(Union, ResultCapacity) {
  VerifiedArea a({{square(0, 0, 10), {}}}), b({{square(5, 5, 10), {}}}), far({{square(50, 50, 10), {}}});
  for (HxShape *other : {b.get(), far.get()}) {
    // A live result grows.
    Result live(true, 2);
    ASSERT_EQ(HxsUnionAreas(a.get(), other, live.get()), 0);
    EXPECT_GE(live.get()->capacity, live.get()->numPoints);
    EXPECT_EQ(live.live.m(), std::vector<int64_t>(static_cast<size_t>(live.get()->numPoints), -1));
    // A bare record does not: too many points, nothing written past it.
    std::vector<P> out(9, P{7, 7});
    HxShape bare{};
    bare.points = out.data();
    bare.capacity = 8;
    EXPECT_EQ(HxsUnionAreas(a.get(), other, &bare), HX_E_TOO_MANY_POINTS);
    bare.capacity = 11;
    out.resize(11);
    bare.points = out.data();
    EXPECT_EQ(HxsUnionAreas(a.get(), other, &bare), 0);
  }
}

// With a workspace, tracing borrows the result's array where it holds the
// ring points twice and a separator per ring (a lone ring is traced where
// it is written); else it takes a block. Either way, and where the result
// shares an operand's array, the union is the library entry's.
void *workspaceAllocate(void *, size_t bytes) { return HxsMalloc(bytes); }
void workspaceRelease(void *, void *block) { HxsFree(block); }

TEST_F(Union, TracingInTheResultsArrayWritesTheSameUnion) {
  const HxsAllocator workspace{workspaceAllocate, workspaceRelease, nullptr};
  const struct {
    const char *name;
    std::vector<Polygon> a, b;
    int32_t numPoints, lent;  // lent: twice the ring points and one per ring
  } cases[] = {
      // One traced ring of 9 points.
      {"crossing squares", {{square(0, 0, 10), {}}}, {{square(5, 5, 10), {}}}, 9, 19},
      // A traced ring of 9 points and an untouched part of 5.
      {"crossing squares and a far part", {{square(0, 0, 10), {}}, {square(50, 0, 10), {}}}, {{square(5, 5, 10), {}}},
       15, 30},
      // A traced outer ring of 9 points and a traced hole of 7.
      {"a square across a hole's corner",
       {{square(0, 0, 30), {}}},
       {{rect(10, 10, 50, 50), {hxtest::reversed(square(20, 20, 20))}}},
       16, 34},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    VerifiedArea a(c.a), b(c.b);
    Result want;
    ASSERT_EQ(HxsUnionAreas(a.get(), b.get(), want.get()), 0);
    const HxShape &w = *want.get();
    ASSERT_EQ(w.numPoints, c.numPoints);
    const auto same = [&](const HxShape &r) {
      EXPECT_EQ(r.numPoints, w.numPoints);
      EXPECT_EQ(r.entity, w.entity);
      EXPECT_EQ(r.area, w.area);
      EXPECT_EQ(r.envelope.xmin, w.envelope.xmin);
      EXPECT_EQ(r.envelope.ymax, w.envelope.ymax);
      EXPECT_TRUE(std::equal(r.points, r.points + std::max(0, r.numPoints), w.points));
    };
    for (int32_t capacity : {w.numPoints, c.lent - 1, c.lent, 4 * c.lent}) {
      SCOPED_TRACE(capacity);
      std::vector<P> out(static_cast<size_t>(capacity), P{7, 7});
      HxShape bare{};
      bare.points = out.data();
      bare.capacity = capacity;
      ASSERT_EQ(HxsUnionAreasWith(a.get(), b.get(), &bare, &workspace), 0);
      same(bare);
    }
    // The result in A's own array, which tracing must leave alone.
    std::vector<P> shared(a.get()->points, a.get()->points + a.get()->numPoints);
    shared.resize(static_cast<size_t>(4 * c.lent), P{7, 7});
    HxShape operand = *a.get();
    operand.points = shared.data();
    operand.z = operand.m = nullptr;
    operand.sortStore = nullptr;
    HxShape bare{};
    bare.points = shared.data();
    bare.capacity = 4 * c.lent;
    ASSERT_EQ(HxsUnionAreasWith(&operand, b.get(), &bare, &workspace), 0);
    HxsShapeSortStoreFree(&operand);
    same(bare);
  }
}

TEST_F(Union, ArgumentChecks) {
  VerifiedArea a({{square(0, 0, 10), {}}});
  hxtest::LiveShape line(HX_ENTITY_LINE, {{0, 0}, {5, 5}});
  Result r;
  HxShape noPoints{};
  noPoints.entity = HX_ENTITY_AREA;
  const struct {
    HxShape *a, *b, *result;
    int rc;
  } cases[] = {
      {nullptr, a.get(), r.get(), HX_E_NULL_ARGUMENT},      {a.get(), nullptr, r.get(), HX_E_NULL_ARGUMENT},
      {a.get(), a.get(), nullptr, HX_E_NULL_ARGUMENT},      {a.get(), &noPoints, r.get(), HX_E_NULL_ARGUMENT},
      {a.get(), a.get(), &noPoints, HX_E_NULL_ARGUMENT},    {a.get(), line.get(), r.get(), HX_E_INVALID_ENTITY_TYPE},
  };
  for (const auto &c : cases) EXPECT_EQ(HxsUnionAreas(c.a, c.b, c.result), c.rc);
  const struct {
    HxShape *shape, *result;
    int rc;
  } cleans[] = {{nullptr, r.get(), HX_E_NULL_ARGUMENT},
                {a.get(), nullptr, HX_E_NULL_ARGUMENT},
                {&noPoints, r.get(), HX_E_NULL_ARGUMENT},
                {a.get(), &noPoints, HX_E_NULL_ARGUMENT},
                {line.get(), r.get(), HX_E_INVALID_ENTITY_TYPE}};
  for (const auto &c : cleans) EXPECT_EQ(HxsCleanArea(c.shape, c.result), c.rc);
  // The argument checks write nothing.
  EXPECT_EQ(r.get()->points[0], (P{7, 7}));
}

struct CleanCase {
  const char *name;
  std::vector<P> rings;
  double area;
  int numPoints, parts;
};

const CleanCase kCleanCases[] = {
    {"two overlapping outer rings", hxtest::cat({hxtest::ccw(0, 0, 10), {{-1, 0}}, hxtest::ccw(5, 5, 10)}), 175, 9, 1},
    {"outer rings sharing an edge, both counter-clockwise",
     hxtest::cat({hxtest::ccw(0, 0, 10), {{-1, 0}}, hxtest::ccw(10, 0, 10)}), 200, 7, 1},
    {"valid polygon with a hole", hxtest::cat({hxtest::ccw(0, 0, 30), hxtest::cw(10, 10, 10)}), 800, 10, 1},
    {"clockwise ring", hxtest::cw(0, 0, 10), 100, 5, 1},
    // Four overlapping sides of a frame around an open hole.
    {"frame", hxtest::cat({rect(0, 0, 30, 10), {{-1, 0}}, rect(20, 0, 30, 30), {{-1, 0}}, rect(0, 20, 30, 30), {{-1, 0}},
                           rect(0, 0, 10, 30)}),
     800, 0, 1},
    // The fifth ring covers the hole, whose faces only the reverse sides of
    // the frame's edges bound: the winding of every ring must be counted.
    {"frame with a fifth ring over its hole",
     hxtest::cat({rect(0, 0, 30, 10), {{-1, 0}}, rect(20, 0, 30, 30), {{-1, 0}}, rect(0, 20, 30, 30), {{-1, 0}},
                  rect(0, 0, 10, 30), {{-1, 0}}, rect(5, 5, 25, 25)}),
     900, 0, 1},
    // Three rings over one square: each face is covered one to three times.
    {"three rings stacked", hxtest::cat({rect(0, 0, 20, 20), {{-1, 0}}, rect(10, 0, 30, 20), {{-1, 0}}, rect(5, 0, 25, 20)}),
     600, 0, 1},
    // The second part crosses the first's outer ring only: the hole, which
    // nothing touches, is covered and must go.
    {"part covering another part's untouched hole",
     hxtest::cat({hxtest::ccw(0, 0, 30), hxtest::cw(10, 10, 10), {{-1, 0}}, rect(5, 5, 40, 25)}), 1100, 0, 1},
    {"ring inside another, both outer", hxtest::cat({hxtest::ccw(0, 0, 30), {{-1, 0}}, hxtest::ccw(10, 10, 10)}), 900, 5,
     1},
};

TEST_F(Union, KnownCleans) {
  for (const CleanCase &c : kCleanCases) {
    SCOPED_TRACE(c.name);
    hxtest::LiveShape shape(HX_ENTITY_AREA, c.rings);
    ASSERT_EQ(HxsNvelop(shape.get()), 0);
    Result r(true);
    ASSERT_EQ(HxsCleanArea(shape.get(), r.get()), 0);
    const HxShape *s = r.get();
    EXPECT_DOUBLE_EQ(s->area, c.area);
    if (c.numPoints) {
      EXPECT_EQ(s->numPoints, c.numPoints);
    }
    EXPECT_EQ(parts(s), c.parts);
    EXPECT_EQ(s->entity, c.parts > 1 ? HX_ENTITY_AREA | HX_ENTITY_MULTIPART : HX_ENTITY_AREA);
    EXPECT_EQ(r.live.z(), std::vector<int64_t>(static_cast<size_t>(s->numPoints), 0));
    EXPECT_EQ(verifyCopy(r.get()), 0);
  }
}

TEST_F(Union, CleanOfAValidPolygonKeepsItsRings) {
  const std::vector<P> rings = hxtest::cat({hxtest::ccw(0, 0, 30), hxtest::cw(10, 10, 10)});
  hxtest::LiveShape shape(HX_ENTITY_AREA, rings);
  ASSERT_EQ(HxsNvelop(shape.get()), 0);
  Result r;
  ASSERT_EQ(HxsCleanArea(shape.get(), r.get()), 0);
  EXPECT_EQ(std::vector<P>(r.get()->points, r.get()->points + r.get()->numPoints), rings);
}

// A hole touching its outer ring where the orientation pass once started
// that ring: staging closed the ring at the hole's vertex (-2008).
TEST_F(Union, CleanOfAHoleTouchingItsOuterRingAtTheStartAfterReorienting) {
  hxtest::LiveShape shape(HX_ENTITY_AREA, {{30, 30}, {30, 120}, {120, 120}, {159, 159}, {39, 159}, {0, 0}, {159, 0},
                                           {159, 159}, {120, 30}, {30, 30}});
  ASSERT_EQ(HxsShapeVerify(shape.get()), 0);
  ASSERT_DOUBLE_EQ(shape.get()->area, 12325.5);
  Result r;
  ASSERT_EQ(HxsCleanArea(shape.get(), r.get()), 0);
  EXPECT_DOUBLE_EQ(r.get()->area, 12325.5);
  EXPECT_EQ(verifyCopy(r.get()), 0);
  HxsShapeSortStoreFree(shape.get());
}

// Fuzz inputs, verified, whose clean once lost area: the expected area is
// that of the verified input, and a crossing snapped to the grid may move it
// by the slack.
struct FuzzedClean {
  const char *name;
  std::vector<P> points;
  double area, slack;
};

const FuzzedClean kFuzzedCleans[] = {
    // One ring that runs back over itself: 11583, once returned as 9072.
    {"ring running back over itself",
     {{0, 0}, {114, 30}, {54, 54}, {54, 15}, {0, 0}, {0, 0}, {0, 0}, {0, 54}, {54, 54}, {54, 54},
      {54, 54}, {54, 54}, {54, 54}, {54, 54}, {54, 54}, {54, 54}, {0, 189}, {174, 0}, {0, 0}, {0, 0}},
     11583, 0},
    // The hole's vertex (102, 90) lies 0.25 off its closing segment, which
    // the grid splits there: only the hole is cut into edges, and its faces
    // must count the untouched outer ring around them or the hole is lost.
    {"hole pinched by the grid inside an untouched ring",
     {{30, 30}, {120, 30}, {159, 159}, {159, 159}, {159, 159}, {120, 120}, {30, 120}, {30, 30}, {60, 60}, {132, 111},
      {102, 90}, {87, 111}, {60, 60}},
     9180, 10},
};

TEST_F(Union, FuzzedCleansKeepTheirArea) {
  for (const FuzzedClean &c : kFuzzedCleans) {
    SCOPED_TRACE(c.name);
    hxtest::LiveShape shape(HX_ENTITY_AREA, c.points);
    ASSERT_EQ(HxsShapeVerify(shape.get()), 0);
    ASSERT_DOUBLE_EQ(shape.get()->area, c.area);
    Result r;
    ASSERT_EQ(HxsCleanArea(shape.get(), r.get()), 0);
    EXPECT_NEAR(r.get()->area, c.area, c.slack);
    EXPECT_EQ(verifyCopy(r.get()), 0);
    HxsShapeSortStoreFree(shape.get());
  }
}

TEST_F(Union, CleanOfNothingLeavesNil) {
  // A ring of no area leaves nothing: the result is nil, not what it held.
  hxtest::LiveShape shape(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {20, 0}, {0, 0}});
  ASSERT_EQ(HxsNvelop(shape.get()), 0);
  Result r;
  const int rc = HxsCleanArea(shape.get(), r.get());
  if (rc == HX_E_FALSE) {
    EXPECT_EQ(r.get()->numPoints, 0);
    EXPECT_EQ(r.get()->entity, HX_ENTITY_NIL);
  } else {
    EXPECT_NE(rc, 0);
  }
}

// Parts of one area, each valid on its own, united at once (any count of
// points).
const CleanCase kUniteCases[] = {
    {"three squares stacked",
     hxtest::cat({rect(0, 0, 20, 20), {{-1, 0}}, rect(10, 0, 30, 20), {{-1, 0}}, rect(5, 0, 25, 20)}), 600, 0, 1},
    {"apart", hxtest::cat({rect(0, 0, 10, 10), {{-1, 0}}, rect(20, 0, 30, 10)}), 200, 0, 2},
    {"sharing an edge", hxtest::cat({rect(0, 0, 10, 10), {{-1, 0}}, rect(10, 0, 20, 10)}), 200, 0, 1},
    {"one inside another", hxtest::cat({hxtest::ccw(0, 0, 30), {{-1, 0}}, hxtest::ccw(10, 10, 10)}), 900, 0, 1},
    {"a part over another's hole",
     hxtest::cat({hxtest::ccw(0, 0, 30), hxtest::cw(10, 10, 10), {{-1, 0}}, rect(5, 5, 25, 25)}), 900, 0, 1},
    {"a part inside another's hole",
     hxtest::cat({hxtest::ccw(0, 0, 30), hxtest::cw(5, 5, 20), {{-1, 0}}, hxtest::ccw(10, 10, 10)}), 600, 0, 2},
};

TEST_F(Union, PartsUnitedAtOnce) {
  for (const CleanCase &c : kUniteCases) {
    SCOPED_TRACE(c.name);
    hxtest::LiveShape shape(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, c.rings);
    ASSERT_EQ(HxsNvelop(shape.get()), 0);
    Result r;
    ASSERT_EQ(HxsUniteRingsWith(shape.get(), r.get(), nullptr), 0);
    EXPECT_DOUBLE_EQ(r.get()->area, c.area);
    EXPECT_EQ(parts(r.get()), c.parts);
    EXPECT_EQ(verifyCopy(r.get()), 0);
  }
}

// Three buffer outlines, each valid: two share a run of arc vertices, and
// the third crosses the other two where their crossings lie a unit apart
// on the grid, so that the edges between those points would cross once
// more. Every edge through a rounded crossing's unit square is split there
// too, so the union of all three at once, the clean, the buffer's union
// and two at a time all come out whole (65,796,457 by GEOS's overlay).
TEST_F(Union, PartsWhoseCrossingsTheGridMovesApart) {
  std::vector<P> points;
  std::ifstream in(HX_TEST_DATA "/overlay/three_outlines_crossing_where_the_grid_parts_them.txt");
  for (int64_t x, y; in >> x >> y;) points.push_back({x, y});
  ASSERT_EQ(points.size(), 220u);
  constexpr double kUnion = 65796457.3, kSlack = 2000;
  const auto shape = [&] {
    auto s = std::make_unique<hxtest::LiveShape>(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, points);
    EXPECT_EQ(HxsNvelop(s->get()), 0);
    return s;
  };
  Result atOnce, cleaned, retried(false, 1000);
  ASSERT_EQ(HxsUniteRingsWith(shape()->get(), atOnce.get(), nullptr), 0);
  ASSERT_EQ(HxsCleanArea(shape()->get(), cleaned.get()), 0);
  ASSERT_EQ(HxsUniteBufferRingsWith(shape()->get(), retried.get(), nullptr), 0);
  for (Result *r : {&atOnce, &cleaned, &retried}) {
    EXPECT_NEAR(r->get()->area, kUnion, kSlack);
    EXPECT_EQ(verifyCopy(r->get()), 0);
  }

  std::vector<std::vector<P>> parts(1);
  for (const P &p : points) {
    if (p.x == -1)
      parts.emplace_back();
    else
      parts.back().push_back(p);
  }
  ASSERT_EQ(parts.size(), 3u);
  hxtest::LiveShape a(HX_ENTITY_AREA, parts[0]), b(HX_ENTITY_AREA, parts[1]), c(HX_ENTITY_AREA, parts[2]);
  for (HxShape *s : {a.get(), b.get(), c.get()}) ASSERT_EQ(HxsShapeVerify(s), 0);
  Result ab, abc;
  ASSERT_EQ(HxsUnionAreas(a.get(), b.get(), ab.get()), 0);
  ASSERT_EQ(HxsUnionAreas(ab.get(), c.get(), abc.get()), 0);
  EXPECT_NEAR(abc.get()->area, kUnion, kSlack);
}

TEST_F(Union, EveryAllocationFailureIsReported) {
  VerifiedArea a({{square(0, 0, 10), {hxtest::reversed(square(2, 2, 2))}}}), b({{square(5, 5, 10), {}}}),
      inside({{square(1, 1, 1), {}}});
  hxtest::LiveShape overlapping(HX_ENTITY_AREA, hxtest::cat({hxtest::ccw(0, 0, 10), {{-1, 0}}, hxtest::ccw(5, 5, 10)}));
  ASSERT_EQ(HxsNvelop(overlapping.get()), 0);
  struct Op {
    const char *name;
    std::function<int(HxShape *)> run;
  };
  const Op ops[] = {
      {"union, traced", [&](HxShape *r) { return HxsUnionAreas(a.get(), b.get(), r); }},
      {"union, nothing touches", [&](HxShape *r) { return HxsUnionAreas(a.get(), inside.get(), r); }},
      {"clean", [&](HxShape *r) { return HxsCleanArea(overlapping.get(), r); }},
      {"parts united at once", [&](HxShape *r) { return HxsUniteRingsWith(overlapping.get(), r, nullptr); }},
  };
  for (const Op &op : ops) {
    for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
      int nth = 1;
      for (;; ++nth) {
        std::vector<P> out(64, P{7, 7});
        HxShape bare{};
        bare.points = out.data();
        bare.capacity = 64;
        const long long before = liveBlocks();
        failNth(service, nth);
        const int rc = op.run(&bare);
        hxp_fault_clear();
        EXPECT_EQ(liveBlocks(), before) << op.name << " nth " << nth;
        if (rc != HX_E_NO_MEMORY) {
          EXPECT_EQ(rc, 0) << op.name << " nth " << nth;
          break;
        }
        ASSERT_LT(nth, 40) << op.name;
      }
      if (service == HXP_SVC_MEMORY_ALLOC) {
        EXPECT_GT(nth, 1) << op.name << " never allocated";
      }
    }
  }
}

}  // namespace
