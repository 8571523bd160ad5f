#include "client/base/support/feature_header.hpp"

#include <cstring>

#include "client/base/support/varint_core.hpp"
#include "zuv_varint.h"

namespace zuv {

namespace {

constexpr std::int32_t kOneByteLimit = 64;  // a one-byte varLONG holds 0 to 63

// One varLONG that must end inside the field [at, at + width).
bool read_field(const std::uint8_t *data, int at, int width, std::int32_t &value) {
  // 0 to 63 in one byte, as the flag fields always are and short bodies'
  // lengths.
  if (const std::uint8_t b = data[at]; !(b & (varint::kMore | varint::kNegative))) {
    value = b;
    return true;
  }
  ByteReader field(data + at, std::size_t(width));
  std::int32_t v = 0;
  if (!field.varLONG(v) || v < 0) return false;
  value = v;
  return true;
}

}  // namespace

bool write_header(const FeatureHeader &h, std::uint8_t *dst) {
  if (!dst || h.bodyLength < 0 || h.bodyLength >= ZUV_BODY_LENGTH_LIMIT) return false;
  if (h.sections < 0 || h.sections >= kOneByteLimit) return false;
  if (h.annotationBits < 0 || h.annotationBits >= kOneByteLimit) return false;
  std::memset(dst, 0, ZUV_HEADER_SIZE);
  varint::encode(h.bodyLength, dst + ZUV_HEADER_BODY_LENGTH);
  dst[ZUV_HEADER_PRECISION] = h.precision;
  varint::encode(h.sections, dst + ZUV_HEADER_SECTIONS);
  varint::encode(h.annotationBits, dst + ZUV_HEADER_ANNOTATION);
  dst[ZUV_HEADER_SHAPE_FLAGS] = h.shapeFlags;
  return true;
}

bool read_header(const std::uint8_t *data, std::size_t size, FeatureHeader &header) {
  if (!data || size < ZUV_HEADER_SIZE) return false;
  std::int32_t bodyLength = 0, sections = 0, annotationBits = 0;
  if (!read_field(data, ZUV_HEADER_BODY_LENGTH, ZUV_HEADER_LENGTH_BYTES, bodyLength) ||
      !read_field(data, ZUV_HEADER_SECTIONS, 1, sections) ||
      !read_field(data, ZUV_HEADER_ANNOTATION, 1, annotationBits))
    return false;
  // Field by field: a copy of a whole record built byte by byte would wait
  // for its stores.
  header.bodyLength = bodyLength;
  header.precision = data[ZUV_HEADER_PRECISION];
  header.sections = sections;
  header.annotationBits = annotationBits;
  header.shapeFlags = data[ZUV_HEADER_SHAPE_FLAGS];
  return true;
}

ByteReader body_reader(const std::uint8_t *data, std::size_t size, const FeatureHeader &header) {
  ByteReader body(data, size);
  if (!body.skip(ZUV_HEADER_SIZE) || header.bodyLength < 0 || body.remaining() < std::size_t(header.bodyLength)) {
    body.fail();
    return body;
  }
  return ByteReader(body.cursor(), std::size_t(header.bodyLength));
}

}  // namespace zuv
