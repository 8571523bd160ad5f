// Horizons: Two-point equidistant. Every point is placed by its distances
// from the two control points, which fails only along the great-circle arc
// joining their antipodes: the valid area is the world less a band 100 m
// wide about that arc, with rounded ends. An arc over a pole (an antipode at
// a pole, or antipodes on opposite meridians) runs along meridians and is
// built as such. All geodesic work is on the sphere of radius a.
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/oblique_parts.h"
#include "qv_geodesic.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using qv::math::at_pole;
using qv::math::lib_eq;
using qv::math::negligible;

constexpr int kSlotLatitude1 = 3;
constexpr int kSlotLatitude2 = 4;
constexpr int kSlotLongitude1 = 8;
constexpr int kSlotLongitude2 = 9;

constexpr double kDegree = kPi / 180.0;
constexpr double kHalfWidth = 100.0;  // metres
constexpr int kLinePoints = 720;
constexpr double kArcStep = 10.0 * kDegree;

struct point {
  double lon, lat;
};

// Great circles on the sphere of radius a.
struct sphere {
  double a;
  point at(point p, double dist, double az) const {
    point q;
    qv_geodesic_coordinate(a, 0.0, p.lon, p.lat, dist, az, &q.lon, &q.lat);
    return q;
  }
  double distance(point p, point q, double *az = nullptr) const {
    double d = 0.0;
    qv_geodesic_distance(a, 0.0, p.lon, p.lat, q.lon, q.lat, &d, az, nullptr);
    return d;
  }
  double azimuth(point p, point q) const {
    double az = 0.0;
    distance(p, q, &az);
    return az;
  }
  // n points from p to q, both ends included; false when not made.
  bool densify(point p, point q, int n, point_buffer &out) const {
    out.clear();
    if (!out.reserve(n)) return false;
    const int made = qv_geodesic_densify_segment(a, 0.0, p.lon, p.lat, q.lon, q.lat, out.data(),
                                                 0.0, n);
    if (made != n) return false;
    for (int i = 0; i < n; ++i) out.push(out.data()[i][0], out.data()[i][1]);
    return true;
  }
};

// The control points and what follows from them.
struct controls {
  point p1, p2, m, t1, t2;
  double ang, az12;
};

controls controls_of(const sphere &s, const double *parms) {
  controls c{};
  c.p1 = {parms[kSlotLongitude1], parms[kSlotLatitude1]};
  c.p2 = {parms[kSlotLongitude2], parms[kSlotLatitude2]};
  c.ang = s.distance(c.p1, c.p2, &c.az12) / s.a;
  c.m = s.at(c.p1, c.ang * s.a / 2.0, c.az12);
  const double to2 = s.azimuth(c.m, c.p2), to1 = to2 >= 0.0 ? to2 - kPi : to2 + kPi;
  const double far = (kPi - c.ang / 2.0) * s.a;
  c.t1 = s.at(c.m, far, to2);
  c.t2 = s.at(c.m, far, to1);
  return c;
}

int replicate_of(const point_buffer &ring) {
  bool east = false, west = false;
  for (int64_t i = 0; i < ring.size(); ++i) east |= ring[i][0] > 0.0, west |= ring[i][0] < 0.0;
  if (east && west) return QV_HORIZON_REPLICATE_BOTH;
  return east ? QV_HORIZON_REPLICATE_WEST : QV_HORIZON_REPLICATE_EAST;
}

// The band about the arc from t2 to t1 in longitudes relative to the
// antipode of the midpoint, passed over a pole where it crosses the
// relative antimeridian.
qv_horizon *general_band(const sphere &s, const controls &c) {
  const point mp{qv_delta(c.m.lon + kPi), -c.m.lat};
  auto rel = [&](point x) { return point{qv_delta(x.lon - mp.lon), x.lat}; };
  const point t2 = rel(c.t2), t1 = rel(c.t1);
  point_buffer line, piece, refined, ring, out;
  if (!s.densify(t2, t1, kLinePoints, line)) return nullptr;
  // Near a pole the line's longitudes run fast: refine it there.
  double thr = 85.0 * kDegree;
  if (s.distance(c.t2, c.t1) / s.a > 150.0 * kDegree)
    thr = 85.0 * kDegree - ((2.0 * (kPi - c.ang / 2.0) - 150.0 * kDegree) / (30.0 * kDegree)) * 15.0 * kDegree;
  for (int i = 0; i + 1 < kLinePoints; ++i) {
    const point a{line[i][0], line[i][1]}, b{line[i + 1][0], line[i + 1][1]};
    const double dl = std::fabs(qv_delta(a.lon - b.lon));
    if (std::fabs(a.lat) <= thr || dl <= 0.25 * kDegree) {
      if (!refined.push(a.lon, a.lat)) return nullptr;
      continue;
    }
    const double k = std::floor(dl / kDegree * 10.0 + 1.0);
    if (k > kMaxPoints || !s.densify(a, b, static_cast<int>(k), piece)) return nullptr;
    for (int64_t j = 0; j + 1 < piece.size(); ++j)
      if (!refined.push(piece[j][0], piece[j][1])) return nullptr;
  }
  if (!refined.push(line[kLinePoints - 1][0], line[kLinePoints - 1][1])) return nullptr;

  const int64_t n = refined.size();
  bool ok = true;
  auto put = [&](point p) { ok = ok && ring.push(p.lon, p.lat); };
  auto cap = [&](point at, point toward) {
    const double az = qv_delta(s.azimuth(at, toward) + kHalfPi);
    for (int j = 0; j < 18; ++j) put(s.at(at, kHalfWidth, az + j * kArcStep));
  };
  auto side = [&](int64_t j, point toward) {
    const point p{refined[j][0], refined[j][1]};
    put(s.at(p, kHalfWidth, qv_delta(s.azimuth(p, toward) - kHalfPi)));
  };
  cap(t2, t1);
  for (int64_t j = 1; j <= n - 2; ++j) side(j, t1);
  cap(t1, t2);
  for (int64_t j = n - 2; j >= 1; --j) side(j, t2);
  if (!ok || !ring.push(ring[0][0], ring[0][1])) return nullptr;

  // Over the pole wherever the ring crosses the relative antimeridian.
  if (!out.push(ring[0][0], ring[0][1])) return nullptr;
  for (int64_t i = 1; i < ring.size(); ++i) {
    const double cur[2] = {ring[i][0], ring[i][1]};
    double *prev = out[out.size() - 1];
    const double sg = cur[1] >= 0.0 ? 1.0 : -1.0, w = -sg * kPi, e = sg * kPi, pole = sg * kHalfPi;
    if (std::fabs(cur[0] - prev[0]) <= kPi) {
      ok = out.push(cur[0], cur[1]);
    } else if (lib_eq(std::fabs(cur[0]), kPi)) {
      ok = out.push(w, cur[1]) && out.push(w, pole) && out.push(e, pole) && out.push(e, cur[1]);
    } else if (lib_eq(std::fabs(prev[0]), kPi)) {
      prev[0] = w;
      const double lat = prev[1];
      ok = out.push(w, pole) && out.push(e, pole) && out.push(e, lat) && out.push(cur[0], cur[1]);
    } else {
      const double lm = std::fabs(cur[1]) < std::fabs(ring[i - 1][1]) ? cur[1] : ring[i - 1][1];
      ok = out.push(w, lm) && out.push(w, pole) && out.push(e, pole) && out.push(e, lm) &&
           out.push(cur[0], cur[1]);
    }
    if (!ok) return nullptr;
  }
  for (int64_t i = 0; i < out.size(); ++i) out[i][0] += mp.lon;
  return ring_horizon(0, replicate_of(out), out);
}

// The band along meridians over the pole of sign sg, in a frame whose
// meridian 0 is that of the antipode (0, lat0): up meridian 0 to the pole
// and, for antipodes on opposite meridians, down meridian pi to the other
// one at (pi, far lat). The ring runs along the pole, then down one side of
// each meridian (a thin strip at pi is cut at the antimeridian), round each
// end, and back up the mirrored side; shifted by lon0 at the end.
qv_horizon *meridian_band(const sphere &s, double lon0, double lat0, double sg, const point *far) {
  const point pole{0.0, sg * kHalfPi};
  point_buffer up, down, side, out;
  if (!s.densify({0.0, lat0}, pole, kLinePoints, up)) return nullptr;
  if (far && !s.densify(pole, {kPi, far->lat}, kLinePoints, down)) return nullptr;
  const double east = sg * kHalfPi;  // off meridian 0 towards this side's longitudes
  const double sigma = sg;           // the sign of this side's longitudes
  const double last = up[kLinePoints - 2][1];
  bool ok = true;
  auto put = [&](point q) { ok = ok && side.push(q.lon, q.lat); };
  // From near the pole down one meridian: latitudes in tenths of the way to
  // the last densified point, then the densified points.
  auto descend = [&](double meridian, double az, const point_buffer &run, bool run_up) {
    for (int i = 1; i <= 8; ++i)
      put(s.at({meridian, sg * kHalfPi + (last - sg * kHalfPi) * i / 10.0}, kHalfWidth, az));
    if (run_up)
      for (int64_t j = kLinePoints - 2; j >= 0; --j) put(s.at({run[j][0], run[j][1]}, kHalfWidth, az));
    else
      for (int64_t j = 1; j < kLinePoints; ++j) put(s.at({run[j][0], run[j][1]}, kHalfWidth, az));
  };
  // The half of a rounded end on this side, ending on the end's meridian.
  // (The last point lies on the end's meridian, at lon_end.)
  auto end_half = [&](point at, double az, double turn, double lon_end) {
    for (int k = 1; k <= 8; ++k) put(s.at(at, kHalfWidth, az + turn * k * kArcStep));
    put({lon_end, s.at(at, kHalfWidth, az + turn * 9 * kArcStep).lat});
  };
  if (far) {
    const point g{kPi, far->lat};
    descend(kPi, -east, down, false);
    end_half(g, -east, -sg, sigma * kPi);
    if (!ok) return nullptr;
    put({sigma * kPi, side[0][1]});
  }
  descend(0.0, east, up, true);
  end_half({0.0, lat0}, east, sg, 0.0);
  if (!ok) return nullptr;
  const int64_t n = side.size();
  ok = out.push(-sigma * kPi, sg * kHalfPi) && out.push(sigma * kPi, sg * kHalfPi);
  for (int64_t i = 0; i < n && ok; ++i) ok = out.push(side[i][0], side[i][1]);
  for (int64_t i = n - 1; i >= 0 && ok; --i) ok = out.push(-side[i][0], side[i][1]);
  if (!ok || !out.push(out[0][0], out[0][1])) return nullptr;
  for (int64_t i = 0; i < out.size(); ++i) out[i][0] += lon0;
  const int rep = std::fabs(lon0) < kPi ? QV_HORIZON_REPLICATE_BOTH
                  : lon0 > 0.0          ? QV_HORIZON_REPLICATE_WEST
                                        : QV_HORIZON_REPLICATE_EAST;
  return ring_horizon(0, rep, out);
}

qv_horizon *qv_hzn_two_point_equidistant_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const sphere s{pair->a};
  const controls c = controls_of(s, parms);
  if (!std::isfinite(c.ang) || lib_eq(c.ang, kPi)) return nullptr;
  if (negligible(c.ang))
    return qv_horizon_gcs_circle_setup(pair->a, 0.0, c.m.lon, c.m.lat, kPi - 2e-7, 0.25);
  if (at_pole(c.t1.lat) || at_pole(c.t2.lat)) {
    const bool first = std::fabs(c.t1.lat) >= std::fabs(c.t2.lat);
    const point p = first ? c.t1 : c.t2, q = first ? c.t2 : c.t1;
    return meridian_band(s, q.lon, q.lat, p.lat >= 0.0 ? 1.0 : -1.0, nullptr);
  }
  if (lib_eq(std::fabs(qv_delta(c.t2.lon - c.t1.lon)), kPi)) {
    const bool first = std::fabs(c.t1.lon) <= std::fabs(c.t2.lon);
    const point f = first ? c.t1 : c.t2, g = first ? c.t2 : c.t1;
    // The arc between opposite meridians passes over the nearer pole.
    return meridian_band(s, f.lon, f.lat, f.lat + g.lat >= 0.0 ? 1.0 : -1.0, &g);
  }
  return general_band(s, c);
}

qv_horizon *qv_hzn_two_point_equidistant_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const horizon_ptr g(qv_hzn_two_point_equidistant_horizon_gcs(pair, parms));
  if (!g) return nullptr;
  return projected_with(qv_prj_two_point_equidistant_vector, pair, parms, reversed_outline(*g));
}

int qv_hzn_two_point_equidistant_info(qv_pcsinfo *info, const qv_projcs *pcs,
                                      const qv_spheroid_pair *pair, double factor, double *parms) {
  uint8_t pole = 0;
  if (!pole_byte_of_horizon(pcs, factor, &pole)) return -1;
  const sphere s{pair->a};
  const controls c = controls_of(s, parms);
  if (!std::isfinite(c.ang) || lib_eq(c.ang, kPi)) return -1;
  info->pole_byte = pole;
  double cm = c.m.lon;
  if (negligible(c.ang * s.a)) {
    cm = c.p1.lon;
  } else if (lib_eq(c.p1.lat, c.p2.lat) && lib_eq(std::fabs(qv_delta(c.p1.lon - c.p2.lon)), kPi) &&
             at_pole(c.m.lat)) {
    cm = c.m.lat > 0.0 ? qv_delta(c.p2.lon + kHalfPi) : qv_delta(c.p1.lon + kHalfPi);
  }
  info->central_meridian = cm / factor;
  return 0;
}

int qv_hzn_two_point_equidistant_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0},
                                    {100002, 1},
                                    {100013, kSlotLongitude1},
                                    {100014, kSlotLongitude2},
                                    {100023, kSlotLatitude1},
                                    {100024, kSlotLatitude2}});
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_two_point_equidistant_vector = {43031, 0, qv_hzn_two_point_equidistant_horizon_gcs, qv_hzn_two_point_equidistant_horizon_pcs, nullptr, nullptr, qv_hzn_two_point_equidistant_info, qv_hzn_two_point_equidistant_dflts, nullptr};  // Two_Point_Equidistant
}
// clang-format on
