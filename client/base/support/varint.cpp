// The C names of the two varints over the templated core.
#include <cstdint>
#include <limits>

#include "client/base/support/varint_core.hpp"
#include "zuv_varint.h"

namespace {

namespace vi = zuv::varint;

template <class S>
int size_array(const S *values, int count) {
  // The count is tested before the pointer, so a null array of no values has size 0, while a null
  // array with a positive count gives -1.
  if (count <= 0) return 0;
  if (!values) return -1;
  std::int64_t total = 0;
  // The values 5, 64 and -1 take 1, 2 and 1 bytes, 4 in all, as the first byte holds the sign and
  // 6 magnitude bits.
  for (int i = 0; i < count; ++i) total += vi::size(values[i]);
  return total > std::numeric_limits<int>::max() ? -1 : int(total);
}

}  // namespace

extern "C" {

HX_EXPORT unsigned char *ZUV_encode_varLONG(int32_t value, unsigned char *dst) {
  return dst ? vi::encode<std::int32_t>(value, dst) : nullptr;
}

HX_EXPORT unsigned char *ZUV_encode_varINT64(int64_t value, unsigned char *dst) {
  return dst ? vi::encode<std::int64_t>(value, dst) : nullptr;
}

HX_EXPORT const unsigned char *S_decode_varLONG(const unsigned char *src, int32_t *value, int check) {
  if (!src || !value) return nullptr;
  // The checked form refuses more than 5 bytes, or bits past the magnitude in the fifth, and
  // leaves value untouched. The null end is never compared with, so src must hold a whole varint.
  if (check) return vi::decode_checked<std::int32_t, true>(src, nullptr, *value);
  return vi::decode_unchecked<std::int32_t>(src, *value);
}

HX_EXPORT const unsigned char *ZUV_decode_varLONG(const unsigned char *src, int32_t *value) {
  return S_decode_varLONG(src, value, 0);
}

HX_EXPORT const unsigned char *ZUV_decode_varINT64(const unsigned char *src, int64_t *value) {
  if (!src || !value) return nullptr;
  return vi::decode_unchecked<std::int64_t>(src, *value);
}

HX_EXPORT int ZUV_size_varLONG_array(const int32_t *values, int count) { return size_array(values, count); }

HX_EXPORT int ZUV_size_varINT64_array(const int64_t *values, int count) { return size_array(values, count); }

}  // extern "C"
