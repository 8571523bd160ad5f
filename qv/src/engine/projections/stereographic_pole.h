// The two polar stereographic variants whose scale is set by a standard
// parallel phi1, along which it is true: Stereographic_North_Pole (hemisphere
// +1) and Stereographic_South_Pole (-1). They share Stereographic's polar
// formulas; only the scale of the plane differs, kept as D0 with
// D0 / P = a m1 / t1 on the ellipsoid (t1 taken at -phi1 for the south).
// Nothing checks the sign of phi1: a parallel in the other hemisphere is
// computed by the same formulas.
#ifndef QV_PROJECTIONS_STEREOGRAPHIC_POLE_H
#define QV_PROJECTIONS_STEREOGRAPHIC_POLE_H

#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/stereographic_formulas.h"
#include "qv_spheroid_math.h"

namespace qv::prj::stereographic {

// The double block: D0, then on the ellipsoid P and the conformal series.
inline constexpr int kPoleD0 = 0;
inline constexpr int kPoleP = 1;
inline constexpr int kPoleConformal = 2;
inline constexpr int kPoleSphereCount = 1;
inline constexpr int kPoleEllipsoidCount = 20;

template <int Hemisphere>
int pole_constants(qv_constants *constants, const qv_spheroid_pair *pair, const double *parms) {
  const bool sphere = is_sphere(*pair);
  const int count = sphere ? kPoleSphereCount : kPoleEllipsoidCount;
  double *d = constants_block(constants, count);
  if (!d) return -1;
  const double h = Hemisphere, phi1 = parms[kSlotStandardParallel1], a = pair->a;
  if (sphere) {
    d[kPoleD0] = 2.0 * a * (1.0 + std::cos(std::fabs(h * kHalfPi - phi1))) / 2.0;
    return count;
  }
  // With s taken towards the own pole (h sin phi1), both hemispheres read
  // alike.
  const double e = std::sqrt(pair->e2), s = std::sin(phi1), hs = h * s;
  const double k = std::sqrt(std::pow((1.0 - e * hs) / (1.0 + e * hs), e) / (1.0 - pair->e2 * s * s));
  d[kPoleP] = polar_p(e);
  d[kPoleD0] = 2.0 * a * ((1.0 + hs) / 2.0) * d[kPoleP] * k;
  qv_chi_conformal_constants(pair->e2, d + kPoleConformal, 0);
  return count;
}

template <int Hemisphere, bool Forward>
int pole_points(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
                const double *dvals) {
  const call_constants k(dvals, pole_constants<Hemisphere>, pair, parms);
  if (!k) return 0;
  const double *d = k.dvals();
  const bool sphere = is_sphere(*pair);
  const values v{parms[kSlotCentralMeridian],
                 sphere ? d[kPoleD0] : d[kPoleD0] / d[kPoleP],
                 0.0,
                 1.0,
                 static_cast<double>(Hemisphere),
                 Hemisphere * kHalfPi,
                 pair->e2,
                 sphere,
                 d + kPoleConformal};
  return run<Forward>(v, n, xy);
}

}  // namespace qv::prj::stereographic

#endif
