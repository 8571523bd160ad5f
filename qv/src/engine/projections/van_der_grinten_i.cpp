// Van_der_Grinten_I (code 43029): the whole sphere in a circle, on the
// sphere of radius a whatever the spheroid; closed forms both ways, the
// inverse solving a cubic by the trigonometric method.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

constexpr int kNewtonSteps = 4;
constexpr double kHalfPiLow = 6.123233995736766e-17;  // pi/2 less its double

// sin(asin(w) / 3) = cos(acos(w) / 3 + pi / 3), the root in [-1/2, 1/2]
// of 4 v^3 - 3 v + w = 0, without the two calls. Next to |w| = 1 that root
// meets another and the cubic is flat there, so the root is solved for as
// d = 1/2 - |v|, the root in [0, 1/2] of 6 d^2 - 4 d^3 = e with e = 1 - |w|,
// exact where it matters. d / sqrt(e) is smooth in sqrt(e): a fitted
// polynomial (within 6e-7) and one Halley step, which leaves the
// rounding.
double cubic_middle_root(double w) {
  constexpr double kFit[] = {0.40824838342843817,  0.055540554982200729,  0.019292359925835792,
                             0.004358915860756621, 0.022762736402348781,  -0.047115120388295871,
                             0.073559684057162039, -0.055770087927448336, 0.019122309225169085};
  const double e = 1.0 - std::fabs(w), s = std::sqrt(e), s2 = s * s, s4 = s2 * s2;
  const double fit = ((kFit[0] + kFit[1] * s) + s2 * (kFit[2] + kFit[3] * s)) +
                     s4 * ((kFit[4] + kFit[5] * s) + s2 * (kFit[6] + kFit[7] * s) + s4 * kFit[8]);
  double d = s * fit;
  const double g = d * d * (6.0 - 4.0 * d) - e, g1 = 12.0 * d * (1.0 - d), g2 = 12.0 - 24.0 * d;
  const double den = 2.0 * g1 * g1 - g * g2;
  // At |w| = 1 both vanish, and d = 0 is the root.
  if (den > 0.0) d -= 2.0 * g * g1 / den;
  return std::copysign(0.5 - d, w);
}

struct van_der_grinten_i {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double pa = prj::kPi * v.a;
    if (prj::lib_eq(phi, 0.0)) {
      xy[0] = v.a * dlambda;
      xy[1] = 0.0;
      return;
    }
    // theta = asin(t); its sine, cosine and half-angle tangent from t.
    const double s = std::fmin(std::fabs(2.0 * phi / prj::kPi), 1.0);
    // 1 - s from the distance to the pole, with the part of pi/2 below its
    // double: next to the pole 1 - s of the rounded s has no digits left.
    // The pole by the library tolerance is the pole itself.
    const double one_less_s =
        prj::at_pole(phi) ? 0.0
        : s > 0.5 ? std::fmax(((prj::kHalfPi - std::fabs(phi)) + kHalfPiLow) / prj::kHalfPi, 0.0)
                  : 1.0 - s;
    const double c = std::sqrt(one_less_s * (1.0 + s));
    if (prj::lib_eq(dlambda, 0.0) || prj::at_pole(phi)) {
      const double y = pa * s / (1.0 + c);
      xy[0] = 0.0;
      xy[1] = phi < 0.0 ? -y : y;
      return;
    }
    const double a = std::fabs(prj::kPi / dlambda - dlambda / prj::kPi) / 2.0, a2 = a * a;
    // sin + cos - 1 without the cancellation of cos - 1 = -sin^2 / (1 + cos),
    // and sin^2 = (1 - s)(1 + s).
    const double g = c * (1.0 + c) / (s * (c + one_less_s)), p = g * (2.0 / s - 1.0), p2 = p * p;
    const double q = a2 + g;
    // Near the central meridian A grows without bound and the square roots
    // of the closed forms cancel against the terms beside them (a metre
    // from the meridian y came out kilometres off). The same quantities,
    // multiplied through by their conjugates, have no difference of large
    // terms: P^2 - G^2 = 4 G^2 (1 - sin theta) / sin^2 theta >= 0.
    const double p2_g2 = 4.0 * g * g * one_less_s / (s * s), g_p2 = g - p2;
    const double root_x = std::sqrt(a2 * g_p2 * g_p2 + (p2 + a2) * p2_g2);
    const double x =
        g_p2 >= 0.0 ? pa * (a * g_p2 + root_x) / (p2 + a2) : pa * p2_g2 / (root_x - a * g_p2);
    const double root_y = std::sqrt(a2 * (p2 + 1.0 - 2.0 * g) + p2_g2);
    const double y = pa * (a2 * (2.0 * g - 1.0) + g * g) / (p * q + a * root_y);
    xy[0] = dlambda < 0.0 ? -x : x;
    xy[1] = phi < 0.0 ? -y : y;
  }
  // The trigonometric solution of the cubic loses digits next to the
  // central meridian, the equator, the poles and the outline (up to 4e-6
  // degrees); Newton's steps on the forward, whose closed forms keep
  // theirs, take it to the last digits. The quadrant's point (|x|, |y|) is
  // solved for (|dlambda|, u), with the Jacobian by differences stepped
  // towards the inside of the quadrant: u is the latitude, or, on the
  // polar side, t = sqrt(pi/2 - phi), in which the forward is smooth (y
  // goes as the root of the distance to the pole). Where the longitude
  // column vanishes (the pole is a point) only the latitude is refined.
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    double start[2];
    closed_form_inverse(v, std::fabs(x), std::fabs(y), start);
    double lam = std::fabs(start[0]), phi = std::fabs(start[1]);
    // With the longitude in its stable form the closed form keeps 1e-10
    // degrees but within 2% of the radius of the equator (its latitude),
    // beyond 90% of it towards the poles and in the outer 8% of the circle:
    // only there do the steps run, on the latitude alone by the equator.
    const double xx = x / (prj::kPi * v.a), yy = std::fabs(y) / (prj::kPi * v.a);
    const bool inner = xx * xx + yy * yy < 0.95;
    if (yy >= 0.01 && yy < 0.9 && inner) {
      lambda_phi[0] = x < 0.0 ? -lam : lam;
      lambda_phi[1] = y < 0.0 ? -phi : phi;
      return;
    }
    const bool latitude_only = yy < 0.01 && inner;
    const bool polar = phi > 0.7;
    auto latitude = [polar](double u) { return polar ? (prj::kHalfPi - u * u) + kHalfPiLow : u; };
    double u = polar ? std::sqrt(std::fmax((prj::kHalfPi - phi) + kHalfPiLow, 0.0)) : phi;
    const double u_max = polar ? 1.0 : prj::kHalfPi;
    constexpr double kStep = 0x1p-27, kSettled = 1e-9;
    for (int i = 0; i < kNewtonSteps && std::isfinite(lam) && std::isfinite(u) && lam <= prj::kPi &&
                    u <= u_max;
         ++i) {
      double f[2], fl[2] = {0.0, 0.0}, fu[2];
      const double hl = lam > 1.0 ? -kStep : kStep, hu = !polar && u > 0.7 ? -kStep : kStep;
      forward(v, lam, latitude(u), f);
      if (!latitude_only) forward(v, lam + hl, latitude(u), fl);
      forward(v, lam, latitude(u + hu), fu);
      const double rx = f[0] - std::fabs(x), ry = f[1] - std::fabs(y);
      const double jxl = (fl[0] - f[0]) / hl, jyl = (fl[1] - f[1]) / hl;
      const double jxu = (fu[0] - f[0]) / hu, jyu = (fu[1] - f[1]) / hu;
      const double det = jxl * jyu - jxu * jyl;
      const double scale = std::fabs(jxl * jyu) + std::fabs(jxu * jyl);
      double dl = 0.0, du = 0.0;
      if (latitude_only) {
        if (jyu != 0.0) du = ry / jyu;
      } else if (std::fabs(det) > 1e-6 * scale) {
        dl = (jyu * rx - jxu * ry) / det;
        du = (jxl * ry - jyl * rx) / det;
      } else if (jyu != 0.0) {
        du = ry / jyu;
      }
      lam = std::fmin(std::fmax(lam - dl, 0.0), prj::kPi);
      u = std::fmin(std::fmax(u - du, 0.0), u_max);
      start[0] = lam;
      start[1] = std::fmin(latitude(u), prj::kHalfPi);
      // The differences' Jacobian gains some eight digits a step: after a
      // step this small the rest is below the last digit.
      if (!(std::fmax(std::fabs(dl), std::fabs(du)) > kSettled)) break;
    }
    lambda_phi[0] = x < 0.0 ? -std::fabs(start[0]) : std::fabs(start[0]);
    lambda_phi[1] = y < 0.0 ? -std::fabs(start[1]) : std::fabs(start[1]);
  }
  static void closed_form_inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double pa = prj::kPi * v.a, xx = x / pa, yy = y / pa;
    const double x2 = xx * xx, y2 = yy * yy, r2 = x2 + y2;
    const double c1 = -std::fabs(yy) * (1.0 + r2), c2 = c1 - 2.0 * y2 + x2;
    const double c3 = -2.0 * c1 + 1.0 + 2.0 * y2 + r2 * r2;
    // The cubic's coefficients over c3, from one reciprocal.
    const double r3 = 1.0 / c3, b1 = c1 * r3, b2 = c2 * r3;
    const double d = y2 * r3 + b2 * (2.0 * b2 * b2 - 9.0 * b1) * (1.0 / 27.0);
    const double a1 = b1 - b2 * b2 * (1.0 / 3.0), m1 = 2.0 * std::sqrt(std::fabs(a1) * (1.0 / 3.0));
    double phi = 0.0;
    if (!prj::lib_eq(m1, 0.0)) {
      const double w = prj::clamp_unit(3.0 * d / (a1 * m1));
      phi = prj::kPi * (-m1 * cubic_middle_root(w) - b2 * (1.0 / 3.0));
      if (y < 0.0) phi = -phi;
    }
    // pi (r2 - 1 + S) / 2X with S = sqrt((1 + r2)^2 - 4 Y^2); inside the
    // circle as 2 pi X / (S + 1 - r2), which does not cancel next to the
    // central meridian.
    const double root = std::sqrt(1.0 + 2.0 * (x2 - y2) + r2 * r2);
    lambda_phi[0] = prj::lib_eq(xx, 0.0) ? 0.0
                    : r2 < 1.0      ? 2.0 * prj::kPi * xx / (root + 1.0 - r2)
                                    : prj::kPi * (r2 - 1.0 + root) / (2.0 * xx);
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_van_der_grinten_i_vector = {
    .code = 43029,
    .reserved = 0,
    QV_MAKER_IDENTITY("Van_der_Grinten_I"),
    .fwd = prj::world_fwd<van_der_grinten_i>,
    .inv = prj::world_inv<van_der_grinten_i>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
