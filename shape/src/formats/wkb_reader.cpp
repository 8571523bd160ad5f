// Reader of well-known binary. Every nested geometry carries its own byte
// order. The bounded form checks each count against the bytes left before
// anything is allocated or read; running point totals are kept in 64 bits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "shape/src/formats/byte_input.hpp"
#include "shape/src/formats/wkb_codes.hpp"

namespace {

using namespace hx::formats::wkb;

// A read position and the bytes behind it, with the header of a geometry.
class Input : public hx::formats::ByteInput {
 public:
  using ByteInput::ByteInput;

  int u32(int order, uint32_t *out) { return values(order, 1, out); }
  int doubles(int order, int count, double *out) { return values(order, count, out); }

  // The byte order byte and the type code it governs.
  int header(int *order, uint32_t *code) {
    unsigned char b;
    if (int rc = byte(&b)) return rc;
    *order = byteOrderOf(b);
    if (*order < 0) return HX_E_INVALID_BYTE_ORDER;
    return u32(*order, code);
  }

  // The first uint32 of a body, left unread.
  int peekU32(int order, uint32_t *out) const {
    Input copy = *this;
    return copy.u32(order, out);
  }
};

int ordinates(const TypeCode &t) { return 2 + (t.hasZ ? 1 : 0) + (t.hasM ? 1 : 0); }

// Points converted per block: one read, one conversion call.
constexpr int kBlock = 128;

// count interleaved points x, y[, z][, m] into the shape's arrays from
// index at on. A NaN z is refused, a NaN m is a missing measure.
int readPoints(Input &in, int order, const TypeCode &t, int count, HxShape *shape, int64_t at) {
  const int e = ordinates(t);
  if (int rc = in.need(8 * static_cast<uint64_t>(e) * static_cast<uint64_t>(count))) return rc;
  const HxCoordRef *ref = shape->coordRef;
  HxSimplePoint xy[kBlock];
  double raw[4 * kBlock];
  for (int done = 0; done < count;) {
    const int k = std::min(kBlock, count - done);
    if (e == 2) {
      if (int rc = in.doubles(order, 2 * k, &xy[0].x)) return rc;
    } else {
      if (int rc = in.doubles(order, e * k, raw)) return rc;
      for (int i = 0; i < k; ++i) xy[i] = HxSimplePoint{raw[e * i], raw[e * i + 1]};
    }
    const int64_t base = at + done;
    if (int rc = HxsSimplePointsToSystem(ref, k, xy, nullptr, nullptr, shape->points + base, nullptr, nullptr))
      return rc;
    if (t.hasZ) {
      for (int i = 0; i < k; ++i) {
        const double v = raw[e * i + 2];
        if (std::isnan(v)) return HX_E_COORD_OUT_OF_BOUNDS;
        if (int rc = HxsValueToSystem(ref->falseZ, ref->zUnits, v, &shape->z[base + i])) return rc;
      }
    }
    if (t.hasM) {
      const int at = t.hasZ ? 3 : 2;
      for (int i = 0; i < k; ++i)
        if (int rc = HxsValueToSystem(ref->falseM, ref->mUnits, raw[e * i + at], &shape->m[base + i])) return rc;
    }
    done += k;
  }
  return 0;
}

// Room for n points with the code's Z and M arrays; growth doubles so that
// many short lines or rings do not copy the arrays once each.
int room(HxShape *shape, const TypeCode &t, int64_t n) {
  if (n > INT32_MAX) return HX_E_TOO_MANY_POINTS;
  if (n <= shape->capacity && (!t.hasZ || shape->z) && (!t.hasM || shape->m)) return 0;
  // A Z or M array alone is made at the present capacity.
  const int64_t cap = shape->capacity;
  const int64_t grown = n <= cap ? cap : std::min<int64_t>(INT32_MAX, std::max<int64_t>(n, 2 * cap));
  return HxsShapeAllocate(shape, static_cast<int>(grown), t.hasZ ? 1 : 0, t.hasM ? 1 : 0);
}

void separator(HxShape *shape, int64_t at) {
  shape->points[at] = HxSimpleIntPoint{-1, 0};
  if (shape->z) shape->z[at] = 0;
  if (shape->m) shape->m[at] = -1;
}

// The next nested header, which must name the element kind in the
// collection's flavour (either notation).
int nestedHeader(Input &in, const TypeCode &element, int *order) {
  uint32_t code;
  if (int rc = in.header(order, &code)) return rc;
  TypeCode t;
  if (!decode(code, &t) || !(t == element)) return HX_E_INVALID_ENTITY_TYPE;
  return 0;
}

int readPoint(Input &in, int order, const TypeCode &t, HxShape *shape) {
  if (int rc = room(shape, t, 1)) return rc;
  if (int rc = readPoints(in, order, t, 1, shape, 0)) return rc;
  shape->numPoints = 1;
  shape->entity = HX_ENTITY_POINT;
  return 0;
}

int readMultipoint(Input &in, int order, const TypeCode &t, HxShape *shape) {
  uint32_t n;
  if (int rc = in.u32(order, &n)) return rc;
  if (int rc = in.need(static_cast<uint64_t>(n) * (5 + 8 * static_cast<uint64_t>(ordinates(t))))) return rc;
  if (int rc = room(shape, t, n)) return rc;
  const TypeCode element{Kind::Point, t.hasZ, t.hasM};
  for (uint32_t i = 0; i < n; ++i) {
    int pointOrder;
    if (int rc = nestedHeader(in, element, &pointOrder)) return rc;
    if (int rc = readPoints(in, pointOrder, t, 1, shape, i)) return rc;
  }
  shape->numPoints = static_cast<int32_t>(n);
  shape->entity = static_cast<int16_t>(n > 1 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : HX_ENTITY_POINT);
  return 0;
}

// A linestring, or every linestring of a multilinestring joined by
// separators; verified as a simple line, else as a line.
int readLines(Input &in, int order, const TypeCode &t, bool multi, HxShape *shape) {
  uint32_t lines = 1;
  int lineOrder = order;
  const TypeCode element{Kind::Line, t.hasZ, t.hasM};
  if (multi) {
    if (int rc = in.u32(order, &lines)) return rc;
    if (lines == 0) return HX_E_INVALID_NUM_PARTS;
    if (int rc = nestedHeader(in, element, &lineOrder)) return rc;
  }
  int64_t total = 0;
  for (uint32_t i = 0; i < lines; ++i) {
    if (i > 0) {
      separator(shape, total);
      shape->numPoints = static_cast<int32_t>(++total);
      if (int rc = nestedHeader(in, element, &lineOrder)) return rc;
    }
    uint32_t count;
    if (int rc = in.u32(lineOrder, &count)) return rc;
    if (count < 2) return HX_E_TOO_FEW_POINTS;
    if (int rc = in.need(8 * static_cast<uint64_t>(ordinates(t)) * count)) return rc;
    if (int rc = room(shape, t, total + count + 1)) return rc;
    if (int rc = readPoints(in, lineOrder, t, static_cast<int>(count), shape, total)) return rc;
    total += count;
    shape->numPoints = static_cast<int32_t>(total);
  }
  shape->entity = HX_ENTITY_SIMPLE_LINE;
  if (HxsShapeVerify(shape) == 0) return 0;
  shape->entity = HX_ENTITY_LINE;
  return HxsShapeVerify(shape);
}

// A polygon or multipolygon: rings follow one another, a separator between
// polygons makes each a part of its own.
int readRings(Input &in, int order, const TypeCode &t, bool multi, HxShape *shape) {
  uint32_t polygons = 1;
  int polyOrder = order;
  const TypeCode element{Kind::Polygon, t.hasZ, t.hasM};
  shape->entity = HX_ENTITY_AREA;
  if (multi) {
    if (int rc = in.u32(order, &polygons)) return rc;
    shape->entity = static_cast<int16_t>(polygons < 2 ? HX_ENTITY_AREA : HX_ENTITY_AREA | HX_ENTITY_MULTIPART);
    if (int rc = nestedHeader(in, element, &polyOrder)) return rc;
  }
  int64_t total = 0;
  for (uint32_t p = 0; p < polygons; ++p) {
    if (p > 0) {
      if (int rc = room(shape, t, total + 1)) return rc;
      separator(shape, total);
      shape->numPoints = static_cast<int32_t>(++total);
      if (int rc = nestedHeader(in, element, &polyOrder)) return rc;
    }
    uint32_t rings;
    if (int rc = in.u32(polyOrder, &rings)) return rc;
    if (rings == 0) return HX_E_INVALID_NUM_PARTS;
    for (uint32_t r = 0; r < rings; ++r) {
      uint32_t count;
      if (int rc = in.u32(polyOrder, &count)) return rc;
      if (count < 4) return HX_E_TOO_FEW_POINTS;
      if (int rc = in.need(8 * static_cast<uint64_t>(ordinates(t)) * count)) return rc;
      const int64_t next = total + count;
      // Parsing may split rings: room for five points per three.
      if (int rc = room(shape, t, next / 3 * 5 + 5)) return rc;
      if (int rc = readPoints(in, polyOrder, t, static_cast<int>(count), shape, total)) return rc;
      total = next;
      shape->numPoints = static_cast<int32_t>(total);
    }
  }
  return 0;
}

// The format says which ring is which: each polygon's outer ring first,
// then its holes. They are verified as given; ordering the rings by
// containment would read a hole outside its outer ring as a part, or a
// polygon inside another as a hole, instead of refusing them.
int readAreas(const Input &start, int order, const TypeCode &t, bool multi, HxShape *shape) {
  Input in = start;
  if (int rc = readRings(in, order, t, multi, shape)) return rc;
  return HxsShapeVerify(shape);
}

int readWkb(const unsigned char *wkb, size_t length, int *typeCode, HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (wkb == nullptr || typeCode == nullptr || shape->coordRef == nullptr) return HX_E_NULL_ARGUMENT;
  HxsFree(shape->z);
  HxsFree(shape->m);
  shape->z = shape->m = nullptr;
  HxsShapeMakeEmpty(shape);

  Input in(wkb, length);
  int order;
  uint32_t code;
  if (int rc = in.header(&order, &code)) return rc;
  *typeCode = static_cast<int>(code);
  TypeCode t;
  if (!decode(code, &t)) return HX_E_INVALID_ENTITY_TYPE;
  if (t.kind != Kind::Point) {
    uint32_t first;
    if (int rc = in.peekU32(order, &first)) return rc;
    if (first == 0) return 0;  // empty: nil
  }
  switch (t.kind) {
    case Kind::Point: return readPoint(in, order, t, shape);
    case Kind::MultiPoint: return readMultipoint(in, order, t, shape);
    case Kind::Line:
    case Kind::MultiLine: return readLines(in, order, t, t.kind == Kind::MultiLine, shape);
    default: return readAreas(in, order, t, t.kind == Kind::MultiPolygon, shape);
  }
}

// The documented form is given no length and trusts the counts.
constexpr size_t kTrustedLength = SIZE_MAX;

}  // namespace

extern "C" {

int HxShapeFromWkb(const unsigned char *wkb, int *typeCode, HxShape *shape) {
  return readWkb(wkb, kTrustedLength, typeCode, shape);
}

int HxShapeFromWkbLen(const unsigned char *wkb, size_t length, int *typeCode, HxShape *shape) {
  return readWkb(wkb, length, typeCode, shape);
}

}  // extern "C"
