// Horizons: Vertical near-side perspective. The valid area is the cap
// visible from the viewpoint at height H above the centre: on the sphere
// of radius a from the viewpoint's distance to its centre, on the
// ellipsoid the largest cap within its silhouette; a viewpoint that is not
// above the surface sees nothing.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/projections/perspective_formulas.h"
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

// On the ellipsoid the silhouette is no circle about the centre: the cap
// takes the nearest of its points, found by halving along every degree of
// azimuth (its distance varies smoothly, by some 1e-2 rad over a quarter
// turn, so that between the degrees it comes no nearer than 5e-7 rad,
// inside the margin), less the margin.
constexpr int kSilhouetteAzimuths = 360;
constexpr int kHalvings = 60;

double silhouette_radius(const qv_spheroid_pair &pair, const double *parms, double bound) {
  const double phi1 = parms[kSlotLatitudeOfCenter];
  const qv::prj::perspective::viewpoint seen =
      qv::prj::perspective::viewpoint_of(pair.e2, phi1, parms[kSlotHeight] / pair.a);
  const double sin1 = std::sin(phi1), cos1 = std::cos(phi1);
  double nearest = bound;
  for (int k = 0; k < kSilhouetteAzimuths; ++k) {
    const double az = 2.0 * kPi * k / kSilhouetteAzimuths;
    // The point at distance r along az on the unit sphere: its sin phi and
    // cos phi cos dl about the centre's meridian.
    auto seen_at = [&](double r) {
      const double sin_phi = sin1 * std::cos(r) + cos1 * std::sin(r) * std::cos(az);
      const double cos_phi_cos_dl = cos1 * std::cos(r) - sin1 * std::sin(r) * std::cos(az);
      return qv::prj::perspective::visibility(seen, cos_phi_cos_dl, sin_phi) >= 0.0;
    };
    double lo = 0.0, hi = bound;
    if (seen_at(hi)) continue;
    for (int i = 0; i < kHalvings; ++i) {
      const double mid = (lo + hi) / 2.0;
      (seen_at(mid) ? lo : hi) = mid;
    }
    nearest = std::fmin(nearest, lo);
  }
  return nearest;
}

// The visible radius, or NaN when the height is not positive or the
// viewpoint's distance is not a number.
double horizon_radius(const qv_spheroid_pair &pair, const double *parms) {
  const double h = parms[kSlotHeight];
  if (!(h > 0.0) || negligible(h)) return std::nan("");
  const double q = viewpoint_distance(pair, parms[kSlotLatitudeOfCenter], h);
  if (!std::isfinite(q)) return std::nan("");
  if (qv::math::is_sphere(pair.e2)) return visible_radius(q);
  const double margin = ((1.0 - 1.0 / q) * 100.0) * kInset;
  // The spherical radius bounds the search: an ellipsoid flattened beyond
  // the sphere's silhouette is cut there.
  return silhouette_radius(pair, parms, std::acos(1.0 / q) + 0.1) - margin;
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
