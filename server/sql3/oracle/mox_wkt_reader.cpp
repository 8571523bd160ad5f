// The well-known-text reader: tokenizer, counting pass, coordinates into the
// text data area, and the shape built from them in SHAPE1.
#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

#include "hx_generate.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_wkt.hpp"

namespace mox::wkt {

namespace {

// Blank and control characters, and every byte of 128 and above.
bool is_blank(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < '!' || u >= 128;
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
  size_t compared; // leading characters that decide
  int base;
};
// Checked in this order: the first whose leading characters match wins.
constexpr Keyword kKeywords[] = {
    {"point", 5, kPoint},           {"multipoint", 10, kMultiPoint},
    {"linestring", 8, kLineString}, {"polygon", 7, kPolygon},
    {"multilinestring", 15, kMultiLineString}, {"multipolygon", 12, kMultiPolygon},
};

struct Counts {
  int64_t commas = 0, opens = 0, closes = 0, depthTwoCloses = 0;
};

Counts count(const char *p, const char *end) {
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

// The reading pass over a counted text; never writes past the counts.
class Reader {
 public:
  Reader(Tokenizer t, DataArea *a) : tok_(t), a_(a) {}

  int run() {
    switch (a_->type & ~3) {
      case kPoint:
      case kMultiPoint:
      case kLineString:
        if (point_list() != 0) return MOX_SQL_INVALID_TEXT;
        return finished() ? 0 : MOX_SQL_INVALID_TEXT;
      case kPolygon:
        return areas(false);
      case kMultiLineString:
        return lines();
      case kMultiPolygon:
        return areas(true);
    }
    return kUnknownKeyword;
  }

 private:
  bool expect(char c) { return tok_.next().is(c); }

  bool finished() {
    return read_ == a_->numPoints && part_ == parts_expected() && tok_.next().n == 0;
  }
  int32_t parts_expected() const {
    const int base = a_->type & ~3;
    return base == kMultiLineString || base == kMultiPolygon ? a_->numParts : 0;
  }

  bool number(double *out) {
    const Token t = tok_.next();
    return t.n != 0 && !t.bad && read_number(t.p, t.p + t.n, out);
  }

  int point() {
    if (read_ >= a_->numPoints) return MOX_SQL_INVALID_TEXT;
    HxSimplePoint &p = a_->points[read_];
    if (!number(&p.x) || !number(&p.y)) return MOX_SQL_INVALID_TEXT;
    if (a_->z != nullptr && !number(&a_->z[read_])) return MOX_SQL_INVALID_TEXT;
    if (a_->m != nullptr && !number(&a_->m[read_])) return MOX_SQL_INVALID_TEXT;
    ++read_;
    return 0;
  }

  // "(" point { "," point } ")"
  int point_list() {
    if (!expect('(')) return MOX_SQL_INVALID_TEXT;
    for (;;) {
      if (point() != 0) return MOX_SQL_INVALID_TEXT;
      const Token t = tok_.next();
      if (t.is(')')) return 0;
      if (!t.is(',')) return MOX_SQL_INVALID_TEXT;
    }
  }

  bool start_part() {
    if (part_ >= a_->numParts) return false;
    a_->offsets[part_++] = read_;
    return true;
  }

  // Point lists separated by "," up to the ")" that closes them.
  int lists(bool each_a_part) {
    for (;;) {
      if (each_a_part && !start_part()) return MOX_SQL_INVALID_TEXT;
      if (point_list() != 0) return MOX_SQL_INVALID_TEXT;
      const Token t = tok_.next();
      if (t.is(')')) return 0;
      if (!t.is(',')) return MOX_SQL_INVALID_TEXT;
    }
  }

  int lines() {
    if (!expect('(') || lists(true) != 0) return MOX_SQL_INVALID_TEXT;
    return finished() ? 0 : MOX_SQL_INVALID_TEXT;
  }

  int areas(bool multi) {
    if (!expect('(')) return MOX_SQL_INVALID_TEXT;
    if (!multi) return lists(false) == 0 && finished() ? 0 : MOX_SQL_INVALID_TEXT;
    // The polygons' parentheses follow the geometry's without a blank.
    if (tok_.position() == tok_.end() || *tok_.position() != '(') return MOX_SQL_INVALID_TEXT;
    for (;;) {
      if (!expect('(') || !start_part() || lists(false) != 0) return MOX_SQL_INVALID_TEXT;
      const Token t = tok_.next();
      if (t.is(')')) break;
      if (!t.is(',')) return MOX_SQL_INVALID_TEXT;
    }
    return finished() ? 0 : MOX_SQL_INVALID_TEXT;
  }

  Tokenizer tok_;
  DataArea *a_;
  int32_t read_ = 0;
  int32_t part_ = 0;
};

// Skips the keyword and its Z/M marker; the marker's Z and M bits, or -1
// when the text ends first.
int check_zm(Tokenizer &t) {
  const Token marker = t.peek();
  if (marker.n == 0) return -1;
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
  const auto r = std::from_chars(p, end, value, std::chars_format::fixed);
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
      for (; cur_ < end_; ++cur_) {
        if (*cur_ == '+' || *cur_ == '-') {
          t.bad = true;
          ++cur_;
          break;
        }
        if (!is_digit(*cur_) && *cur_ != '.') break;
      }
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

int shape_get_info(const char *text, const char *end, DataArea *a) {
  Tokenizer t(text, end);
  const Token keyword = t.next();
  const int zm = check_zm(t);
  if (zm < 0) return MOX_SQL_INVALID_TEXT;
  const Keyword *found = nullptr;
  for (const Keyword &k : kKeywords)
    if (keyword.n >= k.compared && strncasecmp(keyword.p, k.name, k.compared) == 0) {
      found = &k;
      break;
    }
  if (found == nullptr) return kUnknownKeyword;
  const int base = found->base;
  a->type = static_cast<int16_t>(base + ((zm & kZ) ? kZ : 0) + ((zm & kM) ? kM : 0));

  const Counts c = count(t.position(), end);
  if (c.opens != c.closes) return kUnbalanced;
  if (c.commas >= INT32_MAX) return MOX_SQL_INVALID_TEXT;
  const auto points = static_cast<int32_t>(c.commas + 1);
  if (base == kPoint && points > 1) return MOX_SQL_TOO_MANY_PARTS;
  if (c.opens == 0) {
    if (!equals_nocase(t.next(), "empty")) return MOX_SQL_INVALID_TEXT;
    a->numPoints = 0;
    a->numParts = 1;
    return 0;
  }
  a->numPoints = points;
  int64_t parts = 1;
  switch (base) {
    case kMultiPoint:
      if (c.opens != 1) return MOX_SQL_INVALID_TEXT;
      parts = points;
      break;
    case kPolygon:
      if (c.opens < 2) return MOX_SQL_INVALID_TEXT;
      break;
    case kMultiLineString:
      if (c.opens < 2) return MOX_SQL_INVALID_TEXT;
      parts = c.opens - 1;
      break;
    case kMultiPolygon:
      if (c.opens < 3) return MOX_SQL_INVALID_TEXT;
      parts = c.depthTwoCloses;
      break;
    default:  // point, linestring
      if (c.opens != 1) return MOX_SQL_TOO_MANY_PARTS;
  }
  if (parts > INT32_MAX) return MOX_SQL_INVALID_TEXT;
  a->numParts = static_cast<int32_t>(parts);
  return 0;
}

int parse(const char *text, const char *end, DataArea *a) {
  if (const int rc = shape_get_info(text, end, a); rc != 0) return rc;
  return read_coordinates(text, end, a);
}

int read_coordinates(const char *text, const char *end, DataArea *a) {
  if (a->numPoints == 0) return 0;
  const int base = a->type & ~3;
  const bool multipart = base == kMultiLineString || base == kMultiPolygon;
  if (!allocate_array(a->ctx, &a->points, a->numPoints) ||
      (multipart && !allocate_array(a->ctx, &a->offsets, a->numParts)) ||
      ((a->type & kZ) && !allocate_array(a->ctx, &a->z, a->numPoints)) ||
      ((a->type & kM) && !allocate_array(a->ctx, &a->m, a->numPoints)))
    return MOX_SQL_NO_MEMORY;
  Tokenizer t(text, end);
  t.next();
  check_zm(t);
  return Reader(t, a).run();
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

int world_to_shape(DataArea &a, HxShape *shape) {
  const int base = a.type & ~3;
  int rc = 0;
  if (a.numPoints == 0) {
    rc = HxShapeMakeNil(shape);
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
  return rc == 0 ? 0 : MoxHxToSqlError(rc);
}

}  // namespace

extern "C" {

int YqSqlShapeFromText(ZuvContext *ctx, int requested, const char *text, int *type) {
  DataArea a(ctx);
  const char *end = text + std::strlen(text);
  int rc = shape_get_info(text, end, &a);
  if (rc != 0) return rc;
  if (type != nullptr) *type = a.type;
  if (requested != 0 && (a.type < requested || a.type > requested + 3)) return kTypeMismatch;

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
  if ((rc = read_coordinates(text, end, &a)) != 0) return rc;
  clamp_envelope(a, shape.coordRef);
  return world_to_shape(a, &shape);
}

}  // extern "C"
