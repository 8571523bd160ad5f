// Moves of 32-bit integers and 64-bit doubles between unaligned bytes and
// host arrays in a chosen byte order, shared by the binary format readers.
#ifndef HX_FORMATS_BYTE_ORDER_HPP
#define HX_FORMATS_BYTE_ORDER_HPP

#include <cstdint>
#include <cstring>

#include "qv_util.h"

namespace hx::formats {

// True when the code names the order the host does not use; other codes
// (2 among them) keep the host's order.
inline bool needsReversal(int byteOrder) {
  const bool little = qv_is_little_endian() != 0;
  return (byteOrder == 1 && !little) || (byteOrder == 0 && little);
}

template <typename T>
inline T reversed(T value) {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  if constexpr (sizeof(T) == 4) {
    uint32_t u;
    std::memcpy(&u, &value, 4);
    u = __builtin_bswap32(u);
    std::memcpy(&value, &u, 4);
  } else {
    uint64_t u;
    std::memcpy(&u, &value, 8);
    u = __builtin_bswap64(u);
    std::memcpy(&value, &u, 8);
  }
  return value;
}

// One block copy when no reversal is needed; otherwise the copy is reversed
// in place, four values per iteration.
template <typename T>
inline void reverseInPlace(T *values, int count) {
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    values[i] = reversed(values[i]);
    values[i + 1] = reversed(values[i + 1]);
    values[i + 2] = reversed(values[i + 2]);
    values[i + 3] = reversed(values[i + 3]);
  }
  for (; i < count; ++i) values[i] = reversed(values[i]);
}

template <typename T>
inline void getValues(unsigned char **cursor, int byteOrder, int count, T *values) {
  if (count <= 0) return;
  const size_t bytes = sizeof(T) * static_cast<size_t>(count);
  std::memcpy(values, *cursor, bytes);
  if (needsReversal(byteOrder)) reverseInPlace(values, count);
  *cursor += bytes;
}

template <typename T>
inline void putValues(unsigned char **cursor, int byteOrder, int count, const T *values) {
  if (count <= 0) return;
  const size_t bytes = sizeof(T) * static_cast<size_t>(count);
  if (!needsReversal(byteOrder)) {
    std::memcpy(*cursor, values, bytes);
  } else {
    unsigned char *out = *cursor;
    for (int i = 0; i < count; ++i) {
      const T v = reversed(values[i]);
      std::memcpy(out + sizeof(T) * static_cast<size_t>(i), &v, sizeof(T));
    }
  }
  *cursor += bytes;
}

}  // namespace hx::formats

#endif
