// Horizons: Conic projections (Albers, equidistant conic, Lambert conformal
// conic). Each slot first sorts the standard parallels into a form: polar
// (an azimuthal about a pole), opposite (a cylinder), half-polar (one
// parallel at a pole) or general. The equal-area and equidistant cones show
// the whole world, their near pole as a point or a curve; Lambert's cone
// sends the far pole to infinity, so its far side is cut at a latitude that
// opens with the mean parallel, and its cylinder is the Mercator band.
#include <cmath>

#include "qv/src/engine/horizons/conic_forms.h"
#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv_constants.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::conic;
using qv::math::lib_eq;

// The envelope half-width of the polar forms: a little over a full turn.
constexpr double kPolarHalfWidth = kTwoPi + kAntimeridianInset;
// The equidistant cone's antimeridian inset.
constexpr double kEquidistantInset = 2e-9;
// Lambert's outline stays this far inside the antimeridian.
constexpr double kLambertInset = 2e-13;
constexpr double kMercatorLimit = 89.0 * kDegree;

// The characteristic bits of the first flag byte that these cones set or
// clear (their values per form are what is fixed, not a meaning).
constexpr uint8_t kBit80 = 0x80;
constexpr uint8_t kBit40 = 0x40;
constexpr uint8_t kBit20 = 0x20;
constexpr uint8_t kBit10 = 0x10;
constexpr uint8_t kBit08 = 0x08;

bool sphere(const qv_spheroid_pair &pair) { return qv::math::is_sphere(pair.e2); }

struct parallels {
  double sp1, sp2;
  form f;
  explicit parallels(const double *parms)
      : sp1(parms[kSlotStandardParallel1]),
        sp2(parms[kSlotStandardParallel2]),
        f(form_of(sp1, sp2)) {}
  bool degenerate_cylinder() const { return f == form::opposite && qv::math::at_pole(sp1); }
};

// cos(phi) / w(phi): the parallel's radius over a.
double parallel_radius(const qv_spheroid_pair &pair, double phi) {
  return std::cos(phi) / qv_w(pair.e2, phi);
}

// The cone constants n of the three cones.
double albers_n(const qv_spheroid_pair &pair, const parallels &p) {
  if (lib_eq(p.sp1, p.sp2)) return std::sin(p.sp1);
  if (sphere(pair)) return (std::sin(p.sp1) + std::sin(p.sp2)) / 2.0;
  const double m1 = parallel_radius(pair, p.sp1), m2 = parallel_radius(pair, p.sp2);
  const double ra = qv_auth_r(pair.a, pair.e2) / pair.a;
  const double q1 = 2.0 * ra * ra * std::sin(qv_phi_to_beta(pair.e2, p.sp1));
  const double q2 = 2.0 * ra * ra * std::sin(qv_phi_to_beta(pair.e2, p.sp2));
  if (lib_eq(q1, q2)) return std::sin(p.sp1);
  return (m1 * m1 - m2 * m2) / (q2 - q1);
}

double equidistant_n(const qv_spheroid_pair &pair, const parallels &p) {
  if (lib_eq(p.sp1, p.sp2)) return std::sin(p.sp1);
  if (sphere(pair)) return (std::cos(p.sp1) - std::cos(p.sp2)) / (p.sp2 - p.sp1);
  const double m1 = parallel_radius(pair, p.sp1), m2 = parallel_radius(pair, p.sp2);
  const double M1 = qv_q(pair.a, pair.e2, p.sp1), M2 = qv_q(pair.a, pair.e2, p.sp2);
  if (lib_eq(M1, M2)) return std::sin(p.sp1);
  return pair.a * (m1 - m2) / (M2 - M1);
}

double lambert_n(const qv_spheroid_pair &pair, const parallels &p) {
  if (lib_eq(p.sp1, p.sp2)) return std::sin(p.sp1);
  double c1, c2, t1, t2;
  if (sphere(pair)) {
    c1 = std::cos(p.sp1), c2 = std::cos(p.sp2);
    t1 = std::tan(kPi / 4.0 - p.sp1 / 2.0), t2 = std::tan(kPi / 4.0 - p.sp2 / 2.0);
  } else {
    c1 = parallel_radius(pair, p.sp1), c2 = parallel_radius(pair, p.sp2);
    t1 = std::tan(kPi / 4.0 - qv_phi_to_chi(pair.e2, p.sp1) / 2.0);
    t2 = std::tan(kPi / 4.0 - qv_phi_to_chi(pair.e2, p.sp2) / 2.0);
  }
  return (std::log(c1) - std::log(c2)) / (std::log(t1) - std::log(t2));
}

// The equidistant cone's near limit: the latitude an eighth of a degree of
// the cone's angle short of its apex, in rectifying latitude on the
// ellipsoid (the apex lies beyond the pole, at G).
double equidistant_near_limit(const qv_spheroid_pair &pair, const parallels &p) {
  double n, g;
  if (sphere(pair)) {
    n = equidistant_n(pair, p);
    g = p.sp1 + std::cos(p.sp1) / n;
  } else {
    const double h = kHalfPi / qv_ellint2(pair.e2);
    const double m1 = parallel_radius(pair, p.sp1), m2 = parallel_radius(pair, p.sp2);
    const double mu1 = qv_phi_to_mu(pair.e2, p.sp1), mu2 = qv_phi_to_mu(pair.e2, p.sp2);
    n = lib_eq(p.sp1, p.sp2) ? std::sin(p.sp1) : h * (m1 - m2) / (mu2 - mu1);
    g = mu1 + m1 * h / n;
  }
  const double apex = n >= 0.0 ? kHalfPi : -kHalfPi;
  return g + (apex - g) / std::cos(n * 0.125 * kDegree);
}

// The cone constant (the first double constant) of a clone whose constants
// load; false when they cannot be computed.
bool loaded_cone_constant(qv_projcs *clone, double &n) {
  if (qv_projcs_load_constants(clone) != 1) return false;
  const double *d = qv_constants_dvals(qv_projcs_constants(clone));
  if (!d) return false;
  n = std::fabs(d[0]);
  return std::isfinite(n);
}

// ---- Geographic horizons ----------------------------------------------

qv_horizon *polar_world(double inset) {
  return envelope(QV_HORIZON_REPLICATE_NONE, -(kTwoPi + inset), -kHalfPi, kTwoPi + inset, kHalfPi);
}

qv_horizon *world_between(double cm, double inset, double ymin, double ymax) {
  const world_range r = world_longitudes(cm, inset);
  return envelope(r.replicate, r.xmin, ymin, r.xmax, ymax);
}

qv_horizon *qv_hzn_albers_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  if (parallels(parms).f == form::polar) return polar_world(kAntimeridianInset);
  return qv_horizon_gcs_normal_cylindrical(pair, parms);
}

qv_horizon *qv_hzn_equidistant_conic_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const parallels p(parms);
  if (p.f == form::polar) return polar_world(kEquidistantInset);
  const double cm = parms[kSlotCentralMeridian];
  if (p.f != form::general) return world_between(cm, kEquidistantInset, -kHalfPi, kHalfPi);
  const double c = equidistant_near_limit(*pair, p);
  return apex_sign(p.sp1, p.sp2, false) > 0.0 ? world_between(cm, kEquidistantInset, -kHalfPi, c)
                                              : world_between(cm, kEquidistantInset, c, kHalfPi);
}

qv_horizon *qv_hzn_lambert_conformal_conic_horizon_gcs(const qv_spheroid_pair *pair,
                                                       double *parms) {
  const parallels p(parms);
  switch (p.f) {
    case form::polar: {
      const double r = polar_radius(parms[kSlotScaleFactor]);
      return p.sp1 > 0.0 ? envelope(QV_HORIZON_REPLICATE_NONE, -kPolarHalfWidth, kHalfPi - r,
                                    kPolarHalfWidth, kHalfPi)
                         : envelope(QV_HORIZON_REPLICATE_NONE, -kPolarHalfWidth, -kHalfPi,
                                    kPolarHalfWidth, r - kHalfPi);
    }
    case form::opposite: return qv_hzn_mercator_vector.horizon_gcs(pair, parms);
    case form::half_polar: return nullptr;
    case form::general: break;
  }
  const double u = apex_sign(p.sp1, p.sp2, true);
  const double f = far_latitude(p.sp1, p.sp2, u);
  const double cm = parms[kSlotCentralMeridian];
  return u > 0.0 ? world_between(cm, kAntimeridianInset, f, kHalfPi)
                 : world_between(cm, kAntimeridianInset, -kHalfPi, f);
}

// ---- Projected horizons -----------------------------------------------

qv_horizon *qv_hzn_albers_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  if (parallels(parms).degenerate_cylinder()) return nullptr;
  return project_outline(qv_horizon_pcs_conic1(pair, parms), qv_prj_albers_vector, pair, parms);
}

// The general equidistant cone: the far pole's parallel westwards from the
// antimeridian (for a northern apex), then back along the near limit.
qv_horizon *equidistant_outline(double u, double c) {
  const double x0 = (kPi - kEquidistantInset) * u, far = -u * kHalfPi;
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * kSteps + 3, [&](ring_writer &w) {
    w.put(x0, far);
    for (int i = 1; i < kSteps; ++i) w.put((kPi - i * kStep) * u, far);
    w.put(-x0, far);
    w.put(-x0, c);
    for (int j = 1; j < kSteps; ++j) w.put((-kPi + j * kStep) * u, c);
    w.put(x0, c);
    w.repeat_first();
  });
}

qv_horizon *qv_hzn_equidistant_conic_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const parallels p(parms);
  qv_horizon *h = p.f == form::general
                      ? equidistant_outline(apex_sign(p.sp1, p.sp2, false),
                                            equidistant_near_limit(*pair, p))
                      : qv_horizon_pcs_conic1(pair, parms);
  return project_outline(h, qv_prj_equidistant_conic_vector, pair, parms);
}

// The general conformal cone: the far latitude from the antimeridian
// westwards (for a northern apex) round to its other side, then the apex,
// where the near pole projects to one point.
qv_horizon *lambert_outline(double u, double f) {
  const double x0 = (kPi - kLambertInset) * u;
  return polygon(1, QV_HORIZON_REPLICATE_NONE, kSteps + 3, [&](ring_writer &w) {
    w.put(x0, f);
    for (int i = 1; i < kSteps; ++i) w.put((kPi - i * kStep) * u, f);
    w.put(-x0, f);
    w.put(0.0, u * kHalfPi);
    w.repeat_first();
  });
}

qv_horizon *qv_hzn_lambert_conformal_conic_horizon_pcs(const qv_spheroid_pair *pair,
                                                       double *parms) {
  const parallels p(parms);
  parms[kSlotCentralMeridian] = 0.0;
  qv_horizon *h = nullptr;
  switch (p.f) {
    case form::polar:
      h = qv_horizon_pcs_circle_setup(pair->a, 0.0, 0.0, p.sp1,
                                      polar_radius(parms[kSlotScaleFactor]), 0.25);
      break;
    case form::opposite:
      if (qv::math::at_pole(p.sp1)) return nullptr;
      h = envelope(QV_HORIZON_REPLICATE_NONE, -(kPi - kLambertInset), -kMercatorLimit,
                   kPi - kLambertInset, kMercatorLimit);
      break;
    case form::half_polar: return nullptr;
    case form::general: {
      const double u = apex_sign(p.sp1, p.sp2, true);
      h = lambert_outline(u, far_latitude(p.sp1, p.sp2, u));
      break;
    }
  }
  return project_outline(h, qv_prj_lambert_conformal_conic_vector, pair, parms);
}

// ---- Information records ----------------------------------------------

// The equal-area and equidistant cones alike, after their own start.
int world_cone_info(qv_pcsinfo *info, const parallels &p, double n) {
  if (p.degenerate_cylinder()) return -1;
  switch (p.f) {
    case form::opposite:
      info->pole_byte = 0x66;  // both poles straight lines
      info->flags1 |= kBit40;
      break;
    case form::polar:
      info->flags1 |= kBit40;
      info->pole_byte = p.sp1 > 0.0 ? 0x97 : 0x79;  // the near pole inside, the far one a curve
      break;
    case form::half_polar: {
      const double polar = qv::math::at_pole(p.sp1) ? p.sp1 : p.sp2;
      info->pole_byte = polar >= 0.0 ? 0x57 : 0x75;  // the near pole a point on the outline
      if (std::fabs(n) <= 0.5)
        info->flags1 |= kBit40;
      else
        info->flags1 &= static_cast<uint8_t>(~kBit40);
      info->flags1 |= kBit10;
      break;
    }
    case form::general:
      info->pole_byte = 0x77;  // both poles curves on the outline
      info->flags1 &= static_cast<uint8_t>(~kBit40);
      info->flags1 |= kBit10;
      break;
  }
  return 0;
}

int finish_info(qv_pcsinfo *info, double angular_factor, const double *parms) {
  info->flags1 |= kBit08;
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  return 0;
}

int qv_hzn_albers_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                       double angular_factor, double *parms) {
  const parallels p(parms);
  info->flags1 |= kBit20;
  if (world_cone_info(info, p, p.f == form::half_polar ? albers_n(*pair, p) : 0.0) != 0) return -1;
  return finish_info(info, angular_factor, parms);
}

int qv_hzn_equidistant_conic_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                                  double angular_factor, double *parms) {
  const parallels p(parms);
  info->flags1 &= static_cast<uint8_t>(~kBit80);
  info->flags1 |= kBit20;
  if (world_cone_info(info, p, p.f == form::half_polar ? equidistant_n(*pair, p) : 0.0) != 0)
    return -1;
  return finish_info(info, angular_factor, parms);
}

int qv_hzn_lambert_conformal_conic_info(qv_pcsinfo *info, const qv_projcs *,
                                        const qv_spheroid_pair *pair, double angular_factor,
                                        double *parms) {
  const parallels p(parms);
  info->flags1 &= static_cast<uint8_t>(~(kBit80 | kBit20));
  info->flags1 |= kBit40;
  switch (p.f) {
    case form::polar: info->pole_byte = p.sp1 > 0.0 ? 0x90 : 0x09; break;  // the pole inside
    case form::opposite: info->pole_byte = 0; break;                       // the Mercator band
    case form::half_polar: return -1;
    case form::general:
      // The near pole a point on the outline, the far one not shown.
      info->pole_byte = apex_sign(p.sp1, p.sp2, true) > 0.0 ? 0x50 : 0x05;
      if (std::fabs(lambert_n(*pair, p)) > 0.5) info->flags1 &= static_cast<uint8_t>(~kBit40);
      info->flags1 |= kBit10;
      break;
  }
  return finish_info(info, angular_factor, parms);
}

// ---- Defaults ---------------------------------------------------------

int qv_hzn_conic_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters,
                       {{100001, 0}, {100002, 1}, {100010, 2}, {100025, 3}, {100026, 4}, {100021, 6}});
}

int qv_hzn_lambert_conformal_conic_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0},
                                    {100002, 1},
                                    {100010, 2},
                                    {100025, 3},
                                    {100026, 4},
                                    {100021, 6},
                                    {100003, 5}});
}

// ---- Projected extents ------------------------------------------------

// Five longitudes (-180, -l, 0, l, 180 degrees) at each of two latitudes,
// radians in, the clone's unit out.
void ten_points(double (*pts)[2], double l, double lat1, double lat2, double f) {
  const double lons[5] = {-kPi, -l, 0.0, l, kPi};
  for (int i = 0; i < 10; ++i) {
    pts[i][0] = lons[i % 5] / f;
    pts[i][1] = (i < 5 ? lat1 : lat2) / f;
  }
}

int qv_hzn_equidistant_conic_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const clone_at_zero clone(pcs);
  if (!clone.cs) return 0;
  double l = kPi;
  if (parallels(clone.parms).f != form::opposite) {
    double n;
    if (!loaded_cone_constant(clone.cs.get(), n)) return 0;
    if (n > 0.5) l = kHalfPi / n;
  }
  double pts[10][2];
  ten_points(pts, l, kHalfPi, -kHalfPi, clone.factor);
  return projected_extent(clone.cs.get(), pts, 10, min, max) ? 1 : 0;
}

int qv_hzn_lambert_conformal_conic_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  const clone_at_zero clone(pcs);
  if (!clone.cs) return 0;
  const double f = clone.factor;
  const double *parms = clone.parms;
  const parallels p(parms);
  double pts[10][2];
  int count = 0;
  switch (p.f) {
    case form::polar: {
      const double u = p.sp1 >= 0.0 ? 1.0 : -1.0;
      const double lat = u * (kHalfPi - polar_radius(parms[kSlotScaleFactor]));
      const double lons[4] = {0.0, kHalfPi, -kHalfPi, kPi};
      for (int i = 0; i < 4; ++i) pts[i][0] = lons[i] / f, pts[i][1] = lat / f;
      count = 4;
      break;
    }
    case form::opposite:
      pts[0][0] = -kPi / f, pts[0][1] = -kMercatorLimit / f;
      pts[1][0] = kPi / f, pts[1][1] = kMercatorLimit / f;
      count = 2;
      break;
    case form::half_polar: return 0;
    case form::general: {
      double n;
      if (!loaded_cone_constant(clone.cs.get(), n)) return 0;
      const double u = apex_sign(p.sp1, p.sp2, true);
      const double near = n < 0.5 ? u * (1.0 - 0x1p-48) * kHalfPi : u * kHalfPi;
      const double far = far_latitude(p.sp1, p.sp2, u);
      // Past a half cone the outline turns back within the half-width of
      // 90 degrees over n, taken on the quarter-degree grid.
      const double l = n > 0.5 ? std::floor(90.0 / n * 4.0 + 0.5) * 0.25 * kDegree : kPi;
      ten_points(pts, l, near, far, f);
      // Short of the pole the near parallel's points at the antimeridian
      // (l is 180 degrees here, so all but the middle one) move to the
      // central meridian.
      if (n < 0.5) pts[0][0] = pts[1][0] = pts[3][0] = pts[4][0] = 0.0;
      count = 10;
      break;
    }
  }
  return projected_extent(clone.cs.get(), pts, count, min, max) ? 1 : 0;
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_albers_vector = {43007, 0, qv_hzn_albers_horizon_gcs, qv_hzn_albers_horizon_pcs, nullptr, nullptr, qv_hzn_albers_info, qv_hzn_conic_dflts, nullptr};  // Albers
const qv_hzn_vector qv_hzn_equidistant_conic_vector = {43027, 0, qv_hzn_equidistant_conic_horizon_gcs, qv_hzn_equidistant_conic_horizon_pcs, nullptr, nullptr, qv_hzn_equidistant_conic_info, qv_hzn_conic_dflts, qv_hzn_equidistant_conic_pcsminmax};  // Equidistant_Conic
const qv_hzn_vector qv_hzn_lambert_conformal_conic_vector = {43020, 0, qv_hzn_lambert_conformal_conic_horizon_gcs, qv_hzn_lambert_conformal_conic_horizon_pcs, nullptr, nullptr, qv_hzn_lambert_conformal_conic_info, qv_hzn_lambert_conformal_conic_dflts, qv_hzn_lambert_conformal_conic_pcsminmax};  // Lambert_Conformal_Conic
}
// clang-format on
