// Azimuthal_Equidistant (code 43032): distance and azimuth from the centre
// (lambda0, phi0) are true. A polar centre has the closed forms of the
// meridian distance from the pole (through the rectifying latitude on the
// ellipsoid); every other centre solves the inverse problem (forward) and
// the direct problem (inverse) between the centre and each point, on the
// great circle of the sphere or the geodesic of the ellipsoid. No series
// stands in for the geodesic. The centre's antipode has no image and is
// refused (NaN, not counted); distances beyond it continue the line. Two_Point_Equidistant runs these routines
// through the vector with a parameter array of its own, so they read only
// the central meridian and the latitude of origin.
#include <cmath>

#include "qv/src/engine/math/math_internal.h"
#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/transform_counted.h"
#include "qv_complex_math.h"
#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

namespace {

using namespace qv;

constexpr int kSlotOrigin = 6;

// The sphere's block: sin phi0, cos phi0 (the formulas take the radius
// from the pair and read neither). The ellipsoid's, which does not depend
// on phi0: the meridian quadrant Mp, the rectifying radius Rr and the
// rectifying-latitude series.
constexpr int kSinPhi0 = 0;
constexpr int kCosPhi0 = 1;
constexpr int kSphereCount = 2;
constexpr int kQuadrant = 0;
constexpr int kRr = 1;
constexpr int kRectifying = 2;
constexpr int kEllipsoidCount = 20;

int qv_prj_azimuthal_equidistant_constants(qv_constants *constants, const qv_spheroid_pair *pair,
                                           const double *parms) {
  const bool sphere = prj::is_sphere(*pair);
  const int count = sphere ? kSphereCount : kEllipsoidCount;
  double *d = prj::constants_block(constants, count);
  if (!d) return -1;
  if (sphere) {
    d[kSinPhi0] = qv_sin(parms[kSlotOrigin]);
    d[kCosPhi0] = qv_cos(parms[kSlotOrigin]);
    return count;
  }
  d[kRr] = qv_rect_r(pair->a, pair->e2);
  d[kQuadrant] = d[kRr] * prj::kHalfPi;
  qv_mu_rectifying_constants(pair->e2, d + kRectifying, 0);
  return count;
}

struct values {
  double lambda0, phi0;
  double pole;  // +1 north polar, -1 south polar, 0 general
  double a, e2;
  bool sphere;
  double rr, quadrant;  // ellipsoid
  const double *rectifying;
  math::geodesic_start centre;  // the direct problem's, made once a call
};

values values_of(const qv_spheroid_pair &pair, const double *parms, const double *d) {
  const double phi0 = parms[kSlotOrigin];
  values v{parms[prj::kSlotCentralMeridian],
           phi0,
           0.0,
           pair.a,
           pair.e2,
           prj::is_sphere(pair),
           0.0,
           0.0,
           nullptr,
           {}};
  if (phi0 == prj::kHalfPi || prj::lib_eq(phi0, prj::kHalfPi))
    v.pole = 1.0;
  else if (phi0 == -prj::kHalfPi || prj::lib_eq(phi0, -prj::kHalfPi))
    v.pole = -1.0;
  if (!v.sphere) {
    v.rr = d[kRr];
    v.quadrant = d[kQuadrant];
    v.rectifying = d + kRectifying;
    if (v.pole == 0.0) v.centre = math::geodesic_start_of(v.a, v.e2, 0.0, phi0);
  }
  return v;
}

// The centre's antipode (the opposite pole of a polar centre) lies at the
// full distance in every direction: the whole boundary circle would be its
// image, so it has none.
bool antipode(const values &v, double lambda, double phi) {
  if (v.pole != 0.0) return prj::at_pole(phi) && (phi > 0.0) != (v.pole > 0.0);
  return prj::lib_eq(std::fabs(lambda), prj::kPi) && prj::lib_eq(phi, -v.phi0);
}

bool forward(const values &v, const double *in, double *p) {
  const double lambda = prj::delta(in[0] - v.lambda0), phi = in[1];
  if (antipode(v, lambda, phi)) return false;
  if (v.pole != 0.0) {
    const double rho =
        v.sphere ? v.a * (prj::kHalfPi - v.pole * phi)
                 : v.rr * (prj::kHalfPi - v.pole * qv_phi_to_mu_wconst(v.e2, phi, v.rectifying));
    p[0] = rho * qv_sin(lambda);
    p[1] = -v.pole * rho * qv_cos(lambda);
    return true;
  }
  double s = 0.0, alpha = 0.0;
  if (v.sphere)
    qv_great_circle_distance(v.a, 0.0, v.phi0, lambda, phi, &s, &alpha, nullptr);
  else
    qv_geodesic_distance(v.a, v.e2, 0.0, v.phi0, lambda, phi, &s, &alpha, nullptr);
  p[0] = s * qv_sin(alpha);
  p[1] = s * qv_cos(alpha);
  return true;
}

bool inverse(const values &v, const double *in, double *p) {
  const double x = in[0], y = in[1], rho = prj::radius_of(x, y);
  double lambda = 0.0, phi = v.phi0;
  if (!prj::lib_eq(rho, 0.0)) {
    if (v.pole != 0.0) {
      if (v.sphere) {
        // asin(cos(rho/a)), exactly and with every digit next to the
        // pole: pi/2 less the angle folded into [0, pi].
        phi = v.pole * (prj::kHalfPi - std::fabs(std::remainder(rho / v.a, 2.0 * prj::kPi)));
      } else {
        phi = qv_mu_to_phi_wconst(v.e2, v.pole * (1.0 - rho / v.quadrant) * prj::kHalfPi,
                                  v.rectifying);
      }
      lambda = std::atan2(x, -v.pole * y);
    } else if (v.sphere) {
      qv_great_circle_coordinate(v.a, 0.0, v.phi0, rho, std::atan2(x, y), &lambda, &phi);
    } else {
      // The azimuth's cosine and sine are the direction's components.
      math::geodesic_coordinate_from(v.centre, rho, prj::angle_of(x, y), y / rho, x / rho, &lambda,
                                     &phi);
    }
  }
  p[0] = prj::delta(lambda + v.lambda0);
  p[1] = phi;
  return true;
}

template <bool Forward>
int azimuthal_equidistant(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                          const int *, const double *dvals) {
  return prj::transform_counted(
      dvals, qv_prj_azimuthal_equidistant_constants, pair, parms, n, xy,
      [&](const double *d) { return values_of(*pair, parms, d); },
      [](const values &v, const double *in, double *out) {
        return Forward ? forward(v, in, out) : inverse(v, in, out);
      });
}

constexpr auto qv_prj_azimuthal_equidistant_fwd = azimuthal_equidistant<true>;
constexpr auto qv_prj_azimuthal_equidistant_inv = azimuthal_equidistant<false>;

}  // namespace

extern "C" const qv_prj_vector qv_prj_azimuthal_equidistant_vector = {
    .code = 43032,
    .reserved = 0,
    QV_MAKER_IDENTITY("Azimuthal_Equidistant"),
    .fwd = qv_prj_azimuthal_equidistant_fwd,
    .inv = qv_prj_azimuthal_equidistant_inv,
    .constants = qv_prj_azimuthal_equidistant_constants,
    .valid = qv::prj::valid<qv::prj::kMeridianAndOrigin>,
    .comp = nullptr,
    .parm = nullptr};
