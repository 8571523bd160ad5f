// Angle reduction, tolerant comparison, exact-quadrant trigonometry, radii
// of curvature and the parametric and geocentric latitudes.
#include "math_internal.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

// Reduces angles to within half a turn, builds on that a sine, cosine and tangent that are exact
// at chosen quadrant points, and computes ellipsoid radii and latitude conversions. The
// trigonometric functions fold through qv_delta first, so their tolerance tests need only look
// near pi/2 and pi. Angles are in radians, and e2 is the squared eccentricity.
double qv_delta(double x) {
  double r = std::fmod(x, kTwoPi);
  // fmod keeps the sign of x and leaves less than one full turn, so a single shift is enough:
  // 3pi/2 becomes -pi/2. Both pi and -pi stay as they are.
  if (std::fabs(r) <= kPi) return r;
  return r < 0.0 ? r + kTwoPi : r - kTwoPi;
}

double qv_delta_center(double a, double b) { return qv_delta(a - b) + b; }

int qv_eq(double a, double b) { return lib_eq(a, b) ? 1 : 0; }

double qv_cos(double x) {
  double c = std::fabs(qv_delta(x));
  if (lib_eq(c, kHalfPi)) return 0.0;
  if (lib_eq(c, kPi)) return -1.0;
  return std::cos(c);
}

double qv_sin(double x) {
  double d = qv_delta(x);
  double s = d >= 0.0 ? 1.0 : -1.0;
  double c = std::fabs(d);
  if (lib_eq(c, kHalfPi)) return s;
  if (lib_eq(c, kPi)) return 0.0;
  return std::sin(c) * s;
}

double qv_cos_eps(double x, double eps) {
  double c = std::fabs(qv_delta(x));
  // The tolerance scales with the operands: near pi/2 the factor is about 2.57, so an eps of 1e-10
  // accepts a gap of about 2.57e-10.
  if (c == kHalfPi || std::fabs(c - kHalfPi) <= eps * ((std::fabs(c) + kHalfPi) * 0.5 + 1.0))
    return 0.0;
  return std::cos(c);
}

double qv_sin_eps(double x, double eps) {
  double d = qv_delta(x);
  double c = std::fabs(d);
  if (c == kPi || std::fabs(c - kPi) <= eps * ((c + kPi) * 0.5 + 1.0)) return 0.0;
  return std::sin(c) * (d >= 0.0 ? 1.0 : -1.0);
}

double qv_tan_eps(double x, double eps) {
  double s = qv_sin_eps(x, eps);
  double c = qv_cos_eps(x, eps);
  // The sign of the infinity follows the sine: pi/2 gives plus, -pi/2 minus.
  if (c == 0.0) return s >= 0.0 ? inf_value() : -inf_value();
  // Equal magnitudes give exactly +-1 (the 45-degree points).
  if (near(std::fabs(s), std::fabs(c), kTol53)) return s * c >= 0.0 ? 1.0 : -1.0;
  return s / c;
}

double qv_w(double e2, double phi) {
  double s = std::sin(phi);
  return std::sqrt(1.0 - (e2 * s) * s);
}

double qv_m(double a, double e2, double phi) {
  double w = qv_w(e2, phi);
  return a * (1.0 - e2) / (w * w * w);
}

double qv_n(double a, double e2, double phi) { return a / qv_w(e2, phi); }

double qv_auth_r(double a, double e2) {
  // The closed form below divides by e, which is 0 on a sphere.
  if (is_sphere(e2)) return a;
  double e = std::sqrt(e2);
  return a * std::sqrt((1.0 - (1.0 - e2) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e))) * 0.5);
}

namespace {

// Folds phi into [0, pi/2] with its sign apart and multiplies (or divides)
// its tangent by root; the pole maps to itself without a tangent.
double map_parametric(double phi, double root, bool divide) {
  double s = std::sin(phi) < 0.0 ? -1.0 : 1.0;
  // The result is folded as well: 2pi/3 is treated as pi/3, and 4pi/3 as -pi/3.
  double t = std::fabs(std::fmod(phi, kPi));
  if (t > kHalfPi) t = kPi - t;
  if (!lib_eq(t, kHalfPi)) t = std::atan(divide ? std::tan(t) / root : root * std::tan(t));
  return t * s;
}

}  // namespace

double qv_phi_to_eta(double e2, double phi) { return map_parametric(phi, std::sqrt(1.0 - e2), false); }

double qv_eta_to_phi(double e2, double eta) {
  return map_parametric(eta, std::sqrt(1.0 - e2), true);
}

double qv_phi_to_phig(double e2, double phi) {
  // atan2 needs no tangent, so the poles pass without a division by zero.
  return std::atan2(std::sin(phi) * (1.0 - e2), std::cos(phi));
}

double qv_phig_to_phi(double e2, double phig) {
  return std::atan2(std::sin(phig), std::cos(phig) * (1.0 - e2));
}
