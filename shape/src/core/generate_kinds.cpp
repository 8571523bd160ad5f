// One part copied out of a shape, the nil shape, and a shape relabelled as
// another kind: points without separators, the rings of an area as line
// parts, a line's parts as rings.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "generate_common.hpp"
#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_coordref.h"
#include "hxs_parametric.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "value_arrays.hpp"

namespace {

constexpr HxSimpleIntPoint kSeparator{-1, 0};

using hxs::generate::asInvalidShape;
using hxs::generate::failNil;

bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

bool placeLess(const POINT_REF &a, const POINT_REF &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Moves count points (with Z and M) from index `from` to index `to`; the
// ranges may overlap.
void movePoints(HxShape *shape, int to, int from, int count) {
  if (to == from || count <= 0) return;
  const auto n = static_cast<size_t>(count);
  std::memmove(shape->points + to, shape->points + from, n * sizeof(HxSimpleIntPoint));
  if (shape->z) std::memmove(shape->z + to, shape->z + from, n * sizeof(int64_t));
  if (shape->m) std::memmove(shape->m + to, shape->m + from, n * sizeof(int64_t));
}

// Drops every separator in one pass, keeping the order of the rest.
void removeSeparators(HxShape *shape) {
  int kept = 0;
  for (int i = 0; i < shape->numPoints; ++i) {
    if (HxsIsSeparator(&shape->points[i])) continue;
    movePoints(shape, kept++, i, 1);
  }
  shape->numPoints = kept;
}

// A run of points [first, last] of the area that becomes one line part.
struct LinePart {
  int32_t first, last;
};

bool refLess(const POINT_REF &a, const POINT_REF &b) {
  return placeLess(a, b) || (!placeLess(b, a) && a.index < b.index);
}

// The line parts of an area: a part whose last point repeats its first is
// one ring; otherwise its rings lie back to back, each closing at the last
// point of the part at its first point's place. Found through the part's
// points sorted by place, so that a part of many rings costs one sort, not
// a scan per ring.
class RingRuns {
 public:
  explicit RingRuns(const HxShape *area) : area_(area) {}

  int find() {
    const HxSimpleIntPoint *pts = area_->points;
    const int n = area_->numPoints;
    if (n < 1 || pts == nullptr) return HX_E_SHAPE_INTEGRITY;
    // Runs are disjoint and not empty: at most one per point.
    runs_.reset(static_cast<LinePart *>(HxsCalloc(static_cast<size_t>(n), sizeof(LinePart))));
    if (!runs_) return HX_E_NO_MEMORY;
    for (int s = 0; s <= n; ++s) {
      int e = s;
      while (e < n && !HxsIsSeparator(&pts[e])) ++e;
      // An empty part (a separator first, last or twice) is broken.
      if (e == s) return HX_E_SHAPE_INTEGRITY;
      if (int rc = part(s, e - 1)) return rc;
      s = e;
    }
    return HX_OK;
  }

  const LinePart *begin() const { return runs_.get(); }
  const LinePart *end() const { return runs_.get() + count_; }
  int count() const { return count_; }

  // Points of the line: every run and a separator between two runs.
  int64_t linePoints() const {
    int64_t total = count_ - 1;
    for (const LinePart &r : *this) total += r.last - r.first + 1;
    return total;
  }

 private:
  int part(int first, int last) {
    const HxSimpleIntPoint *pts = area_->points;
    if (samePlace(pts[first], pts[last])) {
      runs_.get()[count_++] = {first, last};
      return HX_OK;
    }
    if (int rc = sort(first, last)) return rc;
    const POINT_REF *refs = refs_.get(), *end = refs + (last - first + 1);
    for (int h = first; h <= last;) {
      const POINT_REF key{pts[h].x, pts[h].y, h};
      const int j = (std::upper_bound(refs, end, key, placeLess) - 1)->index;
      if (j <= h) return HX_E_SHAPE_INTEGRITY;  // no closing point, or a single point left
      runs_.get()[count_++] = {h, j};
      h = j + 1;
    }
    return HX_OK;
  }

  int sort(int first, int last) {
    if (!refs_) {
      refs_.reset(static_cast<POINT_REF *>(HxsCalloc(static_cast<size_t>(area_->numPoints), sizeof(POINT_REF))));
      if (!refs_) return HX_E_NO_MEMORY;
    }
    POINT_REF *refs = refs_.get();
    const int count = last - first + 1;
    for (int i = 0; i < count; ++i) refs[i] = {area_->points[first + i].x, area_->points[first + i].y, first + i};
    std::sort(refs, refs + count, refLess);
    return HX_OK;
  }

  const HxShape *area_;
  hxs::Block<POINT_REF> refs_;
  hxs::Block<LinePart> runs_;
  int count_ = 0;
};

// Fresh point, Z and M arrays of one size, handed to a shape whole.
struct Arrays {
  hxs::Block<HxSimpleIntPoint> points;
  hxs::Block<int64_t> z, m;

  bool allocate(int64_t n, bool withZ, bool withM) {
    const auto count = static_cast<size_t>(n);
    points.reset(static_cast<HxSimpleIntPoint *>(HxsCalloc(count, sizeof(HxSimpleIntPoint))));
    if (withZ) z.reset(static_cast<int64_t *>(HxsCalloc(count, sizeof(int64_t))));
    if (withM) m.reset(static_cast<int64_t *>(HxsCalloc(count, sizeof(int64_t))));
    return points && (!withZ || z) && (!withM || m);
  }

  void giveTo(HxShape *shape, int32_t n) {
    HxsShapeFree(shape);  // the old arrays and the sorted-reference cache
    shape->points = points.release();
    shape->z = z.release();
    shape->m = m.release();
    shape->capacity = n;
    shape->numPoints = n;
  }
};

// Relabels a copy of the source, or the source itself, as exactly `kind`
// and verifies it.
int convert(HxShape *source, HxShape *target, int kind) {
  if (!HxsShapeIsActive(source) || !HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  if (source->entity == HX_ENTITY_NIL) return HX_E_INVALID_SHAPE;
  // Taken before the target is relabelled: the source may be the target.
  const bool fromArea = (source->entity & HX_ENTITY_AREA) != 0;
  if (source != target)
    if (int rc = HxsShapeDuplicate(source, target)) return failNil(target, rc);
  if (int rc = HxsShapeMakeNonParametric(target)) return failNil(target, rc);
  target->entity = static_cast<int16_t>(kind);
  HxsShapeSetCalcFlags(target, 0);
  if (kind == HX_ENTITY_POINT) {
    removeSeparators(target);
  } else if (kind != HX_ENTITY_AREA && fromArea) {
    if (int rc = S_AddPolygonPointsToLine(target, target)) return failNil(target, rc);
  }
  if (int rc = HxsShapeVerify(target)) return failNil(target, asInvalidShape(rc));
  // Verification marks a shape of several points or parts as multipart;
  // a conversion gives the plain kind.
  target->entity = static_cast<int16_t>(kind);
  return HX_OK;
}

}  // namespace

int S_AddPolygonPointsToLine(HxShape *area, HxShape *line) {
  RingRuns runs(area);
  if (int rc = runs.find()) return rc;
  const int64_t total = runs.linePoints();
  if (total > INT32_MAX) return HX_E_NO_MEMORY;
  // New arrays, so that the area may be the line itself.
  Arrays out;
  if (!out.allocate(total, line->z != nullptr, line->m != nullptr)) return HX_E_NO_MEMORY;
  int64_t at = 0;
  for (const LinePart &r : runs) {
    if (at > 0) {
      out.points.get()[at] = kSeparator;
      if (out.m) out.m.get()[at] = hxs::kMissingM;
      ++at;  // Z stays 0
    }
    const int n = r.last - r.first + 1;
    std::memcpy(out.points.get() + at, area->points + r.first, static_cast<size_t>(n) * sizeof(HxSimpleIntPoint));
    hxs::copyValues(out.z.get() ? out.z.get() + at : nullptr, area->z ? area->z + r.first : nullptr, n, hxs::kMissingZ);
    hxs::copyValues(out.m.get() ? out.m.get() + at : nullptr, area->m ? area->m + r.first : nullptr, n, hxs::kMissingM);
    at += n;
  }
  out.giveTo(line, static_cast<int32_t>(total));
  return HX_OK;
}

int HxShapeGenerateFromPart(HxShape *source, int part, HxShape *target) {
  if (!HxsShapeIsActive(source) || !HxsShapeIsActive(target)) return HX_E_INVALID_SHAPE_OBJECT;
  if (part <= 0) return HX_E_INVALID_PART_NUMBER;
  if (S_ShapeIsReadOnly(target)) return HX_E_READ_ONLY;
  if (int rc = HxsShapeGenerateParametricPts(source)) return rc;
  const int first = HxsShapeGetPartOffset(source, part);
  if (first < 0) return HX_E_INVALID_PART_NUMBER;
  const int size = HxsShapeGetPartSize(source, first);
  if (size < 1) return HX_E_SHAPE_INTEGRITY;
  const int16_t entity = source->entity;
  if (source == target) {
    movePoints(target, 0, first, size);
    HxsShapeMakeEmpty(target);
  } else {
    HxsShapeMakeEmpty(target);
    hxs::generate::dropArrays(target, source->z != nullptr, source->m != nullptr);
    if (int rc = HxsShapeAllocate(target, size, source->z ? 1 : 0, source->m ? 1 : 0)) return failNil(target, rc);
    std::memcpy(target->points, source->points + first, static_cast<size_t>(size) * sizeof(HxSimpleIntPoint));
    hxs::copyValues(target->z, source->z ? source->z + first : nullptr, size, hxs::kMissingZ);
    hxs::copyValues(target->m, source->m ? source->m + first : nullptr, size, hxs::kMissingM);
  }
  target->numPoints = size;
  target->entity = entity;
  if (int rc = HxsShapeVerify(target)) return failNil(target, asInvalidShape(rc));
  // One part is a single geometry of its source's kind: a part of a
  // multipolygon is a polygon.
  target->entity = static_cast<int16_t>(entity & ~HX_ENTITY_MULTIPART);
  if (int rc = HxsCoordRefCopy(target->coordRef, source->coordRef)) return failNil(target, rc);
  return HX_OK;
}

int HxShapeMakeNil(HxShape *shape) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(shape)) return HX_E_READ_ONLY;
  HxsShapeMakeEmpty(shape);
  return HX_OK;
}

int HxShapeAsPoint(HxShape *source, HxShape *target) { return convert(source, target, HX_ENTITY_POINT); }
int HxShapeAsLine(HxShape *source, HxShape *target) { return convert(source, target, HX_ENTITY_LINE); }
int HxShapeAsSimpleLine(HxShape *source, HxShape *target) { return convert(source, target, HX_ENTITY_SIMPLE_LINE); }
int HxShapeAsPolygon(HxShape *source, HxShape *target) { return convert(source, target, HX_ENTITY_AREA); }
