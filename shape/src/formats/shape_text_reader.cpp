// Reader of the shape text, in two passes: the first takes the keyword,
// its Z/M suffix and the counts of commas and parentheses, which give the
// code, the number of points and of parts; the second reads the
// coordinates into arrays of those sizes, which it never passes. The shape
// is then built through the generators.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "hx_generate.h"
#include "hx_shape_text.h"
#include "hx_status.h"
#include "hxs_coordref.h"
#include "hxs_shape.h"
#include "hxs_text.h"
#include "shape/src/formats/shape_text_codes.hpp"
#include "shape/src/formats/world_points.hpp"

namespace hx::formats::text {

bool readNumber(const char *begin, const char *end, double *out) {
  // The C library takes a leading "+", from_chars does not.
  const char *p = begin;
  if (p < end && *p == '+') ++p;
  if (p < end && *p == '+') return false;
  if (p != begin && p < end && *p == '-') return false;
  double value = 0;
  const auto r = std::from_chars(p, end, value, std::chars_format::fixed);
  if (r.ptr != end) return false;
  if (r.ec == std::errc()) {
    *out = value;
    return true;
  }
  if (r.ec != std::errc::result_out_of_range) return false;
  // Only a magnitude of 1 or more can overflow, only one below 1 underflow.
  const bool negative = *p == '-';
  bool large = false;
  for (const char *q = negative ? p + 1 : p; q < end && *q != '.'; ++q) large = large || *q != '0';
  const double magnitude = large ? HUGE_VAL : 0.0;
  *out = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace hx::formats::text

namespace {

using namespace hx::formats::text;
using hx::formats::WorldInput;

// Every byte that is at most 32 as a signed character: blanks, controls,
// and the bytes of 128 and above.
bool isBlank(char c) { return static_cast<signed char>(c) <= 32; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isPunct(char c) { return c == '(' || c == ')' || c == ','; }

struct Token {
  enum Kind { End, Punct, Number, Word, BadNumber } kind = End;
  const char *p = nullptr;
  size_t n = 0;
  bool is(char c) const { return kind == Punct && *p == c; }
  bool equalsNoCase(const char *word) const {
    return kind == Word && n == std::strlen(word) && HxsStrnicmp(p, word, static_cast<int>(n)) == 0;
  }
};

class Tokenizer {
 public:
  Tokenizer(const char *text, const char *end) : at_(text), end_(end) {}

  Token next() {
    while (at_ < end_ && isBlank(*at_)) ++at_;
    Token t;
    t.p = at_;
    if (at_ == end_) return t;
    const char c = *at_++;
    if (isPunct(c)) {
      t.kind = Token::Punct;
    } else if (c == '+' || c == '-' || c == '.' || isDigit(c)) {
      t.kind = Token::Number;
      for (; at_ < end_ && (isDigit(*at_) || *at_ == '.' || *at_ == '+' || *at_ == '-'); ++at_)
        if (*at_ == '+' || *at_ == '-') t.kind = Token::BadNumber;
    } else {
      t.kind = Token::Word;
      while (at_ < end_ && !isBlank(*at_) && !isPunct(*at_)) ++at_;
    }
    t.n = static_cast<size_t>(at_ - t.p);
    return t;
  }
  Token peek() const {
    Tokenizer copy = *this;
    return copy.next();
  }
  const char *position() const { return at_; }
  const char *end() const { return end_; }

 private:
  const char *at_;
  const char *end_;
};

// What the first pass finds.
struct Info {
  int code = 0;
  int64_t points = 0;
  int64_t parts = 0;
  bool eachPointEnclosed = false;  // a multipoint of "(x y)" points
};

// The Z/M suffix after the keyword, consumed when it is one; its bits.
int suffix(Tokenizer &t) {
  const Token s = t.peek();
  int bits = 0;
  if (s.equalsNoCase("Z"))
    bits = kZ;
  else if (s.equalsNoCase("M"))
    bits = kM;
  else if (s.equalsNoCase("ZM") || s.equalsNoCase("MZ"))
    bits = kZ | kM;
  if (bits != 0) t.next();
  return bits;
}

const Keyword *keywordOf(const Token &t) {
  for (const Keyword &k : kKeywords)
    if (t.n >= static_cast<size_t>(k.compared) && HxsStrnicmp(t.p, k.upper, k.compared) == 0) return &k;
  return nullptr;
}

struct Counts {
  int64_t commas = 0, opens = 0, closes = 0, depthTwoCloses = 0;
};

Counts countOf(const char *p, const char *end) {
  Counts c;
  int64_t depth = 0;
  for (; p < end; ++p) {
    if (*p == ',') {
      ++c.commas;
    } else if (*p == '(') {
      ++c.opens;
      ++depth;
    } else if (*p == ')') {
      ++c.closes;
      if (depth == 2) ++c.depthTwoCloses;
      --depth;
    }
  }
  return c;
}

// The rest of the text compares equal to "empty" up to the end of either.
bool isEmptyWord(const char *p, const char *end) {
  const int n = static_cast<int>(std::min<int64_t>(end - p, sizeof(kEmpty) - 1));
  return HxsStrnicmp(p, kEmpty, n) == 0;
}

int firstPass(Tokenizer &t, Info *info) {
  const Token keyword = t.next();
  if (keyword.kind == Token::BadNumber) return HX_E_TEXT_BAD_TOKEN;
  if (t.peek().kind == Token::End) return HX_E_TEXT_BAD_TOKEN;
  const int zm = suffix(t);
  const Keyword *k = keywordOf(keyword);
  if (k == nullptr) return HX_E_TEXT_UNKNOWN_KEYWORD;
  info->code = k->base + zm;

  const Counts c = countOf(t.position(), t.end());
  if (c.opens != c.closes) return HX_E_TEXT_PARENTHESES;
  const int64_t points = c.commas + 1;
  if (k->base == kPoint && points > 1) return HX_E_TEXT_POINT_TUPLES;
  if (c.opens == 0) {
    if (!isEmptyWord(t.peek().p, t.end())) return HX_E_TEXT_BAD_TOKEN;
    info->points = 0;
    info->parts = 1;
    return 0;
  }
  info->points = points;
  info->parts = 1;
  switch (k->base) {
    case kPoint:
    case kLineString:
      if (c.opens > 1) return HX_E_TEXT_POINT_TUPLES;
      break;
    case kMultiPoint:
      if (c.opens > 1 && c.depthTwoCloses != points) return HX_E_TEXT_BAD_TOKEN;
      info->eachPointEnclosed = c.opens > 1;
      info->parts = points;
      break;
    case kPolygon:
      if (c.opens == 1) return HX_E_TEXT_BAD_TOKEN;
      break;
    case kMultiLineString:
      if (c.opens == 1) return HX_E_TEXT_BAD_TOKEN;
      info->parts = c.opens - 1;
      break;
    default:  // multipolygon
      if (c.opens <= 2) return HX_E_TEXT_BAD_TOKEN;
      info->parts = c.depthTwoCloses;
  }
  if (info->points > INT32_MAX || info->parts > INT32_MAX) return HX_E_TOO_MANY_POINTS;
  return 0;
}

// The second pass over a counted text: every point and part offset is
// stored only within the counts of the first pass.
class Reader {
 public:
  Reader(Tokenizer t, const Info &info, WorldInput *w) : tok_(t), info_(info), w_(w) {}

  int run() {
    bool ok = false;
    switch (baseOf(info_.code)) {
      case kPoint:
      case kMultiPoint:
      case kLineString: ok = pointList(info_.eachPointEnclosed); break;
      case kPolygon: ok = expect('(') && lists(false); break;
      case kMultiLineString: ok = expect('(') && lists(true); break;
      default: ok = polygons();
    }
    if (!ok) return HX_E_TEXT_BAD_TOKEN;
    // Multipoints and polygons record no offsets of their own.
    const bool partsRead = baseOf(info_.code) == kMultiLineString || baseOf(info_.code) == kMultiPolygon;
    if (read_ != w_->points || (partsRead && part_ != w_->parts)) return HX_E_TEXT_BAD_TOKEN;
    return tok_.next().kind == Token::End ? 0 : HX_E_TEXT_BAD_TOKEN;
  }

 private:
  bool expect(char c) { return tok_.next().is(c); }

  bool number(double *out) {
    const Token t = tok_.next();
    return t.kind == Token::Number && readNumber(t.p, t.p + t.n, out);
  }

  // A measure, or "nan" (as the writer spells a missing one), which the
  // generators keep as missing.
  bool measure(double *out) {
    const Token t = tok_.peek();
    if (t.kind == Token::Word && t.n == 3 && strncasecmp(t.p, "nan", 3) == 0) {
      tok_.next();
      *out = std::nan("");
      return true;
    }
    return number(out);
  }

  bool point(bool enclosed) {
    if (read_ >= w_->points) return false;
    if (enclosed && !expect('(')) return false;
    HxSimplePoint &p = w_->xy.get()[read_];
    if (!number(&p.x) || !number(&p.y)) return false;
    if (w_->z && !number(&w_->z.get()[read_])) return false;
    if (w_->m && !measure(&w_->m.get()[read_])) return false;
    if (enclosed && !expect(')')) return false;
    ++read_;
    return true;
  }

  // "(" point { "," point } ")"
  bool pointList(bool enclosed = false) {
    if (!expect('(')) return false;
    for (;;) {
      if (!point(enclosed)) return false;
      const Token t = tok_.next();
      if (t.is(')')) return true;
      if (!t.is(',')) return false;
    }
  }

  bool startPart() {
    if (part_ >= w_->parts) return false;
    w_->offsets.get()[part_++] = read_;
    return true;
  }

  // Point lists separated by "," up to the ")" after them.
  bool lists(bool eachAPart) {
    for (;;) {
      if (eachAPart && !startPart()) return false;
      if (!pointList()) return false;
      const Token t = tok_.next();
      if (t.is(')')) return true;
      if (!t.is(',')) return false;
    }
  }

  // "(" { "(" ring lists ")" } separated by "," then ")".
  bool polygons() {
    if (!expect('(')) return false;
    for (;;) {
      if (!expect('(') || !startPart() || !lists(false)) return false;
      const Token t = tok_.next();
      if (t.is(')')) return true;
      if (!t.is(',')) return false;
    }
  }

  Tokenizer tok_;
  const Info &info_;
  WorldInput *w_;
  int read_ = 0;
  int part_ = 0;
};

int build(const Info &info, const WorldInput &w, HxShape *shape) {
  if (info.points == 0) return HxShapeMakeNil(shape);
  switch (baseOf(info.code)) {
    case kPoint:
    case kMultiPoint: return HxShapeGeneratePoint(w.points, w.xy.get(), w.z.get(), w.m.get(), shape);
    case kLineString:
    case kMultiLineString: return hx::formats::generateLines(w, shape);
    default: return HxShapeGeneratePolygon(w.points, w.parts, w.offsets.get(), w.xy.get(), w.z.get(), w.m.get(), shape);
  }
}

int readText(int kind, const char *text, size_t length, int *typeCode, HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (text == nullptr || typeCode == nullptr) return HX_E_NULL_ARGUMENT;
  if (!HxsCoordRefIsActive(shape->coordRef)) return HX_E_INVALID_COORDREF;
  const char *end = text + strnlen(text, length);

  Tokenizer t(text, end);
  Info info;
  if (int rc = firstPass(t, &info)) return rc;
  *typeCode = info.code;
  const bool kindAsked = kind >= kPoint && kind <= kMultiPolygon && baseOf(kind) == kind;
  if (kindAsked && baseOf(info.code) != kind) return HX_E_TEXT_TYPE_MISMATCH;

  WorldInput w;
  if (info.points > 0) {
    // Multipoints and polygons are generated without offsets.
    const bool offsets = baseOf(info.code) == kMultiLineString || baseOf(info.code) == kMultiPolygon;
    if (int rc = w.allocatePoints(static_cast<int>(info.points), hasZ(info.code), hasM(info.code))) return rc;
    if (int rc = w.allocateParts(offsets ? static_cast<int>(info.parts) : 1)) return rc;
    if (int rc = Reader(t, info, &w).run()) return rc;
  }
  return build(info, w, shape);
}

// The documented form reads up to the terminator.
constexpr size_t kTrustedLength = SIZE_MAX;

}  // namespace

extern "C" {

int HxShapeFromText(int kind, const char *text, int *typeCode, HxShape *shape) {
  return readText(kind, text, kTrustedLength, typeCode, shape);
}

int HxShapeFromTextLen(int kind, const char *text, size_t length, int *typeCode, HxShape *shape) {
  return readText(kind, text, length, typeCode, shape);
}

}  // extern "C"
