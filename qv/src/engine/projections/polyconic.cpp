// Polyconic (code 43021): the American polyconic, every parallel a circle
// of true scale from the cone tangent there, the central meridian straight
// and true. The inverse solves for the latitude by Halley's method; a point
// whose iteration does not settle, or that lies past the map's edge, gets
// NaN and is not counted.
#include <cmath>

#include "qv/src/engine/math/aux_latitudes_internal.h"
#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/conformal_sin_cos.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::kHalfPi;
using prj::kPi;

constexpr int kSlotOrigin = 6;

// The double block: the meridian distance of the origin (a phi0 on the
// sphere), then on the ellipsoid the series of the derivative of the
// meridian distance over a, M'(phi) = m1 - m2 cos 2phi + m3 cos 4phi -
// m4 cos 6phi (kept in the block's layout; the inverse takes M' in closed
// form), the rectifying radius and the rectifying-latitude series.
constexpr int kM0 = 0;
constexpr int kM1 = 1;
constexpr int kM2 = 2;
constexpr int kM3 = 3;
constexpr int kM4 = 4;
constexpr int kRectifyingRadius = 5;
constexpr int kRectifying = 6;
constexpr int kSphereCount = 1;
constexpr int kEllipsoidCount = 24;

// Halley's steps settle in a few rounds wherever there is a root; a point
// still moving after this many has none.
constexpr int kMaxRounds = 100;

int qv_prj_polyconic_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                               const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  const double a = pair->a, phi0 = parms[kSlotOrigin];
  if (sphere) {
    d[kM0] = a * phi0;
    return count;
  }
  const double e2 = pair->e2, e4 = e2 * e2, e6 = e4 * e2;
  qv_mu_rectifying_constants(e2, d + kRectifying, 0);
  d[kRectifyingRadius] = qv_rect_r(a, e2);
  d[kM0] = d[kRectifyingRadius] * qv_phi_to_mu_wconst(e2, phi0, d + kRectifying);
  d[kM1] = 1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0;
  d[kM2] = 3.0 * e2 / 4.0 + 3.0 * e4 / 16.0 + 45.0 * e6 / 512.0;
  d[kM3] = 15.0 * e4 / 64.0 + 45.0 * e6 / 256.0;
  d[kM4] = 35.0 * e6 / 512.0;
  return count;
}

struct polyconic_values {
  double a, e2, lambda0, phi0;
  bool sphere;
  const double *d;
  double arc_over_a;  // the rectifying radius over a (ellipsoid only)
  // The meridian distance from the equator (ellipsoid only).
  double arc(double phi) const {
    return d[kRectifyingRadius] * qv_phi_to_mu_wconst(e2, phi, d + kRectifying);
  }
  // The same from phi's sine and cosine: below the series switch and
  // inside the poles the series is summed here, with no call of its own.
  double arc(double phi, double sin_phi, double cos_phi) const {
    if (!(e2 < math::kSeriesSwitch) || !(std::fabs(phi) < prj::kInsidePoles)) return arc(phi);
    return d[kRectifyingRadius] * (phi + prj::harmonic_series(sin_phi, cos_phi, d + kRectifying));
  }
};

bool is_zero(double v) { return prj::lib_eq(v, 0.0); }

void forward(const polyconic_values &v, double *p) {
  const double dlam = prj::delta(p[0] - v.lambda0), phi = p[1];
  const double m0 = v.d[kM0];
  if (prj::at_pole(phi)) {
    p[0] = 0.0;
    p[1] = v.sphere ? v.a * ((phi < 0.0 ? -kHalfPi : kHalfPi) - v.phi0) : v.arc(phi) - m0;
    return;
  }
  if (is_zero(phi)) {
    p[0] = v.a * dlam;
    p[1] = -m0;
    return;
  }
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi), cot = cos_phi / sin_phi;
  const double e = dlam * sin_phi;
  // 1 - cos E as 2 sin^2(E/2): near the equator E is small and the
  // difference would cancel.
  const double sin_half = std::sin(e / 2.0), cos_half = std::cos(e / 2.0);
  const double sin_e = 2.0 * sin_half * cos_half, versine = 2.0 * sin_half * sin_half;
  if (v.sphere) {
    p[0] = v.a * sin_e * cot;
    p[1] = v.a * (phi - v.phi0 + versine * cot);
    return;
  }
  const double n = v.a / std::sqrt(1.0 - (v.e2 * sin_phi) * sin_phi);  // qv_n
  p[0] = n * sin_e * cot;
  p[1] = v.arc(phi, sin_phi, cos_phi) - m0 + n * versine * cot;
}

// phi reduced into [-pi/2, pi/2] by reflection at the poles.
double reflect(double phi) {
  // fmod would return a smaller phi as it is.
  if (!(std::fabs(phi) < 2.0 * kPi)) phi = std::fmod(phi, 2.0 * kPi);
  for (int twice = 0; twice < 2 && std::fabs(phi) > kHalfPi; ++twice)
    phi = (phi >= 0.0 ? kPi : -kPi) - phi;
  return phi;
}

// What the inverse needs of one latitude: its sine and cosine, W =
// sqrt(1 - e2 sin^2 phi) and D = A - M(phi)/a, the offset of the point
// from the parallel's crossing of the central meridian.
struct parallel_at {
  double s, c, w, d;
  parallel_at() = default;
  parallel_at(const polyconic_values &v, double phi, double big_a) {
    s = std::sin(phi);
    c = std::cos(phi);
    if (v.sphere) {
      w = 1.0;
      d = big_a - phi;
    } else {
      w = std::sqrt(1.0 - (v.e2 * s) * s);
      d = big_a - v.arc_over_a * math::phi_to_mu_wconst(v.e2, phi, s, c, v.d + kRectifying);
    }
  }
};

// The point (X, A) lies on the parallel phi, a circle of radius
// rho = cot phi / W about (0, M/a + rho), when D^2 + X^2 = 2 rho D. Times
// sin phi / 2 that is the root of
//   h(phi) = sin phi P + cos phi D / W,  P = -(D^2 + X^2) / 2,
// which, unlike the tangent form of the textbook iteration, is smooth up
// to the poles and has closed-form derivatives (M' = a (1 - e2) / W^3):
//   h'  = cos phi G,  G = P - (1 - e2) / W^4,
//   h'' = -sin phi G + cos phi (D (1 - e2) / W^3 - 4 e2 (1 - e2) sin phi cos phi / W^6).
// Halley's step on h converges cubically, so a step below 2^-21 cos phi
// leaves an error far below an ulp (the error after a step s is about
// 30 s^3 / cos^2 phi): two or three rounds from the start A / (X^2 + 1).
// The sign rule keeps the iterate on the side of H, where the root is:
// on the other side h has the sign of A throughout. The parallel of the
// root comes from the last round's by Taylor's series over that last
// step (to its square; the cube is below 1e-19), not by new sines.
// False when the iteration does not settle.
bool solve_latitude(const polyconic_values &v, double big_x, double big_a, double *root,
                    parallel_at *at_root) {
  const bool north = big_a >= 0.0;
  const double e2 = v.sphere ? 0.0 : v.e2, one_e2 = 1.0 - e2, x2 = big_x * big_x;
  double phi = big_a / (x2 + 1.0);
  for (int round = 1; round <= kMaxRounds; ++round) {
    phi = prj::pole_guard(phi);
    const parallel_at q(v, phi, big_a);
    const double iw = 1.0 / q.w, iw2 = iw * iw, k = one_e2 * iw2 * iw;  // M'/a
    const double p = -(q.d * q.d + x2) / 2.0;
    const double h = q.s * p + q.c * q.d * iw;
    const double g = p - k * iw;
    const double dh = q.c * g;
    const double ddh = -q.s * g + q.c * (q.d * k - 4.0 * e2 * k * q.s * q.c * iw2 * iw);
    // h / (h' - h h'' / (2 h')) with one division.
    const double step = 2.0 * h * dh / (2.0 * dh * dh - h * ddh);
    const double next = reflect(phi - step);
    // NaN never settles.
    if (std::isnan(next)) break;
    if (std::fabs(step) <= 0x1p-21 * q.c || prj::lib_eq(next, phi)) {
      *root = next;
      if (next != phi - step) {
        *at_root = parallel_at(v, next, big_a);  // reflected at a pole
        return true;
      }
      const double t = -step, half_t2 = t * t / 2.0, sc = q.s * q.c;
      at_root->s = q.s * (1.0 - half_t2) + q.c * t;
      at_root->c = q.c * (1.0 - half_t2) - q.s * t;
      at_root->w = v.sphere ? 1.0 : std::sqrt(1.0 - (e2 * at_root->s) * at_root->s);
      // M''/a = 3 e2 sin phi cos phi M'/a / W^2.
      at_root->d = q.d - k * (t + 3.0 * e2 * sc * iw2 * half_t2);
      return true;
    }
    phi = (next >= 0.0) == north ? next : -next;
  }
  return false;
}

// False when the point has no latitude, or its longitude falls past the
// antimeridian (a point beyond the map's edge); the point is then left as
// it was.
bool inverse(const polyconic_values &v, double *p) {
  const double x = p[0], y = p[1], m0 = v.d[kM0];
  const double big_x = x / v.a, h = y + m0;
  const double big_a = v.sphere ? v.phi0 + y / v.a : h / v.a;
  double phi = 0.0, dlam = big_x;
  if (!is_zero(h)) {
    parallel_at q;
    if (!solve_latitude(v, big_x, big_a, &phi, &q)) return false;
    if (prj::at_pole(phi)) {
      dlam = 0.0;
    } else {
      // E from sin E = X W tan phi and cos E = 1 - W tan phi D, both
      // times cos phi > 0.
      const double ws = q.w * q.s;
      dlam = std::atan2(big_x * ws, q.c - ws * q.d) / q.s;
      if (v.sphere && prj::lib_eq(std::fabs(dlam), kPi)) {
        const double m = std::fmin(std::fabs(dlam), kPi);
        dlam = x < 0.0 ? -m : m;
      }
    }
  }
  if (std::fabs(dlam) > kPi) {
    if (!prj::lib_eq(std::fabs(dlam), kPi)) return false;
    dlam = dlam < 0.0 ? -kPi : kPi;
  }
  p[0] = qv_delta(dlam + v.lambda0);
  p[1] = phi;
  return true;
}

polyconic_values values_of(const qv_spheroid_pair *pair, const double *parms, const double *d) {
  const bool sphere = prj::is_sphere(*pair);
  return {pair->a, pair->e2, parms[prj::kSlotCentralMeridian], parms[kSlotOrigin],
          sphere, d, sphere ? 1.0 : d[kRectifyingRadius] / pair->a};
}

int qv_prj_polyconic_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                         const int *, const double *dvals) {
  return prj::transform_each(
      dvals, qv_prj_polyconic_constants, pair, parms, n, xy,
      [pair, parms](const double *d) { return values_of(pair, parms, d); }, forward);
}

// A point that fails gets NaN and is not counted. Failures before the first
// point that succeeds are left as they are until one does, so that a call in
// which none succeeds answers 0 with every point untouched.
int qv_prj_polyconic_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                         const int *, const double *dvals) {
  const prj::call_constants k(dvals, qv_prj_polyconic_constants, pair, parms);
  if (!k) return 0;
  const polyconic_values v = values_of(pair, parms, k.dvals());
  int counted = 0, first = -1;
  for (int i = 0; i < n; ++i) {
    if (inverse(v, xy[i])) {
      if (first < 0) first = i;
      ++counted;
    } else if (first >= 0) {
      xy[i][0] = xy[i][1] = math::nan_value();
    }
  }
  for (int i = 0; i < first; ++i) xy[i][0] = xy[i][1] = math::nan_value();
  return counted;
}

}  // namespace

extern "C" const qv_prj_vector qv_prj_polyconic_vector = {
    .code = 43021,
    .reserved = 0,
    QV_MAKER_IDENTITY("Polyconic"),
    .fwd = qv_prj_polyconic_fwd,
    .inv = qv_prj_polyconic_inv,
    .constants = qv_prj_polyconic_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
