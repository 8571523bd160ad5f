// Inner pieces of the feature codec shared by the encoder, the decoder, the
// locators and their tests.
#ifndef ZUV_FEATURE_CODEC_HPP
#define ZUV_FEATURE_CODEC_HPP

#include <cstddef>
#include <cstdint>

#include "byte_reader.hpp"
#include "feature_header.hpp"
#include "zuv_feature.h"

namespace zuv {

// Worst case of one stored value: the longest varINT64.
constexpr std::int64_t kValueBytes = 10;
constexpr std::int64_t kPointBytes = 2 * kValueBytes;
constexpr std::int64_t kVarLongBytes = 5;
constexpr std::int64_t kAnnoDoublesBytes = 32;

// n values written as varINT64 at dst (no bounds: the caller reserved the
// worst case); the position after them.
std::uint8_t *write_values(const std::int64_t *values, std::size_t count, std::uint8_t *dst);

// The reader of the body of the first length bytes, and the header; a
// failed reader for bytes that do not hold the header or the body.
ByteReader feature_body(const std::uint8_t *bytes, std::int64_t length, FeatureHeader &header);

// The decoding of ZUV_feature_uncompress after the header: the body that
// feature_body read (a failed reader refused), into the feature's shape
// and, unless skip_extras, its annotation and CAD record. For a caller
// that has read the header already.
int uncompress_body(int skip_extras, ZuvFeature *feature, const ZuvLayerCoordRef *storage_ref,
                    const FeatureHeader &header, ByteReader body);

// Worst-case bytes of an annotation section and of a CAD section.
std::int64_t annotation_bound(const ZuvAnnotation &annotation);

// Writes the annotation section at dst within its bound, turning its shapes
// into deltas; the position after it, and the bits.
std::uint8_t *write_annotation(ZuvAnnotation &annotation, std::uint8_t *dst, std::int32_t &bits);

// Reads (annotation given) or passes over (NULL and more_follows) the
// annotation section. 0, -999, a mapped code, or -202.
int read_annotation(std::int32_t bits, bool more_follows, ByteReader &reader, ZuvAnnotation *annotation);

// Passes over the shape data of the body: the parametric block, or the
// points and the Z and M sections the header announces for count points.
bool skip_shape_data(ByteReader &reader, const FeatureHeader &header, std::int64_t count);

// Point count that the bytes at hand could hold at two bytes a point at
// least: a larger count is refused before anything is allocated.
inline bool count_fits(std::int64_t count, std::size_t valuesPerPoint, const ByteReader &reader) {
  return count >= 0 && std::uint64_t(count) * valuesPerPoint <= reader.remaining();
}

// Whether a parametric body can stand for count points: its block reads and
// the shape it describes has at least that many. A count given beside the
// bytes is checked so before the arrays grow for it.
bool parametric_count_fits(std::int64_t count, const ByteReader &reader);

}  // namespace zuv

#endif
