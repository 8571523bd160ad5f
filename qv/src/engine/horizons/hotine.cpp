// Horizons: Hotine oblique Mercator and rectified skew orthomorphic. The
// oblique Mercator is finite everywhere but at the two poles of its oblique
// system and is cut along the half of the oblique meridian opposite its
// natural origin; its valid area is the world less a capsule: the band one
// degree of polar meridian wide about that seam, capped by half circles
// about the two oblique poles. On the ellipsoid it also leaves out the band
// of pi (1 - 1/B) to either side of the meridian opposite the natural
// origin, which the forward maps twice. A central line along the equator
// leaves a Mercator-like band, a seam along a meridian a band cut at that
// meridian (both cut a degree from it, more than that band).
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/oblique_parts.h"
#include "qv_constants.h"
#include "qv_geodesic.h"
#include "qv_hotine.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_projection.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using qv::math::at_pole;
using qv::math::lib_eq;
using qv::math::negligible;

constexpr int kSlotFalseEasting = 0;
constexpr int kSlotFalseNorthing = 1;
constexpr int kSlotLatitude1 = 3;
constexpr int kSlotLatitude2 = 4;
constexpr int kSlotScaleFactor = 5;
constexpr int kSlotAzimuth = 7;
constexpr int kSlotLongitude1 = 8;
constexpr int kSlotLongitude2 = 9;
constexpr int kSlotLongitude = 10;
constexpr int kSlotLatitude = 11;
constexpr int kSlotRotation = 14;
constexpr int kSlotTwoPoint = 15;  // which definition the shared outline reads

constexpr double kDegree = kPi / 180.0;
constexpr double kPoleClamp = kHalfPi - 2e-7;
constexpr double kStep = 0.25 * kDegree;
constexpr int kCircleSteps = 720;  // half circle about an oblique pole
constexpr int kSeamPoints = 361;   // per half of the seam, both ends
constexpr double kEuler = 2.718281828459045;
constexpr uint8_t kBit08 = 0x08;

double sgn(double x) { return x < 0.0 ? -1.0 : 1.0; }

double isometric(double e2, double phi) {
  return phi == 0.0 ? 0.0 : std::log(std::tan(kPi / 4.0 + qv_phi_to_chi(e2, phi) / 2.0));
}

// The aposphere of Hotine's construction at the centre latitude: B, A
// (without scale factor), D (at least 1) and ln E.
struct aposphere {
  double b, a, d, ln_e;
  aposphere(const qv_spheroid_pair &pair, double phic) {
    const double e2 = pair.e2, c2 = std::cos(phic) * std::cos(phic), s = std::sin(phic);
    b = std::sqrt(1.0 + e2 * c2 * c2 / (1.0 - e2));
    a = pair.a * b * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
    d = a / (pair.a * std::cos(phic) / qv_w(e2, phic));
    if (d < 1.0) d = 1.0;
    ln_e = sgn(phic) * std::log(d + std::sqrt(d * d - 1.0)) - b * isometric(e2, phic);
  }
};

double clamp1(double s) { return s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s); }

struct point {
  double lon, lat;
};

// A geodesic on the spheroid of the horizon.
struct geodesic {
  double a, e2;
  point at(point p, double dist, double az) const {
    point q;
    qv_geodesic_coordinate(a, e2, p.lon, p.lat, dist, az, &q.lon, &q.lat);
    return q;
  }
  double azimuth(point p, point q, double *back = nullptr) const {
    double az = 0.0;
    qv_geodesic_distance(a, e2, p.lon, p.lat, q.lon, q.lat, nullptr, &az, back);
    return az;
  }
};

// The centre and azimuth after the pole clamp and the folding of the
// azimuth into (-pi/2, pi/2].
struct centre_line {
  double phic, lamc, alpha;
};

centre_line fold(const double *parms) {
  centre_line c{parms[kSlotLatitude], parms[kSlotLongitude], parms[kSlotAzimuth]};
  if (at_pole(c.phic)) {
    c.phic = sgn(c.phic) * kPoleClamp;
    if (c.phic > 0.0) {
      c.lamc = qv_delta(c.alpha + kPi);
      c.alpha = 0.0;
    } else {
      c.lamc = qv_delta(c.alpha);
      c.alpha = kPi;
    }
  }
  double alpha = qv_delta(c.alpha);
  if (lib_eq(std::fabs(alpha), kHalfPi))
    alpha = kHalfPi;
  else if (std::fabs(alpha) > kHalfPi)
    alpha += alpha > 0.0 ? -kPi : kPi;
  c.alpha = alpha;
  return c;
}

// The copies a ring needs by the signs of its longitudes.
int replicate_of(bool west, bool east) {
  if (east && west) return QV_HORIZON_REPLICATE_BOTH;
  return east ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_EAST;
}

// The capsule about the seam in longitudes relative to the seam's meridian:
// half circles about the oblique poles joined by the two offset lines.
bool capsule(const geodesic &g, point on, point pn, point ps, double az_n, double back_n,
             double back_s, point_buffer &ring) {
  const double r = [&] {
    double d = 0.0;
    qv_geodesic_distance(g.a, g.e2, 0.0, kHalfPi, 0.0, kHalfPi - kDegree, &d, nullptr, nullptr);
    return d;
  }();
  point_buffer cn, cs, left, right, seam;
  const int m = kCircleSteps, half = kSeamPoints - 1;
  if (!cn.reserve(m + 10) || !cs.reserve(m + 10) || !left.reserve(m + 10) ||
      !right.reserve(m + 10) || !seam.reserve(kSeamPoints) || !ring.reserve(4 * (m + 10)))
    return false;
  for (int i = 0; i <= m; ++i) {
    const point c = g.at(pn, r, back_n + kHalfPi + i * kStep);
    const point d = g.at(ps, r, back_s + kHalfPi + i * kStep);
    cn.push(c.lon, c.lat);
    cs.push(d.lon, d.lat);
  }
  // Offsets on both sides of one seam half, j = 1 .. 359 of its points.
  auto offsets = [&](point from, point to, int left_at, int right_at) {
    if (qv_geodesic_densify_segment(g.a, g.e2, from.lon, from.lat, to.lon, to.lat, seam.data(),
                                    0.0, kSeamPoints) != kSeamPoints)
      return false;
    for (int j = 1; j < half; ++j) {
      const point s{seam[j][0], seam[j][1]};
      const double az = g.azimuth(s, to);
      const point l = g.at(s, r, qv_delta(az - kHalfPi)), q = g.at(s, r, qv_delta(az + kHalfPi));
      left[left_at + j][0] = l.lon, left[left_at + j][1] = l.lat;
      right[right_at - j][0] = q.lon, right[right_at - j][1] = q.lat;
    }
    return true;
  };
  for (int i = 0; i < 2 * half - 1; ++i) left.push(0.0, 0.0), right.push(0.0, 0.0);
  if (!offsets(ps, on, -1, 2 * half - 1) || !offsets(on, pn, half - 1, half - 1))
    return false;
  const point l = g.at(on, r, qv_delta(az_n - kHalfPi)), q = g.at(on, r, qv_delta(az_n + kHalfPi));
  left[half - 1][0] = l.lon, left[half - 1][1] = l.lat;
  right[half - 1][0] = q.lon, right[half - 1][1] = q.lat;
  for (const point_buffer *b : {&cs, &left, &cn, &right})
    for (int64_t i = 0; i < b->size(); ++i) ring.push((*b)[i][0], (*b)[i][1]);
  ring.push(cs[0][0], cs[0][1]);
  return true;
}

// Copies the ring with a detour over a pole wherever an edge jumps across
// the relative antimeridian or across relative longitude 0 near a pole.
bool pole_detours(const point_buffer &ring, double az_n, point_buffer &out) {
  if (!out.reserve(ring.size()) || !out.push(ring[0][0], ring[0][1])) return false;
  for (int64_t i = 1; i < ring.size(); ++i) {
    const double *prev = ring[i - 1], *cur = ring[i];
    const double jump = std::fabs(cur[0] - prev[0]);
    const bool same_side = (cur[0] >= 0.0) == (prev[0] >= 0.0);
    if (jump > kPi / 4.0 && !same_side) {
      const double dir = cur[0] > prev[0] ? 1.0 : -1.0;
      const double e = jump > 1.5 * kPi ? kPi : kHalfPi;
      const bool near_pole = dir > 0.0 ? prev[1] > kPi / 4.0 : prev[1] < -kPi / 4.0;
      if (near_pole || az_n <= kDegree) {
        // Eastwards over the north pole, westwards over the south one.
        const double from = -dir * e, to = dir * e, pole = dir * kHalfPi, lat = prev[1];
        bool ok = true;
        if (std::fabs(prev[0]) < e) ok = ok && out.push(from, lat);
        ok = ok && out.push(from, pole) && out.push(to, pole);
        if (std::fabs(cur[0]) < e) ok = ok && out.push(to, lat);
        if (!ok) return false;
      }
    }
    if (!out.push(cur[0], cur[1])) return false;
  }
  return true;
}

// The most points one spike takes: a run of forward removals longer than
// this is the ring moving on from a stale point, not a spike.
constexpr int64_t kMaxSpike = 16;

// Removes the spikes that the capsule's offsets make where the projected
// ring folds back on itself, from the projected copy and the working ring
// alike. The points kept are packed at the front as the scan goes (w of
// them), the last one is prev. Two turns of half a circle are no spikes,
// and judged from a stale prev every point after them would read as one:
// - the return from a pole detour, which goes out to the pole's image and
//   back: a point seen from a pole point is never removed;
// - where the ring crosses the meridian opposite the natural origin on the
//   ellipsoid: the forward maps a wedge there twice (its aposphere longitude
//   B (lambda - lambda0) passes pi), so the projected ring runs back over
//   itself, by more than a ring step near the equator. A run of forward
//   removals past kMaxSpike points is taken back and its first point kept.
void spike_filter(double a, point_buffer &proj, point_buffer &geo) {
  const int64_t n = proj.size();
  auto theta = [&](const double *p, const double *q) { return std::atan2(q[1] - p[1], q[0] - p[0]); };
  const double theta_last = theta(proj[n - 2], proj[n - 1]);
  const bool ccw = qv_delta(std::atan2(-proj[n - 2][1], -proj[n - 2][0]) - theta_last) > 0.0;
  auto pole = [&](int64_t i) { return at_pole(geo[i][1]); };
  int64_t w = 1, run = 0;
  auto keep = [&](int64_t i) {
    proj[w][0] = proj[i][0], proj[w][1] = proj[i][1];
    geo[w][0] = geo[i][0], geo[w][1] = geo[i][1];
    ++w;
    run = 0;
  };
  double theta_prev = theta_last;
  for (int64_t k = 1; k < n;) {
    const double *prev = proj[w - 1];
    const double dx = proj[k][0] - prev[0], dy = proj[k][1] - prev[1];
    const double len = std::hypot(dx, dy), theta_k = std::atan2(dy, dx);
    const double turn = qv_delta(theta_k - theta_prev);
    const bool with = ccw ? turn > kHalfPi : turn < -kHalfPi;
    const bool against = ccw ? turn < -kHalfPi : turn > kHalfPi;
    if (negligible(len) && pole(k) && pole(w - 1)) {
      keep(k++);
    } else if (k < n - 2 && (len > a || against) && !pole(k) && !pole(k + 1) && !pole(w - 1) &&
               run < kMaxSpike) {
      ++run, ++k;
    } else if (run == kMaxSpike) {
      k -= run;
      theta_prev = theta(prev, proj[k]);
      keep(k++);
    } else if (w > 2 && with && !pole(w - 1) && !pole(w - 2)) {
      --w;
      theta_prev = theta(proj[w - 1], proj[k]);
      keep(k++);
    } else {
      theta_prev = theta_k;
      keep(k++);
    }
  }
  while (proj.size() > w) proj.pop(), geo.pop();
}

qv_horizon *qv_hzn_hotine_azimuth_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const centre_line c = fold(parms);
  const double e2 = pair->e2;
  const aposphere ap(*pair, c.phic);
  const double gamma0 = std::asin(std::sin(c.alpha) / ap.d);
  const double big_g = std::sinh(ap.b * isometric(e2, c.phic) + ap.ln_e);
  const double lambda0 = qv_delta(c.lamc - std::asin(clamp1(big_g * std::tan(gamma0))) / ap.b);
  const double phi0 =
      qv_chi_to_phi(e2, 2.0 * std::atan(std::pow(kEuler, -ap.ln_e / ap.b)) - kHalfPi);

  // The central line along the equator: a Mercator-like band.
  if (negligible(phi0) && lib_eq(std::fabs(gamma0), kHalfPi)) {
    const double l0 = qv_delta(lambda0), edge = 179.0 * kDegree;
    const int rep = std::fabs(l0) <= edge ? QV_HORIZON_REPLICATE_BOTH
                    : l0 > 0.0            ? QV_HORIZON_REPLICATE_WEST
                                          : QV_HORIZON_REPLICATE_EAST;
    return envelope(rep, l0 - edge, -89.0 * kDegree, l0 + edge, 89.0 * kDegree);
  }

  // The pole of the oblique system, a quarter turn from the natural origin
  // across the central line (Vincenty's direct formula at sigma = pi/2).
  const double f = 1.0 - std::sqrt(1.0 - e2);
  double alpha_p = gamma0 >= 0.0 ? gamma0 - kHalfPi : gamma0 + kHalfPi;
  if (lib_eq(std::fabs(alpha_p), kHalfPi)) alpha_p = std::fabs(alpha_p);
  const double u1 = qv_phi_to_eta(e2, phi0);
  const double cos_u1 = std::fabs(u1) == kHalfPi ? 0.0 : std::cos(u1), sin_u1 = std::sin(u1);
  const double cos_ap = std::fabs(alpha_p) == kHalfPi ? 0.0 : std::cos(alpha_p);
  const double sin_ap = std::sin(alpha_p);
  const double sin_a = cos_u1 * sin_ap, cos2_a = 1.0 - sin_a * sin_a, cos_a = std::sqrt(cos2_a);
  const double sigma1 = cos_a == 0.0 ? 0.0 : std::asin(clamp1(sin_u1 / cos_a));
  const double lam = std::atan2(sin_ap, -sin_u1 * cos_ap);
  const double cc = f / 16.0 * cos2_a * (4.0 + f * (4.0 - 3.0 * cos2_a));
  const double cos_2sm = std::cos(2.0 * sigma1 + kHalfPi);
  const double big_l = lam - (1.0 - cc) * f * sin_a * (kHalfPi + cc * cos_2sm);
  const point p{qv_delta(lambda0 + big_l),
                std::atan2(cos_u1 * cos_ap, (1.0 - f) * std::sqrt(sin_a * sin_a + sin_u1 * sin_u1))};
  const point q{qv_delta(p.lon + kPi), -p.lat};
  const point pn = p.lat >= 0.0 ? p : q, ps = p.lat >= 0.0 ? q : p;

  const geodesic g{pair->a, e2};
  const double lon_anti = qv_delta(lambda0 + kPi);
  const point anti{lon_anti, -phi0};
  double back_n = 0.0, back_s = 0.0;
  const double az_n = g.azimuth(anti, pn, &back_n);
  g.azimuth(anti, ps, &back_s);

  // The seam along a meridian close to the equator: a band cut there.
  if (!negligible(phi0) && negligible(az_n) && std::fabs(phi0) <= kDegree) {
    const double lo = lon_anti > 0.0 && !negligible(lon_anti) ? lon_anti - kTwoPi + kDegree
                                                                : lon_anti + kDegree;
    const int rep = negligible(lon_anti) ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_BOTH;
    return envelope(rep, lo, -88.0 * kDegree, lo + kTwoPi - 2.0 * kDegree, 88.0 * kDegree);
  }

  auto rel = [&](point x) { return point{qv_delta(x.lon - lon_anti), x.lat}; };
  point_buffer ring, geo, proj;
  if (!capsule(g, {0.0, -phi0}, rel(pn), rel(ps), az_n, back_n, back_s, ring) ||
      !pole_detours(ring, az_n, geo))
    return nullptr;
  for (int64_t i = 0; i < geo.size(); ++i) geo[i][0] += lon_anti;

  // The projected copy, through the azimuth-centre form at scale 1 with no
  // false origin, whichever member asked; without it no ring is made.
  if (!proj.reserve(geo.size())) return nullptr;
  for (int64_t i = 0; i < geo.size(); ++i) proj.push(geo[i][0], geo[i][1]);
  qv_parm_array tmp = {};
  tmp[kSlotLongitude] = c.lamc;
  tmp[kSlotLatitude] = c.phic;
  tmp[kSlotAzimuth] = c.alpha;
  tmp[kSlotScaleFactor] = 1.0;
  if (qv_prj_hotine_azimuth_fwd(pair, tmp, static_cast<int>(proj.size()), proj.data(), nullptr,
                                nullptr) < 1)
    return nullptr;
  spike_filter(pair->a, proj, geo);
  const int64_t n = geo.size();
  geo[n - 1][0] = geo[0][0], geo[n - 1][1] = geo[0][1];
  bool east = false, west = false;
  for (int64_t i = 0; i < n; ++i) east |= geo[i][0] > 0.0, west |= geo[i][0] < 0.0;
  qv_horizon *h = ring_horizon(0, replicate_of(west, east), geo);
  // On the ellipsoid the aposphere's longitude B (lambda - lambda0) passes
  // a half turn about the meridian opposite the natural origin: that band,
  // mapped twice, is left out, so that every point kept inverts to itself.
  const double band = shared_band_half_width(ap.b);
  return band > 0.0 ? with_band_cut(h, lon_anti, band) : h;
}

qv_horizon *qv_hzn_hotine_two_point_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  double phi1 = parms[kSlotLatitude1], phi2 = parms[kSlotLatitude2];
  double lam1 = parms[kSlotLongitude1], lam2 = parms[kSlotLongitude2], phic = parms[kSlotLatitude];
  if (lib_eq(lam1, lam2) && lib_eq(phi1, phi2)) return nullptr;
  if (at_pole(phi1) && at_pole(phi2) && lib_eq(phi1, phi2)) return nullptr;
  for (double *v : {&phic, &phi1, &phi2})
    if (at_pole(*v)) *v = sgn(*v) * kPoleClamp;
  const double e2 = pair->e2;
  const aposphere ap(*pair, phic);
  const double b = ap.b, psi1 = isometric(e2, phi1), psi2 = isometric(e2, phi2);
  if (std::fabs(lam1 - lam2) > kPi) lam2 += lam1 - lam2 < 0.0 ? -kTwoPi : kTwoPi;
  const double j = std::tanh(b / 2.0 * (psi1 + psi2) + ap.ln_e);
  const double p = std::tanh(b / 2.0 * (psi1 - psi2));
  // Both points on the equator leave the quotient 0 / 0: the central line
  // is the equator and the origin the middle of the two points.
  const double q = j * std::tan(b / 2.0 * (lam1 - lam2));
  const double lambda0 =
      qv_delta((lam1 + lam2) / 2.0 - (q == 0.0 && p == 0.0 ? 0.0 : std::atan(q / p)) / b);
  double gamma0;
  if (qv::math::is_sphere(e2) && phi1 == 0.0) {
    qv_geodesic_distance(pair->a, 0.0, lam1, 0.0, qv_delta(lam2), phi2, nullptr, &gamma0, nullptr);
    if (std::fabs(gamma0) > kHalfPi) gamma0 = sgn(gamma0) * (std::fabs(gamma0) - kPi);
  } else {
    gamma0 = std::atan(std::sin(b * qv_delta(lam1 - lambda0)) / std::sinh(b * psi1 + ap.ln_e));
  }
  const double s_alpha = ap.d * std::sin(gamma0);
  if (!(std::fabs(s_alpha) <= 1.0)) return nullptr;
  const double s = clamp1(std::sinh(b * isometric(e2, phic) + ap.ln_e) * std::tan(gamma0));
  qv_parm_array az = {};
  az[kSlotAzimuth] = std::asin(s_alpha);
  az[kSlotLongitude] = qv_delta(lambda0 + std::asin(s) / b);
  az[kSlotLatitude] = phic;
  return qv_hzn_hotine_azimuth_horizon_gcs(pair, az);
}

// The envelope walked counter-clockwise at quarter-degree steps, counts
// fixed for the 358 by 178 degree band.
qv_horizon *walked_envelope(const double *lo, const double *hi) {
  constexpr int kSide = 712, kTop = 1432;
  return polygon(1, QV_HORIZON_REPLICATE_NONE, 2 * (kSide + kTop) + 1, [&](ring_writer &w) {
    for (int i = 0; i < kSide; ++i) w.put(lo[0], lo[1] + i * kStep);
    w.put(lo[0], hi[1]);
    for (int i = 1; i < kTop; ++i) w.put(lo[0] + i * kStep, hi[1]);
    w.put(hi[0], hi[1]);
    for (int i = 1; i < kSide; ++i) w.put(hi[0], hi[1] - i * kStep);
    w.put(hi[0], lo[1]);
    for (int i = 1; i < kTop; ++i) w.put(hi[0] - i * kStep, lo[1]);
    w.put(lo[0], lo[1]);
  });
}

qv_horizon *qv_hzn_hotine_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const horizon_ptr g(negligible(parms[kSlotTwoPoint])
                          ? qv_hzn_hotine_azimuth_horizon_gcs(pair, parms)
                          : qv_hzn_hotine_two_point_horizon_gcs(pair, parms));
  if (!g) return nullptr;
  if (g->kind == QV_HORIZON_ENVELOPE) return walked_envelope(g->points[0], g->points[1]);
  return reversed_outline(*g);
}

// The shared outline projected with the member's own forward.
qv_horizon *projected(const qv_prj_vector &prj, double two_point, const qv_spheroid_pair *pair,
                      double *parms) {
  parms[kSlotTwoPoint] = two_point;
  return projected_with(prj, pair, parms, qv_hzn_hotine_horizon_pcs(pair, parms));
}

// Whether the central line is a meridian or the equator, by the member's code.
bool meridian_or_equator(int code, const double *parms) {
  auto zero_or_pi = [](double v) { return negligible(v) || lib_eq(v, kPi); };
  const double a = std::fabs(qv_delta(parms[kSlotAzimuth]));
  const bool equator = negligible(parms[kSlotLatitude]);
  switch (code) {
    case 43036:
    case 43037:
      return zero_or_pi(a) || (lib_eq(a, kHalfPi) && equator);
    case 43053:
    case 43054: {
      const double r = std::fabs(qv_delta(parms[kSlotRotation]));
      if (zero_or_pi(a) && zero_or_pi(r)) return true;
      return lib_eq(a, kHalfPi) && lib_eq(r, kHalfPi) && equator;
    }
    default: {
      const double d = std::fabs(qv_delta(qv_delta(parms[kSlotLongitude1]) -
                                          qv_delta(parms[kSlotLongitude2])));
      if (zero_or_pi(d)) return true;
      return negligible(parms[kSlotLatitude1]) && lib_eq(parms[kSlotLatitude1], parms[kSlotLatitude2]);
    }
  }
}

// The record of every member; -1 when the geographic horizon or the
// constants whose natural-origin longitude is the central meridian cannot
// be made (a record without its meridian would be read wrongly).
int hotine_info(int code, qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
                double factor, double *parms) {
  uint8_t pole = 0;
  if (!pole_byte_of_horizon(pcs, factor, &pole)) return -1;

  qv_constants *k = qv_constants_new();
  if (!k) return -1;
  const bool two_point = code == 43025 || code == 43035;
  const int made = two_point ? qv_prj_hotine_two_point_constants(k, pair, parms)
                             : qv_prj_hotine_azimuth_constants(k, pair, parms);
  const double lambda0 = made > 0 ? qv_constants_dvals(k)[2] : 0.0;
  qv_constants_del(k);
  if (made <= 0) return -1;

  info->pole_byte = pole;
  info->central_meridian = lambda0 / factor;
  if (meridian_or_equator(code, parms))
    info->flags1 |= kBit08;
  else
    info->flags1 &= static_cast<uint8_t>(~kBit08);
  return 0;
}

int azimuth_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, kSlotFalseEasting},
                                    {100002, kSlotFalseNorthing},
                                    {100003, kSlotScaleFactor},
                                    {100004, kSlotAzimuth},
                                    {100012, kSlotLongitude},
                                    {100022, kSlotLatitude}});
}

int two_point_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, kSlotFalseEasting},
                                    {100002, kSlotFalseNorthing},
                                    {100023, kSlotLatitude1},
                                    {100024, kSlotLatitude2},
                                    {100003, kSlotScaleFactor},
                                    {100013, kSlotLongitude1},
                                    {100014, kSlotLongitude2},
                                    {100022, kSlotLatitude}});
}

int rso_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return azimuth_dflts(parameters) + make_defaults(parameters, {{100039, kSlotRotation}});
}

// The slot routines of one member: its forward, its definition and its code.
template <const qv_prj_vector &Prj, int Code, int TwoPoint>
struct member {
  static qv_horizon *gcs(const qv_spheroid_pair *pair, double *parms) {
    return TwoPoint ? qv_hzn_hotine_two_point_horizon_gcs(pair, parms)
                    : qv_hzn_hotine_azimuth_horizon_gcs(pair, parms);
  }
  static qv_horizon *pcs(const qv_spheroid_pair *pair, double *parms) {
    return projected(Prj, TwoPoint, pair, parms);
  }
  static int info(qv_pcsinfo *info, const qv_projcs *pcs, const qv_spheroid_pair *pair,
                  double factor, double *parms) {
    return hotine_info(Code, info, pcs, pair, factor, parms);
  }
};

using azimuth_center = member<qv_prj_hotine_azimuth_center_vector, 43037, 0>;
using azimuth_natorigin = member<qv_prj_hotine_azimuth_natorigin_vector, 43036, 0>;
using two_point_center = member<qv_prj_hotine_two_point_center_vector, 43035, 1>;
using two_point_natorigin = member<qv_prj_hotine_two_point_natorigin_vector, 43025, 1>;
using rso_center = member<qv_prj_rso_center_vector, 43054, 0>;
using rso_natorigin = member<qv_prj_rso_natorigin_vector, 43053, 0>;

}  // namespace

int qv_hzn_hotine_azimuth_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                    const double *parms) {
  return qv_prj_hotine_azimuth_constants(constants, pair, parms);
}

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_hotine_azimuth_center_vector = {43037, 0, azimuth_center::gcs, azimuth_center::pcs, nullptr, nullptr, azimuth_center::info, azimuth_dflts, nullptr};  // Hotine_Oblique_Mercator_Azimuth_Center
const qv_hzn_vector qv_hzn_hotine_azimuth_natorigin_vector = {43036, 0, azimuth_natorigin::gcs, azimuth_natorigin::pcs, nullptr, nullptr, azimuth_natorigin::info, azimuth_dflts, nullptr};  // Hotine_Oblique_Mercator_Azimuth_Natural_Origin
const qv_hzn_vector qv_hzn_hotine_two_point_center_vector = {43035, 0, two_point_center::gcs, two_point_center::pcs, nullptr, nullptr, two_point_center::info, two_point_dflts, nullptr};  // Hotine_Oblique_Mercator_Two_Point_Center
const qv_hzn_vector qv_hzn_hotine_two_point_natorigin_vector = {43025, 0, two_point_natorigin::gcs, two_point_natorigin::pcs, nullptr, nullptr, two_point_natorigin::info, two_point_dflts, nullptr};  // Hotine_Oblique_Mercator_Two_Point_Natural_Origin
const qv_hzn_vector qv_hzn_rso_center_vector = {43054, 0, rso_center::gcs, rso_center::pcs, nullptr, nullptr, rso_center::info, rso_dflts, nullptr};  // Rectified_Skew_Orthomorphic_Center
const qv_hzn_vector qv_hzn_rso_natorigin_vector = {43053, 0, rso_natorigin::gcs, rso_natorigin::pcs, nullptr, nullptr, rso_natorigin::info, rso_dflts, nullptr};  // Rectified_Skew_Orthomorphic_Natural_Origin
}
// clang-format on
