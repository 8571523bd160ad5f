// The SQL layer's relation test: exact bits and cells of the cases the
// database relies on, the guards of the relation road, the search methods
// it answers apart, agreement with the library's test when both operands
// come staged, and B's staging released under every allocation failure.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "hx_coordref.h"
#include "hx_relation.h"
#include "hx_shape_flags.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_relate.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "relate_search.hpp"
#include "server/sql3/oracle/mox_relation_search.h"
#include "staged.hpp"

namespace {

using P = HxSimpleIntPoint;
using Pts = std::vector<P>;
using hxtest::VerifiedShape;

class RelationSearchTest : public hxtest::MemorySession {};

constexpr int kPoint = HX_ENTITY_POINT, kLine = HX_ENTITY_LINE, kArea = HX_ENTITY_AREA;
const Pts kSquare = hxtest::ccw(100, 100, 10);

struct Result {
  int rc;
  int32_t bits;
  HxRelationMatrix m;
};

Result srchTest(HxShape *a, HxShape *b) {
  HxsStagedShape staged{};
  staged.shape = a;
  Result r{};
  r.rc = Hx_SrchTest(nullptr, &staged, b, &r.bits, &r.m);
  HxsFree(staged.workBlock);
  return r;
}

int findRelation(HxShape *a, HxShape *b, const char *text) {
  HxRelationProgram *program = nullptr;
  if (HxCompareCompile(text, &program) != 0) return -100;
  HxsStagedShape staged{};
  staged.shape = a;
  const int rc = Hx_ShapeFindRelation(nullptr, &staged, b, program);
  HxsFree(staged.workBlock);
  HxCodeFree(program);
  return rc;
}

// Cells in our order BB BI BE IB II IE EB EI EE, -1 empty.
using Cells = std::array<int32_t, HX_CELL_COUNT>;

TEST_F(RelationSearchTest, ExactBitsAndCells) {
  struct Case {
    const char *name;
    int ea;
    Pts a;
    int eb;
    Pts b;
    int32_t bits;  // exact
    Cells cells;
  };
  const Case cases[] = {
      // GEOS relate "FF0FFF212" in its order.
      {"point and area apart", kPoint, {{0, 0}}, kArea, kSquare, 0x8000, {-1, -1, -1, -1, -1, 0, 1, 2, 2}},
      {"equal points", kPoint, {{5, 5}}, kPoint, {{5, 5}}, 0x8000 | 0x18C2, {-1, -1, -1, -1, 0, -1, -1, -1, 2}},
  };
  for (const Case &c : cases) {
    VerifiedShape a(c.ea, c.a), b(c.eb, c.b);
    ASSERT_EQ(a.verify, 0) << c.name;
    ASSERT_EQ(b.verify, 0) << c.name;
    const Result r = srchTest(a.get(), b.get());
    ASSERT_EQ(r.rc, 0) << c.name;
    EXPECT_EQ(r.bits, c.bits) << c.name << std::hex << " bits 0x" << r.bits;
    for (int k = 0; k < HX_CELL_COUNT; ++k) EXPECT_EQ(r.m.cell[k], c.cells[k]) << c.name << " cell " << k;
  }
}

TEST_F(RelationSearchTest, CommonLinesAndClosedLines) {
  const Pts line = {{100, 100}, {110, 100}, {110, 110}};
  VerifiedShape a(kLine, line), same(kLine, line), ring(kLine, kSquare), square(kArea, kSquare);
  VerifiedShape crossing(kLine, {{105, 90}, {105, 120}});
  // Identical lines: within both ways, common vertices, identical.
  Result r = srchTest(a.get(), same.get());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.bits & (0x1802 | 0x40), 0x1802 | 0x40);
  // A line along an area's ring lies within it, but is not identical,
  // and an area never lies within a line.
  r = srchTest(ring.get(), square.get());
  ASSERT_EQ(r.rc, 0);
  EXPECT_EQ(r.bits & 0x802, 0x802) << std::hex << r.bits;
  EXPECT_EQ(r.bits & (0x40 | 0x1000), 0) << std::hex << r.bits;
  // A closed line has no boundary.
  r = srchTest(ring.get(), crossing.get());
  ASSERT_EQ(r.rc, 0);
  for (int k : {HX_CELL_BB, HX_CELL_BI, HX_CELL_BE}) EXPECT_EQ(r.m.cell[k], -1) << k;
  r = srchTest(crossing.get(), ring.get());
  ASSERT_EQ(r.rc, 0);
  for (int k : {HX_CELL_IB, HX_CELL_EB}) EXPECT_EQ(r.m.cell[k], -1) << k;
}

TEST_F(RelationSearchTest, FindRelationGuards) {
  VerifiedShape a(kArea, kSquare), b(kArea, hxtest::ccw(105, 105, 10));
  VerifiedShape nil(kArea, kSquare);
  nil.get()->entity = HX_ENTITY_NIL;
  EXPECT_EQ(findRelation(a.get(), b.get(), "G1 OVERLAP G2"), 1);
  EXPECT_EQ(findRelation(a.get(), b.get(), "G1 DISJOINT G2"), 0);
  EXPECT_EQ(findRelation(a.get(), b.get(), "RELATE(G1,G2,'212101212')"), 1);
  // A nil operand is the empty set: disjoint from everything, and the
  // other lies in its exterior.
  EXPECT_EQ(findRelation(nil.get(), b.get(), "G1 DISJOINT G2"), 1);
  EXPECT_EQ(findRelation(a.get(), nil.get(), "G1 DISJOINT G2"), 1);
  EXPECT_EQ(findRelation(a.get(), nil.get(), "RELATE(G1,G2,'FF2FF1FF2')"), 1);
  EXPECT_EQ(findRelation(nil.get(), b.get(), "G1 IN G2"), 0);
  // An entity outside the four kinds.
  nil.get()->entity = 0x10;
  EXPECT_EQ(findRelation(a.get(), nil.get(), "G1 DISJOINT G2"), HX_E_INVALID_ENTITY_TYPE);
  // Another unit system: nothing is computed, not even the envelope.
  ASSERT_EQ(HxCoordRefSetXY(b.get()->coordRef, -50, -50, 1000), 0);
  b.get()->flags = static_cast<int16_t>(b.get()->flags & ~HX_SHAPE_EXTENT_VALID);
  EXPECT_EQ(findRelation(a.get(), b.get(), "G1 DISJOINT G2"), 0);
  EXPECT_EQ(b.get()->flags & HX_SHAPE_EXTENT_VALID, 0);
}

TEST_F(RelationSearchTest, MethodsAnsweredApart) {
  VerifiedShape a(kArea, kSquare), same(kArea, kSquare), line(kLine, {{100, 100}, {110, 110}});
  VerifiedShape point(kPoint, {{103, 104}}), longer(kArea, {{100, 100}, {105, 100}, {110, 100}, {110, 110}, {100, 110}, {100, 100}});
  int32_t bits = -1;
  HxRelationMatrix m;
  auto comp = [&](HxShape *x, HxShape *y, int method) {
    HxsStagedShape staged{};
    staged.shape = x;
    const int rc = Hx_SrchComp(nullptr, &staged, y, method, &bits, &m, 1);
    HxsFree(staged.workBlock);
    return rc;
  };
  // First point in an area: only an area B is asked.
  EXPECT_EQ(comp(point.get(), line.get(), HXS_SEARCH_FIRST_POINT_IN), HX_E_FALSE);
  EXPECT_EQ(comp(point.get(), a.get(), HXS_SEARCH_FIRST_POINT_IN), 0);
  EXPECT_EQ(bits, 0x8080);
  // Identical: equal envelopes, entity and point count, then the bit.
  EXPECT_EQ(comp(a.get(), same.get(), HXS_SEARCH_IDENTICAL), 0);
  EXPECT_EQ(comp(a.get(), longer.get(), HXS_SEARCH_IDENTICAL), HX_E_FALSE);
  EXPECT_EQ(bits, 0) << "no test without the pre-test";
  // Never true, though the test runs and its bits are kept.
  for (int method : {int{HXS_SEARCH_NONE}, 17, -1}) {
    EXPECT_EQ(comp(a.get(), same.get(), method), HX_E_FALSE) << method;
    EXPECT_EQ(bits & 0x8040, 0x8040) << method;
  }
  EXPECT_EQ(comp(a.get(), line.get(), HXS_SEARCH_INTERSECT), 0);
  EXPECT_EQ(comp(a.get(), line.get(), HXS_SEARCH_CONTAINS), 0);
}

// B staged by the test itself answers as the library's test with both
// operands staged beforehand, on seeded integer-grid pairs of every kind.
TEST_F(RelationSearchTest, AgreesWithStagedLibraryTest) {
  constexpr unsigned kSeed = 4711;
  constexpr int kPairs = 10000;
  std::printf("seed %u, %d pairs\n", kSeed, kPairs);
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<int64_t> coord(100, 120);
  auto make = [&](int kind) {
    if (kind == 0) return std::make_unique<VerifiedShape>(kPoint, Pts{{coord(rng), coord(rng)}});
    if (kind == 1) {
      Pts pts;
      for (int k = 0; k < 3; ++k) pts.push_back({coord(rng), coord(rng)});
      return std::make_unique<VerifiedShape>(kLine, pts);
    }
    const int64_t x = coord(rng), y = coord(rng);
    return std::make_unique<VerifiedShape>(kArea, hxtest::ccw(x, y, 1 + coord(rng) % 8));
  };
  int compared = 0;
  for (int i = 0; i < kPairs; ++i) {
    auto a = make(i % 3), b = make((i / 3) % 3);
    if (a->verify != 0 || b->verify != 0) continue;
    const Result ours = srchTest(a->get(), b->get());
    hxtest::Staged sa(a->get()), sb(b->get(), (b->get()->entity & 0xff) == kLine ? &a->get()->envelope : nullptr);
    if (sa.rc != 0 || sb.rc != 0) continue;
    Result lib{};
    lib.rc = HxsSrchTest2(sa.get(), sb.get(), &lib.bits, &lib.m);
    ASSERT_EQ(ours.rc, lib.rc) << i;
    ASSERT_EQ(ours.bits, lib.bits) << i;
    for (int k = 0; k < HX_CELL_COUNT; ++k) ASSERT_EQ(ours.m.cell[k], lib.m.cell[k]) << i << " cell " << k;
    ++compared;
  }
  std::printf("%d pairs compared (the rest did not verify)\n", compared);
  EXPECT_GT(compared, kPairs / 3);
}

// Every allocation failure of a relation answers a status, never a
// relation, and leaves no block behind (the fixture counts them).
TEST_F(RelationSearchTest, AllocationFailures) {
  VerifiedShape a(kLine, {{100, 100}, {110, 110}, {100, 120}}), b(kArea, hxtest::ccw(103, 103, 10));
  HxRelationProgram *program = nullptr;
  ASSERT_EQ(HxCompareCompile("G1 CROSS G2", &program), 0);
  int failures = 0, answer = 0;
  for (long long nth = 1; nth < 64; ++nth) {
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    HxsStagedShape staged{};
    staged.shape = a.get();
    const int rc = Hx_ShapeFindRelation(nullptr, &staged, b.get(), program);
    hxp_fault_clear();
    HxsFree(staged.workBlock);
    answer = rc;
    if (rc == 1) break;
    EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
    ++failures;
  }
  EXPECT_EQ(answer, 1) << "the line crosses the square once memory suffices";
  EXPECT_GT(failures, 1);
  HxCodeFree(program);
}

}  // namespace
