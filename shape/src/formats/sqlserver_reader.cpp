// Reader of the SQL Server serialisation. The bounded form checks every
// count against the bytes left before anything is allocated or read; the
// shape is built through the generators by the type of the first shape.
#include <cstdint>
#include <cstring>
#include <utility>

#include "hx_generate.h"
#include "hx_sqlserver.h"
#include "hx_status.h"
#include "hxs_coordref.h"
#include "hxs_shape.h"
#include "shape/src/formats/byte_input.hpp"
#include "shape/src/formats/sqlserver_layout.hpp"
#include "shape/src/formats/world_points.hpp"

namespace {

using namespace hx::formats::sqlserver;
using hx::formats::WorldInput;

constexpr int kLittleEndian = 1;

// Every field is little-endian.
class Input : public hx::formats::ByteInput {
 public:
  using ByteInput::ByteInput;
  int i32(int32_t *out) { return values(kLittleEndian, 1, out); }
  int doubles(int count, double *out) { return values(kLittleEndian, count, out); }
};

// A count of the body that must not be negative and whose entries, of the
// given size each, must lie within the bytes left.
int readCount(Input &in, int64_t entryBytes, int negative, int32_t *count) {
  if (int rc = in.i32(count)) return rc;
  if (*count < 0) return negative;
  return in.need(static_cast<uint64_t>(*count) * static_cast<uint64_t>(entryBytes));
}

// n x/y pairs, then n Z values, then n M values.
int readPoints(Input &in, unsigned char flags, bool swapXY, int n, WorldInput *w) {
  const bool z = flags & kFlagZ, m = flags & kFlagM;
  if (int rc = in.need(static_cast<uint64_t>(n) * (16 + (z ? 8 : 0) + (m ? 8 : 0)))) return rc;
  if (int rc = w->allocatePoints(n, z, m)) return rc;
  if (int rc = in.doubles(2 * n, &w->xy.get()->x)) return rc;
  if (swapXY)
    for (int i = 0; i < n; ++i) std::swap(w->xy.get()[i].x, w->xy.get()[i].y);
  if (z)
    if (int rc = in.doubles(n, w->z.get())) return rc;
  if (m)
    if (int rc = in.doubles(n, w->m.get())) return rc;
  return 0;
}

// The figures become part offsets, which the generators index by: the
// first must be 0, and they may not descend or reach past the points.
int checkOffsets(const WorldInput &w) {
  const int *o = w.offsets.get();
  if (o[0] != 0) return HX_E_INVALID_PART_OFFSET;
  for (int i = 1; i < w.parts; ++i)
    if (o[i] < o[i - 1] || o[i] >= w.points) return HX_E_INVALID_PART_OFFSET;
  return 0;
}

int readSqlServer(const unsigned char *data, size_t length, int orderCode, HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (data == nullptr) return HX_E_NULL_ARGUMENT;
  if (!HxsCoordRefIsActive(shape->coordRef)) return HX_E_INVALID_COORDREF;
  const bool swapXY = orderCode == 3;
  Input in(data, length);
  unsigned char flags;
  if (int rc = in.skip(5)) return rc;  // srid and version
  if (int rc = in.byte(&flags)) return rc;

  WorldInput w;
  if (flags & (kFlagSinglePoint | kFlagSingleSegment)) {
    const bool point = flags & kFlagSinglePoint;
    if (int rc = readPoints(in, flags, swapXY, point ? 1 : 2, &w)) return rc;
    if (point) return HxShapeGeneratePoint(1, w.xy.get(), w.z.get(), w.m.get(), shape);
    return HxShapeGenerateSimpleLine(2, 1, nullptr, w.xy.get(), w.z.get(), w.m.get(), shape);
  }
  int32_t n;
  if (int rc = in.i32(&n)) return rc;
  if (n < 0) return HX_E_TOO_FEW_POINTS;
  if (n == 0) return HxShapeMakeNil(shape);
  if (int rc = readPoints(in, flags, swapXY, n, &w)) return rc;
  int32_t figures, shapes;
  if (int rc = readCount(in, kFigureBytes, HX_E_INVALID_NUM_PARTS, &figures)) return rc;
  if (int rc = w.allocateParts(figures)) return rc;
  for (int32_t i = 0; i < figures; ++i) {
    if (int rc = in.skip(1)) return rc;  // the attribute
    if (int rc = in.i32(&w.offsets.get()[i])) return rc;
  }
  if (int rc = readCount(in, kShapeBytes, HX_E_INVALID_NUM_PARTS, &shapes)) return rc;
  if (shapes == 0) return HX_E_INVALID_NUM_PARTS;
  unsigned char type;
  if (int rc = in.skip(8)) return rc;  // the first shape's parent and figure
  if (int rc = in.byte(&type)) return rc;
  switch (type) {
    case kPoint:
    case kMultiPoint: return HxShapeGeneratePoint(n, w.xy.get(), w.z.get(), w.m.get(), shape);
    case kLineString:
    case kMultiLineString:
    case kPolygon:
    case kMultiPolygon: break;
    default: return HX_E_INVALID_ENTITY_TYPE;
  }
  if (figures == 0) return HX_E_INVALID_NUM_PARTS;
  if (int rc = checkOffsets(w)) return rc;
  if (type == kLineString || type == kMultiLineString) return hx::formats::generateLines(w, shape);
  return HxShapeGeneratePolygon(n, figures, w.offsets.get(), w.xy.get(), w.z.get(), w.m.get(), shape);
}

// The documented form is given no length and trusts the counts.
constexpr size_t kTrustedLength = SIZE_MAX;

}  // namespace

extern "C" {

int HxShapeFromSqlServer(const unsigned char *data, int orderCode, HxShape *shape) {
  return readSqlServer(data, kTrustedLength, orderCode, shape);
}

int HxShapeFromSqlServerLen(const unsigned char *data, size_t length, int orderCode, HxShape *shape) {
  return readSqlServer(data, length, orderCode, shape);
}

}  // extern "C"
