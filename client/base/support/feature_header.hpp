// The 8-byte header of a compressed feature, read and written in this one
// place: body length (a varLONG in bytes 0 to 3), precision marker (4),
// section flags (5) and annotation bits (6), each a one-byte varLONG, and
// the high byte of the shape's flag word (7).
#ifndef ZUV_FEATURE_HEADER_HPP
#define ZUV_FEATURE_HEADER_HPP

#include <cstddef>
#include <cstdint>

#include "byte_reader.hpp"

namespace zuv {

struct FeatureHeader {
  std::int32_t bodyLength = 0;  // bytes after the header
  std::uint8_t precision = 0;   // 1 high, 0 basic
  std::int32_t sections = 0;    // ZuvSectionFlags
  std::int32_t annotationBits = 0;
  std::uint8_t shapeFlags = 0;  // meaningful under ZUV_SECTION_SHAPE_FLAGS
};

// Writes the header at dst[0..8); the bytes of the length field after its
// varint are 0. false with nothing written when a field does not fit its
// place: a negative body length or one of 2^27 or more, flags or bits
// outside 0 to 63.
bool write_header(const FeatureHeader &header, std::uint8_t *dst);

// Reads the header of the bytes [data, data + size). false when there are
// fewer than 8 bytes, or when a varint does not end inside its field or is
// negative (no writer makes either).
bool read_header(const std::uint8_t *data, std::size_t size, FeatureHeader &header);

// The reader of the body that the header describes: bytes 8 to 8 + body
// length. A failed reader when the bytes end before the body does.
ByteReader body_reader(const std::uint8_t *data, std::size_t size, const FeatureHeader &header);

}  // namespace zuv

#endif
