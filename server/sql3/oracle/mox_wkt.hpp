// The well-known-text codec's pieces shared by its reader, its writer and
// their tests: locale-free numbers, the tokenizer and the parse result.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>

#include "mox_call.h"

namespace mox::wkt {

// Codes of the codec besides the SQL layer's -1, -5 and mapped statuses.
inline constexpr int kUnknownKeyword = -3;
inline constexpr int kUnbalanced = -4;
inline constexpr int kTypeMismatch = -6;

// Text type codes: a base plus 2 for Z and 1 for M.
inline constexpr int kPoint = 4, kMultiPoint = 8, kLineString = 12, kPolygon = 16,
                     kMultiLineString = 20, kMultiPolygon = 24;
// GEOMETRYCOLLECTION: read only as EMPTY, the text of a nil geometry.
inline constexpr int kCollection = 28;
inline constexpr int kZ = 2, kM = 1;

// Decimals the writer may use: enough for a grid of up to 1e20 units.
inline constexpr int kMaxDecimals = 20;
// The longest " %.*f" of a double: sign, 309 integer digits, point, decimals.
inline constexpr int kMaxNumberChars = 1 + 1 + 309 + 1 + kMaxDecimals;

// Reads [sign] digits [. digits] [exponent] as the C library reads them in
// the C locale, overflow to infinity and underflow included; false when
// nothing converts. Stops at the first character that is not part of a
// number.
bool read_number(const char *begin, const char *end, double *out);

// Writes x with the given decimals (at most kMaxDecimals), as "%.*f" does in
// the C locale; returns the end of what was written.
inline char *put_fixed(char *out, double x, int decimals) {
  return std::to_chars(out, out + kMaxNumberChars, x, std::chars_format::fixed, decimals).ptr;
}
inline char *put_fixed8(char *out, double x) { return put_fixed(out, x, 8); }

// Decimals that write every value of a grid of `units` a world unit so that
// it reads back to the same grid value: the error of d decimals, half of
// 10^-d, stays within half a grid step once 10^d >= units. Never fewer
// than eight.
inline int grid_decimals(double units) {
  int d = 8;
  double scale = 1e8;
  while (d < kMaxDecimals && scale < units) {
    scale *= 10;
    ++d;
  }
  return d;
}

struct Token {
  const char *p = nullptr;
  size_t n = 0;
  bool bad = false; // a sign inside a number
  bool is(char c) const { return n == 1 && *p == c; }
};

// Splits text into tokens; a token of length 0 ends the text.
class Tokenizer {
 public:
  Tokenizer(const char *text, const char *end) : cur_(text), end_(end) {}
  Token next();
  Token peek() const {
    Tokenizer copy = *this;
    return copy.next();
  }
  const char *position() const { return cur_; }
  const char *end() const { return end_; }

 private:
  const char *cur_;
  const char *end_;
};

// The parse result; its arrays come from the database memory service and
// are released by the destructor.
struct DataArea {
  explicit DataArea(ZuvContext *c) : ctx(c) {}
  ~DataArea();
  DataArea(const DataArea &) = delete;
  DataArea &operator=(const DataArea &) = delete;

  ZuvContext *ctx;
  int16_t type = 0;
  int32_t numPoints = 0;
  int32_t numParts = 0;
  int32_t *offsets = nullptr;
  HxSimplePoint *points = nullptr;
  double *z = nullptr;
  double *m = nullptr;
};

// The keyword and its Z/M marker: the text type (kCollection for a
// collection); 0 or a codec code.
int parse_header(Tokenizer &t, DataArea *area);
// The rest of the text after its header: counted whole, then the arrays
// allocated to the counts and the coordinates read into them.
int parse_body(Tokenizer t, DataArea *area);
// Both, over the whole text.
int parse(const char *text, const char *end, DataArea *area);

}  // namespace mox::wkt
