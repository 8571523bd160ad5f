// What the perspective azimuthal projections share (Orthographic, Gnomonic
// and the spherical Vertical_Near_Side_Perspective, centred on
// (lambdac, phi1)): the parameter slots, the angular distance c of a point
// from the centre, the plane direction of a point and the point of a plane
// direction at angular distance c. They differ only in the radius that c
// maps to and in which points they can show.
#ifndef QV_PROJECTIONS_PERSPECTIVE_FORMULAS_H
#define QV_PROJECTIONS_PERSPECTIVE_FORMULAS_H

#include <cmath>

#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"

namespace qv::prj::perspective {

inline constexpr int kSlotLongitudeOfCenter = 10;
inline constexpr int kSlotLatitudeOfCenter = 11;
inline constexpr int kSlotHeight = 15;

// The block's first two doubles, in every figure.
inline constexpr int kCosPhi1 = 0;
inline constexpr int kSinPhi1 = 1;

// The block of Orthographic and Gnomonic, whatever the spheroid.
inline int centre_constants(qv_constants *constants, const qv_spheroid_pair *,
                            const double *parms) {
  double *d = constants_block(constants, 2);
  if (!d) return -1;
  d[kCosPhi1] = std::cos(parms[kSlotLatitudeOfCenter]);
  d[kSinPhi1] = std::sin(parms[kSlotLatitudeOfCenter]);
  return 2;
}

// A point seen from the centre: dl from the centre's meridian, cos c, and
// the plane direction (east, north) whose length is sin c.
struct sight {
  double dl, cos_phi, sin_phi, cos_dl;
  double cos_c, east, north;
};

inline sight sight_of(double lambdac, double cos1, double sin1, const double *p) {
  sight s;
  s.dl = delta(p[0] - lambdac);
  s.cos_phi = std::cos(p[1]);
  s.sin_phi = std::sin(p[1]);
  s.cos_dl = std::cos(s.dl);
  s.cos_c = sin1 * s.sin_phi + cos1 * s.cos_phi * s.cos_dl;
  s.east = s.cos_phi * std::sin(s.dl);
  s.north = cos1 * s.sin_phi - sin1 * s.cos_phi * s.cos_dl;
  return s;
}

// The point at angular distance c (its sine and cosine) from the centre in
// the plane direction (x, y) / rho, as (lambda from the centre's meridian,
// phi). The latitude by atan2 of the point's (east, north, up) keeps every
// digit next to the poles, where the asin of the up component loses half.
inline void point_at(double cos1, double sin1, double x, double y, double rho, double sin_c,
                     double cos_c, double *lambda, double *phi) {
  const double u = x / rho, w = y / rho;
  const double east = u * sin_c, north = cos1 * cos_c - w * sin1 * sin_c;
  const double up = cos_c * sin1 + w * sin_c * cos1;
  *phi = angle_of(up, std::sqrt(east * east + north * north));
  *lambda = angle_of(east, north);
}

// Which surface points the viewpoint at height H above the centre (lambdac,
// phi1) sees. A point P of the spheroid is seen while the viewpoint V lies
// on the outer side of P's tangent plane: V . n >= P . n = a w(phi), n the
// geodetic normal. With the centre's meridian as longitude 0, in units of
// a, V = ((n1 + h) cos phi1, 0, (n1 (1 - e2) + h) sin phi1), n1 = N1 / a and
// h = H / a; on the sphere this is cos c >= 1 / (1 + h). The sphere's test
// of the geodetic latitudes instead lets through points beyond the
// ellipsoid's silhouette, whose rays meet the surface first on the near
// side: the inverse finds that point.
struct viewpoint {
  double cos_part, sin_part, e2;  // (n1 + h) cos phi1, (n1 (1 - e2) + h) sin phi1
};
inline viewpoint viewpoint_of(double e2, double phi1, double height_over_a) {
  const double s = std::sin(phi1), n1 = 1.0 / std::sqrt(1.0 - e2 * s * s);
  return {(n1 + height_over_a) * std::cos(phi1), (n1 * (1.0 - e2) + height_over_a) * s, e2};
}
// V . n - P . n in units of a, for cos phi cos dl and sin phi: >= 0 seen.
inline double visibility(const viewpoint &v, double cos_phi_cos_dl, double sin_phi) {
  return v.cos_part * cos_phi_cos_dl + v.sin_part * sin_phi -
         std::sqrt(1.0 - v.e2 * sin_phi * sin_phi);
}

// The centre of the plane: rho exactly 0 or at most 2^-48.
inline bool at_centre(double rho) { return rho == 0.0 || rho <= 0x1p-48; }

}  // namespace qv::prj::perspective

#endif
