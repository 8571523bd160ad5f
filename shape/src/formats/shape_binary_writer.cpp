// Writer of the shape binary record: a type code, then the geometry in
// world coordinates; sections of Z and M values follow the points.
#include <cmath>
#include <cstdint>

#include "hx_binary.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "shape/src/formats/byte_order.hpp"
#include "shape/src/formats/shape_binary_codes.hpp"

namespace {

using hx::formats::putValues;
using namespace hx::formats::binary;

// Turns a shape into a binary record in the caller's buffer, or reports how many bytes that record
// takes. Both paths start in layoutOf, which settles kind, counts and size; writeShape then
// compares the size with the buffer, fetches the coordinates and sends them through a Writer in
// record order. The Writer checks no bounds, so what is written must match recordSize byte for
// byte.
struct Layout {
  Kind kind = Kind::Nil;
  bool hasZ = false;
  bool hasM = false;
  int points = 0;  // without separators
  int parts = 0;   // rings of an area, lines of a line shape
  int64_t size = 4;
};

int layoutOf(HxShape *shape, Layout *out) {
  // Runs before the type and the counts are read, so that they describe the shape as this call
  // leaves it.
  if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;
  int entity = 0;
  if (int rc = HxShapeGetType(shape, &entity)) return rc;
  Layout l;
  l.kind = kindOfEntity(entity);
  // The Layout handed back here keeps its default size of 4, which HxShapeGetBinarySize then
  // reports.
  if (l.kind == Kind::Invalid) {
    *out = l;
    return HX_E_INVALID_ENTITY_TYPE;
  }
  if (l.kind != Kind::Nil) {
    l.hasZ = shape->z != nullptr;
    l.hasM = shape->m != nullptr;
    if (int rc = HxShapeGetNumPoints(shape, 0, 0, &l.points)) return rc;
    int parts = 0, rings = 0;
    if (l.kind == Kind::Polyline || l.kind == Kind::Polygon) {
      if (int rc = HxsShapeGetPartCounts(shape, &parts, &rings)) return rc;
      // A polygon record lists ring starts, so an area of one part with one hole counts 2 here,
      // not 1.
      l.parts = l.kind == Kind::Polygon ? rings : parts;
    }
  }
  l.size = recordSize(l.kind, l.hasZ, l.hasM, l.parts, l.points);
  *out = l;
  return 0;
}

// Relies on putValues to move cursor_ past what it wrote, so the order of calls is the order of
// the fields in the record.
class Writer {
 public:
  Writer(unsigned char *buffer, int byteOrder) : cursor_(buffer), order_(byteOrder) {}
  void ints(const int32_t *v, int n) { putValues(&cursor_, order_, n, v); }
  void doubles(const double *v, int n) { putValues(&cursor_, order_, n, v); }
  void integer(int32_t v) { ints(&v, 1); }
  void range(double lo, double hi) {
    const double r[2] = {lo, hi};
    doubles(r, 2);
  }

 private:
  unsigned char *cursor_;
  int order_;
};

int writeShape(HxShape *shape, int bufferSize, int *recordSize, unsigned char *buffer, int byteOrder) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (buffer == nullptr || recordSize == nullptr) return HX_E_NULL_ARGUMENT;
  Layout l;
  if (int rc = layoutOf(shape, &l)) {
    if (rc == HX_E_INVALID_ENTITY_TYPE) *recordSize = 0;
    return rc;
  }
  // Checked before the first byte is written. Passing also proves that the size fits an int, which
  // the casts to *recordSize below need.
  if (l.size > bufferSize) return HX_E_BINARY_TOO_SMALL;
  Writer w(buffer, byteOrder);
  const int32_t code = typeCodeOf(l.kind, l.hasZ, l.hasM);
  // From here on a failure leaves the code in the buffer but *recordSize unset.
  w.integer(code);
  if (l.kind == Kind::Nil) {
    *recordSize = static_cast<int>(l.size);
    return 0;
  }
  const size_t n = static_cast<size_t>(l.points);
  hxs::Block<HxSimplePoint> xy(static_cast<HxSimplePoint *>(HxsCalloc(n, sizeof(HxSimplePoint))));
  hxs::Block<double> z(l.hasZ ? static_cast<double *>(HxsCalloc(n, sizeof(double))) : nullptr);
  hxs::Block<double> m(l.hasM ? static_cast<double *>(HxsCalloc(n, sizeof(double))) : nullptr);
  // Points and multipoints have no parts, so offsets stays null for them and the check below must
  // not take that for a failed allocation.
  hxs::Block<int> offsets(l.parts > 0 ? static_cast<int *>(HxsCalloc(static_cast<size_t>(l.parts), sizeof(int)))
                                      : nullptr);
  if (!xy || (l.hasZ && !z) || (l.hasM && !m) || (l.parts > 0 && !offsets)) return HX_E_NO_MEMORY;
  if (int rc = HxShapeGetAllPoints(shape, 2, nullptr, offsets.get(), xy.get(), z.get(), m.get())) return rc;
  double zr[2] = {0, 0}, mr[2] = {0, 0};
  if (l.hasZ)
    if (int rc = HxShapeGetZRange(shape, 0, &zr[0], &zr[1])) return rc;
  if (l.hasM)
    if (int rc = HxShapeGetMRange(shape, 0, &mr[0], &mr[1])) return rc;
  // Views the points as one run x, y, x, y, which needs HxSimplePoint to stay two adjacent
  // doubles.
  const double *pts = &xy.get()->x;
  if (l.kind == Kind::Point) {
    w.doubles(pts, 2);
    if (l.hasZ) w.doubles(z.get(), 1);
    if (l.hasM) w.doubles(m.get(), 1);
  } else {
    HxEnvelope env;
    if (int rc = HxShapeGetExtent(shape, 0, &env)) return rc;
    w.doubles(&env.xmin, 4);
    // A multipoint has neither a part count nor part starts, hence its header of 40 bytes instead
    // of 44.
    if (l.kind != Kind::Multipoint) w.integer(l.parts);
    w.integer(l.points);
    if (l.kind != Kind::Multipoint) {
      for (int i = 0; i < l.parts; ++i) w.integer(offsets.get()[i]);
    }
    w.doubles(pts, 2 * l.points);
    if (l.hasZ) {
      w.range(zr[0], zr[1]);
      w.doubles(z.get(), l.points);
    }
    if (l.hasM) {
      w.range(mr[0], mr[1]);
      w.doubles(m.get(), l.points);
    }
  }
  *recordSize = static_cast<int>(l.size);
  return 0;
}

}  // namespace

extern "C" {

int HxShapeToBinary(HxShape *shape, int bufferSize, int *recordSize, unsigned char *buffer) {
  return writeShape(shape, bufferSize, recordSize, buffer, HX_BYTE_ORDER_LITTLE);
}

int HxShapeToBinaryByteOrder(HxShape *shape, int bufferSize, int *recordSize, unsigned char *buffer) {
  return writeShape(shape, bufferSize, recordSize, buffer, qv_is_little_endian() ? 1 : 0);
}

int HxShapeGetBinarySize(HxShape *shape, int *recordSize) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (recordSize == nullptr) return HX_E_NULL_ARGUMENT;
  Layout l;
  int rc = layoutOf(shape, &l);
  if (rc == HX_E_INVALID_ENTITY_TYPE) rc = 0;  // anything else is sized as nil
  if (rc) return rc;
  // The size is reported as an int: a multipoint of 134217728 points without Z and M would take
  // 2147483688 bytes, just over the limit.
  if (l.size > INT32_MAX) return HX_E_BINARY_TOO_SMALL;
  *recordSize = static_cast<int>(l.size);
  return 0;
}

}  // extern "C"
