// Orientation of plane points, point in triangle, the plane through three
// points, 3-D vector products and the bounding box of a point array.
#include "math_internal.h"
#include "qv_complex_math.h"
#include "qv_spheroid_geometry.h"

using namespace qv::math;

void qv_is_ccw(double x1, double y1, double x2, double y2, double x3, double y3, int *orient,
               int *collinear) {
  put(orient, 0);
  put(collinear, 0);
  double ux = x2 - x1, uy = y2 - y1, vx = x3 - x1, vy = y3 - y1;
  double left = ux * vy, right = vx * uy;
  if (left > right) {
    put(orient, 1);
    return;
  }
  if (left < right) {
    put(orient, -1);
    return;
  }
  double uu = ux * ux + uy * uy, vv = vx * vx + vy * vy;
  int code;
  if (ux * vx < 0.0 || uy * vy < 0.0) {
    code = 5;  // the first point lies between the other two
  } else if (uu < vv) {
    code = 4;  // the second lies between the first and the third
  } else if (uu > kTol && vv > kTol) {
    code = 3;  // the third lies between the first and the second, or on the second
  } else {
    code = 6;  // a point coincides with the first
  }
  put(collinear, code);
}

int qv_is_point_in_triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                            double px, double py) {
  int orient, code;
  qv_is_ccw(x1, y1, x2, y2, x3, y3, &orient, &code);
  if (orient != 0) {
    const double xs[3] = {x1 - px, x2 - px, x3 - px}, ys[3] = {y1 - py, y2 - py, y3 - py};
    for (int i = 0; i < 3; ++i) {
      int j = (i + 1) % 3;
      if (0.5 * (xs[i] * ys[j] - ys[i] * xs[j]) * orient < 0.0) return 0;
    }
    return 1;
  }
  // A collinear triangle is the segment it spans.
  double sx, sy, ex, ey;
  int wanted = 3;
  switch (code) {
    case 3: sx = x1, sy = y1, ex = x2, ey = y2; break;
    case 4: sx = x1, sy = y1, ex = x3, ey = y3; break;
    case 5: sx = x2, sy = y2, ex = x3, ey = y3; break;
    default: sx = x1, sy = y1, ex = x2, ey = y2, wanted = 6; break;
  }
  int o, c;
  qv_is_ccw(sx, sy, ex, ey, px, py, &o, &c);
  return (o == 0 && c == wanted) ? 1 : 0;
}

void qv_vector3d_cross_product(double a[3], double b[3], double out[3]) {
  if (!a || !b || !out) return;
  double x = a[1] * b[2] - b[1] * a[2];
  double y = a[2] * b[0] - b[2] * a[0];
  double z = a[0] * b[1] - b[0] * a[1];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

double qv_vector3d_dot_product(double a[3], double b[3]) {
  if (!a || !b) return 0.0;
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double qv_vector3d_magnitude(double v[3]) {
  if (!v) return 0.0;
  return qv_zabs(qv_zabs(v[0], v[1]), v[2]);
}

void qv_plane_equation_coefficients(double p1[3], double p2[3], double p3[3], double coef[4],
                                    int normalize, int orient) {
  if (!p1 || !p2 || !p3 || !coef) return;
  double a = (p2[1] - p1[1]) * (p3[2] - p2[2]) - (p2[2] - p1[2]) * (p3[1] - p2[1]);
  double b = (p2[2] - p1[2]) * (p3[0] - p2[0]) - (p2[0] - p1[0]) * (p3[2] - p2[2]);
  double c = (p2[0] - p1[0]) * (p3[1] - p2[1]) - (p2[1] - p1[1]) * (p3[0] - p2[0]);
  double d = -(a * p1[0] + b * p1[1] + c * p1[2]);
  double r[4] = {a, b, c, d};
  if (normalize) {
    double m = qv_vector3d_magnitude(r);
    for (double &v : r) v /= m;
  }
  if (orient) {
    // The sign is chosen on the unnormalised coefficients: d negative (the
    // normal points away from the origin), else c, else b non-negative.
    double v;
    if (!negligible(d)) {
      v = d >= 0.0 ? -1.0 : 1.0;
    } else if (!negligible(c)) {
      v = c >= 0.0 ? 1.0 : -1.0;
    } else {
      v = b >= 0.0 ? 1.0 : -1.0;
    }
    if (orient < 0) v = -v;
    for (double &x : r) x *= v;
  }
  for (int i = 0; i < 4; ++i) coef[i] = r[i];
}

void qv_xyminmax_from_coordarray(const double pts[][2], int n, double min[2], double max[2]) {
  if (!min || !max) return;
  if (!pts || n <= 0) {
    min[0] = min[1] = max[0] = max[1] = 0.0;
    return;
  }
  double x0 = pts[0][0], y0 = pts[0][1], x1 = x0, y1 = y0;
  for (int i = 1; i < n; ++i) {
    // Strict comparisons: a NaN after the first point never becomes a bound.
    if (pts[i][0] < x0) x0 = pts[i][0];
    if (pts[i][1] < y0) y0 = pts[i][1];
    if (pts[i][0] > x1) x1 = pts[i][0];
    if (pts[i][1] > y1) y1 = pts[i][1];
  }
  min[0] = x0;
  min[1] = y0;
  max[0] = x1;
  max[1] = y1;
}
