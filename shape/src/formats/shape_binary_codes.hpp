// Type codes and sizes of the shape binary record, one table for reader
// and writer.
#ifndef HX_FORMATS_SHAPE_BINARY_CODES_HPP
#define HX_FORMATS_SHAPE_BINARY_CODES_HPP

#include <cstdint>

#include "hx_shape_flags.h"

namespace hx::formats::binary {

// Translates between the record's type codes and a geometry kind with Z and M flags, and works out
// a record's length in bytes. The writer goes from an entity through kindOfEntity to recordSize
// and typeCodeOf; the reader takes a stored code to findCode and lets the row steer the rest of
// the read. Both lookups scan kCodes from the front.
enum class Kind { Nil, Point, Multipoint, Polyline, Polygon, Invalid };

struct CodeRow {
  int32_t code;
  Kind kind;
  bool hasZ;
  bool hasM;
};

// Codes listed first are the ones written; the last two are read only.
inline constexpr CodeRow kCodes[] = {
    {0, Kind::Nil, false, false},         {1, Kind::Point, false, false},
    {9, Kind::Point, true, false},        {11, Kind::Point, true, true},
    {21, Kind::Point, false, true},       {8, Kind::Multipoint, false, false},
    {20, Kind::Multipoint, true, false},  {18, Kind::Multipoint, true, true},
    {28, Kind::Multipoint, false, true},  {3, Kind::Polyline, false, false},
    {10, Kind::Polyline, true, false},    {13, Kind::Polyline, true, true},
    {23, Kind::Polyline, false, true},    {5, Kind::Polygon, false, false},
    {19, Kind::Polygon, true, false},     {15, Kind::Polygon, true, true},
    {25, Kind::Polygon, false, true},     {0x20000032, Kind::Polyline, false, false},
    {0x20000033, Kind::Polygon, false, false},
};

// Returns a row of the static table, which the caller must not free, or null for an unlisted code.
inline const CodeRow *findCode(int32_t code) {
  for (const CodeRow &row : kCodes)
    if (row.code == code) return &row;
  return nullptr;
}

// The first match wins, so a polyline without Z and M gives 3, not 0x20000032 further down.
// Invalid has no row and gives 0, the same as Nil, so callers must reject it beforehand.
inline int32_t typeCodeOf(Kind kind, bool hasZ, bool hasM) {
  for (const CodeRow &row : kCodes)
    if (row.kind == kind && (row.hasZ == hasZ || kind == Kind::Nil) && (row.hasM == hasM || kind == Kind::Nil))
      return row.code;
  return 0;
}

inline Kind kindOfEntity(int entity) {
  switch (entity) {
    case HX_ENTITY_NIL: return Kind::Nil;
    case HX_ENTITY_POINT: return Kind::Point;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: return Kind::Multipoint;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE:
    case HX_ENTITY_LINE | HX_ENTITY_MULTIPART:
    case HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART: return Kind::Polyline;
    case HX_ENTITY_AREA:
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: return Kind::Polygon;
    // The cases compare the whole value, so an entity with any further bit set ends here.
    default: return Kind::Invalid;
  }
}

// Bytes of the record in 64 bits: the counts come from outside.
inline int64_t recordSize(Kind kind, bool hasZ, bool hasM, int64_t parts, int64_t points) {
  const int64_t sections = (hasZ ? 1 : 0) + (hasM ? 1 : 0);
  switch (kind) {
    case Kind::Point: return 20 + 8 * sections;
    case Kind::Multipoint: return 40 + 16 * points + sections * (16 + 8 * points);
    case Kind::Polyline:
    // 44 is the code (4), the extent (32) and two counts (8). One ring of 5 points with Z takes 44
    // + 4 + 80 + 56 = 184 bytes.
    case Kind::Polygon: return 44 + 4 * parts + 16 * points + sections * (16 + 8 * points);
    default: return 4;
  }
}

}  // namespace hx::formats::binary

#endif
