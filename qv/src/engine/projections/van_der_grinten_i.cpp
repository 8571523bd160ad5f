// Van_der_Grinten_I (code 43029): the whole sphere in a circle, on the
// sphere of radius a whatever the spheroid; closed forms both ways, the
// inverse solving a cubic by the trigonometric method.
#include <cmath>

#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

constexpr double kThirdPi = 1.0471975511965976;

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
    const double c = std::sqrt((1.0 - s) * (1.0 + s));
    if (prj::lib_eq(dlambda, 0.0) || prj::at_pole(phi)) {
      const double y = pa * s / (1.0 + c);
      xy[0] = 0.0;
      xy[1] = phi < 0.0 ? -y : y;
      return;
    }
    const double a = std::fabs(prj::kPi / dlambda - dlambda / prj::kPi) / 2.0, a2 = a * a;
    // sin + cos - 1 without the cancellation of cos - 1 = -sin^2 / (1 + cos).
    const double g = c / (s * (1.0 - s / (1.0 + c))), p = g * (2.0 / s - 1.0), p2 = p * p;
    const double q = a2 + g;
    // Near the central meridian A grows without bound and the square roots
    // of the closed forms cancel against the terms beside them (a metre
    // from the meridian y came out kilometres off). The same quantities,
    // multiplied through by their conjugates, have no difference of large
    // terms: P^2 - G^2 = 4 G^2 (1 - sin theta) / sin^2 theta >= 0.
    const double p2_g2 = 4.0 * g * g * (1.0 - s) / (s * s), g_p2 = g - p2;
    const double root_x = std::sqrt(a2 * g_p2 * g_p2 + (p2 + a2) * p2_g2);
    const double x =
        g_p2 >= 0.0 ? pa * (a * g_p2 + root_x) / (p2 + a2) : pa * p2_g2 / (root_x - a * g_p2);
    const double root_y = std::sqrt(a2 * (p2 + 1.0 - 2.0 * g) + p2_g2);
    const double y = pa * (a2 * (2.0 * g - 1.0) + g * g) / (p * q + a * root_y);
    xy[0] = dlambda < 0.0 ? -x : x;
    xy[1] = phi < 0.0 ? -y : y;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double pa = prj::kPi * v.a, xx = x / pa, yy = y / pa;
    const double x2 = xx * xx, y2 = yy * yy, r2 = x2 + y2;
    const double c1 = -std::fabs(yy) * (1.0 + r2), c2 = c1 - 2.0 * y2 + x2;
    const double c3 = -2.0 * c1 + 1.0 + 2.0 * y2 + r2 * r2;
    const double d = y2 / c3 + (c2 / c3) * (2.0 * (c2 / c3) * (c2 / c3) - 9.0 * c1 / c3) / 27.0;
    const double a1 = (c1 - c2 * c2 / (3.0 * c3)) / c3, m1 = 2.0 * std::sqrt(std::fabs(a1) / 3.0);
    double phi = 0.0;
    if (!prj::lib_eq(m1, 0.0)) {
      const double w = prj::clamp_unit(3.0 * d / (a1 * m1));
      phi = prj::kPi * (-m1 * std::cos(std::acos(w) / 3.0 + kThirdPi) - c2 / (3.0 * c3));
      if (y < 0.0) phi = -phi;
    }
    lambda_phi[0] =
        prj::lib_eq(xx, 0.0)
            ? 0.0
            : prj::kPi * (r2 - 1.0 + std::sqrt(1.0 + 2.0 * (x2 - y2) + r2 * r2)) / (2.0 * xx);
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
