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
inline constexpr int kZ = 2, kM = 1;

// The longest " %.8f" of a double: sign, 309 integer digits, point, 8.
inline constexpr int kMaxNumberChars = 1 + 1 + 309 + 1 + 8;

// Reads [sign] digits and '.' as the C library reads them in the C locale,
// overflow to infinity and underflow included; false when nothing converts.
// Stops at the first character that is not part of a number.
bool read_number(const char *begin, const char *end, double *out);

// Writes x with eight decimals, as "%.8f" does in the C locale; returns the
// end of what was written (at most kMaxNumberChars - 1 bytes).
inline char *put_fixed8(char *out, double x) {
  return std::to_chars(out, out + kMaxNumberChars, x, std::chars_format::fixed, 8).ptr;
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

// The type and counts of a text (its first pass); 0 or a codec code.
int shape_get_info(const char *text, const char *end, DataArea *area);
// The arrays of a counted area, and the coordinates read into them.
int read_coordinates(const char *text, const char *end, DataArea *area);
// The whole parse into the area: counts, arrays, coordinates.
int parse(const char *text, const char *end, DataArea *area);

}  // namespace mox::wkt
