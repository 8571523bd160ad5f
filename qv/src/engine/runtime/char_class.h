// Character classes of the C locale, independent of the process locale, so
// that names compare the same way whatever locale the host program chose.
#ifndef QV_RUNTIME_CHAR_CLASS_H
#define QV_RUNTIME_CHAR_CLASS_H

#include <array>
#include <cstdint>

namespace qv {

constexpr bool is_space(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr unsigned to_lower(unsigned c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
constexpr unsigned to_upper(unsigned c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
constexpr bool is_digit(unsigned c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(unsigned c) { return to_lower(c) >= 'a' && to_lower(c) <= 'z'; }

// Characters the name rule skips: white space, parentheses, '-' and '_'.
constexpr bool name_ignored(unsigned c) {
  return is_space(c) || c == '(' || c == ')' || c == '-' || c == '_';
}

// The 16-bit name rule keeps parentheses; only units below 255 are tested.
constexpr bool name_ignored_u(unsigned c) { return (c < 255 && is_space(c)) || c == '-' || c == '_'; }

// Table form of the 8-bit rule for the hot comparison loops: 0 for an
// ignored byte, else the lower-cased byte (the terminator maps to 0 too and
// is told apart by the caller).
inline constexpr std::array<uint8_t, 256> kNameFold = [] {
  std::array<uint8_t, 256> t{};
  for (unsigned c = 0; c < 256; ++c) t[c] = name_ignored(c) ? 0 : static_cast<uint8_t>(to_lower(c));
  return t;
}();

}  // namespace qv

#endif
