// Horizons: Mercator and its auxiliary-sphere form. The poles go to
// infinity, so the valid area is the world between 89 degrees south and
// north, cut at the antimeridian; the projected horizon is the envelope of
// that band straight from the projection's formulas.
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;

constexpr double kLimit = kHalfPi - kPi / 180.0;  // 89 degrees
constexpr double kProjectedInset = 1e-6;          // metres off the antimeridian
constexpr int kSlotCentralMeridian = 2;
constexpr int kSlotStandardParallel1 = 3;
constexpr int kSlotAuxiliaryType = 12;

// The auxiliary spheres: of radius a, a sqrt(1 - e2), the authalic radius,
// and the authalic sphere reached through authalic latitudes.
constexpr int kAuxSemiMajor = 0;
constexpr int kAuxSemiMinorRadius = 1;
constexpr int kAuxAuthalic = 2;
constexpr int kAuxAuthalicLatitudes = 3;

constexpr uint8_t kInfoFlags1 = 0x48;
constexpr uint8_t kNormalCylindrical = 0x80;

bool sphere(const qv_spheroid_pair &pair) { return qv::math::is_sphere(pair.e2); }

// y of latitude phi on the sphere of radius k.
double sphere_y(double k, double phi) { return k * std::log(std::tan(phi * 0.5 + kPi / 4.0)); }

qv_horizon *projected_band(double k, double ymin, double ymax) {
  const double x = k * kPi;
  return envelope(QV_HORIZON_REPLICATE_NONE, -x + kProjectedInset, ymin, x - kProjectedInset,
                  ymax);
}

qv_horizon *qv_hzn_mercator_horizon_gcs(const qv_spheroid_pair *, double *parms) {
  const world_range r = world_longitudes(parms[kSlotCentralMeridian]);
  return envelope(r.replicate, r.xmin, -kLimit, r.xmax, kLimit);
}

qv_horizon *qv_hzn_mercator_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double phis = parms[kSlotStandardParallel1];
  if (sphere(*pair)) {
    const double k = pair->a * std::cos(phis);
    return projected_band(k, sphere_y(k, -kLimit), sphere_y(k, kLimit));
  }
  const double k = pair->a * std::cos(phis) / qv_w(pair->e2, phis);
  return projected_band(k, sphere_y(k, qv_phi_to_chi(pair->e2, -kLimit)),
                        sphere_y(k, qv_phi_to_chi(pair->e2, kLimit)));
}

qv_horizon *qv_hzn_mercator_auxs_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double a = pair->a, e2 = pair->e2, phis = parms[kSlotStandardParallel1];
  double k = a * std::cos(phis);
  if (!sphere(*pair)) {
    switch (slot_int(parms[kSlotAuxiliaryType])) {
      case kAuxSemiMinorRadius: k = a * std::sqrt(1.0 - e2) * std::cos(phis); break;
      case kAuxAuthalic: k = qv_auth_r(a, e2) * std::cos(phis); break;
      case kAuxAuthalicLatitudes: k = qv_auth_r(a, e2) * std::cos(qv_phi_to_beta(e2, phis)); break;
      case kAuxSemiMajor:
      default: break;
    }
  }
  return projected_band(k, sphere_y(k, -kLimit), sphere_y(k, kLimit));
}

int qv_hzn_mercator_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                         double angular_factor, double *parms) {
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  info->pole_byte = 0;  // neither pole is part of the horizon
  info->flags1 = kInfoFlags1;
  info->flags2 |= kNormalCylindrical;
  return 0;
}

int qv_hzn_mercator_auxs_info(qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
                              double angular_factor, double *parms);

int qv_hzn_mercator_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}});
}

int qv_hzn_mercator_auxs_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}, {100035, 12}});
}

// The band's corners about central meridian 0 through the CS's own
// projection; limit is the latitude in radians.
int band_extent(const qv_projcs *pcs, double limit_of(const qv_projcs *), double min[2],
                double max[2]) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double f = angular_factor(clone.get());
  const double limit = limit_of(clone.get());
  double corners[2][2] = {{-kPi / f, -limit / f}, {kPi / f, limit / f}};
  return projected_extent(clone.get(), corners, 2, min, max) ? 1 : 0;
}

double mercator_limit(const qv_projcs *) { return kLimit; }

// On the authalic sphere reached through authalic latitudes the band ends
// where the authalic latitude is 89 degrees.
double auxs_limit(const qv_projcs *clone) {
  const double fl = qv_spheroid_flattening(qv_datum_spheroid(qv_geogcs_datum(qv_projcs_geogcs(clone))));
  const double e2 = fl * (2.0 - fl);
  if (qv::math::is_sphere(e2)) return kLimit;
  const qv_parameter *type = qv_projcs_parameters_ptr(const_cast<qv_projcs *>(clone))[kSlotAuxiliaryType];
  const int t = type ? slot_int(qv_parameter_value(type)) : kAuxSemiMajor;
  return t == kAuxAuthalicLatitudes ? qv_beta_to_phi(e2, kLimit) : kLimit;
}

int qv_hzn_mercator_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return band_extent(pcs, mercator_limit, min, max);
}

int qv_hzn_mercator_auxs_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return band_extent(pcs, auxs_limit, min, max);
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_mercator_vector = {43004, 0, qv_hzn_mercator_horizon_gcs, qv_hzn_mercator_horizon_pcs, nullptr, nullptr, qv_hzn_mercator_info, qv_hzn_mercator_dflts, qv_hzn_mercator_pcsminmax};  // Mercator
const qv_hzn_vector qv_hzn_mercator_auxs_vector = {43104, 0, qv_hzn_mercator_horizon_gcs, qv_hzn_mercator_auxs_horizon_pcs, nullptr, nullptr, qv_hzn_mercator_auxs_info, qv_hzn_mercator_auxs_dflts, qv_hzn_mercator_auxs_pcsminmax};  // Mercator_Auxiliary_Sphere
}
// clang-format on

namespace {
int qv_hzn_mercator_auxs_info(qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
                              double angular_factor, double *parms) {
  return qv_hzn_mercator_vector.info(info, pcs, pair, angular_factor, parms);
}
}  // namespace
