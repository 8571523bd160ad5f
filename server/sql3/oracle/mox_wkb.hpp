// Type codes of well-known binary shared by its reader, its writer and the
// binary entry points: the six kinds, their ISO Z, M and ZM families and the
// flag-bit form of nested elements.
#pragma once

#include <cstdint>

namespace mox::wkb {

// The kinds as plain type codes.
enum Kind : uint32_t {
  kPoint = 1,
  kLineString = 2,
  kPolygon = 3,
  kMultiPoint = 4,
  kMultiLineString = 5,
  kMultiPolygon = 6,
  kCollection = 7,  // read only when empty: the nil geometry
};

// ISO families: the code is family x 1000 + kind.
inline constexpr uint32_t kFamilyStep = 1000;
inline constexpr uint32_t kFamilyZ = 1, kFamilyM = 2, kFamilyZM = 3;
// Flag bits of nested elements when the caller names the outer code.
inline constexpr uint32_t kFlagZ = 0x80000000u, kFlagM = 0x40000000u;

// Bytes of a header (byte order and type code) and of a count.
inline constexpr int64_t kHeaderBytes = 5;
inline constexpr int64_t kCountBytes = 4;
inline constexpr int64_t kDoubleBytes = 8;

// Byte-order bytes: 0 and 1, also as the characters "0" and "1".
inline constexpr unsigned char kBigEndian = 0, kLittleEndian = 1;

struct Type {
  uint32_t kind = 0;  // 1 to 6
  bool z = false, m = false;
  // Ordinates of a point: x, y, then z and m as the type has them.
  int dims() const { return 2 + (z ? 1 : 0) + (m ? 1 : 0); }
  uint32_t family() const { return (z ? kFamilyZ : 0) + (m ? kFamilyM : 0); }
  uint32_t iso() const { return family() * kFamilyStep + kind; }
};

// The ISO code's kind and family; false for any other code (collections and
// flag-bit codes among them).
inline bool decode(uint32_t code, Type *t) {
  const uint32_t family = code / kFamilyStep, kind = code % kFamilyStep;
  if (family > kFamilyZM || kind < kPoint || kind > kMultiPolygon) return false;
  t->kind = kind;
  t->z = family == kFamilyZ || family == kFamilyZM;
  t->m = family == kFamilyM || family == kFamilyZM;
  return true;
}

// The single kind of the elements of a multi kind (the kind itself for
// single kinds).
inline constexpr uint32_t element_kind(uint32_t kind) {
  return kind >= kMultiPoint ? kind - 3 : kind;
}

// The plain kind of a shape entity; 0 for an entity that has none.
inline constexpr uint32_t kind_of_entity(int entity) {
  switch (entity) {
    case 1: return kPoint;
    case 2:
    case 4: return kLineString;
    case 8: return kPolygon;
    case 257: return kMultiPoint;
    case 258:
    case 260: return kMultiLineString;
    case 264: return kMultiPolygon;
    default: return 0;
  }
}

// The entity a kind is stored as: multi kinds keep the multipart bit
// however many parts they hold; 0 (nil) for any other kind.
inline constexpr int16_t entity_of_kind(uint32_t kind) {
  switch (kind) {
    case kPoint: return 1;
    case kMultiPoint: return 1 | 256;
    case kLineString: return 4;
    case kMultiLineString: return 4 | 256;
    case kPolygon: return 8;
    case kMultiPolygon: return 8 | 256;
    default: return 0;
  }
}

}  // namespace mox::wkb
