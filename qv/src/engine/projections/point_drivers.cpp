// The forward and inverse point drivers. They own what the projections
// never see: the geographic CS's angular unit, the projected CS's linear
// unit and the false origin. A projection gets radians and metres from its
// natural origin, the spheroid pair, the parameter array and the projected
// CS's constants block, built on the first call and kept with the CS.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv_constants.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_point_drivers.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"
#include "qv_units.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// A centre longitude (radians) this close to 0 asks for no re-centring.
constexpr double kNoCentre = 0x1p-48;
constexpr int kSlotFalseEasting = 0;
constexpr int kSlotFalseNorthing = 1;

enum class way { forward, inverse };

// What a driver call gathers before it touches a point.
struct driver_call {
  qv_prj_point_fn routine = nullptr;
  qv_spheroid_pair pair{};
  double angular = 1.0;  // radians per angular unit
  double linear = 1.0;   // metres per linear unit
  qv_parm_array parms{};
  // In metres, read before the routine runs (it may write its array).
  double false_easting = 0.0, false_northing = 0.0;
  const int *ivals = nullptr;
  const double *dvals = nullptr;

  int run(int n, double (*xy)[2]) { return routine(&pair, parms, n, xy, ivals, dvals); }
};

// -1 for bad arguments, 0 when the projection cannot run (no routine that
// way, or constants that cannot be built), 1 when the call is ready.
int prepare(const void *cs, int n, double (*xy)[2], way w, driver_call &call) {
  if (!qv_projcs_p(cs) || !xy || n < 0) return -1;
  // The constants are a cache the CS builds for itself on first use.
  auto *pcs = static_cast<qv_projcs *>(const_cast<void *>(cs));
  const qv_geogcs *gcs = qv_projcs_geogcs(pcs);
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(gcs));
  const double f = qv_spheroid_flattening(spheroid);
  call.pair = {qv_spheroid_axis(spheroid), f * (2.0 - f)};
  call.angular = qv_angunit_factor(qv_geogcs_unit(gcs));
  call.linear = qv_linunit_factor(qv_projcs_unit(pcs));
  const qv_projection *projection = qv_projcs_projection(pcs);
  call.routine =
      w == way::forward ? qv_projection_forward(projection) : qv_projection_inverse(projection);
  if (!call.routine) return 0;
  qv_projcs_parm_array(pcs, call.parms);
  // A definition that has no projection builds no constants and moves no
  // point.
  if (!qv::prj::has_projection(call.pair, call.parms)) return 0;
  call.false_easting = call.parms[kSlotFalseEasting];
  call.false_northing = call.parms[kSlotFalseNorthing];
  // Loads on first use; a failure, now or before, is remembered by the CS.
  if (!qv_projcs_load_constants(pcs)) return 0;
  const qv_constants *constants = qv_projcs_constants(pcs);
  call.ivals = qv_constants_ivals(constants);
  call.dvals = qv_constants_dvals(constants);
  return 1;
}

// Metres from the natural origin into the caller's projected unit, false
// origin included.
void to_projected_unit(const driver_call &call, int n, double (*xy)[2]) {
  const double fe = call.false_easting, fn = call.false_northing;
  for (int i = 0; i < n; ++i) {
    xy[i][0] = (xy[i][0] + fe) / call.linear;
    xy[i][1] = (xy[i][1] + fn) / call.linear;
  }
}

// Radians into the caller's angular unit.
void to_angular_unit(const driver_call &call, int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    xy[i][0] /= call.angular;
    xy[i][1] /= call.angular;
  }
}

// Points past a pole are projected as the pole; NaN is left alone.
double clamp_latitude(double phi) {
  if (!(std::fabs(phi) > kHalfPi)) return phi;
  return phi < 0.0 ? -kHalfPi : kHalfPi;
}

}  // namespace

extern "C" {

int qv_geog_to_proj(const void *pcs, int n, double xy[][2]) {
  driver_call call;
  if (const int ready = prepare(pcs, n, xy, way::forward, call); ready < 1) return ready;
  if (n == 0) return call.run(0, xy);
  for (int i = 0; i < n; ++i) {
    xy[i][0] *= call.angular;
    xy[i][1] = clamp_latitude(xy[i][1] * call.angular);
  }
  const int r = call.run(n, xy);
  // Nothing projected: the points go back into the caller's unit (a
  // clamped latitude as the pole).
  if (r < 1)
    to_angular_unit(call, n, xy);
  else
    to_projected_unit(call, n, xy);
  return r;
}

int qv_proj_to_geog_center(const void *pcs, int n, double xy[][2], double center) {
  driver_call call;
  if (const int ready = prepare(pcs, n, xy, way::inverse, call); ready < 1) return ready;
  const double c = center * call.angular;
  if (n == 0) return call.run(0, xy);
  const double fe = call.false_easting, fn = call.false_northing;
  for (int i = 0; i < n; ++i) {
    xy[i][0] = xy[i][0] * call.linear - fe;
    xy[i][1] = xy[i][1] * call.linear - fn;
  }
  const int r = call.run(n, xy);
  if (r < 1) {
    // Nothing unprojected: the caller's projected values come back.
    to_projected_unit(call, n, xy);
    return r;
  }
  if (c != 0.0 && std::fabs(c) > kNoCentre)
    for (int i = 0; i < n; ++i) xy[i][0] = qv_delta_center(xy[i][0], c);
  to_angular_unit(call, n, xy);
  return r;
}

int qv_proj_to_geog(const void *pcs, int n, double xy[][2]) {
  return qv_proj_to_geog_center(pcs, n, xy, 0.0);
}

int qv_proj_geog(const void *pcs, int n, double xy[][2], int direction) {
  switch (direction) {
    case 0:
      return qv_proj_to_geog(pcs, n, xy);
    case 1:
      return qv_geog_to_proj(pcs, n, xy);
    default:
      return 0;
  }
}

}  // extern "C"
