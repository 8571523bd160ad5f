// The relation compiler: byte programs of the language's forms, the
// refusals, the limits of the code area and of nesting, the grouping rule
// and the memory it uses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_relate.h"
#include "memory_session.hpp"
#include "relate_programs.hpp"

namespace {

using relatetest::Bytes;
using relatetest::compileBytes;

class RelateCompile : public hxtest::MemorySession {};

struct ProgramCase {
  const char *text;
  Bytes bytes;
};

const ProgramCase kPrograms[] = {
    {"G1 TOUCH G2", {18, 0x84, 28, 0}},
    {"G2 IN G1", {17, 0x48, 28, 0}},
    {"G1 DISJOINT G2", {21, 0x84, 28, 0}},
    {"DIM(G1) = AREA", {25, 8, 3, 6, 28, 0}},
    {"G1.BOUNDARY INTERSECT G2.INTERIOR", {22, 0x96, 28, 0}},
    {"G1 . BOUNDARY INTERSECT G2", {22, 0x94, 28, 0}},
    {"G2.EXTERIOR INTERSECTS G1.INTERIOR", {22, 0x7A, 28, 0}},
    {"RELATE(G1,G2,'T*F**F***')", {23, 0x02, 0x06, 0x80, 28, 0}},
    {"RELATE(G1,G2,'0********')", {23, 0x76, 0x36, 0x0E, 0x36, 0x06, 28, 0}},
    {"RELATE(G1,G2,\"t*f**f***')", {23, 0x02, 0x06, 0x80, 28, 0}},  // either quote, either case
    {"RELATE ( G1 , G2 , 'FFFFFFFFF' )", {23, 0x2A, 0x2A, 0x2A, 28, 0}},
    {"RELATE(G1,G2,'FFFFFFFF2')", {23, 0xC0, 0x80, 0x80, 0x80, 0x04, 28, 0}},
    // G2 first: the pattern's cells are transposed (BE and IE go to EB and EI).
    {"RELATE(G2,G1,'T*F**F***')", {23, 0x80, 0x04, 0x28, 28, 0}},
    {"RELATE(G2,G1,'*1*******')", {23, 0x72, 0x36, 0x36, 0x36, 0x06, 28, 0}},
    {"G1 TOUCH G2 OR G1 CROSS G2", {18, 0x84, 13, 6, 19, 0x84, 28, 0}},
    {"G1 TOUCH G2 AND G1 CROSS G2", {18, 0x84, 14, 6, 19, 0x84, 28, 0}},
    {"G1 TOUCH G2 XOR G1 CROSS G2", {18, 0x84, 5, 19, 0x84, 12, 28, 0}},
    {"(G1 TOUCH G2 OR G1 CROSS G2) AND G1 IN G2",
     {18, 0x84, 13, 8, 19, 0x84, 14, 10, 17, 0x84, 28, 0}},
    // An inner OR that is true lands on the outer OR, which passes it on.
    {"(G1 TOUCH G2 OR G1 CROSS G2) OR G1 IN G2",
     {18, 0x84, 13, 6, 19, 0x84, 13, 10, 17, 0x84, 28, 0}},
    // The forms that mean TOUCH, and its negations.
    {"g1 touch g2", {18, 0x84, 28, 0}},
    {"G1 TOUCHES G2", {18, 0x84, 28, 0}},
    {"G1 =* G2", {18, 0x84, 28, 0}},
    {"TOUCH(G1,G2) = TRUE", {18, 0x84, 28, 0}},
    {"TOUCH(G1,G2) != FALSE", {18, 0x84, 28, 0}},
    {"G1 NOT TOUCH G2", {18, 0x84, 27, 28, 0}},
    {"TOUCH(G1,G2) = FALSE", {18, 0x84, 27, 28, 0}},
    {"TOUCH(G1,G2) != TRUE", {18, 0x84, 27, 28, 0}},
    // "=" where a relation stands is IDENTICAL.
    {"G1 = G2", {16, 0x84, 28, 0}},
    {"G1 == G2", {16, 0x84, 28, 0}},
    {"G1 EQUALS G2", {16, 0x84, 28, 0}},
    {"EQUAL(G1,G2) = TRUE", {16, 0x84, 28, 0}},
    {"G1 NOT = G2", {16, 0x84, 27, 28, 0}},
    {"G1 IDENTICAL G2", {16, 0x84, 28, 0}},
    // The other two-character operators and synonyms.
    {"G1 =! G2", {21, 0x84, 28, 0}},
    {"G1 =& G2", {20, 0x84, 28, 0}},
    {"G1 =/ G2", {19, 0x84, 28, 0}},
    {"G1 =? G2", {22, 0x84, 28, 0}},
    {"G1 =@ G2", {17, 0x84, 28, 0}},
    {"G2 CONTAINS G1", {15, 0x48, 28, 0}},
    {"G1 INSIDE G2", {17, 0x84, 28, 0}},
    {"G1 CROSSES G2", {19, 0x84, 28, 0}},
    {"G1 OVERLAPS G2", {20, 0x84, 28, 0}},
    {"G1 INTERSECTION G2", {22, 0x84, 28, 0}},
    {"TOPOFORM = TRUE", {24, 28, 0}},
    {"TOPOFORM = FALSE", {24, 27, 28, 0}},
    // Numeric comparisons.
    {"DIM(G1.BOUNDARY) >= POINT", {25, 9, 1, 7, 28, 0}},
    {"DIM(G1,G2.EXTERIOR) != NIL", {26, 0x87, 4, 9, 28, 0}},
    {"DIM(G2.INTERIOR,G1) > NULL", {26, 0x68, 4, 8, 28, 0}},
    {"LINEAR < DIM(G2)", {2, 25, 4, 11, 28, 0}},
    {"DIM(G2) <= AREA", {25, 4, 3, 10, 28, 0}},
    {"(DIM(G1) = AREA)", {25, 8, 3, 6, 28, 0}},
};

TEST_F(RelateCompile, TextsGiveTheirByteProgramsInBlocksOfExactLength) {
  for (const ProgramCase &c : kPrograms) {
    const long long bytesBefore = hxp_memory_live(OCI_DURATION_PROCESS).bytes;
    HxRelationProgram *program = nullptr;
    ASSERT_EQ(HxCompareCompile(c.text, &program), 0) << c.text;
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).bytes - bytesBefore, (long long)c.bytes.size()) << c.text;
    EXPECT_EQ(Bytes(program, program + c.bytes.size()), c.bytes) << c.text;
    HxCodeFree(program);
  }
}

// The same programs in the caller's bytes, without a call of the memory
// service.
TEST_F(RelateCompile, TextsCompileIntoTheCallersBytesWithoutABlock) {
  HxRelationProgram code[HX_RELATION_PROGRAM_MAX];
  for (const ProgramCase &c : kPrograms) {
    std::memset(code, 0xEE, sizeof code);
    const long long allocations = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
    ASSERT_EQ(HxsCompareCompileInto(c.text, code), 0) << c.text;
    EXPECT_EQ(hxp_service_calls(HXP_SVC_MEMORY_ALLOC), allocations) << c.text;
    EXPECT_EQ(Bytes(code, code + c.bytes.size()), c.bytes) << c.text;
  }
  for (const char *text : {"G1 TOUCH G1", "", "G1 TOUCH G2)", "RELATE(G1,G2,'T*F**F**')"})
    EXPECT_EQ(HxsCompareCompileInto(text, code), HX_E_FALSE) << text;
  EXPECT_EQ(HxsCompareCompileInto(nullptr, code), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxsCompareCompileInto("G1 TOUCH G2", nullptr), HX_E_NULL_ARGUMENT);
}

TEST_F(RelateCompile, ErrorsGiveMinus2000WithNothingAllocated) {
  const char *texts[] = {
      "G1 NOT EQUAL G2", "G1.BOUNDARY TOUCH G2", "G1 TOUCH G1", "G2 IN G2", "DIM(G1,G1) > NIL",
      "RELATE(G1,G2,'T*F**F**')", "RELATE(G1,G2,'T*F**F****')", "RELATE(G1,G2,'T*X******')",
      "RELATE(G1,G1,'T********')", "RELATE(G1.BOUNDARY,G2,'T********')", "RELATE(G1,G2,'T********'",
      "(RELATE(G1,G2,'T********'))", "(G1 TOUCH G2", "G1 TOUCH G2)", ")G1 TOUCH G2(", "", "   ",
      "G1 TOUCH", "G1 TOUCH G2 OR", "TRUE", "NOT G1 TOUCH G2", "G1 NOT NOT TOUCH G2", "G1\tTOUCH G2",
      "G1 TOUCHY G2", "INTERSECTIONS", "G1 TOUCH G2 G1", "BOUNDARY", "G1 BOUNDARY", "G3 TOUCH G2",
      "!", "G1 ! G2", "G1 TOPOFORM G2", "TOPOFORM = G1", "DIM(G1) = 3", "DIM(G1) = TRUE", "POINT",
      "TOUCH(G1,G2)", "TOUCH(G1,G2) > TRUE", "TOUCH(G1.BOUNDARY,G2) = TRUE", "G1 TOUCH G2 AND AND G1 IN G2",
      "'T*F**F***'", "G1 TOUCH G2;",
  };
  for (const char *text : texts) {
    HxRelationProgram *program = reinterpret_cast<HxRelationProgram *>(&program);  // not NULL on entry
    EXPECT_EQ(HxCompareCompile(text, &program), HX_E_FALSE) << text;
    EXPECT_EQ(program, nullptr) << text;
    EXPECT_EQ(newBlocks(), 0) << text;
  }
  HxRelationProgram *program = nullptr;
  EXPECT_EQ(HxCompareCompile(nullptr, &program), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxCompareCompile("G1 TOUCH G2", nullptr), HX_E_NULL_ARGUMENT);
  HxCodeFree(nullptr);
}

// A quote near the end of the text: the closing quote would lie past it.
TEST_F(RelateCompile, PatternCutShortIsRefusedWithoutReadingPastTheText) {
  for (const char *text : {"'", "'T*F", "RELATE(G1,G2,'T*F**F**", "RELATE(G1,G2,'T*F**F***"}) {
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> exact(new char[n]);  // the sanitizer sees a read past it
    std::memcpy(exact.get(), text, n);
    HxRelationProgram *program = nullptr;
    EXPECT_EQ(HxCompareCompile(exact.get(), &program), HX_E_FALSE) << text;
    EXPECT_EQ(program, nullptr);
  }
}

std::string repeatJoined(const std::string &term, const std::string &join, int count) {
  std::string s = term;
  for (int i = 1; i < count; ++i) s += join + term;
  return s;
}

// 64 terms joined by OR fill the 256 bytes exactly: 64 x 2 + 63 x 2 + 2.
TEST_F(RelateCompile, ProgramsPastTheCodeAreaAreRefused) {
  const Bytes full = compileBytes(repeatJoined("G1 TOUCH G2", " OR ", 64));
  ASSERT_EQ(full.size(), 256u);
  EXPECT_EQ(full[2], 13);
  EXPECT_EQ(full[3], 254);  // every OR goes to the final return
  EXPECT_EQ(full[254], 28);
  int status = 0;
  EXPECT_TRUE(compileBytes(repeatJoined("G1 TOUCH G2", " OR ", 65), &status).empty());
  EXPECT_EQ(status, HX_E_FALSE);
  EXPECT_TRUE(compileBytes(repeatJoined("RELATE(G1,G2,'0********')", " XOR ", 40), &status).empty());
  EXPECT_EQ(status, HX_E_FALSE);
  EXPECT_EQ(newBlocks(), 0);
}

// Level 1 is the text itself; 98 parentheses reach level 99, the deepest.
TEST_F(RelateCompile, NestingDeeperThan99LevelsIsRefused) {
  auto nested = [](int depth) {
    return std::string(size_t(depth), '(') + "G1 TOUCH G2" + std::string(size_t(depth), ')');
  };
  EXPECT_EQ(compileBytes(nested(98)), (Bytes{18, 0x84, 28, 0}));
  int status = 0;
  EXPECT_TRUE(compileBytes(nested(99), &status).empty());
  EXPECT_EQ(status, HX_E_FALSE);
  EXPECT_TRUE(compileBytes(nested(5000), &status).empty());
  EXPECT_EQ(status, HX_E_FALSE);
}

TEST_F(RelateCompile, ReleaseIsTwoOnlyForDimensionPatterns) {
  struct Case {
    const char *text;
    int release;
  } cases[] = {
      {"RELATE(G1,G2,'0********')", 2},
      {"G1 TOUCH G2 OR RELATE(G2,G1,'***2*****')", 2},
      {"RELATE(G1,G2,'T*F**F***')", 1},
      {"G1 TOUCH G2", 1},
      {"DIM(G1,G2) = POINT", 1},
  };
  for (const Case &c : cases) {
    HxRelationProgram *program = nullptr;
    ASSERT_EQ(HxCompareCompile(c.text, &program), 0) << c.text;
    EXPECT_EQ(HxCodeRelease(program), c.release) << c.text;
    HxCodeFree(program);
  }
  const unsigned char cut[] = {23, 0};  // an operand missing: nothing past the zero is read
  EXPECT_EQ(HxCodeRelease(cut), 1);
  const unsigned char notOpcode[] = {1, 13, 23, 0x40, 0};  // 23 as a branch operand
  EXPECT_EQ(HxCodeRelease(notOpcode), 1);
}

TEST_F(RelateCompile, EveryFailedAllocationOrResizeFreesEverything) {
  // Past 256 characters the tokens take a block of their own.
  std::string longText = "G1 TOUCH G2";
  while (longText.size() <= 256) longText += " OR G1 TOUCH G2";
  const char *texts[] = {"G1 TOUCH G2", "RELATE(G2,G1,'T*F**F***') AND DIM(G1) = AREA", "G1 TOUCH G1", "",
                         longText.c_str()};
  struct Fault {
    hxp_service service;
    int nth;
  };
  const Fault faults[] = {{HXP_SVC_MEMORY_ALLOC, 1}, {HXP_SVC_MEMORY_ALLOC, 2}, {HXP_SVC_MEMORY_RESIZE, 1}};
  for (const char *text : texts) {
    for (const Fault &fault : faults) {
      HxRelationProgram *program = nullptr;
      failNth(fault.service, fault.nth);
      const int status = HxCompareCompile(text, &program);
      const bool fired = hxp_fault_fired() != 0;
      hxp_fault_clear();
      if (fired) {
        EXPECT_EQ(status, HX_E_NO_MEMORY) << text << " " << hxp_service_name(fault.service) << " " << fault.nth;
        EXPECT_EQ(program, nullptr) << text;
      } else if (status != HX_OK) {
        EXPECT_EQ(status, HX_E_FALSE) << text;  // refused before that call of that service
        EXPECT_EQ(program, nullptr) << text;
      }
      HxCodeFree(program);
      EXPECT_EQ(newBlocks(), 0) << text;
    }
  }
}

// ---- grouping ---------------------------------------------------------------

// Primaries true or false by construction: shape 1 is a point.
const char *kTrue = "DIM(G1) = POINT";
const char *kFalse = "DIM(G1) != POINT";
const char *kOps[] = {"AND", "OR", "XOR"};

bool apply(int op, bool a, bool b) { return op == 0 ? a && b : op == 1 ? a || b : a != b; }

// The grouping rule: AND splits the level; OR and XOR then group left to
// right. A AND B OR C is A AND (B OR C); A OR B AND C is (A OR B) AND C.
bool grouped(const std::vector<bool> &v, const std::vector<int> &ops) {
  bool result = true, chunk = v[0];
  for (size_t i = 0; i < ops.size(); ++i) {
    if (ops[i] == 0) {
      result = result && chunk;
      chunk = v[i + 1];
    } else {
      chunk = apply(ops[i], chunk, v[i + 1]);
    }
  }
  return result && chunk;
}

int run(const std::string &text) {
  return relatetest::evaluate(text, 1, 8, relatetest::matrixOf({-1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(RelateCompile, TwoAndThreeTermsGroupByLevelAndKind) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int op = 0; op < 3; ++op) {
        const std::string text = std::string(a ? kTrue : kFalse) + " " + kOps[op] + " " + (b ? kTrue : kFalse);
        EXPECT_EQ(run(text), apply(op, a, b)) << text;
      }
  for (int bits = 0; bits < 8; ++bits)
    for (int op1 = 0; op1 < 3; ++op1)
      for (int op2 = 0; op2 < 3; ++op2) {
        const std::vector<bool> v = {bool(bits & 4), bool(bits & 2), bool(bits & 1)};
        const std::string t[3] = {v[0] ? kTrue : kFalse, v[1] ? kTrue : kFalse, v[2] ? kTrue : kFalse};
        const std::string plain = t[0] + " " + kOps[op1] + " " + t[1] + " " + kOps[op2] + " " + t[2];
        EXPECT_EQ(run(plain), grouped(v, {op1, op2})) << plain;
        // Parentheses group as written.
        const std::string left = "(" + t[0] + " " + kOps[op1] + " " + t[1] + ") " + kOps[op2] + " " + t[2];
        EXPECT_EQ(run(left), apply(op2, apply(op1, v[0], v[1]), v[2])) << left;
        const std::string right = t[0] + " " + kOps[op1] + " (" + t[1] + " " + kOps[op2] + " " + t[2] + ")";
        EXPECT_EQ(run(right), apply(op1, v[0], apply(op2, v[1], v[2]))) << right;
      }
}

}  // namespace
