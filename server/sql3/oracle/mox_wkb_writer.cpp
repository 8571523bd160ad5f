// The well-known-binary writer: a shape's world points, from the context's
// SHPOUT buffer, written little-endian with ISO or flag-bit type codes. An
// area whose inclusions are joined loops is written from a copy with them
// cut into rings of their own, so exchanged geometry always has separate
// rings.
#include <algorithm>
#include <memory>

#include "hx_binary.h"
#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_rings.hpp"
#include "server/sql3/oracle/mox_wkb.hpp"

namespace {

using namespace mox::wkb;

constexpr int64_t kNilBytes = kHeaderBytes + kCountBytes;

// Bytes of the well-known binary: each nested line or polygon header with
// its count takes 9 bytes, whatever the ordinates.
int S_calc_wkb_size(int entity, int64_t points, int64_t parts, int64_t rings, bool z, bool m,
                    int64_t *size) {
  const int64_t d = 2 + (z ? 1 : 0) + (m ? 1 : 0);
  const int64_t coords = kDoubleBytes * d * points;
  const int64_t nested = kHeaderBytes + kCountBytes;
  switch (kind_of_entity(entity)) {
    case kPoint: *size = kHeaderBytes + kDoubleBytes * d; break;
    case kLineString: *size = nested + coords; break;
    case kPolygon: *size = nested + kCountBytes * rings + coords; break;
    case kMultiPoint: *size = nested + points * (kHeaderBytes + kDoubleBytes * d); break;
    case kMultiLineString: *size = nested + nested * parts + coords; break;
    case kMultiPolygon: *size = nested + nested * parts + kCountBytes * rings + coords; break;
    default: return HX_E_INVALID_ENTITY_TYPE;
  }
  return 0;
}

struct BlockRelease {
  ZuvContext *ctx;
  void operator()(void *block) const { mox::release(ctx, block); }
};
template <class T>
using Block = std::unique_ptr<T[], BlockRelease>;

template <class T>
int allocate(ZuvContext *ctx, int64_t n, Block<T> *out) {
  out->reset(static_cast<T *>(mox::allocate(ctx, n * static_cast<int64_t>(sizeof(T)))));
  return *out ? 0 : HX_E_NO_MEMORY;
}

bool same(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
bool separator(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// True when no vertex of the area can join a ring to itself or to another
// ring of its part: split at the first repeat of their first points the
// parts close into rings, and within a part no (x, y) occurs twice but a
// ring's first and closing point. (Parts may touch one another: they are
// written as polygons of their own.) The joined-ring test stages the whole
// area; this one pass over a hash of each part's points settles the common
// case first, in time and cache of the part's own size. Areas flagged as
// having rings for inclusions, and any doubt, go to the full test.
bool plainly_separate(ZuvContext *ctx, const HxShape *s) {
  if (s->flags & HX_SHAPE_INCLUSIONS_ARE_RINGS) return false;
  const HxSimpleIntPoint *p = s->points;
  const int n = s->numPoints;
  if (p == nullptr || n < 1) return false;
  // A point repeated at once (a segment of no length, as a thin generated
  // ring has where the grid rounds two vertices together) joins nothing and
  // counts once.
  auto repeated = [&](int i) { return i > 0 && !separator(p[i]) && same(p[i], p[i - 1]); };
  int largest = 0;
  for (int i = 0, from = 0; i <= n; ++i)
    if (i == n || separator(p[i])) {
      largest = std::max(largest, i - from);
      from = i + 1;
    }
  // Open addressing over twice as many slots as a part's points: 0 empty,
  // k > 0 the point k - 1 seen once, k < 0 the point -k - 1 seen twice.
  constexpr int kStackSlots = 4096;
  int32_t local[kStackSlots];
  uint64_t most = kStackSlots;
  while (most < 2 * static_cast<uint64_t>(largest)) most *= 2;
  Block<int32_t> heap(nullptr, BlockRelease{ctx});
  int32_t *table = local;
  if (most > kStackSlots) {
    if (allocate(ctx, static_cast<int64_t>(most), &heap) != 0) return false;
    table = heap.get();
  }
  for (int from = 0; from < n;) {
    int to = from;
    while (to < n && !separator(p[to])) ++to;
    int64_t rings = 0;
    for (int i = from; i < to;) {
      if (repeated(i)) {
        ++i;
        continue;
      }
      int j = i + 1;
      while (j < to && (!same(p[j], p[i]) || repeated(j))) ++j;
      if (j >= to) return false;
      ++rings;
      i = j + 1;
    }
    uint64_t slots = 16;
    while (slots < 2 * static_cast<uint64_t>(to - from)) slots *= 2;
    std::fill(table, table + slots, 0);
    const uint64_t mask = slots - 1;
    int64_t twice = 0;
    for (int i = from; i < to; ++i) {
      if (repeated(i)) continue;
      uint64_t h = static_cast<uint64_t>(p[i].x) * 0x9E3779B97F4A7C15ull ^
                   static_cast<uint64_t>(p[i].y) * 0xC2B2AE3D27D4EB4Full;
      for (h ^= h >> 29;; ++h) {
        int32_t &slot = table[h & mask];
        if (slot == 0) {
          slot = i + 1;
          break;
        }
        const int32_t k = slot > 0 ? slot - 1 : -slot - 1;
        if (!same(p[k], p[i])) continue;
        if (slot < 0) return false;  // a third time
        slot = -slot;
        ++twice;
        break;
      }
    }
    if (twice != rings) return false;
    from = to + 1;
  }
  return true;
}

// The world points of a shape in the order they are written.
struct Points {
  const HxSimplePoint *xy;
  const double *z;  // NULL without Z
  const double *m;  // NULL without M
  int dims() const { return 2 + (z ? 1 : 0) + (m ? 1 : 0); }
};

class Out {
 public:
  explicit Out(unsigned char *p) : p_(p) {}
  unsigned char *at() const { return p_; }

  void header(uint32_t code) {
    *p_++ = kLittleEndian;
    count(code);
  }
  void count(uint32_t v) {
    const auto i = static_cast<int32_t>(v);
    HxPutInteger(&p_, HX_BYTE_ORDER_LITTLE, 1, &i);
  }
  // S_put_wkb_xyzm over points from to to - 1: x, y, then z and m as the
  // shape has them.
  void run(const Points &pts, int from, int to) {
    if (to <= from) return;
    if (pts.z == nullptr && pts.m == nullptr) {
      HxPutDouble(&p_, HX_BYTE_ORDER_LITTLE, 2 * (to - from), &pts.xy[from].x);
      return;
    }
    for (int i = from; i < to; ++i) {
      double v[4] = {pts.xy[i].x, pts.xy[i].y};
      int d = 2;
      if (pts.z) v[d++] = pts.z[i];
      if (pts.m) v[d++] = pts.m[i];
      HxPutDouble(&p_, HX_BYTE_ORDER_LITTLE, d, v);
    }
  }

 private:
  unsigned char *p_;
};

// Offsets of parts or rings must run from 0 upwards within their end, so
// that the counts written add up to what the size rule counted.
bool ascending(const int *starts, int count, int end) {
  if (count < 1 || starts[0] != 0) return false;
  for (int i = 1; i < count; ++i)
    if (starts[i] < starts[i - 1] || starts[i] > end) return false;
  return true;
}

struct Layout {
  int n = 0, parts = 0, rings = 0;
  const int *partStarts = nullptr;  // areas: into ringStarts
  const int *ringStarts = nullptr;  // lines: the start of each line
  int ring_end(int j) const { return j + 1 < rings ? ringStarts[j + 1] : n; }
  int part_end(int k) const { return k + 1 < parts ? partStarts[k + 1] : rings; }
};

struct Codes {
  uint32_t outer, element;
};

Codes codes_of(uint32_t kind, bool z, bool m, int typeCode) {
  const Type t{kind, z, m};
  const uint32_t single = element_kind(kind);
  if (typeCode == -1) return {t.iso(), t.family() * kFamilyStep + single};
  return {static_cast<uint32_t>(typeCode), single | (z ? kFlagZ : 0) | (m ? kFlagM : 0)};
}

void S_PutWkbPoint(Out &o, uint32_t code, const Points &pts, int i) {
  o.header(code);
  o.run(pts, i, i + 1);
}

void S_PutWkbLine(Out &o, uint32_t code, const Points &pts, int from, int to) {
  o.header(code);
  o.count(static_cast<uint32_t>(to - from));
  o.run(pts, from, to);
}

void S_PutWkbPolygon(Out &o, uint32_t code, const Points &pts, const Layout &l, int firstRing,
                     int endRing) {
  o.header(code);
  o.count(static_cast<uint32_t>(endRing - firstRing));
  for (int j = firstRing; j < endRing; ++j) {
    o.count(static_cast<uint32_t>(l.ring_end(j) - l.ringStarts[j]));
    o.run(pts, l.ringStarts[j], l.ring_end(j));
  }
}

void write(Out &o, uint32_t kind, const Codes &c, const Points &pts, const Layout &l) {
  switch (kind) {
    case kPoint: S_PutWkbPoint(o, c.outer, pts, 0); break;
    case kLineString: S_PutWkbLine(o, c.outer, pts, 0, l.n); break;
    case kPolygon: S_PutWkbPolygon(o, c.outer, pts, l, 0, l.rings); break;
    case kMultiPoint:
      o.header(c.outer);
      o.count(static_cast<uint32_t>(l.n));
      for (int i = 0; i < l.n; ++i) S_PutWkbPoint(o, c.element, pts, i);
      break;
    case kMultiLineString:
      o.header(c.outer);
      o.count(static_cast<uint32_t>(l.parts));
      for (int k = 0; k < l.parts; ++k)
        S_PutWkbLine(o, c.element, pts, l.ringStarts[k], l.ring_end(k));
      break;
    case kMultiPolygon:
      o.header(c.outer);
      o.count(static_cast<uint32_t>(l.parts));
      for (int k = 0; k < l.parts; ++k)
        S_PutWkbPolygon(o, c.element, pts, l, l.partStarts[k], l.part_end(k));
      break;
  }
}

}  // namespace

namespace mox {

int separate_rings(ZuvContext *ctx, HxShape *shape, OwnedShape *copy, HxShape **source) {
  *source = shape;
  if ((shape->entity & HX_ENTITY_AREA) == 0 || plainly_separate(ctx, shape) ||
      !HxShapeHasJoinedRings(shape))
    return 0;
  HxShape *made = nullptr;
  if (int rc = HxShapeCreate(shape->coordRef, &made)) return rc;
  copy->reset(made);
  if (int rc = HxShapeDuplicate(shape, made)) return rc;
  if (int rc = HxShapeInclusionsToRings(made)) return rc;
  *source = made;
  return 0;
}

}  // namespace mox

extern "C" {

int Hx_ShapeToWkb(ZuvContext *ctx, HxShape *shape, int bufferSize, int typeCode, int pointOrder,
                  int swapXY, int *bytesWritten, unsigned char *buffer) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (ctx == nullptr || buffer == nullptr || bytesWritten == nullptr) return HX_E_NULL_ARGUMENT;
  int entity = 0;
  if (int rc = HxShapeGetType(shape, &entity)) return rc;
  if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;

  mox::OwnedShape copy;
  HxShape *source = shape;
  if (int rc = mox::separate_rings(ctx, shape, &copy, &source)) return rc;

  if (entity == HX_ENTITY_NIL) {
    if (typeCode == -1) return HX_E_NIL_NOT_ALLOWED;
    if (bufferSize < kNilBytes) return HX_E_BINARY_TOO_SMALL;
    Out o(buffer);
    o.header(static_cast<uint32_t>(typeCode));
    o.count(0);
    *bytesWritten = static_cast<int>(kNilBytes);
    return 0;
  }
  const uint32_t kind = kind_of_entity(entity);
  if (kind == 0) return HX_E_INVALID_ENTITY_TYPE;
  const bool z = shape->z != nullptr, m = shape->m != nullptr;

  Layout l;
  if (int rc = HxsShapeGetPartCounts(source, &l.parts, &l.rings)) return rc;
  if (int rc = HxShapeGetNumPoints(source, 0, 0, &l.n)) return rc;
  if (l.n < 1) return HX_E_TOO_FEW_POINTS;
  // A single line or polygon of several parts would count its separators
  // as points.
  if ((kind == kLineString || kind == kPolygon) && l.parts != 1) return HX_E_SHAPE_INTEGRITY;
  int64_t size = 0;
  if (int rc = S_calc_wkb_size(entity, l.n, l.parts, l.rings, z, m, &size)) return rc;
  if (size > bufferSize) return HX_E_BINARY_TOO_SMALL;

  // Points in SHPOUT (16 bytes a point, as world x/y), offsets, Z and M:
  // each with room for every stored point, so no count can overrun them.
  const int stored = std::max(source->numPoints, l.n);
  if (ZUV_shpbuf_allocate(ctx, stored) != 0) return -1;
  auto *xy = reinterpret_cast<HxSimplePoint *>(ctx->shpout.ptr);
  const bool points = kind == kPoint || kind == kMultiPoint;
  const int64_t offsets = std::max({l.parts, l.rings, stored}) + 1;
  Block<int> partStarts(nullptr, BlockRelease{ctx}), ringStarts(nullptr, BlockRelease{ctx});
  Block<double> zs(nullptr, BlockRelease{ctx}), ms(nullptr, BlockRelease{ctx});
  if (!points) {
    if (int rc = allocate(ctx, offsets, &partStarts)) return rc;
    if (int rc = allocate(ctx, offsets, &ringStarts)) return rc;
  }
  if (z)
    if (int rc = allocate(ctx, stored, &zs)) return rc;
  if (m)
    if (int rc = allocate(ctx, stored, &ms)) return rc;
  if (int rc = HxShapeGetAllPoints(source, pointOrder, partStarts.get(), ringStarts.get(), xy,
                                   zs.get(), ms.get()))
    return rc;
  if (swapXY != 0)
    for (int i = 0; i < l.n; ++i) std::swap(xy[i].x, xy[i].y);

  l.partStarts = partStarts.get();
  l.ringStarts = ringStarts.get();
  const bool lines = kind == kLineString || kind == kMultiLineString;
  if ((lines && !ascending(l.ringStarts, l.parts, l.n)) ||
      ((kind == kPolygon || kind == kMultiPolygon) &&
       (!ascending(l.ringStarts, l.rings, l.n) || !ascending(l.partStarts, l.parts, l.rings))))
    return HX_E_SHAPE_INTEGRITY;

  Out o(buffer);
  write(o, kind, codes_of(kind, z, m, typeCode), Points{xy, zs.get(), ms.get()}, l);
  *bytesWritten = static_cast<int>(o.at() - buffer);
  return 0;
}

}  // extern "C"
