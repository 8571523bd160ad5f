// The seven-parameter similarity of the geocentric methods in EPSG's form:
// the small-angle rotation matrix, scaled, about a rotation origin, and its
// reverse, built once per call.
#include "qv/src/engine/methods/equation_methods.h"

namespace qv::mth {

namespace {

struct Similarity {
  double r[3][3];  // the frame rotation, to first order in the angles
  double scale;    // 1 + ds
  double t[3];     // translation
  double p[3];     // rotation origin (0 for the geocentre)

  // scale R (v - P) + P + t
  void forward(double v[3]) const {
    const double x = v[0] - p[0], y = v[1] - p[1], z = v[2] - p[2];
    for (int i = 0; i < 3; ++i)
      v[i] = scale * ((r[i][0] * x + r[i][1] * y) + r[i][2] * z) + (p[i] + t[i]);
  }
  // R^T (v - t - P) / scale + P. The reverse takes the transpose: the
  // parameters are defined for the first-order matrix, whose reverse is the
  // rotation by the opposite angles, not that matrix's exact inverse.
  void inverse(double v[3]) const {
    const double x = v[0] - t[0] - p[0], y = v[1] - t[1] - p[1], z = v[2] - t[2] - p[2];
    for (int i = 0; i < 3; ++i)
      v[i] = ((r[0][i] * x + r[1][i] * y) + r[2][i] * z) / scale + p[i];
  }
};

Similarity similarity(const double *parms, const double *origin) {
  const double rx = parms[3], ry = parms[4], rz = parms[5];
  Similarity s{{{1.0, rz, -ry}, {-rz, 1.0, rx}, {ry, -rx, 1.0}},
               1.0 + parms[6],
               {parms[0], parms[1], parms[2]},
               {}};
  if (origin)
    for (int i = 0; i < 3; ++i) s.p[i] = origin[i];
  return s;
}

}  // namespace

int similarity_points(bool forward, const qv_spheroid_pair &sph1, const qv_spheroid_pair &sph2,
                      const double *parms, const double *origin, int n, double (*xy)[2],
                      double *z) {
  if (n < 1) return n;
  const Similarity s = similarity(parms, origin);
  if (forward) return geocentric_loop(sph1, sph2, n, xy, z, [&s](double v[3]) { s.forward(v); });
  return geocentric_loop(sph2, sph1, n, xy, z, [&s](double v[3]) { s.inverse(v); });
}

}  // namespace qv::mth
