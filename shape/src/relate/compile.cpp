// The relation expression compiler: text to tokens, tokens to byte code.
// Grouping is by level and branch kind, not by the usual AND-before-OR
// ranking: A AND B OR C is A AND (B OR C), A OR B AND C is (A OR B) AND C.
#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <string_view>

#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_relate.h"
#include "program.hpp"

namespace hxs::relate {
namespace {

// Token codes: the keywords by their index in the keyword table, then
// punctuation, qualified entities and pattern characters.
enum Token : uint8_t {
  tAnd = 0, tArea = 1, tBoundary = 2, tContain = 3, tCross = 5, tDim = 7, tDisjoint = 8,
  tEqual = 9, tExterior = 11, tFalse = 12, tG1 = 13, tG2 = 14, tIdentical = 15, tIn = 16,
  tInterior = 18, tIntersect = 19, tLinear = 22, tNot = 24, tNil = 25, tOr = 26, tOverlap = 27,
  tPoint = 29, tRelate = 30, tTopoform = 31, tTouch = 32, tTrue = 34, tXor = 35,
  tOpen = 36, tClose = 37, tNotEqual = 38, tGreater = 39, tLess = 40, tGreaterEqual = 41,
  tLessEqual = 42, tComma = 43, tDot = 44,
  tG1Boundary = 47,  // then G1.INTERIOR, G1.EXTERIOR, G2.BOUNDARY, G2.INTERIOR, G2.EXTERIOR
  tG2Boundary = 50,
  tPattern = 53,     // "*", then "T", "F", "0", "1", "2"
  kTokenCount = 59
};

enum Class : uint8_t {
  cRelation = 0, cComparison = 1, cLogical = 2, cNumber = 3, cDimFunction = 4, cEntity = 6,
  cPart = 7, cNegation = 8, cParenthesis = 9, cPunctuation = 10, cTruth = 11, cPatternChar = 12,
  cPatternFunction = 13
};

struct Keyword {
  std::string_view word;
  Class cls;
  uint8_t token;  // what the word emits; part words are merged instead
};

// Sorted for the binary search; the index is the keyword's own token code.
constexpr Keyword kKeywords[] = {
    {"AND", cLogical, tAnd},          {"AREA", cNumber, tArea},
    {"BOUNDARY", cPart, tBoundary},   {"CONTAIN", cRelation, tContain},
    {"CONTAINS", cRelation, tContain}, {"CROSS", cRelation, tCross},
    {"CROSSES", cRelation, tCross},   {"DIM", cDimFunction, tDim},
    {"DISJOINT", cRelation, tDisjoint}, {"EQUAL", cComparison, tEqual},
    {"EQUALS", cComparison, tEqual},  {"EXTERIOR", cPart, tExterior},
    {"FALSE", cTruth, tFalse},        {"G1", cEntity, tG1},
    {"G2", cEntity, tG2},             {"IDENTICAL", cRelation, tIdentical},
    {"IN", cRelation, tIn},           {"INSIDE", cRelation, tIn},
    {"INTERIOR", cPart, tInterior},   {"INTERSECT", cRelation, tIntersect},
    {"INTERSECTION", cRelation, tIntersect}, {"INTERSECTS", cRelation, tIntersect},
    {"LINEAR", cNumber, tLinear},     {"NIL", cNumber, tNil},
    {"NOT", cNegation, tNot},         {"NULL", cNumber, tNil},
    {"OR", cLogical, tOr},            {"OVERLAP", cRelation, tOverlap},
    {"OVERLAPS", cRelation, tOverlap}, {"POINT", cNumber, tPoint},
    {"RELATE", cPatternFunction, tRelate}, {"TOPOFORM", cRelation, tTopoform},
    {"TOUCH", cRelation, tTouch},     {"TOUCHES", cRelation, tTouch},
    {"TRUE", cTruth, tTrue},          {"XOR", cLogical, tXor},
};
constexpr int kKeywordCount = int(std::size(kKeywords));
static_assert(kKeywordCount == 36);
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords),
                             [](const Keyword &a, const Keyword &b) { return a.word < b.word; }));

constexpr size_t kWordMax = 12;

constexpr auto kTokenClass = [] {
  std::array<Class, kTokenCount> c{};
  for (int i = 0; i < kKeywordCount; ++i) c[i] = kKeywords[i].cls;
  c[tOpen] = c[tClose] = cParenthesis;
  for (int t = tNotEqual; t <= tLessEqual; ++t) c[t] = cComparison;
  for (int t = tComma; t < tG1Boundary; ++t) c[t] = cPunctuation;
  for (int t = tG1Boundary; t < tPattern; ++t) c[t] = cEntity;
  for (int t = tPattern; t < kTokenCount; ++t) c[t] = cPatternChar;
  return c;
}();

Class tokenClass(uint8_t token) { return kTokenClass[token]; }

const Keyword *lookup(std::string_view word) {
  const Keyword *k = std::lower_bound(std::begin(kKeywords), std::end(kKeywords), word,
                                      [](const Keyword &a, std::string_view w) { return a.word < w; });
  return k != std::end(kKeywords) && k->word == word ? k : nullptr;
}

constexpr std::string_view kPatternChars = "*TF012";
// Two-character relation operators: "=" followed by one of these.
constexpr std::string_view kEqualsOperatorChars = "=!&*/?@";
constexpr uint8_t kEqualsOperatorTokens[] = {tEqual, tDisjoint, tOverlap, tTouch, tCross, tIntersect, tIn};

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isQuote(char c) { return c == '\'' || c == '"'; }

// Turns text (len characters) into at most len tokens.
bool tokenize(const char *text, size_t len, uint8_t *tokens, size_t *count) {
  size_t n = 0, opens = 0, closes = 0;
  for (size_t i = 0; i < len;) {
    const char c = upper(text[i]);
    const char next = i + 1 < len ? upper(text[i + 1]) : '\0';
    if (c == ' ') {
      ++i;
    } else if (isLetter(c)) {
      char word[kWordMax];
      size_t w = 0;
      for (; i < len; ++i) {
        const char d = upper(text[i]);
        if (!isLetter(d) && d != '1' && d != '2') break;
        if (w == kWordMax) return false;
        word[w++] = d;
      }
      const Keyword *k = lookup(std::string_view(word, w));
      if (k == nullptr) return false;
      if (k->cls == cPart) {
        // G1 . BOUNDARY (blanks allowed around the dot) is one qualified entity.
        if (n < 2 || tokens[n - 1] != tDot || (tokens[n - 2] != tG1 && tokens[n - 2] != tG2)) return false;
        const int part = k->token == tBoundary ? 0 : k->token == tInterior ? 1 : 2;
        const int base = tokens[n - 2] == tG1 ? tG1Boundary : tG2Boundary;
        n -= 2;
        tokens[n++] = uint8_t(base + part);
      } else if (k->token == tEqual && n > 0 && tokens[n - 1] == tNot) {
        tokens[n - 1] = tNotEqual;  // NOT EQUAL reads as "!="
      } else {
        tokens[n++] = k->token;
      }
    } else if (isQuote(c)) {
      // A pattern is nine characters between two quotes; the length is
      // checked before the closing quote is looked at.
      if (len - i < 11 || !isQuote(text[i + 10])) return false;
      for (size_t p = 1; p <= 9; ++p) {
        const size_t at = kPatternChars.find(upper(text[i + p]));
        if (at == std::string_view::npos) return false;
        tokens[n++] = uint8_t(tPattern + at);
      }
      i += 11;
    } else if (c == '=') {
      const size_t op = next ? kEqualsOperatorChars.find(next) : std::string_view::npos;
      if (op != std::string_view::npos) {
        tokens[n++] = kEqualsOperatorTokens[op];
        i += 2;
      } else {
        tokens[n++] = tEqual;
        i += 1;
      }
    } else if (c == '!' || c == '<' || c == '>') {
      const bool withEquals = next == '=';
      if (c == '!' && !withEquals) return false;
      tokens[n++] = c == '!' ? tNotEqual : c == '<' ? (withEquals ? tLessEqual : tLess)
                                                  : (withEquals ? tGreaterEqual : tGreater);
      i += withEquals ? 2 : 1;
    } else if (c == '(' || c == ')' || c == ',' || c == '.') {
      tokens[n++] = c == '(' ? tOpen : c == ')' ? tClose : c == ',' ? tComma : tDot;
      opens += c == '(';
      closes += c == ')';
      ++i;
    } else {
      return false;
    }
  }
  *count = n;
  return opens == closes;
}

// The entity code of a token, 0 when it is no entity.
uint8_t entityCode(int token) {
  if (token == tG1) return kEntityG1;
  if (token == tG2) return kEntityG2;
  if (token >= tG1Boundary && token < tG1Boundary + 3) return uint8_t(kEntityG1 | (token - tG1Boundary + 1));
  if (token >= tG2Boundary && token < tG2Boundary + 3) return uint8_t(kEntityG2 | (token - tG2Boundary + 1));
  return 0;
}

// The opcode of a relation keyword, 0 for any other token.
uint8_t relationOp(int token) {
  switch (token) {
    case tContain: return kOpContain;
    case tIdentical: return kOpIdentical;
    case tIn: return kOpIn;
    case tTouch: return kOpTouch;
    case tCross: return kOpCross;
    case tOverlap: return kOpOverlap;
    case tDisjoint: return kOpDisjoint;
    case tIntersect: return kOpIntersect;
    default: return 0;
  }
}

uint8_t comparisonOp(int token) {
  switch (token) {
    case tEqual: return kOpCompareEQ;
    case tGreaterEqual: return kOpCompareGE;
    case tGreater: return kOpCompareGT;
    case tNotEqual: return kOpCompareNE;
    case tLessEqual: return kOpCompareLE;
    case tLess: return kOpCompareLT;
    default: return 0;
  }
}

// Pattern character values of the two RELATE forms, by character index in "*TF012".
constexpr uint8_t kShortValue[] = {kShortAny, kShortNonEmpty, kShortEmpty};
constexpr uint8_t kLongValue[] = {kLongAny, kLongNonEmpty, kLongEmpty, kLongDim0, kLongDim1, kLongDim2};
constexpr int kShortPatternChars = 3;  // "*", "T", "F"

uint8_t nonZero(int value) { return value == 0 ? kZeroOperand : uint8_t(value); }

// Levels 0 to kLevels - 1 carry a pending-XOR flag.
constexpr int kLevels = 100;
constexpr int kCodeArea = HX_RELATION_PROGRAM_MAX;

enum Kind : uint8_t { kOr = 1, kXor = 2, kAnd = 3 };

class Generator {
 public:
  Generator(uint8_t *code, uint8_t *tokens, size_t count) : code_(code), tok_(tokens), n_(count) {}

  // The program's length with its terminating zero, or 0 when the tokens
  // are no valid expression or the program does not fit the code area.
  size_t run() {
    for (;;) {
      rewriteEquals();
      if (!openGroups() || !primary() || !closeGroups()) return 0;
      if (i_ == n_) break;
      const int t = tok_[i_];
      if (t == tOr || t == tAnd) {
        ++i_;
        if (!emit(t == tOr ? kOpBranchIfTrue : kOpBranchIfFalse) || !record(t == tOr ? kOr : kAnd, true) ||
            !emit(0))  // patched below
          return 0;
      } else if (t == tXor) {
        ++i_;
        if (!record(kXor, false) || !emit(kOpPushTruth)) return 0;
        xorPending_[level_] = true;
      } else {
        break;
      }
    }
    if (level_ != 1 || i_ != n_ || pos_ + 2 > size_t(kCodeArea)) return 0;
    patchBranches();
    emit(kOpReturn);
    emit(kOpEnd);
    return pos_;
  }

 private:
  struct Record {
    size_t at;  // a branch's operand byte, or a join's opcode
    int level;
    Kind kind;
    bool branch;
  };

  int peek(size_t k) const { return i_ + k < n_ ? tok_[i_ + k] : -1; }
  bool emit(int byte) {
    if (pos_ >= size_t(kCodeArea)) return false;
    code_[pos_++] = uint8_t(byte);
    return true;
  }
  bool record(Kind kind, bool branch) {
    if (records_ == kCodeArea) return false;
    record_[records_++] = {pos_, level_, kind, branch};
    return true;
  }

  // "=" standing for a relation means IDENTICAL: G1 = G2, G1 NOT = G2 and
  // EQUAL(G1,G2) = TRUE.
  void rewriteEquals() {
    if (peek(0) == tEqual) tok_[i_] = tIdentical;
    if (entityCode(peek(0)) == 0) return;
    if (peek(1) == tEqual) tok_[i_ + 1] = tIdentical;
    else if (peek(1) == tNot && peek(2) == tEqual) tok_[i_ + 2] = tIdentical;
  }

  // Skips the "(" that open groups around the coming primary: those left
  // unclosed before its comparison or relation keyword.
  bool openGroups() {
    if (peek(0) == tRelate) return true;
    int opens = 0, closes = 0;
    for (size_t j = i_;; ++j) {
      if (j >= n_) return false;
      const int t = tok_[j];
      if (tokenClass(uint8_t(t)) == cComparison) break;
      if (entityCode(t) && j + 2 < n_ && tokenClass(tok_[j + 1]) == cRelation) break;
      if (j + 3 < n_ && tok_[j + 1] == tNot && tokenClass(tok_[j + 2]) == cRelation) break;
      if (t == tOpen) ++opens;
      if (t == tClose && ++closes > opens) return false;
    }
    for (int d = opens - closes; d > 0; --d) {
      if (peek(0) != tOpen) return false;
      ++i_;
      if (++level_ >= kLevels) return false;
    }
    return true;
  }

  // After a primary: a pending XOR of the level is joined, at each level
  // that a ")" returns to.
  bool closeGroups() {
    for (;;) {
      if (xorPending_[level_]) {
        xorPending_[level_] = false;
        if (!record(kXor, false) || !emit(kOpTestNonexclusive)) return false;
      }
      if (peek(0) != tClose) return true;
      ++i_;
      if (--level_ < 0) return false;
    }
  }

  bool primary() {
    const int t = peek(0);
    if (t < 0) return false;
    switch (tokenClass(uint8_t(t))) {
      case cRelation: return t == tTopoform ? topoform() : function();
      case cNumber: case cDimFunction: return numericComparison();
      case cEntity: return entityRelation();
      case cPatternFunction: return relate();
      default: return false;  // TRUE or FALSE first, a lone NOT, anything else
    }
  }

  // One entity of each shape; parts only with INTERSECT.
  static bool entitiesFit(uint8_t op, uint8_t a, uint8_t b) {
    if (a == 0 || b == 0 || (a & kEntityShapeBits) == (b & kEntityShapeBits)) return false;
    return op == kOpIntersect || ((a & 3) == kPartWhole && (b & 3) == kPartWhole);
  }

  // "= TRUE" and "!= FALSE" keep the truth; the other two negate it.
  bool truthComparison(size_t at, bool *negate) {
    const int cmp = peek(at), value = peek(at + 1);
    if ((cmp != tEqual && cmp != tNotEqual) || (value != tTrue && value != tFalse)) return false;
    *negate = (cmp == tEqual) != (value == tTrue);
    return true;
  }

  // E1 [NOT] RELATION E2
  bool entityRelation() {
    const bool negate = peek(1) == tNot;
    const size_t r = negate ? 2 : 1;
    const uint8_t op = relationOp(peek(r));
    const uint8_t a = entityCode(peek(0)), b = entityCode(peek(r + 1));
    if (op == 0 || !entitiesFit(op, a, b)) return false;
    i_ += r + 2;
    return emit(op) && emit(entityPair(a, b)) && (!negate || emit(kOpNegate));
  }

  // RELATION ( E1 , E2 ) =|!= TRUE|FALSE
  bool function() {
    const uint8_t op = relationOp(peek(0));
    const uint8_t a = entityCode(peek(2)), b = entityCode(peek(4));
    bool negate = false;
    if (op == 0 || peek(1) != tOpen || peek(3) != tComma || peek(5) != tClose || !entitiesFit(op, a, b) ||
        !truthComparison(6, &negate))
      return false;
    i_ += 8;
    return emit(op) && emit(entityPair(a, b)) && (!negate || emit(kOpNegate));
  }

  // TOPOFORM =|!= TRUE|FALSE
  bool topoform() {
    bool negate = false;
    if (!truthComparison(1, &negate)) return false;
    i_ += 3;
    return emit(kOpTopoform) && (!negate || emit(kOpNegate));
  }

  // OPERAND COMPARISON OPERAND
  bool numericComparison() {
    if (!numeric()) return false;
    const uint8_t op = comparisonOp(peek(0));
    if (op == 0) return false;
    ++i_;
    return numeric() && emit(op);
  }

  // POINT, LINEAR, AREA, NIL, DIM(E) or DIM(E1, E2)
  bool numeric() {
    switch (peek(0)) {
      case tPoint: ++i_; return emit(kOpPushPoint);
      case tLinear: ++i_; return emit(kOpPushLinear);
      case tArea: ++i_; return emit(kOpPushArea);
      case tNil: ++i_; return emit(kOpPushNil);
      case tDim: break;
      default: return false;
    }
    const uint8_t a = entityCode(peek(2));
    if (peek(1) != tOpen || a == 0) return false;
    if (peek(3) == tClose) {
      i_ += 4;
      return emit(kOpDim) && emit(a);
    }
    const uint8_t b = entityCode(peek(4));
    if (peek(3) != tComma || peek(5) != tClose || b == 0 || (a & kEntityShapeBits) == (b & kEntityShapeBits))
      return false;
    i_ += 6;
    return emit(kOpDim2) && emit(entityPair(a, b));
  }

  // RELATE ( G1 , G2 , p1 ... p9 ) with G1 and G2 in either order.
  bool relate() {
    const int first = peek(2), second = peek(4);
    if (peek(1) != tOpen || peek(3) != tComma || peek(5) != tComma || peek(15) != tClose) return false;
    if (!((first == tG1 && second == tG2) || (first == tG2 && second == tG1))) return false;
    int chars[HX_CELL_COUNT];  // index in "*TF012" by cell
    bool dimensions = false;
    for (int p = 0; p < HX_CELL_COUNT; ++p) {
      const int t = peek(6 + p);
      if (t < tPattern || t >= kTokenCount) return false;
      int cell = kPatternCell[p];
      if (first == tG2) cell = kTransposedCell[cell];
      chars[cell] = t - tPattern;
      dimensions |= chars[cell] >= kShortPatternChars;
    }
    i_ += 16;
    if (!emit(kOpRelate)) return false;
    if (!dimensions) {
      for (int r = 0; r < 3; ++r) {
        const int v = kShortValue[chars[3 * r]] << 4 | kShortValue[chars[3 * r + 1]] << 2 |
                      kShortValue[chars[3 * r + 2]];
        if (!emit(nonZero(v))) return false;
      }
      return true;
    }
    for (int b = 0; b < 4; ++b) {
      const int v = kLongValue[chars[2 * b]] << 3 | kLongValue[chars[2 * b + 1]];
      if (!emit(nonZero(v) | (b == 0 ? kDimensionForm : 0))) return false;
    }
    return emit(nonZero(kLongValue[chars[8]]));
  }

  // A branch goes to the first later record at a lower level, or at its
  // level with a greater kind: past that branch's operand, onto that join's
  // opcode, or to the final return. A branch of the same kind at a lower
  // level is landed on instead, so that it passes the truth on: in
  // (A OR B) OR C a true A must skip C as well.
  void patchBranches() {
    for (int r = 0; r < records_; ++r) {
      if (!record_[r].branch) continue;
      size_t target = pos_;
      for (int s = r + 1; s < records_; ++s) {
        const Record &later = record_[s];
        if (later.level < record_[r].level || (later.level == record_[r].level && later.kind > record_[r].kind)) {
          const bool passOn = later.branch && later.kind == record_[r].kind;
          target = !later.branch ? later.at : passOn ? later.at - 1 : later.at + 1;
          break;
        }
      }
      code_[record_[r].at] = uint8_t(target);
    }
  }

  uint8_t *code_;
  uint8_t *tok_;
  size_t n_;
  size_t i_ = 0;
  size_t pos_ = 0;
  int level_ = 1;
  bool xorPending_[kLevels] = {};
  Record record_[kCodeArea];
  int records_ = 0;
};

}  // namespace
}  // namespace hxs::relate

using namespace hxs::relate;

namespace {

// Texts up to this many characters keep their tokens on the stack.
constexpr size_t kStackTokens = 256;

// The program of the text into code, kCodeArea zero-filled bytes, and its
// length with the terminating zero.
int compileInto(const char *text, HxRelationProgram *code, size_t *length) {
  if (text == nullptr || code == nullptr) return HX_E_NULL_ARGUMENT;
  const size_t len = std::strlen(text);
  if (len == 0) return HX_E_FALSE;
  // One token at most a character.
  if (len > HXS_ALLOC_MAX_BYTES) return HX_E_NO_MEMORY;
  uint8_t stackTokens[kStackTokens] = {};
  hxs::Block<uint8_t> heapTokens(len > kStackTokens ? static_cast<uint8_t *>(HxsMalloc(len)) : nullptr);
  if (len > kStackTokens && !heapTokens) return HX_E_NO_MEMORY;
  uint8_t *tokens = heapTokens ? heapTokens.get() : stackTokens;
  size_t count = 0;
  if (!tokenize(text, len, tokens, &count)) return HX_E_FALSE;
  *length = Generator(code, tokens, count).run();
  return *length == 0 ? HX_E_FALSE : HX_OK;
}

}  // namespace

int HxCompareCompile(const char *text, HxRelationProgram **program) {
  if (text == nullptr || program == nullptr) return HX_E_NULL_ARGUMENT;
  *program = nullptr;
  uint8_t code[kCodeArea] = {};
  size_t length = 0;
  if (int rc = compileInto(text, code, &length)) return rc;
  auto *exact = static_cast<HxRelationProgram *>(HxsMalloc(length));
  if (exact == nullptr) return HX_E_NO_MEMORY;
  std::memcpy(exact, code, length);
  *program = exact;
  return HX_OK;
}

int HxsCompareCompileInto(const char *text, HxRelationProgram *program) {
  if (program == nullptr) return HX_E_NULL_ARGUMENT;
  std::memset(program, 0, kCodeArea);
  size_t length = 0;
  return compileInto(text, program, &length);
}

void HxCodeFree(HxRelationProgram *program) { HxsFree(program); }

int HxCodeRelease(const HxRelationProgram *program) {
  if (program == nullptr) return 1;
  // A program's zero stands at 255 at the latest; nothing past it is read.
  for (size_t at = 0; at + 1 < size_t(HX_RELATION_PROGRAM_MAX) && program[at] != kOpEnd;) {
    const int operands = operandBytes(program + at);
    if (operands < 0) break;
    for (int k = 1; k <= operands; ++k)  // operands are never zero: the program ends inside
      if (at + size_t(k) >= size_t(HX_RELATION_PROGRAM_MAX) || program[at + size_t(k)] == kOpEnd) return 1;
    if (program[at] == kOpRelate && (program[at + 1] & kDimensionForm)) return 2;
    at += 1 + size_t(operands);
  }
  return 1;
}
