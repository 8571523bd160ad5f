// Horizons: Projections valid on a small circle: local, New Zealand map grid, IGAC plano
// cartesiano. Each is a cap about the projection's centre drawn by the
// circle builders and projected with the projection's own forward.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::az;
using qv::math::lib_eq;
using qv::math::negligible;

constexpr double kNewZealandRadius = 20.0 * kDegree;
constexpr double kNewZealandPolarLatitude = 70.0 * kDegree;
constexpr double kIgacRadius = 5.0 * kDegree;
// From here the IGAC cap shrinks so that it never reaches the pole, and
// below the smallest radius there is no horizon.
constexpr double kIgacShrinkLatitude = kPi / 180.0 * 84.9;
constexpr double kIgacSmallestRadius = 0.1 * kDegree;

// ---- Local: the orthographic radii about the longitude and latitude of centre.

qv_horizon *qv_hzn_local_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  return qv_hzn_orthographic_vector.horizon_gcs(pair, parms);
}

qv_horizon *qv_hzn_local_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return projected_cap(qv_prj_local_vector, *pair, parms, pair->a, centre_of_center(parms),
                       kHalfPi - kOrthographicLimbMargin, kFineStep);
}

// At a pole the azimuth gives the map's central meridian: the azimuth
// itself at the south pole, its back bearing at the north pole.
int qv_hzn_local_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                      double angular_factor, double *parms) {
  const double lat = parms[kSlotLatitudeOfCenter];
  const double d = qv_delta(parms[kSlotAzimuth]);
  const bool pole = qv::math::at_pole(lat);
  const bool meridian_azimuth = negligible(d) || lib_eq(std::fabs(d), kPi);
  double cm = parms[kSlotLongitudeOfCenter];
  if (pole) cm = lat < 0.0 ? d : qv_delta(kPi - d);
  write_info(info, cm, angular_factor, pole_byte_within(kOrthographicLimbMargin, lat),
             static_cast<uint8_t>(kFlag40 | (pole || meridian_azimuth ? kFlag08 : 0)));
  return 0;
}

int qv_hzn_local_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100003, 5}, {100012, 10},
                                    {100022, 11}, {100004, 7}});
}

// ---- New Zealand map grid: a 20-degree cap on the ellipsoid.

qv_horizon *qv_hzn_new_zealand_map_grid_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = origin_centre(parms);
  return qv_horizon_gcs_circle_setup(pair->a, pair->e2, c.lon, c.lat, kNewZealandRadius, kStep);
}

qv_horizon *qv_hzn_new_zealand_map_grid_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = origin_centre(parms);
  return project_outline(
      qv_horizon_pcs_circle_setup(pair->a, pair->e2, c.lon, c.lat, kNewZealandRadius, kStep),
      qv_prj_new_zealand_map_grid_vector, *pair, parms);
}

int qv_hzn_new_zealand_map_grid_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                                     double angular_factor, double *parms) {
  const double lat = parms[kSlotLatitudeOfOrigin];
  const uint8_t pole =
      std::fabs(lat) < kNewZealandPolarLatitude ? 0 : near_pole_inside(lat);
  write_info(info, parms[kSlotCentralMeridian], angular_factor, pole, 0);
  info->flags1 &= static_cast<uint8_t>(~kFlag08);
  return 0;
}

int qv_hzn_new_zealand_map_grid_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100011, 2}, {100021, 6}});
}

// ---- IGAC plano cartesiano: a 5-degree cap that shrinks near the poles.

// NaN when the cap would be 0.1 degree or less.
double igac_radius(double lat) {
  const double l = std::fabs(lat);
  const double r = l >= kIgacShrinkLatitude ? kIgacRadius - (l - kIgacShrinkLatitude) : kIgacRadius;
  return r > kIgacSmallestRadius ? r : std::nan("");
}

qv_horizon *qv_hzn_igac_plano_cartesiano_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = centre_of_center(parms);
  const double r = igac_radius(c.lat);
  if (std::isnan(r)) return nullptr;
  return geographic_cap(pair->a, c, r, kStep);
}

// A forward that projects nothing, or a point it cannot make finite, leaves
// no horizon.
qv_horizon *qv_hzn_igac_plano_cartesiano_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = centre_of_center(parms);
  const double r = igac_radius(c.lat);
  if (std::isnan(r)) return nullptr;
  horizon_ptr h(qv_horizon_pcs_circle_setup(pair->a, 0.0, c.lon, c.lat, r, kStep));
  if (!h) return nullptr;
  if (qv_prj_igac_plano_cartesiano_vector.fwd(pair, parms, h->npts, h->points, nullptr, nullptr) <= 0)
    return nullptr;
  return all_finite(h->points, h->npts) ? h.release() : nullptr;
}

int qv_hzn_igac_plano_cartesiano_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                                      double angular_factor, double *parms) {
  // The cap never reaches a pole.
  write_info(info, parms[kSlotLongitudeOfCenter], angular_factor, 0, kFlag08);
  return 0;
}

int qv_hzn_igac_plano_cartesiano_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100003, 5}, {100012, 10},
                                    {100022, 11}, {100005, 15}});
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_local_vector = {43058, 0, qv_hzn_local_horizon_gcs, qv_hzn_local_horizon_pcs, nullptr, nullptr, qv_hzn_local_info, qv_hzn_local_dflts, nullptr};  // Local
const qv_hzn_vector qv_hzn_new_zealand_map_grid_vector = {43040, 0, qv_hzn_new_zealand_map_grid_horizon_gcs, qv_hzn_new_zealand_map_grid_horizon_pcs, nullptr, nullptr, qv_hzn_new_zealand_map_grid_info, qv_hzn_new_zealand_map_grid_dflts, nullptr};  // New_Zealand_Map_Grid
const qv_hzn_vector qv_hzn_igac_plano_cartesiano_vector = {43064, 0, qv_hzn_igac_plano_cartesiano_horizon_gcs, qv_hzn_igac_plano_cartesiano_horizon_pcs, nullptr, nullptr, qv_hzn_igac_plano_cartesiano_info, qv_hzn_igac_plano_cartesiano_dflts, nullptr};  // IGAC_Plano_Cartesiano
}
// clang-format on
