// RELATE patterns against GEOSRelatePatternMatch: every cell with every
// pattern character and cell value, then seeded random (pattern, matrix)
// pairs, in both operand orders (G2 first runs over the transposed matrix).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "geos_shapes.hpp"
#include "hx_relation.h"
#include "memory_session.hpp"

namespace {

// The usual pattern order II IB IE BI BB BE EI EB EE, in matrix cells.
constexpr int kOrder[9] = {HX_CELL_II, HX_CELL_IB, HX_CELL_IE, HX_CELL_BI, HX_CELL_BB,
                           HX_CELL_BE, HX_CELL_EI, HX_CELL_EB, HX_CELL_EE};
constexpr char kPatternChars[] = "*TF012";

class RelatePatternGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;

  // The matrix as GEOS writes it.
  static std::string matrixText(const HxRelationMatrix &m) {
    std::string s(9, 'F');
    for (int i = 0; i < 9; ++i)
      if (m.cell[kOrder[i]] >= 0) s[size_t(i)] = char('0' + m.cell[kOrder[i]]);
    return s;
  }

  static HxRelationMatrix transposed(const HxRelationMatrix &m) {
    HxRelationMatrix t;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) t.cell[3 * c + r] = m.cell[3 * r + c];
    return t;
  }

  // Both operand orders must agree with GEOS; returns false on a mismatch.
  bool agrees(const std::string &pattern, const HxRelationMatrix &m) {
    const int expected = GEOSRelatePatternMatch_r(geos.get(), matrixText(m).c_str(), pattern.c_str());
    EXPECT_TRUE(expected == 0 || expected == 1);
    for (bool g2First : {false, true}) {
      const std::string text = std::string("RELATE(") + (g2First ? "G2,G1" : "G1,G2") + ",'" + pattern + "')";
      HxRelationProgram *program = nullptr;
      if (HxCompareCompile(text.c_str(), &program) != 0) {
        ADD_FAILURE() << text << " does not compile";
        return false;
      }
      const HxRelationMatrix over = g2First ? transposed(m) : m;
      const int got = HxEvaluateRelation(8, 8, HX_REL_COMPUTED, &over, program);
      HxCodeFree(program);
      if (got != expected) {
        ADD_FAILURE() << text << " over " << matrixText(m) << (g2First ? " transposed" : "") << ": " << got
                      << ", GEOS " << expected;
        return false;
      }
    }
    return true;
  }
};

TEST_F(RelatePatternGeos, EveryCellCharacterAndValueWithTheOtherCellsAny) {
  std::mt19937 rng(35);
  std::uniform_int_distribution<int> cell(-1, 2);
  int cases = 0;
  for (int position = 0; position < 9; ++position)
    for (const char *c = kPatternChars; *c; ++c)
      for (int value = -1; value <= 2; ++value) {
        std::string pattern(9, '*');
        pattern[size_t(position)] = *c;
        HxRelationMatrix m;
        for (int &v : m.cell) v = cell(rng);  // the other cells must not matter
        m.cell[kOrder[position]] = value;
        ASSERT_TRUE(agrees(pattern, m));
        ++cases;
      }
  std::printf("%d single-cell cases, seed 35\n", cases);
}

TEST_F(RelatePatternGeos, MillionSeededRandomPairs) {
  constexpr unsigned kSeed = 20261226;
  constexpr int kPairs = 1000000;
  std::printf("%d random (pattern, matrix) pairs, seed %u\n", kPairs, kSeed);
  std::mt19937 rng(kSeed);
  std::uniform_int_distribution<int> cell(-1, 2), any(0, 5), boolean(0, 2), form(0, 1);
  for (int n = 0; n < kPairs; ++n) {
    // Half the patterns use only * T F, the 3-byte form.
    const bool shortForm = form(rng) == 0;
    std::string pattern(9, '*');
    for (char &c : pattern) c = kPatternChars[shortForm ? boolean(rng) : any(rng)];
    HxRelationMatrix m;
    for (int &v : m.cell) v = cell(rng);
    ASSERT_TRUE(agrees(pattern, m)) << "pair " << n;
  }
}

}  // namespace
