// Horizons: Polar stereographic projections with a standard parallel. The
// cap about the projection's pole has the radius of the stereographic rule
// for the scale factor at the pole that the standard parallel implies; its
// projected horizon is drawn straight in metres as a circle about the pole.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::az;

// (1 + e)^(1 + e) (1 - e)^(1 - e), square-rooted.
double s_factor(double e) { return std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e)); }

// The scale factor at the pole for true scale on sp1.
double pole_scale(double e2, double sp1, bool north) {
  if (qv::math::is_sphere(e2)) return (std::cos(std::fabs((north ? kHalfPi : -kHalfPi) - sp1)) + 1.0) * 0.5;
  const double e = std::sqrt(e2), s = std::sin(sp1);
  const double es = e * s, sign = north ? 1.0 : -1.0;
  const double ratio = north ? (1.0 - es) / (1.0 + es) : (1.0 + es) / (1.0 - es);
  return (1.0 + sign * s) * 0.5 * s_factor(e) * std::sqrt(std::pow(ratio, e) / (1.0 - es * es));
}

// The cap's radius, at most 179 degrees (no lower limit).
double cap_radius(double k) {
  const double r = kPi - k * kPi / 4.0;
  return r > kMaxRadius ? kMaxRadius : r;
}

template <bool North>
qv_horizon *horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const double r = cap_radius(pole_scale(pair->e2, parms[kSlotStandardParallel1], North));
  return qv_horizon_gcs_circle_setup(pair->a, pair->e2, parms[kSlotCentralMeridian],
                                     North ? kHalfPi : -kHalfPi, r, kStep);
}

// The boundary parallel's circle, clockwise about the pole from (rho, 0).
template <bool North>
qv_horizon *horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double e2 = pair->e2;
  const double k = pole_scale(e2, parms[kSlotStandardParallel1], North);
  const double r = cap_radius(k);
  double rho;
  if (qv::math::is_sphere(e2)) {
    rho = 2.0 * pair->a * k * std::tan(r / 2.0);
  } else {
    const double chi = qv_phi_to_chi(e2, kHalfPi - r);
    rho = 2.0 * pair->a * k * std::tan((kHalfPi - chi) / 2.0) / s_factor(std::sqrt(e2));
  }
  const int64_t n = step_count(360.0 / kStep);
  return polygon(1, QV_HORIZON_REPLICATE_NONE, n + 1, [&](ring_writer &w) {
    double g = 0.0;
    for (int64_t j = 0; j < n; ++j, g += kQuarterDegree) w.put(rho * std::cos(-g), rho * std::sin(-g));
    w.repeat_first();
  });
}

template <bool North>
int info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *, double angular_factor,
         double *parms) {
  // The projection's pole lies inside as a point; the other is not shown.
  write_info(info, parms[kSlotCentralMeridian], angular_factor,
             near_pole_inside(North ? 1.0 : -1.0), kFlag40 | kFlag08);
  return 0;
}

int dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}});
}

// The boundary parallel at longitudes 0, 90, -90 and 180 degrees about
// central meridian 0; here the radius is also at least 1 degree.
template <bool North>
int pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double u = angular_factor(clone.get());
  qv_parm_array parms;
  qv_projcs_parm_array(clone.get(), parms);
  const double r =
      stereographic_radius(pole_scale(clone_e2(clone.get()), parms[kSlotStandardParallel1], North));
  const double y = (North ? 1.0 : -1.0) * (kHalfPi - r) / u;
  const double q = kHalfPi / u;
  double points[4][2] = {{0.0, y}, {q, y}, {-q, y}, {2.0 * q, y}};
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_stereographic_north_pole_vector = {43050, 0, horizon_gcs<true>, horizon_pcs<true>, nullptr, nullptr, info<true>, dflts, pcsminmax<true>};  // Stereographic_North_Pole
const qv_hzn_vector qv_hzn_stereographic_south_pole_vector = {43051, 0, horizon_gcs<false>, horizon_pcs<false>, nullptr, nullptr, info<false>, dflts, pcsminmax<false>};  // Stereographic_South_Pole
}
// clang-format on
