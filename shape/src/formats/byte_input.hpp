// A bounded read position over outside bytes, shared by the binary format
// readers: every read checks the bytes left first and is refused with
// HX_E_BINARY_TOO_SMALL, moving nothing, when they do not hold it.
#ifndef HX_FORMATS_BYTE_INPUT_HPP
#define HX_FORMATS_BYTE_INPUT_HPP

#include <cstddef>
#include <cstdint>

#include "hx_status.h"
#include "shape/src/formats/byte_order.hpp"

namespace hx::formats {

class ByteInput {
 public:
  ByteInput(const unsigned char *at, size_t left) : at_(at), left_(left) {}

  int need(uint64_t bytes) const { return bytes > left_ ? HX_E_BINARY_TOO_SMALL : 0; }

  int byte(unsigned char *out) {
    if (int rc = need(1)) return rc;
    *out = *at_;
    advance(1);
    return 0;
  }
  int skip(uint64_t bytes) {
    if (int rc = need(bytes)) return rc;
    advance(static_cast<size_t>(bytes));
    return 0;
  }
  // count values of T in the given byte order (byte_order.hpp).
  template <class T>
  int values(int order, int count, T *out) {
    const uint64_t bytes = sizeof(T) * static_cast<uint64_t>(count);
    if (int rc = need(bytes)) return rc;
    unsigned char *c = const_cast<unsigned char *>(at_);
    getValues(&c, order, count, out);
    advance(static_cast<size_t>(bytes));
    return 0;
  }

 private:
  void advance(size_t bytes) {
    at_ += bytes;
    left_ -= bytes;
  }

  const unsigned char *at_;
  size_t left_;
};

}  // namespace hx::formats

#endif
