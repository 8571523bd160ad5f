// Helpers of the relation language tests (unit and reference): compiling a text into a byte
// vector, and evaluating a text over a matrix or a hybrid relation.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hx_relation.h"

namespace relatetest {

using Bytes = std::vector<unsigned char>;

// The program's bytes with the zero, or empty when compiling failed with
// *status (when given).
inline Bytes compileBytes(const std::string &text, int *status = nullptr) {
  HxRelationProgram *program = nullptr;
  const int s = HxCompareCompile(text.c_str(), &program);
  if (status) *status = s;
  Bytes bytes;
  if (s == 0 && program) {
    for (size_t i = 0;; ++i) {
      bytes.push_back(program[i]);
      if (program[i] == 0) break;
    }
  }
  HxCodeFree(program);
  return bytes;
}

inline HxRelationMatrix matrixOf(std::initializer_list<int> cells) {
  HxRelationMatrix m{};
  int i = 0;
  for (int c : cells) m.cell[i++] = c;
  return m;
}

// -100 when the text does not compile.
inline int evaluate(const std::string &text, int e1, int e2, const HxRelationMatrix &m,
                    int flags = HX_REL_COMPUTED) {
  HxRelationProgram *program = nullptr;
  if (HxCompareCompile(text.c_str(), &program) != 0) return -100;
  const int r = HxEvaluateRelation(e1, e2, flags, &m, program);
  HxCodeFree(program);
  return r;
}

inline int evaluateHybrid(const std::string &text, int e1, int e2, const HxHybridRelation &h) {
  HxRelationProgram *program = nullptr;
  if (HxCompareCompile(text.c_str(), &program) != 0) return -100;
  const int r = HxsEvaluateHybridRelation(e1, e2, &h, program);
  HxCodeFree(program);
  return r;
}

}  // namespace relatetest
