// Writer and size of the SQL Server serialisation, from the world points
// of the shape (or of a copy with its joined rings separated).
#include <cstdint>

#include "hx_sqlserver.h"
#include "hx_status.h"
#include "hxs_shape.h"
#include "shape/src/formats/byte_order.hpp"
#include "shape/src/formats/sqlserver_layout.hpp"
#include "shape/src/formats/wkb_layout.hpp"
#include "shape/src/formats/world_points.hpp"

namespace {

using namespace hx::formats::sqlserver;
using hx::formats::WorldPoints;

constexpr int kLittleEndian = 1;

// Each point of a multipoint is a figure and a shape of its own.
Extent extentOf(const hx::formats::wkb::Layout &l) {
  const bool pointKind = (l.entity & HX_ENTITY_POINT) != 0;
  // numPoints counts separators and l.points does not, so singlePoint() and singleSegment() judge
  // the stored array while the sizes use vertices only. A multipoint of three points gets n = r =
  // p = 3, and shapes() adds the collection row to make 4.
  return Extent{l.entity, l.shape->numPoints, l.points, pointKind ? l.points : l.rings, pointKind ? l.points : l.parts,
                l.hasZ, l.hasM};
}

// Nothing here checks a bound: the caller must first compare Extent::size() with the buffer. at_
// moves with each value and begin_ stays, so written() is their distance.
class Output {
 public:
  explicit Output(unsigned char *at) : at_(at), begin_(at) {}
  int written() const { return static_cast<int>(at_ - begin_); }
  void byte(unsigned char b) { *at_++ = b; }
  void i32(int32_t v) { hx::formats::putValues(&at_, kLittleEndian, 1, &v); }
  void doubles(int count, const double *v) { hx::formats::putValues(&at_, kLittleEndian, count, v); }
  void shape(int32_t parent, int32_t figure, unsigned char type) {
    i32(parent);
    i32(figure);
    byte(type);
  }

 private:
  unsigned char *at_;
  unsigned char *begin_;
};

// Points, then Z, then M: a single point reads x, y, z, m as a result.
void writePoints(Output &out, const WorldPoints &w) {
  // The x/y pairs are passed as one flat run of doubles, which needs x and y to be adjacent in the
  // point type without padding.
  out.doubles(2 * w.points, &w.xy.get()->x);
  if (w.z) out.doubles(w.points, w.z.get());
  if (w.m) out.doubles(w.points, w.m.get());
}

void writeTables(Output &out, const Extent &e, const WorldPoints &w) {
  const ShapeType single = singleTypeOf(e.entity);
  const bool area = single == kPolygon;
  out.i32(w.rings);
  for (int k = 0; k < w.parts; ++k)
    for (int r = w.part()[k]; r < w.part()[k + 1]; ++r) {
      // With part offsets 0, 2, 3, rings 0 and 2 are exterior and ring 1 is a hole of the first
      // polygon.
      out.byte(!area ? kStroke : r == w.part()[k] ? kExteriorRing : kInteriorRing);
      out.i32(w.ring()[r]);
    }
  out.i32(static_cast<int32_t>(e.shapes()));
  // The collection takes row 0, which is why its members give 0 as their parent. Two polygons, the
  // first with one hole, give the rows (-1, 0, 6), (0, 0, 3) and (0, 2, 3).
  if (e.collection()) out.shape(kNoParent, 0, static_cast<unsigned char>(single + kMultiOffset));
  for (int k = 0; k < w.parts; ++k) out.shape(e.collection() ? 0 : kNoParent, w.part()[k], single);
}

int writeSqlServer(HxShape *shape, int srid, int orderCode, int bufferSize, int *size, unsigned char *buffer) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (buffer == nullptr || size == nullptr) return HX_E_NULL_ARGUMENT;
  hx::formats::wkb::Layout l;
  if (int rc = hx::formats::wkb::layoutOf(shape, &l)) return rc;
  const Extent e = extentOf(l);
  // Nil also has single type 0, so it is let through before the test.
  if (!e.nil() && singleTypeOf(e.entity) == 0) return HX_E_INVALID_ENTITY_TYPE;
  // Checked in 64 bits before the first byte is written; on this error neither the buffer nor
  // *size is touched.
  if (e.size() > bufferSize) return HX_E_BINARY_TOO_SMALL;

  WorldPoints w;
  if (!e.nil())
    if (int rc = hx::formats::fetchWorldPoints(l, orderCode == 3, &w)) return rc;
  Output out(buffer);
  out.i32(srid);
  out.byte(kVersion);
  out.byte(e.flags());
  if (e.nil()) {
    out.i32(0);  // no points
    out.i32(0);  // no figures
    out.i32(1);
    // One row with no parent and no figure stands for the empty shape. With the 6-byte header and
    // three counts it makes 6 + 12 + 9 = 27 bytes.
    out.shape(kNoParent, -1, kPoint);
  } else if (e.singlePoint() || e.singleSegment()) {
    // The flag byte already tells a reader whether one or two points follow, so no count is
    // written.
    writePoints(out, w);
  } else {
    out.i32(w.points);
    writePoints(out, w);
    writeTables(out, e, w);
  }
  *size = out.written();
  return 0;
}

}  // namespace

extern "C" {

int HxShapeToSqlServer(HxShape *shape, int srid, int orderCode, int bufferSize, int *size, unsigned char *buffer) {
  return writeSqlServer(shape, srid, orderCode, bufferSize, size, buffer);
}

int HxShapeGetSqlServerSize(HxShape *shape, int *size) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (size == nullptr) return HX_E_NULL_ARGUMENT;
  hx::formats::wkb::Layout l;
  if (int rc = hx::formats::wkb::layoutOf(shape, &l)) return rc;
  const Extent e = extentOf(l);
  if (!e.nil() && singleTypeOf(e.entity) == 0) return HX_E_INVALID_ENTITY_TYPE;
  const int64_t bytes = e.size();
  // The size is returned as an int, so a larger one is refused rather than truncated.
  if (bytes > INT32_MAX) return HX_E_BINARY_TOO_SMALL;
  *size = static_cast<int>(bytes);
  return 0;
}

}  // extern "C"
