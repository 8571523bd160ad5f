// The buffer and the minimum distance in a linear unit named by text (or
// metres): planar on a projected coordinate system, measured on the
// spheroid of a geographic one.
#include <initializer_list>

#include "hx_coordref.h"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_geodesic_buffer.h"
#include "hxs_proximity.h"
#include "hxs_shape.h"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_units.h"
#include "shape/src/core/unit_text.hpp"
#include "shape/src/operations/operations.hpp"

using namespace hxs::ops;

namespace {

// Metres per unit of the text, 1 without one.
int unitFactor(const char *text, double *u) {
  *u = 1.0;
  return text == nullptr ? HX_OK : hxs::linearUnitFactor(text, u);
}

const qv_projcs *projected(const qv_coordsys *cs) {
  return cs != nullptr && qv_projcs_p(cs) ? reinterpret_cast<const qv_projcs *>(cs) : nullptr;
}
const qv_geogcs *geographic(const qv_coordsys *cs) {
  return cs != nullptr && qv_geogcs_p(cs) ? reinterpret_cast<const qv_geogcs *>(cs) : nullptr;
}

}  // namespace

int HxShapeGenerateBufferLU(HxShape *shape, const char *unit, double distance, int pointsPerCircle, int maxPoints,
                            HxShape *out) {
  if (!HxsShapeIsActive(shape) || !HxsShapeIsActive(out)) return HX_E_INVALID_SHAPE_OBJECT;
  if (pointsPerCircle < HX_BUFFER_MIN_POINTS_PER_CIRCLE || pointsPerCircle > HX_BUFFER_MAX_POINTS_PER_CIRCLE ||
      pointsPerCircle % 4 != 0 || maxPoints < 1)
    return HX_E_INVALID_VALUE;
  if (S_ShapeIsReadOnly(out)) return HX_E_READ_ONLY;
  double u;
  if (int rc = unitFactor(unit, &u)) return rc;
  const qv_coordsys *cs = shape->coordRef->coordsys;
  if (const qv_projcs *pcs = projected(cs)) {
    const double k = qv_linunit_factor(qv_projcs_unit(pcs));
    return HxShapeGenerateBufferEx(shape, distance * u / k, pointsPerCircle, maxPoints, out);
  }
  if (const qv_geogcs *gcs = geographic(cs)) {
    const qv_spheroid *sph = qv_datum_spheroid(qv_geogcs_datum(gcs));
    const double f = qv_spheroid_flattening(sph);
    // The axis in the named unit, so that the distance is measured in it.
    const HxsGeodesicBufferParams p{distance, pointsPerCircle, qv_spheroid_axis(sph) / u, f, f * (2 - f),
                                    qv_angunit_factor(qv_geogcs_unit(gcs))};
    return HxsShapeGeodesicBuffer(shape, p, out);
  }
  return HX_E_INVALID_COORDREF;
}

int HxShapeCalculateDistanceLU(HxShape *a, HxShape *b, const char *unit, double *distance, int inside) {
  if (!HxsShapeIsActive(a) || !HxsShapeIsActive(b)) return HX_E_INVALID_SHAPE_OBJECT;
  if (distance == nullptr) return HX_E_NULL_ARGUMENT;
  double u;
  if (int rc = unitFactor(unit, &u)) return rc;
  if (HxCoordRefIsEqual(a->coordRef, b->coordRef) == 0) return HX_E_INCOMPATIBLE_COORDREFS;
  *distance = 0.0;
  for (HxShape *s : {a, b}) {
    if (isNil(s)) return HX_OK;
    // Only points, lines and areas have a dimension.
    if (dimension(s) < 0) return HX_E_INVALID_ENTITY_TYPE;
  }
  if (int rc = generatedPoints(a)) return rc;
  if (int rc = generatedPoints(b)) return rc;
  const qv_coordsys *cs = a->coordRef->coordsys;
  double metres = 0;
  if (const qv_projcs *pcs = projected(cs)) {
    double system = 0, world = 0;
    if (int rc = HxsProximity(a, b, &system, inside)) return rc;
    const HxCoordRef *ref = a->coordRef;
    // A distance is a difference of coordinates: no false origin.
    if (int rc = HxsLFloatValueToPlane(0, ref->xyUnits, ref->xyRound, ref->xyHalf, system, &world)) return rc;
    metres = world * qv_linunit_factor(qv_projcs_unit(pcs));
  } else if (geographic(cs) != nullptr) {
    if (int rc = HxsProximityLU(a, b, &metres, inside)) return rc;
  } else {
    return HX_E_INVALID_COORDREF;
  }
  *distance = metres / u;
  return HX_OK;
}
