// The shape text format's type codes, keywords and headers, and its
// numbers: eight fixed decimals out, [sign] digits and points in, with '.'
// as the decimal point whatever the locale.
#ifndef HX_FORMATS_SHAPE_TEXT_CODES_HPP
#define HX_FORMATS_SHAPE_TEXT_CODES_HPP

#include <charconv>
#include <cstddef>

namespace hx::formats::text {

// A code is a keyword's base plus kZ and kM.
inline constexpr int kPoint = 4, kMultiPoint = 8, kLineString = 12, kPolygon = 16, kMultiLineString = 20,
                     kMultiPolygon = 24;
inline constexpr int kZ = 2, kM = 1;
inline constexpr int kFirstCode = 4, kLastCode = 27;

inline int baseOf(int code) { return code & ~(kZ | kM); }
inline bool hasZ(int code) { return (code & kZ) != 0; }
inline bool hasM(int code) { return (code & kM) != 0; }

struct Keyword {
  const char *upper;  // as written
  int compared;       // leading characters that decide on reading
  int base;
};
// In the order of the codes, which is also the order the reader tries them.
inline constexpr Keyword kKeywords[] = {
    {"POINT", 5, kPoint},           {"MULTIPOINT", 10, kMultiPoint},           {"LINESTRING", 8, kLineString},
    {"POLYGON", 7, kPolygon},       {"MULTILINESTRING", 15, kMultiLineString}, {"MULTIPOLYGON", 12, kMultiPolygon},
};
// The suffix of a written header by the low bits of the code: plain, M, Z, ZM.
inline constexpr const char *kSuffixes[] = {"", "M ", "Z ", "ZM "};
inline constexpr char kEmpty[] = "EMPTY";

// The longest " %.8f" of a double: blank, sign, 309 integer digits, point,
// eight decimals.
inline constexpr int kMaxNumberChars = 1 + 1 + 309 + 1 + 8;

// Writes " " and x as "%.8f" writes it in the C locale; returns the end.
inline char *putNumber(char *out, double x) {
  *out++ = ' ';
  return std::to_chars(out, out + kMaxNumberChars, x, std::chars_format::fixed, 8).ptr;
}

// Converts the whole of [begin, end), an optional sign then digits and
// points, as the C library's scan does in the C locale (overflow to an
// infinity, underflow to zero); false when it is not one number.
bool readNumber(const char *begin, const char *end, double *out);

}  // namespace hx::formats::text

#endif
