// Type codes of well-known binary and the size rule shared with the
// database layer's writer.
#ifndef HX_FORMATS_WKB_CODES_HPP
#define HX_FORMATS_WKB_CODES_HPP

#include <cstdint>

#include "hx_shape_flags.h"

namespace hx::formats::wkb {

// The plain codes of the six kinds; the element of a multi kind is its code
// minus 3.
enum class Kind : uint32_t { Point = 1, Line = 2, Polygon = 3, MultiPoint = 4, MultiLine = 5, MultiPolygon = 6 };

inline constexpr uint32_t kFlagZ = 0x80000000u;
inline constexpr uint32_t kFlagM = 0x40000000u;
// ISO codes add 1000 for Z, 2000 for M.
inline constexpr uint32_t kIsoZ = 1000, kIsoM = 2000;

// The header's byte order byte: 0 or "0" big-endian, 1 or "1" little-endian.
inline constexpr int kBigEndian = 0, kLittleEndian = 1;
inline int byteOrderOf(unsigned char b) {
  if (b == 0 || b == '0') return kBigEndian;
  if (b == 1 || b == '1') return kLittleEndian;
  return -1;
}

struct TypeCode {
  Kind kind;
  bool hasZ;
  bool hasM;
  bool operator==(const TypeCode &) const = default;
};

// A code of the accepted table, in either notation; false for any other
// (the geometry collection 7 among them).
inline bool decode(uint32_t code, TypeCode *out) {
  uint32_t base = code & ~(kFlagZ | kFlagM);
  bool z = (code & kFlagZ) != 0, m = (code & kFlagM) != 0;
  if (!z && !m) {
    if (base / 1000 > 3) return false;
    z = (base / 1000 & 1) != 0;
    m = (base / 1000 & 2) != 0;
    base %= 1000;
  }
  if (base < 1 || base > 6) return false;
  *out = TypeCode{static_cast<Kind>(base), z, m};
  return true;
}

inline uint32_t isoCode(Kind kind, bool z, bool m) {
  return static_cast<uint32_t>(kind) + (z ? kIsoZ : 0) + (m ? kIsoM : 0);
}

inline uint32_t flagCode(Kind kind, bool z, bool m) {
  return static_cast<uint32_t>(kind) | (z ? kFlagZ : 0) | (m ? kFlagM : 0);
}

inline bool isMulti(Kind kind) { return static_cast<uint32_t>(kind) >= 4; }

inline Kind elementOf(Kind kind) {
  return isMulti(kind) ? static_cast<Kind>(static_cast<uint32_t>(kind) - 3) : kind;
}

// The kind a shape of this entity is written as; false for an entity that
// has none (nil included).
inline bool kindOfEntity(int entity, Kind *out) {
  switch (entity) {
    case HX_ENTITY_POINT: *out = Kind::Point; return true;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: *out = Kind::Line; return true;
    case HX_ENTITY_AREA: *out = Kind::Polygon; return true;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: *out = Kind::MultiPoint; return true;
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART: *out = Kind::MultiLine; return true;
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: *out = Kind::MultiPolygon; return true;
    default: return false;
  }
}

// The size rule, in 64 bits. e ordinates per point, n points without
// separators, r rings (lines of a line shape), p parts. Each nested line
// or polygon is counted 4e + 1 bytes for its header and count, which are
// 9: exact without Z and M, an upper bound with them. The database layer
// sizes its buffers by this rule, so it stays as it is.
inline int64_t sizeRule(int entity, int64_t e, int64_t n, int64_t r, int64_t p) {
  switch (entity) {
    case HX_ENTITY_NIL: return 9;
    case HX_ENTITY_POINT: return 5 + 8 * e;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: return 9 + 8 * e * n;
    case HX_ENTITY_AREA: return 9 + 4 * r + 8 * e * n;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: return 9 + n * (5 + 8 * e);
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART: return 9 + (4 * e + 1) * r + 8 * e * n;
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: return 9 + (4 * e + 1) * p + 4 * r + 8 * e * n;
    default: return 5;
  }
}

}  // namespace hx::formats::wkb

#endif
