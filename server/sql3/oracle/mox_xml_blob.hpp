// The stored XML blob: an 8-byte header that begins with the text's length
// in bytes as a varLONG, then the text as one zlib stream.
#pragma once

#include <cstdint>

#include "raster/codec/zuv_zip.h"

namespace mox::xml {

inline constexpr int32_t kHeaderBytes = 8;
// The most bytes one byte of a zlib stream can inflate to: a run of
// longest matches, each coded in two bits.
inline constexpr int64_t kMaxInflateRatio = 1032;

// The text length the header records. False when the blob cannot hold a
// stream (8 bytes or fewer: a shorter one has no body, and one of exactly 8
// an empty body), when the length field is not a varLONG inside the header,
// or when the length is negative or more than the body can inflate to.
bool text_length(const unsigned char *blob, int32_t blob_length, int32_t *length);

// Inflates the body (bytes 8 to the end) into text, which has room for
// capacity bytes: the codec's result, and *length the bytes produced when
// it is 0. The caller has checked the blob with text_length.
int inflate_body(ZuvZipHandle *handle, const unsigned char *blob, int32_t blob_length,
                 unsigned char *text, int32_t capacity, int32_t *length);

}  // namespace mox::xml
