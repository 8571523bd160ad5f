// The coordinate filter as a shape: a plain copy whose paths are
// generalised in place, then verified.
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "output.hpp"
#include "shape/src/operations/operations.hpp"

namespace {

using namespace hxs::ops;

// Fewer points than this make no path the filter could shorten.
constexpr int kFilterMinimum = 3;

int filtered(HxShape *shape, double tolerance, HxShape *out) {
  if (int rc = copyInto(shape, out)) return rc;
  if (int rc = HxsShapeMakeNonParametric(out)) return rc;
  if (out->numPoints < kFilterMinimum) return HX_OK;
  const int count = HxsFilterFeat(out, tolerance);
  if (count < 0) return count;
  out->numPoints = count;
  // Envelope, measures and every other cached state describe the old paths.
  out->flags = 0;
  return asInvalidShape(HxsShapeVerify(out));
}

}  // namespace

int HxShapeFilterCoordinates(HxShape *shape, double tolerance, HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  return hxs::derive::intoOutput(
      shape, out, [&](HxShape *target) { return filtered(shape, tolerance, target); });
}
