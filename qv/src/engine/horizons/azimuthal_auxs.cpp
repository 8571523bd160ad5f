// Horizons: the auxiliary-sphere forms of the azimuthal projections. They
// project on a sphere chosen by the auxiliary sphere type; only the
// authalic sphere reached through authalic latitudes (type 3 on an
// ellipsoid) moves the cap, which is then centred on the centre's authalic
// latitude, its points brought back to geodetic latitudes. The projected
// outline is then drawn about the authalic centre and projected on the
// authalic sphere with type 0, on a pair and parameter array of the call.
#include <climits>
#include <cmath>

#include "qv/src/engine/horizons/azimuthal_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_units.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::az;

// 179.9999 degrees: the equidistant variant's cap whatever the figure.
constexpr double kEquidistantRadius = kPi / 180.0 * 179.9999;

// The auxiliary spheres the extents name: a sqrt(1 - e2) ~ a (1 - f), and
// the authalic sphere with or without authalic latitudes.
constexpr int kAuxSemiMinor = 1;
constexpr int kAuxAuthalic = 2;

bool authalic_case(const qv_spheroid_pair &pair, const double *parms) {
  return !qv::math::is_sphere(pair.e2) && slot_int(parms[kSlotAuxiliaryType]) == kAuxAuthalicLatitudes;
}

// One variant: its projection, centre slots, radius about the latitude the
// cap is centred on, and step; wide variants have a polar aspect.
struct variant {
  const qv_prj_vector &prj;
  int lat_slot;
  double (*radius)(double lat, const double *parms);
  double step;
};

centre centre_in(const variant &v, const double *parms) {
  return v.lat_slot == kSlotLatitudeOfCenter ? centre_of_center(parms) : origin_centre(parms);
}

// In the authalic case the forward gets the authalic centre, type 0 and
// the authalic sphere; returns the centre the cap is drawn about.
centre to_authalic_sphere(const variant &v, qv_spheroid_pair &pair, double *parms) {
  centre c = centre_in(v, parms);
  if (!authalic_case(pair, parms)) return c;
  c.lat = qv_phi_to_beta(pair.e2, c.lat);
  parms[v.lat_slot] = c.lat;
  parms[kSlotAuxiliaryType] = 0.0;
  pair = {qv_auth_r(pair.a, pair.e2), 0.0};
  return c;
}

qv_horizon *cap_gcs(const variant &v, const qv_spheroid_pair *pair, double *parms) {
  centre c = centre_in(v, parms);
  if (!authalic_case(*pair, parms)) return geographic_cap(pair->a, c, v.radius(c.lat, parms), v.step);
  const authalic aux(pair->e2);
  c.lat = aux.to_beta(c.lat);
  return aux.geodetic(geographic_cap(pair->a, c, v.radius(c.lat, parms), v.step));
}

qv_horizon *cap_pcs(const variant &v, const qv_spheroid_pair *pair, double *parms) {
  qv_spheroid_pair figure = *pair;
  const centre c = to_authalic_sphere(v, figure, parms);
  return projected_cap(v.prj, figure, parms, pair->a, c, v.radius(c.lat, parms), v.step);
}

// The equidistant and Lambert variants: the world less a strip at the
// antipodal pole when the centre is within 2e-7 of a pole (on the authalic
// sphere in the authalic case).
qv_horizon *wide_gcs(const variant &v, const qv_spheroid_pair *pair, double *parms) {
  centre c = origin_centre(parms);
  double limit = kHalfPi - kInset;
  if (!authalic_case(*pair, parms)) {
    if (std::fabs(c.lat) > limit)
      return c.lat > 0.0 ? polar_envelope(-limit, kHalfPi) : polar_envelope(-kHalfPi, limit);
    return geographic_cap(pair->a, c, v.radius(c.lat, parms), kStep);
  }
  const authalic aux(pair->e2);
  c.lat = aux.to_beta(c.lat);
  limit = aux.to_beta(limit);
  if (std::fabs(c.lat) > limit)
    return aux.geodetic(c.lat > 0.0 ? polar_envelope(-limit, kHalfPi)
                                    : polar_envelope(-kHalfPi, limit));
  return aux.geodetic(geographic_cap(pair->a, c, v.radius(c.lat, parms), kStep));
}

qv_horizon *wide_pcs(const variant &v, const qv_spheroid_pair *pair, double *parms) {
  qv_spheroid_pair figure = *pair;
  const centre c = to_authalic_sphere(v, figure, parms);
  if (polar_aspect(c.lat)) return project_outline(antipodal_ring(c.lat), v.prj, figure, parms);
  return projected_cap(v.prj, figure, parms, pair->a, c, v.radius(c.lat, parms), kStep);
}

double orthographic_of(double lat, const double *) { return orthographic_radius(lat); }
double gnomonic_of(double, const double *) { return kGnomonicRadius; }
double stereographic_of(double, const double *parms) {
  return stereographic_radius(parms[kSlotScaleFactor]);
}
double equidistant_of(double, const double *) { return kEquidistantRadius; }
double lambert_of(double, const double *) { return kLambertRadius; }

const variant kOrthographic{qv_prj_orthographic_auxs_vector, kSlotLatitudeOfCenter, orthographic_of,
                            kFineStep};
const variant kGnomonic{qv_prj_gnomonic_auxs_vector, kSlotLatitudeOfCenter, gnomonic_of, kStep};
const variant kStereographic{qv_prj_stereographic_auxs_vector, kSlotLatitudeOfOrigin,
                             stereographic_of, kStep};
const variant kEquidistant{qv_prj_azimuthal_equidistant_auxs_vector, kSlotLatitudeOfOrigin,
                           equidistant_of, kStep};
const variant kLambert{qv_prj_lambert_azimuthal_eqarea_auxs_vector, kSlotLatitudeOfOrigin,
                       lambert_of, kStep};

// The slot routines of each variant, bound to its row.
template <const variant &V, bool Wide>
qv_horizon *horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  return Wide ? wide_gcs(V, pair, parms) : cap_gcs(V, pair, parms);
}
template <const variant &V, bool Wide>
qv_horizon *horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return Wide ? wide_pcs(V, pair, parms) : cap_pcs(V, pair, parms);
}

// The records are the base members', from the parameters as they are.
template <const qv_hzn_vector &Base>
int info_of(qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
            double angular_factor, double *parms) {
  return Base.info(info, pcs, pair, angular_factor, parms);
}

int qv_hzn_orthographic_auxs_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100012, 10}, {100022, 11}, {100035, 12}});
}

int qv_hzn_stereographic_auxs_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(
      parameters, {{100001, 0}, {100002, 1}, {100003, 5}, {100010, 2}, {100021, 6}, {100035, 12}});
}

int qv_hzn_azimuthal_equidistant_auxs_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100010, 2}, {100021, 6}, {100035, 12}});
}

int qv_hzn_orthographic_auxs_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]);

// North and south of the centre the authalic case reaches the latitude
// whose authalic latitude is 75 degrees.
double gnomonic_auxs_limit(double e2, const qv_projcs *clone) {
  if (!qv::math::is_sphere(e2) && parameter_int(clone, kSlotAuxiliaryType) == kAuxAuthalicLatitudes)
    return qv_beta_to_phi(e2, kGnomonicRadius);
  return kGnomonicRadius;
}

int qv_hzn_gnomonic_auxs_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return cardinal_extent(pcs, kGnomonicRadius, gnomonic_auxs_limit, min, max);
}

// The cap's westernmost, northernmost, easternmost and southernmost points
// about (0, 0); past a quarter turn the northern and southern ones lie
// beyond the poles, on the meridian of 180 degrees.
int qv_hzn_stereographic_auxs_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone = clone_with_zero_slots(pcs, {kSlotCentralMeridian, kSlotLatitudeOfOrigin});
  if (!clone) return 0;
  const double u = angular_factor(clone.get());
  const double r = stereographic_radius(parameter_value(clone.get(), kSlotScaleFactor));
  double yl = r > kHalfPi ? kPi - r : r;
  const double xn = r > kHalfPi ? kPi : 0.0;
  const double e2 = clone_e2(clone.get());
  if (!qv::math::is_sphere(e2) &&
      parameter_int(clone.get(), kSlotAuxiliaryType) == kAuxAuthalicLatitudes)
    yl = qv_beta_to_phi(e2, yl);
  double points[4][2] = {{-r / u, 0.0}, {xn / u, yl / u}, {r / u, 0.0}, {xn / u, -yl / u}};
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

// The type as these extents read it: truncated, without the allowance
// (a value beyond the int range reads as no type).
int truncated_type(double value) {
  if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0))
    return -1;
  return static_cast<int>(value);
}

// The square about the false origin whose half-side is a half turn
// (equidistant) or two radii (Lambert) on the auxiliary sphere, straight
// from the parameter objects; no projection is run.
int sphere_square_extent(const qv_projcs *pcs, double half_side_per_radius, double min[2],
                         double max[2]) {
  if (!pcs) return 0;
  const qv_spheroid *spheroid = qv_datum_spheroid(qv_geogcs_datum(qv_projcs_geogcs(pcs)));
  const double a = qv_spheroid_axis(spheroid), f = qv_spheroid_flattening(spheroid);
  const double e2 = f * (2.0 - f);
  const double u = qv_linunit_factor(qv_projcs_unit(pcs));
  const double fe = parameter_value(pcs, 0), fn = parameter_value(pcs, 1);
  double radius = a;
  switch (truncated_type(parameter_value(pcs, kSlotAuxiliaryType))) {
    case kAuxSemiMinor: radius = a * (1.0 - f); break;
    case kAuxAuthalic:
    case kAuxAuthalicLatitudes: radius = qv_auth_r(a, e2); break;
    default: break;
  }
  const double m = radius * half_side_per_radius / u;
  const double points[4][2] = {{fe + m, fn}, {fe, fn - m}, {fe - m, fn}, {fe, fn + m}};
  qv_xyminmax_from_coordarray(points, 4, min, max);
  return 1;
}

int qv_hzn_azimuthal_equidistant_auxs_pcsminmax(const qv_projcs *pcs, double min[2],
                                                double max[2]) {
  return sphere_square_extent(pcs, kPi, min, max);
}

int qv_hzn_lambert_azimuthal_eqarea_auxs_pcsminmax(const qv_projcs *pcs, double min[2],
                                                   double max[2]) {
  return sphere_square_extent(pcs, 2.0, min, max);
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_azimuthal_equidistant_auxs_vector = {43132, 0, horizon_gcs<kEquidistant, true>, horizon_pcs<kEquidistant, true>, nullptr, nullptr, info_of<qv_hzn_azimuthal_equidistant_vector>, qv_hzn_azimuthal_equidistant_auxs_dflts, qv_hzn_azimuthal_equidistant_auxs_pcsminmax};  // Azimuthal_Equidistant_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_gnomonic_auxs_vector = {43147, 0, horizon_gcs<kGnomonic, false>, horizon_pcs<kGnomonic, false>, nullptr, nullptr, info_of<qv_hzn_gnomonic_vector>, qv_hzn_orthographic_auxs_dflts, qv_hzn_gnomonic_auxs_pcsminmax};  // Gnomonic_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_lambert_azimuthal_eqarea_auxs_vector = {43133, 0, horizon_gcs<kLambert, true>, horizon_pcs<kLambert, true>, nullptr, nullptr, info_of<qv_hzn_lambert_azimuthal_eqarea_vector>, qv_hzn_azimuthal_equidistant_auxs_dflts, qv_hzn_lambert_azimuthal_eqarea_auxs_pcsminmax};  // Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_orthographic_auxs_vector = {43141, 0, horizon_gcs<kOrthographic, false>, horizon_pcs<kOrthographic, false>, nullptr, nullptr, info_of<qv_hzn_orthographic_vector>, qv_hzn_orthographic_auxs_dflts, qv_hzn_orthographic_auxs_pcsminmax};  // Orthographic_Auxiliary_Sphere
const qv_hzn_vector qv_hzn_stereographic_auxs_vector = {43126, 0, horizon_gcs<kStereographic, false>, horizon_pcs<kStereographic, false>, nullptr, nullptr, info_of<qv_hzn_stereographic_vector>, qv_hzn_stereographic_auxs_dflts, qv_hzn_stereographic_auxs_pcsminmax};  // Stereographic_Auxiliary_Sphere
}
// clang-format on

namespace {
int qv_hzn_orthographic_auxs_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return qv_hzn_orthographic_vector.pcsminmax(pcs, min, max);
}
}  // namespace
