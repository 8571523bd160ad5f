// The minimum distance between two shapes of one coordinate reference: the
// planar search on the integer grid, brought back to world units.
#include "hx_coordref.h"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_proximity.h"
#include "hxs_shape.h"
#include "shape/src/operations/operations.hpp"

using namespace hxs::ops;

int HxShapeCalculateDistance(HxShape *a, HxShape *b, double *distance, int inside) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b)) return HX_E_INVALID_SHAPE_OBJECT;
  if (distance == nullptr) return HX_E_NULL_ARGUMENT;
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  *distance = 0.0;
  if (isNil(a) || isNil(b)) return HX_OK;
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  double system = 0;
  if (int rc = HxsProximity(a, b, &system, inside)) return rc;
  // A distance is a difference of coordinates: no false origin.
  const HxCoordRef *ref = a->coordRef;
  return HxsLFloatValueToPlane(0, ref->xyUnits, ref->xyRound, ref->xyHalf, system, distance);
}
