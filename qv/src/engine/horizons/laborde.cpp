// Horizons: Laborde oblique Mercator. The ellipsoid is mapped conformally
// onto a Gauss sphere and an oblique Mercator is drawn there; the horizon is
// the area within 60 degrees of the centre on the Gauss sphere, carried back
// to the ellipsoid. A cap that holds a pole is cut to one turn of longitude
// and closed along the pole.
#include <cmath>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/oblique_parts.h"
#include "qv_horizon.h"
#include "qv_pcsinfo.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using qv::math::at_pole;
using qv::math::lib_eq;
using qv::math::negligible;

constexpr int kSlotAzimuth = 7;
constexpr int kSlotLongitude = 10;
constexpr int kSlotLatitude = 11;

constexpr double kDegree = kPi / 180.0;
constexpr double kRadius = 60.0 * kDegree;
constexpr double kStep = 0.25;  // degrees
constexpr double kPoleTest = 30.0 * kDegree;
constexpr uint8_t kBit08 = 0x08;

// The Gauss sphere of the centre latitude and its maps back to the ellipsoid.
struct gauss {
  double e2, lonc, b, d, f, chic;
  gauss(const qv_spheroid_pair &pair, const double *parms)
      : e2(pair.e2), lonc(parms[kSlotLongitude]) {
    const double latc = parms[kSlotLatitude], c2 = std::cos(latc) * std::cos(latc);
    b = std::sqrt(1.0 + e2 * c2 * c2 / (1.0 - e2));
    const double s0 = std::sin(latc) / b;
    d = std::asin(s0);
    chic = qv_phi_to_chi(e2, latc);
    f = 1.0;
    if (!negligible(chic) && !at_pole(chic)) {
      const double sc = std::sin(chic);
      f = std::sqrt((1.0 + s0) / (1.0 - s0) * std::pow((1.0 - sc) / (1.0 + sc), b));
    }
  }
  double lat(double v) const {
    double q;
    if (at_pole(v))
      q = v < 0.0 ? -kHalfPi : kHalfPi;
    else if (negligible(v))
      q = 0.0;
    else {
      const double s = std::sin(v);
      q = std::asin(1.0 - 2.0 / (std::pow((1.0 + s) / ((1.0 - s) * f * f), 1.0 / b) + 1.0));
    }
    return qv_chi_to_phi(e2, q);
  }
  // Every point of the part from the Gauss sphere about lon_c.
  void carry_back(qv_horizon_part &p) const {
    for (int32_t i = 0; i < p.npts; ++i) {
      p.points[i][0] = p.points[i][0] / b + lonc;
      p.points[i][1] = lat(p.points[i][1]);
    }
  }
};

int replicate_within(double lonc, double half_width) {
  if (std::fabs(lonc) < half_width) return QV_HORIZON_REPLICATE_BOTH;
  return lonc < 0.0 ? QV_HORIZON_REPLICATE_EAST : QV_HORIZON_REPLICATE_WEST;
}

qv_horizon *laborde_gcs(const qv_spheroid_pair *pair, double *parms) {
  const double lonc = parms[kSlotLongitude], latc = parms[kSlotLatitude];
  if (qv::math::is_sphere(pair->e2))
    return qv_horizon_gcs_circle_setup(pair->a, 0.0, lonc, latc, kRadius, kStep);
  const gauss gs(*pair, parms);
  if (at_pole(latc)) {
    horizon_ptr h(qv_horizon_gcs_circle_setup(pair->a, 0.0, 0.0, latc, kRadius, kStep));
    if (!h) return nullptr;
    for (int32_t i = 0; i < h->npts; ++i) h->points[i][1] = gs.lat(h->points[i][1]);
    return h.release();
  }
  horizon_ptr g(qv_horizon_gcs_circle_setup(pair->a, 0.0, 0.0, gs.d, kRadius, kStep));
  if (!g || g->nparts != 1) return nullptr;
  if (std::fabs(gs.chic) <= kPoleTest) {
    gs.carry_back(*g);
    g->replicate = replicate_within(lonc, kHalfPi);
    return g.release();
  }
  // The cap holds a pole: the builder's ring runs over two turns; keep the
  // one run within a turn and close it along the pole.
  int64_t first = -1, k = 0;
  for (int32_t i = 0; i < g->npts; ++i) {
    if (std::fabs(g->points[i][0]) > kPi) continue;
    if (first < 0) first = i;
    ++k;
  }
  if (k < 2) return nullptr;
  const double e = gs.chic >= 0.0 ? kHalfPi : -kHalfPi;
  const double (*p)[2] = g->points;
  horizon_ptr h(polygon(1, QV_HORIZON_REPLICATE_BOTH, k + 3, [&](ring_writer &w) {
    w.put(p[first][0], e);
    for (int64_t i = first; i < first + k; ++i) w.put(p[i][0], p[i][1]);
    w.put(p[first + k - 1][0], e);
    w.repeat_first();
  }));
  if (!h) return nullptr;
  gs.carry_back(*h);
  h->replicate = replicate_within(lonc, kPi / gs.b);
  return h.release();
}

// A figure or centre the Gauss-sphere maps cannot use gives no horizon
// rather than one of NaN points.
qv_horizon *qv_hzn_laborde_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  qv_horizon *h = laborde_gcs(pair, parms);
  for (int i = 0; h && i < h->nparts; ++i)
    if (!all_finite(h[i].points, h[i].npts)) {
      qv_horizon_del(h);
      h = nullptr;
    }
  return h;
}

qv_horizon *qv_hzn_laborde_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  qv_horizon *h;
  if (qv::math::is_sphere(pair->e2)) {
    h = qv_horizon_pcs_circle_setup(pair->a, pair->e2, parms[kSlotLongitude],
                                    parms[kSlotLatitude], kRadius, kStep);
  } else {
    const gauss gs(*pair, parms);
    h = qv_horizon_pcs_circle_setup(pair->a, 0.0, 0.0, gs.d, kRadius, kStep);
    if (h) gs.carry_back(*h);
  }
  return projected_with(qv_prj_laborde_vector, pair, parms, h);
}

int qv_hzn_laborde_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *,
                        double angular_factor, double *parms) {
  const double latc = parms[kSlotLatitude], az = parms[kSlotAzimuth];
  info->pole_byte = std::fabs(latc) < kPoleTest ? 0 : (latc > 0.0 ? 0x90 : 0x09);
  if (negligible(az) || lib_eq(std::fabs(az), kPi))
    info->flags1 |= kBit08;
  else
    info->flags1 &= static_cast<uint8_t>(~kBit08);
  info->central_meridian = parms[kSlotLongitude] / angular_factor;
  return 0;
}

int qv_hzn_laborde_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0},
                                    {100002, 1},
                                    {100003, 5},
                                    {100012, kSlotLongitude},
                                    {100022, kSlotLatitude},
                                    {100004, kSlotAzimuth}});
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_laborde_vector = {43063, 0, qv_hzn_laborde_horizon_gcs, qv_hzn_laborde_horizon_pcs, nullptr, nullptr, qv_hzn_laborde_info, qv_hzn_laborde_dflts, nullptr};  // Laborde_Oblique_Mercator
}
// clang-format on
