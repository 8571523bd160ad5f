// Equidistant_Cylindrical_Ellipsoidal (code 43061): the equirectangular
// projection on the ellipsoid, true to scale on the parallels +-phi1, with
// y the meridian distance from the equator (the rectifying radius times the
// rectifying latitude). On the sphere it is the plain equirectangular.
#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::cylinder_values;

// The double block: P = a cos phi1, then on the ellipsoid w(phi1) (P / w1
// is the radius N(phi1) cos phi1 of the standard parallel), the rectifying
// radius and the rectifying-latitude series.
constexpr int kP = 0;
constexpr int kW1 = 1;
constexpr int kRectifyingRadius = 2;
constexpr int kRectifying = 3;
// The series block holds the forward series, then the inverse's seven.
constexpr int kRectifyingInverse = kRectifying + 7;
constexpr int kSphereCount = 1;
constexpr int kEllipsoidCount = 21;

int qv_prj_equidistant_cylindrical_ellipsoidal_constants(qv_constants *constants,
                                                         const qv_spheroid_pair *pair,
                                                         const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double phi1 = parms[prj::kSlotStandardParallel1];
  const bool equator = phi1 == 0.0 || std::fabs(phi1) <= 0x1p-48;
  d[kP] = equator ? pair->a : pair->a * std::cos(phi1);
  if (sphere) return count;
  d[kW1] = equator ? 1.0 : qv_w(pair->e2, phi1);
  d[kRectifyingRadius] = qv_rect_r(pair->a, pair->e2);
  qv_mu_rectifying_constants(pair->e2, d + kRectifying, 0);
  return count;
}

struct equidistant_cylindrical_ellipsoidal {
  static constexpr qv_prj_constants_fn constants =
      qv_prj_equidistant_cylindrical_ellipsoidal_constants;
  static double x_scale(const cylinder_values &v) {
    return v.sphere ? v.d[kP] : v.d[kP] / v.d[kW1];
  }
  // Below the series switch and inside the poles the rectifying series is
  // summed here (the sum the library call takes); the poles and flatter
  // figures take the library's forms.
  static bool in_series(const cylinder_values &v, double angle) {
    return v.e2 < math::kSeriesSwitch && std::fabs(angle) < prj::kInsidePoles;
  }
  // The series scale their sine and cosine by coefficients under 0.003:
  // the lean ones move the latitude by far less than a unit.
  static double series(double x, const double *k) {
    const prj::sin_cos p = prj::lean_sin_cos(x);
    return x + prj::harmonic_series(p.sin, p.cos, k);
  }
  static double y(const cylinder_values &v, double phi) {
    if (v.sphere) return v.a * phi;
    if (in_series(v, phi)) return v.d[kRectifyingRadius] * series(phi, v.d + kRectifying);
    return v.d[kRectifyingRadius] * qv_phi_to_mu_wconst(v.e2, phi, v.d + kRectifying);
  }
  static double phi(const cylinder_values &v, double y) {
    if (v.sphere) return y / v.a;
    const double mu = y / v.d[kRectifyingRadius];
    if (in_series(v, mu)) return series(mu, v.d + kRectifyingInverse);
    return qv_mu_to_phi_wconst(v.e2, mu, v.d + kRectifying);
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_equidistant_cylindrical_ellipsoidal_vector = {
    .code = 43061,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Cylindrical_Ellipsoidal"),
    .fwd = prj::cylinder_fwd<equidistant_cylindrical_ellipsoidal>,
    .inv = prj::cylinder_inv<equidistant_cylindrical_ellipsoidal>,
    .constants = qv_prj_equidistant_cylindrical_ellipsoidal_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
