// The SQL Server geometry serialisation, version 1: field sizes, flags,
// figure attributes, shape types and the size of a shape's serialisation.
#ifndef HX_FORMATS_SQLSERVER_LAYOUT_HPP
#define HX_FORMATS_SQLSERVER_LAYOUT_HPP

#include <cstdint>

#include "hx_shape_flags.h"

namespace hx::formats::sqlserver {

inline constexpr unsigned char kVersion = 1;

inline constexpr unsigned char kFlagZ = 0x01;
inline constexpr unsigned char kFlagM = 0x02;
inline constexpr unsigned char kFlagValid = 0x04;
inline constexpr unsigned char kFlagSinglePoint = 0x08;
inline constexpr unsigned char kFlagSingleSegment = 0x10;

// Figure attributes: the first ring of each polygon, its other rings, and
// every line or point.
inline constexpr unsigned char kExteriorRing = 2;
inline constexpr unsigned char kInteriorRing = 0;
inline constexpr unsigned char kStroke = 1;

enum ShapeType : unsigned char {
  kPoint = 1,
  kLineString = 2,
  kPolygon = 3,
  kMultiPoint = 4,
  kMultiLineString = 5,
  kMultiPolygon = 6
};
// A collection's members are of its single type.
inline constexpr unsigned char kMultiOffset = 3;

// srid and version, flags; n; a figure; a shape.
inline constexpr int64_t kHeaderBytes = 6;
inline constexpr int64_t kCountBytes = 4;
inline constexpr int64_t kFigureBytes = 5;
inline constexpr int64_t kShapeBytes = 9;
inline constexpr int kNoParent = -1;

// The single type of an entity's class; 0 for nil and unknown entities.
inline ShapeType singleTypeOf(int entity) {
  if (entity & HX_ENTITY_POINT) return kPoint;
  if (entity & (HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE)) return kLineString;
  if (entity & HX_ENTITY_AREA) return kPolygon;
  return ShapeType{};
}

// What a shape's serialisation holds: totalPoints counts separators, n
// does not; r figures, p parts.
struct Extent {
  int entity;
  int totalPoints;
  int64_t n, r, p;
  bool hasZ, hasM;

  // Any shape of one point is a single point, a line of two a single
  // segment: neither has counts or tables.
  bool singlePoint() const { return totalPoints == 1; }
  bool singleSegment() const {
    return totalPoints == 2 && (entity == HX_ENTITY_LINE || entity == HX_ENTITY_SIMPLE_LINE);
  }
  bool nil() const { return entity == HX_ENTITY_NIL; }
  // A collection row leads the shape table of a shape of several parts.
  bool collection() const { return p > 1; }
  int64_t shapes() const { return nil() ? 1 : p + (collection() ? 1 : 0); }

  unsigned char flags() const {
    return static_cast<unsigned char>((hasZ ? kFlagZ : 0) | (hasM ? kFlagM : 0) | kFlagValid |
                                      (singlePoint() ? kFlagSinglePoint : 0) |
                                      (singleSegment() ? kFlagSingleSegment : 0));
  }
  int64_t pointBytes() const { return n * (16 + (hasZ ? 8 : 0) + (hasM ? 8 : 0)); }
  int64_t size() const {
    if (singlePoint() || singleSegment()) return kHeaderBytes + pointBytes();
    return kHeaderBytes + kCountBytes + pointBytes() + kCountBytes + kFigureBytes * r + kCountBytes +
           kShapeBytes * shapes();
  }
};

}  // namespace hx::formats::sqlserver

#endif
