// Horizons: Transverse Mercator, complex form. Computed exactly on the
// ellipsoid, the projection holds far wider than Gauss-Kruger's series:
// its valid area is the band of 80 degrees to either side of the central
// meridian between latitudes 89 degrees south and north, its map that
// band's outline projected. On a sphere it is Gauss-Kruger's closed form,
// and so are its horizons.
#include <utility>

#include "qv/src/engine/horizons/horizon_vector.h"
#include "qv/src/engine/horizons/transverse_parts.h"

namespace {

using namespace qv::hzn;
using namespace qv::hzn::transverse;

constexpr double kHalfWidth = 80.0;  // degrees
constexpr double kLimit = 89.0;      // degrees
// The outline's step and its two meridian and two parallel edges, degrees.
constexpr double kOutlineStep = 0.1;
constexpr double kMeridianEdge = 2 * kLimit, kParallelEdge = 2 * kHalfWidth;

constexpr uint8_t kSpherePoles = 0x99;  // both poles inside, as points
constexpr uint8_t kEllipsoidPoles = 0;  // neither pole is part of the horizon

qv_horizon *qv_hzn_tm_complex_horizon_gcs(const qv_spheroid_pair *pair, double *parms) {
  if (sphere(*pair)) return qv_hzn_gauss_kruger_vector.horizon_gcs(pair, parms);
  return band(parms[kSlotCentralMeridian], kHalfWidth * kDegree, kLimit * kDegree);
}

qv_horizon *qv_hzn_tm_complex_horizon_pcs(const qv_spheroid_pair *pair, double *parms) {
  // Gauss-Kruger's spherical outline through Gauss-Kruger's own forward.
  if (sphere(*pair)) return qv_hzn_gauss_kruger_vector.horizon_pcs(pair, parms);
  // Clockwise from the north-eastern corner: down the eastern edge, west
  // along the southern, up the western and east along the northern.
  const int64_t meridian = step_count(kMeridianEdge / kOutlineStep);
  const int64_t parallel = step_count(kParallelEdge / kOutlineStep);
  const int64_t n = step_count((2 * kMeridianEdge + 2 * kParallelEdge) / kOutlineStep) + 1;
  const double x = kHalfWidth * kDegree, y = kLimit * kDegree;
  auto along = [](double from_deg, int64_t k, double dir) {
    return (from_deg + dir * static_cast<double>(k) * kOutlineStep) * kDegree;
  };
  horizon_ptr h(polygon(1, QV_HORIZON_REPLICATE_NONE, n, [&](ring_writer &r) {
    r.put(x, y);
    for (int64_t j = 1; j < meridian; ++j) r.put(x, along(kLimit, j, -1.0));
    r.put(x, -y);
    for (int64_t l = 1; l < parallel; ++l) r.put(along(kHalfWidth, l, -1.0), -y);
    r.put(-x, -y);
    for (int64_t m = 1; m < meridian; ++m) r.put(-x, along(-kLimit, m, 1.0));
    r.put(-x, y);
    for (int64_t g = 1; g < parallel; ++g) r.put(along(-kHalfWidth, g, 1.0), y);
    r.repeat_first();
  }));
  return project_about_zero(std::move(h), qv_prj_transverse_mercator_complex_vector.fwd, *pair,
                            parms);
}

int qv_hzn_tm_complex_info(qv_pcsinfo *info, const qv_projcs *, const qv_spheroid_pair *pair,
                           double angular_factor, double *parms) {
  return fill_info(info, *pair, angular_factor, parms, {kSpherePoles, 0x68, kEllipsoidPoles, 0x08});
}

int qv_hzn_tm_complex_dflts(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return defaults(parameters);
}

}  // namespace

// Code, reserved word, then the slots horizon_gcs, horizon_pcs, horizon_gcs_raster,
// horizon_pcs_raster, info, dflts and pcsminmax: filled by the horizons of these projections.
// The extent is the default one, of the projected horizon.
// clang-format off
extern "C" {
const qv_hzn_vector qv_hzn_transverse_mercator_complex_vector = {43056, 0, qv_hzn_tm_complex_horizon_gcs, qv_hzn_tm_complex_horizon_pcs, nullptr, nullptr, qv_hzn_tm_complex_info, qv_hzn_tm_complex_dflts, nullptr};  // Transverse_Mercator_Complex
}
// clang-format on
