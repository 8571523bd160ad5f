// Eckert_VI (code 43010): the equal-area form of Eckert V, its auxiliary angle solving
// theta + sin theta = (1 + pi/2) sin phi (below).
#include <cmath>

#include "qv/src/engine/projections/eckert.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {

using namespace qv;
using namespace qv::prj::eckert;
using prj::world_values;

// theta is found as a function of s = sin phi: theta + sin theta = P6 s
// has 1 + cos theta >= 1 for its derivative, so its root is smooth up to
// the poles. The start is s Q(s^2), Q the least-squares fit of degree 5
// of theta / s at 600 Chebyshev nodes of s in [0, 1], within 2.1e-5 of
// the root; one step of Householder's fourth-order method (the second
// and third derivatives are the sine and cosine at hand) then leaves an
// error of order 1e-19, below the last digit.
constexpr double kStart[] = {0.06808433401178537, -0.10137321380364117, 0.10600596473494465,
                             0.03241814368324062, 0.1803574214831829,   1.2852831294861795};
// A step below this ends the solve: the next would be of its fourth power.
constexpr double kLastStep = 0x1p-14;
// A bound on the steps for input no step settles (NaN).
constexpr int kMostSteps = 52;

struct angle {
  double theta, cos_theta;
};

// The equator and the poles exactly.
angle auxiliary_angle(double phi) {
  if (phi == 0.0 || prj::at_pole(phi)) return {phi, std::cos(phi)};
  const double s = std::sin(phi), k = kP6 * s, s2 = s * s;
  double q = kStart[0];
  for (int i = 1; i < 6; ++i) q = q * s2 + kStart[i];
  double theta = s * q, cos_theta = 1.0;
  for (int i = 0; i < kMostSteps; ++i) {
    double sin_t, cos_t;
    ::sincos(theta, &sin_t, &cos_t);
    // f = theta + sin theta - k, f' = 1 + cos, f'' = -sin, f''' = -cos.
    const double slope = 1.0 + cos_t, h = (theta + sin_t - k) / slope;
    const double a2 = -sin_t / (2.0 * slope), a3 = -cos_t / (6.0 * slope);
    const double d = h * (1.0 - a2 * h) / (1.0 - 2.0 * a2 * h + a3 * h * h);
    theta -= d;
    // cos(theta - d) by the addition formula, the Taylor terms beyond d^3
    // below 1e-20.
    const double d2 = d * d;
    cos_theta = cos_t * (1.0 - d2 / 2.0) + sin_t * d * (1.0 - d2 / 6.0);
    if (!(std::fabs(d) > kLastStep)) break;
  }
  return {theta, cos_theta};
}

struct eckert_vi {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const angle t = auxiliary_angle(phi);
    xy[0] = v.a * (1.0 + t.cos_theta) * dlambda / kS;
    xy[1] = 2.0 * v.a * t.theta / kS;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double theta = y * kS / (2.0 * v.a);
    lambda_phi[0] = x * kS / (v.a * (1.0 + std::cos(theta)));
    lambda_phi[1] = std::asin(prj::clamp_unit((theta + std::sin(theta)) / kP6));
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_eckert_vi_vector = {
    .code = 43010,
    .reserved = 0,
    QV_MAKER_IDENTITY("Eckert_VI"),
    .fwd = prj::world_fwd<eckert_vi>,
    .inv = prj::world_inv<eckert_vi>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
