// Hammer_Aitoff (code 43044): the equatorial Lambert azimuthal equal-area
// projection of the half longitude, x doubled: an equal-area world map in
// an ellipse, on the sphere of radius a whatever the spheroid.
#include <cmath>

#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/world_projection.h"

namespace {

using namespace qv;
using prj::world_values;

struct hammer_aitoff {
  static constexpr qv_prj_constants_fn constants = nullptr;
  static void forward(const world_values &v, double dlambda, double phi, double *xy) {
    const double c = std::cos(phi);
    const double d = std::sqrt(2.0 / (1.0 + c * std::cos(dlambda / 2.0)));
    xy[0] = 2.0 * v.a * d * c * std::sin(dlambda / 2.0);
    xy[1] = v.a * d * std::sin(phi);
  }
  // The equatorial Lambert azimuthal inverse of (x / 2, y), the longitude
  // doubled: with h = rho / 2a = sin(c / 2) and z = sqrt(1 - h^2), the
  // point's direction (east, north, up) about the centre is (u z / a,
  // 2 z^2 - 1, y z / a) for the plane point (u, y), u = x / 2. Both angles
  // come by atan2 (angle_of), cheaper than asin and keeping every digit
  // at the outline (|dlambda| = pi, where the asin of x tan phi / 2y is
  // flat) and next to the poles (where the asin of up is). h is at most
  // sin(pi/4) inside the ellipse, so z has no cancellation.
  static void inverse(const world_values &v, double x, double y, double *lambda_phi) {
    const double u = x / 2.0, q = (u * u + y * y) / (4.0 * v.a * v.a);
    // Outside the ellipse the root's NaN marks the point.
    const double z = std::sqrt(1.0 - q), t = z / v.a;
    const double east = u * t, north = 1.0 - 2.0 * q, up = y * t;
    const double phi = prj::angle_by_atan_of(up, std::sqrt(east * east + north * north));
    const double lambda = 2.0 * prj::angle_by_atan_of(east, north);
    lambda_phi[0] = prj::snap_to_pi(lambda);
    lambda_phi[1] = phi;
  }
};

}  // namespace

extern "C" const qv_prj_vector qv_prj_hammer_aitoff_vector = {
    .code = 43044,
    .reserved = 0,
    QV_MAKER_IDENTITY("Hammer_Aitoff"),
    .fwd = prj::world_fwd<hammer_aitoff>,
    .inv = prj::world_inv<hammer_aitoff>,
    .constants = nullptr,
    .valid = qv::prj::valid<qv::prj::kFalseOriginAndMeridian>,
    .comp = nullptr,
    .parm = nullptr};
