// Lambert_Azimuthal_Equal_Area (code 43033): the equal-area azimuthal
// projection centred on (lambda0, phi0), polar, equatorial or oblique. On the
// ellipsoid the latitude is replaced by the authalic latitude beta on the
// sphere of radius Rq, and D = a m0 / (Rq cos beta0) balances the two axes'
// scales at the centre.
//
// One set of formulas serves every figure of the equatorial and oblique
// aspects: with k = sqrt(2 / (1 + sin0 sin beta + cos0 cos beta cos dl)),
//   x = rx k cos beta sin dl,   y = ry k (cos0 sin beta - sin0 cos beta cos dl),
// where rx = ry = a on the sphere and rx = a M, ry = Rq^2 / (a M) on the
// ellipsoid (M = 1 exactly on the equator, and then sin0 = 0, cos0 = 1).
#include <cmath>

#include "qv/src/engine/projections/auxiliary_sphere.h"
#include "qv/src/engine/projections/auxiliary_sphere_latitude.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/series_sin_cos_of.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_spheroid_math.h"
#include "qv_util.h"

namespace {

using namespace qv;

constexpr int kSlotOrigin = 6;

// The sphere's block: 2a, cos phi0, sin phi0 (the auxiliary-sphere variant
// builds the same three). The ellipsoid's: Rq, 2 Rq, Rq^2 / a, a / Rq,
// cos beta0, sin beta0, M, D and the authalic-latitude series.
constexpr int kTwoA = 0;
constexpr int kCosPhi0 = 1;
constexpr int kSinPhi0 = 2;
constexpr int kSphereCount = 3;
constexpr int kRq = 0;
constexpr int kRqSquaredOverA = 2;
constexpr int kAOverRq = 3;
constexpr int kCosBeta0 = 4;
constexpr int kSinBeta0 = 5;
constexpr int kM = 6;
constexpr int kD = 7;
constexpr int kAuthalic = 8;
constexpr int kEllipsoidCount = 26;
// The inverse series' offset in the authalic block.
constexpr int kInverseSeries = 7;

bool is_origin_pole(double phi0, double pole) { return phi0 == pole || prj::lib_eq(phi0, pole); }
bool is_origin_equator(double phi0) { return phi0 == 0.0 || std::fabs(phi0) <= 0x1p-48; }

int qv_prj_lambert_azimuthal_eqarea_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                              const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2, phi0 = parms[kSlotOrigin];
  if (sphere) {
    d[kTwoA] = 2.0 * a;
    d[kCosPhi0] = std::cos(phi0);
    d[kSinPhi0] = std::sin(phi0);
    return count;
  }
  const double rq = qv_auth_r(a, e2);
  d[kRq] = rq;
  d[kRq + 1] = 2.0 * rq;
  d[kRqSquaredOverA] = rq * rq / a;
  d[kAOverRq] = a / rq;
  qv_beta_authalic_constants(e2, d + kAuthalic, 0);
  const double beta0 = qv_phi_to_beta_wconst(e2, phi0, d + kAuthalic);
  d[kCosBeta0] = std::cos(beta0);
  d[kSinBeta0] = std::sin(beta0);
  if (is_origin_pole(std::fabs(phi0), prj::kHalfPi))
    d[kM] = 0.0;
  else if (is_origin_equator(phi0))
    d[kM] = 1.0;
  else
    d[kM] = std::cos(phi0) / (qv_w(e2, phi0) * d[kCosBeta0]);
  d[kD] = d[kAOverRq] * d[kM];
  return count;
}

// What every point of one call reads.
struct values {
  double lambda0, phi0;
  double pole;    // +1 north polar, -1 south polar, 0 equatorial or oblique
  double radius;  // a, or Rq: the polar radius is 2 radius sin(pi/4 - beta/2)
  double rx, ry;  // the forward's scales, see above
  double d;       // the inverse's x / d, d y
  double sin0, cos0;
  double e2;
  bool sphere;
  const double *authalic;
};

values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  const double phi0 = parms[kSlotOrigin], a = pair.a;
  values v{
      parms[prj::kSlotCentralMeridian], phi0, 0.0, a, a, a, 1.0, 0.0, 1.0, pair.e2, true, nullptr};
  if (is_origin_pole(phi0, prj::kHalfPi))
    v.pole = 1.0;
  else if (is_origin_pole(phi0, -prj::kHalfPi))
    v.pole = -1.0;
  if (prj::is_sphere(pair)) {
    if (v.pole == 0.0 && !is_origin_equator(phi0)) {
      v.sin0 = d[kSinPhi0];
      v.cos0 = d[kCosPhi0];
    }
    return v;
  }
  v.sphere = false;
  v.authalic = d + kAuthalic;
  v.radius = d[kRq];
  if (v.pole != 0.0) return v;
  if (is_origin_equator(phi0)) {
    v.ry = d[kRqSquaredOverA];
    v.d = d[kAOverRq];
    return v;
  }
  v.rx = a * d[kM];
  v.ry = d[kRqSquaredOverA] / d[kM];
  v.d = d[kD];
  v.sin0 = d[kSinBeta0];
  v.cos0 = d[kCosBeta0];
  return v;
}

double to_beta(const values &v, double phi) {
  return v.sphere ? phi : qv_phi_to_beta_wconst(v.e2, phi, v.authalic);
}
// Below the series switch and inside the poles the inverse series is
// summed here, the sum the library call takes.
double from_beta(const values &v, double beta) {
  if (v.sphere) return beta;
  if (v.e2 < math::kSeriesSwitch && std::fabs(beta) < prj::kInsidePoles)
    return prj::series_latitude(beta, v.authalic + kInverseSeries);
  return qv_beta_to_phi_wconst(v.e2, beta, v.authalic);
}

// The point of longitude lambda0 + in[0] at the (authalic) latitude beta,
// given with its sine and cosine (read by the equatorial and oblique
// aspects only); the polar aspect tells the opposite pole by in[1].
[[gnu::always_inline]] inline bool forward_of(const values &v, const double *in, double beta,
                                              double sin_b, double cos_b, double *p) {
  const double lambda = prj::delta(in[0] - v.lambda0);
  const double sin_l = std::sin(lambda), cos_l = std::cos(lambda);
  if (v.pole != 0.0) {
    // The opposite pole would be the whole bounding circle: it has no
    // image.
    if (prj::at_pole(in[1]) && (in[1] > 0.0) != (v.pole > 0.0)) return false;
    // sin(pi/4 + beta/2) is the south's cos(pi/4 - beta/2).
    const double rho = 2.0 * v.radius * std::sin(prj::kQuarterPi - v.pole * beta / 2.0);
    p[0] = rho * sin_l;
    p[1] = -v.pole * rho * cos_l;
    return true;
  }
  // 1 + cos c = |P + C|^2 / 2 for the unit vectors P of the point and C of
  // the centre: their sum keeps its digits next to the antipode, where
  // 1 + sin0 sin beta + cos0 cos beta cos dl has none left. |P + C| is
  // the chord to the antipode; within 2^-48 of it the point has no image.
  const double sx = cos_b * cos_l + v.cos0, sy = cos_b * sin_l, sz = sin_b + v.sin0;
  const double chord2 = sx * sx + sy * sy + sz * sz;
  if (!(chord2 > 0x1p-96)) return false;
  const double k = 2.0 / std::sqrt(chord2);
  p[0] = v.rx * k * cos_b * sin_l;
  p[1] = v.ry * k * (v.cos0 * sin_b - v.sin0 * cos_b * cos_l);
  return true;
}

// On the ellipsoid the equatorial and oblique aspects take the authalic
// latitude's sine and cosine as the conversion gives them.
bool forward(const values &v, const double *in, double *p) {
  if (v.pole != 0.0) return forward_of(v, in, to_beta(v, in[1]), 0.0, 0.0, p);
  if (!v.sphere) {
    const prj::auxs::authalic_latitude b = prj::auxs::authalic_of(v.e2, v.authalic, in[1]);
    return forward_of(v, in, b.beta, b.sin, b.cos, p);
  }
  return forward_of(v, in, in[1], std::sin(in[1]), std::cos(in[1]), p);
}

bool inverse(const values &v, const double *in, double *p) {
  // rho exactly 0 or at most 2^-48 is the centre; its square is enough to
  // tell (it underflows to 0 only for a distance that is the centre too).
  const double x = in[0], y = in[1], rho2 = x * x + y * y;
  double phi = v.phi0, lambda = 0.0;
  if (!(rho2 <= 0x1p-96)) {
    if (v.pole != 0.0) {
      // Beyond the bounding circle the point is taken onto it. pi/2 - c is
      // asin(cos c) without losing half its digits next to the pole.
      const double c = 2.0 * std::asin(std::fmin(std::sqrt(rho2) / (2.0 * v.radius), 1.0));
      phi = from_beta(v, v.pole * (prj::kHalfPi - c));
      lambda = std::atan2(x, -v.pole * y);
    } else {
      // Beyond 1e154 the square overflows and the point goes onto the
      // bounding circle, where it would go anyway.
      const double xs = x / v.d, ys = v.d * y, rho_s = std::sqrt(xs * xs + ys * ys);
      // c = 2 asin(min(rho' / (2 radius), 1)): its sine and cosine from the
      // half angle's.
      const double half = std::fmin(rho_s / (2.0 * v.radius), 1.0);
      // (1 - half)(1 + half) and (1 - sqrt2 half)(1 + sqrt2 half) keep
      // their digits next to the antipode and the quarter turn.
      constexpr double kSqrt2 = 1.4142135623730951;
      const double sin_c = 2.0 * half * std::sqrt((1.0 - half) * (1.0 + half)),
                   cos_c = (1.0 - kSqrt2 * half) * (1.0 + kSqrt2 * half);
      const double u = xs / rho_s, w = ys / rho_s;
      // The point's direction on the (authalic) sphere, (east, north, up)
      // about the centre's meridian: its latitude by atan2 keeps every
      // digit next to the poles.
      const double east = u * sin_c, north = v.cos0 * cos_c - w * v.sin0 * sin_c;
      const double up = cos_c * v.sin0 + w * sin_c * v.cos0;
      phi = from_beta(v, prj::angle_of(up, std::sqrt(east * east + north * north)));
      lambda = prj::angle_of(east, north);
    }
  }
  p[0] = prj::delta(lambda + v.lambda0);
  p[1] = phi;
  return true;
}

template <bool Forward>
int lambert_azimuthal(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                      const int *, const double *dvals) {
  return prj::transform_counted(
      dvals, qv_prj_lambert_azimuthal_eqarea_constants, pair, parms, n, xy,
      [&](const double *d) { return values_of(*pair, parms, d); },
      [](const values &v, const double *in, double *out) {
        return Forward ? forward(v, in, out) : inverse(v, in, out);
      });
}

constexpr auto qv_prj_lambert_azimuthal_eqarea_fwd = lambert_azimuthal<true>;
constexpr auto qv_prj_lambert_azimuthal_eqarea_inv = lambert_azimuthal<false>;

}  // namespace

// The type-3 auxiliary sphere's forward: the equatorial and oblique aspects
// take the authalic latitude's sine and cosine as the conversion gives them.
int qv::prj::auxs::lambert_azimuthal_authalic_forward(const qv_spheroid_pair &sphere,
                                                      const double *parms, int n, double (*xy)[2],
                                                      const double *dvals, double e2,
                                                      const double *coefficients) {
  return prj::transform_counted(
      dvals, qv_prj_lambert_azimuthal_eqarea_constants, &sphere, parms, n, xy,
      [&](const double *d) { return values_of(sphere, parms, d); },
      [&](const values &v, const double *in, double *out) {
        const authalic_latitude b = authalic_of(e2, coefficients, in[1]);
        const double point[2] = {in[0], b.beta};
        return forward_of(v, point, b.beta, b.sin, b.cos, out);
      });
}

extern "C" const qv_prj_vector qv_prj_lambert_azimuthal_eqarea_vector = {
    .code = 43033,
    .reserved = 0,
    QV_MAKER_IDENTITY("Lambert_Azimuthal_Equal_Area"),
    .fwd = qv_prj_lambert_azimuthal_eqarea_fwd,
    .inv = qv_prj_lambert_azimuthal_eqarea_inv,
    .constants = qv_prj_lambert_azimuthal_eqarea_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
