// The union of two shapes of one kind (or a line and a simple line):
// points by the point union, lines through the overlay, areas by the area
// union with its retries at finer resolutions, and every result verified.
#include <algorithm>

#include "hx_coordref.h"
#include "hx_operations.h"
#include "hxs_alloc.h"
#include "hxs_constructive.h"
#include "hxs_operations.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "operations.hpp"
#include "shape/src/core/generate_common.hpp"

namespace {

using namespace hxs::ops;

// The first area retry when nothing was traced, at twice the stored
// resolution; and the fraction of the factor each self-intersecting retry
// keeps.
constexpr int64_t kRetryFactor = 2;
constexpr int64_t kRetryDivisor = 10;

// Gives the output the Z (M) array exactly when keepZ (keepM) says so.
int arraysFor(HxShape *out, bool keepZ, bool keepM, int64_t points) {
  hxs::generate::dropArrays(out, keepZ, keepM);
  if (points > INT32_MAX) return HX_E_NO_MEMORY;
  return HxsShapeAllocate(out, static_cast<int>(std::max<int64_t>(points, 1)), keepZ ? 1 : 0, keepM ? 1 : 0);
}

int unionPoints(HxShape *a, HxShape *b, HxShape *out) {
  const bool z = a->z != nullptr && b->z != nullptr, m = a->m != nullptr && b->m != nullptr;
  if (int rc = arraysFor(out, z, m, int64_t{a->numPoints} + b->numPoints)) return rc;
  return HxsPointUnion(a, b, out);
}

// A piece of a line overlay added to the output: copied while the output
// is empty, appended as parts after.
int addPiece(HxShape *piece, HxShape *out) {
  if (piece->numPoints == 0) return HX_OK;
  return out->numPoints == 0 ? copyInto(piece, out) : HxsShapeAddPart(piece, out);
}

// The lines of both, shared pieces once; the points where they cross are
// not part of it.
int unionLines(HxShape *a, HxShape *b, HxShape *out) {
  const MixedLinePair relabel(a, b);
  OverlayRun r;
  int rc = r.run(a, b, HXS_VERIFY_ONLY_A | HXS_VERIFY_COMMON | HXS_VERIFY_ONLY_B);
  if (rc == HX_OK) rc = copyInto(r.onlyA(), out);
  for (int i = 0; rc == HX_OK && i < r.count; ++i)
    if (isLine(r.common[i])) rc = addPiece(r.common[i], out);
  if (rc == HX_OK) rc = addPiece(r.onlyB(), out);
  return rc;
}

// One area union at the factor (at most 1: the stored resolution).
int unionAreasAt(HxShape *a, HxShape *b, HxShape *out, const Resolution &r) {
  if (r.factor <= 1) return HxsUnionAreas(a, b, out);
  ScaledOperands scaled;
  scaled.scale(a, b, r);
  const int rc = HxsUnionAreas(a, b, out);
  scaled.restore();
  if (rc == HX_OK) scaleBack(out, r);
  return rc;
}

// True when the span scaled by the factor stays on the 2^53 grid.
bool fits(const Resolution &r, int64_t factor) { return r.span <= kMaxCoordinate / factor; }

int unionAreas(HxShape *a, HxShape *b, HxShape *out) {
  const bool z = a->z != nullptr || b->z != nullptr, m = a->m != nullptr || b->m != nullptr;
  if (int rc = arraysFor(out, z, m, 2 * (int64_t{a->numPoints} + b->numPoints))) return rc;
  if (int rc = validEnvelope(a)) return rc;
  if (int rc = validEnvelope(b)) return rc;
  Resolution r = resolutionOf(a, b, maxResolutionAsked());
  // Retries scale about the combined envelope's minimum, so that twice the
  // resolution stays on the grid wherever the shapes lie.
  const Resolution about = resolutionOf(a, b, true);
  r.ox = about.ox;
  r.oy = about.oy;
  int rc = unionAreasAt(a, b, out, r);
  if (rc == HX_E_FALSE && r.factor <= 1) {
    if (!fits(r, kRetryFactor)) return HX_E_INVALID_SHAPE;
    r.factor = kRetryFactor;
    rc = unionAreasAt(a, b, out, r);
  }
  for (;;) {
    if (rc != HX_OK) return rc;
    rc = HxsShapeVerify(out);
    if (rc != HX_E_SELF_INTERSECTING || r.factor <= kRetryFactor) return asInvalidShape(rc);
    r.factor = std::max(r.factor / kRetryDivisor, kRetryFactor);
    rc = unionAreasAt(a, b, out, r);
  }
}

int unionOf(HxShape *a, HxShape *b, HxShape *out) {
  HxsShapeMakeEmpty(out);
  if (!isNil(a) && isNil(b)) {
    if (int rc = HxShapeSetCoordRef(out, a->coordRef)) return rc;
    return copyInto(a, out);
  }
  if (isNil(a) && !isNil(b)) {
    if (int rc = HxShapeSetCoordRef(out, b->coordRef)) return rc;
    return copyInto(b, out);
  }
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  if (int rc = HxShapeSetCoordRef(out, a->coordRef)) return rc;
  int rc = HX_OK;
  if (dimension(a) != dimension(b)) {
    rc = coveringOfMixedPair(a, b, out);
  } else if (isPoint(a)) {
    rc = unionPoints(a, b, out);
  } else if (isLine(a)) {
    rc = unionLines(a, b, out);
  } else if (isArea(a)) {
    // Verified, with its retries, inside.
    rc = unionAreas(a, b, out);
    if (rc == HX_OK) return HX_OK;
  }
  if (rc == HX_OK && !isNil(out)) rc = asInvalidShape(HxsShapeVerify(out));
  return rc;
}

}  // namespace

int HxShapeUnion(HxShape *a, HxShape *b, HxShape *out) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  Output o(out, a, b);
  int rc = o.open(a->coordRef);
  if (rc == HX_OK) rc = unionOf(a, b, o.get());
  return o.commit(rc);
}
