// Reader of the shape binary record. Every count is checked against the
// bytes left before anything is allocated or read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "hx_binary.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "shape/src/formats/byte_order.hpp"
#include "shape/src/formats/shape_binary_reader.hpp"
#include "shape/src/formats/shape_binary_codes.hpp"

namespace hx::formats::binary {

int Cursor::skip(int64_t bytes) {
  if (bytes < 0 || static_cast<uint64_t>(bytes) > left_) return HX_E_BINARY_TOO_SMALL;
  at_ += bytes;
  left_ -= static_cast<size_t>(bytes);
  return 0;
}

int Cursor::integers(int count, int32_t *out) {
  if (int rc = need(4 * static_cast<int64_t>(count))) return rc;
  unsigned char *c = const_cast<unsigned char *>(at_);
  getValues(&c, order_, count, out);
  return skip(4 * static_cast<int64_t>(count));
}

int Cursor::doubles(int count, double *out) {
  if (int rc = need(8 * static_cast<int64_t>(count))) return rc;
  unsigned char *c = const_cast<unsigned char *>(at_);
  getValues(&c, order_, count, out);
  return skip(8 * static_cast<int64_t>(count));
}

int Cursor::need(int64_t bytes) const {
  return bytes < 0 || static_cast<uint64_t>(bytes) > left_ ? HX_E_BINARY_TOO_SMALL : 0;
}

// Z or M values in system units; a missing M (NaN) is -1.
int readValues(Cursor &c, int count, double falseOrigin, double units, bool missingAllowed, int64_t *out) {
  double v[kRunBlock];
  if (int rc = c.doubles(count, v)) return rc;
  return HxsValuesToSystem(falseOrigin, units, count, v, missingAllowed ? 1 : 0, out);
}

// Points read and converted at once, in blocks that every section holds
// whole: a conversion fails only with HX_E_COORD_OUT_OF_BOUNDS, so the
// first failure gives the code a point by point reading gives. Where a
// section ends before the run, the points up to it are read in blocks and
// the one after point by point, which finds the end where that reading
// does. A point record reads all three from one cursor, a point at a time.
int readRun(const CodeRow &row, Cursor &xy, Cursor &z, Cursor &m, const HxCoordRef *ref, int count,
            HxSimpleIntPoint *pts, int64_t *zs, int64_t *ms) {
  HxSimplePoint plane[kRunBlock];
  for (int i = 0; i < count;) {
    size_t n = std::min<size_t>(static_cast<size_t>(count - i), kRunBlock);
    n = std::min(n, xy.left() / 16);
    if (row.hasZ) n = std::min(n, z.left() / 8);
    if (row.hasM) n = std::min(n, m.left() / 8);
    n = std::max<size_t>(n, 1);
    const int k = static_cast<int>(n);
    if (int rc = xy.doubles(2 * k, &plane[0].x)) return rc;
    if (int rc = HxsSimplePointsToSystem(ref, k, plane, nullptr, nullptr, pts + i, nullptr, nullptr)) return rc;
    if (row.hasZ)
      if (int rc = readValues(z, k, ref->falseZ, ref->zUnits, false, zs + i)) return rc;
    if (row.hasM)
      if (int rc = readValues(m, k, ref->falseM, ref->mUnits, true, ms + i)) return rc;
    i += k;
  }
  return 0;
}

int readRunInto(const CodeRow &row, PartLayout &l, HxShape *target, int at, int count) {
  return readRun(row, l.xy, l.zc, l.mc, target->coordRef, count, target->points + at,
                 target->z ? target->z + at : nullptr, target->m ? target->m + at : nullptr);
}

void dropUnwanted(HxShape *shape, bool hasZ, bool hasM) {
  if (!hasZ && shape->z != nullptr) {
    HxsFree(shape->z);
    shape->z = nullptr;
  }
  if (!hasM && shape->m != nullptr) {
    HxsFree(shape->m);
    shape->m = nullptr;
  }
}

int readParts(Cursor &c, const CodeRow &row, PartLayout *out) {
  if (int rc = c.skip(32)) return rc;
  int32_t counts[2];
  if (int rc = c.integers(2, counts)) return rc;
  const int64_t p = counts[0], n = counts[1];
  if (p < 1) return HX_E_INVALID_NUM_PARTS;
  if (n < 1) return HX_E_TOO_FEW_POINTS;
  const int64_t capacity = std::max(n + p, (n / 3 + 1) * 5);
  if (capacity > INT32_MAX) return HX_E_TOO_MANY_POINTS;
  const int64_t sections = (row.hasZ ? 1 : 0) + (row.hasM ? 1 : 0);
  if (int rc = c.need(4 * p + 16 * n + sections * (16 + 8 * n))) return rc;
  out->parts = static_cast<int>(p);
  out->points = static_cast<int>(n);
  out->capacity = static_cast<int>(capacity);
  out->starts.reset(static_cast<int32_t *>(HxsCalloc(static_cast<size_t>(p) + 1, sizeof(int32_t))));
  if (!out->starts) return HX_E_NO_MEMORY;
  int32_t *s = out->starts.get();
  if (int rc = c.integers(out->parts, s)) return rc;
  if (s[0] != 0) return HX_E_INVALID_PART_OFFSET;
  for (int i = 1; i < out->parts; ++i)
    if (static_cast<int64_t>(s[i]) < static_cast<int64_t>(s[i - 1]) + 2) return HX_E_INVALID_PART_OFFSET;
  if (n < static_cast<int64_t>(s[out->parts - 1]) + 2) return HX_E_INVALID_PART_OFFSET;
  s[out->parts] = out->points;
  out->xy = c;
  out->zc = c;
  out->mc = c;
  out->zc.skip(16 * n + 16);
  out->mc.skip(16 * n + 16 + (row.hasZ ? 8 * n + 16 : 0));
  return 0;
}

int prepareArrays(HxShape *shape, const CodeRow &row, const PartLayout &l) {
  dropUnwanted(shape, row.hasZ, row.hasM);
  if (int rc = HxsShapeAllocate(shape, l.capacity, row.hasZ ? 1 : 0, row.hasM ? 1 : 0)) return rc;
  const int filled = l.points + l.parts;
  if (shape->z != nullptr) std::fill(shape->z, shape->z + filled, 0);
  if (shape->m != nullptr) std::fill(shape->m, shape->m + filled, -1);
  return 0;
}

}  // namespace hx::formats::binary

namespace {

using namespace hx::formats::binary;

constexpr HxSimpleIntPoint kSeparator{-1, 0};

int lineParts(HxShape *shape, const CodeRow &row, const PartLayout &layout) {
  PartLayout l;
  l.xy = layout.xy;
  l.zc = layout.zc;
  l.mc = layout.mc;
  l.parts = layout.parts;
  int at = 0;
  const int32_t *s = layout.starts.get();
  for (int i = 0; i < l.parts; ++i) {
    const int count = s[i + 1] - s[i];
    if (int rc = readRunInto(row, l, shape, at, count)) return rc;
    at += count;
    shape->points[at] = kSeparator;
    if (shape->z) shape->z[at] = 0;
    if (shape->m) shape->m[at] = -1;
    ++at;
  }
  shape->numPoints = at;
  return 0;
}

// What a failed read leaves for keepOnFailure: the points of a multipoint
// actually read, and whether a line or area failed before its rings or
// parts were all read (rather than in ordering or verification).
struct Progress {
  int pointsRead = 0;
  bool inParts = false;
};

// Moves count points with their Z and M from index from to the front.
void moveToFront(HxShape *shape, int from, int count) {
  const size_t k = static_cast<size_t>(count);
  std::memmove(shape->points, shape->points + from, k * sizeof(HxSimpleIntPoint));
  if (shape->z) std::memmove(shape->z, shape->z + from, k * sizeof(int64_t));
  if (shape->m) std::memmove(shape->m, shape->m + from, k * sizeof(int64_t));
}

// Copies the ring's points with their Z and M into the shape from index at.
void copyRing(HxShape *shape, int at, const HxShape *ring) {
  const size_t k = static_cast<size_t>(ring->numPoints);
  std::memcpy(shape->points + at, ring->points, k * sizeof(HxSimpleIntPoint));
  if (shape->z && ring->z) std::memcpy(shape->z + at, ring->z, k * sizeof(int64_t));
  if (shape->m && ring->m) std::memcpy(shape->m + at, ring->m, k * sizeof(int64_t));
}

// Each ring is read and parsed in a shape of its own, so parsing may grow
// it freely; the result is appended to the target. On failure with keep,
// the ring last enveloped is left at the front of the target, or nothing.
int polygonRings(HxShape *shape, const CodeRow &row, PartLayout &l, bool keep) {
  HxShape *ring = nullptr;
  if (int rc = HxShapeCreate(shape->coordRef, &ring)) return rc;
  struct Free {
    HxShape *s;
    ~Free() { HxShapeFree(s); }
  } freeRing{ring};
  int at = 0;
  // The ring last enveloped: in the temporary (inRing), or appended at
  // lastAt with lastCount points and lastEnvelope.
  bool inRing = false;
  int lastAt = -1, lastCount = 0;
  HxIntEnvelope lastEnvelope{0, 0, 0, 0};
  const auto fail = [&](int rc) {
    if (!keep) return rc;
    if (inRing && ring->numPoints <= shape->capacity) {
      copyRing(shape, 0, ring);
      shape->numPoints = ring->numPoints;
      shape->envelope = ring->envelope;
    } else if (!inRing && lastAt >= 0) {
      moveToFront(shape, lastAt, lastCount);
      shape->numPoints = lastCount;
      shape->envelope = lastEnvelope;
    } else {
      shape->numPoints = 0;
      shape->envelope = HxIntEnvelope{0, 0, 0, 0};
    }
    return rc;
  };
  const int32_t *s = l.starts.get();
  for (int i = 0; i < l.parts; ++i) {
    const int count = s[i + 1] - s[i];
    HxsShapeMakeEmpty(ring);
    if (int rc = HxsShapeAllocate(ring, count, row.hasZ ? 1 : 0, row.hasM ? 1 : 0)) return fail(rc);
    if (int rc = readRunInto(row, l, ring, 0, count)) return fail(rc);
    ring->numPoints = count;
    ring->entity = HX_ENTITY_AREA;
    if (int rc = HxsNvelop(ring)) return fail(rc);
    inRing = true;
    if (int rc = HxsParsePolys(ring)) return fail(rc);
    const int64_t total = static_cast<int64_t>(at) + ring->numPoints;
    if (total > INT32_MAX) return fail(HX_E_TOO_MANY_POINTS);
    if (int rc = HxsShapeAllocate(shape, static_cast<int>(total), row.hasZ ? 1 : 0, row.hasM ? 1 : 0)) return fail(rc);
    copyRing(shape, at, ring);
    inRing = false;
    lastAt = at;
    lastCount = ring->numPoints;
    lastEnvelope = ring->envelope;
    at = static_cast<int>(total);
  }
  shape->numPoints = at;
  return 0;
}

int readBody(const CodeRow &row, Cursor &c, HxShape *shape, bool keep, Progress *progress) {
  const HxCoordRef *ref = shape->coordRef;
  switch (row.kind) {
    case Kind::Point: {
      dropUnwanted(shape, row.hasZ, row.hasM);
      if (int rc = HxsShapeAllocate(shape, 1, row.hasZ ? 1 : 0, row.hasM ? 1 : 0)) return rc;
      shape->entity = HX_ENTITY_POINT;
      if (int rc = readRun(row, c, c, c, ref, 1, shape->points, shape->z, shape->m)) return rc;
      shape->numPoints = 1;
      shape->envelope = {shape->points[0].x, shape->points[0].y, shape->points[0].x, shape->points[0].y};
      return 0;
    }
    case Kind::Multipoint: {
      if (int rc = c.skip(32)) return rc;
      int32_t n;
      if (int rc = c.integers(1, &n)) return rc;
      if (n < 1) return HX_E_TOO_FEW_POINTS;
      const int64_t sections = (row.hasZ ? 1 : 0) + (row.hasM ? 1 : 0);
      if (int rc = c.need(16 * static_cast<int64_t>(n) + sections * (16 + 8 * static_cast<int64_t>(n)))) return rc;
      dropUnwanted(shape, row.hasZ, row.hasM);
      if (int rc = HxsShapeAllocate(shape, n, row.hasZ ? 1 : 0, row.hasM ? 1 : 0)) return rc;
      Cursor zc = c, mc = c;
      zc.skip(16 * static_cast<int64_t>(n) + 16);
      mc.skip(16 * static_cast<int64_t>(n) + 16 + (row.hasZ ? 8 * static_cast<int64_t>(n) + 16 : 0));
      for (int i = 0; i < n; ++i) {
        if (int rc = readRun(row, c, zc, mc, ref, 1, shape->points + i, shape->z ? shape->z + i : nullptr,
                             shape->m ? shape->m + i : nullptr))
          return rc;
        progress->pointsRead = i + 1;
      }
      shape->numPoints = n;
      shape->entity = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
      return 0;
    }
    case Kind::Polyline: {
      PartLayout l;
      progress->inParts = true;
      if (int rc = readParts(c, row, &l)) return rc;
      if (int rc = prepareArrays(shape, row, l)) return rc;
      if (int rc = lineParts(shape, row, l)) return rc;
      progress->inParts = false;
      shape->entity = HX_ENTITY_SIMPLE_LINE;
      if (HxsShapeVerify(shape) == 0) return 0;
      // Not simple: the verification may have changed the points, so read
      // them again and take them as a line.
      HxsShapeMakeEmpty(shape);
      progress->inParts = true;
      if (int rc = prepareArrays(shape, row, l)) return rc;
      if (int rc = lineParts(shape, row, l)) return rc;
      progress->inParts = false;
      shape->entity = HX_ENTITY_LINE;
      return HxsShapeVerify(shape);
    }
    case Kind::Polygon: {
      PartLayout l;
      // Counts and arrays fail with nothing enveloped; the rings leave
      // what keep asks for themselves.
      progress->inParts = true;
      if (int rc = readParts(c, row, &l)) return rc;
      if (int rc = prepareArrays(shape, row, l)) return rc;
      if (int rc = polygonRings(shape, row, l, keep)) {
        progress->inParts = false;
        return rc;
      }
      progress->inParts = false;
      shape->entity = HX_ENTITY_AREA;
      if (int rc = HxsOrderShells(shape)) return rc;
      return HxsShapeVerify(shape);
    }
    default: return 0;
  }
}

}  // namespace

namespace {

int entityOf(Kind kind) {
  switch (kind) {
    case Kind::Point: return HX_ENTITY_POINT;
    case Kind::Multipoint: return HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
    case Kind::Polyline: return HX_ENTITY_SIMPLE_LINE;
    case Kind::Polygon: return HX_ENTITY_AREA;
    default: return HX_ENTITY_NIL;
  }
}

int readShape(const unsigned char *record, size_t length, int *typeCode, HxShape *shape, int order,
              bool keepOnFailure) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  if (record == nullptr || typeCode == nullptr || shape->coordRef == nullptr) return HX_E_NULL_ARGUMENT;
  HxsShapeMakeEmpty(shape);
  Cursor c(record, length, order);
  int32_t code;
  if (int rc = c.integers(1, &code)) return rc;
  const CodeRow *row = findCode(code);
  if (row == nullptr) return HX_E_INVALID_ENTITY_TYPE;
  if (row->kind == Kind::Nil) {
    *typeCode = 0;
    return 0;
  }
  Progress progress;
  const int rc = readBody(*row, c, shape, keepOnFailure, &progress);
  if (rc != 0) {
    if (keepOnFailure) {
      // Keep what was read, and only that: the record's counts may lie.
      shape->entity = static_cast<int16_t>(entityOf(row->kind));
      if (row->kind == Kind::Multipoint) shape->numPoints = progress.pointsRead;
      if (row->kind == Kind::Point) shape->numPoints = shape->capacity >= 1 ? 1 : 0;
      // A line or area that failed before its parts were all read keeps
      // nothing; one that failed in ordering or verification keeps all.
      if (progress.inParts) {
        shape->numPoints = 0;
        shape->envelope = HxIntEnvelope{0, 0, 0, 0};
      }
    }
    return rc;
  }
  *typeCode = code;
  return 0;
}

int hostOrder() { return qv_is_little_endian() ? HX_BYTE_ORDER_LITTLE : HX_BYTE_ORDER_BIG; }

// The unbounded forms: the caller vouches that the record holds every byte
// its counts announce.
constexpr size_t kTrustedLength = SIZE_MAX;

}  // namespace

extern "C" {

int HxShapeFromBinary(const unsigned char *record, int *typeCode, HxShape *shape) {
  return readShape(record, kTrustedLength, typeCode, shape, HX_BYTE_ORDER_LITTLE, false);
}

int HxShapeFromBinaryLen(const unsigned char *record, size_t length, int *typeCode, HxShape *shape) {
  return readShape(record, length, typeCode, shape, HX_BYTE_ORDER_LITTLE, false);
}

int HxShapeFromBinaryByteOrder(const unsigned char *record, int *typeCode, HxShape *shape, int keepOnFailure) {
  return readShape(record, kTrustedLength, typeCode, shape, hostOrder(), keepOnFailure != 0);
}

int HxShapeFromBinaryByteOrderLen(const unsigned char *record, size_t length, int *typeCode, HxShape *shape,
                                  int keepOnFailure) {
  return readShape(record, length, typeCode, shape, hostOrder(), keepOnFailure != 0);
}

}  // extern "C"
