// The search test on hand-made pairs of every kind: the relation matrix
// (written in GEOS's cell order, the values GEOS 3.11 gives for the same
// pairs) and the relation bits; the closed-line cases; the search methods
// and the envelope test; and the blocks under every allocation failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_relate.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "relate_programs.hpp"
#include "relate_search.hpp"

namespace {

using P = HxSimpleIntPoint;
using Pts = std::vector<P>;
using hxtest::VerifiedShape;

class SearchTest : public hxtest::MemorySession {};

// System units are positive: every case is drawn round the origin and
// moved by this before use.
constexpr int64_t kLift = 100;
Pts lifted(Pts pts) {
  for (P &p : pts)
    if (!(p.x == -1 && p.y == 0)) p = {p.x + kLift, p.y + kLift};
  return pts;
}

// A verified shape of the lifted points.
struct Shape : VerifiedShape {
  Shape(int entity, const Pts &pts) : VerifiedShape(entity, lifted(pts)) {}
};

constexpr P S{-1, 0};
constexpr int kPoint = HX_ENTITY_POINT, kMultiPoint = HX_ENTITY_POINT | HX_ENTITY_MULTIPART, kLine = HX_ENTITY_LINE,
              kArea = HX_ENTITY_AREA;

const Pts kSquare = hxtest::ccw(0, 0, 10);

struct Case {
  const char *name;
  int e1;
  Pts a;
  int e2;
  Pts b;
  const char *matrix;  // GEOS order
  int32_t bitsSet;     // besides HX_REL_COMPUTED
  int32_t bitsClear;
};

TEST_F(SearchTest, MatricesAndBits) {
  const Case cases[] = {
      {"line and area apart", kLine, {{20, 20}, {30, 25}}, kArea, kSquare, "FF1FF0212", 0, ~HX_REL_COMPUTED},
      {"closed line and area apart", kLine, {{20, 20}, {30, 20}, {30, 30}, {20, 20}}, kArea, kSquare, "FF1FFF212", 0,
       ~HX_REL_COMPUTED},
      {"areas apart", kArea, hxtest::ccw(20, 0, 5), kArea, kSquare, "FF2FF1212", 0, ~HX_REL_COMPUTED},
      {"equal points", kPoint, {{3, 4}}, kPoint, {{3, 4}}, "0FFFFFFF2", 0x18C2, 0},
      {"equal lines", kLine, {{0, 0}, {10, 0}, {10, 10}}, kLine, {{0, 0}, {10, 0}, {10, 10}}, "1FFF0FFF2",
       0x8 | 0x2 | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000, 0x10},
      {"equal lines reversed", kLine, {{0, 0}, {10, 0}, {10, 10}}, kLine, {{10, 10}, {10, 0}, {0, 0}}, "1FFF0FFF2",
       0x10 | 0x2 | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000, 0x8},
      {"X of two lines", kLine, {{0, 0}, {10, 10}}, kLine, {{0, 10}, {10, 0}}, "0F1FF0102", 0x1 | 0x80, 0x100},
      {"point inside an edge", kPoint, {{5, 0}}, kArea, kSquare, "F0FFFF212", 0x4 | 0x400 | 0x800, 0x2 | 0x80},
      {"point at a vertex", kPoint, {{10, 10}}, kArea, kSquare, "F0FFFF212", 0x2 | 0x400 | 0x800, 0x4 | 0x80},
      {"area and point inside", kArea, kSquare, kPoint, {{3, 3}}, "0F2FF1FF2", 0x80 | 0x1000, 0x800},
      {"multipoints sharing one", kMultiPoint, {{0, 0}, {5, 5}}, kMultiPoint, {{5, 5}, {9, 1}}, "0F0FFF0F2", 0x2 | 0x80,
       0x800 | 0x1000},
      {"multipoint and its point", kMultiPoint, {{0, 0}, {5, 5}}, kPoint, {{5, 5}}, "0F0FFFFF2", 0x2 | 0x80 | 0x1000, 0x800},
      {"multipoints apart", kMultiPoint, {{0, 0}, {5, 5}}, kMultiPoint, {{5, 0}, {0, 5}}, "FF0FFF0F2", 0, ~HX_REL_COMPUTED},
      {"adjacent squares", kArea, kSquare, kArea, hxtest::ccw(10, 0, 10), "FF2F11212", 0x10, 0x80},
      {"line along part of a side", kLine, {{2, 0}, {8, 0}, {8, -5}}, kArea, kSquare, "F11F00212", 0, 0x80},
      {"line inside an area", kLine, {{2, 2}, {8, 8}}, kArea, kSquare, "1FF0FF212", 0x80 | 0x800, 0},
      {"line through two vertices", kLine, {{-5, -5}, {15, 15}}, kArea, kSquare, "101FF0212", 0x80, 0x800},
      {"line end on an edge, inside", kLine, {{5, 0}, {5, 5}}, kArea, kSquare, "1FF00F212", 0x80 | 0x800, 0},
      // Each lies on the other, but an area never lies within a line.
      {"line on the whole boundary", kLine, kSquare, kArea, kSquare, "F1FFFF2F2", 0x800, 0x80 | 0x1000 | 0x40},
      {"equal areas", kArea, kSquare, kArea, kSquare, "2FFF1FFF2", 0x40 | 0x800 | 0x1000 | 0x8, 0x10},
      {"area within area", kArea, hxtest::ccw(2, 2, 3), kArea, kSquare, "2FF1FF212", 0x80 | 0x800, 0x1000},
      {"area within, touching a side", kArea, hxtest::ccw(0, 2, 3), kArea, kSquare, "2FF11F212", 0x80 | 0x800, 0},
      {"overlapping squares", kArea, hxtest::ccw(5, 5, 10), kArea, kSquare, "212101212", 0x1 | 0x80, 0x800},
      {"area in a hole", kArea, hxtest::ccw(4, 4, 2), kArea,
       hxtest::cat({kSquare, hxtest::cw(2, 2, 6)}), "FF2FF1212", 0, 0x80},
      // A ring-shaped line crossed at its closing vertex: the vertex is an
      // interior point of the ring, so the crossing fills II.
      {"closed line crossed at its closing vertex", kLine, {{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}}, kLine,
       {{-4, 6}, {1, 1}, {6, -4}}, "0F1FFF102", 0x2 | 0x80, 0},
      {"open line ending at a closed line's closing vertex", kLine, {{-4, 6}, {1, 1}}, kLine,
       {{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}}, "FF10F01F2", 0x2, 0x80},
      {"closed and open parts", kLine, hxtest::cat({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {S}, {{20, 0}, {30, 0}}}),
       kLine, {{25, -5}, {25, 5}}, "0F1FF0102", 0x1 | 0x80, 0},
      // The window of shape 2 leaves the far part without paths; it still
      // lies outside the square.
      {"area and a line with a far part", kArea, kSquare, kLine,
       hxtest::cat({{{2, 2}, {4, 4}}, {S}, {{100, 100}, {110, 110}}}), "102FF1102", 0x80, 0x1000},
      {"point and line end", kPoint, {{0, 0}}, kLine, {{0, 0}, {10, 0}}, "F0FFFF102", 0x2, 0x80},
      {"points on both line ends", kMultiPoint, {{0, 0}, {10, 0}}, kLine, {{0, 0}, {10, 0}}, "F0FFFF1F2", 0x2, 0x80},
      {"point inside a line", kPoint, {{4, 0}}, kLine, {{0, 0}, {10, 0}}, "0FFFFF102", 0x4 | 0x80 | 0x800, 0},
      // Both lines double back along their shared diagonal, and the first
      // runs along the second's doubled side, which counts twice: the
      // overlap length comes to the first line's length, yet its first
      // segment lies apart from the second.
      {"lines running twice along each other", kLine, {{33, 3}, {3, 3}, {57, 57}, {3, 3}, {3, 33}}, kLine,
       {{3, 3}, {3, 153}, {3, 3}, {57, 57}, {51, 57}}, "1010F0102", 0, 0x800 | 0x1000},
  };
  for (const Case &c : cases) {
    Shape a(c.e1, c.a), b(c.e2, c.b);
    ASSERT_EQ(a.verify, 0) << c.name;
    ASSERT_EQ(b.verify, 0) << c.name;
    const hxtest::Relation r = hxtest::relateShapes(a.get(), b.get());
    ASSERT_EQ(r.rc, 0) << c.name;
    EXPECT_EQ(r.text(), c.matrix) << c.name;
    EXPECT_TRUE(r.mask & HX_REL_COMPUTED) << c.name;
    EXPECT_EQ(r.mask & c.bitsSet, c.bitsSet) << c.name << " mask 0x" << std::hex << r.mask;
    EXPECT_EQ(r.mask & c.bitsClear, 0) << c.name << " mask 0x" << std::hex << r.mask;
    // The other order gives the transposed matrix.
    const hxtest::Relation t = hxtest::relateShapes(b.get(), a.get());
    ASSERT_EQ(t.rc, 0) << c.name;
    for (int cell = 0; cell < HX_CELL_COUNT; ++cell)
      EXPECT_EQ(t.matrix.cell[cell], r.matrix.cell[3 * (cell % 3) + cell / 3]) << c.name << " cell " << cell;
  }
}

// Z plays no part: a line with a vertical step (a zero-length segment in
// plan) relates as its plan line does, and keeps its Z array.
TEST_F(SearchTest, ZIsIgnored) {
  const Pts plan = lifted({{-5, 5}, {5, 5}, {5, 5}, {15, 5}});
  hxtest::LiveShape withZ(kLine, plan, {0, 0, 10, 10});
  hxtest::VerifiedShape without(kLine, lifted({{-5, 5}, {5, 5}, {15, 5}}));
  Shape square(kArea, kSquare);
  ASSERT_EQ(HxsShapeVerify(withZ.get()), 0);
  ASSERT_EQ(without.verify, 0);
  int64_t *z = withZ.get()->z;
  const hxtest::Relation r = hxtest::relateShapes(square.get(), withZ.get());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.text(), hxtest::relateShapes(square.get(), without.get()).text());
  EXPECT_EQ(r.text(), "1F20F1102");
  EXPECT_EQ(withZ.get()->z, z);
}

TEST_F(SearchTest, PredicatesThroughTheMachine) {
  struct Predicate {
    const char *name;
    int e1;
    Pts a;
    int e2;
    Pts b;
    const char *text;
    int expected;
  } const cases[] = {
      {"line along a side touches", kLine, {{2, 0}, {8, 0}, {8, -5}}, kArea, kSquare, "G1 TOUCH G2", 1},
      {"adjacent squares touch", kArea, kSquare, kArea, hxtest::ccw(10, 0, 10), "G1 TOUCH G2", 1},
      {"X crosses", kLine, {{0, 0}, {10, 10}}, kLine, {{0, 10}, {10, 0}}, "G1 CROSS G2", 1},
      {"area with a far line part does not contain it", kArea, kSquare, kLine,
       hxtest::cat({{{2, 2}, {4, 4}}, {S}, {{100, 100}, {110, 110}}}), "G1 CONTAIN G2", 0},
      {"area contains an inner line", kArea, kSquare, kLine, {{2, 2}, {4, 4}}, "G1 CONTAIN G2", 1},
      {"equal lines are identical", kLine, {{0, 0}, {10, 0}}, kLine, {{10, 0}, {0, 0}}, "G1 IDENTICAL G2", 1},
      {"overlapping squares overlap", kArea, hxtest::ccw(5, 5, 10), kArea, kSquare, "G1 OVERLAP G2", 1},
      {"apart is disjoint", kArea, hxtest::ccw(20, 0, 5), kArea, kSquare, "G1 DISJOINT G2", 1},
      {"point on an edge intersects", kPoint, {{5, 0}}, kArea, kSquare, "G1 INTERSECT G2", 1},
      {"relate pattern", kLine, {{0, 0}, {10, 10}}, kLine, {{0, 10}, {10, 0}}, "RELATE(G1,G2,'0F1FF0102')", 1},
  };
  for (const Predicate &c : cases) {
    Shape a(c.e1, c.a), b(c.e2, c.b);
    ASSERT_EQ(a.verify | b.verify, 0) << c.name;
    int answer;
    const hxtest::Relation r = hxtest::intersects(a.get(), b.get(), &answer);
    ASSERT_TRUE(answer == 0 || answer == HX_E_FALSE) << c.name << " " << answer;
    EXPECT_EQ(relatetest::evaluate(c.text, a.get()->entity, b.get()->entity, r.matrix, r.mask), c.expected) << c.name;
  }
}

TEST_F(SearchTest, SearchMethods) {
  Shape square(kArea, kSquare), inner(kArea, hxtest::ccw(2, 2, 3)), far(kArea, hxtest::ccw(20, 0, 5));
  Shape cross1(kLine, {{0, 0}, {10, 10}}), cross2(kLine, {{0, 10}, {10, 0}});
  struct MethodCase {
    const char *name;
    HxShape *a, *b;
    int method;
    int expected;
  } const cases[] = {
      {"envelopes meet", square.get(), inner.get(), 0, 0},
      {"envelopes apart", square.get(), far.get(), 1, HX_E_FALSE},
      {"cross", cross1.get(), cross2.get(), 3, 0},
      {"no common vertex", cross1.get(), cross2.get(), 2, HX_E_FALSE},
      {"intersect", inner.get(), square.get(), 6, 0},
      {"intersect apart", far.get(), square.get(), 16, HX_E_FALSE},
      {"interiors meet", inner.get(), square.get(), 7, 0},
      {"within", inner.get(), square.get(), 9, 0},
      {"within, envelope not inside", square.get(), inner.get(), 9, HX_E_FALSE},
      {"contains", square.get(), inner.get(), 10, 0},
      {"strictly within", inner.get(), square.get(), 11, 0},
      {"strictly contains", square.get(), inner.get(), 12, 0},
      {"first point in", inner.get(), square.get(), 13, 0},
      {"first point not in", far.get(), square.get(), 13, HX_E_FALSE},
      {"first point in a line", inner.get(), cross1.get(), 13, HX_E_FALSE},
      {"never", inner.get(), square.get(), 14, HX_E_FALSE},
      {"unknown", inner.get(), square.get(), 99, HX_E_FALSE},
      {"identical", square.get(), square.get(), 15, 0},
      {"not identical", cross1.get(), cross2.get(), 15, HX_E_FALSE},
  };
  for (const MethodCase &c : cases) {
    HxsStagedShape staged{};
    staged.shape = c.a;
    int32_t mask = -1;
    HxRelationMatrix m;
    EXPECT_EQ(HxsSrchComp(&staged, c.b, c.method, &mask, &m, 1), c.expected) << c.name;
    HxsFree(staged.workBlock);
  }
  // A nil shape is empty: it meets nothing, and the square lies in its
  // exterior.
  hxtest::LiveShape nil(HX_ENTITY_NIL, {{1, 1}});
  HxsStagedShape staged{};
  staged.shape = square.get();
  int32_t mask;
  HxRelationMatrix m;
  EXPECT_EQ(HxsSrchComp(&staged, nil.get(), 6, &mask, &m, 1), HX_E_FALSE);
  EXPECT_EQ(hxtest::de9im(m), "FF2FF1FF2");
  EXPECT_EQ(mask, HX_REL_COMPUTED);
  HxsFree(staged.workBlock);
}

TEST_F(SearchTest, EnvelopeTest) {
  Shape square(kArea, kSquare), line(kLine, {{0, 0}, {10, 10}});
  struct EnvCase {
    const char *name;
    HxShape *shape;
    HxIntEnvelope e;
    int type, expected;
  } const cases[] = {
      {"box inside the area", square.get(), {2, 2, 4, 4}, 6, 4096},
      {"box inside the area, crossing", square.get(), {2, 2, 4, 4}, 3, 0},
      {"box over an edge", square.get(), {8, 2, 14, 4}, 6, 1},
      {"box apart", square.get(), {20, 20, 30, 30}, 6, 0},
      {"shape inside the box", square.get(), {-1, -1, 11, 11}, 9, 1},
      {"shape not inside the box", square.get(), {2, 2, 4, 4}, 9, 0},
      {"box not inside, contains", square.get(), {8, 2, 14, 4}, 10, 0},
      {"equal envelope", square.get(), {0, 0, 10, 10}, 15, 1},
      {"degenerate box on the line", line.get(), {5, 5, 5, 5}, 6, 1},
      {"flat box across the line", line.get(), {0, 5, 10, 5}, 6, 1},
      {"always", line.get(), {50, 50, 60, 60}, 0, 1},
  };
  for (const EnvCase &c : cases) {
    HxsStagedShape staged{};
    staged.shape = c.shape;
    const HxIntEnvelope e{c.e.xmin + kLift, c.e.ymin + kLift, c.e.xmax + kLift, c.e.ymax + kLift};
    EXPECT_EQ(HxsEnvSect(&staged, &e, c.type), c.expected) << c.name;
    HxsFree(staged.workBlock);
  }
}

// Every allocation (and resize) of a search failing in turn: the search
// reports no memory and leaves no block behind (the session fixture
// checks), and the first run that succeeds gives the matrix of a run
// without faults.
TEST_F(SearchTest, AllocationFailures) {
  struct Pair {
    int e1;
    Pts a;
    int e2;
    Pts b;
  } const pairs[] = {
      {kLine, {{-5, 5}, {5, 5}, {5, 20}}, kArea, kSquare},
      {kLine, {{2, 0}, {8, 0}, {8, -5}}, kArea, kSquare},  // runs the overlays
      {kArea, hxtest::ccw(5, 5, 10), kArea, kSquare},
      {kMultiPoint, {{0, 0}, {5, 5}}, kMultiPoint, {{5, 5}, {9, 1}}},
      {kLine, {{0, 0}, {10, 0}, {10, 10}}, kLine, {{0, 0}, {10, 0}, {10, 5}}},
  };
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    for (const Pair &p : pairs) {
      Shape a(p.e1, p.a), b(p.e2, p.b);
      ASSERT_EQ(a.verify | b.verify, 0);
      const std::string expected = hxtest::relateShapes(a.get(), b.get()).text();
      for (long long nth = 1;; ++nth) {
        const long long before = liveBlocks();
        failNth(service, nth);
        const hxtest::Relation r = hxtest::relateShapes(a.get(), b.get());
        hxp_fault_clear();
        EXPECT_EQ(liveBlocks(), before) << "allocation " << nth;
        if (r.rc == 0) {
          EXPECT_EQ(r.text(), expected);
          break;
        }
        EXPECT_EQ(r.rc, HX_E_NO_MEMORY) << "allocation " << nth;
        ASSERT_LT(nth, 50);
      }
    }
  }
}

// The work blocks come from the allocator the caller names, and all go
// back to it.
TEST_F(SearchTest, CallersAllocator) {
  struct Counting {
    long long taken = 0, given = 0;
    static void *allocate(void *c, size_t bytes) {
      ++static_cast<Counting *>(c)->taken;
      return HxsMalloc(bytes);
    }
    static void release(void *c, void *block) {
      if (block != nullptr) ++static_cast<Counting *>(c)->given;
      HxsFree(block);
    }
  } counting;
  const HxsAllocator allocator{Counting::allocate, Counting::release, &counting};
  Shape line(kLine, {{-5, 5}, {5, 5}, {5, 20}}), square(kArea, kSquare);
  Shape points(kMultiPoint, {{0, 0}, {5, 5}}), others(kMultiPoint, {{5, 5}, {9, 1}});
  const hxtest::Relation r = hxtest::relateShapes(line.get(), square.get(), &allocator);
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.text(), hxtest::relateShapes(line.get(), square.get()).text());
  EXPECT_EQ(counting.taken, 5);  // both stagings, the line's ends and each shape's contacts
  const hxtest::Relation m = hxtest::relateShapes(points.get(), others.get(), &allocator);
  ASSERT_EQ(m.rc, 0);
  EXPECT_EQ(counting.taken, 6);  // the point copy
  EXPECT_EQ(counting.given, counting.taken);
}

}  // namespace
