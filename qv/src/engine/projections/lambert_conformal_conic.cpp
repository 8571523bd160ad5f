// Lambert_Conformal_Conic (code 43020): the conformal cone with one or two
// standard parallels, a scale factor and a latitude of origin, on the sphere
// and, through the conformal latitude, on the ellipsoid. Where the cone
// degenerates the points go to another projection through its vector, with
// a parameter array of this projection's making: parallels symmetric about
// the equator to Mercator, both parallels at one pole to Stereographic.
// Also the projection's parameter check and parameter hook.
#include <cmath>

#include "qv/src/engine/projections/conformal_conic.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
using prj::conic::setting;

int qv_prj_lambert_conformal_conic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                             const double *parms) {
  switch (prj::conic::setting_of(parms)) {
    case setting::stereographic:
      return prj::conic::stereographic_constants(constants, pair, parms);
    case setting::mercator:
      // Mercator reads the first parallel as its latitude of true scale.
      return qv_prj_mercator_vector.constants(constants, pair, parms);
    case setting::degenerate:
      return -1;
    case setting::cone:
      break;
  }
  return prj::conic::cone_constants(constants, pair, parms);
}

// The conformal cone's polar angle: n dlambda.
struct conformal_angle {
  static double of(const prj::conic::cone_values &v, double dlambda) { return v.n * dlambda; }
  static double back(const prj::conic::cone_values &v, double theta) { return theta / v.n; }
  static prj::sin_cos sin_cos(double theta) { return prj::reduced_sin_cos(theta); }
};

// Mercator with its own parameter array (false origin, central meridian,
// latitude of true scale), the scale factor applied here and the northing
// of the latitude of origin taken off.
struct mercator_setting {
  double values[QV_PARM_SLOTS] = {};
  double k0, phi0;
  explicit mercator_setting(const double *parms)
      : k0(parms[prj::conic::kSlotScale]), phi0(parms[prj::conic::kSlotOrigin]) {
    for (int slot : {0, 1, prj::kSlotCentralMeridian, prj::kSlotStandardParallel1})
      values[slot] = parms[slot];
  }
  double origin_northing(const qv_spheroid_pair *pair, const int *ivals, const double *dvals) {
    if (phi0 == 0.0) return 0.0;
    double origin[1][2] = {{values[prj::kSlotCentralMeridian], phi0}};
    qv_prj_mercator_vector.fwd(pair, values, 1, origin, ivals, dvals);
    return origin[0][1];
  }
};

int mercator_forward(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
                     const int *ivals, const double *dvals) {
  mercator_setting m(parms);
  const double y0 = m.origin_northing(pair, ivals, dvals);
  const int r = qv_prj_mercator_vector.fwd(pair, m.values, n, xy, ivals, dvals);
  if (r < 1) return r;
  for (int i = 0; i < n; ++i) {
    xy[i][0] *= m.k0;
    xy[i][1] = (xy[i][1] - y0) * m.k0;
  }
  return r;
}

int mercator_inverse(const qv_spheroid_pair *pair, const double *parms, int n, double (*xy)[2],
                     const int *ivals, const double *dvals) {
  if (n <= 0) return 0;
  mercator_setting m(parms);
  const double y0 = m.origin_northing(pair, ivals, dvals);
  for (int i = 0; i < n; ++i) {
    xy[i][0] /= m.k0;
    xy[i][1] = xy[i][1] / m.k0 + y0;
  }
  return qv_prj_mercator_vector.inv(pair, m.values, n, xy, ivals, dvals);
}

// The call's block (built here when none is given, whatever the setting,
// so that a delegate never builds one of its own half-way through), then
// the setting's formulas.
template <bool Forward>
int lambert_conformal_conic(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                            const int *ivals, const double *dvals) {
  const setting s = prj::conic::setting_of(parms);
  if (s == setting::degenerate) return 0;
  const prj::call_constants k(dvals, qv_prj_lambert_conformal_conic_constants, pair, parms);
  if (!k) return 0;
  switch (s) {
    case setting::stereographic:
      return Forward ? prj::conic::stereographic_forward(pair, parms, n, xy, ivals, k.dvals())
                     : prj::conic::stereographic_inverse(pair, parms, n, xy, ivals, k.dvals());
    case setting::mercator:
      return Forward ? mercator_forward(pair, parms, n, xy, ivals, k.dvals())
                     : mercator_inverse(pair, parms, n, xy, ivals, k.dvals());
    default:
      break;
  }
  const prj::conic::cone_values v = prj::conic::cone_of(*pair, parms, k.dvals());
  return Forward ? prj::conic::cone_forward<conformal_angle>(v, n, xy)
                 : prj::conic::cone_inverse<conformal_angle>(v, n, xy);
}

constexpr auto qv_prj_lambert_conformal_conic_fwd = lambert_conformal_conic<true>;
constexpr auto qv_prj_lambert_conformal_conic_inv = lambert_conformal_conic<false>;

// A latitude of origin alone is the one-parallel form: the hook below makes
// it both standard parallels, so no parallel is required then.
int lambert_conformal_conic_valid(qv_parameter_slots parameters, const char *name, qv_err *err) {
  const bool listed =
      report_missing_parameters(parameters, name, err, prj::kFalseOriginAndMeridian);
  if (slot_holds_parameter(parameters, parm::kLatitudeOfOrigin)) return listed ? 1 : 0;
  constexpr parameter_check kOrigin[] = {warn(parm::kLatitudeOfOrigin)};
  report_missing_parameters(parameters, name, err, kOrigin);
  const bool parallel = prj::require_a_standard_parallel(parameters, name, err);
  return listed && parallel ? 1 : 0;
}

constexpr int kStandardParallel1Slot = 3;
constexpr int kLatitudeOfOriginSlot = 6;

// Runs on the raw values: with no standard parallel but a latitude of
// origin, the latitude becomes the first parallel (and, by the parameter
// array's own fill-in, the second).
void lambert_conformal_conic_parm(qv_parameter_slots parameters, double values[QV_PARM_SLOTS]) {
  if (!parameters || !values) return;
  const bool no_parallel = !slot_holds_parameter(parameters, parm::kStandardParallel1) &&
                           !slot_holds_parameter(parameters, parm::kStandardParallel2);
  if (no_parallel && slot_holds_parameter(parameters, parm::kLatitudeOfOrigin))
    values[kStandardParallel1Slot] = values[kLatitudeOfOriginSlot];
}

// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 5, 2, 6};
}  // namespace

extern "C" const qv_prj_vector qv_prj_lambert_conformal_conic_vector = {
    .code = 43020,
    .reserved = 0,
    QV_MAKER_IDENTITY("Lambert_Conformal_Conic"),
    .fwd = qv_prj_lambert_conformal_conic_fwd,
    .inv = qv_prj_lambert_conformal_conic_inv,
    .constants = qv_prj_lambert_conformal_conic_constants,
    .valid = lambert_conformal_conic_valid,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = lambert_conformal_conic_parm};
