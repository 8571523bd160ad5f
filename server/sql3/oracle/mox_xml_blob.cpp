#include "server/sql3/oracle/mox_xml_blob.hpp"

#include "client/base/support/byte_reader.hpp"

namespace mox::xml {

bool text_length(const unsigned char *blob, int32_t blob_length, int32_t *length) {
  if (blob == nullptr || blob_length <= kHeaderBytes) return false;
  // The length field is read by the checked rule and never past the header.
  zuv::ByteReader header(blob, kHeaderBytes);
  int32_t n = 0;
  if (!header.varLONG(n) || n < 0) return false;
  // A claimed length is checked against the bytes before a buffer grows
  // for it.
  const int64_t body = int64_t(blob_length) - kHeaderBytes;
  if (n > body * kMaxInflateRatio) return false;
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
