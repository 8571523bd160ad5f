// The seven-parameter similarity of the geocentric methods: the exact
// rotation, its scaled matrix and inverse, and the translation that carries
// the rotation origin, built once per call.
#include <cmath>

#include "qv/src/engine/methods/equation_methods.h"

namespace qv::mth {

namespace {

struct Similarity {
  double m[3][3];     // (1 + ds) R
  double minv[3][3];  // R^-1 / (1 + ds)
  double t[3];        // (t + P) - M P

  void forward(double v[3]) const {
    const double x = v[0], y = v[1], z = v[2];
    for (int r = 0; r < 3; ++r) v[r] = ((m[r][0] * x + m[r][1] * y) + m[r][2] * z) + t[r];
  }
  void inverse(double v[3]) const {
    const double x = v[0] - t[0], y = v[1] - t[1], z = v[2] - t[2];
    for (int r = 0; r < 3; ++r) v[r] = (minv[r][0] * x + minv[r][1] * y) + minv[r][2] * z;
  }
};

// R = Rz Ry Rx of the three frame rotations, exact for any angle, so that the
// methods agree with one another at large rotations too.
void rotation(double rx, double ry, double rz, double r[3][3]) {
  const double sx = std::sin(rx), cx = std::cos(rx);
  const double sy = std::sin(ry), cy = std::cos(ry);
  const double sz = std::sin(rz), cz = std::cos(rz);
  r[0][0] = cy * cz;
  r[0][1] = cx * sz + sx * sy * cz;
  r[0][2] = sx * sz - cx * sy * cz;
  r[1][0] = -cy * sz;
  r[1][1] = cx * cz - sx * sy * sz;
  r[1][2] = sx * cz + cx * sy * sz;
  r[2][0] = sy;
  r[2][1] = -sx * cy;
  r[2][2] = cx * cy;
}

// The adjugate over the determinant rather than the transpose: rounding
// leaves R slightly off orthogonal, and the inverse is to undo the forward
// matrix that is actually applied.
void inverse(const double r[3][3], double scale, double out[3][3]) {
  double cof[3][3];
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      cof[i][j] = r[i1][j1] * r[i2][j2] - r[i1][j2] * r[i2][j1];
    }
  }
  const double det = (r[0][0] * cof[0][0] + r[0][1] * cof[0][1]) + r[0][2] * cof[0][2];
  const double shrink = 1.0 / scale;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out[i][j] = (cof[j][i] / det) * shrink;
}

Similarity similarity(const double *parms, const double *origin) {
  Similarity s;
  double r[3][3];
  rotation(parms[3], parms[4], parms[5], r);
  const double scale = 1.0 + parms[6];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s.m[i][j] = scale * r[i][j];
  inverse(r, scale, s.minv);
  for (int i = 0; i < 3; ++i) {
    if (!origin) {
      s.t[i] = parms[i];
      continue;
    }
    const double mp = (s.m[i][0] * origin[0] + s.m[i][1] * origin[1]) + s.m[i][2] * origin[2];
    s.t[i] = (parms[i] + origin[i]) - mp;
  }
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
