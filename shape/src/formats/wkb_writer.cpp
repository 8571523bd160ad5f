// Writer of well-known binary, little-endian, from the world points of the
// shape (or of a copy with its joined rings separated).
#include <algorithm>
#include <cstdint>
#include <utility>

#include "hx_status.h"
#include "hx_wkb.h"
#include "hxs_alloc.h"
#include "hxs_shape.h"
#include "shape/src/formats/byte_order.hpp"
#include "shape/src/formats/wkb_codes.hpp"
#include "shape/src/formats/wkb_layout.hpp"

namespace {

using namespace hx::formats::wkb;

// The world points of the shape and where its rings (or lines) and parts
// begin in them.
struct Points {
  hxs::Block<HxSimplePoint> xy;
  // Both stay null when the layout has no Z or M, and fetch hands those nulls on to
  // HxShapeGetAllPoints.
  hxs::Block<double> z, m;
  hxs::Block<int> ringStarts, partStarts;  // one more than rings and parts: the end
};

// Allocates all arrays and checks them together before one call fills them. A point kind gets no
// start arrays: layoutOf leaves its ring and part counts at 0, and writeBody does not read them
// for points.
int fetch(const Layout &l, bool pointKind, int order, bool swapXY, Points *p) {
  // At least one element is asked for, because a null block is taken below to mean that memory ran
  // out.
  const size_t n = static_cast<size_t>(std::max(l.points, 1));
  p->xy.reset(static_cast<HxSimplePoint *>(HxsCalloc(n, sizeof(HxSimplePoint))));
  if (l.hasZ) p->z.reset(static_cast<double *>(HxsCalloc(n, sizeof(double))));
  if (l.hasM) p->m.reset(static_cast<double *>(HxsCalloc(n, sizeof(double))));
  if (!pointKind) {
    p->ringStarts.reset(static_cast<int *>(HxsCalloc(static_cast<size_t>(l.rings) + 1, sizeof(int))));
    p->partStarts.reset(static_cast<int *>(HxsCalloc(static_cast<size_t>(l.parts) + 1, sizeof(int))));
  }
  if (!p->xy || (l.hasZ && !p->z) || (l.hasM && !p->m) || (!pointKind && (!p->ringStarts || !p->partStarts)))
    return HX_E_NO_MEMORY;
  if (int rc = HxShapeGetAllPoints(l.shape, order, p->partStarts.get(), p->ringStarts.get(), p->xy.get(), p->z.get(),
                                   p->m.get()))
    return rc;
  // The end entries make every length a difference of neighbours, the last one included. Rings of
  // 5 and 4 points give ringStarts 0, 5, 9, so the second ring has 9 - 5 = 4 points.
  if (!pointKind) {
    p->ringStarts.get()[l.rings] = l.points;
    p->partStarts.get()[l.parts] = l.rings;
  }
  // Swapping here, after the fetch, keeps Output unaware of it; z and m stay with their points.
  if (swapXY)
    for (size_t i = 0; i < static_cast<size_t>(l.points); ++i) std::swap(p->xy.get()[i].x, p->xy.get()[i].y);
  return 0;
}

// A write cursor over the caller's buffer. It does no bounds checks, so the size must be compared
// with the buffer beforehand, and it keeps a reference to the Points, which must outlive it.
class Output {
 public:
  Output(unsigned char *at, const Points &p, bool hasZ, bool hasM) : at_(at), begin_(at), p_(p), z_(hasZ), m_(hasM) {}

  size_t written() const { return static_cast<size_t>(at_ - begin_); }

  void u32(uint32_t v) { hx::formats::putValues(&at_, kLittleEndian, 1, &v); }
  void header(uint32_t code) {
    *at_++ = kLittleEndian;
    u32(code);
  }
  // count points from index first, interleaved x, y[, z][, m].
  void run(int first, int count) {
    const HxSimplePoint *xy = p_.xy.get() + first;
    // Without Z and M the points already lie in memory as x, y pairs, so the whole run goes out as
    // 2 * count doubles in one call.
    if (!z_ && !m_) {
      hx::formats::putValues(&at_, kLittleEndian, 2 * count, &xy->x);
      return;
    }
    // Room for 64 points of up to four ordinates. With Z only, 100 points go out as 64 and then
    // 36, that is 192 and 108 doubles.
    double block[4 * kBlock];
    for (int done = 0; done < count;) {
      const int k = std::min(kBlock, count - done);
      int v = 0;
      for (int i = 0; i < k; ++i) {
        block[v++] = xy[done + i].x;
        block[v++] = xy[done + i].y;
        if (z_) block[v++] = p_.z.get()[first + done + i];
        if (m_) block[v++] = p_.m.get()[first + done + i];
      }
      hx::formats::putValues(&at_, kLittleEndian, v, block);
      done += k;
    }
  }
  // The rings (or lines) [from, to) of the points, each as its count and
  // points.
  void rings(int from, int to) {
    const int *s = p_.ringStarts.get();
    for (int r = from; r < to; ++r) {
      u32(static_cast<uint32_t>(s[r + 1] - s[r]));
      run(s[r], s[r + 1] - s[r]);
    }
  }

 private:
  static constexpr int kBlock = 64;
  unsigned char *at_;
  unsigned char *begin_;
  const Points &p_;
  bool z_, m_;
};

// Only the multi kinds use nested; each of their elements repeats a full header of byte order and
// code.
void writeBody(Output &out, Kind kind, uint32_t outer, uint32_t nested, const Layout &l, const Points &p) {
  out.header(outer);
  switch (kind) {
    // A point body has no count, which is why an empty point cannot be expressed.
    case Kind::Point: out.run(0, 1); return;
    case Kind::Line:
      out.u32(static_cast<uint32_t>(l.points));
      out.run(0, l.points);
      return;
    case Kind::Polygon:
      out.u32(static_cast<uint32_t>(l.rings));
      out.rings(0, l.rings);
      return;
    case Kind::MultiPoint:
      out.u32(static_cast<uint32_t>(l.points));
      // Each 2D point takes 21 bytes here: 5 of header and 16 of ordinates.
      for (int i = 0; i < l.points; ++i) {
        out.header(nested);
        out.run(i, 1);
      }
      return;
    case Kind::MultiLine:
      out.u32(static_cast<uint32_t>(l.rings));
      for (int r = 0; r < l.rings; ++r) {
        out.header(nested);
        // A range of one ring writes this line's own point count and its points.
        out.rings(r, r + 1);
      }
      return;
    case Kind::MultiPolygon: {
      out.u32(static_cast<uint32_t>(l.parts));
      // Part starts index rings, not points. Polygons of 2 and 1 rings give 0, 2, 3, so the second
      // writes ring 2 alone.
      const int *ps = p.partStarts.get();
      for (int k = 0; k < l.parts; ++k) {
        out.header(nested);
        out.u32(static_cast<uint32_t>(ps[k + 1] - ps[k]));
        out.rings(ps[k], ps[k + 1]);
      }
      return;
    }
  }
}

// Every failure returns before the first byte is written, so buffer and *size are then unchanged.
// A typeCode of -1 lets the shape choose the code.
int writeWkb(HxShape *shape, int bufferSize, int typeCode, int pointOrder, int swapXY, int *size,
             unsigned char *buffer) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (buffer == nullptr || size == nullptr) return HX_E_NULL_ARGUMENT;
  Layout l;
  if (int rc = layoutOf(shape, &l)) return rc;

  const bool given = typeCode != -1;
  TypeCode asked{};
  if (given && !decode(static_cast<uint32_t>(typeCode), &asked)) return HX_E_INVALID_ENTITY_TYPE;
  if (l.entity == HX_ENTITY_NIL) {
    // An empty geometry has a count of 0; a point has none to write.
    if (!given || asked.kind == Kind::Point) return HX_E_NIL_NOT_ALLOWED;
    if (bufferSize < 9) return HX_E_BINARY_TOO_SMALL;
    Points none;
    // The empty Points is enough because only a header and a count follow: 1 + 4 + 4 = 9 bytes.
    Output out(buffer, none, false, false);
    out.header(static_cast<uint32_t>(typeCode));
    out.u32(0);
    *size = 9;
    return 0;
  }
  Kind kind;
  if (!kindOfEntity(l.entity, &kind)) return HX_E_INVALID_ENTITY_TYPE;
  // A code of another kind or flavour would announce a body other than
  // the one written.
  if (given && !(asked == TypeCode{kind, l.hasZ, l.hasM})) return HX_E_INVALID_ENTITY_TYPE;
  // This is the check Output relies on. The size is compared in 64 bits, so one beyond the int
  // range is refused too instead of wrapping.
  if (l.size > bufferSize) return HX_E_BINARY_TOO_SMALL;

  Points p;
  if (int rc = fetch(l, kind == Kind::Point || kind == Kind::MultiPoint, pointOrder, swapXY != 0, &p)) return rc;
  const uint32_t outer = given ? static_cast<uint32_t>(typeCode) : isoCode(kind, l.hasZ, l.hasM);
  const Kind element = elementOf(kind);
  // With a given code the nested headers use flagCode, whichever notation the outer code has;
  // otherwise both come from isoCode. The reader decodes each header and accepts either.
  const uint32_t nested = given ? flagCode(element, l.hasZ, l.hasM) : isoCode(element, l.hasZ, l.hasM);
  Output out(buffer, p, l.hasZ, l.hasM);
  writeBody(out, kind, outer, nested, l, p);
  *size = static_cast<int>(out.written());
  return 0;
}

}  // namespace

extern "C" {

int HxShapeToWkbEx(HxShape *shape, int bufferSize, int typeCode, int pointOrder, int swapXY, int *size,
                   unsigned char *buffer) {
  return writeWkb(shape, bufferSize, typeCode, pointOrder, swapXY, size, buffer);
}

int HxShapeToWkb(HxShape *shape, int bufferSize, int *size, unsigned char *buffer) {
  return writeWkb(shape, bufferSize, -1, 2, 0, size, buffer);
}

}  // extern "C"
