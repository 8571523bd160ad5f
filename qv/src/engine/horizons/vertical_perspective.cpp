// Horizons: Vertical near-side perspective. The valid area is the cap
// visible from the viewpoint at height H above the centre, as seen on the
// sphere of radius a from the viewpoint's distance to the spheroid's
// centre; a viewpoint that is not above the surface sees nothing.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::az;
using qv::math::negligible;

// The geocentric-latitude iteration ends on a change of 1e-15 or, where
// rounding keeps it from settling, after this many steps with its last value.
constexpr int kMaxSteps = 100;
constexpr double kSettled = 1e-15;

// The viewpoint's distance from the spheroid's centre, in units of a.
double viewpoint_distance(const qv_spheroid_pair &pair, double phi0, double h) {
  const double a = pair.a, e2 = pair.e2;
  if (qv::math::is_sphere(e2)) return h / a + 1.0;
  const double n = a / qv_w(e2, phi0);
  const double offset = n * e2 * std::sin(phi0) * std::cos(phi0);
  double psi = phi0, next = phi0;
  for (int step = 0; step < kMaxSteps; ++step) {
    next = phi0 - std::asin(offset / (((std::cos(phi0) / std::cos(psi)) * (n + h) / a) * a));
    const bool settled = !(std::fabs(next - psi) > kSettled);
    psi = next;
    if (settled) break;
  }
  const double c = std::cos(next);
  if (negligible(c)) return (n + h) / a;
  return ((std::cos(phi0) / c) * (n + h)) / a;
}

// The visible cap's radius less a margin of (1 - x) 2e-5, x = 1 / q.
double visible_radius(double q) {
  const double x = 1.0 / q;
  return std::acos(x) - ((1.0 - x) * 100.0) * kInset;
}

// The visible radius, or NaN when the height is not positive or the
// viewpoint's distance is not a number.
double horizon_radius(const qv_spheroid_pair &pair, const double *parms) {
  const double h = parms[kSlotHeight];
  if (!(h > 0.0) || negligible(h)) return std::nan("");
  const double q = viewpoint_distance(pair, parms[kSlotLatitudeOfCenter], h);
  if (!std::isfinite(q)) return std::nan("");
  return visible_radius(q);
}

qv_horizon *qv_hzn_vertical_ns_perspective_horizon_gcs(const qv_spheroid_pair *pair,
                                                       double *parms) {
  const double r = horizon_radius(*pair, parms);
  if (std::isnan(r)) return nullptr;
  return geographic_cap(pair->a, centre_of_center(parms), r, kFineStep);
}

qv_horizon *qv_hzn_vertical_ns_perspective_horizon_pcs(const qv_spheroid_pair *pair,
                                                       double *parms) {
  const double r = horizon_radius(*pair, parms);
  if (std::isnan(r)) return nullptr;
  return projected_cap(qv_prj_vertical_near_side_perspective_vector, *pair, parms, pair->a,
                       centre_of_center(parms), r, kFineStep);
}

int qv_hzn_vertical_ns_perspective_info(qv_pcsinfo *info, const qv_projcs *,
                                        const qv_spheroid_pair *pair, double angular_factor,
                                        double *parms) {
  const double phi0 = parms[kSlotLatitudeOfCenter];
  const double r = visible_radius(viewpoint_distance(*pair, phi0, parms[kSlotHeight]));
  write_info(info, parms[kSlotLongitudeOfCenter], angular_factor,
             pole_byte_within(kHalfPi - r, phi0), kFlag40 | kFlag08);
  return 0;
}

int qv_hzn_vertical_ns_perspective_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100012, 10}, {100022, 11}, {100005, 15}});
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_vertical_near_side_perspective_vector = {43049, 0, qv_hzn_vertical_ns_perspective_horizon_gcs, qv_hzn_vertical_ns_perspective_horizon_pcs, nullptr, nullptr, qv_hzn_vertical_ns_perspective_info, qv_hzn_vertical_ns_perspective_dflts, nullptr};  // Vertical_Near_Side_Perspective
}
// clang-format on
