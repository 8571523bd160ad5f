// What the geographic methods by equations share: the latitude clamp, the
// routine that leaves points alone, the point loop through geocentric
// coordinates and the seven-parameter similarity on top of it.
//
// Every point routine takes the driver's arguments (qv_mth_point_fn), never
// reads the transformation object, transforms every point and returns n;
// n < 1 touches nothing. A point that is not a number comes out as not a
// number and is still counted.
#ifndef QV_METHODS_EQUATION_METHODS_H
#define QV_METHODS_EQUATION_METHODS_H

#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace qv::mth {

inline constexpr double kHalfPi = 1.5707963267948966;

// A latitude carried past a pole stops at it; NaN is kept as it is.
inline double clamp_latitude(double phi) {
  if (phi > kHalfPi) return kHalfPi;
  if (phi < -kHalfPi) return -kHalfPi;
  return phi;
}

// The methods whose shift is only the driver's unit and prime-meridian work.
inline int unchanged(const qv_geogtran *, const qv_spheroid_pair *, const qv_spheroid_pair *,
                     const double *, int n, double (*)[2], double *) {
  return n;
}

// Each point to geocentric X, Y, Z on `from`, through `step` (which rewrites
// the three in place), and back to latitude, longitude and height on `to`.
// Without heights the point starts at height 0 and its new height is dropped.
template <class Step>
int geocentric_loop(const qv_spheroid_pair &from, const qv_spheroid_pair &to, int n,
                    double (*xy)[2], double *z, const Step &step) {
  for (int i = 0; i < n; ++i) {
    double v[3];
    qv_curv_to_cart(from.a, from.e2, xy[i][1], xy[i][0], z ? z[i] : 0.0, &v[0], &v[1], &v[2]);
    step(v);
    double phi, lambda, h;
    qv_cart_to_curv(to.a, to.e2, v[0], v[1], v[2], &phi, &lambda, &h);
    xy[i][0] = qv_delta(lambda);
    xy[i][1] = clamp_latitude(phi);
    if (z) z[i] = h;
  }
  return n;
}

// The seven-parameter similarity about a rotation origin (three doubles, or
// NULL for the geocentre): translation in slots 0 to 2 (metres), rotations
// in 3 to 5 (radians, coordinate-frame convention), scale difference in 6
// (plain ratio), in EPSG's first-order rotation matrix. forward maps sph1's
// datum to sph2's, otherwise back by the transposed rotation and 1 / (1 + ds).
int similarity_points(bool forward, const qv_spheroid_pair &sph1, const qv_spheroid_pair &sph2,
                      const double *parms, const double *origin, int n, double (*xy)[2], double *z);

}  // namespace qv::mth

#endif
