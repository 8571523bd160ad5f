// Geodetic <-> geocentric cartesian coordinates (Bowring's formula twice).
//
// Every angle of Bowring's steps is used only through its sine and cosine,
// so they are taken from the angle's tangent (a ratio of two lengths, with
// the quadrant fixed by their signs) instead of through an arctangent and
// back: the same steps with two inverse functions in place of about thirty.
#include "math_internal.h"
#include "qv_complex_math.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

struct sin_cos {
  double sin, cos;
};

// An angle already in [-pi, pi] (what fmod would leave unchanged) as it is.
double reduced(double x) { return std::fabs(x) <= kPi ? x : qv_delta(x); }

// Whether the reduced angle d is a quarter or a half turn within the
// library tolerance, where the exact-quadrant forms give 1, 0 or -1.
bool quarter_turn(double d) { return lib_eq(std::fabs(d), kHalfPi); }
bool half_turn(double d) { return lib_eq(std::fabs(d), kPi); }

}  // namespace

void qv_curv_to_cart(double a, double e2, double phi, double lambda, double h, double *x, double *y,
                     double *z) {
  // The platform's cos(phi) and sin(lambda) with the exact-quadrant sin(phi)
  // and cos(lambda): one sincos each, the exact values patched in.
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double l = reduced(lambda);
  const double sin_l = std::sin(l);
  double cos_l = std::cos(l);
  if (quarter_turn(l))
    cos_l = 0.0;
  else if (half_turn(l))
    cos_l = -1.0;
  const double p = reduced(phi);
  double exact_sin_phi = p == phi ? sin_phi : std::sin(p);
  if (quarter_turn(p))
    exact_sin_phi = p >= 0.0 ? 1.0 : -1.0;
  else if (half_turn(p))
    exact_sin_phi = 0.0;
  const double n = a / std::sqrt(1.0 - (e2 * sin_phi) * sin_phi);
  const double horizontal = (n + h) * cos_phi;
  put(x, horizontal * cos_l);
  put(y, horizontal * sin_l);
  put(z, (n * (1.0 - e2) + h) * exact_sin_phi);
}

namespace {

double cube(double v) { return v * v * v; }

// The sine and cosine of atan2(num, den) with den >= 0 (the latitude
// folded into [-pi/2, pi/2]), from the tangent num / den; num and den may
// be scaled by any common positive factor.
sin_cos of_tangent(double num, double den) {
  double r = std::sqrt(num * num + den * den);
  // Far outside any spheroid the squares may overflow (or vanish).
  if (!(r > 0.0) || std::isinf(r)) r = qv_zabs(num, den);
  return {num / r, den / r};
}

}  // namespace

void qv_cart_to_curv(double a, double e2, double x, double y, double z, double *phi, double *lambda,
                     double *h) {
  double p = qv_zabs(x, y);
  double b = a * std::sqrt(1.0 - e2);
  if (p == 0.0 || p <= (p * 0.5 + 1.0) * kTol) {
    put(lambda, 0.0);
    put(phi, z >= 0.0 ? kHalfPi : -kHalfPi);
    put(h, std::fabs(z) - b);
    return;
  }
  put(lambda, std::atan2(y, x));
  const double k = b * e2 / (1.0 - e2);
  // t = atan2(a z, b p), with p > 0.
  const sin_cos t = of_tangent(a * z, b * p);
  // phi1 = atan2(n1, d1) folded into [-pi/2, pi/2] is atan2(n1, |d1|).
  const double n1 = z + k * cube(t.sin), d1 = std::fabs(p - a * e2 * cube(t.cos));
  // u = atan((b / a) tan(phi1)).
  const sin_cos u = of_tangent(b * n1, a * d1);
  const double n2 = z + k * cube(u.sin), d2 = std::fabs(p - a * e2 * cube(u.cos));
  put(phi, std::atan2(n2, d2));
  if (!h) return;
  const sin_cos lat = of_tangent(n2, d2);
  // u2 = atan((b / a) tan(phi)).
  const sin_cos u2 = of_tangent(b * n2, a * d2);
  put(h, (z - b * u2.sin) * lat.sin + (p - a * u2.cos) * lat.cos);
}
