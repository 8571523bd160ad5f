// Cylindrical_Equal_Area (code 43034): Lambert's equal-area cylinder, true
// to scale on the parallels +-phi1, on the sphere and, through the authalic
// latitude, on the ellipsoid. A standard parallel at a pole has no cylinder.
#include <cmath>

#include "qv/src/engine/projections/normal_cylinder.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::cylinder_values;

// The double block: the x scale a k0, the y scale (a / cos phi1 on the
// sphere, R^2 / (a k0) with R the authalic radius on the ellipsoid), then
// on the ellipsoid the authalic-latitude series.
constexpr int kXScale = 0;
constexpr int kYScale = 1;
constexpr int kAuthalic = 2;
constexpr int kSphereCount = 2;
constexpr int kEllipsoidCount = 20;

bool parallel_at_pole(const double *parms) {
  return prj::at_pole(parms[prj::kSlotStandardParallel1]);
}

int qv_prj_cylindrical_eqarea_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                        const double *parms) {
  if (parallel_at_pole(parms)) return -1;
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, phi1 = parms[prj::kSlotStandardParallel1];
  if (sphere) {
    d[kXScale] = a * std::cos(phi1);
    d[kYScale] = a / std::cos(phi1);
    return count;
  }
  d[kXScale] = a * std::cos(phi1) / qv_w(pair->e2, phi1);
  const double r = qv_auth_r(a, pair->e2);
  d[kYScale] = r * r / d[kXScale];
  qv_beta_authalic_constants(pair->e2, d + kAuthalic, 0);
  return count;
}

struct cylindrical_eqarea {
  static constexpr qv_prj_constants_fn constants = qv_prj_cylindrical_eqarea_constants;
  // Refused before any point is read, with or without a block.
  static bool refuses(const double *parms) { return parallel_at_pole(parms); }
  static double x_scale(const cylinder_values &v) { return v.d[kXScale]; }
  static double y(const cylinder_values &v, double phi) {
    const double beta = v.sphere ? phi : qv_phi_to_beta_wconst(v.e2, phi, v.d + kAuthalic);
    return v.d[kYScale] * std::sin(beta);
  }
  static double phi(const cylinder_values &v, double y) {
    double s = y / v.d[kYScale];
    // Past the poles as the pole; NaN stays NaN.
    if (std::fabs(s) > 1.0) s = s > 0.0 ? 1.0 : -1.0;
    if (s == 0.0 || std::fabs(s) <= 0x1p-48) return 0.0;
    if (prj::lib_eq(std::fabs(s), 1.0)) return s > 0.0 ? prj::kHalfPi : -prj::kHalfPi;
    const double beta = std::asin(s);
    return v.sphere ? beta : qv_beta_to_phi_wconst(v.e2, beta, v.d + kAuthalic);
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_cylindrical_eqarea_vector = {
    .code = 43034,
    .reserved = 0,
    QV_MAKER_IDENTITY("Cylindrical_Equal_Area"),
    .fwd = prj::cylinder_fwd<cylindrical_eqarea>,
    .inv = prj::cylinder_inv<cylindrical_eqarea>,
    .constants = qv_prj_cylindrical_eqarea_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
