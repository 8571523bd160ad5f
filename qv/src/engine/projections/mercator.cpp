// Mercator (code 43004): the normal conformal cylinder, true to scale on the
// parallels +-phi1, on the sphere and, through the conformal latitude, on
// the ellipsoid. Other projections (the conic's cylindrical limit, the
// auxiliary-sphere variant) run these routines through the vector, so they
// read only the central meridian and the first standard parallel of the
// parameter array.
#include <algorithm>
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;

// The double block: the scale k on the equator, the radius a k, then (on
// the ellipsoid) the conformal-latitude series in both directions.
constexpr int kScale = 0;
constexpr int kRadius = 1;
constexpr int kConformal = 2;
constexpr int kSphereCount = 2;
constexpr int kEllipsoidCount = 20;

int qv_prj_mercator_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                              const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  // Any parallel is accepted: there is no pole test.
  const double phi1 = parms[prj::kSlotStandardParallel1];
  d[kScale] = sphere ? std::cos(phi1) : std::cos(phi1) / qv_w(pair->e2, phi1);
  d[kRadius] = pair->a * d[kScale];
  if (!sphere) qv_chi_conformal_constants(pair->e2, d + kConformal, 0);
  return count;
}

// What every point of a call reads.
struct mercator_values {
  double radius, lambda0, e2;
  bool sphere;
  const double *conformal;
};

auto values_of(const qv_spheroid_pair *pair, const double *parms) {
  return [pair, parms](const double *d) {
    return mercator_values{d[kRadius], parms[prj::kSlotCentralMeridian], pair->e2,
                           prj::is_sphere(*pair), d + kConformal};
  };
}

// ln tan(pi/4 + chi/2) from the sine and cosine of phi. Inside the poles
// it is taken from the sine and cosine of chi; the pole guard (and anything
// past it) keeps the tangent form, which gives the pole its finite value.
double isometric_latitude(const mercator_values &m, double phi, const prj::sin_cos &of_phi) {
  if (std::fabs(phi) < prj::kInsidePoles)
    return prj::isometric(
        prj::conformal_sin_cos(m.e2, phi, m.sphere ? nullptr : m.conformal, of_phi));
  phi = prj::pole_guard(phi);
  const double chi = m.sphere ? phi : qv_phi_to_chi_wconst(m.e2, phi, m.conformal);
  return std::log(std::tan(chi / 2.0 + prj::kQuarterPi));
}

// The points go in blocks, every latitude's sincos first and then the rest,
// so that the independent calls of a block overlap.
int qv_prj_mercator_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                        const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_mercator_constants, pair, parms);
  if (!k) return 0;
  const mercator_values m = values_of(pair, parms)(k.dvals());
  constexpr int kBlock = 64;
  prj::sin_cos of_phi[kBlock];
  for (int start = 0; start < n; start += kBlock) {
    const int count = std::min(kBlock, n - start);
    double(*block)[2] = xy + start;
    for (int i = 0; i < count; ++i) of_phi[i] = prj::sin_cos_of(block[i][1]);
    for (int i = 0; i < count; ++i) {
      double *p = block[i];
      p[0] = m.radius * prj::delta(p[0] - m.lambda0);
      p[1] = m.radius * isometric_latitude(m, p[1], of_phi[i]);
    }
  }
  return prj::all_of(n);
}

int qv_prj_mercator_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                        const int *, const double *dvals) {
  return prj::transform_each(dvals, qv_prj_mercator_constants, pair, parms, n, xy,
                             values_of(pair, parms), [](const mercator_values &m, double *p) {
                               const double chi =
                                   prj::kHalfPi - 2.0 * std::atan(std::exp(-p[1] / m.radius));
                               p[1] = m.sphere ? chi : qv_chi_to_phi_wconst(m.e2, chi, m.conformal);
                               p[0] = prj::delta(p[0] / m.radius + m.lambda0);
                             });
}

// Only these slots matter; the others are not used by the projection.
constexpr int kCompared[] = {0, 1, 2, 3};

}  // namespace

extern "C" const qv_prj_vector qv_prj_mercator_vector = {
    .code = 43004,
    .reserved = 0,
    QV_MAKER_IDENTITY("Mercator"),
    .fwd = qv_prj_mercator_fwd,
    .inv = qv_prj_mercator_inv,
    .constants = qv_prj_mercator_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndParallel>,
    .comp = qv::prj::compare_slots<kCompared>,
    .parm = nullptr};
