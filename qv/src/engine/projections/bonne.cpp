// Bonne (code 43024): the equal-area pseudoconic projection with
// concentric circular parallels, true to scale along the standard parallel
// phi1 and every parallel, on the sphere of radius a or the ellipsoid. With
// phi1 on the equator it is the sinusoidal.
#include <cmath>

#include "qv/src/engine/math/aux_latitudes_internal.h"
#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/series_sin_cos_of.h"
#include "qv/src/engine/projections/world_projection.h"
#include "qv_complex_math.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::world_values;

// tan phi1, then on the ellipsoid N(phi1), the rectifying radius, the
// meridian distance M1 of phi1 and the rectifying-latitude series.
constexpr int kTanPhi1 = 0;
constexpr int kN1 = 1;
constexpr int kRectifyingRadius = 2;
constexpr int kM1 = 3;
constexpr int kRectifying = 4;
constexpr int kInverseSeries = 7;  // after the forward series' seven
constexpr int kSphereCount = 1;
constexpr int kEllipsoidCount = 22;

double phi1_of(const world_values &v) { return v.parms[prj::kSlotStandardParallel1]; }

// The standard parallel on the equator: the sinusoidal.
bool sinusoidal_case(double phi1) { return std::fabs(phi1) <= 0x1p-48; }

int qv_prj_bonne_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                           const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double phi1 = parms[prj::kSlotStandardParallel1];
  d[kTanPhi1] = std::tan(phi1);
  if (sphere) return count;
  qv_mu_rectifying_constants(pair->e2, d + kRectifying, 0);
  d[kN1] = qv_n(pair->a, pair->e2, phi1);
  d[kRectifyingRadius] = qv_rect_r(pair->a, pair->e2);
  d[kM1] = d[kRectifyingRadius] * qv_phi_to_mu_wconst(pair->e2, phi1, d + kRectifying);
  return count;
}

// The radius of curvature in the prime vertical.
double prime_vertical(const world_values &v, double phi) {
  return v.sphere ? v.a : qv_n(v.a, v.e2, phi);
}

// Below the series switch and inside the poles the rectifying series is
// summed here (the sum the library call takes).
bool in_series(const world_values &v, double angle) {
  return v.e2 < math::kSeriesSwitch && std::fabs(angle) < prj::kInsidePoles;
}

struct bonne {
  static constexpr qv_prj_constants_fn constants = qv_prj_bonne_constants;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double phi1 = phi1_of(v);
    if (sinusoidal_case(phi1)) {
      xy[0] = prime_vertical(v, phi) * dlambda * std::cos(phi);
      xy[1] = v.sphere ? v.a * phi : qv_q(v.a, v.e2, phi);
      return;
    }
    // The apex's distance from the standard parallel, and rho of phi.
    const double apex = v.sphere ? v.a / v.d[kTanPhi1] : v.d[kN1] / v.d[kTanPhi1];
    double rho, parallel;
    if (v.sphere) {
      rho = v.a * (1.0 / v.d[kTanPhi1] + phi1 - phi);
      parallel = v.a * std::cos(phi);
    } else {
      // One sine and cosine for N(phi), the parallel and the series, which
      // is summed here below the switch and inside the poles.
      const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
      const double mu =
          in_series(v, phi)
              ? phi + prj::harmonic_series(sin_phi, cos_phi, v.d + kRectifying)
              : math::phi_to_mu_wconst(v.e2, phi, sin_phi, cos_phi, v.d + kRectifying);
      rho = apex + v.d[kM1] - v.d[kRectifyingRadius] * mu;
      parallel = v.a / std::sqrt(1.0 - v.e2 * sin_phi * sin_phi) * cos_phi;
    }
    // A pole is a point of the meridian, the apex itself when phi1 is that
    // pole (rho 0, where the angle would be 0 / 0).
    if (prj::at_pole(phi)) {
      xy[0] = 0.0;
      xy[1] = apex - rho;
      return;
    }
    const prj::sin_cos e = prj::sincos_of(parallel * dlambda / rho);
    xy[0] = rho * e.sin;
    xy[1] = apex - rho * e.cos;
  }
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double phi1 = phi1_of(v);
    double phi, lambda = 0.0;
    if (sinusoidal_case(phi1)) {
      phi = v.sphere ? y / v.a : qv_mu_to_phi(v.e2, y / v.d[kRectifyingRadius]);
      if (!prj::at_pole(phi)) lambda = x / (prime_vertical(v, phi) * std::cos(phi));
    } else {
      const double apex = v.sphere ? v.a / v.d[kTanPhi1] : v.d[kN1] / v.d[kTanPhi1];
      const double f = apex - y;
      const bool south = phi1 < 0.0;
      double rho = prj::radius_of(x, f);
      if (south) rho = -rho;
      if (v.sphere) {
        phi = 1.0 / v.d[kTanPhi1] + phi1 - rho / v.a;
      } else {
        const double mu = (apex + v.d[kM1] - rho) / v.d[kRectifyingRadius];
        phi = in_series(v, mu) ? prj::series_latitude(mu, v.d + kRectifying + kInverseSeries)
                               : qv_mu_to_phi_wconst(v.e2, mu, v.d + kRectifying);
      }
      if (!prj::at_pole(phi)) {
        const double angle = south ? prj::angle_of(-x, -f) : prj::angle_of(x, f);
        // N(phi) and the parallel from one sine and cosine.
        const prj::sin_cos p = prj::sincos_of(phi);
        const double parallel =
            v.sphere ? v.a * p.cos : v.a / std::sqrt(1.0 - v.e2 * p.sin * p.sin) * p.cos;
        lambda = rho * angle / parallel;
      }
    }
    lambda_phi[0] = prj::snap_to_pi(lambda);
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_bonne_vector = {
    .code = 43024,
    .reserved = 0,
    QV_MAKER_IDENTITY("Bonne"),
    .fwd = prj::world_fwd<bonne>,
    .inv = prj::world_inv<bonne>,
    .constants = qv_prj_bonne_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = nullptr,
    .parm = nullptr};
