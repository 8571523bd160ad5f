// Geodetic <-> geocentric cartesian coordinates (Bowring's formula twice).
#include "math_internal.h"
#include "qv_complex_math.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

void qv_curv_to_cart(double a, double e2, double phi, double lambda, double h, double *x, double *y,
                     double *z) {
  double l = qv_delta(lambda);
  double n = qv_n(a, e2, phi);
  double horizontal = (n + h) * std::cos(phi);
  put(x, horizontal * qv_cos(l));
  put(y, horizontal * std::sin(l));
  put(z, (n * (1.0 - e2) + h) * qv_sin(phi));
}

namespace {

// A latitude carried past a pole by the arctangent is folded back.
double fold(double phi) {
  if (std::fabs(phi) > kHalfPi) return phi >= 0.0 ? kPi - phi : -kPi - phi;
  return phi;
}

double cube(double v) { return v * v * v; }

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
  double k = b * e2 / (1.0 - e2);
  double t = std::atan2(a * z, b * p);
  double phi1 = fold(std::atan2(z + k * cube(qv_sin(t)), p - a * e2 * cube(qv_cos(t))));
  double u = std::atan((b / a) * std::tan(phi1));
  double lat = fold(std::atan2(z + k * cube(qv_sin(u)), p - a * e2 * cube(qv_cos(u))));
  put(phi, lat);
  double u2 = std::atan((b / a) * std::tan(lat));
  put(h, (z - b * qv_sin(u2)) * qv_sin(lat) + (p - a * qv_cos(u2)) * qv_cos(lat));
}
