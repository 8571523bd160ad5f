// What the standard and abridged Molodensky methods share: the spheroid
// differences, the point loop and the way back. They differ only in the
// formulas of the three shifts, which a Formula supplies:
//
//   struct Formula {
//     static double dlambda(const Frame &, const Point &);  // cos phi not 0
//     static double dphi(const Frame &, const Point &);
//     static double height(const Frame &, const Point &);   // the new height
//   };
#ifndef QV_METHODS_MOLODENSKY_SHIFT_H
#define QV_METHODS_MOLODENSKY_SHIFT_H

#include <cmath>

#include "qv/src/engine/methods/equation_methods.h"

namespace qv::mth::molodensky {

// Once per call, from the source spheroid (a, e2) to the target.
struct Frame {
  double a, e2, f;  // source semi-major axis, squared eccentricity, flattening
  double da, df;    // target minus source
  double k;         // a df + f da, the abridged formulas' spheroid term
  double dx, dy, dz;
};

// Per point, all from the input point on the source spheroid.
struct Point {
  double sphi, cphi, slam, clam;
  double rm, rn, w;  // meridional and prime-vertical radii, sqrt(1 - e2 sin^2 phi)
  double h;          // 0 without heights
};

inline Frame frame(const qv_spheroid_pair &source, const qv_spheroid_pair &target,
                   const double *parms) {
  const double fs = 1.0 - std::sqrt(1.0 - source.e2);
  const double ft = 1.0 - std::sqrt(1.0 - target.e2);
  const double da = target.a - source.a, df = ft - fs;
  return {source.a, source.e2, fs, da, df, source.a * df + fs * da, parms[0], parms[1], parms[2]};
}

// Every shift comes from the input values; the point is written once all
// three are known. At a pole (cos phi 0 by the library test) the longitude
// does not move.
template <class Formula>
int shift(const qv_spheroid_pair &source, const qv_spheroid_pair &target, const double *parms,
          int n, double (*xy)[2], double *z) {
  if (n < 1) return n;
  const Frame c = frame(source, target, parms);
  for (int i = 0; i < n; ++i) {
    const double lambda = xy[i][0], phi = xy[i][1];
    const Point p{std::sin(phi),        std::cos(phi),        std::sin(lambda), std::cos(lambda),
                  qv_m(c.a, c.e2, phi), qv_n(c.a, c.e2, phi), qv_w(c.e2, phi),  z ? z[i] : 0.0};
    const double dlambda = qv_eq(p.cphi, 0.0) ? 0.0 : Formula::dlambda(c, p);
    const double dphi = Formula::dphi(c, p);
    if (z) z[i] = Formula::height(c, p);
    xy[i][1] = clamp_latitude(phi + dphi);
    xy[i][0] = qv_delta(lambda + dlambda);
  }
  return n;
}

// The way back is the same first-order shift from the target side with the
// translations negated, not an iteration of the forward one.
template <qv_mth_point_fn Forward>
int back(const qv_geogtran *gt, const qv_spheroid_pair *sph1, const qv_spheroid_pair *sph2,
         const double *parms, int n, double (*xy)[2], double *z) {
  if (n < 1) return n;
  const double reversed[QV_PARM_SLOTS] = {-parms[0], -parms[1], -parms[2]};
  return Forward(gt, sph2, sph1, reversed, n, xy, z);
}

}  // namespace qv::mth::molodensky

#endif
