// Ney_Modified_Conic (code 43062): the radii of the conformal conic's
// parallels with the longitude difference itself (signed as the cone) as
// the polar angle about the apex, so that the meridians radiate at their
// true angles; not conformal. Both parallels at one pole go to
// Stereographic exactly as the conformal conic hands them; parallels
// symmetric about the equator, or one at a pole alone, are refused.
#include <cmath>

#include "qv/src/engine/projections/conformal_conic.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {
using namespace qv;
using prj::conic::setting;

int qv_prj_neys_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                          const double *parms) {
  switch (prj::conic::setting_of(parms)) {
    case setting::stereographic:
      return prj::conic::stereographic_constants(constants, pair, parms);
    case setting::cone:
      return prj::conic::cone_constants(constants, pair, parms);
    default:
      return -1;
  }
}

// The modified cone's polar angle: dlambda with the cone's sign, whose
// quadrant angles have exact sines and cosines.
struct true_angle {
  static double of(const prj::conic::cone_values &v, double dlambda) {
    return v.n >= 0.0 ? dlambda : -dlambda;
  }
  static double back(const prj::conic::cone_values &v, double theta) { return of(v, theta); }
  // qv_sin and qv_cos for the theta of the forward, which delta keeps in
  // [-pi, pi] already: their reduction (two remainders a point) is left
  // out, their quadrant values and their signs of zero kept.
  static prj::sin_cos sin_cos(double theta) {
    const double c = std::fabs(theta), sign = theta >= 0.0 ? 1.0 : -1.0;
    if (prj::lib_eq(c, prj::kHalfPi)) return {sign, 0.0};
    if (prj::lib_eq(c, prj::kPi)) return {0.0, -1.0};
    const prj::sin_cos r = prj::reduced_sin_cos(c);
    return {r.sin * sign, r.cos};
  }
};

template <bool Forward>
int neys(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *ivals,
         const double *dvals) {
  const setting s = prj::conic::setting_of(parms);
  if (s != setting::stereographic && s != setting::cone) return 0;
  const prj::call_constants k(dvals, qv_prj_neys_constants, pair, parms);
  if (!k) return 0;
  if (s == setting::stereographic)
    return Forward ? prj::conic::stereographic_forward(pair, parms, n, xy, ivals, k.dvals())
                   : prj::conic::stereographic_inverse(pair, parms, n, xy, ivals, k.dvals());
  const prj::conic::cone_values v = prj::conic::cone_of(*pair, parms, k.dvals());
  return Forward ? prj::conic::cone_forward<true_angle>(v, n, xy)
                 : prj::conic::cone_inverse<true_angle>(v, n, xy);
}

constexpr auto qv_prj_neys_fwd = neys<true>;
constexpr auto qv_prj_neys_inv = neys<false>;

// Only these slots (and the standard parallels, in either order) matter.
constexpr int kCompared[] = {0, 1, 5, 2, 6};
}  // namespace

extern "C" const qv_prj_vector qv_prj_ney_vector = {
    .code = 43062,
    .reserved = 0,
    QV_MAKER_IDENTITY("Ney_Modified_Conic"),
    .fwd = qv_prj_neys_fwd,
    .inv = qv_prj_neys_inv,
    .constants = qv_prj_neys_constants,
    .valid = qv::prj::valid_with_a_standard_parallel<qv::prj::kMeridianAndOrigin>,
    .comp = qv::prj::compare_slots_and_parallels<kCompared>,
    .parm = nullptr};
