// Equidistant_Conic (code 43027): the cone whose meridians keep true
// distances, with one or two standard parallels and a latitude of origin,
// on the sphere and, through the rectifying latitude (meridian distance
// M = Rr mu), on the ellipsoid. Parallels symmetric about the equator
// flatten it into the equidistant cylindrical projection true along the
// first parallel, the latitude of origin at y = 0.
//
// The double block: n, G, rho0 and on the ellipsoid Rr and the rectifying
// series from slot 4; the cylinder's a m1, then on the ellipsoid M0, Rr
// and the series from slot 3.
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/plain_conic.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"

namespace {
using namespace qv;
using prj::plain_conic::kSlotOrigin;
using prj::plain_conic::kSlotStandardParallel2;

constexpr int kN = 0, kG = 1, kRho0 = 2, kConeRr = 3, kConeSeries = 4;
constexpr int kScale = 0, kM0 = 1, kCylinderRr = 2, kCylinderSeries = 3;
constexpr int kSeriesCount = 18;

int qv_prj_equidistant_conic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                       const double *parms) {
  const bool cylinder = prj::plain_conic::symmetric_parallels(parms);
  const bool sphere = prj::is_sphere(*pair);
  const int count = cylinder ? (sphere ? 1 : kCylinderSeries + kSeriesCount)
                             : (sphere ? 3 : kConeSeries + kSeriesCount);
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2;
  const double phi1 = parms[prj::kSlotStandardParallel1], phi2 = parms[kSlotStandardParallel2];
  const double phi0 = parms[kSlotOrigin];
  auto m = [&](double phi) { return std::cos(phi) / qv_w(e2, phi); };
  if (cylinder) {
    if (sphere) {
      d[kScale] = a * std::cos(phi1);
      return count;
    }
    double *series = d + kCylinderSeries;
    qv_mu_rectifying_constants(e2, series, 0);
    const double rr = qv_rect_r(a, e2);
    d[kScale] = a * m(phi1);
    d[kM0] = rr * qv_phi_to_mu_wconst(e2, phi0, series);
    d[kCylinderRr] = rr;
    return count;
  }
  if (sphere) {
    const double n = prj::lib_eq(phi1, phi2) ? std::sin(phi1)
                                             : (std::cos(phi1) - std::cos(phi2)) / (phi2 - phi1);
    const double g = std::cos(phi1) / n + phi1;
    d[kN] = n;
    d[kG] = g;
    d[kRho0] = a * (g - phi0);
    return count;
  }
  double *series = d + kConeSeries;
  qv_mu_rectifying_constants(e2, series, 0);
  const double rr = qv_rect_r(a, e2);
  auto meridian = [&](double phi) { return rr * qv_phi_to_mu_wconst(e2, phi, series); };
  const double m0 = meridian(phi0), m1_distance = meridian(phi1), m2_distance = meridian(phi2);
  const double m1 = m(phi1), m2 = m(phi2);
  const double n = prj::lib_eq(m1_distance, m2_distance)
                       ? std::sin(phi1)
                       : a * (m1 - m2) / (m2_distance - m1_distance);
  const double g = m1 / n + m1_distance / a;
  d[kN] = n;
  d[kG] = g;
  d[kRho0] = a * g - m0;
  d[kConeRr] = rr;
  return count;
}

// What every point of one call reads.
struct eqdc_values {
  double a, e2, lambda0, phi0;
  bool sphere, cylinder;
  bool series_below_switch;
  const double *d;
  const double *series() const { return d + (cylinder ? kCylinderSeries : kConeSeries); }
  double rr() const { return d[cylinder ? kCylinderRr : kConeRr]; }
  // The meridian distance from the equator, and its latitude. Below the
  // series switch and inside the poles the forward series is summed here
  // from one sincos of phi (the sum qv_phi_to_mu_wconst takes).
  double meridian(double phi) const {
    if (sphere) return a * phi;
    if (series_below_switch && std::fabs(phi) < prj::kInsidePoles) {
      const prj::sin_cos p = prj::sincos_of(phi);
      return rr() * (phi + prj::harmonic_series(p.sin, p.cos, series()));
    }
    return rr() * qv_phi_to_mu_wconst(e2, phi, series());
  }
  double latitude(double distance) const {
    return sphere ? distance / a : qv_mu_to_phi_wconst(e2, distance / rr(), series());
  }
};

void forward_point(const eqdc_values &v, double *p) {
  const double dlambda = prj::delta(p[0] - v.lambda0);
  if (v.cylinder) {
    const double y = v.sphere ? v.a * (p[1] - v.phi0) : v.meridian(p[1]) - v.d[kM0];
    p[0] = v.d[kScale] * dlambda;
    p[1] = y;
    return;
  }
  const double rho = v.a * v.d[kG] - v.meridian(p[1]);
  prj::plain_conic::place(v.d[kN], v.d[kRho0], rho, dlambda, p);
}

void inverse_point(const eqdc_values &v, double *p) {
  if (v.cylinder) {
    const double phi = v.sphere ? p[1] / v.a + v.phi0 : v.latitude(p[1] + v.d[kM0]);
    p[0] = prj::delta(p[0] / v.d[kScale] + v.lambda0);
    p[1] = phi;
    return;
  }
  const double n = v.d[kN];
  prj::plain_conic::polar_point q = prj::plain_conic::polar_of(n, v.d[kRho0], p[0], p[1]);
  // The apex is on the central meridian.
  if (prj::lib_eq(q.rho, 0.0)) q.theta = 0.0;
  const double rho = n < 0.0 ? -q.rho : q.rho;
  p[1] = v.latitude(v.a * v.d[kG] - rho);
  p[0] = prj::delta(q.theta / n + v.lambda0);
}

template <void (*Step)(const eqdc_values &, double *)>
int equidistant_conic(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                      const int *, const double *dvals) {
  return prj::transform_each(
      dvals, qv_prj_equidistant_conic_constants, pair, parms, n, xy,
      [&](const double *d) {
        return eqdc_values{pair->a,
                           pair->e2,
                           parms[prj::kSlotCentralMeridian],
                           parms[kSlotOrigin],
                           prj::is_sphere(*pair),
                           prj::plain_conic::symmetric_parallels(parms),
                           pair->e2 < math::kSeriesSwitch,
                           d};
      },
      [](const eqdc_values &v, double *p) { Step(v, p); });
}

constexpr auto qv_prj_equidistant_conic_fwd = equidistant_conic<forward_point>;
constexpr auto qv_prj_equidistant_conic_inv = equidistant_conic<inverse_point>;

// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 2, 6};
}  // namespace

extern "C" const qv_prj_vector qv_prj_equidistant_conic_vector = {
    .code = 43027,
    .reserved = 0,
    QV_MAKER_IDENTITY("Equidistant_Conic"),
    .fwd = qv_prj_equidistant_conic_fwd,
    .inv = qv_prj_equidistant_conic_inv,
    .constants = qv_prj_equidistant_conic_constants,
    .valid = qv::prj::valid_with_a_standard_parallel<qv::prj::kMeridianAndOrigin>,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = nullptr};
