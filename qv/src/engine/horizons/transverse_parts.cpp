// The pieces the transverse cylindrical horizons share.
#include "qv/src/engine/horizons/transverse_parts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "qv_datum.h"
#include "qv_geogcs.h"
#include "qv_pcsinfo.h"
#include "qv_projcs.h"
#include "qv_spheroid.h"
#include "qv_spheroid_math.h"

namespace qv::hzn::transverse {

// The far end of the equator is drawn on both edges of a spherical map;
// this far south of it is the lower one.
constexpr double kBelowFarEnd = 2e-10;

qv_horizon *band(double c, double half_width, double limit) {
  c = qv_delta(c);
  const int replicate = std::fabs(c) <= half_width ? QV_HORIZON_REPLICATE_BOTH
                        : c > 0.0                  ? QV_HORIZON_REPLICATE_WEST
                                                   : QV_HORIZON_REPLICATE_EAST;
  return envelope(replicate, c - half_width, -limit, c + half_width, limit);
}

qv_horizon *project(horizon_ptr h, qv_prj_point_fn fwd, const qv_spheroid_pair &pair,
                    double *parms) {
  if (!h) return nullptr;
  // A forward that could not run (no block for its constants) leaves the
  // radians in place, and parameters that are not numbers give points that
  // are not: neither is a horizon.
  if (fwd(&pair, parms, h->npts, h->points, nullptr, nullptr) != h->npts ||
      !all_finite(h->points, h->npts))
    return nullptr;
  return h.release();
}

qv_horizon *project_about_zero(horizon_ptr h, qv_prj_point_fn fwd, const qv_spheroid_pair &pair,
                               double *parms) {
  if (!h) return nullptr;
  parms[kSlotCentralMeridian] = 0.0;
  return project(std::move(h), fwd, pair, parms);
}

int four_point_extent(const qv_projcs *pcs, double min[2], double max[2]) {
  const projcs_ptr clone = clone_at_meridian_zero(pcs);
  if (!clone) return 0;
  const double f = angular_factor(clone.get());
  const double g =
      qv_spheroid_flattening(qv_datum_spheroid(qv_geogcs_datum(qv_projcs_geogcs(clone.get()))));
  const double h = kHalfPi / f;
  double points[4][2];
  if (math::is_sphere(g * (2.0 - g))) {
    const double sphere_points[4][2] = {
        {h, 0.0}, {2.0 * h, 0.0}, {-h, 0.0}, {2.0 * h, -kBelowFarEnd / f}};
    std::copy(&sphere_points[0][0], &sphere_points[0][0] + 8, &points[0][0]);
  } else {
    const double ellipsoid_points[4][2] = {{h / 2.0, 0.0}, {0.0, h}, {-h / 2.0, 0.0}, {0.0, -h}};
    std::copy(&ellipsoid_points[0][0], &ellipsoid_points[0][0] + 8, &points[0][0]);
  }
  return projected_extent(clone.get(), points, 4, min, max) ? 1 : 0;
}

int fill_info(qv_pcsinfo *info, const qv_spheroid_pair &pair, double angular_factor,
              const double *parms, info_bytes bytes) {
  info->central_meridian = parms[kSlotCentralMeridian] / angular_factor;
  const bool s = sphere(pair);
  info->pole_byte = s ? bytes.sphere_poles : bytes.ellipsoid_poles;
  info->flags1 = s ? bytes.sphere_flags : bytes.ellipsoid_flags;
  return 0;
}

int defaults(qv_parameter *parameters[QV_PARM_SLOTS]) {
  return make_defaults(parameters, {{100001, 0},
                                    {100002, 1},
                                    {100003, kSlotScale},
                                    {100010, kSlotCentralMeridian},
                                    {100021, kSlotOrigin}});
}

}  // namespace qv::hzn::transverse
