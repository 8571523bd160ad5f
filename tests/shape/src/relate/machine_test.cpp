// The relation machine: the one-matrix predicates against the texts' rules,
// the hybrid slot rules, the stack, and the refusals of programs it cannot
// run safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "hx_relation.h"
#include "hx_status.h"
#include "memory_session.hpp"
#include "relate_programs.hpp"

namespace {

using relatetest::Bytes;
using relatetest::evaluate;
using relatetest::evaluateHybrid;
using relatetest::matrixOf;

// Runs the relation machine by two routes: evaluate and evaluateHybrid take a condition as text,
// while runBytes takes a hand-written program, including ones that the compiler would not produce.
// Both give back a single int that is either the truth value, 0 or 1, or an error status. The
// tests go from entry checks and plain predicates, through the stack and malformed programs, to
// hybrid relations, where several matrices stand in numbered slots. Matrices are written as nine
// dimensions in the machine's own cell order, boundary before interior before exterior.
class RelateMachine : public hxtest::MemorySession {};

// Each kind has its own bit in the low byte; kLine and kSimpleLine are separate kinds of the same
// dimension, 1. The 0x100 in kMultipoint lies above the byte that the machine reads as the kind.
constexpr int kPoint = 1, kLine = 2, kSimpleLine = 4, kArea = 8, kMultipoint = 0x101;
// -1 sorts below the dimensions 0, 1 and 2, so the rules can take std::max over cells and an empty
// cell never wins against a filled one.
constexpr int E = -1;  // an empty cell

// The vector is taken by value so that a braced byte list stays alive for the whole call. In the
// default matrix only II and EE are filled, both with 2: interiors that share an area, with no
// boundary cell to confuse a result.
int runBytes(Bytes program, int e1 = kArea, int e2 = kArea, int flags = HX_REL_COMPUTED,
             HxRelationMatrix m = matrixOf({E, E, E, E, 2, E, E, E, 2})) {
  return HxEvaluateRelation(e1, e2, flags, &m, program.data());
}

TEST_F(RelateMachine, EntryRules) {
  HxRelationMatrix m = matrixOf({E, E, E, E, 2, E, E, E, 2});
  EXPECT_EQ(HxEvaluateRelation(kArea, kArea, HX_REL_COMPUTED, &m, nullptr), 1);
  EXPECT_EQ(runBytes({18, 0x84, 28, 0}, kArea, kArea, 0), 0);
  EXPECT_EQ(runBytes({27, 28, 0}, kArea, kArea, HX_REL_IDENTICAL), 0);  // flags without 0x8000
  // The truth register starts at 1, so a bare return gives 1 and one negation (27) gives 0. The
  // second program has no return: its zero byte ends it with the register as it stands.
  EXPECT_EQ(runBytes({28, 0}), 1);
  EXPECT_EQ(runBytes({27, 0}), 0);
  EXPECT_EQ(runBytes({28, 27, 0}), 1);  // nothing runs after the return
  // The program is only a return and never asks for a kind, yet kinds 0 and 16 are refused: both
  // shapes are checked whatever the program does.
  EXPECT_EQ(runBytes({28, 0}, 0, kArea), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(runBytes({28, 0}, kArea, 16), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxEvaluateRelation(kArea, kArea, HX_REL_COMPUTED, nullptr, Bytes{28, 0}.data()), HX_E_NULL_ARGUMENT);
  // Only the low byte of the entity kind counts.
  EXPECT_EQ(evaluate("DIM(G1) = POINT AND DIM(G2) = LINEAR", kMultipoint, 0x104, m), 1);
  // DIM of one shape comes from its kind, not from the matrix: m has every boundary cell empty,
  // yet an area's boundary is still LINEAR. An exterior is AREA even for a point, and a point's
  // boundary is NIL.
  EXPECT_EQ(evaluate("DIM(G1.BOUNDARY) = LINEAR AND DIM(G2.EXTERIOR) = AREA", kArea, kPoint, m), 1);
  EXPECT_EQ(evaluate("DIM(G1.BOUNDARY) = NIL", kPoint, kPoint, m), 1);
}

// The Part's table of texts, each rule written from the table.
struct Predicate {
  const char *text;
  // Gets the nine cells, the dimensions of both shapes and the flag word. The lambdas in the table
  // must stay without captures, or they no longer convert to this plain function pointer.
  bool (*rule)(const int *q, int d1, int d2, int flags);
};
// Indexes into HxRelationMatrix::cell: the first letter is the part of shape 1 and gives the row,
// the second the part of shape 2. II is therefore 4, and swapping the shapes turns BE (2) into EB
// (6).
enum { BB, BI, BE, IB, II, IE, EB, EI, EE };
// A cell of 0 counts as filled, since the parts meet in points; only -1 is empty.
bool has(const int *q, int c) { return q[c] != E; }
const Predicate kPredicates[] = {
    {"G1 DISJOINT G2", [](const int *q, int, int, int) { return !has(q, II) && !has(q, BB) && !has(q, BI) && !has(q, IB); }},
    {"G1 TOUCH G2", [](const int *q, int, int, int) { return !has(q, II) && (has(q, BB) || has(q, BI) || has(q, IB)); }},
    {"G1 IN G2", [](const int *q, int, int, int) { return has(q, II) && !has(q, BE) && !has(q, IE); }},
    {"G2 CONTAIN G1", [](const int *q, int, int, int) { return has(q, II) && !has(q, BE) && !has(q, IE); }},
    {"G2 IN G1", [](const int *q, int, int, int) { return has(q, II) && !has(q, EB) && !has(q, EI); }},
    {"G1 CONTAIN G2", [](const int *q, int, int, int) { return has(q, II) && !has(q, EB) && !has(q, EI); }},
    {"G1 CROSS G2",
     [](const int *q, int d1, int d2, int) {
       // The interiors must meet in less than the larger dimension, and each shape must leave the
       // other. Two lines meeting at a point give 0 < 1 and cross; sharing a stretch gives 1 < 1
       // and they do not.
       return has(q, II) && q[II] < std::max(d1, d2) && (has(q, BE) || has(q, IE)) && (has(q, EB) || has(q, EI));
     }},
    {"G1 OVERLAP G2",
     [](const int *q, int d1, int d2, int) {
       // Overlap needs equal dimensions and an intersection of that same dimension, so for two
       // lines II must be 1, where crossing needs 0.
       return d1 == d2 && q[II] == d1 && (has(q, BE) || has(q, IE)) && (has(q, EB) || has(q, EI));
     }},
    {"G1 IDENTICAL G2", [](const int *, int, int, int f) { return (f & 0x40) != 0; }},
    {"G1 INTERSECT G2", [](const int *q, int, int, int) { return has(q, II) || has(q, BB) || has(q, BI) || has(q, IB); }},
    {"G1.EXTERIOR INTERSECT G2.BOUNDARY", [](const int *q, int, int, int) { return has(q, EB); }},
    {"G2.INTERIOR INTERSECT G1", [](const int *q, int, int, int) { return has(q, BI) || has(q, II); }},
    {"TOPOFORM = TRUE", [](const int *, int, int, int f) { return (f & 0x25) == 0; }},
    {"DIM(G1,G2.EXTERIOR) = LINEAR", [](const int *q, int, int, int) { return std::max(q[BE], q[IE]) == 1; }},
};

TEST_F(RelateMachine, OneMatrixPredicatesFollowTheirRulesForEveryPairOfDimensions) {
  // The fixed seed makes a failure repeatable with the same standard library. The matrices are
  // random cells and need not be possible for real shapes, so the rules are tested on combinations
  // that no geometry would give.
  std::mt19937 rng(20261226);
  std::printf("seed 20261226, 2000 matrices per pair of kinds\n");
  std::uniform_int_distribution<int> cell(-1, 2), bits(0, 0xFFFF);
  const int kinds[] = {kPoint, kLine, kSimpleLine, kArea};
  // Runs parallel to kinds: the entry at k1 is the dimension that the rule gets for kinds[k1]. A
  // kind added to one array needs its entry in the other, and the loop bounds of 4 must follow.
  const int dims[] = {0, 1, 1, 2};
  for (const Predicate &p : kPredicates) {
    HxRelationProgram *program = nullptr;
    ASSERT_EQ(HxCompareCompile(p.text, &program), 0) << p.text;
    for (int k1 = 0; k1 < 4; ++k1)
      for (int k2 = 0; k2 < 4; ++k2)
        for (int n = 0; n < 2000; ++n) {
          HxRelationMatrix m;
          for (int &c : m.cell) c = cell(rng);
          // The computed flag is forced on because the rules describe computed relations. The
          // other bits stay random, so IDENTICAL meets 0x40 and TOPOFORM meets the bits of 0x25
          // both set and clear.
          const int flags = bits(rng) | HX_REL_COMPUTED;
          ASSERT_EQ(HxEvaluateRelation(kinds[k1], kinds[k2], flags, &m, program),
                    int(p.rule(m.cell, dims[k1], dims[k2], flags)))
              << p.text << " kinds " << kinds[k1] << "/" << kinds[k2];
        }
    HxCodeFree(program);
  }
}

TEST_F(RelateMachine, NamedCases) {
  // An area with a point inside it.
  EXPECT_EQ(evaluate("G2 IN G1", kArea, kPoint, matrixOf({E, E, 1, E, 0, 2, E, E, 2})), 1);
  // The same question as G2 IN G1 with the operands exchanged, so it must give the same answer on
  // the same matrix.
  EXPECT_EQ(evaluate("G1 CONTAIN G2", kArea, kPoint, matrixOf({E, E, 1, E, 0, 2, E, E, 2})), 1);
  // Boundaries meet but so do interiors.
  EXPECT_EQ(evaluate("G1 TOUCH G2", kArea, kArea, matrixOf({1, 1, 1, 1, 2, 2, 1, 2, 2})), 0);
  // II is empty and the boundaries share a point (BB is 0), which is enough for a touch.
  EXPECT_EQ(evaluate("G1 TOUCH G2", kArea, kArea, matrixOf({0, E, 1, E, E, 2, 1, 2, 2})), 1);
  // Lines crossing at a point, and lines sharing a stretch.
  EXPECT_EQ(evaluate("G1 CROSS G2", kLine, kLine, matrixOf({E, E, 0, E, 0, 1, 0, 1, 2})), 1);
  // II is 1 here, not below the lines' own dimension of 1, so this is no crossing.
  EXPECT_EQ(evaluate("G1 CROSS G2", kLine, kLine, matrixOf({E, E, 0, E, 1, 1, 0, 1, 2})), 0);
  // A line and an area never overlap on one matrix.
  EXPECT_EQ(evaluate("G1 OVERLAP G2", kLine, kArea, matrixOf({0, 1, 0, 1, 1, 1, 1, 2, 2})), 0);
}

TEST_F(RelateMachine, DimensionPatternCellsPassOnlyTheirValues) {
  for (int v = -1; v <= 2; ++v) {
    // A pattern begins with the II cell, while the matrix holds II at index 4; that is why v
    // stands in the middle here and is tested by the first character.
    const HxRelationMatrix m = matrixOf({E, E, E, E, v, E, E, E, E});
    EXPECT_EQ(evaluate("RELATE(G1,G2,'2********')", kArea, kArea, m), v == 2) << v;
    EXPECT_EQ(evaluate("RELATE(G1,G2,'1********')", kArea, kArea, m), v == 1) << v;
    EXPECT_EQ(evaluate("RELATE(G1,G2,'0********')", kArea, kArea, m), v == 0) << v;
    // The digit in the last place, EE, makes this a dimension pattern, which has a longer
    // encoding. T must still accept 0, 1 and 2 there, as it does in the short form tested next.
    EXPECT_EQ(evaluate("RELATE(G1,G2,'T*******2')", kArea, kArea, matrixOf({E, E, E, E, v, E, E, E, 2})), v >= 0);
    EXPECT_EQ(evaluate("RELATE(G1,G2,'T********')", kArea, kArea, m), v >= 0) << v;
    EXPECT_EQ(evaluate("RELATE(G1,G2,'F********')", kArea, kArea, m), v == -1) << v;
  }
}

// The 256th push would overflow; a program of 256 bytes holds 255 at most.
TEST_F(RelateMachine, StackHolds255Values) {
  // Opcode 1 pushes a value, so 255 of them and the zero byte fill exactly 256 bytes. Pushing
  // leaves the truth register alone, hence the result 1.
  Bytes full(255, 1);
  full.push_back(0);
  EXPECT_EQ(runBytes(full), 1);
  EXPECT_EQ(runBytes({1, 6, 0}), HX_E_FALSE);   // one value for a comparison
  EXPECT_EQ(runBytes({12, 28, 0}), HX_E_FALSE);  // nothing for the XOR test
  // Opcode 3 pushes 2 (AREA), opcode 1 pushes 0 (POINT) and 8 is "greater than". Were the operands
  // taken in the order they are popped, this would test 0 > 2 and give 0.
  EXPECT_EQ(runBytes({3, 1, 8, 0}), 1);           // left is the first pushed: 2 > 0
  EXPECT_EQ(runBytes({3, 1, 11, 0}), 0);
}

// Programs that are not the compiler's: every one refused, none read past
// its zero byte, none running without end.
TEST_F(RelateMachine, ProgramsItCannotRunSafelyAreRefused) {
  // Branch operands are byte offsets from the start of the program. In {13, 9, 28, 0} the register
  // starts at 1, so the OR branch is taken, and offset 9 lies beyond the zero byte at offset 3.
  const Bytes refused[] = {
      {29, 0},                      // no such opcode
      {200, 28, 0},
      {18, 0},                      // operand missing
      {23, 0x02, 0x06, 0},          // short pattern cut
      {23, 0x76, 0x36, 0x0E, 0},    // long pattern cut
      {13, 9, 28, 0},               // branch past the end
      {1, 13, 1, 0},                // branch onto itself: would never end
      {5, 13, 1, 28, 0},            // branch backwards
  };
  for (const Bytes &p : refused) EXPECT_EQ(runBytes(p), HX_E_FALSE) << int(p[0]) << " " << p.size();
  EXPECT_EQ(runBytes({13, 2, 0}), 1);  // a branch to the zero byte ends the program
  // The first byte is already a return and would give 1 if the program were started. The refusal
  // shows that the zero byte is looked for before anything runs.
  Bytes noZero(300, 28);              // no zero within 256 bytes
  EXPECT_EQ(runBytes(noZero), HX_E_FALSE);
  // The truth register stays 0 or 1 whatever value the XOR test pops.
  EXPECT_EQ(runBytes({3, 12, 28, 0}), 0);
  // Any value other than 0 pops as true, so 1 XOR -1 gives 0 and, after the negation in the next
  // program, 0 XOR -1 gives 1. A bitwise XOR would leave -2 and -1 in the register.
  EXPECT_EQ(runBytes({4, 12, 28, 0}), 0);
  EXPECT_EQ(runBytes({27, 4, 12, 28, 0}), 1);
}

TEST_F(RelateMachine, EvaluationMakesNoMemoryServiceCall) {
  HxRelationProgram *program = nullptr;
  ASSERT_EQ(HxCompareCompile("G1 IN G2 OR RELATE(G1,G2,'0********') XOR DIM(G1,G2) > NIL", &program), 0);
  // The counters are read after the compilation, which allocates, and compared before HxCodeFree,
  // so that only the 200 evaluations lie between the two readings.
  const long long a = calls(HXP_SVC_MEMORY_ALLOC), r = calls(HXP_SVC_MEMORY_RESIZE), f = calls(HXP_SVC_MEMORY_FREE);
  HxRelationMatrix m = matrixOf({E, E, 1, E, 2, 2, E, E, 2});
  HxHybridRelation h{};
  h.flags[HX_HYBRID_LINE_AREA] = HX_REL_COMPUTED;
  for (int i = 0; i < 100; ++i) {
    // IN fails because BE is 1, and the pattern fails because II is 2 and not 0, so the OR is
    // false. DIM(G1,G2) is above NIL, and false XOR true gives 1.
    EXPECT_EQ(HxEvaluateRelation(kArea, kArea, HX_REL_COMPUTED, &m, program), 1);
    EXPECT_EQ(HxsEvaluateHybridRelation(kLine, kArea, &h, program), HX_E_FALSE);  // DIM(G1,G2) has no matrix
  }
  EXPECT_EQ(calls(HXP_SVC_MEMORY_ALLOC), a);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_RESIZE), r);
  EXPECT_EQ(calls(HXP_SVC_MEMORY_FREE), f);
  HxCodeFree(program);
}

// ---- hybrid relations --------------------------------------------------------

HxHybridRelation hybridOf(std::initializer_list<std::pair<int, HxRelationMatrix>> slots, int extraFlags = 0) {
  // Slots that are not listed keep a zero flag word and a matrix of zeros. Zero means a point, not
  // an empty cell, so presence has to be read from the flags and not from the matrix.
  HxHybridRelation h{};
  for (const auto &[slot, m] : slots) {
    h.matrix[slot] = m;
    h.flags[slot] = HX_REL_COMPUTED | extraFlags;
  }
  return h;
}

const HxRelationMatrix kApart = matrixOf({E, E, 0, E, E, 0, 0, 0, 2});      // point parts apart
const HxRelationMatrix kPointOnLine = matrixOf({E, E, E, E, 0, E, 1, 1, 2}); // a point inside a line
const HxRelationMatrix kLineTouch = matrixOf({0, E, 0, E, E, 1, 0, 1, 2});   // lines meeting at end points
const HxRelationMatrix kLineInArea = matrixOf({E, 0, E, E, 1, E, 1, 2, 2});  // a line inside an area
// The line has an end inside the area (BI) and one outside (BE). II is 1, below the area's 2, and
// the filled BE and IE make it a crossing; kLineInArea has both of those empty and does not cross.
const HxRelationMatrix kLineCrossArea = matrixOf({E, 0, 0, E, 1, 1, 1, 2, 2});

TEST_F(RelateMachine, HybridSlotRules) {
  struct Case {
    const char *text;
    int e1, e2;
    HxHybridRelation h;
    // Either the truth value or the status with which the evaluation is refused; both come back
    // through the same int.
    int expected;
  };
  // DISJOINT needs at least one present slot and all of them apart; INTERSECT is its opposite, so
  // with no slot they give 0 and 1. RELATE needs exactly one matrix: none gives HX_E_FALSE and two
  // give HX_E_RELATE_HYBRID. CROSS can combine slots: a line part inside the area in slot 6 and a
  // point part outside it in slot 3 cross together, though slot 6 alone does not.
  const Case cases[] = {
      {"G1 DISJOINT G2", kLine, kLine, hybridOf({}), 0},
      {"G1 INTERSECT G2", kLine, kLine, hybridOf({}), 1},
      {"G1 DISJOINT G2", kLine, kLine, hybridOf({{5, kApart}, {0, kApart}}), 1},
      {"G1 DISJOINT G2", kLine, kLine, hybridOf({{5, kApart}, {1, kPointOnLine}}), 0},
      {"G1 DISJOINT G2", kPoint, kPoint, hybridOf({{5, kApart}}), 1},
      {"G1 INTERSECT G2", kArea, kArea, hybridOf({{5, kApart}}), 0},
      {"G1 OVERLAP G2", kPoint, kLine, hybridOf({{1, kPointOnLine}}), HX_E_INCOMPATIBLE_SHAPES},
      {"G1 OVERLAP G2", kLine, kArea, hybridOf({{6, kLineCrossArea}}), HX_E_INCOMPATIBLE_SHAPES},
      {"G1 TOUCH G2", kPoint, kPoint, hybridOf({{5, kApart}}), HX_E_FALSE},
      {"G1 IN G2", kPoint, kArea, hybridOf({{3, kPointOnLine}}), HX_E_FALSE},
      {"G1 IDENTICAL G2", kArea, kArea, hybridOf({}), HX_E_FALSE},
      {"RELATE(G1,G2,'T********')", kLine, kLine, hybridOf({{0, kLineTouch}, {5, kApart}}), HX_E_RELATE_HYBRID},
      {"RELATE(G1,G2,'T********')", kLine, kLine, hybridOf({}), HX_E_FALSE},
      {"RELATE(G1,G2,'FF*F0****')", kLine, kLine, hybridOf({{0, kLineTouch}}), 1},
      {"RELATE(G1,G2,'T********')", kPoint, kPoint, hybridOf({{5, kPointOnLine}}), 1},
      {"DIM(G1,G2) = POINT", kLine, kLine, hybridOf({{0, kLineTouch}}), HX_E_FALSE},
      // Containment over the listed slots; within is its mirror.
      {"G1 IN G2", kLine, kArea, hybridOf({{6, kLineInArea}}), 1},
      {"G2 CONTAIN G1", kLine, kArea, hybridOf({{6, kLineInArea}}), 1},
      {"G1 CONTAIN G2", kLine, kArea, hybridOf({{6, kLineInArea}}), 0},
      {"G1 IN G2", kLine, kArea, hybridOf({{6, kLineInArea}, {3, kApart}}), 0},
      {"G1 IN G2", kLine, kArea, hybridOf({}), 1},  // no listed slot: stays true
      {"G2 IN G1", kArea, kLine, hybridOf({{7, matrixOf({E, E, 1, 0, 1, 2, E, E, 2})}}), 1},
      {"G1 CONTAIN G2", kLine, kPoint, hybridOf({{2, matrixOf({E, E, 0, 0, E, 1, E, E, 2})}}), 0},
      {"G1 CONTAIN G2", kLine, kPoint, hybridOf({{2, matrixOf({E, E, 0, E, 0, 1, E, E, 2})}}), 1},
      // Touch: the first listed present slot that touches.
      {"G1 TOUCH G2", kLine, kLine, hybridOf({{0, kApart}, {2, kLineTouch}}), 1},
      {"G1 TOUCH G2", kLine, kLine, hybridOf({{5, kLineTouch}}), 0},  // slot 5 is not listed
      {"G1 TOUCH G2", kPoint, kLine, hybridOf({{1, kLineTouch}}), 1},
      {"G1 TOUCH G2", kArea, kLine, hybridOf({{4, kLineTouch}}), 1},
      // Cross.
      {"G1 CROSS G2", kLine, kArea, hybridOf({{6, kLineCrossArea}}), 1},
      {"G1 CROSS G2", kLine, kArea, hybridOf({{6, kLineInArea}}), 0},
      {"G1 CROSS G2", kLine, kArea, hybridOf({{6, kLineInArea}, {3, matrixOf({E, E, E, E, E, 0, E, E, 2})}}), 1},
      {"G1 CROSS G2", kLine, kLine, hybridOf({{0, matrixOf({E, E, 0, E, 0, 1, 0, 1, 2})}}), 1},
      {"G1 CROSS G2", kLine, kLine, hybridOf({{0, matrixOf({E, E, 0, E, 1, 1, 0, 1, 2})}}), 0},
      {"G1 CROSS G2", kPoint, kLine, hybridOf({{1, matrixOf({E, E, E, E, 0, 0, 1, 1, 2})}}), 1},
      {"G1 CROSS G2", kPoint, kLine, hybridOf({{1, kPointOnLine}}), 0},
      {"G1 CROSS G2", kLine, kPoint, hybridOf({{5, kApart}, {2, matrixOf({E, E, E, E, 0, E, 1, 0, 2})}}), 1},
      // Overlap of two lines with point parts.
      {"G1 OVERLAP G2", kLine, kLine, hybridOf({{5, matrixOf({E, E, E, E, 0, 0, E, 0, 0})}}), 1},
      {"G1 OVERLAP G2", kLine, kLine, hybridOf({{0, matrixOf({E, E, 0, E, 1, 1, 0, 1, 2})}}), 1},
      {"G1 OVERLAP G2", kLine, kLine, hybridOf({{0, matrixOf({E, E, 0, E, 0, 1, 0, 1, 2})}}), 0},
      // Identical: every present slot's flag word.
      {"G1 IDENTICAL G2", kLine, kLine, hybridOf({{0, kLineTouch}, {5, kApart}}, HX_REL_IDENTICAL), 1},
      {"G1 IDENTICAL G2", kLine, kLine, hybridOf({{0, kLineTouch}}), 0},
      {"TOPOFORM = TRUE", kArea, kArea, hybridOf({}), 1},
  };
  for (const Case &c : cases) EXPECT_EQ(evaluateHybrid(c.text, c.e1, c.e2, c.h), c.expected) << c.text;
}

TEST_F(RelateMachine, HybridWithinLeavesTheProgramUnwritten) {
  HxRelationProgram *program = nullptr;
  ASSERT_EQ(HxCompareCompile("G1 IN G2", &program), 0);
  // Four bytes are the whole program: the opcode, its operand, the return and the zero byte. A
  // compiled program can be run many times, so an evaluation that rewrote IN as its mirror in
  // place would change later answers.
  const Bytes before(program, program + 4);
  const HxHybridRelation h = hybridOf({{6, kLineInArea}});
  EXPECT_EQ(HxsEvaluateHybridRelation(kLine, kArea, &h, program), 1);
  EXPECT_EQ(Bytes(program, program + 4), before);
  EXPECT_EQ(HxsEvaluateHybridRelation(kLine, kArea, nullptr, program), HX_E_NULL_ARGUMENT);
  HxCodeFree(program);
}

}  // namespace
