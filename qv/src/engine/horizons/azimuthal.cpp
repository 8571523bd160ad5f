// Horizons: Azimuthal projections whose valid area is a circle about their
// centre: the orthographic limb, the gnomonic 75-degree cap, the
// stereographic cap from its scale factor, and the equidistant and Lambert
// caps that reach nearly to the antipode (the world less a strip at the
// antipodal pole in their polar aspect). The cap is always drawn on the
// sphere of radius a and projected with the projection's own forward.
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/oblique_parts.h"
#include "qv_geodesic.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::az;

// ---- Orthographic and gnomonic ----------------------------------------

qv_horizon *qv_hzn_orthographic_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = centre_of_center(parms);
  return geographic_cap(pair->a, c, orthographic_radius(c.lat), kFineStep);
}

qv_horizon *qv_hzn_orthographic_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return projected_cap(qv_prj_orthographic_vector, *pair, parms, pair->a, centre_of_center(parms),
                       kHalfPi - kOrthographicLimbMargin, kFineStep);
}

qv_horizon *qv_hzn_gnomonic_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  return geographic_cap(pair->a, centre_of_center(parms), kGnomonicRadius, kStep);
}

qv_horizon *qv_hzn_gnomonic_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return projected_cap(qv_prj_gnomonic_vector, *pair, parms, pair->a, centre_of_center(parms),
                       kGnomonicRadius, kStep);
}

// Both read the longitude of centre; the pole byte is that of the limb,
// 2e-5 inside a quarter turn, for the gnomonic projection too.
int qv_hzn_orthographic_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                             double angular_factor, double *parms) {
  write_info(info, parms[kSlotLongitudeOfCenter], angular_factor,
             pole_byte_within(kOrthographicLimbMargin, parms[kSlotLatitudeOfCenter]),
             kFlag40 | kFlag08);
  return 0;
}

int qv_hzn_orthographic_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100012, 10}, {100022, 11}});
}

double limb(double, const qv_projcs *) { return kHalfPi; }
double gnomonic_limit(double, const qv_projcs *) { return kGnomonicRadius; }

int qv_hzn_orthographic_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return cardinal_extent(pcs, kHalfPi, limb, min, max);
}

int qv_hzn_gnomonic_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return cardinal_extent(pcs, kGnomonicRadius, gnomonic_limit, min, max);
}

// ---- Stereographic ------------------------------------------------------

qv_horizon *qv_hzn_stereographic_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  return geographic_cap(pair->a, origin_centre(parms), stereographic_radius(parms[kSlotScaleFactor]),
                        kStep);
}

qv_horizon *qv_hzn_stereographic_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return projected_cap(qv_prj_stereographic_vector, *pair, parms, pair->a, origin_centre(parms),
                       stereographic_radius(parms[kSlotScaleFactor]), kStep);
}

qv_horizon *qv_hzn_double_stereographic_horizon_gcs(const qv_spheroid_pair *pair, double *parms);

// The double stereographic's Gauss sphere has the longitude c dlambda, which
// passes a half turn at pi / c: the band beyond, about the meridian opposite
// the centre, shares its images with points the other way round. Its half
// width, or 0 where no cap reaches it (the sphere, a polar origin, a cap
// that holds no pole) and where the cap is within a quarter turn (a scale
// factor of 2 or more), whose inclusive circle the band cannot follow in
// the horizon's cut-away parts.
double double_stereographic_band(const qv_spheroid_pair &pair, const double *parms) {
  const centre c = origin_centre(parms);
  const double e2 = pair.e2, cos2 = std::cos(c.lat) * std::cos(c.lat);
  const double radius = stereographic_radius(parms[kSlotScaleFactor]);
  if (qv::math::is_sphere(e2) || qv::math::at_pole(c.lat) || !(radius > kHalfPi))
    return 0.0;
  return shared_band_half_width(std::sqrt(1.0 + e2 * cos2 * cos2 / (1.0 - e2)));
}

// The outline's longitudes within a half turn, less its stretch in that
// band: the stretch's two ends share one image (the cap is symmetric about
// the central meridian), where the projected outline closes over it.
qv_horizon *qv_hzn_double_stereographic_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = origin_centre(parms);
  qv_horizon *h = qv_horizon_pcs_circle_setup(pair->a, 0.0, c.lon, c.lat,
                                              stereographic_radius(parms[kSlotScaleFactor]), kStep);
  if (!h) return nullptr;
  const double band = double_stereographic_band(*pair, parms);
  int kept = 0;
  for (int j = 0; j < h->npts; ++j) {
    const double lon = qv_delta(h->points[j][0]);
    if (band > 0.0 && std::fabs(qv_delta(lon - c.lon)) > kPi - band) continue;
    h->points[kept][0] = lon;
    h->points[kept++][1] = h->points[j][1];
  }
  if (kept < 3) {
    qv_horizon_del(h);
    return nullptr;
  }
  if (h->points[kept - 1][0] != h->points[0][0] || h->points[kept - 1][1] != h->points[0][1]) {
    if (kept == h->npts) {
      qv_horizon_del(h);
      return nullptr;
    }
    h->points[kept][0] = h->points[0][0];
    h->points[kept++][1] = h->points[0][1];
  }
  h->npts = kept;
  return project_outline(h, qv_prj_double_stereographic_vector, *pair, parms);
}

int qv_hzn_stereographic_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                              double angular_factor, double *parms) {
  write_info(info, parms[kSlotCentralMeridian], angular_factor,
             pole_byte(stereographic_radius(parms[kSlotScaleFactor]), parms[kSlotLatitudeOfOrigin]),
             kFlag40 | kFlag08);
  return 0;
}

int qv_hzn_stereographic_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100003, 5}, {100010, 2}, {100021, 6}});
}

// ---- Azimuthal equidistant and Lambert azimuthal equal area -------------

// The world less the strip at the antipodal pole.
qv_horizon *polar_world(double lat0) {
  return lat0 > 0.0 ? polar_envelope(-kHalfPi + kInset, kHalfPi)
                    : polar_envelope(-kHalfPi, kHalfPi - kInset);
}

qv_horizon *qv_hzn_azimuthal_equidistant_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const centre c = origin_centre(parms);
  if (polar_aspect(c.lat)) return polar_world(c.lat);
  return geographic_cap(pair->a, c, equidistant_radius(pair->e2, c.lat), kStep);
}

qv_horizon *qv_hzn_azimuthal_equidistant_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const qv_prj_vector &prj = qv_prj_azimuthal_equidistant_vector;
  const centre c = origin_centre(parms);
  if (polar_aspect(c.lat)) return project_outline(antipodal_ring(c.lat), prj, *pair, parms);
  return projected_cap(prj, *pair, parms, pair->a, c, equidistant_radius(pair->e2, c.lat), kStep);
}

// On an ellipsoid the Lambert cap is a circle on the authalic sphere about
// the centre's authalic latitude, its points brought back to geodetic
// latitudes.
qv_horizon *lambert_cap(const qv_spheroid_pair *pair, centre c,
                        qv_horizon *builder(double, double, double, double, double, double)) {
  if (qv::math::is_sphere(pair->e2)) return builder(pair->a, 0.0, c.lon, c.lat, kLambertRadius, kStep);
  const authalic aux(pair->e2);
  return aux.geodetic(builder(pair->a, 0.0, c.lon, aux.to_beta(c.lat), kLambertRadius, kStep));
}

qv_horizon *qv_hzn_lambert_azimuthal_eqarea_horizon_gcs(const qv_spheroid_pair *pair,
                                                        double *parms) {
  const centre c = origin_centre(parms);
  if (polar_aspect(c.lat)) return polar_world(c.lat);
  return lambert_cap(pair, c, qv_horizon_gcs_circle_setup);
}

qv_horizon *qv_hzn_lambert_azimuthal_eqarea_horizon_pcs(const qv_spheroid_pair *pair,
                                                        double *parms) {
  const qv_prj_vector &prj = qv_prj_lambert_azimuthal_eqarea_vector;
  const centre c = origin_centre(parms);
  if (polar_aspect(c.lat)) return project_outline(antipodal_ring(c.lat), prj, *pair, parms);
  return project_outline(lambert_cap(pair, c, qv_horizon_pcs_circle_setup), prj, *pair, parms);
}

int qv_hzn_azimuthal_equidistant_info(qv_pcsinfo *info, const qv_projcs *,
                                      const qv_spheroid_pair *pair, double angular_factor,
                                      double *parms) {
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  const bool polar = polar_aspect(lat0);
  const double r = polar ? polar_aspect_radius(lat0) : equidistant_radius(pair->e2, lat0);
  const uint8_t wide = polar || r > kMaxRadius ? kFlagWide : 0;
  write_info(info, parms[kSlotCentralMeridian], angular_factor, pole_byte(r, lat0),
             kFlag40 | kFlag08 | wide);
  return 0;
}

int qv_hzn_lambert_azimuthal_eqarea_info(qv_pcsinfo *info, const qv_projcs *,
                                         const qv_spheroid_pair *, double angular_factor,
                                         double *parms) {
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  const double r = polar_aspect(lat0) ? polar_aspect_radius(lat0) : kLambertRadius;
  // Its cap always reaches past 179 degrees.
  write_info(info, parms[kSlotCentralMeridian], angular_factor, pole_byte(r, lat0),
             kFlag40 | kFlag08 | kFlagWide);
  return 0;
}

int qv_hzn_azimuthal_equidistant_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0}, {100002, 1}, {100010, 2}, {100021, 6}});
}

// The cap's points at the four azimuths about the centre moved to longitude
// 0 (the latitude of origin stays), or the parallel 2e-7 from the antipodal
// pole in the polar aspect.
int qv_hzn_lambert_azimuthal_eqarea_pcsminmax(const qv_projcs *pcs, double min[2],
                                              double max[2]) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double u = angular_factor(clone.get());
  qv_parm_array parms;
  qv_projcs_parm_array(clone.get(), parms);
  const double lat0 = parms[kSlotLatitudeOfOrigin];
  double points[4][2];
  if (polar_aspect(lat0)) {
    const double s = lat0 >= 0.0 ? 1.0 : -1.0;
    const double y = s * (kHalfPi - (kPi - kInset)) / u;
    const double lons[4] = {0.0, kHalfPi, kPi, -kHalfPi};
    for (int i = 0; i < 4; ++i) points[i][0] = lons[i] / u, points[i][1] = y;
  } else {
    const double e2 = clone_e2(clone.get());
    const bool sphere = qv::math::is_sphere(e2);
    const authalic aux(sphere ? 0.0 : e2);
    const double from = sphere ? lat0 : aux.to_beta(lat0);
    const double azimuths[4] = {0.0, kHalfPi, kPi, -kHalfPi};
    for (int i = 0; i < 4; ++i) {
      double lon = 0.0, lat = 0.0;
      qv_geodesic_coordinate(1.0, 0.0, 0.0, from, kLambertRadius, azimuths[i], &lon, &lat);
      points[i][0] = lon / u;
      points[i][1] = (sphere ? lat : aux.to_phi(lat)) / u;
    }
  }
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_azimuthal_equidistant_vector = {43032, 0, qv_hzn_azimuthal_equidistant_horizon_gcs, qv_hzn_azimuthal_equidistant_horizon_pcs, nullptr, nullptr, qv_hzn_azimuthal_equidistant_info, qv_hzn_azimuthal_equidistant_dflts, nullptr};  // Azimuthal_Equidistant
const qv_hzn_vector qv_hzn_double_stereographic_vector = {43038, 0, qv_hzn_double_stereographic_horizon_gcs, qv_hzn_double_stereographic_horizon_pcs, nullptr, nullptr, qv_hzn_stereographic_info, qv_hzn_stereographic_dflts, nullptr};  // Double_Stereographic
const qv_hzn_vector qv_hzn_gnomonic_vector = {43047, 0, qv_hzn_gnomonic_horizon_gcs, qv_hzn_gnomonic_horizon_pcs, nullptr, nullptr, qv_hzn_orthographic_info, qv_hzn_orthographic_dflts, qv_hzn_gnomonic_pcsminmax};  // Gnomonic
const qv_hzn_vector qv_hzn_lambert_azimuthal_eqarea_vector = {43033, 0, qv_hzn_lambert_azimuthal_eqarea_horizon_gcs, qv_hzn_lambert_azimuthal_eqarea_horizon_pcs, nullptr, nullptr, qv_hzn_lambert_azimuthal_eqarea_info, qv_hzn_azimuthal_equidistant_dflts, qv_hzn_lambert_azimuthal_eqarea_pcsminmax};  // Lambert_Azimuthal_Equal_Area
const qv_hzn_vector qv_hzn_orthographic_vector = {43041, 0, qv_hzn_orthographic_horizon_gcs, qv_hzn_orthographic_horizon_pcs, nullptr, nullptr, qv_hzn_orthographic_info, qv_hzn_orthographic_dflts, qv_hzn_orthographic_pcsminmax};  // Orthographic
const qv_hzn_vector qv_hzn_stereographic_vector = {43026, 0, qv_hzn_stereographic_horizon_gcs, qv_hzn_stereographic_horizon_pcs, nullptr, nullptr, qv_hzn_stereographic_info, qv_hzn_stereographic_dflts, nullptr};  // Stereographic
}
// clang-format on

namespace {
qv_horizon *qv_hzn_double_stereographic_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  qv_horizon *cap = qv_hzn_stereographic_vector.horizon_gcs(pair, parms);
  const double band = double_stereographic_band(*pair, parms);
  if (!cap || !(band > 0.0)) return cap;
  return with_band_cut(cap, qv_delta(origin_centre(parms).lon + kPi), band);
}
}  // namespace
