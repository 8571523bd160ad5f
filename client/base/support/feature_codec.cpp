// The encoder and decoder of a compressed feature and the reservation of its
// bytes.
#include "client/base/support/feature_codec.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_call.h"
#include "shape/src/core/parametric_block.hpp"
#include "varint_core.hpp"
#include "zuv_parametric_xdr.h"
#include "zuv_status.h"
#include "zuv_varint.h"

namespace zuv {

std::uint8_t *write_values(const std::int64_t *values, std::size_t count, std::uint8_t *dst) {
  for (std::size_t i = 0; i < count; ++i) dst = varint::encode(values[i], dst);
  return dst;
}

// Works on a copy of the reader, so the caller's position does not move and the block can be read
// again for real. The order of the tests matters: the block is asked for its points only after it
// was read. A count below what the block describes is accepted.
bool parametric_count_fits(std::int64_t count, const ByteReader &reader) {
  ByteReader block_reader = reader;
  HxParametricBlock block{};
  return count >= 0 && block_reader.parametric(block) && count <= hxs::parametric::numPoints(block);
}

// The length is compared while still signed: a length of -1 converted first would become a huge
// size and pass for a long buffer.
ByteReader feature_body(const std::uint8_t *bytes, std::int64_t length, FeatureHeader &header) {
  if (!bytes || length < ZUV_HEADER_SIZE || !read_header(bytes, std::size_t(length), header)) {
    ByteReader failed;
    failed.fail();
    return failed;
  }
  return body_reader(bytes, std::size_t(length), header);
}

// The header keeps only the high byte of the shape flags, hence the shift of the parametric flag.
// A parametric body is one block without Z or M sections. Otherwise the values are counted and
// walked: 3 points with Z and M are 3 * 4 = 12 varints.
bool skip_shape_data(ByteReader &reader, const FeatureHeader &header, std::int64_t count) {
  if ((header.sections & ZUV_SECTION_SHAPE_FLAGS) && (header.shapeFlags & (HX_SHAPE_PARAMETRIC >> 8))) {
    HxParametricBlock scratch{};
    return reader.parametric(scratch);
  }
  std::size_t perPoint = 2 + ((header.sections & ZUV_SECTION_Z) ? 1 : 0) + ((header.sections & ZUV_SECTION_M) ? 1 : 0);
  if (!count_fits(count, perPoint, reader)) return reader.fail();
  return reader.varINT64s(nullptr, std::size_t(count) * perPoint);
}

}  // namespace zuv

namespace {

using zuv::ByteReader;
using zuv::FeatureHeader;

// Deltas and prefix sums wrap in 64 bits: stored bytes may describe any
// values, and the two passes are inverses modulo 2^64.
void make_relative(std::int64_t *v, std::size_t stride, std::size_t n) {
  // Runs from the last point to the second, so each one is reduced by a predecessor that still has
  // its original value: 10, 13, 11 becomes 10, 3, -2. Going forward would subtract the delta 3
  // from 11 instead of 13. The first point stays absolute, and for n of 0 or 1 the loop does not
  // run.
  for (std::size_t i = n; i-- > 1;)
    for (std::size_t k = 0; k < stride; ++k)
      v[i * stride + k] = std::int64_t(std::uint64_t(v[i * stride + k]) - std::uint64_t(v[(i - 1) * stride + k]));
}

// Runs forward, the reverse of make_relative, because each sum needs its predecessor already
// restored: 10, 3, -2 becomes 10, 13, 11.
void make_absolute(std::int64_t *v, std::size_t stride, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i)
    for (std::size_t k = 0; k < stride; ++k)
      v[i * stride + k] = std::int64_t(std::uint64_t(v[i * stride + k]) + std::uint64_t(v[(i - 1) * stride + k]));
}

// Views the points as a flat run of x, y, x, y, which is why the callers use a stride of 2 and why
// a point must consist of exactly two 64-bit integers.
std::int64_t *xy(HxShape *shape) { return reinterpret_cast<std::int64_t *>(shape->points); }

// Sets the capacity of the compressed bytes to size, moving them and
// clearing what they gain; refused past the int range.
int resize_bytes(ZuvFeature &f, std::int64_t size) {
  if (size > INT32_MAX) return ZUV_E_NO_MEMORY;
  // Without a buffer the old capacity counts as 0, whatever the field says, so all of the new
  // bytes are cleared.
  const std::int64_t old = f.compressed ? std::max<std::int32_t>(f.compressedCapacity, 0) : 0;
  auto *bytes = static_cast<unsigned char *>(std::realloc(f.compressed, std::size_t(size)));
  // The feature is updated only after this test: if realloc fails, the old block is still
  // allocated and still belongs to the feature.
  if (!bytes) return ZUV_E_NO_MEMORY;
  if (size > old) std::memset(bytes + old, 0, std::size_t(size - old));
  f.compressed = bytes;
  f.compressedCapacity = std::int32_t(size);
  return ZUV_OK;
}

// Makes the compressed bytes hold at least need bytes, growing to exactly need.
int reserve_exactly(ZuvFeature &f, std::int64_t need) {
  // Growing may move the bytes, so a caller must take its pointers from f.compressed again
  // afterwards and carry positions across the call as offsets.
  if (f.compressed && f.compressedCapacity >= need) return ZUV_OK;
  return resize_bytes(f, need);
}

// Computed in 64 bits, so a large int count does not overflow before it is compared with a
// capacity. 3 points with Z and M give 3 * (20 + 10 + 10) = 120 bytes.
std::int64_t points_bound(std::int64_t n, bool z, bool m) {
  return n * (zuv::kPointBytes + (z ? zuv::kValueBytes : 0) + (m ? zuv::kValueBytes : 0));
}

// Bits 8 to 15 of the flag word, as header byte 7 keeps them.
std::uint8_t high_flags(const HxShape &shape) { return std::uint8_t(std::uint16_t(shape.flags) >> 8); }

// Goes back to the system coordinate and then onto the other grid; adding 0.5 before the cut
// rounds a non-negative result to the nearest integer. With bUnits 1000, bFalse 0, hFalse -100 and
// hUnits 10000, the value 1500 is 1.5 in the system, 101.5 from the new origin, and becomes
// 1015000.
void convert_value(double bUnits, double bFalse, double hFalse, double hUnits, std::int64_t &v) {
  v = std::int64_t((double(v) / bUnits + bFalse - hFalse) * hUnits + 0.5);
}

}  // namespace

extern "C" {

HX_EXPORT void S_make_feature_relative(HxShape *shape) {
  if (!shape || shape->numPoints <= 1) return;
  const std::size_t n = std::size_t(shape->numPoints);
  make_relative(xy(shape), 2, n);
  if (shape->z) make_relative(shape->z, 1, n);
  if (shape->m) make_relative(shape->m, 1, n);
}

// Z is summed whenever the array exists, which does no harm to an array of zeros. M needs the
// caller's word that it holds deltas, because an array filled with -1 would change if summed.
HX_EXPORT void S_make_feature_absolute(HxShape *shape, int with_m) {
  if (!shape || shape->numPoints <= 1) return;
  const std::size_t n = std::size_t(shape->numPoints);
  make_absolute(xy(shape), 2, n);
  if (shape->z) make_absolute(shape->z, 1, n);
  if (with_m && shape->m) make_absolute(shape->m, 1, n);
}

// Expects absolute coordinates, so it has to run after the deltas are summed. The shape must not
// be null. Both precisions are required, and they are checked before the first point, so a refusal
// leaves the shape unchanged.
HX_EXPORT int S_convert_basic_to_high_precision(HxShape *shape, const ZuvLayerCoordRef *ref) {
  const ZuvLayerCoordRef *b = ref ? ref->basicPrecision : nullptr;
  const ZuvLayerCoordRef *h = ref ? ref->highPrecision : nullptr;
  if (!b || !h || (b->upgradeFlags & ZUV_UPGRADE_FORBIDDEN)) return ZUV_E_NO_PRECISION_DATA;
  for (std::int32_t i = 0; i < shape->numPoints; ++i) {
    HxSimpleIntPoint &p = shape->points[i];
    if (p.x == -1 && p.y == 0) continue;  // separators keep their values
    convert_value(b->xyUnits, b->falseX, h->falseX, h->xyUnits, p.x);
    convert_value(b->xyUnits, b->falseY, h->falseY, h->xyUnits, p.y);
    // A Z of 0 and an M of -1 are what the decoder fills in for values that were not stored. They
    // are left alone so that they keep that meaning on the new grid.
    if (shape->z && shape->z[i] != 0) convert_value(b->zUnits, b->falseZ, h->falseZ, h->zUnits, shape->z[i]);
    if (shape->m && shape->m[i] != -1) convert_value(b->mUnits, b->falseM, h->falseM, h->mUnits, shape->m[i]);
  }
  return ZUV_OK;
}

// Needs a buffer reserved beforehand, for example by ZUV_comp_feature_alloc. The body is written
// first, behind a gap of ZUV_HEADER_SIZE, and the header last, when its sections, bits and length
// are known. The shape is not preserved: its points are left as deltas, as are those of a written
// annotation.
HX_EXPORT int ZUV_feature_compress(ZuvFeature *f, int options) {
  if (!f || !f->compressed) return ZUV_E_NULL_ARGUMENT;
  HxShape &shape = f->shape;
  std::uint8_t *const start = f->compressed;
  std::int64_t at = ZUV_HEADER_SIZE;
  FeatureHeader header;

  if (HxShapeIsParametric(&shape)) {
    // The encoder is handed only a start position and no limit, so the size is asked for and
    // checked against the capacity first.
    const std::int32_t size = ZUV_parametric_xdr_size(shape.parametric);
    if (size < 0) return ZUV_E_PARAMETRIC;
    if (at + size > f->compressedCapacity) return ZUV_E_NO_MEMORY;
    unsigned char *end = S_encode_parametricShape(shape.parametric, start + at);
    if (!end) return ZUV_E_PARAMETRIC;
    at = end - start;
    if (int rc = HxsShapeRemoveParametricPts(&shape)) return ZUV_map_shape_error_to_mox(rc);
  } else {
    const std::int64_t n = std::max<std::int32_t>(shape.numPoints, 0);
    // A section needs both the array and the option. The same two flags drive the bound, the
    // writes and the header bits, and they must stay in step, because a reader derives the number
    // of values from the header.
    const bool z = shape.z && (options & ZUV_OPTION_Z);
    const bool m = shape.m && (options & ZUV_OPTION_M);
    // The whole body is checked against the reservation before a byte of it.
    if (at + points_bound(n, z, m) > f->compressedCapacity) return ZUV_E_NO_MEMORY;
    // Changes Z and M arrays too, even those the options leave out. Compressing the same shape
    // again without S_make_feature_absolute would store deltas of deltas.
    S_make_feature_relative(&shape);
    std::uint8_t *p = zuv::write_values(xy(&shape), std::size_t(2 * n), start + at);
    if (z) {
      header.sections |= ZUV_SECTION_Z;
      p = zuv::write_values(shape.z, std::size_t(n), p);
    }
    if (m) {
      header.sections |= ZUV_SECTION_M;
      p = zuv::write_values(shape.m, std::size_t(n), p);
    }
    at = p - start;
  }

  const bool cad = f->cad && f->cad->length >= 1 && (options & ZUV_OPTION_CAD);
  // Included in the annotation's reservation below, so the CAD bytes that follow it need no second
  // one.
  const std::int64_t cadBound = cad ? zuv::kVarLongBytes + f->cad->length : 0;
  if (f->annotation && (options & ZUV_OPTION_ANNOTATION)) {
    // The buffer may move here, after which start is stale. That is why at is an offset and the
    // pointers below are formed from f->compressed.
    if (int rc = reserve_exactly(*f, at + zuv::annotation_bound(*f->annotation) + cadBound)) return rc;
    header.sections |= ZUV_SECTION_ANNOTATION;
    at = zuv::write_annotation(*f->annotation, f->compressed + at, header.annotationBits) - f->compressed;
  } else if (cad) {
    if (int rc = reserve_exactly(*f, at + cadBound)) return rc;
  }
  if (cad) {
    header.sections |= ZUV_SECTION_CAD;
    // The record is its length as a varint followed by the raw bytes, so it takes at most the 5 +
    // length bytes of cadBound.
    std::uint8_t *p = zuv::varint::encode(f->cad->length, f->compressed + at);
    std::memcpy(p, f->cad->bytes, std::size_t(f->cad->length));
    at = p + f->cad->length - f->compressed;
  }

  header.shapeFlags = high_flags(shape);
  // The section is announced only for a nonzero byte; the decoder takes a missing one as flags of
  // 0. Flags 0x0300 are kept as 0x03, and the low byte is not stored.
  if (header.shapeFlags) header.sections |= ZUV_SECTION_SHAPE_FLAGS;
  header.precision = (options & ZUV_OPTION_HIGH_PRECISION) ? 1 : 0;
  // Limited to the int range before the narrowing, so an oversized body cannot wrap to a small
  // length. The test below uses the unclamped value.
  header.bodyLength = std::int32_t(std::min<std::int64_t>(at - ZUV_HEADER_SIZE, INT32_MAX));
  if (at - ZUV_HEADER_SIZE >= ZUV_BODY_LENGTH_LIMIT) return ZUV_E_TOO_MANY_POINTS;
  if (!zuv::write_header(header, f->compressed)) return ZUV_E_TOO_MANY_POINTS;
  return ZUV_OK;
}

// The caller must set the shape's numPoints before the call, since the encoder does not store the
// count of plain points. length is the number of stored bytes, not the capacity of the buffer.
HX_EXPORT int ZUV_feature_uncompress(int skip_extras, ZuvFeature *f, const ZuvLayerCoordRef *storage_ref,
                                     int32_t length) {
  if (!f || !f->compressed) return ZUV_E_NULL_ARGUMENT;
  FeatureHeader header;
  const ByteReader body = zuv::feature_body(f->compressed, length, header);
  return zuv::uncompress_body(skip_extras, f, storage_ref, header, body);
}

}  // extern "C"

int zuv::uncompress_body(int skip_extras, ZuvFeature *f, const ZuvLayerCoordRef *storage_ref,
                         const FeatureHeader &header, ByteReader body) {
  if (!body.ok()) return ZUV_E_BINARY_TOO_SMALL;
  HxShape &shape = f->shape;

  // Remembered before the next line overwrites the flags; it decides later whether an old
  // parametric block has to be freed.
  const bool wasParametric = shape.flags & HX_SHAPE_PARAMETRIC;
  shape.flags = (header.sections & ZUV_SECTION_SHAPE_FLAGS) ? std::int16_t(header.shapeFlags << 8) : 0;
  const bool parametric = shape.flags & HX_SHAPE_PARAMETRIC;
  const bool zSection = !parametric && (header.sections & ZUV_SECTION_Z);
  const bool mSection = !parametric && (header.sections & ZUV_SECTION_M);
  const std::int64_t n = shape.numPoints;
  // A count the body cannot hold is refused before the arrays grow for it.
  if (!parametric && !zuv::count_fits(n, 2 + zSection + mSection, body)) return ZUV_E_BINARY_TOO_SMALL;
  if (parametric && !zuv::parametric_count_fits(n, body)) return ZUV_E_PARAMETRIC;
  if (int rc = HxsShapeAllocate(&shape, int(n), zSection, mSection)) return ZUV_map_shape_error_to_mox(rc);
  HxsShapeSortStoreFree(&shape);

  if (parametric) {
    if (!shape.parametric) {
      // Comes from the HxsCalloc family because the block is released with HxsFree below; the two
      // must stay paired.
      shape.parametric = static_cast<HxParametricBlock *>(HxsCalloc(1, sizeof(HxParametricBlock)));
      if (!shape.parametric) return ZUV_E_NO_MEMORY;
    }
    if (!body.parametric(*shape.parametric)) return ZUV_E_PARAMETRIC;
  } else {
    // Points, Z and M are stored as deltas: they are summed as they are read.
    if (!body.varINT64_sums<2>(xy(&shape), std::size_t(2 * n))) return ZUV_E_BINARY_TOO_SMALL;
    // A reused shape that was parametric now holds plain points, so its old block goes, in keeping
    // with the new flags.
    if (wasParametric) {
      HxsFree(shape.parametric);
      shape.parametric = nullptr;
    }
  }

  const bool annoWanted = !skip_extras && (header.sections & ZUV_SECTION_ANNOTATION);
  const bool cadWanted = !skip_extras && (header.sections & ZUV_SECTION_CAD);
  const bool extras = annoWanted || cadWanted;
  // Sections have no length of their own, so Z is read not only for its own array but also to
  // reach what follows it. If only M is wanted, the Z varints are passed over without being kept.
  // If nothing behind them is wanted either, they stay unread.
  if (zSection && (shape.z || (mSection && shape.m) || extras)) {
    if (!(shape.z ? body.varINT64_sums<1>(shape.z, std::size_t(n)) : body.varINT64s(nullptr, std::size_t(n))))
      return ZUV_E_BINARY_TOO_SMALL;
  } else if (!zSection && shape.z) {
    // Overwrites what an earlier, larger or different feature may have left in the array; the same
    // goes for M below, with -1.
    std::fill_n(shape.z, std::size_t(std::max<std::int64_t>(n, 0)), 0);
  }
  if (mSection && (shape.m || extras)) {
    if (!(shape.m ? body.varINT64_sums<1>(shape.m, std::size_t(n)) : body.varINT64s(nullptr, std::size_t(n))))
      return ZUV_E_BINARY_TOO_SMALL;
  } else if (!mSection && shape.m) {
    std::fill_n(shape.m, std::size_t(std::max<std::int64_t>(n, 0)), -1);
  }
  // Without sections after the points, the body ends with them: bytes left
  // over mean the count given is smaller than the points stored.
  if (!parametric && !(header.sections & (ZUV_SECTION_ANNOTATION | ZUV_SECTION_CAD))) {
    // Checked on a copy, so body stays where it is. The two flags are the negations of the read
    // conditions above and must change with them. If 2 points are asked for and 3 are stored
    // without Z or M, the x and y of the third remain and the call is refused.
    ByteReader rest = body;
    const bool zUnread = zSection && !(shape.z || (mSection && shape.m) || extras);
    const bool mUnread = mSection && !(shape.m || extras);
    const std::size_t unread = std::size_t(n) * ((zUnread ? 1 : 0) + (mUnread ? 1 : 0));
    if (!rest.varINT64s(nullptr, unread) || rest.remaining() != 0) return ZUV_E_BINARY_TOO_SMALL;
  }

  int result = ZUV_OK;
  bool annotationRead = false;
  // CAD lies behind the annotation, so the annotation is passed over even without a place to put
  // it. With neither an annotation object nor CAD wanted, it is not touched.
  if (annoWanted && (f->annotation || cadWanted)) {
    result = zuv::read_annotation(header.annotationBits, cadWanted, body, f->annotation);
    annotationRead = f->annotation != nullptr;
    if (result) return result;
  }
  if (cadWanted && f->cad) {
    ZuvCadRecord &cad = *f->cad;
    std::int32_t size = 0;
    // The size is compared with the bytes left before realloc, so a damaged length cannot cause a
    // large allocation.
    if (!body.varLONG(size) || size < 0 || std::size_t(size) > body.remaining()) return ZUV_E_BINARY_TOO_SMALL;
    cad.length = size;
    // The buffer only grows, so records read one after another into the same object reuse it.
    if (size > cad.capacity) {
      auto *grown = static_cast<unsigned char *>(std::realloc(cad.bytes, std::size_t(size)));
      if (!grown) {
        cad.capacity = 0;
        return ZUV_E_NO_MEMORY;
      }
      cad.bytes = grown;
      cad.capacity = size;
    }
    body.bytes(cad.bytes, std::size_t(size));
  }

  // Comes last because the conversion needs summed coordinates. Precision 0 marks bytes written
  // without the high precision option; others are already on the fine grid. A parametric body
  // brought no points to convert, but the shapes of an annotation read here are converted along
  // with it.
  if (storage_ref && header.precision == 0 && (storage_ref->upgradeFlags & ZUV_UPGRADE_ON_READ)) {
    if (!parametric)
      if (int rc = S_convert_basic_to_high_precision(&shape, storage_ref)) return rc;
    if (annotationRead)
      for (HxShape *s : {f->annotation->placement, f->annotation->leader})
        if (s)
          if (int rc = S_convert_basic_to_high_precision(s, storage_ref)) return rc;
  }
  return result;
}

extern "C" {

// Without a block, the feature's own parametric description and flags decide and shape_flags is
// ignored. The shape arrays are allocated only if allocate_shape is exactly 1.
HX_EXPORT int ZUV_comp_feature_alloc2(ZuvFeature *f, int n, const HxParametricBlock *block, int options,
                                      int shape_flags, int allocate_shape) {
  if (!f) return ZUV_E_NULL_ARGUMENT;
  if (n < 0) return ZUV_E_NO_MEMORY;
  const bool ownBlock = !block;
  const HxParametricBlock *desc = ownBlock ? f->shape.parametric : block;
  const int flags = ownBlock ? f->shape.flags : shape_flags;
  const bool parametric = desc && (flags & HX_SHAPE_PARAMETRIC);
  const bool z = options & ZUV_OPTION_Z, m = options & ZUV_OPTION_M;

  if (allocate_shape == 1) {
    int count = n;
    if (parametric) {
      // The count of the description the caller gave, through a shape
      // carrying it.
      HxShape probe = f->shape;
      probe.parametric = const_cast<HxParametricBlock *>(desc);
      probe.flags = std::int16_t(flags);
      int generated = 0;
      if (int rc = HxsShapeGetNumParametricPts(&probe, 0, 0, &generated)) return ZUV_map_shape_error_to_mox(rc);
      // The larger count wins, so the arrays hold both the points asked for and those the
      // description generates.
      count = std::max(n, generated);
    }
    if (int rc = HxsShapeAllocate(&f->shape, count, z, m)) return ZUV_map_shape_error_to_mox(rc);
  }

  const std::int64_t anno = (options & ZUV_OPTION_ANNOTATION) ? ZUV_ANNO_FIXED_BYTES : 0;
  if (f->compressed) {
    std::int64_t need = ZUV_HEADER_SIZE + anno + ((options & ZUV_OPTION_CAD) ? zuv::kVarLongBytes : 0);
    if (parametric) {
      const std::int32_t size = HxsParametricShapeXDRBufferSize(desc);
      if (size < 0) return ZUV_E_PARAMETRIC;
      need += size;
    } else {
      need += points_bound(n, z, m);
    }
    // A buffer that meets the bare need is kept as it is, contents included. Only a smaller or
    // missing one goes on to the roomier size below.
    if (f->compressedCapacity >= need) return ZUV_OK;
  }
  std::int64_t size = ZUV_HEADER_SIZE + anno;
  std::int64_t points = n;
  if (parametric) {
    const std::int32_t xdr = HxsParametricShapeXDRBufferSize(ownBlock ? nullptr : desc);
    if (xdr < 0) return ZUV_E_PARAMETRIC;
    size += xdr;
    // The block stands in for the points, so only the growth reserve is added for them.
    points = 0;
  }
  // HX_SHAPE_GROWTH spare points are added so that a slightly larger feature can use the same
  // buffer. With Z but no M each one adds 30 bytes.
  size += points_bound(points + HX_SHAPE_GROWTH, z, m);
  return resize_bytes(*f, size);
}

// The null block makes the shape's own flags count, so the 0 passed for shape_flags has no effect.
HX_EXPORT int ZUV_comp_feature_alloc(ZuvFeature *f, int n, int options, int allocate_shape) {
  return ZUV_comp_feature_alloc2(f, n, nullptr, options, 0, allocate_shape);
}

// A buffer that already holds size bytes is kept without slack. Otherwise a size of 2000 with Z
// and M gives 2000 + 1000 + 500 + 500 = 4000. A negative size counts as 0, and the 64-bit sum lets
// resize_bytes refuse sizes near the int limit instead of overflowing.
HX_EXPORT int ZUV_comp_feature_alloc_by_size(ZuvFeature *f, int options, int size) {
  if (!f) return ZUV_E_NULL_ARGUMENT;
  if (f->compressed && f->compressedCapacity >= size) return ZUV_OK;
  constexpr std::int64_t kSlack = 1000, kExtraSlack = 500;
  const std::int64_t capacity = std::int64_t(std::max(size, 0)) + kSlack + ((options & ZUV_OPTION_Z) ? kExtraSlack : 0) +
                                ((options & ZUV_OPTION_M) ? kExtraSlack : 0);
  return resize_bytes(*f, capacity);
}

}  // extern "C"
