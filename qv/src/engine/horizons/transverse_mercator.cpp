// Horizons: Gauss-Kruger and Transverse Mercator. On a sphere the projection
// maps the whole globe but the two points of the equator 90 degrees off the
// central meridian, which go to infinity: the valid area is the world less
// circles of 1 degree about them, joined by a thin strip along the far half
// of the equator (which the map draws on its top and bottom edges). On an
// ellipsoid both horizons are the band of 45 degrees to either side of the
// central meridian from pole to pole: the projection is exact there (and
// beyond), and the projected outline is the geographic band's, so that
// what is clipped to the one projects into the other. Transverse Mercator
// is the same projection under another code and gives the same horizons.
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>

#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/transverse_parts.h"
#include "qv_geodesic.h"
#include "qv_memory.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::transverse;

// The spherical cut: circles of 1 degree of arc about the singular points,
// drawn every quarter degree of azimuth, and the strip's half-height.
constexpr int kCircleSteps = 1440;
constexpr double kAzimuthStep = 0.25 * kDegree;
constexpr double kStrip = 2e-7;
// Past 89 degrees from the meridian the cut reaches both copies.
constexpr double kReplicateSwitch = kHalfPi - kDegree;

// The ellipsoidal band's north-east quarter, traced in quarter degrees
// between these corners (degrees): down the band's edge from the pole.
struct corner {
  double lon, lat;
};
constexpr corner kBandCorners[] = {{45, 90}, {45, 0}};
constexpr double kBandStep = 0.25;
constexpr int leg_steps(corner from, corner to) {
  const double d = (to.lon - from.lon) + (from.lat - to.lat);  // east or south, one at a time
  return static_cast<int>(d / kBandStep + 0.5);
}
constexpr int quarter_steps() {
  int n = 0;
  for (size_t i = 1; i < std::size(kBandCorners); ++i)
    n += leg_steps(kBandCorners[i - 1], kBandCorners[i]);
  return n;
}
constexpr int kQuarter = quarter_steps();

constexpr uint8_t kSpherePoles = 0x99;     // both poles inside, as points
constexpr uint8_t kEllipsoidPoles = 0x55;  // both poles on the outline, as points

struct block_deleter {
  void operator()(double (*p)[2]) const { qv_deallocate_rtn(p); }
};
using scratch_ptr = std::unique_ptr<double[][2], block_deleter>;

// The points of the circle of arc dist about the singular point (x, 0)
// from azimuth first on, their longitudes kept in x's frame, less the one
// inside the strip, where the circle crosses the equator towards the other
// singular point (azimuths outside keep_from..keep_from + pi). The number
// kept.
int64_t circle_about(const qv_spheroid_pair &pair, double x, double dist, double first,
                     double keep_from, double (*out)[2]) {
  int64_t kept = 0;
  for (int j = 0; j < kCircleSteps; ++j) {
    const double az = first + j * kAzimuthStep;
    double lon = 0.0, lat = 0.0;
    qv_geodesic_coordinate(pair.a, pair.e2, x, 0.0, dist, az, &lon, &lat);
    if (std::fabs(x - lon) > kHalfPi) lon += x > lon ? kTwoPi : -kTwoPi;
    if ((az >= keep_from && az <= keep_from + kPi) || std::fabs(lat) >= kStrip) {
      out[kept][0] = lon;
      out[kept][1] = lat;
      ++kept;
    }
  }
  return kept;
}

// The world less the circles about the singular points and the strip
// between them, as one part cut away.
qv_horizon *sphere_cut(const qv_spheroid_pair &pair, double central_meridian) {
  const double c = qv_delta(central_meridian);
  const bool east = c >= 0.0;
  const double w = east ? c - 3.0 * kHalfPi : c + kHalfPi;
  const double e = east ? c - kHalfPi : c + 3.0 * kHalfPi;
  const int replicate = std::fabs(c) >= kReplicateSwitch ? QV_HORIZON_REPLICATE_BOTH
                        : east                           ? QV_HORIZON_REPLICATE_EAST
                                                         : QV_HORIZON_REPLICATE_WEST;
  const double dist = pair.a * kPi / 180.0;
  const scratch_ptr west(
      static_cast<double(*)[2]>(qv_allocate_rtn(sizeof(double[kCircleSteps][2]))));
  if (!west) return nullptr;
  const scratch_ptr eastern(
      static_cast<double(*)[2]>(qv_allocate_rtn(sizeof(double[kCircleSteps][2]))));
  if (!eastern) return nullptr;
  // About W from due east, about E from due west: each circle starts at
  // the strip and goes round clockwise.
  const int64_t k = circle_about(pair, w, dist, kHalfPi, kPi, west.get());
  const int64_t m = circle_about(pair, e, dist, -kHalfPi, 0.0, eastern.get());
  return polygon(0, replicate, k + m + 5, [&](ring_writer &r) {
    for (int64_t i = 0; i < k; ++i) r.put(west[i][0], west[i][1]);
    r.put(w + kDegree, kStrip);
    r.put(e - kDegree, kStrip);
    for (int64_t i = 0; i < m; ++i) r.put(eastern[i][0], eastern[i][1]);
    r.put(e - kDegree, -kStrip);
    r.put(w + kDegree, -kStrip);
    r.repeat_first();
  });
}

// The spherical cut's ring reversed, to be projected as the map's outline.
horizon_ptr reversed_cut(const qv_spheroid_pair &pair, double central_meridian) {
  const horizon_ptr cut(sphere_cut(pair, central_meridian));
  if (!cut) return nullptr;
  const int64_t n = cut->npts;
  return horizon_ptr(polygon(1, QV_HORIZON_REPLICATE_NONE, n, [&](ring_writer &r) {
    for (int64_t i = n - 1; i >= 0; --i) r.put(cut->points[i][0], cut->points[i][1]);
  }));
}

// The band's outline about meridian 0, clockwise from the north pole,
// symmetric in both axes: one quarter drawn, three mirrored.
horizon_ptr band_outline() {
  // Points 0 to kQuarter: the pole, each leg from its start (the first
  // leg's start is the pole's stand-in) and the equator's corner.
  double q[kQuarter + 1][2];
  ring_writer quarter(q, kQuarter + 1);
  quarter.put(0.0, kHalfPi);
  for (size_t i = 1; i < std::size(kBandCorners); ++i) {
    const corner from = kBandCorners[i - 1], to = kBandCorners[i];
    const int steps = leg_steps(from, to);
    const double dx = (to.lon - from.lon) / steps, dy = (to.lat - from.lat) / steps;
    for (int k = i == 1 ? 1 : 0; k < steps; ++k)
      quarter.put((from.lon + k * dx) * kDegree, (from.lat + k * dy) * kDegree);
  }
  quarter.put(kBandCorners[std::size(kBandCorners) - 1].lon * kDegree, 0.0);
  if (!quarter.full()) return nullptr;
  return horizon_ptr(polygon(1, QV_HORIZON_REPLICATE_NONE, 4 * kQuarter + 1, [&](ring_writer &r) {
    for (int i = 0; i <= kQuarter; ++i) r.put(q[i][0], q[i][1]);
    for (int i = kQuarter - 1; i >= 1; --i) r.put(q[i][0], -q[i][1]);
    for (int i = 0; i <= kQuarter; ++i) r.put(-q[i][0], -q[i][1]);
    for (int i = kQuarter - 1; i >= 0; --i) r.put(-q[i][0], q[i][1]);
  }));
}

qv_horizon *qv_hzn_gauss_kruger_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  if (sphere(*pair)) return sphere_cut(*pair, parms[kSlotCentralMeridian]);
  return band(parms[kSlotCentralMeridian], kPi / 4.0, kHalfPi);
}

qv_horizon *qv_hzn_gauss_kruger_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  // The spherical outline already lies about the true central meridian.
  if (sphere(*pair))
    return project(reversed_cut(*pair, parms[kSlotCentralMeridian]), qv_prj_gauss_kruger_vector.fwd,
                   *pair, parms);
  return project_about_zero(band_outline(), qv_prj_gauss_kruger_vector.fwd, *pair, parms);
}

int qv_hzn_gauss_kruger_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                             double angular_factor, double *parms) {
  return fill_info(info, *pair, angular_factor, parms, {kSpherePoles, 0x68, kEllipsoidPoles, 0x18});
}

int qv_hzn_gauss_kruger_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return defaults(parameters);
}

int qv_hzn_gauss_kruger_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return four_point_extent(pcs, min, max);
}

// Transverse Mercator: every slot is Gauss-Kruger's.
qv_horizon *qv_hzn_transverse_mercator_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  return qv_hzn_gauss_kruger_vector.horizon_gcs(pair, parms);
}
qv_horizon *qv_hzn_transverse_mercator_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  return qv_hzn_gauss_kruger_vector.horizon_pcs(pair, parms);
}
int qv_hzn_transverse_mercator_info(qv_pcsinfo *info, const qv_projcs *pcs,
                                    const qv_spheroid_pair *pair, double angular_factor,
                                    double *parms) {
  return qv_hzn_gauss_kruger_vector.info(info, pcs, pair, angular_factor, parms);
}
int qv_hzn_transverse_mercator_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return qv_hzn_gauss_kruger_vector.dflts(parameters);
}
int qv_hzn_transverse_mercator_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return qv_hzn_gauss_kruger_vector.pcsminmax(pcs, min, max);
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_gauss_kruger_vector = {43005, 0, qv_hzn_gauss_kruger_horizon_gcs, qv_hzn_gauss_kruger_horizon_pcs, nullptr, nullptr, qv_hzn_gauss_kruger_info, qv_hzn_gauss_kruger_dflts, qv_hzn_gauss_kruger_pcsminmax};  // Gauss_Kruger
const qv_hzn_vector qv_hzn_transverse_mercator_vector = {43006, 0, qv_hzn_transverse_mercator_horizon_gcs, qv_hzn_transverse_mercator_horizon_pcs, nullptr, nullptr, qv_hzn_transverse_mercator_info, qv_hzn_transverse_mercator_dflts, qv_hzn_transverse_mercator_pcsminmax};  // Gauss_Kruger's slots under Transverse_Mercator
}
// clang-format on
