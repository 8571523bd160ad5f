// Area and length of a shape in metres on its coordinate system: planar
// measures scaled by the projected system's unit, or geodesic ones on the
// spheroid of a geographic system.
#include <cstdint>

#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "qv_coordsys.h"
#include "qv_datum.h"
#include "qv_geodesic.h"
#include "qv_spheroid.h"
#include "qv_spheroid_measures.h"
#include "qv_units.h"
#include "unit_text.hpp"

namespace {

enum class Measure { Area, Length };

// Geodesic line type of the measures.
constexpr qv_linetype kGeodesic = 0;
// Edges that run along a parallel follow it in the area.
constexpr int kFollowParallels = 1;

// Which entity classes have the measure (1), have it as 0 (0), or are not
// shapes at all (-1).
int entityHasMeasure(Measure what, int low) {
  switch (low) {
    case HX_ENTITY_NIL:
    case HX_ENTITY_POINT: return 0;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: return what == Measure::Length ? 1 : 0;
    case HX_ENTITY_AREA: return 1;
    default: return -1;
  }
}

// The shape's points in radians with the offsets of its parts and rings,
// the closing entries included.
struct RadianPoints {
  hxs::Block<double[2]> points;
  hxs::Block<int> partOffsets, ringOffsets;
  int n = 0, parts = 0, rings = 0;
};

int loadRadians(HxShape *shape, double radiansPerUnit, RadianPoints *out) {
  if (int rc = HxsShapeGenerateParametricPts(shape)) return rc;
  if (int rc = HxShapeGetNumPoints(shape, 0, 0, &out->n)) return rc;
  if (int rc = HxShapeGetNumParts(shape, &out->parts, &out->rings)) return rc;
  // The ring walk counts no rings at all when one of them does not close;
  // the offsets are sized by the count, so such a shape goes no further.
  if (out->parts < 1 || out->rings < out->parts) return HX_E_SHAPE_INTEGRITY;
  hxs::Block<HxSimplePoint> world(static_cast<HxSimplePoint *>(HxsCalloc(out->n, sizeof(HxSimplePoint))));
  out->points.reset(static_cast<double(*)[2]>(HxsCalloc(out->n, sizeof(double[2]))));
  out->partOffsets.reset(static_cast<int *>(HxsCalloc(static_cast<size_t>(out->parts) + 1, sizeof(int))));
  out->ringOffsets.reset(static_cast<int *>(HxsCalloc(static_cast<size_t>(out->rings) + 1, sizeof(int))));
  if (!world || !out->points || !out->partOffsets || !out->ringOffsets) return HX_E_NO_MEMORY;
  if (int rc = HxShapeGetAllPoints(shape, 1, out->partOffsets.get(), out->ringOffsets.get(), world.get(), nullptr,
                                   nullptr))
    return rc;
  out->partOffsets.get()[out->parts] = out->rings;
  out->ringOffsets.get()[out->rings] = out->n;
  for (int i = 0; i < out->n; ++i) {
    out->points.get()[i][0] = world.get()[i].x * radiansPerUnit;
    out->points.get()[i][1] = world.get()[i].y * radiansPerUnit;
  }
  return HX_OK;
}

int geodesicMeasure(HxShape *shape, Measure what, const qv_geogcs *gcs, double *result) {
  const double g = qv_angunit_factor(qv_geogcs_unit(gcs));
  const qv_spheroid *sph = qv_datum_spheroid(qv_geogcs_datum(gcs));
  const double a = qv_spheroid_axis(sph), fl = qv_spheroid_flattening(sph);
  const double e2 = fl * (2 - fl);
  RadianPoints rp;
  if (int rc = loadRadians(shape, g, &rp)) return rc;
  const double(*pts)[2] = rp.points.get();
  const int *rings = rp.ringOffsets.get(), *parts = rp.partOffsets.get();
  double sum = 0;
  int part = 0;
  for (int r = 0; r < rp.rings; ++r) {
    const int first = rings[r], count = rings[r + 1] - first;
    if (what == Measure::Area) {
      while (part + 1 < rp.parts && parts[part + 1] <= r) ++part;
      // A part's first ring is its outer ring; the others are holes.
      const int hole = r == parts[part] ? 0 : 1;
      const double ringArea = qv_geodetic_polygon_area(a, e2, count, pts + first, hole, kFollowParallels, kGeodesic);
      sum += hole ? -ringArea : ringArea;
      continue;
    }
    for (int i = first; i + 1 < first + count; ++i) {
      double d = 0;
      qv_geodetic_distance(a, e2, pts[i][0], pts[i][1], pts[i + 1][0], pts[i + 1][1], &d, nullptr, nullptr,
                           kGeodesic);
      sum += d;
    }
  }
  *result = sum;
  return HX_OK;
}

int measureLU(HxShape *shape, const char *unit, Measure what, double *out) {
  if (!HxsShapeIsActive(shape)) return HX_E_INVALID_SHAPE_OBJECT;
  if (out == nullptr) return HX_E_NULL_ARGUMENT;
  double perUnit = 1.0;
  if (unit != nullptr)
    if (int rc = hxs::linearUnitFactor(unit, &perUnit)) return rc;
  *out = 0.0;
  const int has = entityHasMeasure(what, shape->entity & HX_ENTITY_CLASS_MASK);
  if (has < 0) return HX_E_INVALID_ENTITY_TYPE;
  if (has == 0) return HX_OK;
  const qv_coordsys *cs = shape->coordRef->coordsys;
  if (cs == nullptr) return HX_E_INVALID_COORDREF;
  if (qv_projcs_p(cs)) {
    const double f = qv_linunit_factor(qv_projcs_unit(reinterpret_cast<const qv_projcs *>(cs)));
    double planar;
    const int rc = what == Measure::Area ? HxShapeGetArea(shape, 0, &planar) : HxShapeGetLength(shape, 0, &planar);
    if (rc != HX_OK) return rc;
    *out = what == Measure::Area ? planar * f * f : planar * f;
  } else if (qv_geogcs_p(cs)) {
    if (int rc = geodesicMeasure(shape, what, reinterpret_cast<const qv_geogcs *>(cs), out)) return rc;
  } else {
    return HX_E_INVALID_COORDREF;
  }
  // Square metres to square units for an area.
  *out /= what == Measure::Area ? perUnit * perUnit : perUnit;
  return HX_OK;
}

}  // namespace

int HxShapeGetAreaLU(HxShape *shape, const char *unit, double *area) {
  return measureLU(shape, unit, Measure::Area, area);
}

int HxShapeGetLengthLU(HxShape *shape, const char *unit, double *length) {
  return measureLU(shape, unit, Measure::Length, length);
}
