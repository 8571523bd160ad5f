// The bounded reader of stored bytes: a cursor and the end of the bytes it
// may read. Every read checks what remains before it touches a byte; a read
// that does not fit, or a varint longer than its width allows (5 bytes for a
// varLONG, 10 for a varINT64, the last one inside the magnitude), fails. A
// failure is sticky: the reader stops, every later read fails, and one test
// at the end of a run of reads is enough.
#ifndef ZUV_BYTE_READER_HPP
#define ZUV_BYTE_READER_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "varint_core.hpp"

struct HxParametricBlock;

namespace zuv {

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const std::uint8_t *begin, const std::uint8_t *end) : cursor_(begin), end_(end) {
    if (end < begin || (!begin && end)) fail();
  }
  ByteReader(const void *data, std::size_t size)
      : ByteReader(static_cast<const std::uint8_t *>(data), static_cast<const std::uint8_t *>(data) + size) {}
  explicit ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  bool ok() const { return !failed_; }
  const std::uint8_t *cursor() const { return cursor_; }
  const std::uint8_t *end() const { return end_; }
  std::size_t remaining() const { return failed_ ? 0 : std::size_t(end_ - cursor_); }
  bool has(std::size_t n) const { return !failed_ && std::size_t(end_ - cursor_) >= n; }
  // Every byte read, and no read failed.
  bool at_end() const { return !failed_ && cursor_ == end_; }

  // A signed 32-bit varint by the checked rule.
  bool varLONG(std::int32_t &value) { return varint(value); }
  // A signed 64-bit varint.
  bool varINT64(std::int64_t &value) { return varint(value); }

  // n varINT64 values passed over without storing them.
  bool skip_varINT64(std::size_t n) {
    std::int64_t ignored;
    for (std::size_t i = 0; i < n && varint(ignored); ++i) {
    }
    return ok();
  }

  // count varINT64 values into dst, or passed over when dst is NULL.
  bool varINT64s(std::int64_t *dst, std::size_t count) {
    return values(count, [dst](std::size_t i, std::int64_t v) {
      if (dst) dst[i] = v;
    });
  }

  // count varINT64 deltas into dst as absolute values: each is added, as it
  // is read, to the value Stride places before it (1 for a run of values,
  // 2 for the x and y of points); the first Stride are stored as they are.
  // Sums wrap modulo 2^64, as the encoder's deltas do.
  template <std::size_t Stride>
  bool varINT64_sums(std::int64_t *dst, std::size_t count) {
    // The last Stride sums, the oldest first, held by the reading loop's
    // own copy of the function at fixed places, so that they stay in
    // registers.
    return values(count, [dst, last = std::array<std::uint64_t, Stride>{}](std::size_t i, std::int64_t v) mutable {
      const std::uint64_t sum = last[0] + std::uint64_t(v);
      for (std::size_t k = 0; k + 1 < Stride; ++k) last[k] = last[k + 1];
      last[Stride - 1] = sum;
      dst[i] = std::int64_t(sum);
    });
  }

  bool byte(std::uint8_t &value) {
    if (!has(1)) return fail();
    value = *cursor_++;
    return true;
  }

  // n bytes copied out.
  bool bytes(void *dst, std::size_t n) {
    if (!has(n)) return fail();
    if (n) std::memcpy(dst, cursor_, n);
    cursor_ += n;
    return true;
  }

  // n bytes lent in place; empty after a failure.
  std::span<const std::uint8_t> take(std::size_t n) {
    if (!has(n)) {
      fail();
      return {};
    }
    std::span<const std::uint8_t> out(cursor_, n);
    cursor_ += n;
    return out;
  }

  bool skip(std::size_t n) {
    if (!has(n)) return fail();
    cursor_ += n;
    return true;
  }

  // A fixed-width number stored least significant byte first, on every host.
  template <class T>
  bool little_endian(T &value) {
    static_assert(std::is_arithmetic_v<T>);
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
    static_assert(sizeof(T) == sizeof(U));
    if (!has(sizeof(T))) return fail();
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) u |= U(cursor_[i]) << (8 * i);
    std::memcpy(&value, &u, sizeof(T));
    cursor_ += sizeof(T);
    return true;
  }

  // The XDR block of a parametric shape, read within what remains (at most
  // its largest size); the block is written only when it decodes whole.
  bool parametric(HxParametricBlock &block);

  bool fail() {
    failed_ = true;
    cursor_ = end_;
    return false;
  }

 private:
  // count varINT64 values, each handed to put(i, value). One bounds test
  // per pair of values while the longest pair fits, the careful read near
  // the end.
  template <class Put>
  bool values(std::size_t count, Put put) {
    if (failed_) return false;
    constexpr std::ptrdiff_t kPair = 2 * varint::Traits<std::int64_t>::kMaxBytes;
    const std::uint8_t *p = cursor_;
    std::int64_t v[2];
    std::size_t i = 0;
    for (; i + 1 < count && end_ - p >= kPair; i += 2) {
      p = varint::decode_word64(p, v[0]);
      if (!p) return fail();
      p = varint::decode_word64(p, v[1]);
      if (!p) return fail();
      put(i, v[0]);
      put(i + 1, v[1]);
    }
    for (; i < count; ++i) {
      p = varint::decode_bounded(p, end_, v[0]);
      if (!p) return fail();
      put(i, v[0]);
    }
    cursor_ = p;
    return true;
  }

  template <class S>
  bool varint(S &value) {
    if (failed_) return false;
    const std::uint8_t *next = varint::decode_bounded(cursor_, end_, value);
    if (!next) return fail();
    cursor_ = next;
    return true;
  }

  const std::uint8_t *cursor_ = nullptr;
  const std::uint8_t *end_ = nullptr;
  bool failed_ = false;
};

}  // namespace zuv

#endif
