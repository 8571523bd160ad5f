// The shared pieces of the azimuthal and small-circle horizons.
#include "qv/src/engine/horizons/azimuthal_parts.h"

#include <cmath>

#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"

namespace qv::hzn::az {

using qv::math::lib_eq;

// A centre at 0.3 degrees gets 89.7 degrees less the margin; from half a degree on the full 90
// less the margin returns, so the radius jumps there.
double orthographic_radius(double lat) {
  const double l = std::fabs(lat);
  if (l > 0.0 && l < kHalfDegree) return kHalfPi - l - kOrthographicMargin;
  return kHalfPi - kOrthographicMargin;
}

// The radius shrinks as the scale factor grows: k0 = 1 gives 135 degrees and k0 = 2 gives 90. k0 =
// 0 would give 180 and is held at 179, while k0 = 4 would give 0 and is held at 1.
double stereographic_radius(double k0) {
  double r = kPi - k0 * kPi / 4.0;
  if (r > kMaxRadius) r = kMaxRadius;
  if (r < kDegree) r = kDegree;
  return r;
}

// 1 - sqrt(1 - e2) is the flattening, so a sphere gets 179.75 degrees at every latitude, and a
// spheroid loses most at the equator and nothing at a pole.
double equidistant_radius(double e2, double lat0) {
  return (1.0 - (1.0 - std::sqrt(1.0 - e2)) * std::cos(lat0)) * kPi - kQuarterDegree;
}

bool polar_aspect(double lat0) { return kHalfPi - std::fabs(lat0) < kInset; }

// The last term is the centre's distance from its pole, so a centre exactly on the pole gives pi -
// 2e-7.
double polar_aspect_radius(double lat0) {
  return kPi - kInset - std::fabs(kHalfPi - std::fabs(lat0));
}

namespace {

// Each of these constants fills one pole's fields and passes 0 for the other's, so a north and a
// south value can be ORed into one byte.
constexpr uint8_t kNorthInside = QV_PCSINFO_POLE_BYTE(QV_PCSINFO_POLE_INSIDE, QV_PCSINFO_POLE_POINT, 0, 0);
constexpr uint8_t kNorthOnOutline =
    QV_PCSINFO_POLE_BYTE(QV_PCSINFO_POLE_ON_BOUNDARY, QV_PCSINFO_POLE_POINT, 0, 0);
constexpr uint8_t kSouthInside = QV_PCSINFO_POLE_BYTE(0, 0, QV_PCSINFO_POLE_INSIDE, QV_PCSINFO_POLE_POINT);
constexpr uint8_t kSouthOnOutline =
    QV_PCSINFO_POLE_BYTE(0, 0, QV_PCSINFO_POLE_ON_BOUNDARY, QV_PCSINFO_POLE_POINT);

// The pole on the centre's side inside, the other one as placed.
uint8_t inside_with(double lat0, uint8_t north_far, uint8_t south_far) {
  // Only the far value for the opposite pole is used. Latitude 0 takes the southern branch.
  return lat0 > 0.0 ? static_cast<uint8_t>(kNorthInside | south_far)
                    : static_cast<uint8_t>(kSouthInside | north_far);
}

}  // namespace

uint8_t near_pole_inside(double lat) { return inside_with(lat, 0, 0); }

// With d at 30 degrees, a centre at 20 shows no pole, one at 30 has its pole on the outline, and
// one at 40 has it inside.
uint8_t pole_byte_within(double d, double lat0) {
  const double l = std::fabs(lat0);
  if (l < d) return 0;
  if (lib_eq(l, d)) return lat0 > 0.0 ? kNorthOnOutline : kSouthOnOutline;
  return inside_with(lat0, 0, 0);
}

uint8_t pole_byte(double r, double lat0) {
  if (r > kHalfPi) {
    // Both poles within the cap near the equator; the far one reaches the
    // outline at |lat0| = r - pi/2.
    const double d = r - kHalfPi, l = std::fabs(lat0);
    // For r = 120 degrees d is 30: a centre at 20 holds both poles, one at 30 has the far pole on
    // the outline, and one at 40 holds just the near pole.
    if (l < d) return kNorthInside | kSouthInside;
    if (lib_eq(l, d)) return inside_with(lat0, kNorthOnOutline, kSouthOnOutline);
    return inside_with(lat0, 0, 0);
  }
  // A cap of exactly a quarter turn is a hemisphere, whose outline meets both poles when the
  // centre is on the equator; elsewhere the near pole is inside and the far one outside.
  if (lib_eq(r, kHalfPi)) {
    if (qv::math::negligible(lat0)) return kNorthOnOutline | kSouthOnOutline;
    return inside_with(lat0, 0, 0);
  }
  return pole_byte_within(kHalfPi - r, lat0);
}

void write_info(qv_pcsinfo *info, double central_meridian, double angular_factor, uint8_t pole,
                uint8_t flags) {
  // The meridian arrives in radians and is stored in the unit whose size in radians is
  // angular_factor. The pole byte is replaced, but flag bits already set are kept.
  info->central_meridian = central_meridian / angular_factor;
  info->pole_byte = pole;
  info->flags1 |= flags;
}

qv_horizon *project_outline(qv_horizon *h, const qv_prj_vector &prj, const qv_spheroid_pair &pair,
                            double *parms) {
  // A null from a failed outline builder passes through, so projected_cap can hand its result in
  // unchecked. On failure h is released here, and the caller must not use its old pointer.
  if (!h) return nullptr;
  // A spheroid or parameter the forward cannot use (nothing projected, or
  // points that are not numbers) gives no outline.
  if (prj.fwd(&pair, parms, h->npts, h->points, nullptr, nullptr) > 0 &&
      all_finite(h->points, h->npts))
    return h;
  qv_horizon_del(h);
  return nullptr;
}

qv_horizon *geographic_cap(double a, centre c, double radius, double step) {
  return qv_horizon_gcs_circle_setup(a, 0.0, c.lon, c.lat, radius, step);
}

// The outline is drawn on a sphere of radius a even when pair is a spheroid; pair matters only to
// the forward.
qv_horizon *projected_cap(const qv_prj_vector &prj, const qv_spheroid_pair &pair, double *parms,
                          double a, centre c, double radius, double step) {
  return project_outline(qv_horizon_pcs_circle_setup(a, 0.0, c.lon, c.lat, radius, step), prj,
                         pair, parms);
}

int cardinal_extent(const qv_projcs *pcs, double qx, double (*qy_of)(double e2, const qv_projcs *),
                    double min[2], double max[2]) {
  const projcs_ptr clone =
      clone_with_zero_slots(pcs, {kSlotLongitudeOfCenter, kSlotLatitudeOfCenter});
  if (!clone) return 0;
  // The points are handed over in the clone's own angular unit, so radians are divided by u: with
  // degrees, a qx of pi/2 becomes 90.
  const double u = angular_factor(clone.get());
  const double q = qx / u, qy = qy_of(clone_e2(clone.get()), clone.get()) / u;
  double points[4][2] = {{-q, 0.0}, {0.0, qy}, {q, 0.0}, {0.0, -qy}};
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

qv_horizon *polar_envelope(double ylo, double yhi) {
  // Two turns about 0 leave a full turn on both sides of any central meridian from -pi to pi; the
  // extra 2e-7 keeps the side edges off the exact multiples.
  constexpr double kHalfWidth = kTwoPi + kInset;
  return envelope(QV_HORIZON_REPLICATE_NONE, -kHalfWidth, ylo, kHalfWidth, yhi);
}

qv_horizon *antipodal_ring(double lat0) {
  const int64_t n = step_count(360.0 / kStep);
  const bool north = lat0 >= 0.0;
  // pi/2 - (pi - 2e-7), which is not -(pi/2 - 2e-7) to the last digit.
  const double y = kHalfPi - (kPi - kInset);
  return polygon(1, QV_HORIZON_REPLICATE_NONE, n + 1, [&](ring_writer &w) {
    double x = north ? kPi : -kPi;
    const double s = north ? -kQuarterDegree : kQuarterDegree;
    for (int64_t j = 0; j < n; ++j, x += s) w.put(x, north ? y : -y);
    // The ring closes on a copy of its first point, because x has gathered rounding error from the
    // repeated additions and might not land on an exact full turn.
    w.repeat_first();
  });
}

// The constants are filled for both directions, so to_beta and to_phi share c_. They hold for this
// e2 alone, which is kept to be passed along with them.
authalic::authalic(double e2) : e2_(e2) {
  constexpr int kBothDirections = 3;
  qv_beta_authalic_constants(e2, c_, kBothDirections);
}

double authalic::to_beta(double phi) const { return qv_phi_to_beta_wconst(e2_, phi, c_); }
double authalic::to_phi(double beta) const { return qv_beta_to_phi_wconst(e2_, beta, c_); }

qv_horizon *authalic::geodetic(qv_horizon *h) const {
  if (!h) return nullptr;
  for (int i = 0; i < h->nparts; ++i) {
    qv_horizon_part &part = h[i];
    if (!part.points) continue;
    // Longitudes stay as they are; only the latitude of each point is converted, in place.
    for (int j = 0; j < part.npts; ++j) part.points[j][1] = to_phi(part.points[j][1]);
    // An eccentricity the conversion cannot use gives no cap.
    if (!all_finite(part.points, part.npts)) {
      // The whole horizon is released through h, its first part, not through the part that failed.
      qv_horizon_del(h);
      return nullptr;
    }
  }
  return h;
}

double clone_e2(const qv_projcs *clone) {
  // A flattening of 0.1 gives 0.19, and a sphere gives 0.
  const double f = qv_spheroid_flattening(qv_datum_spheroid(qv_geogcs_datum(qv_projcs_geogcs(clone))));
  return f * (2.0 - f);
}

double parameter_value(const qv_projcs *clone, int slot) {
  // The accessor wants a non-const object, hence the cast; the slots are only read here.
  qv_parameter *const *slots = qv_projcs_parameters_ptr(const_cast<qv_projcs *>(clone));
  return slots && slots[slot] ? qv_parameter_value(slots[slot]) : 0.0;
}

int parameter_int(const qv_projcs *clone, int slot) {
  return slot_int(parameter_value(clone, slot));
}

}  // namespace qv::hzn::az
