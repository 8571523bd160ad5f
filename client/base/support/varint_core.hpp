// The one implementation of both varints, templated on the width of the
// magnitude. Magnitudes are unsigned, so that every value, -2^31 and -2^63
// included, encodes and decodes without overflow.
#ifndef ZUV_VARINT_CORE_HPP
#define ZUV_VARINT_CORE_HPP

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zuv::varint {

constexpr std::uint8_t kMore = 0x80;
constexpr std::uint8_t kNegative = 0x40;
constexpr std::uint8_t kFirstBits = 0x3f;
constexpr std::uint8_t kNextBits = 0x7f;
constexpr int kFirstShift = 6;
constexpr int kNextShift = 7;

// Width rules of the two varints: the longest form, and which bits its last
// byte may carry (the ones still inside a 31- or 63-bit magnitude).
template <class S>
struct Traits;
template <>
struct Traits<std::int32_t> {
  using U = std::uint32_t;
  static constexpr int kMaxBytes = 5;
  static constexpr std::uint8_t kLastBits = 0x0f;  // magnitude bits 27 to 30
};
template <>
struct Traits<std::int64_t> {
  using U = std::uint64_t;
  static constexpr int kMaxBytes = 10;
  static constexpr std::uint8_t kLastBits = 0x01;  // magnitude bit 62
};

template <class S>
constexpr typename Traits<S>::U magnitude(S value) {
  using U = typename Traits<S>::U;
  return value < 0 ? U(0) - U(value) : U(value);
}

template <class S>
constexpr S apply_sign(typename Traits<S>::U a, bool negative) {
  using U = typename Traits<S>::U;
  return S(negative ? U(0) - a : a);  // modular, as C++20 defines it
}

template <class S>
inline std::uint8_t *encode(S value, std::uint8_t *dst) {
  auto a = magnitude(value);
  std::uint8_t first = std::uint8_t(a & kFirstBits) | (value < 0 ? kNegative : 0);
  a >>= kFirstShift;
  if (!a) {
    *dst++ = first;
    return dst;
  }
  *dst++ = first | kMore;
  while (a > kNextBits) {
    *dst++ = std::uint8_t(a & kNextBits) | kMore;
    a >>= kNextShift;
  }
  *dst++ = std::uint8_t(a);
  return dst;
}

template <class S>
constexpr int size(S value) {
  auto a = magnitude(value) >> kFirstShift;
  int n = 1;
  for (; a; a >>= kNextShift) ++n;
  return n;
}

// Reads one varint in [p, end), at most the width's longest form, the last
// byte carrying only the bits a magnitude of the width has. The position
// after it, or nullptr with value untouched. With Unbounded the caller has
// made sure that the longest form fits before end, and no byte is compared
// with end.
template <class S, bool Unbounded = false>
inline const std::uint8_t *decode_checked(const std::uint8_t *p, const std::uint8_t *end, S &value) {
  using T = Traits<S>;
  using U = typename T::U;
  if (!Unbounded && p == end) return nullptr;
  std::uint8_t b = *p++;
  const bool negative = b & kNegative;
  U a = b & kFirstBits;
  int shift = kFirstShift;
  for (int i = 1; b & kMore; ++i) {
    if (!Unbounded && p == end) return nullptr;
    b = *p++;
    if (i == T::kMaxBytes - 1 && (b & ~T::kLastBits)) return nullptr;
    a |= U(b & kNextBits) << shift;
    shift += kNextShift;
  }
  value = apply_sign<S>(a, negative);
  return p;
}

// A varINT64 of at most 8 bytes without a branch per byte: the bytes are
// loaded as one word, the first byte without continuation bit ends the
// value, and the 7-bit groups are packed together in three steps. Longer
// forms go to the byte loop. At least 8 bytes must be readable at p.
inline const std::uint8_t *decode_word64(const std::uint8_t *p, std::int64_t &value) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  const std::uint64_t stops = ~w & 0x8080808080808080ull;
  if (!stops) return decode_checked<std::int64_t, true>(p, nullptr, value);
  const int bits = std::countr_zero(stops) + 1;  // through the last byte's bit 7
  const std::uint64_t v = bits == 64 ? w : w & ((std::uint64_t(1) << bits) - 1);
  std::uint64_t x = (v >> 8) & 0x007f7f7f7f7f7f7full;  // the groups of the bytes after the first
  x = (x & 0x007f007f007f007full) | ((x & 0x7f007f007f007f00ull) >> 1);
  x = (x & 0x00003fff00003fffull) | ((x & 0x3fff00003fff0000ull) >> 2);
  x = (x & 0x000000000fffffffull) | ((x & 0x0fffffff00000000ull) >> 4);
  value = apply_sign<std::int64_t>((v & kFirstBits) | (x << kFirstShift), v & kNegative);
  return p + bits / 8;
}

// Reads one varint in [p, end) by the width's rules, with a single bounds
// test when the longest form fits.
template <class S>
inline const std::uint8_t *decode_bounded(const std::uint8_t *p, const std::uint8_t *end, S &value) {
  if (end - p >= Traits<S>::kMaxBytes) {
    if constexpr (std::is_same_v<S, std::int64_t>) return decode_word64(p, value);
    return decode_checked<S, true>(p, end, value);
  }
  return decode_checked<S, false>(p, end, value);
}

// Reads until a byte without the continuation bit, however many; bits past
// the width are dropped.
template <class S>
inline const std::uint8_t *decode_unchecked(const std::uint8_t *p, S &value) {
  using U = typename Traits<S>::U;
  std::uint8_t b = *p++;
  const bool negative = b & kNegative;
  U a = b & kFirstBits;
  for (int shift = kFirstShift; b & kMore; shift += kNextShift) {
    b = *p++;
    if (shift < int(sizeof(U) * 8)) a |= U(b & kNextBits) << shift;
  }
  value = apply_sign<S>(a, negative);
  return p;
}

}  // namespace zuv::varint

#endif
