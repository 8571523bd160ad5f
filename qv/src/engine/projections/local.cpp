// Local (code 43058): a local plane. Each point of the spheroid goes along
// the surface normal of the centre (lambdac, phi0) onto the plane tangent
// there: the east and north components of its geocentric offset from the
// centre, the height dropped; then turned by the azimuth alpha and scaled
// by k0. The forward is closed-form; the far side, which would fold onto
// the near side's image, has none and is refused. The inverse
// rebuilds the near-side surface point under a plane point: in closed form
// on the sphere, on the ellipsoid by a bracketing search down the centre's
// normal, above the silhouette of the spheroid as seen along that normal.
// Points without an image (far-side points forward, plane points outside
// the spheroid's outline inverse) get NaN and are not counted.
//
// Geocentric positions are taken with the central meridian as longitude 0:
// the centre P0 = (X0, 0, Z0), east = (0, 1, 0), north = (-sin phi0, 0,
// cos phi0) and up = (cos phi0, 0, sin phi0).
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_complex_math.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;

constexpr int kSlotScale = 5;
constexpr int kSlotAzimuth = 7;
constexpr int kSlotLongitudeOfCenter = 10;
constexpr int kSlotLatitudeOfCenter = 11;

// The block: cos phi0, sin phi0, cos alpha, sin alpha, P0; on the ellipsoid
// the outline and the silhouette: the northing C - D of one end of the
// outline's northing axis, the silhouette depth's slope along the northing
// and its value U2 there, the outline's centre C and semi-axis D along the
// northing (the one along the easting is a), and 1 - D^2 / a^2.
constexpr int kCos0 = 0;
constexpr int kSin0 = 1;
constexpr int kCosAlpha = 2;
constexpr int kSinAlpha = 3;
constexpr int kX0 = 4;
constexpr int kY0 = 5;
constexpr int kZ0 = 6;
constexpr int kSphereCount = 7;
constexpr int kAxisEnd = 7;
constexpr int kSlope = 8;
constexpr int kU2 = 9;
constexpr int kC = 10;
constexpr int kD = 11;
constexpr int kOutlineE2 = 12;
constexpr int kEllipsoidCount = 13;

constexpr int kSearchSteps = 1000;
// A plane point this far (metres) outside the outline ellipse is outside.
constexpr double kOutlineSlack = 1e-9;

// The distance from the spheroid's centre of the surface point of geodetic
// latitude phi (through its parametric latitude).
double centre_distance(double a, double e2, double phi) {
  const double eta = qv_phi_to_eta(e2, phi);
  return qv_zabs(a * std::cos(eta), a * std::sqrt(1.0 - e2) * std::sin(eta));
}

// The parametric latitude of the direction theta on an ellipse whose
// squared eccentricity is e2: atan2(sin theta, (D / a) cos theta).
double qv_phig_to_eta(double e2, double theta) {
  return std::atan2(std::sin(theta), std::sqrt(1.0 - e2) * std::cos(theta));
}

int qv_prj_local_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                           const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  // Below 2^-48 the figure is the sphere, for the geocentric conversions
  // too.
  const double a = pair->a, e2 = sphere ? 0.0 : pair->e2, phi0 = parms[kSlotLatitudeOfCenter];
  const double alpha = parms[kSlotAzimuth];
  d[kCos0] = std::cos(phi0);
  d[kSin0] = std::sin(phi0);
  d[kCosAlpha] = std::cos(alpha);
  d[kSinAlpha] = std::sin(alpha);
  qv_curv_to_cart(a, e2, phi0, 0.0, 0.0, &d[kX0], &d[kY0], &d[kZ0]);
  if (sphere) return count;
  // The surface point of geocentric latitude phi0 lies on the centre's
  // normal line through the spheroid's centre; its northing is the
  // outline's centre.
  double x1 = 0.0, y1 = 0.0, z1 = 0.0;
  qv_curv_to_cart(a, e2, qv_phig_to_phi(e2, phi0), 0.0, 0.0, &x1, &y1, &z1);
  const double c = -d[kSin0] * (x1 - d[kX0]) + d[kCos0] * (z1 - d[kZ0]);
  // The depth of the spheroid's centre below the plane.
  const double f0 =
      centre_distance(a, e2, phi0) * std::cos(std::fabs(phi0 - qv_phi_to_phig(e2, phi0)));
  // The silhouette point beyond the pole.
  const double star = (phi0 < 0.0 ? -1.0 : 1.0) * (prj::kHalfPi - std::fabs(phi0));
  const double r_star = centre_distance(a, e2, star);
  const double a_star = std::fabs(phi0) + qv_phi_to_phig(e2, std::fabs(star));
  const double semi = r_star * std::sin(a_star), w = r_star * std::sin(prj::kHalfPi - a_star);
  double u1 = phi0 > 0.0 ? f0 + w : f0 - w, u2 = phi0 > 0.0 ? f0 - w : f0 + w;
  if (math::negligible(phi0) || prj::at_pole(phi0)) u1 = u2 = f0;
  d[kAxisEnd] = c - semi;
  d[kSlope] = (u1 - u2) / (2.0 * semi);
  d[kU2] = u2;
  d[kC] = c;
  d[kD] = semi;
  d[kOutlineE2] = 1.0 - semi * semi / (a * a);
  return count;
}

struct values {
  double lambdac, phi0, k0, a, e2;
  bool sphere;
  const double *d;
};

values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  const bool sphere = prj::is_sphere(pair);
  return {parms[kSlotLongitudeOfCenter],
          parms[kSlotLatitudeOfCenter],
          parms[kSlotScale],
          pair.a,
          sphere ? 0.0 : pair.e2,
          sphere,
          d};
}

// Seen along the centre's normal, a surface point is on the near side
// while its own normal does not point away: n . up >= 0, the same sum of
// geodetic sines and cosines on the sphere and the ellipsoid. The horizon
// itself (0, give or take the rounding of the sum) is shown.
constexpr double kHorizonSlack = 0x1p-48;

bool forward(const values &v, const double *in, double *out) {
  const double *d = v.d;
  // The surface point's geocentric position (the geocentric conversion at
  // height 0, written out: this is all the forward does).
  const double lambda = prj::delta(in[0] - v.lambdac), sin_phi = std::sin(in[1]);
  const double cos_phi = std::cos(in[1]), cos_lambda = std::cos(lambda);
  if (!(d[kCos0] * cos_phi * cos_lambda + d[kSin0] * sin_phi >= -kHorizonSlack)) return false;
  const double n = v.a / std::sqrt(1.0 - v.e2 * sin_phi * sin_phi), r = n * cos_phi;
  const double x = r * cos_lambda, y = r * std::sin(lambda), z = n * (1.0 - v.e2) * sin_phi;
  const double east = y - d[kY0], north = -d[kSin0] * (x - d[kX0]) + d[kCos0] * (z - d[kZ0]);
  out[0] = v.k0 * (d[kCosAlpha] * east - d[kSinAlpha] * north);
  out[1] = v.k0 * (d[kSinAlpha] * east + d[kCosAlpha] * north);
  return true;
}

// The geodetic coordinates of P0 + east E + north N + up U.
struct geodetic {
  double phi, lambda, h;
};
geodetic at(const values &v, double east, double north, double up) {
  const double *d = v.d;
  geodetic g{};
  qv_cart_to_curv(v.a, v.e2, d[kX0] - north * d[kSin0] + up * d[kCos0], d[kY0] + east,
                  d[kZ0] + north * d[kCos0] + up * d[kSin0], &g.phi, &g.lambda, &g.h);
  return g;
}

bool same(const geodetic &p, const geodetic &q) {
  return prj::lib_eq(p.phi, q.phi) && prj::lib_eq(p.lambda, q.lambda) && prj::lib_eq(p.h, q.h);
}

// The near-side surface point under (E, N) on the ellipsoid, searched down
// the centre's normal from the plane (U = 0) towards the silhouette plane
// U = -U_s(N) by bisection: while no point below the surface is known,
// halfway down to the silhouette plane; then halfway between the deepest
// point above the surface and the highest below it; until two evaluations
// agree. (Going halfway to the silhouette plane after every point above the
// surface, rather than to the known point below, costs some 700
// evaluations a point and runs past the step limit on points that have an
// answer.)
bool ellipsoid_search(const values &v, double east, double north, geodetic *found) {
  const double *d = v.d;
  const double silhouette = -(d[kU2] + (north - d[kAxisEnd]) * d[kSlope]);
  geodetic previous = at(v, east, north, 0.0);
  double up = -previous.h, up_above = 0.0, up_below = silhouette;
  bool below_known = false;
  for (int step = 0; step < kSearchSteps; ++step) {
    const geodetic g = at(v, east, north, up);
    if (same(g, previous)) {
      *found = g;
      return true;
    }
    previous = g;
    if (g.h > 0.0 && up > silhouette) {
      up_above = up;
      up += ((below_known ? up_below : silhouette) - up) / 2.0;
    } else if (g.h < 0.0 && up > silhouette) {
      up_below = up;
      below_known = true;
      up -= (up - up_above) / 2.0;
    } else if (up < silhouette) {
      return false;  // the search left the near side
    }
  }
  return false;
}

bool inverse(const values &v, const double *in, double *out) {
  const double *d = v.d, x = in[0] / v.k0, y = in[1] / v.k0;
  const double east = d[kCosAlpha] * x + d[kSinAlpha] * y;
  const double north = -d[kSinAlpha] * x + d[kCosAlpha] * y;
  const double rho = qv_zabs(east, north);
  if (prj::lib_eq(rho, 0.0)) {
    out[0] = prj::delta(v.lambdac);
    out[1] = v.phi0;
    return true;
  }
  geodetic g{};
  if (v.sphere) {
    // The horizon's images fall on the outline give or take a rounding.
    if (!(rho <= v.a) && !prj::lib_eq(rho, v.a)) return false;
    // a (cos c - 1) with sin c = rho / a, without losing its digits next
    // to the centre.
    const double sin_c = std::fmin(rho / v.a, 1.0), cos_c = std::sqrt(1.0 - sin_c * sin_c);
    g = at(v, east, north, -rho * rho / (v.a * (1.0 + cos_c)));
  } else {
    const double theta = std::atan2(north - d[kC], east);
    const double eta = qv_phig_to_eta(d[kOutlineE2], theta);
    const double r_out = qv_zabs(v.a * std::cos(eta), d[kD] * std::sin(eta));
    const double r_pt = qv_zabs(east, north - d[kC]);
    if (!(r_pt - r_out < kOutlineSlack)) return false;
    if (!ellipsoid_search(v, east, north, &g)) return false;
  }
  out[0] = prj::delta(g.lambda + v.lambdac);
  out[1] = g.phi;
  return true;
}

template <bool Forward>
int local(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2], const int *,
          const double *dvals) {
  return prj::transform_counted(
      dvals, qv_prj_local_constants, pair, parms, n, xy,
      [&](const double *d) { return values_of(*pair, parms, d); },
      [](const values &v, const double *in, double *out) {
        return Forward ? forward(v, in, out) : inverse(v, in, out);
      });
}

constexpr auto qv_prj_local_fwd = local<true>;
constexpr auto qv_prj_local_inv = local<false>;

}  // namespace

extern "C" const qv_prj_vector qv_prj_local_vector = {
    .code = 43058,
    .reserved = 0,
    QV_MAKER_IDENTITY("Local"),
    .fwd = qv_prj_local_fwd,
    .inv = qv_prj_local_inv,
    .constants = qv_prj_local_constants,
    .valid = qv::prj::valid<qv::prj::kObliqueCentreAndAzimuth>,
    .comp = nullptr,
    .parm = nullptr};
