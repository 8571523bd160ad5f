// Berghaus_Star (code 43060): the hemisphere around the centre drawn as a
// polar azimuthal equidistant disc, the other hemisphere as five straight
// arms whose apexes hold the far pole. North-polar, south-polar (mirrored)
// and oblique aspects (the globe turned so that the centre is the north
// pole), then the plane turned by theta_r. On the ellipsoid latitudes are
// rectifying latitudes on the rectifying sphere, so that distances from a
// polar centre are true meridian arcs. No constants: all is per call.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_complex_math.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;
using prj::kHalfPi;
using prj::kPi;

constexpr int kSlotOrigin = 6;
constexpr int kSlotRotation = 14;
constexpr double kTiny = 0x1p-48;

// The central direction of the arm that holds the angle alpha (radians).
double arm_of(double alpha) {
  const double degree = kPi / 180.0, a = std::fabs(alpha);
  const double g = a <= 36.0 * degree ? 0.0 : a <= 108.0 * degree ? 72.0 * degree : 144.0 * degree;
  return alpha < 0.0 ? -g : g;
}

// What one aspect call reads: the sphere's radius, the ellipsoid's
// rectifying series (or none), the central meridian and the rotation.
struct star {
  double r, e2;
  bool sphere;
  double series[17];
  double lambda_c, cos_r, sin_r;
  bool rotated;

  star(const qv_spheroid_pair &pair, const double *parms, int series_flags)
      : e2(pair.e2), sphere(prj::is_sphere(pair)), series{} {
    r = sphere ? pair.a : qv_rect_r(pair.a, pair.e2);
    if (!sphere) qv_mu_rectifying_constants(pair.e2, series, series_flags);
    lambda_c = parms[prj::kSlotCentralMeridian];
    const double theta_r = qv_delta(parms[kSlotRotation]);
    rotated = std::fabs(theta_r) > kTiny;
    cos_r = qv_cos(theta_r);
    sin_r = qv_sin(theta_r);
  }
  double to_mu(double phi) const { return sphere ? phi : qv_phi_to_mu_wconst(e2, phi, series); }
  double to_phi(double mu) const { return sphere ? mu : qv_mu_to_phi_wconst(e2, mu, series); }
};

// The north-polar star, before the rotation, of a longitude dlam from the
// centre's meridian and a (rectifying) latitude psi.
void star_point(double r, double dlam, double psi, double *p) {
  const double rho = r * (kHalfPi - psi);
  const double sin_l = qv_sin(dlam), cos_l = qv_cos(dlam);
  if (psi >= 0.0) {
    p[0] = rho * sin_l;
    p[1] = -rho * cos_l;
    return;
  }
  const double g = arm_of(dlam);
  const double u = 2.0 * qv_cos(g) - cos_l, v = sin_l - 2.0 * qv_sin(g);
  const double d = dlam - g, sin_d = qv_sin(d);
  const double q = 5.0 - 4.0 * qv_cos(d);
  const double reach = kHalfPi - psi;
  const double i = std::sqrt(reach * reach * q - (kPi * sin_d) * (kPi * sin_d));
  const double y = r * (-kPi * v * sin_d - u * i) / q;
  p[1] = y;
  // In the arms at +-72 degrees the meridians run near level with the apex
  // (u is 0 where cos dlam = 2 cos 72 degrees), and the quotient by u loses
  // all the digits of x there; x is then taken from the point's distance rho
  // from the centre, on the side of its arm, which is where the arm's
  // straight meridian meets that circle.
  if (std::fabs(std::fabs(g) - 72.0 * kPi / 180.0) < 1.0) {
    p[0] = std::copysign(std::sqrt(std::fmax(0.0, rho * rho - y * y)), g);
    return;
  }
  p[0] = (r * kPi * sin_d + y * v) / u;
}

void rotate(const star &s, double *p) {
  const double x = p[0], y = p[1];
  p[0] = s.cos_r * x - s.sin_r * y;
  p[1] = s.sin_r * x + s.cos_r * y;
}

// The north-polar inverse of a plane point: the longitude from the
// centre's meridian and the (rectifying) latitude. False at the centre.
bool star_angles(const star &s, double x, double y, double *lam, double *psi) {
  const double rr = qv_zabs(x, y);
  if (rr == 0.0 || rr <= (rr / 2.0 + 1.0) * kTiny) return false;
  if (s.rotated) {
    const double x0 = x;
    x = s.cos_r * x0 + s.sin_r * y;
    y = -s.sin_r * x0 + s.cos_r * y;
  }
  *psi = (1.0 - rr / (s.r * kHalfPi)) * kHalfPi;
  const double azimuth = std::atan2(x, -y);
  if (*psi >= 0.0) {
    *lam = azimuth;
    return true;
  }
  // The point's meridian is the line from its arm's apex through it; its
  // longitude is that of the line's first meeting with the equator circle
  // (radius pi/2 in units of R), which the quadratic's smaller root gives
  // without cancellation. Beyond the arms the line misses the circle: NaN.
  const double g = arm_of(azimuth);
  const double ax = kPi * qv_sin(g), ay = -kPi * qv_cos(g);
  const double dx = x / s.r - ax, dy = y / s.r - ay;
  const double ad = ax * dx + ay * dy, dd = dx * dx + dy * dy;
  if (dd <= kTiny) {  // the apex: the far pole
    *lam = azimuth;
    return true;
  }
  const double c = kPi * kPi - kHalfPi * kHalfPi;
  const double t = c / (-ad + std::sqrt(ad * ad - dd * c));
  *lam = std::atan2(ax + t * dx, -(ay + t * dy));
  return true;
}

// The polar aspects. The south-polar star is the north-polar one of the
// mirrored globe: latitude -phi, longitude pi - dlam; its inverse mirrors
// back.
template <bool South>
int polar_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
              const double *) {
  const star s(*pair, parms, 1);
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    const double dlam = qv_delta(p[0] - s.lambda_c), mu = s.to_mu(p[1]);
    star_point(s.r, South ? qv_delta(kPi - dlam) : dlam, South ? -mu : mu, p);
    rotate(s, p);
  }
  return prj::all_of(n);
}

template <bool South>
int polar_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
              const double *) {
  const star s(*pair, parms, 2);
  for (int i = 0; i < n; ++i) {
    double *p = xy[i], lam = 0.0, psi = kHalfPi;
    star_angles(s, p[0], p[1], &lam, &psi);
    p[0] = qv_delta((South ? qv_delta(kPi - lam) : lam) + s.lambda_c);
    p[1] = South ? -s.to_phi(psi) : s.to_phi(psi);
  }
  return prj::all_of(n);
}

constexpr qv_prj_point_fn qv_prj_berghaus_star_np_fwd = polar_fwd<false>;
constexpr qv_prj_point_fn qv_prj_berghaus_star_sp_fwd = polar_fwd<true>;
constexpr qv_prj_point_fn qv_prj_berghaus_star_np_inv = polar_inv<false>;
constexpr qv_prj_point_fn qv_prj_berghaus_star_sp_inv = polar_inv<true>;

bool is_polar(double phi0) { return prj::lib_eq(std::fabs(phi0), kHalfPi); }

// The oblique aspect's sphere and the colatitude of its centre on it.
struct oblique {
  qv_spheroid_pair sphere;
  double colatitude;
  double parms[QV_PARM_SLOTS];
  oblique(const star &s, const double *given) : sphere{s.r, 0.0}, parms{} {
    colatitude = kHalfPi - s.to_mu(given[kSlotOrigin]);
    parms[kSlotRotation] = qv_delta(given[kSlotRotation]);
  }
};

// Turns (lambda, phi) on the sphere of radius r about the y axis by c.
void turn(double r, double c, double *p) {
  double x, y, z, phi, lam, h;
  qv_curv_to_cart(r, 0.0, p[1], p[0], 0.0, &x, &y, &z);
  const double cc = std::cos(c), sc = std::sin(c);
  qv_cart_to_curv(r, 0.0, x * cc - z * sc, y, x * sc + z * cc, &phi, &lam, &h);
  p[0] = lam;
  p[1] = phi;
}

int qv_prj_berghaus_star_fwd(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                             const int *ivals, const double *dvals) {
  const double phi0 = parms[kSlotOrigin];
  if (is_polar(phi0))
    return (phi0 > 0.0 ? qv_prj_berghaus_star_np_fwd : qv_prj_berghaus_star_sp_fwd)(
        pair, parms, n, xy, ivals, dvals);
  const star s(*pair, parms, 1);
  oblique o(s, parms);
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    p[0] = qv_delta(p[0] - s.lambda_c);
    p[1] = s.to_mu(p[1]);
    turn(s.r, o.colatitude, p);
  }
  return qv_prj_berghaus_star_np_fwd(&o.sphere, o.parms, n, xy, ivals, dvals);
}

int qv_prj_berghaus_star_inv(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                             const int *ivals, const double *dvals) {
  const double phi0 = parms[kSlotOrigin];
  if (is_polar(phi0))
    return (phi0 > 0.0 ? qv_prj_berghaus_star_np_inv : qv_prj_berghaus_star_sp_inv)(
        pair, parms, n, xy, ivals, dvals);
  const star s(*pair, parms, 3);
  oblique o(s, parms);
  qv_prj_berghaus_star_np_inv(&o.sphere, o.parms, n, xy, ivals, dvals);
  for (int i = 0; i < n; ++i) {
    double *p = xy[i];
    turn(s.r, -o.colatitude, p);
    p[0] = qv_delta(p[0] + s.lambda_c);
    p[1] = s.to_phi(p[1]);
  }
  return prj::all_of(n);
}

constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting), warn(parm::kFalseNorthing), require(parm::kCentralMeridian),
    require(parm::kXYPlaneRotation), warn(parm::kLatitudeOfOrigin)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_berghaus_star_vector = {
    .code = 43060,
    .reserved = 0,
    QV_MAKER_IDENTITY("Berghaus_Star"),
    .fwd = qv_prj_berghaus_star_fwd,
    .inv = qv_prj_berghaus_star_inv,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
