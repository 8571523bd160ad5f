// Krovak (code 43039): the oblique conformal cone of the Czech and Slovak
// grid. The ellipsoid goes conformally onto the Gaussian sphere (exponent B,
// constant t0 about the latitude of the centre), the sphere is turned so
// that the cone's axis lies along the azimuth, and a one-parallel conformal
// cone is laid on the turned sphere along the pseudo standard parallel. The
// grid's southing and its westing's negative are then scaled per axis and
// turned in the plane, which gives the east-north form among others.
// Also the projection's parameter hook.
//
// The double block: cos r, sin r, cos alpha', sin alpha', n, R0, then on the
// ellipsoid B, t0, pi/B and the conformal-latitude series from slot 9.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_complex_math.h"
#include "qv_util.h"

namespace {
using namespace qv;
using math::negligible;
using prj::kHalfPi;
using prj::kQuarterPi;

constexpr parameter_check kChecks[] = {warn(parm::kFalseEasting),
                                       warn(parm::kFalseNorthing),
                                       warn(parm::kScaleFactor),
                                       require(parm::kLongitudeOfCenter),
                                       require(parm::kLatitudeOfCenter),
                                       require(parm::kPseudoStandardParallel1),
                                       require(parm::kAzimuth),
                                       warn(parm::kXScale),
                                       warn(parm::kYScale),
                                       warn(parm::kXYPlaneRotation)};

constexpr int kPseudoParallelSlot = 3;
constexpr int kScaleSlot = 5;
constexpr int kAzimuthSlot = 7;
constexpr int kLongitudeSlot = 10;
constexpr int kLatitudeSlot = 11;
constexpr int kXScaleSlot = 12;
constexpr int kYScaleSlot = 13;
constexpr int kRotationSlot = 14;

constexpr int kCosR = 0, kSinR = 1, kCosAlpha = 2, kSinAlpha = 3, kN = 4, kR0 = 5;
constexpr int kB = 6, kT0 = 7, kLongitudeReach = 8, kConformal = 9;
constexpr int kSphereCount = 6, kEllipsoidCount = kConformal + 18;

// An absent scale reads 0 in the raw values; it, and a scale written as 0,
// means no scaling.
void krovak_parm(qv_parameter_slots, double values[QV_PARM_SLOTS]) {
  if (!values) return;
  if (values[kXScaleSlot] == 0.0) values[kXScaleSlot] = 1.0;
  if (values[kYScaleSlot] == 0.0) values[kYScaleSlot] = 1.0;
}

// A pseudo standard parallel on the equator makes no cone (n = 0).
bool refused(const double *parms) { return negligible(parms[kPseudoParallelSlot]); }

int qv_prj_krovak_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                            const double *parms) {
  if (refused(parms)) return -1;
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, e2 = pair->e2;
  const double r = qv_delta(parms[kRotationSlot]), alpha = qv_delta(parms[kAzimuthSlot]);
  const double phip = parms[kPseudoParallelSlot], phic = parms[kLatitudeSlot];
  const double n = std::sin(phip), turn = n < 0.0 ? -alpha : alpha;
  d[kCosR] = std::cos(r);
  d[kSinR] = std::sin(r);
  d[kCosAlpha] = std::cos(turn);
  d[kSinAlpha] = std::sin(turn);
  d[kN] = n;
  const double w = std::cos(phip) / (n * std::pow(std::tan(kQuarterPi - phip / 2.0), n));
  const double k0 = parms[kScaleSlot];
  if (sphere) {
    d[kR0] = a * k0 * w;
    return count;
  }
  const double sin_c = std::sin(phic), cos_c = std::cos(phic);
  d[kR0] = a * k0 * std::sqrt(1.0 - e2) / (1.0 - e2 * sin_c * sin_c) * w;
  const double b = std::sqrt(1.0 + e2 * cos_c * cos_c * cos_c * cos_c / (1.0 - e2));
  double *conformal = d + kConformal;
  qv_chi_conformal_constants(e2, conformal, 0);
  const double chic = qv_phi_to_chi_wconst(e2, phic, conformal);
  const double gamma0 = std::asin(sin_c / b);
  d[kB] = b;
  d[kT0] = std::tan(gamma0 / 2.0 + kQuarterPi) / std::pow(std::tan(chic / 2.0 + kQuarterPi), b);
  d[kLongitudeReach] = prj::kPi / b;
  return count;
}

// What every point of one call reads.
struct krovak_values {
  const double *d;
  double e2, lambda0, x_scale, y_scale;
  bool sphere, turned;
  // Beyond pi/B from the centre the Gaussian sphere has no image.
  bool beyond_reach(double dlambda) const {
    return std::fabs(dlambda) > d[kLongitudeReach] + 1e-12;
  }
};

krovak_values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  return {d,
          pair.e2,
          parms[kLongitudeSlot],
          parms[kXScaleSlot],
          parms[kYScaleSlot],
          prj::is_sphere(pair),
          !negligible(qv_delta(parms[kRotationSlot]))};
}

// One point; false for a point without an image (written as NaN).
bool forward_point(const krovak_values &v, double *p) {
  const double *d = v.d;
  const double dlambda = prj::delta(p[0] - v.lambda0);
  double cos_u = std::cos(p[1]), sin_u = std::sin(p[1]), vv = dlambda;
  if (!v.sphere) {
    if (v.beyond_reach(dlambda)) return false;
    // w = tan(U/2 + pi/4), whose half-angle forms give U's sine and cosine.
    const double chi = qv_phi_to_chi_wconst(v.e2, p[1], d + kConformal);
    const double w = d[kT0] * std::pow(std::tan(chi / 2.0 + kQuarterPi), d[kB]), w2 = w * w;
    cos_u = 2.0 * w / (w2 + 1.0);
    sin_u = (w2 - 1.0) / (w2 + 1.0);
    vv = d[kB] * dlambda;
  }
  const double cos_v = std::cos(vv);
  const double ca = d[kCosAlpha], sa = d[kSinAlpha], n = d[kN];
  // cos S sin D, cos S cos D and sin S. Near the turned pole asin would
  // lose half the digits of S and pi/4 - S/2 more: tan(pi/4 - S/2) comes
  // from the sides, as cos S / (1 + sin S) or (1 - sin S) / cos S, each
  // where it does not cancel.
  const double east = cos_u * std::sin(vv), north = ca * cos_u * cos_v - sa * sin_u;
  const double cos_s = qv_zabs(east, north), sin_s = ca * sin_u + sa * cos_u * cos_v;
  const double theta = n * std::atan2(east, north);
  double rho = 0.0;
  if (cos_s > 1e-6 * std::fabs(sin_s)) {
    const double r = qv_zabs(cos_s, sin_s);
    rho = d[kR0] * std::pow(sin_s >= 0.0 ? cos_s / (r + sin_s) : (r - sin_s) / cos_s, n);
  } else {
    // Within 1e-6 of the turned pole: the pole itself is the apex on its
    // own side and held inside the other.
    const double s = std::atan2(sin_s, cos_s);
    const bool apex_side = (s >= 0.0) == (n >= 0.0);
    if (!(prj::at_pole(s) && apex_side))
      rho = d[kR0] * std::pow(std::tan(kQuarterPi - prj::pole_guard(s) / 2.0), n);
  }
  const double southing = v.x_scale * rho * std::cos(theta);
  const double easting = v.y_scale * rho * std::sin(theta);
  p[0] = southing * d[kCosR] + easting * d[kSinR];
  p[1] = southing * d[kSinR] - easting * d[kCosR];
  return true;
}

bool inverse_point(const krovak_values &v, double *p) {
  const double *d = v.d;
  double x = p[0], y = p[1];
  if (v.turned) {
    x = d[kCosR] * p[0] + d[kSinR] * p[1];
    y = -d[kSinR] * p[0] + d[kCosR] * p[1];
  }
  const double sx = x / v.x_scale, wy = y / v.y_scale;  // southing, westing
  const double n = d[kN];
  const double distance = std::fabs(qv_zabs(-wy, -sx));
  const double theta = n > 0.0 ? std::atan2(-wy, sx) : std::atan2(wy, -sx);
  const double rho = n > 0.0 ? distance : -distance;
  const double t = std::pow(rho / d[kR0], 1.0 / n);
  const double s = 2.0 * (kQuarterPi - std::atan(t)), dd = theta / n;
  const double ca = d[kCosAlpha], sa = d[kSinAlpha];
  const double cos_s = std::cos(s), sin_s = std::sin(s), cos_d = std::cos(dd);
  // cos U sin V and cos U cos V; U from atan2, as S above.
  const double east = cos_s * std::sin(dd), north = ca * cos_s * cos_d + sa * sin_s;
  const double u = std::atan2(ca * sin_s - sa * cos_s * cos_d, qv_zabs(east, north));
  const double vv = std::atan2(east, north);
  if (v.sphere) {
    p[0] = prj::delta(vv + v.lambda0);
    p[1] = u;
    return true;
  }
  const double dlambda = vv / d[kB];
  if (v.beyond_reach(dlambda)) return false;
  const double chi =
      2.0 * (std::atan(std::pow(std::tan(u / 2.0 + kQuarterPi) / d[kT0], 1.0 / d[kB])) -
             kQuarterPi);
  p[0] = prj::delta(dlambda + v.lambda0);
  p[1] = qv_chi_to_phi_wconst(v.e2, chi, d + kConformal);
  return true;
}

// Both directions refuse the equatorial pseudo parallel before any block
// is made; a point without an image is NaN and not counted.
template <bool (*Step)(const krovak_values &, double *)>
int krovak(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
           const double *dvals) {
  if (refused(parms)) return 0;
  const prj::call_constants k(dvals, qv_prj_krovak_constants, pair, parms);
  if (!k) return 0;
  const krovak_values v = values_of(*pair, parms, k.dvals());
  int counted = 0;
  for (int i = 0; i < n; ++i) {
    if (Step(v, xy[i])) {
      ++counted;
    } else {
      xy[i][0] = xy[i][1] = qv_double_nan();
    }
  }
  return counted;
}

constexpr auto qv_prj_krovak_fwd = krovak<forward_point>;
constexpr auto qv_prj_krovak_inv = krovak<inverse_point>;
}  // namespace

extern "C" const qv_prj_vector qv_prj_krovak_vector = {.code = 43039,
                                                       .reserved = 0,
                                                       QV_MAKER_IDENTITY("Krovak"),
                                                       .fwd = qv_prj_krovak_fwd,
                                                       .inv = qv_prj_krovak_inv,
                                                       .constants = qv_prj_krovak_constants,
                                                       .valid = qv::prj::valid<kChecks>,
                                                       .comp = nullptr,
                                                       .parm = krovak_parm};
