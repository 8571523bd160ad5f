// Double_Stereographic (code 43038): the oblique stereographic of the
// ellipsoid as a double projection. The ellipsoid is mapped conformally onto
// Gauss's sphere of radius R = sqrt(rho0 nu0) (latitude chi, longitude
// c dlambda), which the spherical Stereographic then projects about the
// image of the origin; it runs through Stereographic's vector with the
// pair {R, 0} and a parameter array of this projection's making, except the
// usual oblique forward, which takes Stereographic's oblique formula itself
// from the Gauss latitude's sine and cosine. On the sphere the whole
// projection is Stereographic's.
#include <cmath>

#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/stereographic_formulas.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
namespace st = prj::stereographic;

// The double block. Its first three doubles are Stereographic's sphere
// block for the spherical step: 2 R k0 (2 a k0 on the sphere), sin chi0,
// cos chi0 (sin phi0, cos phi0 on the sphere).
constexpr int kC = 0;
constexpr int kSinChi0 = 1;
constexpr int kCosChi0 = 2;
constexpr int kSphereCount = 3;
constexpr int kRadius = 3;
constexpr int kChi0 = 4;
constexpr int kCLambda0 = 5;
constexpr int kRatio = 6;  // c, the conformal sphere's longitude ratio
constexpr int kK = 7;
constexpr int kEllipsoidCount = 8;

bool at_north_pole(double phi) { return phi == prj::kHalfPi || prj::lib_eq(phi, prj::kHalfPi); }

// tan(pi/4 + phi/2) ((1 - e sin phi)/(1 + e sin phi))^(e/2): the quantity
// whose c-th power, times K, is tan(pi/4 + chi/2).
double gauss_g(double e, double phi) {
  const double es = e * std::sin(phi);
  return std::tan(prj::kQuarterPi + phi / 2.0) * std::pow((1.0 - es) / (1.0 + es), e / 2.0);
}

int qv_prj_double_stereographic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                          const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2, k0 = parms[st::kSlotScale];
  const double phi0 = parms[st::kSlotOrigin], lambda0 = parms[prj::kSlotCentralMeridian];
  if (sphere) {
    d[kC] = 2.0 * a * k0;
    d[kSinChi0] = std::sin(phi0);
    d[kCosChi0] = std::cos(phi0);
    return count;
  }
  const double e = std::sqrt(e2);
  if (prj::at_pole(phi0)) {
    const double sign = phi0 >= 0.0 ? 1.0 : -1.0;
    d[kRatio] = 1.0;
    d[kChi0] = sign * prj::kHalfPi;
    d[kSinChi0] = sign;
    d[kCosChi0] = 0.0;
    // The limit of tan(pi/4 + chi0/2) / g(phi0) at the pole: the two
    // tangents' ratio goes to 1, the eccentricity factor of g to
    // ((1 - e sin phi0) / (1 + e sin phi0))^(e/2), whose reciprocal at the
    // south pole is that of the north's.
    d[kK] = std::pow((1.0 + e) / (1.0 - e), sign * e / 2.0);
    d[kCLambda0] = lambda0;
    d[kRadius] = a * std::sqrt(1.0 - e2) / (1.0 - e2);
  } else {
    const double s = std::sin(phi0), w2 = 1.0 - e2 * s * s, c2 = std::cos(phi0) * std::cos(phi0);
    const double rho0 = a * (1.0 - e2) / std::pow(w2, 1.5), nu0 = a / std::sqrt(w2);
    const double c = std::sqrt(1.0 + e2 * c2 * c2 / (1.0 - e2));
    d[kRatio] = c;
    d[kChi0] = std::asin(s / c);
    d[kSinChi0] = std::sin(d[kChi0]);
    d[kCosChi0] = std::cos(d[kChi0]);
    d[kK] = std::tan(prj::kQuarterPi + d[kChi0] / 2.0) * std::pow(gauss_g(e, phi0), -c);
    d[kCLambda0] = c * lambda0;
    d[kRadius] = std::sqrt(rho0 * nu0);
  }
  d[kC] = 2.0 * d[kRadius] * k0;
  return count;
}

// What the conformal-sphere step of every point reads.
struct gauss_values {
  double lambda0, e, e2, c, k, ln_k;
};

gauss_values gauss_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  return {parms[prj::kSlotCentralMeridian], std::sqrt(pair.e2), pair.e2, d[kRatio], d[kK],
          std::log(d[kK])};
}

double gauss_latitude(const gauss_values &g, double phi) {
  return at_north_pole(phi)
             ? prj::kHalfPi
             : 2.0 * std::atan(g.k * std::pow(gauss_g(g.e, phi), g.c)) - prj::kHalfPi;
}

// The sphere's longitude is c times the longitude difference all the way
// round, as the conformal mapping is defined: past pi / c from the meridian
// it passes pi, and the points there share their images with those 2 pi / c
// the other way (the horizon leaves that band out; the inverse returns the
// nearer point).
double gauss_longitude(const gauss_values &g, double lambda) {
  return g.c * prj::delta(lambda - g.lambda0);
}

void to_gauss_sphere(const gauss_values &g, double *p) {
  p[0] = gauss_longitude(g, p[0]);
  p[1] = gauss_latitude(g, p[1]);
}

// The sine and cosine of the Gauss latitude chi = 2 atan(w) - pi/2, w = K
// g^c, without the angle: sin chi = (w^2 - 1) / (w^2 + 1), cos chi = 2 w /
// (w^2 + 1), and ln g = ln tan(pi/4 + phi/2) + (e/2) ln((1 - e sin phi) /
// (1 + e sin phi)) from one sincos of phi. The poles keep the angle.
prj::sin_cos gauss_sin_cos(const gauss_values &g, double phi) {
  if (!(std::fabs(phi) < prj::kInsidePoles)) return prj::sin_cos_of(gauss_latitude(g, phi));
  const prj::sin_cos p = prj::sin_cos_of(phi);
  const double es = g.e * p.sin;
  const double ln_g = prj::isometric(p) + g.e / 2.0 * std::log((1.0 - es) / (1.0 + es));
  const double w = g.k * std::exp(g.c * ln_g), w2 = w * w;
  return {(w2 - 1.0) / (w2 + 1.0), 2.0 * w / (w2 + 1.0)};
}

// phi whose Gauss latitude is chi. tan(pi/4 + chi/2) = K g(phi)^c, and
// ln g(phi) is the isometric latitude of phi, that of its conformal
// latitude: psi = (ln tan(pi/4 + chi/2) - ln K) / c gives the conformal
// latitude atan(sinh psi), and the library's conformal series (or closed
// form on a flat figure) the latitude. The same root as Newton's method on
// K g(phi)^c - tan(pi/4 + chi/2), without its powers and tangents
// (asinh tan chi for ln tan(pi/4 + chi/2) keeps its digits at both ends).
double from_gauss_latitude(const gauss_values &g, const double *conformal, double chi) {
  if (prj::at_pole(chi)) return math::sign_of(chi) * prj::kHalfPi;
  const double psi = (std::asinh(std::tan(chi)) - g.ln_k) / g.c;
  return qv_chi_to_phi_wconst(g.e2, std::atan(std::sinh(psi)), conformal);
}

void from_gauss_sphere(const gauss_values &g, const double *conformal, double *p) {
  const double t = p[0] / g.c, chi = p[1];
  p[1] = at_north_pole(chi) ? prj::kHalfPi : from_gauss_latitude(g, conformal, chi);
  p[0] = prj::delta(t + g.lambda0);
}

// The spherical step's own parameter array: the origin's Gauss latitude
// and the scale; the longitudes are already taken from the meridian.
struct sphere_step {
  double parms[QV_PARM_SLOTS] = {};
  qv_spheroid_pair pair;
  sphere_step(const double *own, const double *d) : pair{d[kRadius], 0.0} {
    parms[st::kSlotScale] = own[st::kSlotScale];
    parms[st::kSlotOrigin] = d[kChi0];
  }
};

int qv_prj_double_stereographic_fwd(const qv_spheroid_pair *pair, double *parms, int n,
                                    double (*xy)[2], const int *ivals, const double *dvals) {
  if (prj::is_sphere(*pair))
    return qv_prj_stereographic_vector.fwd(pair, parms, n, xy, ivals, dvals);
  const prj::call_constants k(dvals, qv_prj_double_stereographic_constants, pair, parms);
  if (!k) return 0;
  const gauss_values g = gauss_of(*pair, parms, k.dvals());
  const double *d = k.dvals();
  // The oblique aspect of the sphere (the usual one) is projected here from
  // the Gauss latitude's sine and cosine; the equatorial and polar ones go
  // to Stereographic, which chooses them by the same tests.
  if (!prj::lib_eq(d[kChi0], 0.0) && !prj::at_pole(d[kChi0])) {
    st::values v{};
    v.scale = d[kC];
    v.sin0 = d[kSinChi0];
    v.cos0 = d[kCosChi0];
    v.sphere = true;
    for (int i = 0; i < n; ++i) {
      double *p = xy[i];
      const prj::sin_cos chi = gauss_sin_cos(g, p[1]);
      st::oblique_point(v, chi.sin, chi.cos, gauss_longitude(g, p[0]), p);
    }
    return prj::all_of(n);
  }
  for (int i = 0; i < n; ++i) to_gauss_sphere(g, xy[i]);
  sphere_step step(parms, k.dvals());
  return qv_prj_stereographic_vector.fwd(&step.pair, step.parms, n, xy, ivals, k.dvals());
}

int qv_prj_double_stereographic_inv(const qv_spheroid_pair *pair, double *parms, int n,
                                    double (*xy)[2], const int *ivals, const double *dvals) {
  if (prj::is_sphere(*pair))
    return qv_prj_stereographic_vector.inv(pair, parms, n, xy, ivals, dvals);
  const prj::call_constants k(dvals, qv_prj_double_stereographic_constants, pair, parms);
  if (!k) return 0;
  sphere_step step(parms, k.dvals());
  qv_prj_stereographic_vector.inv(&step.pair, step.parms, n, xy, ivals, k.dvals());
  const gauss_values g = gauss_of(*pair, parms, k.dvals());
  double conformal[18];
  qv_chi_conformal_constants(g.e2, conformal, 0);
  for (int i = 0; i < n; ++i) from_gauss_sphere(g, conformal, xy[i]);
  return prj::all_of(n);
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_double_stereographic_vector = {
    .code = 43038,
    .reserved = 0,
    QV_MAKER_IDENTITY("Double_Stereographic"),
    .fwd = qv_prj_double_stereographic_fwd,
    .inv = qv_prj_double_stereographic_inv,
    .constants = qv_prj_double_stereographic_constants,
    .valid = qv::prj::valid<qv::prj::kScaledMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
