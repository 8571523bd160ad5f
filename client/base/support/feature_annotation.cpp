// The annotation and CAD sections of a compressed feature: fixed-width
// numbers little-endian on every host, shapes as delta varints like the body.
#include <algorithm>
#include <bit>
#include <utility>
#include <cstdlib>
#include <cstring>

#include "client/base/support/feature_codec.hpp"
#include "hx_status.h"
#include "hxs_shape.h"
#include "varint_core.hpp"
#include "zuv_status.h"

namespace {

// Reversing bytes is its own inverse, so one function serves both directions: a big-endian host
// stores 0x01020304 as 04 03 02 01 and gets the number back by the same call. Going through a byte
// array lets it take doubles as well as integers.
template <class T>
T swapped(T value) {
  if constexpr (std::endian::native == std::endian::little) return value;
  unsigned char b[sizeof(T)];
  std::memcpy(b, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  std::memcpy(&value, b, sizeof(T));
  return value;
}

// Copies with memcpy because dst follows varints of varying length and may be unaligned. Nothing
// is checked here: the bytes of annotation_bound must be reserved first.
template <class T>
std::uint8_t *put_le(T value, std::uint8_t *dst) {
  value = swapped(value);
  std::memcpy(dst, &value, sizeof(T));
  return dst + sizeof(T);
}

// Bits of one annotation shape: present, with Z, with M.
struct ShapeBits {
  // These bits travel beside the section, not in it, so a reader must be given them to know which
  // shapes and values are stored.
  std::int32_t present, z, m;
};
constexpr ShapeBits kPlacement{ZUV_ANNO_PLACEMENT, ZUV_ANNO_PLACEMENT_Z, ZUV_ANNO_PLACEMENT_M};
constexpr ShapeBits kLeader{ZUV_ANNO_LEADER, ZUV_ANNO_LEADER_Z, ZUV_ANNO_LEADER_M};

// An absent shape costs nothing. Otherwise ten bytes cover the entity and the count, and each
// value takes its worst case: 4 points with Z but no M need 10 + 4 * (20 + 10) = 130. A negative
// count is taken as 0, as in write_shape, so bound and writer agree.
std::int64_t shape_bound(const HxShape *s) {
  if (!s) return 0;
  const std::int64_t n = s->numPoints > 0 ? s->numPoints : 0;
  return 2 * zuv::kVarLongBytes +
         n * (zuv::kPointBytes + (s->z ? zuv::kValueBytes : 0) + (s->m ? zuv::kValueBytes : 0));
}

std::uint8_t *write_shape(HxShape *s, const ShapeBits &b, std::uint8_t *p, std::int32_t &bits) {
  if (!s) return p;
  bits |= b.present;
  const std::int32_t n = s->numPoints > 0 ? s->numPoints : 0;
  p = zuv::varint::encode(std::int32_t(s->entity), p);
  p = zuv::varint::encode(n, p);
  // The deltas must be in place before the first value is written. The caller's shape stays in
  // that form afterwards, Z and M included.
  S_make_feature_relative(s);
  p = zuv::write_values(reinterpret_cast<const std::int64_t *>(s->points), std::size_t(2) * n, p);
  if (s->z) {
    bits |= b.z;
    p = zuv::write_values(s->z, std::size_t(n), p);
  }
  if (s->m) {
    bits |= b.m;
    p = zuv::write_values(s->m, std::size_t(n), p);
  }
  return p;
}

// One annotation shape into its slot, made when empty. A negative entity or
// count, or a count the bytes cannot hold, is refused.
int read_shape(bool z, bool m, zuv::ByteReader &reader, HxShape *&slot) {
  if (!slot)
    if (int rc = HxShapeCreate(nullptr, &slot)) return ZUV_map_shape_error_to_mox(rc);
  std::int32_t entity = 0, n = 0;
  // Each value takes at least one byte, so 5 points with Z and M need 20 bytes left, or the shape
  // is refused before its arrays grow.
  if (!reader.varLONG(entity) || !reader.varLONG(n) || entity < 0 || entity > 0xFFFF ||
      !zuv::count_fits(n, 2 + z + m, reader))
    return ZUV_E_BINARY_TOO_SMALL;
  HxShape &s = *slot;
  s.entity = std::int16_t(std::uint16_t(entity));
  if (int rc = HxsShapeAllocate(&s, n, z, m)) return ZUV_map_shape_error_to_mox(rc);
  // S_make_feature_absolute takes its count from here, so this must be set before the sums below.
  s.numPoints = n;
  if (!reader.varINT64s(reinterpret_cast<std::int64_t *>(s.points), std::size_t(2) * n))
    return ZUV_E_BINARY_TOO_SMALL;
  if (z) {
    if (!reader.varINT64s(s.z, std::size_t(n))) return ZUV_E_BINARY_TOO_SMALL;
  } else if (s.z) {
    // The slot may hold an array from an earlier read. Zeros replace its old values, and summing
    // them later leaves them zero.
    std::fill_n(s.z, n, 0);
  }
  if (m) {
    if (!reader.varINT64s(s.m, std::size_t(n))) return ZUV_E_BINARY_TOO_SMALL;
  } else if (s.m) {
    std::fill_n(s.m, n, -1);
  }
  // M is summed only if it was stored: the filler would otherwise run -1, -2, -3 instead of
  // staying -1 at each point.
  S_make_feature_absolute(&s, m);
  return ZUV_OK;
}

// Varints have no fixed width, so even an unwanted shape is walked value by value, with a null
// target. The bits decide how many there are: Z without M gives 3 per point.
bool skip_shape(std::int32_t bits, const ShapeBits &b, zuv::ByteReader &reader) {
  if (!(bits & b.present)) return true;
  std::int32_t entity = 0, n = 0;
  const std::size_t per = 2 + ((bits & b.z) ? 1 : 0) + ((bits & b.m) ? 1 : 0);
  if (!reader.varLONG(entity) || !reader.varLONG(n) || !zuv::count_fits(n, per, reader)) return reader.fail();
  return reader.varINT64s(nullptr, std::size_t(n) * per);
}

// Clearing the slot lets a later read_shape see it as empty and create a new shape.
void release_shape(HxShape *&slot) {
  HxShapeFree(slot);
  slot = nullptr;
}

// The symbol block field by field, in the stored order.
template <class Visit>
void each_symbol_field(ZuvSymbolBlock &s, Visit visit) {
  // Writer and reader share this walk, so their field order cannot drift apart. The widths visited
  // must add up to ZUV_SYMBOL_BYTES, which annotation_bound reserves and read_annotation skips by.
  visit(s.i0);
  visit(s.i1);
  for (auto &v : s.s0) visit(v);
  for (auto &v : s.s1) visit(v);
  visit(s.d0);
  visit(s.d1);
}

}  // namespace

namespace zuv {

std::int64_t annotation_bound(const ZuvAnnotation &a) {
  return ZUV_ANNO_FIXED_BYTES + (a.symbol ? ZUV_SYMBOL_BYTES : 0) + shape_bound(a.placement) + shape_bound(a.leader);
}

// The stored order is three varints, a symbol flag of 0 or 1, the symbol fields if any, the
// doubles, placement, leader. The bits are complete only once both shapes are out, so the header
// has to be written after this.
std::uint8_t *write_annotation(ZuvAnnotation &a, std::uint8_t *p, std::int32_t &bits) {
  bits = 0;
  for (std::int32_t v : a.values) p = varint::encode(v, p);
  p = varint::encode(std::int32_t(a.symbol ? 1 : 0), p);
  if (a.symbol) {
    ZuvSymbolBlock copy = *a.symbol;
    each_symbol_field(copy, [&p](auto &field) { p = put_le(field, p); });
  }
  for (double d : a.doubles) p = put_le(d, p);
  p = write_shape(a.placement, kPlacement, p, bits);
  p = write_shape(a.leader, kLeader, p, bits);
  return p;
}

int read_annotation(std::int32_t bits, bool more_follows, ByteReader &reader, ZuvAnnotation *a) {
  std::int32_t values[3], symbol = 0;
  for (std::int32_t &v : values) reader.varLONG(v);
  if (!reader.varLONG(symbol) || (symbol != 0 && symbol != 1)) return ZUV_E_BINARY_TOO_SMALL;
  if (!a) {
    // With nothing wanted after it, the rest of the section is left unread: the reader stops just
    // behind the symbol flag, not at the section's end.
    if (!more_follows) return ZUV_OK;
    if (!reader.skip((symbol ? ZUV_SYMBOL_BYTES : 0) + kAnnoDoublesBytes) || !skip_shape(bits, kPlacement, reader) ||
        !skip_shape(bits, kLeader, reader))
      return ZUV_E_BINARY_TOO_SMALL;
    return ZUV_OK;
  }
  // Copied only now, so a bad symbol flag leaves the caller's annotation as it was.
  std::memcpy(a->values, values, sizeof values);
  if (symbol) {
    if (!a->symbol) {
      a->symbol = static_cast<ZuvSymbolBlock *>(std::calloc(1, sizeof(ZuvSymbolBlock)));
      if (!a->symbol) return ZUV_E_NO_MEMORY;
    }
    each_symbol_field(*a->symbol, [&reader](auto &field) { reader.little_endian(field); });
  } else {
    std::free(a->symbol);
    a->symbol = nullptr;
  }
  for (double &d : a->doubles) reader.little_endian(d);
  // One check stands for all the fixed-width reads above, whose results are not looked at one by
  // one.
  if (!reader.ok()) return ZUV_E_BINARY_TOO_SMALL;
  // Placement comes before leader, as written. A shape whose bit is clear is freed, so a reused
  // annotation does not keep one from an earlier feature.
  for (auto [b, slot] : {std::pair{kPlacement, &a->placement}, std::pair{kLeader, &a->leader}}) {
    if (bits & b.present) {
      if (int rc = read_shape(bits & b.z, bits & b.m, reader, *slot)) return rc;
    } else {
      release_shape(*slot);
    }
  }
  return ZUV_OK;
}

}  // namespace zuv

extern "C" {

HX_EXPORT int ZUV_uncompress_anno(int bits, int more_follows, const unsigned char **cursor, const unsigned char *end,
                                  ZuvAnnotation *annotation) {
  if (!cursor || !*cursor || !end) return ZUV_E_NULL_ARGUMENT;
  zuv::ByteReader reader(*cursor, end);
  int rc = zuv::read_annotation(bits, more_follows, reader, annotation);
  // A failed reader leaves the cursor at the section's start. Other errors, such as a symbol flag
  // of 2, can still move it, so the return code and not the cursor tells success.
  if (reader.ok()) *cursor = reader.cursor();
  return rc;
}

// To and from storage are the same operation, and on a little-endian host neither changes
// anything.
HX_EXPORT void S_int_to_storage(int32_t *v) { *v = swapped(*v); }
HX_EXPORT void S_int_from_storage(int32_t *v) { *v = swapped(*v); }
HX_EXPORT void S_short_to_storage(int count, int16_t *v) {
  for (int i = 0; i < count; ++i) v[i] = swapped(v[i]);
}
HX_EXPORT void S_short_from_storage(int count, int16_t *v) {
  for (int i = 0; i < count; ++i) v[i] = swapped(v[i]);
}
HX_EXPORT void S_double_to_storage(double *v) { *v = swapped(*v); }
HX_EXPORT void S_double_from_storage(double *v) { *v = swapped(*v); }

}  // extern "C"
