// Two_Point_Equidistant (code 43031): distances to the two control points
// A = (lambda1, phi1) and B = (lambda2, phi2) are true, on the sphere of
// radius a (e2 is not read). A lies at (-z0 a/2, 0) and B at (+z0 a/2, 0),
// z0 the angular distance between them. The forward is Snyder's; the inverse
// goes through the oblique sphere whose equator is the great circle AB.
//
// Antipodal control points fix no map: both directions answer 0 with every
// point as it came. Coincident ones are the azimuthal equidistant centred
// on A, run through its vector. There is no constants block: the set-up is
// a few great-circle values made in each call.
#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv_spheroid_math.h"
#include "qv_vectors.h"

namespace {

using namespace qv;

constexpr int kSlotLatitude1 = 3;
constexpr int kSlotLatitude2 = 4;
constexpr int kSlotLongitude1 = 8;
constexpr int kSlotLongitude2 = 9;
// Azimuthal_Equidistant's slots.
constexpr int kSlotAeqdMeridian = 2;
constexpr int kSlotAeqdOrigin = 6;

double clamp_unit(double x) { return math::clamp_unit(x); }

struct vec3 {
  double x, y, z;
};
vec3 unit_of(double lambda, double phi) {
  return {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)};
}
vec3 cross(const vec3 &u, const vec3 &v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
vec3 normalized(const vec3 &v) {
  const double r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / r, v.y / r, v.z / r};
}

double dot(const vec3 &u, const vec3 &v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
double length(const vec3 &v) { return std::sqrt(dot(v, v)); }

// The great-circle distance in radians between two unit vectors, by atan2
// of the sine and cosine of the angle, which keeps its digits at every
// distance (the acos of the spherical cosine loses half of them next to 0
// and pi).
double angle(const vec3 &u, const vec3 &v) { return std::atan2(length(cross(u, v)), dot(u, v)); }

struct control_points {
  vec3 a, b;
  double z0;
};

int forward(const qv_spheroid_pair &pair, const control_points &c, int n, double (*xy)[2]) {
  const double z0 = c.z0, k = pair.a / (2.0 * z0);
  // The triple product with A x B is Snyder's side test: positive to the
  // left of the great circle from A to B.
  const vec3 left = cross(c.a, c.b);
  for (int i = 0; i < n; ++i) {
    const vec3 p = unit_of(xy[i][0], xy[i][1]);
    const double z1 = angle(p, c.a), z2 = angle(p, c.b);
    const double difference = z1 - z2, sum = z1 + z2;
    // Snyder's sqrt(4 z0^2 z2^2 - (z0^2 - z1^2 + z2^2)^2) as a product of
    // four factors; the absolute value keeps rounding from making it
    // negative.
    const double y =
        k * std::sqrt(std::fabs((difference - z0) * (-z0 - difference) * (sum - z0) * (z0 + sum)));
    xy[i][0] = k * difference * sum;
    xy[i][1] = dot(p, left) >= 0.0 ? y : -y;
  }
  return n;
}

// The oblique sphere is laid out by vectors: the pole n of the great circle
// from A to B (to its left), the midpoint m of AB and the direction
// t = n x m towards B. Taken from a pole latitude and longitude instead, the
// frame is undefined when n is a geographic pole (A and B on the equator),
// where atan2(0, 0) would turn every longitude by a quarter turn.
int inverse(const qv_spheroid_pair &pair, const control_points &c, int n, double (*xy)[2]) {
  const double a = pair.a, h = c.z0 / 2.0, t_h = std::tan(h), sin_h = std::sin(h);
  const vec3 &pa = c.a, &pb = c.b;
  const vec3 pole = normalized(cross(pa, pb));
  const vec3 mid = normalized({pa.x + pb.x, pa.y + pb.y, pa.z + pb.z});
  const vec3 along_ab = cross(pole, mid);
  for (int i = 0; i < n; ++i) {
    const double x = xy[i][0] / a, y = xy[i][1] / a;
    const double z1 = std::sqrt(y * y + (x + h) * (x + h));
    const double z2 = std::sqrt(y * y + (x - h) * (x - h));
    const double s = std::cos(z2) + std::cos(z1), t = std::cos(z2) - std::cos(z1);
    // The oblique longitude from the midpoint and the oblique latitude,
    // whose cosine is q.
    const double along = std::atan2(t, s * t_h);
    const double q = clamp_unit(std::sqrt((t_h * s) * (t_h * s) + t * t) / (2.0 * sin_h));
    const double across = y >= 0.0 ? std::acos(q) : -std::acos(q);
    const double ca = q * std::cos(along), sa = q * std::sin(along), up = std::sin(across);
    const vec3 p{ca * mid.x + sa * along_ab.x + up * pole.x,
                 ca * mid.y + sa * along_ab.y + up * pole.y,
                 ca * mid.z + sa * along_ab.z + up * pole.z};
    xy[i][0] = qv_delta(std::atan2(p.y, p.x));
    xy[i][1] = std::atan2(p.z, std::sqrt(p.x * p.x + p.y * p.y));
  }
  return n;
}

template <bool Forward>
int two_point_equidistant(const qv_spheroid_pair *pair, double *parms, int n, double (*xy)[2],
                          const int *ivals, const double *dvals) {
  if (n <= 0) return 0;
  const double lambda1 = parms[kSlotLongitude1], phi1 = parms[kSlotLatitude1];
  control_points c{unit_of(lambda1, phi1), unit_of(parms[kSlotLongitude2], parms[kSlotLatitude2]),
                   0.0};
  c.z0 = angle(c.a, c.b);
  if (c.z0 == prj::kPi || prj::lib_eq(c.z0, prj::kPi)) return 0;
  if (c.z0 == 0.0 || std::fabs(c.z0) <= 0x1p-48) {
    const qv_spheroid_pair sphere{pair->a, 0.0};
    double centred_on_a[QV_PARM_SLOTS] = {};
    centred_on_a[kSlotAeqdMeridian] = lambda1;
    centred_on_a[kSlotAeqdOrigin] = phi1;
    const qv_prj_vector &aeqd = qv_prj_azimuthal_equidistant_vector;
    return (Forward ? aeqd.fwd : aeqd.inv)(&sphere, centred_on_a, n, xy, ivals, dvals);
  }
  return Forward ? forward(*pair, c, n, xy) : inverse(*pair, c, n, xy);
}

constexpr auto qv_prj_two_point_equidistant_fwd = two_point_equidistant<true>;
constexpr auto qv_prj_two_point_equidistant_inv = two_point_equidistant<false>;

constexpr parameter_check kChecks[] = {
    warn(parm::kFalseEasting),           warn(parm::kFalseNorthing),
    require(parm::kLongitudeOf1stPoint), require(parm::kLongitudeOf2ndPoint),
    require(parm::kLatitudeOf1stPoint),  require(parm::kLatitudeOf2ndPoint)};
}  // namespace

extern "C" const qv_prj_vector qv_prj_two_point_equidistant_vector = {
    .code = 43031,
    .reserved = 0,
    QV_MAKER_IDENTITY("Two_Point_Equidistant"),
    .fwd = qv_prj_two_point_equidistant_fwd,
    .inv = qv_prj_two_point_equidistant_inv,
    .constants = nullptr,
    .valid = qv::prj::valid<kChecks>,
    .comp = nullptr,
    .parm = nullptr};
