// The byte code shared by the relation compiler and the relation machine:
// opcodes, entity codes and the two RELATE pattern forms.
#pragma once

#include <cstdint>

#include "hx_relation.h"

namespace hxs::relate {

enum Op : uint8_t {
  kOpEnd = 0,  // the terminating zero
  kOpPushPoint = 1,
  kOpPushLinear = 2,
  kOpPushArea = 3,
  kOpPushNil = 4,
  kOpPushTruth = 5,
  kOpCompareEQ = 6,
  kOpCompareGE = 7,
  kOpCompareGT = 8,
  kOpCompareNE = 9,
  kOpCompareLE = 10,
  kOpCompareLT = 11,
  kOpTestNonexclusive = 12,
  kOpBranchIfTrue = 13,
  kOpBranchIfFalse = 14,
  kOpContain = 15,
  kOpIdentical = 16,
  kOpIn = 17,
  kOpTouch = 18,
  kOpCross = 19,
  kOpOverlap = 20,
  kOpDisjoint = 21,
  kOpIntersect = 22,
  kOpRelate = 23,
  kOpTopoform = 24,
  kOpDim = 25,
  kOpDim2 = 26,
  kOpNegate = 27,
  kOpReturn = 28,
  kOpCount = 29
};

// Entity codes: bit 8 shape G1, bit 4 shape G2, the low two bits the part.
constexpr uint8_t kEntityG1 = 0x8;
constexpr uint8_t kEntityG2 = 0x4;
constexpr uint8_t kEntityShapeBits = 0xC;
enum Part : uint8_t { kPartWhole = 0, kPartBoundary = 1, kPartInterior = 2, kPartExterior = 3 };

// An entity pair byte is left x 16 + right, in the order written.
constexpr uint8_t entityPair(uint8_t left, uint8_t right) { return uint8_t(left << 4 | right); }

// An operand byte never reads zero: a RELATE byte of value 0 is written so.
constexpr uint8_t kZeroOperand = 0x80;
// Set in the first RELATE byte of the 5-byte (dimension) form.
constexpr uint8_t kDimensionForm = 0x40;
constexpr int kRelateShortBytes = 3;
constexpr int kRelateLongBytes = 5;

// 3-byte form, two bits a cell.
enum ShortCode : uint8_t { kShortAny = 0, kShortNonEmpty = 1, kShortEmpty = 2 };
// 5-byte form, three bits a cell.
enum LongCode : uint8_t {
  kLongEmpty = 0, kLongDim0 = 1, kLongDim1 = 2, kLongDim2 = 4, kLongAny = 6, kLongNonEmpty = 7
};

// The cell a pattern character stands for, in the order II IB IE BI BB BE EI EB EE.
constexpr int kPatternCell[HX_CELL_COUNT] = {HX_CELL_II, HX_CELL_IB, HX_CELL_IE, HX_CELL_BI, HX_CELL_BB,
                                              HX_CELL_BE, HX_CELL_EI, HX_CELL_EB, HX_CELL_EE};
// The cell of the transposed matrix (rows and columns exchanged).
constexpr int kTransposedCell[HX_CELL_COUNT] = {0, 3, 6, 1, 4, 7, 2, 5, 8};

}  // namespace hxs::relate

namespace hxs::relate {

// Operand bytes of the instruction at op (RELATE reads its first operand to
// tell the form); -1 for a byte that is no opcode.
inline int operandBytes(const uint8_t *op) {
  switch (op[0]) {
    case kOpBranchIfTrue: case kOpBranchIfFalse: case kOpContain: case kOpIdentical: case kOpIn:
    case kOpTouch: case kOpCross: case kOpOverlap: case kOpDisjoint: case kOpIntersect: case kOpDim:
    case kOpDim2:
      return 1;
    case kOpRelate:
      return (op[1] & kDimensionForm) ? kRelateLongBytes : kRelateShortBytes;
    default:
      return op[0] >= kOpPushPoint && op[0] < kOpCount ? 0 : -1;
  }
}

}  // namespace hxs::relate
