// Mercator (code 43004): the normal conformal cylinder, true to scale on the
// parallels +-phi1, on the sphere and, through the conformal latitude, on
// the ellipsoid. Lambert_Conformal_Conic and Mercator_Auxiliary_Sphere hand
// their cylindrical cases to these routines, so they read only the central
// meridian and the first standard parallel of the parameter array.
#include <cmath>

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

int qv_prj_mercator_constants(qv_constants *constants, const qv_spheroid_pair *pair, const double *parms) {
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

int qv_prj_mercator_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
                 const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_mercator_constants, pair, parms);
  if (!k) return 0;
  const double *d = k.dvals();
  const double radius = d[kRadius], lambda0 = parms[prj::kSlotCentralMeridian];
  const bool sphere = prj::is_sphere(*pair);
  for (int i = 0; i < n; ++i) {
    // The guard keeps the pole's logarithm finite.
    const double phi = prj::pole_guard(xy[i][1]);
    const double chi = sphere ? phi : qv_phi_to_chi_wconst(pair->e2, phi, d + kConformal);
    xy[i][0] = radius * prj::delta(xy[i][0] - lambda0);
    xy[i][1] = radius * std::log(std::tan(chi / 2.0 + prj::kQuarterPi));
  }
  return prj::all_of(n);
}

int qv_prj_mercator_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
                 const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_mercator_constants, pair, parms);
  if (!k) return 0;
  const double *d = k.dvals();
  const double radius = d[kRadius], lambda0 = parms[prj::kSlotCentralMeridian];
  const bool sphere = prj::is_sphere(*pair);
  for (int i = 0; i < n; ++i) {
    const double chi = prj::kHalfPi - 2.0 * std::atan(std::exp(-xy[i][1] / radius));
    xy[i][1] = sphere ? chi : qv_chi_to_phi_wconst(pair->e2, chi, d + kConformal);
    xy[i][0] = prj::delta(xy[i][0] / radius + lambda0);
  }
  return prj::all_of(n);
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
