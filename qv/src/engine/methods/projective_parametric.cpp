// 2D_Projective_Parametric (code 119625): the plane homography of eight coefficients; the method's
// vector.
#include <cmath>

#include "qv/src/engine/methods/method_vector.h"
#include "qv/src/engine/methods/planar_coefficients.h"

namespace {

constexpr double kIdentity[] = {1, 0, 0, 0, 1, 0, 0, 0};

qv_array *default_array(const qv_htmethod *, void *, void *, void *, void *) {
  return qv::identity_coefficients(kIdentity);
}

// The homography of the matrix with rows (h0, h1, h2), (h3, h4, h5),
// (h6, h7, h8). A point on the horizon line (w = 0) comes out infinite or
// not a number and is still counted.
int homography(const double h[9], int n, double (*xy)[2]) {
  for (int i = 0; i < n; ++i) {
    const double x = xy[i][0], y = xy[i][1];
    const double w = (h[6] * x + h[7] * y) + h[8];
    xy[i][0] = ((h[0] * x + h[1] * y) + h[2]) / w;
    xy[i][1] = ((h[3] * x + h[4] * y) + h[5]) / w;
  }
  return n;
}

int fwd(const void *, const double *p, int n, double (*xy)[2]) {
  if (n < 1) return 0;
  const double h[9] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1.0};
  return homography(h, n, xy);
}

// The adjugate of the matrix is the inverse homography; a singular set
// (determinant 0 or not a number) has none, and the points stay as they are.
int inv(const void *, const double *p, int n, double (*xy)[2]) {
  if (n < 1) return 0;
  const double a1 = p[1] * p[5] - p[2] * p[4];
  const double a2 = p[2] * p[3] - p[0] * p[5];
  const double a3 = p[0] * p[4] - p[1] * p[3];
  const double det = (p[6] * a1 + p[7] * a2) + a3;
  if (!(std::fabs(det) > 0.0)) return 0;
  const double h[9] = {p[4] - p[5] * p[7],        p[2] * p[7] - p[1],        a1,
                       p[5] * p[6] - p[3],        p[0] - p[2] * p[6],        a2,
                       p[3] * p[7] - p[4] * p[6], p[1] * p[6] - p[0] * p[7], a3};
  return homography(h, n, xy);
}

}  // namespace

extern "C" const qv_htm_vector qv_htm_projective_parametric_vector = {
    .code = 119625,
    .reserved = 0,
    QV_MAKER_IDENTITY("2D_Projective_Parametric"),
    .fwd = fwd,
    .inv = inv,
    .array = default_array};
