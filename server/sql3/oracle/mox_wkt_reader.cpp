// The well-known-text reader: tokenizer, counting pass, coordinates into the
// text data area, and the shape built from them in SHAPE1.
#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "hx_generate.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_wkb.hpp"
#include "server/sql3/oracle/mox_wkt.hpp"

namespace mox::wkt {

namespace {

// Blank and control characters; a byte of 128 and above is no part of the
// grammar and so makes the token it stands in invalid.
bool is_blank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < '!';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_number_start(char c) { return c == '+' || c == '-' || c == '.' || is_digit(c); }
bool is_punct(char c) { return c == '(' || c == ')' || c == ','; }

bool equals_nocase(const Token &t, const char *word) {
  return t.n == std::strlen(word) && strncasecmp(t.p, word, t.n) == 0;
}

locale_t c_locale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
  return c;
}

struct Keyword {
  const char *name;
  int base;
};
constexpr Keyword kKeywords[] = {
    {"point", kPoint},           {"multipoint", kMultiPoint},
    {"linestring", kLineString}, {"polygon", kPolygon},
    {"multilinestring", kMultiLineString}, {"multipolygon", kMultiPolygon},
    {"geometrycollection", kCollection},
};

// Parentheses must balance before anything is read.
bool balanced(const char *p, const char *end) {
  int64_t opens = 0, closes = 0;
  for (; p < end; ++p) {
    if (*p == '(') ++opens;
    if (*p == ')') ++closes;
  }
  return opens == closes;
}

// One walk of the grammar after the keyword and its marker. The counting
// walk (no arrays) finds how many points and parts the text holds; the
// storing walk, over arrays of exactly that size, fills them. EMPTY members
// of a multi geometry hold nothing and are dropped.
class Reader {
 public:
  Reader(Tokenizer t, DataArea *a, bool store) : tok_(t), a_(a), store_(store) {}

  int run() {
    const int base = a_->type & ~3;
    if (base == kCollection) {
      // The stored types hold no collection: only an empty one, as nil.
      if (!empty()) return kUnknownKeyword;
      return end();
    }
    if (empty()) return end();
    int rc = 0;
    switch (base) {
      case kPoint: rc = point_text(); break;
      case kLineString: rc = line_text(2); break;
      case kPolygon: rc = polygon_text(); break;
      case kMultiPoint: rc = members(&Reader::multipoint_member); break;
      case kMultiLineString: rc = members(&Reader::line_member); break;
      case kMultiPolygon: rc = members(&Reader::polygon_member); break;
      default: return kUnknownKeyword;
    }
    return rc != 0 ? rc : end();
  }

  int32_t points() const { return read_; }
  int32_t parts() const { return parts_; }

 private:
  bool empty() {
    if (!equals_nocase(tok_.peek(), "empty")) return false;
    tok_.next();
    return true;
  }
  bool expect(char c) { return tok_.next().is(c); }
  int end() { return tok_.next().n == 0 ? 0 : MOX_SQL_INVALID_TEXT; }

  bool number(double *out) {
    const Token t = tok_.next();
    double v = 0;
    // Words ("nan", "inf") are never numbers.
    if (t.n == 0 || t.bad || !is_number_start(*t.p) || !read_number(t.p, t.p + t.n, &v))
      return false;
    if (store_) *out = v;
    return true;
  }

  // A measure, or "nan", as the writer spells a measure that is missing.
  bool measure(double *out) {
    if (!equals_nocase(tok_.peek(), "nan")) return number(out);
    tok_.next();
    if (store_) *out = std::nan("");
    return true;
  }

  int coordinate() {
    double skip = 0;
    HxSimplePoint *p = store_ ? &a_->points[read_] : nullptr;
    if (!number(p ? &p->x : &skip) || !number(p ? &p->y : &skip)) return MOX_SQL_INVALID_TEXT;
    if ((a_->type & kZ) && !number(store_ ? &a_->z[read_] : &skip)) return MOX_SQL_INVALID_TEXT;
    if ((a_->type & kM) && !measure(store_ ? &a_->m[read_] : &skip)) return MOX_SQL_INVALID_TEXT;
    if (read_ == INT32_MAX) return MOX_SQL_INVALID_TEXT;
    ++read_;
    return 0;
  }

  // "(" x y ")": a point holds one coordinate only.
  int point_text() {
    if (!expect('(')) return MOX_SQL_INVALID_TEXT;
    if (coordinate() != 0) return MOX_SQL_INVALID_TEXT;
    const Token t = tok_.next();
    if (t.is(',')) return MOX_SQL_TOO_MANY_PARTS;
    return t.is(')') ? 0 : MOX_SQL_INVALID_TEXT;
  }

  // "(" coordinate { "," coordinate } ")" of at least `least` points.
  int line_text(int least) {
    if (!expect('(')) return MOX_SQL_INVALID_TEXT;
    const int32_t first = read_;
    for (;;) {
      if (coordinate() != 0) return MOX_SQL_INVALID_TEXT;
      const Token t = tok_.next();
      if (t.is(')')) break;
      if (!t.is(',')) return MOX_SQL_INVALID_TEXT;
    }
    return read_ - first < least ? MOX_SQL_INVALID_TEXT : 0;
  }

  // "(" ring { "," ring } ")"; rings close at the repeat of their first
  // point, so they need no offsets.
  int polygon_text() {
    if (!expect('(')) return MOX_SQL_INVALID_TEXT;
    for (;;) {
      if (line_text(4) != 0) return MOX_SQL_INVALID_TEXT;
      const Token t = tok_.next();
      if (t.is(')')) return 0;
      if (!t.is(',')) return MOX_SQL_INVALID_TEXT;
    }
  }

  void start_part() {
    if (store_) a_->offsets[parts_] = read_;
    ++parts_;
  }

  // A multipoint's member: "x y", "(x y)" or EMPTY.
  int multipoint_member() {
    if (empty()) return 0;
    ++parts_;
    if (tok_.peek().is('(')) return point_text();
    return coordinate();
  }
  int line_member() {
    if (empty()) return 0;
    start_part();
    return line_text(2);
  }
  int polygon_member() {
    if (empty()) return 0;
    start_part();
    return polygon_text();
  }

  int members(int (Reader::*member)()) {
    if (!expect('(')) return MOX_SQL_INVALID_TEXT;
    for (;;) {
      if (const int rc = (this->*member)(); rc != 0) return rc == MOX_SQL_TOO_MANY_PARTS ? MOX_SQL_INVALID_TEXT : rc;
      const Token t = tok_.next();
      if (t.is(')')) return 0;
      if (!t.is(',')) return MOX_SQL_INVALID_TEXT;
    }
  }

  Tokenizer tok_;
  DataArea *a_;
  bool store_;
  int32_t read_ = 0;
  int32_t parts_ = 0;
};

// Skips the keyword's Z/M marker ("MZ" read as "ZM"); its Z and M bits.
int check_zm(Tokenizer &t) {
  const Token marker = t.peek();
  int bits = 0;
  if (equals_nocase(marker, "M"))
    bits = kM;
  else if (equals_nocase(marker, "Z"))
    bits = kZ;
  else if (equals_nocase(marker, "ZM") || equals_nocase(marker, "MZ"))
    bits = kZ | kM;
  if (bits != 0) t.next();
  return bits;
}

template <class T>
bool allocate_array(ZuvContext *ctx, T **out, int64_t count) {
  if (count <= 0) return true;
  if (count > kMaxBlockBytes / int64_t(sizeof(T))) return false;
  *out = static_cast<T *>(allocate(ctx, count * int64_t(sizeof(T))));
  return *out != nullptr;
}

}  // namespace

bool read_number(const char *begin, const char *end, double *out) {
  // A leading "+" is the C library's, not from_chars'.
  const char *p = begin;
  if (p < end && *p == '+') ++p;
  if (p < end && *p == '-' && begin != p) return false;
  double value = 0;
  const auto r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec == std::errc()) {
    *out = value;
    return true;
  }
  if (r.ec != std::errc::result_out_of_range) return false;
  // Overflow and underflow as strtod rounds them, without the locale.
  const std::string copy(begin, end);
  *out = strtod_l(copy.c_str(), nullptr, c_locale());
  return true;
}

Token Tokenizer::next() {
  while (cur_ < end_ && is_blank(*cur_)) ++cur_;
  Token t{cur_, 0};
  if (cur_ == end_) return t;
  const char c = *cur_++;
  if (!is_punct(c)) {
    if (is_number_start(c)) {
      // [sign] digits [. digits] [(e|E) [sign] digits], at least one digit
      // before the exponent; whatever else runs on up to a delimiter makes
      // the token bad.
      const char *p = t.p;
      if (*p == '+' || *p == '-') ++p;
      int digits = 0;
      while (p < end_ && is_digit(*p)) ++p, ++digits;
      if (p < end_ && *p == '.') {
        ++p;
        while (p < end_ && is_digit(*p)) ++p, ++digits;
      }
      bool good = digits > 0;
      if (good && p < end_ && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end_ && (*p == '+' || *p == '-')) ++p;
        int exponent = 0;
        while (p < end_ && is_digit(*p)) ++p, ++exponent;
        good = exponent > 0;
      }
      cur_ = p;
      while (cur_ < end_ && !is_blank(*cur_) && !is_punct(*cur_)) {
        ++cur_;
        good = false;
      }
      t.bad = !good;
    } else {
      while (cur_ < end_ && !is_blank(*cur_) && !is_punct(*cur_)) ++cur_;
    }
  }
  t.n = static_cast<size_t>(cur_ - t.p);
  return t;
}

DataArea::~DataArea() {
  release(ctx, offsets);
  release(ctx, points);
  release(ctx, z);
  release(ctx, m);
}

int parse_header(Tokenizer &t, DataArea *a) {
  const Token keyword = t.next();
  if (keyword.n == 0) return MOX_SQL_INVALID_TEXT;
  const int zm = check_zm(t);
  for (const Keyword &k : kKeywords)
    if (equals_nocase(keyword, k.name)) {
      // A collection keeps no Z or M: it is only ever nil.
      a->type = static_cast<int16_t>(k.base == kCollection ? kCollection : k.base + zm);
      return 0;
    }
  return kUnknownKeyword;
}

int parse_body(Tokenizer t, DataArea *a) {
  if (!balanced(t.position(), t.end())) return kUnbalanced;
  // The counting walk: what the text holds, checked whole before anything
  // is allocated for it.
  Reader counting(t, a, false);
  if (const int rc = counting.run(); rc != 0) return rc;
  a->numPoints = counting.points();
  a->numParts = counting.parts();
  if (a->numPoints == 0) return 0;
  const int base = a->type & ~3;
  if (base == kPoint || base == kLineString || base == kPolygon) a->numParts = 1;

  const bool offsets = base == kMultiLineString || base == kMultiPolygon;
  if (!allocate_array(a->ctx, &a->points, a->numPoints) ||
      (offsets && !allocate_array(a->ctx, &a->offsets, a->numParts)) ||
      ((a->type & kZ) && !allocate_array(a->ctx, &a->z, a->numPoints)) ||
      ((a->type & kM) && !allocate_array(a->ctx, &a->m, a->numPoints)))
    return MOX_SQL_NO_MEMORY;
  return Reader(t, a, true).run();
}

int parse(const char *text, const char *end, DataArea *a) {
  Tokenizer t(text, end);
  if (const int rc = parse_header(t, a); rc != 0) return rc;
  return parse_body(t, a);
}

}  // namespace mox::wkt

namespace {

using namespace mox::wkt;

// A text rectangle reaching past what the coordinate reference can hold is
// clamped to its extent.
void clamp_envelope(DataArea &a, HxCoordRef *ref) {
  if (a.type != kPolygon || a.numPoints != 5) return;
  int orientation = 0;
  if (!is_envelope(a.points, &orientation)) return;
  HxEnvelope system{}, current{};
  if (ZUV_get_system_extent(ref, &system) != 0) return;
  ZUV_get_current_extent(ref, a.points, &current);
  ZUV_update_envelope(ref, &system, &current, orientation, a.points);
}

// The entity a text type is stored as (the well-known-binary kind's).
int16_t entity_of(int base) {
  namespace b = mox::wkb;
  constexpr uint32_t kKindOfBase[] = {0, b::kPoint, b::kMultiPoint, b::kLineString, b::kPolygon,
                                      b::kMultiLineString, b::kMultiPolygon};
  return base >= kPoint && base <= kMultiPolygon ? b::entity_of_kind(kKindOfBase[base / 4]) : 0;
}

int world_to_shape(DataArea &a, HxShape *shape) {
  const int base = a.type & ~3;
  int rc = 0;
  if (a.numPoints == 0) {
    // An empty geometry keeps its type (and the Z and M arrays handed out
    // for it, so that its stored flags keep the dimensions).
    int64_t *z = shape->z, *m = shape->m;
    rc = HxShapeMakeNil(shape);
    if (rc == 0) {
      shape->entity = entity_of(base);
      shape->numPoints = 0;
      shape->z = z;
      shape->m = m;
    }
  } else if (base == kPoint || base == kMultiPoint) {
    rc = HxShapeGeneratePoint(a.numPoints, a.points, a.z, a.m, shape);
  } else if (base == kLineString || base == kMultiLineString) {
    rc = HxShapeGenerateSimpleLine(a.numPoints, a.numParts, a.offsets, a.points, a.z, a.m, shape);
    if (rc != 0)
      rc = HxShapeGenerateLine(a.numPoints, a.numParts, a.offsets, a.points, a.z, a.m, shape);
  } else if (base == kPolygon || base == kMultiPolygon) {
    rc = S_GeneratePolygonAsGiven(a.numPoints, base == kPolygon ? 1 : a.numParts, a.offsets,
                                  a.points, a.z, a.m, shape);
  } else {
    return kUnknownKeyword;
  }
  if (rc == 0 && a.numPoints > 0 && (base == kMultiPoint || base == kMultiLineString ||
                                     base == kMultiPolygon))
    shape->entity = static_cast<int16_t>(shape->entity | HX_ENTITY_MULTIPART);
  return rc == 0 ? 0 : MoxHxToSqlError(rc);
}

}  // namespace

extern "C" {

int YqSqlShapeFromText(ZuvContext *ctx, int requested, const char *text, int *type) {
  DataArea a(ctx);
  Tokenizer t(text, text + std::strlen(text));
  int rc = parse_header(t, &a);
  if (rc != 0) return rc;
  const int given = a.type == kCollection ? 0 : a.type;
  if (type != nullptr) *type = given;
  if (requested != 0 && (given < requested || given > requested + 3)) return kTypeMismatch;

  ZuvShapeSlot &slot = ctx->slots[0];
  HxShape &shape = slot.feature.shape;
  // The generators fill the slot's own Z and M storage. An array the type
  // lacks is not handed out: a generator drops (frees) what it is not given
  // values for.
  if (a.type & kZ) {
    shape.z = slot.lentZ = slot.z;
    if (slot.z != nullptr) shape.capacity = std::min(shape.capacity, slot.zCapacity);
  }
  if (a.type & kM) {
    shape.m = slot.lentM = slot.m;
    if (slot.m != nullptr) shape.capacity = std::min(shape.capacity, slot.mCapacity);
  }
  if ((rc = parse_body(t, &a)) != 0) return rc;
  clamp_envelope(a, shape.coordRef);
  return world_to_shape(a, &shape);
}

}  // extern "C"
