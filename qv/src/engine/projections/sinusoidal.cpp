// Sinusoidal (code 43008): the equal-area projection true to scale along
// every parallel and the central meridian, on the sphere of radius a or on
// the ellipsoid, where y is the meridian distance from the equator.
#include <cmath>

#include "qv/src/engine/math/aux_latitudes_internal.h"
#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/series_sin_cos_of.h"
#include "qv/src/engine/projections/world_projection.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::world_values;

// Ellipsoid only (the sphere makes no block): the rectifying radius, then
// the rectifying-latitude series.
constexpr int kRectifyingRadius = 0;
constexpr int kRectifying = 1;
constexpr int kRectifyingInverse = kRectifying + 7;  // after the forward's seven
constexpr int kEllipsoidCount = 19;

int qv_prj_sinusoidal_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                const double *) {
  if (prj::is_sphere(*pair)) return 0;
  double *d = prj::constants_block(constants, kEllipsoidCount);
  if (!d) return -1;
  d[kRectifyingRadius] = qv_rect_r(pair->a, pair->e2);
  qv_mu_rectifying_constants(pair->e2, d + kRectifying, 0);
  return kEllipsoidCount;
}

struct sinusoidal {
  static constexpr qv_prj_constants_fn constants = qv_prj_sinusoidal_constants;
  static bool needs_block(const qv_spheroid_pair &pair) { return !prj::is_sphere(pair); }
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    if (v.sphere) {
      xy[0] = v.a * dlambda * std::cos(phi);
      xy[1] = v.a * phi;
      return;
    }
    // One sine and cosine for N(phi), the parallel and the series.
    const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
    xy[0] = v.a / std::sqrt(1.0 - v.e2 * sin_phi * sin_phi) * dlambda * cos_phi;
    xy[1] = v.d[kRectifyingRadius] *
            math::phi_to_mu_wconst(v.e2, phi, sin_phi, cos_phi, v.d + kRectifying);
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    if (v.sphere) {
      const double phi = y / v.a;
      lambda_phi[0] = prj::at_pole(phi) ? 0.0 : prj::snap_to_pi(x / (v.a * std::cos(phi)));
      lambda_phi[1] = phi;
      return;
    }
    // Below the series switch and inside the poles the rectifying series is
    // summed here, and N(phi) and the parallel take one sine and cosine.
    const double mu = y / v.d[kRectifyingRadius];
    if (v.e2 < math::kSeriesSwitch && std::fabs(mu) < prj::kInsidePoles) {
      const double phi = prj::series_latitude(mu, v.d + kRectifyingInverse);
      double lambda = 0.0;
      if (!prj::at_pole(phi)) {
        const prj::sin_cos p = prj::sincos_of(phi);
        lambda = prj::snap_to_pi(x * std::sqrt(1.0 - v.e2 * p.sin * p.sin) / (v.a * p.cos));
      }
      lambda_phi[0] = lambda;
      lambda_phi[1] = phi;
      return;
    }
    const double phi = qv_mu_to_phi_wconst(v.e2, mu, v.d + kRectifying);
    lambda_phi[0] = prj::at_pole(phi) ? 0.0 : prj::snap_to_pi(x / (qv_n(v.a, v.e2, phi) * std::cos(phi)));
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_sinusoidal_vector = {
    .code = 43008,
    .reserved = 0,
    QV_MAKER_IDENTITY("Sinusoidal"),
    .fwd = prj::world_fwd<sinusoidal>,
    .inv = prj::world_inv<sinusoidal>,
    .constants = qv_prj_sinusoidal_constants,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
