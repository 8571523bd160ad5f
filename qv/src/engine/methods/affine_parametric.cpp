// Affine_Parametric (code 119624): the affine mapping of six coefficients; the method's vector.
#include <cmath>

#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/planar_coefficients.h"

namespace {

constexpr double kIdentity[] = {1, 0, 0, 0, 1, 0};

qv_array *default_array(const qv_htmethod *, void *, void *, void *, void *) {
  return qv::identity_coefficients(kIdentity);
}

// x' = (p0 x + p1 y) + p2, y' = (p3 x + p4 y) + p5.
int affine(const double p[6], int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    const double x = xy[i][0], y = xy[i][1];
    xy[i][0] = (p[0] * x + p[1] * y) + p[2];
    xy[i][1] = (p[3] * x + p[4] * y) + p[5];
  }
  return n;
}

int fwd(const void *, const double *p, int n, double (*xy)[2]) {
  if (n < 1) return 0;
  return affine(p, n, xy);
}

// The inverse mapping is affine too; a singular set (determinant 0 or not a
// number) has none, and the points stay as they are.
int inv(const void *, const double *p, int n, double (*xy)[2]) {
  if (n < 1) return 0;
  const double det = p[0] * p[4] - p[1] * p[3];
  if (!(std::fabs(det) > 0.0)) return 0;
  const double back[6] = {
      p[4] / det,          (-1.0 * p[1]) / det, (p[1] * p[5] - p[2] * p[4]) / det,
      (-1.0 * p[3]) / det, p[0] / det,          (p[2] * p[3] - p[0] * p[5]) / det};
  return affine(back, n, xy);
}

}  // namespace

extern "C" const qv_htm_vector qv_htm_affine_parametric_vector = {
    .code = 119624,
    .reserved = 0,
    QV_MAKER_IDENTITY("Affine_Parametric"),
    .fwd = fwd,
    .inv = inv,
    .array = default_array};
