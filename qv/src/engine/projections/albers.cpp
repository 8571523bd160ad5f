// Albers (code 43007): the equal-area cone with one or two standard
// parallels and a latitude of origin, on the sphere and, through the
// authalic latitude, on the ellipsoid. Parallels symmetric about the
// equator (or a cone constant of nil) flatten it into the normal
// cylindrical equal-area projection at the mean of their absolute values;
// symmetric parallels at the poles are refused.
//
// The double block: rho0, C, n, then qp on the ellipsoid's cone, or the
// cylinder's factors from slot 3 (sphere) or 4 (ellipsoid); on the
// ellipsoid the authalic-latitude series from slot 7.
#include <algorithm>
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/plain_conic.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
using math::negligible;
using prj::plain_conic::kSlotOrigin;
using prj::plain_conic::kSlotStandardParallel2;

constexpr int kRho0 = 0, kC = 1, kN = 2, kQp = 3;
constexpr int kSphereCylinder = 3, kEllipsoidCylinder = 4;
constexpr int kAuthalic = 7;
constexpr int kSphereCount = 6, kEllipsoidCount = kAuthalic + 18;

bool refused(const double *parms) {
  return prj::plain_conic::symmetric_parallels(parms) && prj::at_pole(parms[3]);
}

int qv_prj_albers_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                            const double *parms) {
  if (refused(parms)) return -1;
  const bool cylinder = prj::plain_conic::symmetric_parallels(parms);
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2;
  const double phi1 = parms[prj::kSlotStandardParallel1], phi2 = parms[kSlotStandardParallel2];
  const double phi0 = parms[kSlotOrigin];
  const double phis = (std::fabs(phi1) + std::fabs(phi2)) / 2.0;
  if (sphere) {
    const double n = cylinder ? 0.0 : (std::sin(phi1) + std::sin(phi2)) / 2.0;
    if (negligible(n)) {
      d[kSphereCylinder] = a * std::cos(phis);
      d[kSphereCylinder + 1] = a / std::cos(phis);
      d[kSphereCylinder + 2] = std::sin(phi0);
      return count;
    }
    const double c = std::cos(phi1) * std::cos(phi1) + 2.0 * n * std::sin(phi1);
    d[kRho0] = a * std::sqrt(c - 2.0 * n * std::sin(phi0)) / n;
    d[kC] = c;
    d[kN] = n;
    return count;
  }
  double *authalic = d + kAuthalic;
  qv_beta_authalic_constants(e2, authalic, 0);
  auto sin_beta = [&](double phi) { return std::sin(qv_phi_to_beta_wconst(e2, phi, authalic)); };
  double n = 0.0, c = 0.0, q0 = 0.0, qp = 0.0;
  if (!cylinder) {
    const double e = std::sqrt(e2);
    qp = 1.0 - (1.0 - e2) / (2.0 * e) * std::log((1.0 - e) / (1.0 + e));
    const double q1 = qp * sin_beta(phi1), q2 = qp * sin_beta(phi2);
    q0 = qp * sin_beta(phi0);
    double m1 = std::cos(phi1) / qv_w(e2, phi1), m2 = std::cos(phi2) / qv_w(e2, phi2);
    if (prj::lib_eq(q1, q2)) {
      n = std::sin(phi1);
    } else {
      if (prj::lib_eq(m1, m2)) {
        auto m = [&](double phi) {
          const double s = std::sin(phi);
          return std::sqrt(1.0 - s * s) / qv_w(e2, phi);
        };
        m1 = m(phi1);
        m2 = m(phi2);
      }
      n = (m1 * m1 - m2 * m2) / (q2 - q1);
    }
    c = m1 * m1 + n * q1;
  }
  if (negligible(n)) {
    const double ms = std::cos(phis) / qv_w(e2, phis), rq = qv_auth_r(a, e2);
    d[kEllipsoidCylinder] = a * ms;
    d[kEllipsoidCylinder + 1] = rq * (rq / a) / ms;
    d[kEllipsoidCylinder + 2] = sin_beta(phi0);
    return count;
  }
  d[kRho0] = a * std::sqrt(c - n * q0) / n;
  d[kC] = c;
  d[kN] = n;
  d[kQp] = qp;
  return count;
}

// What every point of one call reads.
struct albers_values {
  double a, e2, lambda0;
  bool sphere, series_below_switch;
  const double *d;
  bool cylinder() const { return negligible(d[kN]); }
  // The cylinder's x and y factors and the sine of the origin's latitude.
  const double *cylinder_factors() const {
    return d + (sphere ? kSphereCylinder : kEllipsoidCylinder);
  }
  // sin phi on the sphere, sin beta on the ellipsoid: below the series
  // switch and inside the poles from one sincos of phi and the authalic
  // series, with no call for beta and none for its sine.
  double sine(double phi) const {
    if (sphere) return std::sin(phi);
    if (series_below_switch && std::fabs(phi) < prj::kInsidePoles)
      return prj::series_sin_cos(prj::sincos_of(phi), d + kAuthalic).sin;
    return std::sin(qv_phi_to_beta_wconst(e2, phi, d + kAuthalic));
  }
  // The latitude of that sine.
  double latitude(double s) const {
    if (std::fabs(s) > 1.0) s = s > 0.0 ? 1.0 : -1.0;
    if (negligible(s)) return 0.0;
    if (prj::lib_eq(std::fabs(s), 1.0)) return s > 0.0 ? prj::kHalfPi : -prj::kHalfPi;
    const double angle = std::asin(s);
    return sphere ? angle : qv_beta_to_phi_wconst(e2, angle, d + kAuthalic);
  }
  // q = K sin: K = 2 on the sphere, qp on the ellipsoid.
  double k() const { return sphere ? 2.0 : d[kQp]; }
};

void forward_point(const albers_values &v, double *p) {
  const double dlambda = prj::delta(p[0] - v.lambda0);
  const double s = v.sine(p[1]);
  if (v.cylinder()) {
    const double *f = v.cylinder_factors();
    p[0] = f[0] * dlambda;
    p[1] = f[1] * (s - f[2]);
    return;
  }
  const double n = v.d[kN];
  // C - nq is never negative in exact arithmetic; rounding at the far pole
  // must not make the root NaN.
  const double rho = v.a * std::sqrt(std::max(0.0, v.d[kC] - n * v.k() * s)) / n;
  prj::plain_conic::place(n, v.d[kRho0], rho, dlambda, p);
}

void inverse_point(const albers_values &v, double *p) {
  double dlambda, s;
  if (v.cylinder()) {
    const double *f = v.cylinder_factors();
    dlambda = p[0] / f[0];
    s = p[1] / f[1] + f[2];
  } else {
    const double n = v.d[kN];
    const prj::plain_conic::polar_point q = prj::plain_conic::polar_of(n, v.d[kRho0], p[0], p[1]);
    const double r = q.rho * n / v.a;
    s = (v.d[kC] - r * r) / n / v.k();
    dlambda = q.theta / n;
  }
  p[1] = v.latitude(s);
  const double lambda = prj::delta(dlambda + v.lambda0);
  p[0] = negligible(lambda) ? 0.0 : lambda;
}

template <void (*Step)(const albers_values &, double *)>
int albers(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
           const double *dvals) {
  if (refused(parms)) return 0;
  return prj::transform_each(
      dvals, qv_prj_albers_constants, pair, parms, n, xy,
      [&](const double *d) {
        return albers_values{pair->a,
                             pair->e2,
                             parms[prj::kSlotCentralMeridian],
                             prj::is_sphere(*pair),
                             pair->e2 < math::kSeriesSwitch,
                             d};
      },
      [](const albers_values &v, double *p) { Step(v, p); });
}

constexpr auto qv_prj_albers_fwd = albers<forward_point>;
constexpr auto qv_prj_albers_inv = albers<inverse_point>;

// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 2, 6};
}  // namespace

extern "C" const qv_prj_vector qv_prj_albers_vector = {
    .code = 43007,
    .reserved = 0,
    QV_MAKER_IDENTITY("Albers"),
    .fwd = qv_prj_albers_fwd,
    .inv = qv_prj_albers_inv,
    .constants = qv_prj_albers_constants,
    .valid = qv::prj::valid_with_a_standard_parallel<qv::prj::kMeridianAndOrigin>,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = nullptr};
