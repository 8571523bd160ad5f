// A copy of a measured shape with vertices inserted at regular measure
// steps along each segment.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "hx_linear_reference.h"
#include "hxs_parametric.h"
#include "hxs_verify.h"
#include "measured_runs.hpp"

namespace {

using hxs::linref::hasMissing;
using hxs::linref::S_CopyPointToShape;
using hxs::linref::S_CopyShapePoint;
using hxs::linref::S_FindInterpolatedPoint;

// Points a segment from m0 to m1 gains at steps of step: the multiples
// strictly between its end measures.
int64_t insertedCount(int64_t m0, int64_t m1, int64_t step) {
  if (hasMissing(m0, m1) || m0 == m1) return 0;
  return (std::llabs(m1 - m0) - 1) / step;
}

// Appends the path or ring first..last of src to dst with its inserted points.
int S_InterpolateLinearSegment(const HxShape *src, int64_t step, int first, int last, HxShape *dst) {
  if (const int rc = S_CopyPointToShape(S_CopyShapePoint(src, first), dst); rc != HX_OK) return rc;
  for (int i = first; i < last; ++i) {
    const HxIntPoint p0 = S_CopyShapePoint(src, i), p1 = S_CopyShapePoint(src, i + 1);
    const int64_t k = insertedCount(p0.m, p1.m, step);
    if (static_cast<int64_t>(dst->numPoints) + k + 1 > INT32_MAX) return HX_E_TOO_MANY_POINTS;
    const int64_t dir = p0.m < p1.m ? step : -step;
    for (int64_t j = 1; j <= k; ++j) {
      if (const int rc = S_CopyPointToShape(S_FindInterpolatedPoint(p0, p1, p0.m + j * dir), dst); rc != HX_OK)
        return rc;
    }
    if (const int rc = S_CopyPointToShape(p1, dst); rc != HX_OK) return rc;
  }
  return HX_OK;
}

struct ShapeDeleter {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};

}  // namespace

extern "C" int HxShapeInterpolateByMeasures(HxShape *shape, double interval, HxShape *result) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(result)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(result)) return HX_E_READ_ONLY;
  // A step that converts to no unit (or NaN, the missing marker) never advances.
  if (interval == 0 || std::isnan(interval)) return HX_E_INVALID_VALUE;
  int rc;
  if (result != shape) {
    if ((rc = HxsShapeDuplicate(shape, result)) != HX_OK) return rc;
    if ((rc = HxsShapeMakeNonParametric(result)) != HX_OK) return rc;
  }
  if ((rc = HxsShapeGenerateParametricPts(shape)) != HX_OK) return rc;
  if (result == shape && (rc = HxsShapeMakeNonParametric(result)) != HX_OK) return rc;
  if (shape->entity == HX_ENTITY_NIL || shape->m == nullptr || (shape->entity & HX_ENTITY_POINT)) return HX_OK;
  int64_t step;
  if ((rc = HxsValueToSystem(0, shape->coordRef->mUnits, std::fabs(interval), &step)) != HX_OK) return rc;
  if (step <= 0) return HX_E_INVALID_VALUE;

  // Built aside, so that the input may be the result too.
  HxShape *raw = nullptr;
  if ((rc = HxShapeCreate(shape->coordRef, &raw)) != HX_OK) return rc;
  std::unique_ptr<HxShape, ShapeDeleter> work(raw);
  if ((rc = HxsShapeAllocate(raw, shape->numPoints, shape->z ? 1 : 0, 1)) != HX_OK) return rc;
  raw->entity = shape->entity;
  rc = hxs::linref::forEachRun(
      shape, [&](int first, int last) { return S_InterpolateLinearSegment(shape, step, first, last, raw); },
      [&] { return hxs::linref::appendSeparator(raw); });
  if (rc == HX_OK) rc = hxs::linref::resultStatus(HxsShapeVerify(raw));
  if (rc == HX_OK) rc = HxsShapeDuplicate(raw, result);
  if (rc != HX_OK) {
    HxsShapeMakeEmpty(result);
    return rc;
  }
  return HX_OK;
}
