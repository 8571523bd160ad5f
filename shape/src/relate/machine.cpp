// The relation machine: a stack machine with one truth register that runs a
// compiled relation program over a relation matrix, or over the slots of a
// hybrid relation. Programs are read only up to their zero byte and every
// branch goes forward, so an evaluation takes at most one step per byte.
#include <algorithm>
#include <array>
#include <functional>

#include "hx_relation.h"
#include "hx_status.h"
#include "program.hpp"

namespace hxs::relate {
namespace {

constexpr int kStackSlots = 256;  // the last slot stays unused: 255 values fit

enum Dimension { kPointDim = 0, kLineDim = 1, kAreaDim = 2 };

struct Machine {
  const uint8_t *start;
  const uint8_t *pc;
  const uint8_t *end;  // the program's zero byte
  int32_t flags;
  int truth = 1;
  int running = 1;
  int error = 0;
  int32_t stack[kStackSlots];
  int sp = 0;
  int d1, d2;
  const int32_t *matrix;  // null on a hybrid evaluation
  bool hybrid;
  HxHybridRelation slots;
};

// ---- stack and operands -------------------------------------------------

void push(Machine &m, int32_t v) {
  m.stack[m.sp++] = v;
  if (m.sp == kStackSlots) m.error = HX_E_FALSE;
}

// Moves the stack back by n; the values stay readable at m.stack[m.sp].
bool pop(Machine &m, int n) {
  if (m.sp < n) {
    m.error = HX_E_FALSE;
    return false;
  }
  m.sp -= n;
  return true;
}

// The next n operand bytes, all before the zero byte.
const uint8_t *take(Machine &m, int n) {
  if (m.end - m.pc < n) {
    m.error = HX_E_FALSE;
    return nullptr;
  }
  const uint8_t *at = m.pc;
  m.pc += n;
  return at;
}

// ---- predicates on one matrix ------------------------------------------

bool empty(const int32_t *q, int cell) { return q[cell] == HX_CELL_EMPTY; }
bool met(const int32_t *q, int cell) { return q[cell] >= 0; }

bool containsTest(const int32_t *q) { return met(q, HX_CELL_II) && empty(q, HX_CELL_EB) && empty(q, HX_CELL_EI); }
bool withinTest(const int32_t *q) { return met(q, HX_CELL_II) && empty(q, HX_CELL_BE) && empty(q, HX_CELL_IE); }
bool touchTest(const int32_t *q) {
  return empty(q, HX_CELL_II) && (met(q, HX_CELL_BB) || met(q, HX_CELL_BI) || met(q, HX_CELL_IB));
}
bool disjointTest(const int32_t *q) {
  return empty(q, HX_CELL_II) && empty(q, HX_CELL_BB) && empty(q, HX_CELL_BI) && empty(q, HX_CELL_IB);
}
// Each shape reaches the other's exterior.
bool bothOutside(const int32_t *q) {
  return (met(q, HX_CELL_BE) || met(q, HX_CELL_IE)) && (met(q, HX_CELL_EB) || met(q, HX_CELL_EI));
}
bool crossTest(const int32_t *q, int d1, int d2) {
  return met(q, HX_CELL_II) && q[HX_CELL_II] < std::max(d1, d2) && bothOutside(q);
}
bool overlapTest(const int32_t *q, int d1, int d2) { return d1 == d2 && q[HX_CELL_II] == d1 && bothOutside(q); }

// The operand's right entity is G1: the relation is read the other way round.
bool rightIsG1(uint8_t pair) { return (pair & kEntityG1) != 0; }

// The rows (or columns) a part of a shape covers: whole is boundary and interior.
struct Span {
  int first, last;
};
constexpr Span kPartSpan[4] = {{0, 1}, {0, 0}, {1, 1}, {2, 2}};

int32_t pairDimension(const int32_t *q, uint8_t pair) {
  const int left = pair >> 4 & 3, right = pair & 3;
  const bool g1Low = rightIsG1(pair);
  const Span rows = kPartSpan[g1Low ? right : left], cols = kPartSpan[g1Low ? left : right];
  int32_t v = q[3 * rows.first + cols.first];
  for (int r = rows.first; r <= rows.last; ++r)
    for (int c = cols.first; c <= cols.last; ++c) v = std::max(v, q[3 * r + c]);
  return v;
}

bool cellPasses(int code, bool longForm, int32_t value) {
  if (!longForm) {
    return code == kShortNonEmpty ? value != HX_CELL_EMPTY : code == kShortEmpty ? value == HX_CELL_EMPTY : true;
  }
  switch (code) {
    case kLongEmpty: return value == HX_CELL_EMPTY;
    case kLongDim0: return value == 0;
    case kLongDim1: return value == 1;
    case kLongDim2: return value == 2;
    case kLongNonEmpty: return value != HX_CELL_EMPTY;
    default: return true;
  }
}

bool patternMatches(const uint8_t *p, bool longForm, const int32_t *q) {
  for (int cell = 0; cell < HX_CELL_COUNT; ++cell) {
    int code;
    if (longForm) code = cell == 8 ? p[4] & 7 : (cell & 1) ? p[cell / 2] & 7 : p[cell / 2] >> 3 & 7;
    else code = p[cell / 3] >> (2 * (2 - cell % 3)) & 3;
    if (!cellPasses(code, longForm, q[cell])) return false;
  }
  return true;
}

// ---- hybrid relations ----------------------------------------------------

bool present(const Machine &m, int slot) { return (m.slots.flags[slot] & HX_REL_COMPUTED) != 0; }
const int32_t *slotCells(const Machine &m, int slot) { return m.slots.matrix[slot].cell; }
// The slot is present and its cell is met.
bool slotMet(const Machine &m, int slot, int cell) { return present(m, slot) && met(slotCells(m, slot), cell); }

int key(const Machine &m) { return 3 * m.d1 + m.d2; }
constexpr int kPointLine = 3 * kPointDim + kLineDim, kLinePoint = 3 * kLineDim + kPointDim,
              kLineLine = 3 * kLineDim + kLineDim, kLineArea = 3 * kLineDim + kAreaDim,
              kAreaLine = 3 * kAreaDim + kLineDim;

// Predicates other than DISJOINT, INTERSECT and RELATE need a line on one side.
bool hybridKeyHasLine(Machine &m) {
  if (m.d1 == kLineDim || m.d2 == kLineDim) return true;
  m.truth = 0;
  m.error = HX_E_FALSE;
  return false;
}

struct SlotList {
  int count;
  int slot[4];
};
// By key; the keys without a line are never looked up.
constexpr SlotList kContainSlots[9] = {
    {}, {2, {5, 1}}, {}, {2, {5, 2}}, {4, {5, 1, 2, 0}}, {2, {3, 6}}, {}, {2, {4, 7}}, {}};
constexpr SlotList kTouchSlots[9] = {
    {}, {1, {1}}, {}, {1, {2}}, {3, {0, 1, 2}}, {2, {6, 3}}, {}, {2, {7, 4}}, {}};

void hybridContain(Machine &m, uint8_t pair) {
  const SlotList &list = kContainSlots[key(m)];
  m.truth = 1;
  for (int i = 0; i < list.count && m.truth; ++i) {
    const int s = list.slot[i];
    if (present(m, s)) m.truth = rightIsG1(pair) ? withinTest(slotCells(m, s)) : containsTest(slotCells(m, s));
  }
}

// A point side (slot 5 with the point parts) against a line side.
bool crossPointLine(const Machine &m, int lineSlot, int outsideCell) {
  if (!present(m, HX_HYBRID_POINT_POINT))
    return slotMet(m, lineSlot, HX_CELL_II) && slotMet(m, lineSlot, outsideCell);
  const int32_t *q = slotCells(m, HX_HYBRID_POINT_POINT);
  return (met(q, HX_CELL_II) || slotMet(m, lineSlot, HX_CELL_II)) &&
         (met(q, HX_CELL_IE) || met(q, HX_CELL_EI) || slotMet(m, lineSlot, outsideCell));
}

// A line shape against an area: its line parts, then its point parts.
bool crossLineArea(const Machine &m, int lineSlot, int pointSlot, int outsideCell) {
  if (present(m, lineSlot)) {
    const int32_t *q = slotCells(m, lineSlot);
    if (q[HX_CELL_II] >= 0 && q[HX_CELL_II] <= 1 && bothOutside(q)) return true;
  }
  const bool p = slotMet(m, lineSlot, HX_CELL_II), r = slotMet(m, lineSlot, outsideCell);
  if (!present(m, pointSlot)) return p && r;
  const int32_t *q = slotCells(m, pointSlot);
  return (met(q, HX_CELL_II) || p) && (met(q, outsideCell) || r);
}

bool hybridCross(const Machine &m) {
  switch (key(m)) {
    case kPointLine: return crossPointLine(m, HX_HYBRID_POINT_LINE, HX_CELL_IE);
    case kLinePoint: return crossPointLine(m, HX_HYBRID_LINE_POINT, HX_CELL_EI);
    case kLineLine: {
      const bool a = (slotMet(m, 1, HX_CELL_II) || slotMet(m, 2, HX_CELL_II)) &&
                     (slotMet(m, 1, HX_CELL_IE) || slotMet(m, 2, HX_CELL_EI));
      const int32_t *q = slotCells(m, HX_HYBRID_LINE_LINE);
      return a || (present(m, HX_HYBRID_LINE_LINE) && q[HX_CELL_II] == 0 && bothOutside(q));
    }
    case kLineArea: return crossLineArea(m, HX_HYBRID_LINE_AREA, HX_HYBRID_POINT_AREA, HX_CELL_IE);
    default: return crossLineArea(m, HX_HYBRID_AREA_LINE, HX_HYBRID_AREA_POINT, HX_CELL_EI);
  }
}

// Present slots only; with none present the answer is false.
bool hybridDisjoint(const Machine &m) {
  bool truth = false;
  for (int s = 0; s < HX_HYBRID_SLOTS; ++s) {
    if (!present(m, s)) continue;
    truth = disjointTest(slotCells(m, s));
    if (!truth) break;
  }
  return truth;
}

// The one present slot a hybrid RELATE reads, or null with the error set.
const int32_t *hybridRelateMatrix(Machine &m) {
  int found = -1, count = 0;
  for (int s = 0; s < HX_HYBRID_SLOTS; ++s)
    if (present(m, s)) found = s, ++count;
  if (count == 1) return slotCells(m, found);
  m.truth = 0;
  m.error = count == 0 ? HX_E_FALSE : HX_E_RELATE_HYBRID;
  return nullptr;
}

// ---- handlers --------------------------------------------------------------

template <int32_t V>
void pushConstant(Machine &m) { push(m, V); }
void pushTruth(Machine &m) { push(m, m.truth); }

template <class Compare>
void compare(Machine &m) {
  if (pop(m, 2)) m.truth = Compare{}(m.stack[m.sp], m.stack[m.sp + 1]);
}

// Only the truth of the popped value counts, so the register stays 0 or 1.
void testNonexclusive(Machine &m) {
  if (pop(m, 1)) m.truth ^= m.stack[m.sp] != 0;
}

// Branches go forward, past their own operand, and no further than the end.
template <bool When>
void branch(Machine &m) {
  const uint8_t *at = take(m, 1);
  if (at == nullptr || bool(m.truth) != When) return;
  const uint8_t *target = m.start + *at;
  if (target <= at || target > m.end) {
    m.error = HX_E_FALSE;
    return;
  }
  m.pc = target;
}

void shapeContain(Machine &m) {
  const uint8_t *at = take(m, 1);
  if (at == nullptr) return;
  if (!m.hybrid) {
    m.truth = rightIsG1(*at) ? withinTest(m.matrix) : containsTest(m.matrix);
  } else if (hybridKeyHasLine(m)) {
    hybridContain(m, *at);
  }
}

void shapeIn(Machine &m) {
  const uint8_t *at = take(m, 1);
  if (at == nullptr) return;
  if (!m.hybrid) {
    m.truth = rightIsG1(*at) ? containsTest(m.matrix) : withinTest(m.matrix);
  } else if (hybridKeyHasLine(m)) {
    // Containment with the right entity's shape exchanged, on a copy: the
    // program is never written.
    const uint8_t low = *at & 0xF;
    const uint8_t swapped = uint8_t((low & 3) | (low & kEntityG1 ? kEntityG2 : 0) | (low & kEntityG2 ? kEntityG1 : 0));
    hybridContain(m, uint8_t((*at & 0xF0) | swapped));
  }
}

void shapeIdentical(Machine &m) {
  if (take(m, 1) == nullptr) return;
  if (!m.hybrid) {
    m.truth = (m.flags & HX_REL_IDENTICAL) != 0;
    return;
  }
  if (!hybridKeyHasLine(m)) return;
  m.truth = 1;
  for (int s = 0; s < HX_HYBRID_SLOTS && m.truth; ++s)
    if (present(m, s)) m.truth = (m.slots.flags[s] & HX_REL_IDENTICAL) != 0;
}

void shapeTouch(Machine &m) {
  if (take(m, 1) == nullptr) return;
  if (!m.hybrid) {
    m.truth = touchTest(m.matrix);
    return;
  }
  if (!hybridKeyHasLine(m)) return;
  const SlotList &list = kTouchSlots[key(m)];
  m.truth = 0;
  for (int i = 0; i < list.count && !m.truth; ++i)
    m.truth = present(m, list.slot[i]) && touchTest(slotCells(m, list.slot[i]));
}

void shapeCross(Machine &m) {
  if (take(m, 1) == nullptr) return;
  if (!m.hybrid) m.truth = crossTest(m.matrix, m.d1, m.d2);
  else if (hybridKeyHasLine(m)) m.truth = hybridCross(m);
}

void shapeOverlap(Machine &m) {
  if (take(m, 1) == nullptr) return;
  if (!m.hybrid) {
    m.truth = overlapTest(m.matrix, m.d1, m.d2);
    return;
  }
  if (!hybridKeyHasLine(m)) return;
  if (key(m) != kLineLine) {  // shapes of different dimension cannot overlap
    m.truth = 0;
    m.error = HX_E_INCOMPATIBLE_SHAPES;
    return;
  }
  const int32_t *q = slotCells(m, HX_HYBRID_LINE_LINE);
  m.truth = (slotMet(m, HX_HYBRID_POINT_POINT, HX_CELL_II) && slotMet(m, HX_HYBRID_POINT_POINT, HX_CELL_EI)) ||
            (present(m, HX_HYBRID_LINE_LINE) && q[HX_CELL_II] == 1 && bothOutside(q));
}

void shapeDisjoint(Machine &m) {
  if (take(m, 1) == nullptr) return;
  m.truth = m.hybrid ? hybridDisjoint(m) : disjointTest(m.matrix);
}

void shapeIntersect(Machine &m) {
  const uint8_t *at = take(m, 1);
  if (at == nullptr) return;
  m.truth = m.hybrid ? !hybridDisjoint(m) : pairDimension(m.matrix, *at) != HX_CELL_EMPTY;
}

void shapeRelate(Machine &m) {
  if (m.pc >= m.end) {
    m.error = HX_E_FALSE;
    return;
  }
  const bool longForm = (*m.pc & kDimensionForm) != 0;
  const uint8_t *p = take(m, longForm ? kRelateLongBytes : kRelateShortBytes);
  if (p == nullptr) return;
  const int32_t *q = m.hybrid ? hybridRelateMatrix(m) : m.matrix;
  if (q != nullptr) m.truth = patternMatches(p, longForm, q);
}

void topoform(Machine &m) { m.truth = (m.flags & HX_REL_OFF_VERTEX) == 0; }

void dim(Machine &m) {
  const uint8_t *at = take(m, 1);
  if (at == nullptr) return;
  const int d = (*at & kEntityG1) ? m.d1 : m.d2;
  const int part = *at & 3;
  push(m, part == kPartBoundary ? d - 1 : part == kPartExterior ? int(kAreaDim) : d);
}

// A hybrid evaluation has no single matrix to read.
void dim2(Machine &m) {
  const uint8_t *at = take(m, 1);
  if (at == nullptr) return;
  if (m.hybrid) m.error = HX_E_FALSE;
  else push(m, pairDimension(m.matrix, *at));
}

void negateTruth(Machine &m) { m.truth = 1 - m.truth; }
void returnTruth(Machine &m) { m.running = 0; }

using Handler = void (*)(Machine &);
constexpr std::array<Handler, kOpCount> kHandlers = {
    nullptr,
    pushConstant<kPointDim>, pushConstant<kLineDim>, pushConstant<kAreaDim>, pushConstant<HX_CELL_EMPTY>,
    pushTruth,
    compare<std::equal_to<int32_t>>, compare<std::greater_equal<int32_t>>, compare<std::greater<int32_t>>,
    compare<std::not_equal_to<int32_t>>, compare<std::less_equal<int32_t>>, compare<std::less<int32_t>>,
    testNonexclusive, branch<true>, branch<false>,
    shapeContain, shapeIdentical, shapeIn, shapeTouch, shapeCross, shapeOverlap, shapeDisjoint, shapeIntersect,
    shapeRelate, topoform, dim, dim2, negateTruth, returnTruth};

// 0 point, 1 line, 2 area from the low byte of an entity kind; -1 for another.
int dimensionOf(int entity) {
  switch (entity & 0xFF) {
    case 1: return kPointDim;
    case 2: case 4: return kLineDim;
    case 8: return kAreaDim;
    default: return -1;
  }
}

}  // namespace
}  // namespace hxs::relate

using namespace hxs::relate;

static int HxsEvaluateRelationImpl(int entity1, int entity2, int32_t flags, const HxRelationMatrix *matrix,
                     const HxRelationProgram *program, const HxHybridRelation *hybrid) {
  if (program == nullptr) return 1;
  if ((flags & HX_REL_COMPUTED) == 0) return 0;
  Machine m;
  m.d1 = dimensionOf(entity1);
  m.d2 = dimensionOf(entity2);
  if (m.d1 < 0 || m.d2 < 0) return HX_E_INVALID_ENTITY_TYPE;
  if (matrix == nullptr && hybrid == nullptr) return HX_E_NULL_ARGUMENT;
  m.start = m.pc = program;
  m.end = program;
  while (*m.end != kOpEnd) {
    if (++m.end == program + HX_RELATION_PROGRAM_MAX) return HX_E_FALSE;  // no zero byte in reach
  }
  m.flags = flags;
  m.hybrid = hybrid != nullptr;
  m.matrix = matrix ? matrix->cell : nullptr;
  if (hybrid) m.slots = *hybrid;
  while (m.running && m.pc < m.end) {
    const uint8_t op = *m.pc++;
    if (op >= kOpCount) return HX_E_FALSE;
    kHandlers[op](m);
    if (m.error) return m.error;
  }
  return m.truth;
}

int HxEvaluateRelation(int entity1, int entity2, int32_t relationFlags, const HxRelationMatrix *matrix,
                       const HxRelationProgram *program) {
  return HxsEvaluateRelationImpl(entity1, entity2, relationFlags, matrix, program, nullptr);
}

int HxsEvaluateHybridRelation(int entity1, int entity2, const HxHybridRelation *hybrid,
                              const HxRelationProgram *program) {
  return HxsEvaluateRelationImpl(entity1, entity2, HX_REL_COMPUTED, nullptr, program, hybrid);
}
