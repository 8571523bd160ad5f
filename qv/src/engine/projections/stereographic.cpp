// Stereographic (code 43026): the conformal azimuthal projection centred on
// (lambda0, phi0) with the scale k0 at the centre, on the sphere and, through
// the conformal latitude, on the ellipsoid. The latitude of origin chooses
// the equatorial, polar or oblique formulas. The conic's polar limit and
// Double_Stereographic run these routines through the vector with a
// parameter array of their own, so they read only the central meridian,
// the scale factor and the latitude of origin.
#include <cmath>

#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/auxiliary_sphere_latitude.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
#include "qv/src/engine/projections/stereographic_formulas.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
namespace st = prj::stereographic;

// The double block: C = 2 a k0 first; then sin phi0, cos phi0 on the sphere
// (the layout Double_Stereographic's block repeats), or on the ellipsoid e,
// m0, P, chi0, sin chi0, cos chi0 and the conformal-latitude series.
constexpr int kC = 0;
constexpr int kSinPhi0 = 1;
constexpr int kCosPhi0 = 2;
constexpr int kSphereCount = 3;
constexpr int kE = 1;
constexpr int kM0 = 2;
constexpr int kP = 3;
constexpr int kChi0 = 4;
constexpr int kSinChi0 = 5;
constexpr int kCosChi0 = 6;
constexpr int kConformal = 7;
constexpr int kEllipsoidCount = 25;

int qv_prj_stereographic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                   const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double phi0 = parms[st::kSlotOrigin];
  d[kC] = 2.0 * pair->a * parms[st::kSlotScale];
  if (sphere) {
    d[kSinPhi0] = std::sin(phi0);
    d[kCosPhi0] = std::cos(phi0);
    return count;
  }
  const double e = std::sqrt(pair->e2);
  d[kE] = e;
  d[kM0] = std::cos(phi0) / qv_w(pair->e2, phi0);
  d[kP] = st::polar_p(e);
  qv_chi_conformal_constants(pair->e2, d + kConformal, 0);
  d[kChi0] = qv_phi_to_chi_wconst(pair->e2, phi0, d + kConformal);
  d[kSinChi0] = std::sin(d[kChi0]);
  d[kCosChi0] = std::cos(d[kChi0]);
  return count;
}

// The aspect follows phi0 by the library tolerance, equator first.
st::values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  const double phi0 = parms[st::kSlotOrigin];
  const bool sphere = prj::is_sphere(pair);
  st::values v{parms[prj::kSlotCentralMeridian], d[kC], 0.0, 1.0, 0.0, phi0, pair.e2, sphere,
               d + kConformal};
  if (prj::lib_eq(phi0, 0.0)) return v;
  if (prj::lib_eq(phi0, prj::kHalfPi) || prj::lib_eq(phi0, -prj::kHalfPi)) {
    v.pole = phi0 > 0.0 ? 1.0 : -1.0;
    if (!sphere) v.scale = d[kC] / d[kP];
    return v;
  }
  if (sphere) {
    v.sin0 = d[kSinPhi0];
    v.cos0 = d[kCosPhi0];
  } else {
    v.sin0 = d[kSinChi0];
    v.cos0 = d[kCosChi0];
    v.scale = d[kC] * d[kM0] / d[kCosChi0];
  }
  return v;
}

template <bool Forward>
int stereographic(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                  const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_stereographic_constants, pair, parms);
  if (!k) return 0;
  return st::run<Forward>(values_of(*pair, parms, k.dvals()), n, xy);
}

constexpr auto qv_prj_stereographic_fwd = stereographic<true>;
constexpr auto qv_prj_stereographic_inv = stereographic<false>;

}  // namespace

// The type-3 auxiliary sphere's forward: the oblique and equatorial aspects
// take the authalic latitude's sine and cosine as the conversion gives
// them, with no second sine and cosine of the latitude.
int qv::prj::auxs::stereographic_authalic_forward(const qv_spheroid_pair &sphere,
                                                  const double *parms, int n, double (*xy)[2],
                                                  const double *dvals, double e2,
                                                  const double *coefficients) {
  const prj::call_constants k(dvals, qv_prj_stereographic_constants, &sphere, parms);
  if (!k) return 0;
  const st::values v = values_of(sphere, parms, k.dvals());
  if (v.pole != 0.0) {
    for (int i = 0; i < n; ++i) {
      xy[i][1] = authalic_of(e2, coefficients, xy[i][1]).beta;
      st::polar_forward(v, xy[i]);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const authalic_latitude b = authalic_of(e2, coefficients, xy[i][1]);
      st::oblique_point(v, b.sin, b.cos, prj::reduced_sin_cos(prj::delta(xy[i][0] - v.lambda0)),
                        xy[i]);
    }
  }
  return prj::all_of(n);
}

extern "C" const qv_prj_vector qv_prj_stereographic_vector = {
    .code = 43026,
    .reserved = 0,
    QV_MAKER_IDENTITY("Stereographic"),
    .fwd = qv_prj_stereographic_fwd,
    .inv = qv_prj_stereographic_inv,
    .constants = qv_prj_stereographic_constants,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
