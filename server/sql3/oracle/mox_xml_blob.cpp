#include "server/sql3/oracle/mox_xml_blob.hpp"

namespace mox::xml {
namespace {

// A varLONG of at most 5 bytes inside [p, end): sign and magnitude, 6 bits in
// the first byte and 7 in each further one, the fifth carrying only the 4
// magnitude bits that remain below 2^31 and ending the number.
bool read_varlong(const unsigned char *p, const unsigned char *end, int32_t *value) {
  constexpr int kMaxBytes = 5;
  constexpr unsigned char kMore = 0x80, kNegative = 0x40, kLastBits = 0x0f;
  if (p >= end) return false;
  const unsigned char first = *p;
  uint32_t magnitude = first & 0x3fu;
  int shift = 6;
  for (unsigned char b = first, i = 1; (b & kMore) != 0; ++i, shift += 7) {
    if (i == kMaxBytes || ++p == end) return false;
    b = *p;
    if (i == kMaxBytes - 1 && (b & ~kLastBits) != 0) return false;
    magnitude |= uint32_t(b & 0x7fu) << shift;
  }
  *value = (first & kNegative) != 0 ? -static_cast<int32_t>(magnitude)
                                    : static_cast<int32_t>(magnitude);
  return true;
}

}  // namespace

bool text_length(const unsigned char *blob, int32_t blob_length, int32_t *length) {
  if (blob == nullptr || blob_length <= kHeaderBytes) return false;
  int32_t n = 0;
  if (!read_varlong(blob, blob + kHeaderBytes, &n) || n < 0) return false;
  *length = n;
  return true;
}

int inflate_body(ZuvZipHandle *handle, const unsigned char *blob, int32_t blob_length,
                 unsigned char *text, int32_t capacity, int32_t *length) {
  uint32_t produced = capacity > 0 ? static_cast<uint32_t>(capacity) : 0;
  const int rc = ZUV_inflate(handle, text, &produced, blob + kHeaderBytes,
                             static_cast<uint32_t>(blob_length - kHeaderBytes));
  if (rc == 0) *length = static_cast<int32_t>(produced);
  return rc;
}

}  // namespace mox::xml
