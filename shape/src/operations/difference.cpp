// Difference and symmetric difference through the overlay driver. Every
// argument is checked before an output is touched, and an output that is
// also an operand is written only once the work is done.
#include "hx_operations.h"
#include "hxs_operations.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "operations.hpp"

namespace {

using namespace hxs::ops;

int checkArguments(HxShape *a, HxShape *b, HxShape *out) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  return HX_OK;
}

// Out is emptied before a and b are read, so it must be neither of them; the caller's Output sees
// to that by passing a temporary when they coincide.
int difference(HxShape *a, HxShape *b, HxShape *out) {
  if (int rc = resetTo(out, a->coordRef)) return rc;
  // Nothing of a lower dimension takes anything away.
  if (dimension(a) > dimension(b)) return copyInto(a, out);
  OverlayRun r;
  // Out itself receives the pieces of a. With a nil its dimension is -1, so control gets here, and
  // the driver returns HX_OK with out still empty.
  return r.run(a, b, HXS_VERIFY_ONLY_A, out);
}

int symmetricalDifference(HxShape *a, HxShape *b, HxShape *out) {
  if (int rc = resetTo(out, a->coordRef)) return rc;
  if (isNil(b)) return copyInto(a, out);
  if (isNil(a)) return copyInto(b, out);
  if (dimension(a) != dimension(b)) return coveringOfMixedPair(a, b, out);
  const MixedLinePair relabel(a, b);
  OverlayRun r;
  if (int rc = r.run(a, b, HXS_VERIFY_COMMON)) return rc;
  HxShape *onlyA = r.onlyA(), *onlyB = r.onlyB();
  // Both leftovers empty, as for two equal shapes, is a success that leaves out nil.
  if (onlyA->numPoints == 0) return onlyB->numPoints == 0 ? HX_OK : copyInto(onlyB, out);
  if (int c = copyInto(onlyA, out)) return c;
  if (onlyB->numPoints == 0) return HX_OK;
  int v = HxsShapeAddPart(onlyB, out);
  // The pieces of b were only appended to those of a, so the merged shape is verified as a whole.
  if (v == HX_OK) v = asInvalidShape(HxsShapeVerify(out));
  if (v != HX_OK) HxsShapeMakeEmpty(out);
  return v;
}

}  // namespace

int hxs::ops::coveringOfMixedPair(HxShape *a, HxShape *b, HxShape *out) {
  HxShape *lower = dimension(a) < dimension(b) ? a : b, *higher = lower == a ? b : a;
  OverlayRun r;
  if (int rc = r.run(lower, higher, 0)) return rc;
  // A line wholly inside an area leaves nothing here and the area is the result; a line that
  // sticks out leaves a piece and fails.
  if (r.onlyA()->numPoints != 0) return HX_E_INCOMPATIBLE_SHAPES;
  return copyInto(higher, out);
}

int HxShapeDifference(HxShape *a, HxShape *b, HxShape *out) {
  if (int rc = checkArguments(a, b, out)) return rc;
  Output o(out, a, b);
  int rc = o.open(a->coordRef);
  if (rc == HX_OK) rc = difference(a, b, o.get());
  // Once the arguments have passed, every status goes through commit, which empties out on
  // failure.
  return o.commit(rc);
}

int HxShapeSymmetricalDifference(HxShape *a, HxShape *b, HxShape *out) {
  if (int rc = checkArguments(a, b, out)) return rc;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  Output o(out, a, b);
  int rc = o.open(a->coordRef);
  if (rc == HX_OK) rc = symmetricalDifference(a, b, o.get());
  return o.commit(rc);
}
