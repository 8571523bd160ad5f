// Points, lines, polygons and rectangles from world coordinates: checked,
// converted part by part straight into the target's arrays under its own
// coordinate reference, laid out with separators and, in the public forms,
// verified. Polygons that do not verify as given are rebuilt by ring
// ordering and verified again.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "generate_common.hpp"
#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "value_arrays.hpp"

namespace {

using hxs::generate::asInvalidShape;
using hxs::generate::dropArrays;
using hxs::generate::failNil;

constexpr HxSimpleIntPoint kSeparator{-1, 0};

enum class Kind { Point, Line, Area };

// The caller's arrays and their part offsets.
struct Input {
  int numPts, numParts;
  const int *offsets;
  const HxSimplePoint *points;
  const double *z, *m;

  int partStart(int i) const { return i == 0 ? 0 : offsets[i]; }
  int partEnd(int i) const { return i + 1 < numParts ? offsets[i + 1] : numPts; }
};

// The checks every point, line and polygon generator makes, in their order,
// before it touches the target. Offsets reach here from outside input
// (figure indexes of stored geometries): they must start at 0 and not
// descend, so that every part lies inside the input and the layout inside
// the target.
int checkInput(HxShape *target, const Input &in, Kind kind) {
  if (!HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (kind != Kind::Point && (in.numPts <= 0 || in.numParts <= 0)) return HX_E_INVALID_VALUE;
  if (in.points == nullptr) return HX_E_NULL_ARGUMENT;
  if (kind == Kind::Point && in.numPts < 1) return HX_E_INVALID_VALUE;
  const bool parts = kind != Kind::Point && in.numParts >= 2;
  if (parts && in.offsets == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  if (parts) {
    if (in.offsets[0] != 0) return HX_E_INVALID_PART_OFFSET;
    for (int i = 1; i < in.numParts; ++i)
      if (in.offsets[i] < in.offsets[i - 1] || in.offsets[i] >= in.numPts) return HX_E_INVALID_PART_OFFSET;
  }
  return HX_OK;
}

// Points the target's arrays must hold: a separator per part boundary for
// lines; for areas room as well for the rings that verification or ring
// parsing splits off. In 64 bits, since the counts come from outside.
int64_t targetSize(const Input &in, Kind kind) {
  switch (kind) {
    case Kind::Point: return in.numPts;
    case Kind::Line: return int64_t{in.numPts} + in.numParts - 1;
    default: return int64_t{in.numParts} + int64_t{in.numPts} / 3 * 5 + 5;
  }
}

// Empties the target, drops the Z and M arrays the input has no values
// for and sizes it. On failure the target is nil.
int prepare(HxShape *target, const Input &in, int64_t size) {
  HxsShapeMakeEmpty(target);
  dropArrays(target, in.z != nullptr, in.m != nullptr);
  if (size > INT32_MAX) return HX_E_NO_MEMORY;
  return HxsShapeAllocate(target, static_cast<int>(size), in.z != nullptr ? 1 : 0, in.m != nullptr ? 1 : 0);
}

// Converts input points [first, first + count) to target index `at`.
int convertRun(HxShape *target, int64_t at, const Input &in, int first, int count) {
  return HxsSimplePointsToSystem(target->coordRef, count, in.points + first, in.z ? in.z + first : nullptr,
                                 in.m ? in.m + first : nullptr, target->points + at,
                                 target->z ? target->z + at : nullptr, target->m ? target->m + at : nullptr);
}

// Every part in order, a separator (Z 0, M -1) before each after the
// first; one conversion call per part.
int layOut(HxShape *target, const Input &in) {
  int64_t at = 0;
  for (int i = 0; i < in.numParts; ++i) {
    if (i > 0) {
      target->points[at] = kSeparator;
      if (target->z) target->z[at] = hxs::kMissingZ;
      if (target->m) target->m[at] = hxs::kMissingM;
      ++at;
    }
    const int first = in.partStart(i), count = in.partEnd(i) - first;
    if (int rc = convertRun(target, at, in, first, count)) return rc;
    at += count;
  }
  target->numPoints = static_cast<int32_t>(at);
  return HX_OK;
}

// Verifies a generated shape; a failure leaves it nil.
int verify(HxShape *target) {
  const int rc = HxsShapeVerify(target);
  return rc == HX_OK ? HX_OK : failNil(target, asInvalidShape(rc));
}

int16_t multipart(int base, int numParts) {
  return static_cast<int16_t>(numParts > 1 ? base | HX_ENTITY_MULTIPART : base);
}

int generatePoints(const Input &in, HxShape *target) {
  if (int rc = checkInput(target, in, Kind::Point)) return rc;
  if (int rc = prepare(target, in, targetSize(in, Kind::Point))) return rc;
  if (int rc = convertRun(target, 0, in, 0, in.numPts)) return failNil(target, rc);
  target->numPoints = in.numPts;
  target->entity = multipart(HX_ENTITY_POINT, in.numPts);
  return HX_OK;
}

int generateLinear(const Input &in, int entity, HxShape *target) {
  if (int rc = checkInput(target, in, Kind::Line)) return rc;
  if (int rc = prepare(target, in, targetSize(in, Kind::Line))) return rc;
  if (int rc = layOut(target, in)) return failNil(target, rc);
  target->entity = multipart(entity == HX_ENTITY_SIMPLE_LINE ? HX_ENTITY_SIMPLE_LINE : HX_ENTITY_LINE, in.numParts);
  return HX_OK;
}

// Rings appended back to back, Z and M with them when the target has them.
// Parsing may lengthen a ring past its input, so every append is checked
// against the capacity, which grows by doubling.
class RingScratch {
 public:
  RingScratch(bool z, bool m) : hasZ_(z), hasM_(m) {}

  bool reserve(int64_t n) {
    if (n <= capacity_) return true;
    if (n > INT32_MAX) return false;
    const int64_t capacity = std::min<int64_t>(std::max(n, 2 * capacity_), INT32_MAX);
    if (!grow(points_, capacity) || (hasZ_ && !grow(z_, capacity)) || (hasM_ && !grow(m_, capacity))) return false;
    capacity_ = capacity;
    return true;
  }

  bool append(const HxShape *ring) {
    const int n = ring->numPoints;
    if (!reserve(count_ + n)) return false;
    std::memcpy(points_.get() + count_, ring->points, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint));
    if (hasZ_) std::memcpy(z_.get() + count_, ring->z, static_cast<size_t>(n) * sizeof(int64_t));
    if (hasM_) std::memcpy(m_.get() + count_, ring->m, static_cast<size_t>(n) * sizeof(int64_t));
    count_ += n;
    return true;
  }

  // Into the target, whose arrays grow to the total when needed.
  int copyTo(HxShape *target) const {
    if (int rc = HxsShapeAllocate(target, static_cast<int>(count_), 0, 0)) return rc;
    const auto n = static_cast<size_t>(count_);
    std::memcpy(target->points, points_.get(), n * sizeof(HxSimpleIntPoint));
    if (hasZ_) std::memcpy(target->z, z_.get(), n * sizeof(int64_t));
    if (hasM_) std::memcpy(target->m, m_.get(), n * sizeof(int64_t));
    target->numPoints = static_cast<int32_t>(count_);
    return HX_OK;
  }

 private:
  template <class T>
  static bool grow(hxs::Block<T> &array, int64_t capacity) {
    size_t bytes;
    if (!hxs::blockBytes(static_cast<size_t>(capacity), sizeof(T), &bytes)) return false;
    void *block = HxsRealloc(array.get(), bytes, 0);
    if (block == nullptr) return false;
    (void)array.release();
    array.reset(static_cast<T *>(block));
    return true;
  }

  bool hasZ_, hasM_;
  hxs::Block<HxSimpleIntPoint> points_;
  hxs::Block<int64_t> z_, m_;
  int64_t capacity_ = 0, count_ = 0;
};

// One input ring converted alone into the start of the target's arrays,
// compacted and split at its repeated vertices.
int parseRing(HxShape *target, const Input &in, int first, int count) {
  target->numPoints = 0;
  if (int rc = convertRun(target, 0, in, first, count)) return rc;
  target->numPoints = count;
  target->entity = HX_ENTITY_AREA;
  if (int rc = HxsNvelop(target)) return rc;
  return HxsParsePolys(target);
}

// Ring ordering into a prepared target; the caller makes it nil on failure.
int orderRings(HxShape *target, const Input &in) {
  if (in.numParts == 1) {
    if (int rc = parseRing(target, in, 0, in.numPts)) return rc;
  } else {
    RingScratch scratch(target->z != nullptr, target->m != nullptr);
    if (!scratch.reserve(int64_t{in.numPts} / 2 * 4 + in.numParts + 4)) return HX_E_NO_MEMORY;
    for (int i = 0; i < in.numParts; ++i) {
      const int first = in.partStart(i);
      if (int rc = parseRing(target, in, first, in.partEnd(i) - first)) return rc;
      if (!scratch.append(target)) return HX_E_NO_MEMORY;
    }
    if (int rc = scratch.copyTo(target)) return rc;
  }
  target->entity = multipart(HX_ENTITY_AREA, in.numParts);
  return asInvalidShape(HxsOrderShells(target));
}

int rebuildPolygon(const Input &in, HxShape *target) {
  if (int rc = prepare(target, in, targetSize(in, Kind::Area))) return rc;
  if (int rc = orderRings(target, in)) return failNil(target, rc);
  return HX_OK;
}

// The parts laid out as given, unverified.
int layOutPolygon(const Input &in, HxShape *target) {
  if (int rc = checkInput(target, in, Kind::Area)) return rc;
  if (int rc = prepare(target, in, targetSize(in, Kind::Area))) return rc;
  if (int rc = layOut(target, in)) return failNil(target, rc);
  target->entity = multipart(HX_ENTITY_AREA, in.numParts);
  return HX_OK;
}

int generatePolygon(const Input &in, HxShape *target) {
  if (int rc = layOutPolygon(in, target)) return rc;
  const int first = HxsShapeVerify(target);
  if (first == HX_OK) return HX_OK;
  // Rings listed in any order, holes as parts of their own: ordering them
  // into shells and holes may make a valid area.
  int rc = rebuildPolygon(in, target);
  if (rc == HX_OK) {
    rc = HxsShapeVerify(target);
    if (rc == HX_OK) return HX_OK;
    rc = asInvalidShape(rc);
    if (rc == HX_E_INVALID_SHAPE) return failNil(target, rc);
  }
  HxsShapeMakeEmpty(target);
  // Running out of memory says nothing about the input: no verdict then.
  if (rc == HX_E_NO_MEMORY) return rc;
  return first == HX_E_SELF_INTERSECTING ? first : rc;
}

// The rings as given, cleaned through a temporary twice their size.
int generateCleanPolygon(const Input &in, HxShape *target) {
  if (int rc = checkInput(target, in, Kind::Area)) return rc;
  if (int rc = prepare(target, in, targetSize(in, Kind::Area))) return rc;
  if (int rc = layOut(target, in)) return failNil(target, rc);
  target->entity = multipart(HX_ENTITY_AREA, in.numParts);
  if (int rc = HxsNvelop(target)) return failNil(target, rc);
  HxsShapeSetExtentFlag(target, 1);
  HxShape *clean = nullptr;
  if (int rc = HxShapeCreate(target->coordRef, &clean)) return failNil(target, rc);
  const int64_t size = 2 * int64_t{target->numPoints};
  int rc = size > INT32_MAX ? HX_E_NO_MEMORY
                            : HxsShapeAllocate(clean, static_cast<int>(size), target->z != nullptr ? 1 : 0,
                                               target->m != nullptr ? 1 : 0);
  if (rc == HX_OK) rc = HxsCleanArea(target, clean);
  // Nothing left of the rings is no area at all.
  if (rc == HX_E_FALSE) rc = HX_E_INVALID_SHAPE;
  if (rc == HX_OK) rc = HxsShapeDuplicate(clean, target);
  HxShapeFree(clean);
  return rc == HX_OK ? HX_OK : failNil(target, rc);
}

int generateRectangle(const HxEnvelope *envelope, HxShape *target) {
  if (!HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (envelope == nullptr) return HX_E_NULL_ARGUMENT;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  if (envelope->xmin > envelope->xmax || envelope->ymin > envelope->ymax) return HX_E_INVALID_ENVELOPE;
  const Input none{2, 1, nullptr, nullptr, nullptr, nullptr};
  if (int rc = prepare(target, none, 5)) return rc;
  const HxSimplePoint world[2] = {{envelope->xmin, envelope->ymin}, {envelope->xmax, envelope->ymax}};
  HxSimpleIntPoint lo[2];
  if (int rc = HxsSimplePointsToSystem(target->coordRef, 2, world, nullptr, nullptr, lo, nullptr, nullptr))
    return failNil(target, rc);
  const HxSimpleIntPoint &a = lo[0], &b = lo[1];
  const HxSimpleIntPoint ring[5] = {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}, {a.x, a.y}};
  std::copy(ring, ring + 5, target->points);
  target->numPoints = 5;
  target->entity = HX_ENTITY_AREA;
  return HX_OK;
}

// The public forms verify what their unverified twin made.
int verified(HxShape *target, int rc) { return rc == HX_OK ? verify(target) : rc; }

}  // namespace

int HxSubShapeGeneratePoint(int numPts, const HxSimplePoint *points, const double *z, const double *m,
                            HxShape *target) {
  return generatePoints({numPts, 1, nullptr, points, z, m}, target);
}

int HxShapeGeneratePoint(int numPts, const HxSimplePoint *points, const double *z, const double *m,
                         HxShape *target) {
  return verified(target, HxSubShapeGeneratePoint(numPts, points, z, m, target));
}

int HxSubGenerateLinearShape(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                             const double *z, const double *m, int entity, HxShape *target) {
  return generateLinear({numPts, numParts, offsets, points, z, m}, entity, target);
}

int S_GenerateLinearShape(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                          const double *z, const double *m, int entity, HxShape *target) {
  return verified(target, HxSubGenerateLinearShape(numPts, numParts, offsets, points, z, m, entity, target));
}

int HxShapeGenerateLine(int numPts, int numParts, const int *offsets, const HxSimplePoint *points, const double *z,
                        const double *m, HxShape *target) {
  return S_GenerateLinearShape(numPts, numParts, offsets, points, z, m, HX_ENTITY_LINE, target);
}

int HxShapeGenerateSimpleLine(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                              const double *z, const double *m, HxShape *target) {
  return S_GenerateLinearShape(numPts, numParts, offsets, points, z, m, HX_ENTITY_SIMPLE_LINE, target);
}

int HxShapeGeneratePolygon(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                           const double *z, const double *m, HxShape *target) {
  return generatePolygon({numPts, numParts, offsets, points, z, m}, target);
}

int S_GeneratePolygonAsGiven(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                             const double *z, const double *m, HxShape *target) {
  return verified(target, layOutPolygon({numPts, numParts, offsets, points, z, m}, target));
}

int HxSubShapeGeneratePolygon(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                              const double *z, const double *m, HxShape *target) {
  const Input in{numPts, numParts, offsets, points, z, m};
  if (int rc = checkInput(target, in, Kind::Area)) return rc;
  return rebuildPolygon(in, target);
}

int HxShapeGenerateCleanPolygon(int numPts, int numParts, const int *offsets, const HxSimplePoint *points,
                                const double *z, const double *m, HxShape *target) {
  return generateCleanPolygon({numPts, numParts, offsets, points, z, m}, target);
}

int HxSubShapeGenerateRectangle(const HxEnvelope *envelope, HxShape *target) {
  return generateRectangle(envelope, target);
}

int HxShapeGenerateRectangle(const HxEnvelope *envelope, HxShape *target) {
  return verified(target, HxSubShapeGenerateRectangle(envelope, target));
}
