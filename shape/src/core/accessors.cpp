// The read side of the shape interface: entity, counts of parts, rings and
// points, the points in world units, the envelope, Z and M ranges, area and
// length of the whole shape or of one part, and the predicates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "hxs_kernel.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"

namespace {

// Each getter checks the shape, the output pointer and, where it takes one, the part number, and
// then branches by kind: nil shapes, points, parametric shapes and stored point runs. Part 0
// stands for the whole shape and real parts count from 1. Envelope, Z and M ranges, area and
// planar length of the whole shape are computed on first request and kept in the shape behind
// flags, so a getter may write to the shape it reads. Values for stored points are worked out in
// integer system units and converted to world units as the last step. Parametric shapes either go
// to their own services or have their points generated before the arrays are read.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Nil is tested by equality, while the two below test one bit and so accept further bits such as
// the multipart one. None of the three tests for a live shape, so callers run that test first.
bool isNil(const HxShape *shape) { return shape->entity == HX_ENTITY_NIL; }
bool isArea(const HxShape *shape) { return (shape->entity & HX_ENTITY_AREA) != 0; }
bool isPoint(const HxShape *shape) { return (shape->entity & HX_ENTITY_POINT) != 0; }

// The common checks of a getter with one output and a part number.
int check(HxShape *shape, const void *output, int part) {
  // This test comes first because every later step reads the shape's fields.
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (output == nullptr) return HX_E_NULL_ARGUMENT;
  // Zero passes, as the whole shape. A number beyond the last part is found only by the later part
  // lookup.
  if (part < 0) return HX_E_INVALID_PART_NUMBER;
  return HX_OK;
}

// The start and size of part n, or a status.
int partRange(const HxShape *shape, int part, int *start, int *size) {
  *start = HxsShapeGetPartOffset(shape, part);
  if (*start < 0) return HX_E_INVALID_PART_NUMBER;
  *size = HxsShapeGetPartSize(shape, *start);
  // An empty part is a fault of the shape, not of the caller's number. Callers rely on the size
  // being at least 1 when they read the first element without a test.
  return *size < 1 ? HX_E_SHAPE_INTEGRITY : HX_OK;
}

// Fills the cached envelope and ranges when they are not valid.
int ensureExtent(HxShape *shape) {
  if (HxsShapeIsExtentFlagSet(shape)) return HX_OK;
  const int rc = HxsNvelop(shape);
  if (rc != HX_OK) return rc == HX_E_FALSE ? HX_E_SHAPE_INTEGRITY : rc;
  // The flag is set only after success, so a failed computation is tried again at the next call.
  HxsShapeSetExtentFlag(shape, 1);
  return HX_OK;
}

// The status can be dropped, since HxsValueToPlane sets the output for any input and returns only
// HX_OK.
double zToPlane(const HxCoordRef *r, int64_t v) {
  double out;
  HxsValueToPlane(r->falseZ, r->zUnits, r->zRound, r->zHalf, v, &out);
  return out;
}
double mToPlane(const HxCoordRef *r, int64_t v) {
  double out;
  HxsValueToPlane(r->falseM, r->mUnits, r->mRound, r->mHalf, v, &out);
  return out;
}

// Writes the points of a shape's runs (parts or rings) one after another
// into the caller's arrays.
class PointWriter {
 public:
  PointWriter(HxShape *shape, HxSimplePoint *points, double *z, double *m)
      : shape_(shape), points_(points), z_(z), m_(m) {}

  int written() const { return out_; }

  // Appends count points read from index first of the shape. With reverse the last one is written
  // first, and Z and M follow the same order.
  void run(int first, int count, bool reverse) {
    const HxShape *s = shape_;
    // A missing source array must stay null and not be offset: the converter then fills a
    // requested Z with 0 and a requested M with NaN.
    HxsSimplePointsToPlane(s->coordRef, count, reverse ? 1 : 0, s->points + first, s->z ? s->z + first : nullptr,
                           s->m ? s->m + first : nullptr, points_ + out_, z_ ? z_ + out_ : nullptr,
                           m_ ? m_ + out_ : nullptr);
    out_ += count;
  }

  // The rings of the part [start, start + size), each noted in ringOffsets
  // from *ring on (when given); the sorted references serve a large part.
  int rings(int start, int size, bool reverse, int *ringOffsets, int *ring) {
    const int last = start + size - 1;
    POINT_REF *refs = nullptr;
    int count = 0;
    if (size > HXS_SORTED_WALK_THRESHOLD && HxsShapeSortPointArray(shape_, start, last, &refs, &count) != HX_OK) {
      HxsFree(refs);
      refs = nullptr;  // the plain walk finds the same rings
    }
    // Takes over the sorted references, so the early return in the loop needs no free of its own.
    hxs::Block<POINT_REF> owned(refs);
    for (int p = start; p <= last;) {
      const int ringSize = HxsShapeGetSubPartSize(shape_, p, last, refs, count);
      // This also keeps the loop finite, as a size of 0 would never move p forward.
      if (ringSize < 1) return HX_E_SHAPE_INTEGRITY;
      // Noted before run() moves out_, so the entry is where the ring begins in the output: rings
      // of 5 and 4 points give 0 and 5. Without ringOffsets the ring counter does not advance.
      if (ringOffsets != nullptr) ringOffsets[(*ring)++] = out_;
      run(p, ringSize, reverse);
      p += ringSize;
    }
    return HX_OK;
  }

 private:
  HxShape *shape_;
  HxSimplePoint *points_;
  double *z_, *m_;
  // The next free index, shared by the point, Z and M arrays so that they stay in step.
  int out_ = 0;
};

// Min and max of a part's stored values; with skipMissing the -1 marker of
// a missing measure is passed over (both stay -1 when every value is).
void valueRange(const int64_t *v, int n, bool skipMissing, int64_t *lo, int64_t *hi) {
  *lo = *hi = v[0];
  for (int i = 1; i < n; ++i) {
    if (skipMissing && v[i] == HXS_NO_VALUE) continue;
    // The first value was taken unseen and may be the marker, which would win every minimum. The
    // first real value therefore replaces both ends: -1, 7, 3 goes from -1..-1 to 7..7 and then to
    // 3..7.
    if (skipMissing && *lo == HXS_NO_VALUE) {
      *lo = *hi = v[i];
      continue;
    }
    *lo = std::min(*lo, v[i]);
    *hi = std::max(*hi, v[i]);
  }
}

// The signed area of part n: each ring closes at the part's last repeat of
// its first point, whatever the inclusion flag says.
int partArea(const HxShape *shape, int start, int size, double *area) {
  const HxSimpleIntPoint *pts = shape->points;
  const int last = start + size - 1;
  double sum = 0;
  for (int p = start; p <= last;) {
    // The search runs backwards from the part's end, so the repeat found is the last one. For A B
    // C A D E F D it stops at index 3, and the next ring starts at 4 and closes at 7.
    int c = last;
    while (c > p && !(pts[c].x == pts[p].x && pts[c].y == pts[p].y)) --c;
    // The search came back to the start: the first point has no repeat, so the ring does not
    // close. A single point left over ends here too.
    if (c == p) return HX_E_SHAPE_INTEGRITY;
    sum += HxsShellArea(pts + p, pts + c);
    p = c + 1;
  }
  *area = sum;
  return HX_OK;
}

// An area carries the units twice: at 1000 units per world unit, 5,000,000 square system units are
// 5 in world units.
double squared(double v) { return v * v; }

}  // namespace

int HxShapeGetType(HxShape *shape, int *type) {
  // There is no part argument here, so a constant 0 satisfies the part check. The form relies on
  // HX_OK being zero.
  if (int rc = check(shape, type, 0)) return rc;
  *type = shape->entity;
  return HX_OK;
}

int HxShapeGetNumParts(HxShape *shape, int *parts, int *rings) {
  if (int rc = check(shape, parts, 0)) return rc;
  if (HxShapeIsParametric(shape)) return HxsShapeGetNumParametricParts(shape, parts, rings);
  // Rings are walked only for an area whose caller asks for them. Otherwise each part counts as
  // one ring, so a line of three parts reports three.
  if (isArea(shape) && rings != nullptr) return HxsShapeGetPartCounts(shape, parts, rings);
  *parts = HxsShapeGetPartCount(shape);
  if (rings != nullptr) *rings = *parts;
  return HX_OK;
}

int HxShapeGetNumSubParts(HxShape *shape, int part, int *rings) {
  if (int rc = check(shape, rings, part)) return rc;
  if (HxShapeIsParametric(shape)) return HxsShapeGetNumParametricSubParts(shape, part, rings);
  *rings = 0;
  if (isNil(shape)) return HX_OK;
  if (part == 0) {
    int parts = 0, total = 0;
    if (int rc = HxsShapeGetPartCounts(shape, &parts, &total)) return rc;
    // The ring walk gives no rings at all when one of them does not close, so a zero for a shape
    // that is not nil means damaged points.
    if (total < 1) return HX_E_SHAPE_INTEGRITY;
    *rings = total;
    return HX_OK;
  }
  const int start = HxsShapeGetPartOffset(shape, part);
  if (start < 0) return HX_E_INVALID_PART_NUMBER;
  if (!isArea(shape)) {
    *rings = 1;
    return HX_OK;
  }
  const int last = start + HxsShapeGetPartSize(shape, start) - 1;
  // A ring needs at least a first point and its repeat. A part of one point at 5 gives last = 5
  // and is refused here, as is an empty one.
  if (last <= start) return HX_E_SHAPE_INTEGRITY;
  const int count = HxsShapeGetSubPartCount(shape, start, last);
  if (count < 1) return HX_E_SHAPE_INTEGRITY;
  *rings = count;
  return HX_OK;
}

int HxShapeGetNumPoints(HxShape *shape, int part, int ring, int *count) {
  if (int rc = check(shape, count, part)) return rc;
  if (int rc = HxsShapeGetNumParametricPts(shape, part, ring, count)) return rc;
  // A positive count is the parametric service's answer; otherwise the stored points are counted
  // below.
  if (*count > 0) return HX_OK;
  if (part == 0) {
    // Parts of a multipart line or area are stored with one separator between neighbours: 14
    // stored entries in 3 parts hold 2 separators, which leaves 14 - 3 + 1 = 12 points. Point
    // shapes store none.
    if (isNil(shape))
      *count = 0;
    else if ((shape->entity & HX_ENTITY_MULTIPART) && !isPoint(shape))
      *count = shape->numPoints - HxsShapeGetPartCount(shape) + 1;  // less the separators
    else
      *count = shape->numPoints;
    return HX_OK;
  }
  if (isNil(shape)) return HX_E_INVALID_PART_NUMBER;
  if (isPoint(shape)) {
    // Each point is a part of its own, so the valid numbers run from 1 to numPoints and no offset
    // lookup is needed.
    if (part > shape->numPoints) return HX_E_INVALID_PART_NUMBER;
    *count = 1;
    return HX_OK;
  }
  const int start = HxsShapeGetPartOffset(shape, part);
  if (start < 0) return HX_E_INVALID_PART_NUMBER;
  const int size = HxsShapeGetPartSize(shape, start);
  // Ring 0 means the whole part, and the ring number is ignored for anything but an area.
  if (isArea(shape) && ring > 0) {
    const int last = start + size - 1;
    const int ringStart = HxsShapeGetSubPartOffset(shape, start, last, ring);
    if (ringStart < 0) return HX_E_INVALID_PART_NUMBER;
    const int ringSize = HxsShapeGetSubPartSize(shape, ringStart, last, nullptr, 0);
    if (ringSize <= 0) return HX_E_INVALID_PART_NUMBER;
    *count = ringSize;
    return HX_OK;
  }
  *count = size;
  return HX_OK;
}

int HxShapeGetPoints(HxShape *shape, int part, int order, int *ringOffsets, HxSimplePoint *points, double *z,
                     double *m) {
  if (int rc = check(shape, points, part)) return rc;
  if (isNil(shape)) return HX_OK;
  // This must come before the part lookup, because offsets and sizes index the point array that
  // the writer reads.
  if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;
  int start, size;
  if (int rc = partRange(shape, part, &start, &size)) return rc;
  PointWriter writer(shape, points, z, m);
  // The rings of a part lie next to each other, so one run copies them all when neither their
  // starts nor a reversal is wanted. Order 2 turns each ring around in its own place, which needs
  // the ring walk even without ringOffsets. For lines and points the order has no effect.
  if (!isArea(shape) || (order != 2 && ringOffsets == nullptr)) {
    writer.run(start, size, false);
    if (ringOffsets != nullptr) ringOffsets[0] = 0;
    return HX_OK;
  }
  int ring = 0;
  return writer.rings(start, size, order == 2, ringOffsets, &ring);
}

int HxShapeGetAllPoints(HxShape *shape, int order, int *partOffsets, int *ringOffsets, HxSimplePoint *points,
                        double *z, double *m) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (points == nullptr) return HX_E_NULL_ARGUMENT;
  if (isNil(shape)) return HX_OK;
  if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;
  PointWriter writer(shape, points, z, m);
  // Points have no separators between them, so one run takes the whole array and every point is
  // both a part and a ring.
  if (isPoint(shape)) {
    writer.run(0, shape->numPoints, false);
    for (int i = 0; i < shape->numPoints; ++i) {
      if (partOffsets != nullptr) partOffsets[i] = i;
      if (ringOffsets != nullptr) ringOffsets[i] = i;
    }
    return HX_OK;
  }
  const bool ringwise = isArea(shape) && (order == 2 || ringOffsets != nullptr);
  const int parts = HxsShapeGetPartCount(shape);
  int ring = 0;
  // Parts one after another, each starting past the separator that ends the
  // one before: one walk over the points, however many parts.
  for (int k = 0, start = 0; k < parts; ++k) {
    const int size = HxsShapeGetPartSize(shape, start);
    if (size < 1) return HX_E_SHAPE_INTEGRITY;
    if (ringwise) {
      // The meaning depends on ringOffsets: with it a part's entry is an index into ringOffsets,
      // without it an index into points. For a part with rings of 5 and 4 points followed by a
      // second part, ringOffsets begins 0, 5, 9 and partOffsets is 0, 2; without ringOffsets it is
      // 0, 9.
      if (partOffsets != nullptr) partOffsets[k] = ringOffsets != nullptr ? ring : writer.written();
      if (int rc = writer.rings(start, size, order == 2, ringOffsets, &ring)) return rc;
    } else {
      if (ringOffsets != nullptr) ringOffsets[k] = writer.written();
      if (partOffsets != nullptr) partOffsets[k] = ringOffsets != nullptr ? k : writer.written();
      writer.run(start, size, false);
    }
    // The extra 1 steps over the separator, which is never written out. After a first part of 9
    // points the second is read from index 10 but written from index 9.
    start += size + 1;
  }
  return HX_OK;
}

int HxShapeGetExtent(HxShape *shape, int part, HxEnvelope *env) {
  if (int rc = check(shape, env, part)) return rc;
  if (isNil(shape)) {
    const HxIntEnvelope empty{1, 1, 0, 0};  // inverted: converts to the empty envelope
    return HxsEnvelopeToPlane(shape->coordRef, &empty, env);
  }
  if (part == 0) {
    if (int rc = ensureExtent(shape)) return rc;
    return HxsEnvelopeToPlane(shape->coordRef, &shape->envelope, env);
  }
  // Tested only after part 0, whose envelope comes from the cache for parametric shapes as well.
  if (HxShapeIsParametric(shape)) return HxsShapeGetParametricExtent(shape, part, env);
  int start, size;
  if (int rc = partRange(shape, part, &start, &size)) return rc;
  const HxSimpleIntPoint *p = shape->points + start;
  // The first point seeds the box, which is sound because partRange refuses an empty part.
  HxIntEnvelope box{p[0].x, p[0].y, p[0].x, p[0].y};
  for (int i = 1; i < size; ++i) {
    box.xmin = std::min(box.xmin, p[i].x);
    box.ymin = std::min(box.ymin, p[i].y);
    box.xmax = std::max(box.xmax, p[i].x);
    box.ymax = std::max(box.ymax, p[i].y);
  }
  return HxsEnvelopeToPlane(shape->coordRef, &box, env);
}

namespace {

// Z or M: the shape's array, its cached range, its value for a nil shape or
// one without the array, its per-part service and its conversion.
struct ValueAxis {
  // Pointers to members let one function read either axis from any shape.
  int64_t *HxShape::*values;
  int64_t HxShape::*cachedMin;
  int64_t HxShape::*cachedMax;
  double absent;
  bool skipMissing;  // the -1 of a missing measure is no value
  int (*parametric)(HxShape *, int, double *, double *);
  double (*toPlane)(const HxCoordRef *, int64_t);
};

const ValueAxis kZAxis = {&HxShape::z, &HxShape::zMin, &HxShape::zMax, 0.0, false, HxsShapeGetParametricZRange,
                          zToPlane};
// The marker of a missing measure converts to NaN.
const ValueAxis kMAxis = {&HxShape::m, &HxShape::mMin, &HxShape::mMax, kNaN, true, HxsShapeGetParametricMRange,
                          mToPlane};

int valueRangeOf(HxShape *shape, int part, double *min, double *max, const ValueAxis &axis) {
  if (int rc = check(shape, min, part)) return rc;
  if (max == nullptr) return HX_E_NULL_ARGUMENT;
  const int64_t *values = shape->*axis.values;
  // Decided before any part lookup, so the part number is not compared with the number of parts in
  // this case.
  if (isNil(shape) || values == nullptr) {
    *min = *max = axis.absent;
    return HX_OK;
  }
  int64_t lo, hi;
  if (part == 0) {
    if (int rc = ensureExtent(shape)) return rc;
    lo = shape->*axis.cachedMin;
    hi = shape->*axis.cachedMax;
  } else {
    if (HxShapeIsParametric(shape)) return axis.parametric(shape, part, min, max);
    int start, size;
    if (int rc = partRange(shape, part, &start, &size)) return rc;
    // If every measure of the part is missing, both ends stay at the marker and the conversion
    // below turns them into NaN.
    valueRange(values + start, size, axis.skipMissing, &lo, &hi);
  }
  *min = axis.toPlane(shape->coordRef, lo);
  *max = axis.toPlane(shape->coordRef, hi);
  return HX_OK;
}

}  // namespace

int HxShapeGetZRange(HxShape *shape, int part, double *min, double *max) {
  return valueRangeOf(shape, part, min, max, kZAxis);
}

int HxShapeGetMRange(HxShape *shape, int part, double *min, double *max) {
  return valueRangeOf(shape, part, min, max, kMAxis);
}

int HxShapeGetArea(HxShape *shape, int part, double *area) {
  if (int rc = check(shape, area, part)) return rc;
  *area = 0.0;
  // The output is already 0, so shapes without an area succeed with that value, whatever part was
  // asked for.
  if (isNil(shape) || (shape->entity & (HX_ENTITY_POINT | HX_ENTITY_LINE | HX_ENTITY_SIMPLE_LINE)) != 0)
    return HX_OK;
  double system;
  if (part == 0) {
    // The cached area is in system units and is converted at each call. Code that changes the
    // points must clear the flag, or the old area is returned.
    if (!HxsShapeIsAreaFlagSet(shape)) {
      shape->area = HxsShapeArea(shape);
      HxsShapeSetAreaFlag(shape, 1);
    }
    system = shape->area;
  } else {
    // The service's result goes straight to the caller, without the division below.
    if (HxShapeIsParametric(shape)) return HxsShapeGetParametricArea(shape, part, area);
    int start, size;
    if (int rc = partRange(shape, part, &start, &size)) return rc;
    if (int rc = partArea(shape, start, size, &system)) return rc;
  }
  *area = system / squared(shape->coordRef->xyUnits);
  return HX_OK;
}

int HxShapeGetLength(HxShape *shape, int part, double *length) {
  if (int rc = check(shape, length, part)) return rc;
  *length = 0.0;
  if (isNil(shape) || isPoint(shape)) return HX_OK;
  double system;
  if (part == 0) {
    if (!HxsShapeIsLengthFlagSet(shape)) {
      shape->length = HxsShapeLength(shape);
      HxsShapeSetLengthFlag(shape, 1);
    }
    system = shape->length;
  } else {
    if (HxShapeIsParametric(shape)) return HxsShapeGetParametricLength(shape, part, 0, length);
    int start, size;
    if (int rc = partRange(shape, part, &start, &size)) return rc;
    // Both pointers are inclusive, so the second one names the part's last point and not the one
    // past it.
    system = HxsPathLength(shape->points + start, shape->points + start + size - 1);
  }
  *length = system / shape->coordRef->xyUnits;
  return HX_OK;
}

int HxShapeGet3DLength(HxShape *shape, int part, double *length) {
  if (int rc = check(shape, length, part)) return rc;
  // A 3D length combines XY and Z differences in system units, which is meaningful only when both
  // use the same scale; the single division at the end then serves all three axes. The test comes
  // before the output is set, so a mismatch leaves it untouched, and it applies to nil shapes too.
  if (shape->coordRef->xyUnits != shape->coordRef->zUnits) return HX_E_INCOMPATIBLE_COORDREFS;
  *length = 0.0;
  if (isNil(shape) || isPoint(shape) || shape->z == nullptr) return HX_OK;
  // Unlike the planar length, this also sends part 0 to the parametric service. The argument 1
  // asks for the 3D measure, where HxShapeGetLength passes 0.
  if (HxShapeIsParametric(shape)) return HxsShapeGetParametricLength(shape, part, 1, length);
  double system;
  if (part == 0) {
    // There is no cache for this value; it is computed anew at each call.
    system = HxsShapeLength3D(shape);
  } else {
    int start, size;
    if (int rc = partRange(shape, part, &start, &size)) return rc;
    system = HxsPathLength3D(shape->points + start, shape->points + start + size - 1, shape->z + start);
  }
  *length = system / shape->coordRef->xyUnits;
  return HX_OK;
}

int HxShapeGetCoordRef(HxShape *shape, HxCoordRef *ref) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (ref == nullptr) return HX_E_NULL_ARGUMENT;
  return HxCoordRefDuplicate(shape->coordRef, ref);
}

// ---- Predicates: 1 or 0, and 0 for a shape that is not live -------------

namespace {

// The live test comes first, so the entity of a dead shape is never read. The result is normalised
// to 1, whichever bit was asked for.
int entityBit(HxShape *shape, int bit) { return HxsShapeIsActive(shape) && (shape->entity & bit) != 0 ? 1 : 0; }

}  // namespace

int HxShapeIsPoint(HxShape *shape) { return entityBit(shape, HX_ENTITY_POINT); }
int HxShapeIsLine(HxShape *shape) { return entityBit(shape, HX_ENTITY_LINE); }
int HxShapeIsSimpleLine(HxShape *shape) { return entityBit(shape, HX_ENTITY_SIMPLE_LINE); }
int HxShapeIsPolygon(HxShape *shape) { return entityBit(shape, HX_ENTITY_AREA); }
int HxShapeIsMultipart(HxShape *shape) { return entityBit(shape, HX_ENTITY_MULTIPART); }
int HxShapeIsNil(HxShape *shape) { return HxsShapeIsActive(shape) && isNil(shape) ? 1 : 0; }
int HxShapeIs3D(HxShape *shape) { return HxsShapeIsActive(shape) && shape->z != nullptr ? 1 : 0; }
int HxShapeIsMeasured(HxShape *shape) { return HxsShapeIsActive(shape) && shape->m != nullptr ? 1 : 0; }
int HxShapeIsReadOnly(HxShape *shape) { return HxsShapeIsActive(shape) && S_ShapeIsReadOnly(shape) ? 1 : 0; }

int HxShapeIs32bitSafe(HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return 0;
  constexpr int64_t kLimit = 2147483647;
  const HxSimpleIntPoint *p = shape->points;
  // Without a point array the range is empty, and all_of over an empty range holds, so the answer
  // is 1.
  const int n = p != nullptr ? shape->numPoints : 0;
  // The limit itself still passes. Only X and Y are looked at, not Z or M.
  return std::all_of(p, p + n, [](const HxSimpleIntPoint &q) { return q.x <= kLimit && q.y <= kLimit; }) ? 1 : 0;
}
