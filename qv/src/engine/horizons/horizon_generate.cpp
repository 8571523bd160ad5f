// The horizon drivers: they find a coordinate system's figure, units,
// parameter values and the projection's horizon routine, call it in radians
// and metres, and bring the horizon into the system's own units.
#include <cstddef>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_horizon.h"
#include "qv_memory.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_spheroid.h"
#include "qv_units.h"

namespace {

using namespace qv::hzn;

// Slots 0 and 1 of the parameter array are added to x and y, in metres, before the division by the
// linear unit.
constexpr int kSlotFalseEasting = 0;
constexpr int kSlotFalseNorthing = 1;

// The second member is the squared eccentricity, got from the flattening as f(2 - f): 0.1 gives
// 0.19, and a sphere's 0 gives 0.
qv_spheroid_pair pair_of(const qv_geogcs *gcs) {
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(gcs));
  const double f = qv_spheroid_flattening(spheroid);
  return {qv_spheroid_axis(spheroid), f * (2.0 - f)};
}

// x = (x + dx) / fx, y = (y + dy) / fy at every point of every part.
void convert(qv_horizon *h, double dx, double dy, double fx, double fy) {
  // The part count is stored in the parts themselves, so the first one tells the length of the
  // whole array.
  const int nparts = h->nparts;
  for (int i = 0; i < nparts; ++i) {
    qv_horizon_part &part = h[i];
    for (int j = 0; j < part.npts; ++j) {
      part.points[j][0] = (part.points[j][0] + dx) / fx;
      part.points[j][1] = (part.points[j][1] + dy) / fy;
    }
  }
}

// Angular divides by radians per unit, linear by metres per unit, and linear_false_origin adds the
// false origin first: x = 1000 with a false easting of 500000 and a factor of 0.3048 becomes
// 501000 / 0.3048, about 1643700.79.
enum class units { angular, linear_false_origin, linear };

// The lookup picks which of the projection's horizon routines runs. NULL comes back for an object
// that is not a projected CS, a projection without that routine, or a routine that fails;
// otherwise the caller owns the horizon and frees it with qv_horizon_del.
qv_horizon *from_projcs(const void *object, qv_hzn_horizon_fn (*lookup)(const qv_projection *),
                        units to) {
  if (!object || !qv_projcs_p(object)) return nullptr;
  const auto *pcs = static_cast<const qv_projcs *>(object);
  const qv_geogcs *gcs = qv_projcs_geogcs(pcs);
  const qv_spheroid_pair pair = pair_of(gcs);
  const qv_hzn_horizon_fn routine = lookup(qv_projcs_projection(pcs));
  if (!routine) return nullptr;
  // A local array, because routines may write to it: the Goode homolosine one zeroes slot 2 before
  // it projects its outline.
  qv_parm_array parms;
  qv_projcs_parm_array(pcs, parms);
  qv_horizon *h = routine(&pair, parms);
  if (!h) return nullptr;
  if (to == units::angular) {
    const double f = qv_angunit_factor(qv_geogcs_unit(gcs));
    convert(h, 0.0, 0.0, f, f);
  } else {
    const double f = qv_linunit_factor(qv_projcs_unit(pcs));
    // The routine may have changed other slots; the false origin it leaves.
    if (to == units::linear_false_origin)
      convert(h, parms[kSlotFalseEasting], parms[kSlotFalseNorthing], f, f);
    else
      convert(h, 0.0, 0.0, f, f);
  }
  return h;
}

qv_horizon *from_geogcs(const qv_geogcs *gcs) {
  qv_spheroid_pair pair = pair_of(gcs);
  // With every slot zero the central meridian is 0, so in degrees the envelope runs from just
  // inside -180 to just inside 180, and from -90 to 90.
  qv_parm_array parms = {};
  qv_horizon *h = qv_horizon_gcs_normal_cylindrical(&pair, parms);
  if (!h) return nullptr;
  const double f = qv_angunit_factor(qv_geogcs_unit(gcs));
  convert(h, 0.0, 0.0, f, f);
  return h;
}

}  // namespace

extern "C" {

qv_horizon *qv_horizon_gcs_generate(const void *cs) {
  if (!cs) return nullptr;
  if (qv_geogcs_p(cs)) return from_geogcs(static_cast<const qv_geogcs *>(cs));
  if (qv_projcs_p(cs)) return from_projcs(cs, qv_projection_horizon_gcs, units::angular);
  return nullptr;
}

qv_horizon *qv_generate_horizon(const void *cs) { return qv_horizon_gcs_generate(cs); }

qv_horizon *qv_horizon_pcs_generate(const void *pcs) {
  return from_projcs(pcs, qv_projection_horizon_pcs, units::linear_false_origin);
}

qv_horizon *qv_horizon_gcs_raster_generate(const void *pcs) {
  return from_projcs(pcs, qv_projection_horizon_gcs_raster, units::angular);
}

// Unlike qv_horizon_pcs_generate, this adds no false origin and only scales to the linear unit.
qv_horizon *qv_horizon_pcs_raster_generate(const void *pcs) {
  return from_projcs(pcs, qv_projection_horizon_pcs_raster, units::linear);
}

// Point arrays go before the part array that holds their pointers. A part whose points are still
// NULL is skipped, which lets new_horizon release a half-built horizon through here.
void qv_horizon_del(qv_horizon *horizon) {
  if (!horizon) return;
  const int nparts = horizon->nparts;
  for (int i = 0; i < nparts; ++i)
    if (horizon[i].points) qv_deallocate_rtn(horizon[i].points);
  qv_deallocate_rtn(horizon);
}

}  // extern "C"
