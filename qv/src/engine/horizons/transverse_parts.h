// What the transverse cylindrical horizons (Cassini, Gauss-Kruger and its
// complex form) share: the band about the central meridian that their
// ellipsoidal geographic horizons are, the projection of an outline drawn
// about meridian 0, the four-point extent, the information record and the
// defaults, which differ between them only in their numbers.
#ifndef QV_HORIZONS_TRANSVERSE_PARTS_H
#define QV_HORIZONS_TRANSVERSE_PARTS_H

#include <cstdint>

#include "qv/src/engine/horizons/horizon_parts.h"
#include "qv_vectors.h"

namespace qv::hzn::transverse {

inline constexpr double kDegree = kPi / 180.0;
inline constexpr int kSlotCentralMeridian = 2;
inline constexpr int kSlotScale = 5;
inline constexpr int kSlotOrigin = 6;

inline bool sphere(const qv_spheroid_pair &pair) { return math::is_sphere(pair.e2); }

// The envelope of the band half_width to either side of the central
// meridian c (reduced to -pi..pi) and between -limit and limit, with the
// copy that reaches across the antimeridian when the band does.
qv_horizon *band(double c, double half_width, double limit);

// Sets the central meridian to 0 and projects the outline h in place with
// fwd; h when every point was projected to a finite value, else NULL
// (h released). The parameter array is changed only when h is given.
qv_horizon *project_about_zero(horizon_ptr h, qv_prj_point_fn fwd, const qv_spheroid_pair &pair,
                               double *parms);

// Projects the outline with fwd about the parameters' own central
// meridian; h or NULL as above.
qv_horizon *project(horizon_ptr h, qv_prj_point_fn fwd, const qv_spheroid_pair &pair,
                    double *parms);

// The extent of the CS projected about meridian 0 at its extreme points:
// on a sphere the ends of the equator's near half and both sides of its
// far end, on an ellipsoid the band's corners at 45 degrees and the poles.
int four_point_extent(const qv_projcs *pcs, double min[2], double max[2]);

// The pole byte and first flag byte of each regime.
struct info_bytes {
  uint8_t sphere_poles, sphere_flags, ellipsoid_poles, ellipsoid_flags;
};
int fill_info(qv_pcsinfo *info, const qv_spheroid_pair &pair, double angular_factor,
              const double *parms, info_bytes bytes);

// False easting and northing, scale factor, central meridian and latitude
// of origin.
int defaults(qv_parameter *parameters[QV_PARM_SLOTS]);

}  // namespace qv::hzn::transverse

#endif
