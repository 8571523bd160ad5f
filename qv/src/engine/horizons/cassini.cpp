// Horizons: Cassini. On a sphere the projection folds the far half of the
// equator, from one singular point 90 degrees off the central meridian to
// the other, onto the map's top and bottom edges: the valid area is the
// world less a thin strip along it, and the map is the rectangle the
// formulas give. On an ellipsoid the formulas hold only near the central
// meridian: a band of 45 degrees to either side, its outline projected.
#include <cmath>
#include <utility>

#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/transverse_parts.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::transverse;

// Half the strip's height, and how far it reaches past each singular point.
constexpr double kStrip = 2e-7;
constexpr double kBandHalfWidth = kPi / 4.0;
// The ellipsoidal outline: 0.1-degree steps over 360 degrees of path.
constexpr double kOutlineStep = 0.1;
constexpr uint8_t kSpherePoles = 0x99;     // both poles inside, as points
constexpr uint8_t kEllipsoidPoles = 0x55;  // both poles on the outline, as points

qv_horizon *qv_hzn_cassini_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  const double c = qv_delta(parms[kSlotCentralMeridian]);
  if (!sphere(*pair)) return band(c, kBandHalfWidth, kHalfPi);
  // The strip lies in the frame of the central meridian, on the side away
  // from the antimeridian's copy that also belongs.
  const bool east = c >= 0.0;
  const double e = east ? c - kHalfPi + kStrip : c + 3.0 * kHalfPi + kStrip;
  const double w = east ? c - 3.0 * kHalfPi - kStrip : c + kHalfPi - kStrip;
  const int replicate = std::fabs(c) >= kHalfPi ? QV_HORIZON_REPLICATE_BOTH
                        : east                  ? QV_HORIZON_REPLICATE_EAST
                                                : QV_HORIZON_REPLICATE_WEST;
  return polygon(0, replicate, 5, [&](ring_writer &r) {
    r.put(w, -kStrip);
    r.put(w, kStrip);
    r.put(e, kStrip);
    r.put(e, -kStrip);
    r.repeat_first();
  });
}

qv_horizon *qv_hzn_cassini_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  const double a = pair->a, k0 = parms[kSlotScale], phi0 = parms[kSlotOrigin];
  if (sphere(*pair))
    return envelope(QV_HORIZON_REPLICATE_NONE, -a * kHalfPi * k0, a * (-kPi - phi0) * k0,
                    a * kHalfPi * k0, a * (kPi - phi0) * k0);
  // Down the band's eastern edge from the north pole, up the western one.
  const int64_t n = step_count(360.0 / kOutlineStep), m = step_count(180.0 / kOutlineStep);
  const double s = kDegree * kOutlineStep;
  horizon_ptr h(polygon(1, QV_HORIZON_REPLICATE_NONE, n + 1, [&](ring_writer &r) {
    r.put(0.0, kHalfPi);
    for (int64_t i = 1; i < m; ++i) r.put(kBandHalfWidth, kHalfPi - static_cast<double>(i) * s);
    r.put(0.0, -kHalfPi);
    for (int64_t j = 1; j < m; ++j) r.put(-kBandHalfWidth, -kHalfPi + static_cast<double>(j) * s);
    r.repeat_first();
  }));
  return project_about_zero(std::move(h), qv_prj_cassini_vector.fwd, *pair, parms);
}

int qv_hzn_cassini_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                        double angular_factor, double *parms) {
  return fill_info(info, *pair, angular_factor, parms, {kSpherePoles, 0x68, kEllipsoidPoles, 0x48});
}

int qv_hzn_cassini_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) { return defaults(parameters); }

int qv_hzn_cassini_pcsminmax(const qv_projcs *pcs, double min[2], double max[2]) {
  return four_point_extent(pcs, min, max);
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_cassini_vector = {43028, 0, qv_hzn_cassini_horizon_gcs, qv_hzn_cassini_horizon_pcs, nullptr, nullptr, qv_hzn_cassini_info, qv_hzn_cassini_dflts, qv_hzn_cassini_pcsminmax};  // Cassini
}
// clang-format on
