// The auxiliary angles of the equal-area pseudocylindricals whose
// parallels are spaced by a transcendental equation in theta:
//   Mollweide (and Goode's polar zones):  2 theta + sin 2 theta = pi sin phi,
//   Eckert IV:  theta + sin theta cos theta + 2 sin theta = (2 + pi/2) sin phi.
// Both are solved for the distance delta = pi/2 - |theta| from the pole,
// against 1 - sin |phi| = 2 sin^2(eps/2), eps = pi/2 - |phi|: written so,
// each side keeps every digit next to the pole, where the equations in
// theta are flat (their derivative vanishes there) and a root finder on
// theta leaves up to 1e-5 rad of it, 128 m on the Earth at 1e-6 degrees
// from the pole. Newton's steps from a fitted start within 1.2e-9 of the
// root (so that one step is the rule) converge from either side (the
// functions of delta are increasing and convex); they stop once a step is
// small enough that the next would be below the last digit.
#ifndef QV_PROJECTIONS_AUXILIARY_ANGLE_H
#define QV_PROJECTIONS_AUXILIARY_ANGLE_H

#include <cmath>
#include <cstddef>

#include "qv/src/engine/projections/projection_contract.h"

namespace qv::prj {

// x - sin x for x in [0, pi], by its series below 0.9 (nine terms, the
// last below 2^-60 of the first), where the difference cancels.
inline constexpr double kSeriesBelow = 0.9;
inline double x_minus_sin(double x) {
  if (x < kSeriesBelow) {
    const double x2 = x * x;
    double t = 1.0 - x2 / 342.0;
    t = 1.0 - x2 / 272.0 * t;
    t = 1.0 - x2 / 210.0 * t;
    t = 1.0 - x2 / 156.0 * t;
    t = 1.0 - x2 / 110.0 * t;
    t = 1.0 - x2 / 72.0 * t;
    t = 1.0 - x2 / 42.0 * t;
    t = 1.0 - x2 / 20.0 * t;
    return x * x2 / 6.0 * t;
  }
  return x - std::sin(x);
}

// sin theta and cos theta of the auxiliary angle, theta of the sign of phi
// (the equator and the poles exactly; NaN stays NaN). delta carries an
// absolute error of an ulp of pi/2, some 1e-9 m on the Earth.
struct auxiliary_angle {
  double sin_theta, cos_theta;
};

// Quadratic convergence: after a step of relative size r the error is
// about r^2, so a step below 2^-26 of the unknown ends the solve.
inline constexpr double kLastStep = 0x1p-26;
inline constexpr int kAngleSteps = 12;

// 2 sin^2(eps / 2) = 1 - sin |phi|. eps takes the
// part of pi/2 below its double (6.1e-17): next to the pole that part is a
// relative 3.5e-9 of an eps of 1e-6 degrees.
inline constexpr double kHalfPiLow = 6.123233995736766e-17;
inline double one_less_sin(double phi) {
  const double h = std::sin(((kHalfPi - std::fabs(phi)) + kHalfPiLow) / 2.0);
  return 2.0 * h * h;
}

// Mollweide: with x = 2 delta, x - sin x = pi (1 - sin |phi|), x in
// [0, pi]. The start is x = s P(s^2), s the cube root of 6 (x - sin x) and
// P the Chebyshev fit of degree 11 of x / s over s^2 in [0, (6 pi)^(2/3)]
// (by mpmath's chebyfit at 40 digits), within a relative 1.2e-9 of the
// root: one Newton step then reaches the last digit.
inline constexpr double kMollweideStart[] = {
    3.0530284614794907e-12, -9.2572465576583597e-11, 1.2876786618228735e-9,
    -1.0126023252405314e-8, 5.1710250002377658e-8,   -1.5207562381692805e-7,
    5.0921735983335543e-7,  2.0506895306891324e-6,   4.0017091115163707e-5,
    0.00071415631551430177, 0.01666668609345421,     0.9999999995212647};

template <size_t N>
inline double horner(const double (&p)[N], double t) {
  double v = p[0];
  for (size_t i = 1; i < N; ++i) v = v * t + p[i];
  return v;
}

inline auxiliary_angle mollweide_angle(double phi) {
  if (phi == 0.0) return {phi, 1.0};
  if (!(std::fabs(phi) < kHalfPi)) return {std::isnan(phi) ? phi : std::copysign(1.0, phi), 0.0};
  const double c = kPi * one_less_sin(phi);
  const double s = std::cbrt(6.0 * c);
  double x = s * horner(kMollweideStart, s * s);
  // h, k: sin and cos of x / 2, which give sin x = 2 h k and 1 - cos x =
  // 2 h^2 (without its cancellation), and at the end the angle itself.
  double h = 0.0, k = 1.0;
  for (int i = 0; i < kAngleSteps; ++i) {
    h = std::sin(x / 2.0);
    k = std::cos(x / 2.0);
    const double residual = (x < kSeriesBelow ? x_minus_sin(x) : x - 2.0 * h * k) - c;
    const double step = residual / (2.0 * h * h);
    x -= step;
    // The last step moves h and k to first order (its square is below the
    // last digit).
    const double half = step / 2.0, h_new = h - half * k;
    k += half * h;
    h = h_new;
    if (!(std::fabs(step) > kLastStep * x)) break;
  }
  if (!(x < kPi)) return {0.0 * phi, 1.0};  // the equator
  return {phi < 0.0 ? -k : k, h};
}

// Eckert IV: delta - sin delta cos delta + 2 (1 - cos delta) = (2 + pi/2)
// (1 - sin |phi|), delta in [0, pi/2]; the left side is (2 delta -
// sin 2 delta) / 2 + 4 sin^2(delta / 2) = delta^2 + 2 delta^3 / 3 - ...
// The start is delta = q P(q), q the square root of the right side and P
// the Chebyshev fit of degree 15 of delta / q over q in [0, (2 + pi/2)^(1/2)]
// (mpmath's chebyfit, 40 digits), within a relative 9e-10 of the root.
inline constexpr double kEckertIvStart[] = {
    -5.1613948272521417e-5, 0.00083411764939874934, -0.006161398036396156, 0.0276706138505078,
    -0.084822415457172387,  0.1892612094366984,     -0.32123785666473419,  0.43086842513076252,
    -0.47586819485370481,   0.45554072212963276,    -0.40179831256260831,  0.34930830696747636,
    -0.31274888417685523,   0.31943292486253261,    -0.33333308329626625,  0.99999999908160378};

inline auxiliary_angle eckert_iv_angle(double phi) {
  if (phi == 0.0) return {phi, 1.0};
  if (!(std::fabs(phi) < kHalfPi)) return {std::isnan(phi) ? phi : std::copysign(1.0, phi), 0.0};
  constexpr double kP4 = 3.5707963267948966;  // 2 + pi/2
  const double c = kP4 * one_less_sin(phi), q = std::sqrt(c);
  double delta = q * horner(kEckertIvStart, q);
  // sin and cos of delta, from those of its half (1 - cos delta = 2 h^2).
  double sin_d = 0.0, cos_d = 1.0;
  for (int i = 0; i < kAngleSteps; ++i) {
    const double h = std::sin(delta / 2.0), k = std::cos(delta / 2.0);
    sin_d = 2.0 * h * k;
    cos_d = (k - h) * (k + h);
    const double x = 2.0 * delta;
    const double x_less = x < kSeriesBelow ? x_minus_sin(x) : x - 2.0 * sin_d * cos_d;
    const double step = (x_less / 2.0 + 4.0 * h * h - c) / (2.0 * sin_d * (sin_d + 1.0));
    delta -= step;
    const double s_new = sin_d - step * cos_d;
    cos_d += step * sin_d;
    sin_d = s_new;
    if (!(std::fabs(step) > kLastStep * delta)) break;
  }
  if (!(delta < kHalfPi)) return {0.0 * phi, 1.0};  // the equator
  return {phi < 0.0 ? -cos_d : cos_d, sin_d};
}

}  // namespace qv::prj

#endif
