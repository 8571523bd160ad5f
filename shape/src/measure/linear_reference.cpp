// Searches of a measured shape: the points and stretches at one measure,
// and the stretches between two.
#include <algorithm>
#include <cmath>
#include <memory>

#include "hx_linear_reference.h"
#include "hxs_alloc.h"
#include "hxs_parametric.h"
#include "hxs_verify.h"
#include "measured_runs.hpp"

namespace {

using hxs::linref::appendSeparator;
using hxs::linref::hasMissing;
using hxs::linref::S_CopyPointToShape;
using hxs::linref::S_CopyShapePoint;
using hxs::linref::S_FindInterpolatedPoint;

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};
using OwnedShape = std::unique_ptr<HxShape, ShapeDeleter>;

// The two results of a search: points, then lines.
struct Results {
  OwnedShape points, lines;
  int linesParts = 0;

  int create(HxShape *input, int pointsSize, int64_t linesSize) {
    HxShape *p = nullptr, *l = nullptr;
    int rc = HxShapeCreate(input->coordRef, &p);
    points.reset(p);
    if (rc == HX_OK) rc = HxShapeCreate(input->coordRef, &l);
    lines.reset(l);
    if (rc != HX_OK) return rc;
    const int hasZ = input->z ? 1 : 0;
    const int lsize = static_cast<int>(std::min<int64_t>(linesSize, INT32_MAX));
    if ((rc = HxsShapeAllocate(points.get(), std::max(pointsSize, 1), hasZ, 1)) != HX_OK) return rc;
    return HxsShapeAllocate(lines.get(), std::max(lsize, 1), hasZ, 1);
  }

  int addPoint(const HxIntPoint &p) {
    if (const int rc = S_CopyPointToShape(p, points.get()); rc != HX_OK) return rc;
    points->entity = points->numPoints > 1 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : HX_ENTITY_POINT;
    return HX_OK;
  }

  // Starts a new line part at p.
  int beginPart(const HxIntPoint &p) {
    if (lines->numPoints > 0) {
      if (const int rc = appendSeparator(lines.get()); rc != HX_OK) return rc;
    }
    ++linesParts;
    lines->entity = linesParts > 1 ? HX_ENTITY_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_LINE;
    return S_CopyPointToShape(p, lines.get());
  }
  int extend(const HxIntPoint &p) { return S_CopyPointToShape(p, lines.get()); }

  // A piece p0-p1; continues the current part when cont and p0 is its end.
  int addPiece(const HxIntPoint &p0, const HxIntPoint &p1, bool cont, const HxIntPoint &vertex) {
    const bool joins = cont && lines->numPoints > 0 && p0.x == vertex.x && p0.y == vertex.y;
    if (!joins) {
      if (const int rc = beginPart(p0); rc != HX_OK) return rc;
    }
    return extend(p1);
  }

  // Verifies the non-empty results and hands them over in a new array.
  int deliver(int *count, HxShape ***shapes) {
    HxShape *found[2];
    int n = 0;
    for (OwnedShape *r : {&points, &lines}) {
      if ((*r)->numPoints == 0) continue;
      if (const int rc = HxsShapeVerify(r->get()); rc != HX_OK) return hxs::linref::resultStatus(rc);
      found[n++] = r->get();
    }
    if (n == 0) return HX_OK;
    auto **array = static_cast<HxShape **>(HxsCalloc(static_cast<size_t>(n), sizeof(HxShape *)));
    if (array == nullptr) return HX_E_NO_MEMORY;
    for (int i = 0; i < n; ++i) array[i] = found[i];
    if (points->numPoints > 0) points.release();
    if (lines->numPoints > 0) lines.release();
    *count = n;
    *shapes = array;
    return HX_OK;
  }
};

bool hasMeasures(const HxShape *shape) { return shape->entity != HX_ENTITY_NIL && shape->m != nullptr; }
bool isPoints(const HxShape *shape) { return (shape->entity & HX_ENTITY_POINT) != 0; }

int toMeasure(const HxShape *shape, double value, int64_t *out) {
  const HxCoordRef *ref = shape->coordRef;
  return HxsValueToSystem(ref->falseM, ref->mUnits, value, out);
}

// One path or ring first..last at measure m.
int S_FindAlongLinearSequence(const HxShape *shape, int64_t m, int first, int last, Results &r) {
  const int64_t *ms = shape->m;
  for (int i = first; i < last; ++i) {
    const int64_t m0 = ms[i], m1 = ms[i + 1];
    if (hasMissing(m0, m1)) continue;
    int rc = HX_OK;
    if (m0 == m && m1 == m) {
      // A constant stretch continues the part its predecessor in this run ended.
      if (i > first && ms[i - 1] == m && r.lines->numPoints > 0)
        rc = r.extend(S_CopyShapePoint(shape, i + 1));
      else if ((rc = r.beginPart(S_CopyShapePoint(shape, i))) == HX_OK)
        rc = r.extend(S_CopyShapePoint(shape, i + 1));
    } else if (m0 == m) {
      if (i == first || ms[i - 1] != m) rc = r.addPoint(S_CopyShapePoint(shape, i));
    } else if ((m0 < m && m < m1) || (m1 < m && m < m0)) {
      rc = r.addPoint(S_FindInterpolatedPoint(S_CopyShapePoint(shape, i), S_CopyShapePoint(shape, i + 1), m));
    }
    if (rc != HX_OK) return rc;
  }
  if (ms[last] == m && (last == first || ms[last - 1] != m)) return r.addPoint(S_CopyShapePoint(shape, last));
  return HX_OK;
}

// One path or ring first..last between lo and hi (lo < hi), with the
// continuation state: whether the last piece ended at the current vertex.
int S_FindBetweenLinearSequence(const HxShape *shape, int64_t lo, int64_t hi, int first, int last, Results &r) {
  const int64_t *ms = shape->m;
  bool cont = false;
  for (int i = first; i < last; ++i) {
    const int64_t m0 = ms[i], m1 = ms[i + 1];
    if (hasMissing(m0, m1)) continue;
    const int64_t mn = std::min(m0, m1), mx = std::max(m0, m1);
    const bool up = m0 <= m1;
    const HxIntPoint p0 = S_CopyShapePoint(shape, i), p1 = S_CopyShapePoint(shape, i + 1);
    auto at = [&](int64_t v) { return S_FindInterpolatedPoint(p0, p1, v); };
    const bool before = cont;
    int rc = HX_OK;
    if (hi < mn || lo > mx) {
      cont = false;
    } else if (lo <= mn && mx <= hi) {
      rc = r.addPiece(p0, p1, before, p0);
      cont = true;
    } else if (lo <= mn && mn < hi && hi < mx) {
      rc = up ? r.addPiece(p0, at(hi), before, p0) : r.addPiece(at(hi), p1, before, p0);
      cont = !up;
    } else if (mn < lo && lo < mx && mx <= hi) {
      rc = up ? r.addPiece(at(lo), p1, before, p0) : r.addPiece(p0, at(lo), before, p0);
      cont = up;
    } else if (mn < lo && hi < mx) {
      rc = up ? r.addPiece(at(lo), at(hi), before, p0) : r.addPiece(at(hi), at(lo), before, p0);
      cont = false;
    } else {
      // Touching at one end: hi = mn or lo = mx; the vertex at the touch is
      // P0 only for an ascending touch at the bottom or a descending one at
      // the top, the other end being found by the next segment.
      if (!before && (hi == mn ? up : !up)) rc = r.addPoint(p0);
      cont = false;
    }
    if (rc != HX_OK) return rc;
  }
  if (!cont && (ms[last] == lo || ms[last] == hi)) return r.addPoint(S_CopyShapePoint(shape, last));
  return HX_OK;
}

template <class Scan, class Match>
int search(HxShape *shape, int64_t linesFactor, Scan &&scan, Match &&match, int *count, HxShape ***shapes) {
  Results r;
  int rc = r.create(shape, shape->numPoints, linesFactor * shape->numPoints);
  if (rc != HX_OK) return rc;
  if (isPoints(shape)) {
    for (int i = 0; i < shape->numPoints && rc == HX_OK; ++i)
      if (match(shape->m[i])) rc = r.addPoint(S_CopyShapePoint(shape, i));
  } else {
    rc = hxs::linref::forEachRun(
        shape, [&](int first, int last) { return scan(first, last, r); }, [] { return HX_OK; });
  }
  if (rc != HX_OK) return rc;
  return r.deliver(count, shapes);
}

// Checks shared by both searches; 1 when the search goes on.
int prepare(HxShape *shape, int *count, HxShape ***shapes, int *status) {
  *status = HX_OK;
  if (!HxsShapeIsActive(shape)) *status = HX_E_INVALID_SHAPE_OBJECT;
  else if (count == nullptr || shapes == nullptr) *status = HX_E_NULL_ARGUMENT;
  if (*status != HX_OK) return 0;
  *count = 0;
  *shapes = nullptr;
  if (!hasMeasures(shape)) return 0;
  *status = HxsShapeGenerateParametricPts(shape);
  return *status == HX_OK && hasMeasures(shape);
}

}  // namespace

extern "C" int HxShapeFindAlong(HxShape *shape, double measure, int *count, HxShape ***shapes) {
  int rc;
  if (!prepare(shape, count, shapes, &rc)) return rc;
  // NaN would become the missing-measure marker and match nothing sensible.
  if (std::isnan(measure)) return HX_E_INVALID_VALUE;
  int64_t m;
  if ((rc = toMeasure(shape, measure, &m)) != HX_OK) return rc;
  if (m == HXS_NO_VALUE) return HX_E_COORD_OUT_OF_BOUNDS;
  return search(
      shape, 2, [&](int first, int last, Results &r) { return S_FindAlongLinearSequence(shape, m, first, last, r); },
      [m](int64_t v) { return v == m; }, count, shapes);
}

extern "C" int HxShapeFindBetween(HxShape *shape, double measure1, double measure2, int *count, HxShape ***shapes) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (count == nullptr || shapes == nullptr) return HX_E_NULL_ARGUMENT;
  *count = 0;
  *shapes = nullptr;
  if (std::isnan(measure1) || std::isnan(measure2)) return HX_E_INVALID_VALUE;
  const double origin = shape->coordRef ? shape->coordRef->falseM : 0;
  measure1 = std::max(measure1, origin);
  measure2 = std::max(measure2, origin);
  if (measure1 == measure2) return HxShapeFindAlong(shape, measure1, count, shapes);
  int rc;
  if (!prepare(shape, count, shapes, &rc)) return rc;
  int64_t lo, hi;
  if ((rc = toMeasure(shape, std::min(measure1, measure2), &lo)) != HX_OK) return rc;
  if ((rc = toMeasure(shape, std::max(measure1, measure2), &hi)) != HX_OK) return rc;
  if (lo == hi) {
    // Distinct world measures within one system unit: a search at that unit.
    return search(
        shape, 2,
        [&](int first, int last, Results &r) { return S_FindAlongLinearSequence(shape, lo, first, last, r); },
        [lo](int64_t v) { return v == lo; }, count, shapes);
  }
  return search(
      shape, 3,
      [&](int first, int last, Results &r) { return S_FindBetweenLinearSequence(shape, lo, hi, first, last, r); },
      [lo, hi](int64_t v) { return v != HXS_NO_VALUE && lo <= v && v <= hi; }, count, shapes);
}
