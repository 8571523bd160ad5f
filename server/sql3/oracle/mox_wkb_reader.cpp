// The well-known-binary reader: headers in their own byte order, the empty
// rule, the rectangle clamp, and points, lines, polygons and multipoints
// read into SHAPE1. The bytes come from outside: every count is checked
// against the bytes left before anything grows, and sizes are 64-bit.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hx_binary.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "server/sql3/oracle/mox_block.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "server/sql3/oracle/mox_wkb.hpp"

namespace {

using namespace mox::wkb;

constexpr HxSimpleIntPoint kSeparator{-1, 0};
// Points whose ordinates are read onto the stack and converted at once.
constexpr int kChunk = 128;
// The most points a slot's arrays can hold (16 bytes a point).
constexpr int64_t kMaxSlotPoints = mox::kMaxBlockBytes / ZUV_POINT_BYTES;

class Cursor {
 public:
  Cursor(const unsigned char *p, size_t n) : p_(const_cast<unsigned char *>(p)), left_(n) {}

  bool has(int64_t bytes) const { return bytes >= 0 && static_cast<uint64_t>(bytes) <= left_; }
  size_t left() const { return left_; }

  int byte(unsigned char *out) {
    if (!has(1)) return HX_E_BINARY_TOO_SMALL;
    *out = *p_++;
    --left_;
    return 0;
  }
  int count(int order, uint32_t *out) {
    if (!has(kCountBytes)) return HX_E_BINARY_TOO_SMALL;
    int32_t v = 0;
    HxGetInteger(&p_, order, 1, &v);
    left_ -= kCountBytes;
    *out = static_cast<uint32_t>(v);
    return 0;
  }
  int doubles(int order, int n, double *out) {
    if (!has(kDoubleBytes * n)) return HX_E_BINARY_TOO_SMALL;
    HxGetDouble(&p_, order, n, out);
    left_ -= static_cast<size_t>(kDoubleBytes * n);
    return 0;
  }

 private:
  unsigned char *p_;  // never written through: HxGetInteger takes a plain cursor
  size_t left_;
};

// The byte order and the type code of a header.
int S_GetWkbHeader(Cursor &c, int *order, uint32_t *type) {
  unsigned char b = 0;
  if (int rc = c.byte(&b)) return rc;
  if (b == kBigEndian || b == '0')
    *order = HX_BYTE_ORDER_BIG;
  else if (b == kLittleEndian || b == '1')
    *order = HX_BYTE_ORDER_LITTLE;
  else
    return HX_E_INVALID_BYTE_ORDER;
  return c.count(*order, type);
}

// The nested element's header: its byte order governs it from here on, and
// its code must be the element kind of the collection's family.
int element_header(Cursor &c, const Type &t, int *order) {
  uint32_t code = 0;
  if (int rc = S_GetWkbHeader(c, order, &code)) return rc;
  return code == t.family() * kFamilyStep + element_kind(t.kind) ? 0 : HX_E_INVALID_ENTITY_TYPE;
}

// Splits n points of d interleaved ordinates into x/y, Z and M.
void deinterleave(const double *raw, int n, const Type &t, HxSimplePoint *xy, double *z,
                  double *m) {
  const int d = t.dims();
  for (int i = 0; i < n; ++i) {
    const double *p = raw + i * d;
    xy[i] = {p[0], p[1]};
    if (t.z) z[i] = p[2];
    if (t.m) m[i] = p[t.z ? 3 : 2];
  }
}

// Builds in SHAPE1. Its slot replaces its arrays by cleared ones when it
// grows, so what has been read is carried across a growth.
class Reader {
 public:
  Reader(ZuvContext *ctx, HxShape *shape) : ctx_(ctx), shape_(shape) {}

  ZuvContext *ctx() const { return ctx_; }
  HxShape *shape() const { return shape_; }

  // Room for `needed` points with the type's Z and M arrays; when it must
  // grow it takes `wanted` points, and never less than half as many again
  // as it holds, so that many small parts do not copy per part.
  int grow(int64_t needed, int64_t wanted, const Type &t) {
    if (needed > INT32_MAX) return HX_E_TOO_MANY_POINTS;
    if (ready_ && needed <= shape_->capacity) return 0;
    int64_t target = needed;
    const int64_t held = shape_->capacity;
    if (needed > held)
      target = std::max(needed, std::min(std::max(wanted, held + held / 2), kMaxSlotPoints));
    const int32_t kept = ready_ ? shape_->numPoints : 0;
    unsigned char *saved = nullptr;
    const int64_t perPoint = ZUV_POINT_BYTES + (t.z ? ZUV_VALUE_BYTES : 0) + (t.m ? ZUV_VALUE_BYTES : 0);
    if (kept > 0 && target > held) {
      saved = static_cast<unsigned char *>(mox::allocate(ctx_, perPoint * kept));
      if (saved == nullptr) return HX_E_NO_MEMORY;
      copy_out(saved, kept, t);
    }
    const int rc = ZUV_shape_allocate_zm(ctx_, 1, target, t.z ? 1 : 0, t.m ? 1 : 0);
    if (saved != nullptr) {
      if (rc == 0) copy_in(saved, kept, t);
      mox::release(ctx_, saved);
    }
    if (rc != 0) return -1;  // raised by the slot's growth
    if ((t.z && shape_->z == nullptr) || (t.m && shape_->m == nullptr)) return HX_E_NO_MEMORY;
    shape_->numPoints = kept;
    ready_ = true;
    return 0;
  }

  // Reads n points of the type after those already read.
  int points(Cursor &c, int order, const Type &t, int64_t n) {
    const int d = t.dims();
    double raw[kChunk * 4];
    HxSimplePoint xy[kChunk];
    double z[kChunk], m[kChunk];
    const HxCoordRef *ref = shape_->coordRef;
    for (int64_t done = 0; done < n;) {
      const int k = static_cast<int>(std::min<int64_t>(kChunk, n - done));
      if (int rc = c.doubles(order, k * d, raw)) return rc;
      deinterleave(raw, k, t, xy, z, m);
      const int32_t at = shape_->numPoints;
      if (int rc = HxsSimplePointsToSystem(ref, k, xy, t.z ? z : nullptr, t.m ? m : nullptr,
                                           shape_->points + at, t.z ? shape_->z + at : nullptr,
                                           t.m ? shape_->m + at : nullptr))
        return rc;
      shape_->numPoints = at + k;
      done += k;
    }
    return 0;
  }

  // The part separator, with the Z and M the generators give it.
  void separator() {
    const int32_t at = shape_->numPoints++;
    shape_->points[at] = kSeparator;
    if (shape_->z != nullptr) shape_->z[at] = 0;
    if (shape_->m != nullptr) shape_->m[at] = HXS_NO_VALUE;
  }

 private:
  void copy_out(unsigned char *to, int32_t n, const Type &t) const {
    const size_t k = static_cast<size_t>(n);
    std::memcpy(to, shape_->points, k * ZUV_POINT_BYTES);
    to += k * ZUV_POINT_BYTES;
    if (t.z) {
      std::memcpy(to, shape_->z, k * ZUV_VALUE_BYTES);
      to += k * ZUV_VALUE_BYTES;
    }
    if (t.m) std::memcpy(to, shape_->m, k * ZUV_VALUE_BYTES);
  }
  void copy_in(const unsigned char *from, int32_t n, const Type &t) {
    const size_t k = static_cast<size_t>(n);
    std::memcpy(shape_->points, from, k * ZUV_POINT_BYTES);
    from += k * ZUV_POINT_BYTES;
    if (t.z) {
      std::memcpy(shape_->z, from, k * ZUV_VALUE_BYTES);
      from += k * ZUV_VALUE_BYTES;
    }
    if (t.m) std::memcpy(shape_->m, from, k * ZUV_VALUE_BYTES);
  }

  ZuvContext *ctx_;
  HxShape *shape_;
  bool ready_ = false;
};

// Bytes of n points of d ordinates; n is at most 2^32 - 1, so this fits.
int64_t point_bytes(uint32_t n, int d) { return static_cast<int64_t>(n) * d * kDoubleBytes; }

// The empty point: both ordinates NaN. Reads from a copy of the cursor.
bool empty_point(Cursor c, int order) {
  double xy[2];
  return c.doubles(order, 2, xy) == 0 && std::isnan(xy[0]) && std::isnan(xy[1]);
}

// Passes over the ordinates of one point.
int skip_point(Cursor &c, int order, const Type &t) {
  double raw[4];
  return c.doubles(order, t.dims(), raw);
}

int16_t entity_of(uint32_t kind) { return entity_of_kind(kind); }

// An empty geometry of the kind, with the Z and M arrays of its type handed
// out so that its stored form keeps the dimensions.
int make_empty(Reader &r, const Type &t) {
  if (int rc = r.grow(1, 1, t)) return rc;
  HxShape *s = r.shape();
  HxsShapeMakeEmpty(s);
  s->entity = entity_of(t.kind);
  return 0;
}

int S_GetWkbPoint(Reader &r, const Type &t, int order, Cursor &c) {
  if (int rc = r.grow(1, 1, t)) return rc;
  HxShape *s = r.shape();
  s->entity = HX_ENTITY_POINT;
  return r.points(c, order, t, 1);
}

// Points of a multipoint; empty members are dropped.
int S_GetWkbMultiPoint(Reader &r, const Type &t, int order, Cursor &c) {
  uint32_t n = 0;
  if (int rc = c.count(order, &n)) return rc;
  if (!c.has(static_cast<int64_t>(n) * (kHeaderBytes + point_bytes(1, t.dims()))))
    return HX_E_BINARY_TOO_SMALL;
  if (int rc = r.grow(n, n, t)) return rc;
  for (uint32_t i = 0; i < n; ++i) {
    int own = order;
    if (int rc = element_header(c, t, &own)) return rc;
    const int rc = empty_point(c, own) ? skip_point(c, own, t) : r.points(c, own, t, 1);
    if (rc != 0) return rc;
  }
  HxShape *s = r.shape();
  s->entity = entity_of(kMultiPoint);
  if (s->numPoints == 0) return make_empty(r, t);
  // The envelope names a multipoint of one a point: the bit is set after it.
  if (int rc = HxsNvelop(s)) return rc;
  HxsShapeSetExtentFlag(s, 1);
  s->entity = entity_of(kMultiPoint);
  return 0;
}

// A line, or the lines of a multilinestring (empty members dropped).
int S_GetWkbLines(Reader &r, bool multi, const Type &t, int order, Cursor &c) {
  HxShape *s = r.shape();
  uint32_t lines = 1;
  if (multi)
    if (int rc = c.count(order, &lines)) return rc;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < lines; ++i) {
    if (multi)
      if (int rc = element_header(c, t, &order)) return rc;
    uint32_t n = 0;
    if (int rc = c.count(order, &n)) return rc;
    if (n == 0 && multi) continue;
    if (n < 2) return HX_E_TOO_FEW_POINTS;
    if (!c.has(point_bytes(n, t.dims()))) return HX_E_BINARY_TOO_SMALL;
    // One more for the separator that may come first.
    const int64_t total = int64_t{s->numPoints} + n + 1;
    if (int rc = r.grow(total, total, t)) return rc;
    if (kept++ > 0) r.separator();
    if (int rc = r.points(c, order, t, n)) return rc;
  }
  if (kept == 0) return make_empty(r, t);
  s->entity = HX_ENTITY_SIMPLE_LINE;
  int rc = HxsShapeVerify(s);
  if (rc != 0) {
    s->entity = HX_ENTITY_LINE;
    rc = HxsShapeVerify(s);
  }
  // Verification names one part a single line; a multilinestring stays one.
  if (rc == 0 && multi) s->entity = static_cast<int16_t>(s->entity | HX_ENTITY_MULTIPART);
  return rc;
}

// Rings of every polygon one after another, a separator between polygons:
// each polygon a part of its own. Empty polygons of a multipolygon are
// dropped; *kept counts the others.
int read_polygons(Reader &r, bool multi, const Type &t, int order, Cursor &c, uint32_t *kept) {
  HxShape *s = r.shape();
  uint32_t polygons = 1;
  *kept = 0;
  if (multi)
    if (int rc = c.count(order, &polygons)) return rc;
  for (uint32_t p = 0; p < polygons; ++p) {
    int own = order;
    if (multi)
      if (int rc = element_header(c, t, &own)) return rc;
    uint32_t rings = 0;
    if (int rc = c.count(own, &rings)) return rc;
    if (rings == 0 && multi) continue;
    if (rings == 0) return HX_E_INVALID_NUM_PARTS;
    if (!c.has(static_cast<int64_t>(rings) * kCountBytes)) return HX_E_BINARY_TOO_SMALL;
    const bool separated = *kept > 0;
    ++*kept;
    for (uint32_t k = 0; k < rings; ++k) {
      uint32_t n = 0;
      if (int rc = c.count(own, &n)) return rc;
      if (n < 4) return HX_E_TOO_FEW_POINTS;
      if (!c.has(point_bytes(n, t.dims()))) return HX_E_BINARY_TOO_SMALL;
      // Ahead of need by a third, so that many rings do not grow per ring;
      // that also leaves room for a separator.
      const int64_t total = int64_t{s->numPoints} + n;
      if (int rc = r.grow(total + 1, total / 3 * 4 + 4, t)) return rc;
      if (separated && k == 0) r.separator();
      if (int rc = r.points(c, own, t, n)) return rc;
    }
  }
  if (*kept == 0) return 0;
  s->entity = multi ? entity_of(kMultiPolygon) : entity_of(kPolygon);
  // The verification that follows takes the envelope first thing.
  return 0;
}

int read_areas(Reader &r, bool multi, const Type &t, int order, Cursor &c);

// Verification names one part a single polygon; a multipolygon stays one.
int S_GetWkbPolys(Reader &r, bool multi, const Type &t, int order, Cursor &c) {
  const int rc = read_areas(r, multi, t, order, c);
  HxShape *s = r.shape();
  if (rc == 0 && multi && s->entity != HX_ENTITY_NIL)
    s->entity = static_cast<int16_t>(s->entity | HX_ENTITY_MULTIPART);
  return rc;
}

// The format says which ring is which: each polygon's outer ring first,
// then its holes. They are verified as given; ordering the rings by
// containment would read a hole outside its outer ring as a part, or a
// polygon inside another as a hole, instead of refusing them.
int read_areas(Reader &r, bool multi, const Type &t, int order, Cursor &c) {
  uint32_t kept = 0;
  if (int rc = read_polygons(r, multi, t, order, c, &kept)) return rc;
  if (kept == 0) return make_empty(r, t);
  return Hx_ShapeVerify(r.ctx(), r.shape());
}

// A polygon (or a multipolygon of one) whose ring is a rectangle reaching
// past the coordinate reference's range is clamped to the range instead of
// failing. Reads from a copy of the cursor; *handled tells whether the
// shape was built.
int S_check_shape_coords(Reader &r, uint32_t code, const Type &t, Cursor &at, int order,
                         bool *handled) {
  Cursor c = at;
  *handled = false;
  if (code == kMultiPolygon) {
    uint32_t polygons = 0, nested = 0;
    if (c.count(order, &polygons) != 0 || polygons != 1) return 0;
    if (S_GetWkbHeader(c, &order, &nested) != 0 || nested != kPolygon) return 0;
  } else if (t.kind != kPolygon) {
    return 0;
  }
  uint32_t rings = 0, n = 0;
  if (c.count(order, &rings) != 0 || rings != 1 || c.count(order, &n) != 0 || n != 5) return 0;
  constexpr int kCorners = 5;
  double raw[kCorners * 4];
  if (c.doubles(order, kCorners * t.dims(), raw) != 0) return 0;
  HxSimplePoint xy[kCorners];
  double z[kCorners], m[kCorners];
  deinterleave(raw, kCorners, t, xy, z, m);
  int orientation = 0;
  if (!is_envelope(xy, &orientation)) return 0;
  HxShape *s = r.shape();
  HxCoordRef *ref = s->coordRef;
  HxSimpleIntPoint probe[kCorners];
  if (HxsSimplePointsToSystem(ref, kCorners, xy, nullptr, nullptr, probe, nullptr, nullptr) !=
      HX_E_COORD_OUT_OF_BOUNDS)
    return 0;
  HxEnvelope system{}, current{};
  if (ZUV_get_system_extent(ref, &system) != 0) return 0;
  ZUV_get_current_extent(ref, xy, &current);
  ZUV_update_envelope(ref, &system, &current, orientation, xy);
  if (int rc = r.grow(kCorners, kCorners, t)) return rc;
  // The corners keep the Z and M they were given.
  if (HxsSimplePointsToSystem(ref, kCorners, xy, t.z ? z : nullptr, t.m ? m : nullptr, s->points,
                              t.z ? s->z : nullptr, t.m ? s->m : nullptr) != 0)
    return 0;
  s->numPoints = kCorners;
  s->entity = entity_of(code == kMultiPolygon ? kMultiPolygon : kPolygon);
  if (int rc = HxsNvelop(s)) return rc;
  *handled = true;
  at = c;
  return 0;
}

// The geometry after its header. Codes the stored types cannot hold (the
// flag-bit forms of other writers, SRID-carrying forms, collections but an
// empty one, unknown codes) are refused.
int read_geometry(ZuvContext *ctx, HxShape *shape, uint32_t code, int order, Cursor &c) {
  if (code % kFamilyStep == kCollection && code / kFamilyStep <= kFamilyZM) {
    uint32_t n = 1;
    if (int rc = c.count(order, &n)) return rc;
    return n == 0 ? 0 : HX_E_INVALID_ENTITY_TYPE;
  }
  Type t;
  if (!decode(code, &t)) return HX_E_INVALID_ENTITY_TYPE;
  Reader r(ctx, shape);
  if (t.kind == kPoint && empty_point(c, order)) {
    if (int rc = skip_point(c, order, t)) return rc;
    return make_empty(r, t);
  }
  if (t.kind != kPoint) {
    Cursor probe = c;
    uint32_t n = 1;
    if (int rc = probe.count(order, &n)) return rc;
    if (n == 0) {
      c = probe;
      return make_empty(r, t);
    }
  }
  bool handled = false;
  if (int rc = S_check_shape_coords(r, code, t, c, order, &handled); rc != 0 || handled) return rc;
  HxsShapeMakeEmpty(shape);
  switch (t.kind) {
    case kPoint: return S_GetWkbPoint(r, t, order, c);
    case kMultiPoint: return S_GetWkbMultiPoint(r, t, order, c);
    case kLineString:
    case kMultiLineString: return S_GetWkbLines(r, t.kind == kMultiLineString, t, order, c);
    default: return S_GetWkbPolys(r, t.kind == kMultiPolygon, t, order, c);
  }
}

}  // namespace

extern "C" {

int Hx_ShapeFromWkb(ZuvContext *ctx, const unsigned char *wkb, size_t length, int *type,
                    HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (ctx == nullptr || wkb == nullptr || type == nullptr || shape->coordRef == nullptr)
    return HX_E_NULL_ARGUMENT;
  // The reader grows the slot it builds in.
  if (shape != &ctx->slots[0].feature.shape) return HX_E_INVALID_VALUE;
  HxsShapeMakeEmpty(shape);
  Cursor c(wkb, length);
  int order = 0;
  uint32_t code = 0;
  if (int rc = S_GetWkbHeader(c, &order, &code)) return rc;
  *type = static_cast<int>(code);
  const int rc = read_geometry(ctx, shape, code, order, c);
  if (rc != 0) return rc;
  // Bytes after a whole geometry are not part of it.
  return c.left() == 0 ? 0 : HX_E_INVALID_VALUE;
}

}  // extern "C"
