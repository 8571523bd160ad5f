// Two_Point_Equidistant (code 43031): distances to the two control points
// A = (lambda1, phi1) and B = (lambda2, phi2) are true, on the sphere of
// radius a (e2 is not read). A lies at (-z0 a/2, 0) and B at (+z0 a/2, 0),
// z0 the angular distance between them. Both directions work on the
// triangle of a point with A and B, by factors that keep their digits next
// to the great circle AB (see below).
//
// Antipodal control points fix no map: both directions answer 0 with every
// point as it came. Coincident ones are the azimuthal equidistant centred
// on A, run through its vector. There is no constants block: the set-up is
// a few great-circle values made in each call.
#include <cmath>

#include "qv/src/engine/projections/point_math.h"
#include "qv/src/engine/projections/projection_contract.h"
#include "qv/src/engine/projections/projection_vector.h"
#include "qv/src/engine/projections/reduced_sin_cos.h"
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

struct vec3 {
  double x, y, z;
};
vec3 unit_of(double lambda, double phi) {
  const prj::sin_cos l = prj::reduced_sin_cos(lambda), p = prj::reduced_sin_cos(phi);
  return {p.cos * l.cos, p.cos * l.sin, p.sin};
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

// A point is placed by the triangle of its distances z1, z2 to A and B with
// z0 between them. Its map y comes from Heron's four factors
//   f1 = z1 + z2 - z0,  f2 = f1 + 2 z0,  f3 = z0 - z1 + z2,  f4 = 2 z0 - f3,
// y = sqrt(f1 f2 f3 f4) / (2 z0) and x = (z0 - f3)(f1 + z0) / (2 z0) (in
// units of a). Next to the great circle through A and B, f1 or f3 is of the
// order of the square of the point's distance from it, far below the
// rounding of z1 and z2: taken as differences of the distances they would
// lose all their digits there, and with them half of y's. So the forward
// takes them from the triangle's angles at A and B, which vectors give to
// full precision: with t_A, t_B the tangents of their halves,
//   tan(f1/2) = t_A t_B sin z0 / (1 - t_A t_B cos z0),
//   tan(f3/2) = (t_A/t_B) sin z0 / (1 + (t_A/t_B) cos z0), and f4 the same
//   with t_B/t_A (the smaller of the two taken so, the other from it),
// and the inverse takes them from the map triangle, where each is a sum of
// non-negative terms, before the half-angle formula gives the angle at A.
struct frame {
  vec3 a, b, pole, toward_b, toward_a;  // pole: of AB, to its left; the
                                        // tangents at A toward B and at B
                                        // toward A
  double z0, h, sin_z0, cos_z0;
  explicit frame(const control_points &c)
      : a(c.a),
        b(c.b),
        pole(normalized(cross(c.a, c.b))),
        z0(c.z0),
        h(c.z0 / 2.0),
        sin_z0(std::sin(c.z0)),
        cos_z0(std::cos(c.z0)) {
    toward_b = cross(pole, a);
    toward_a = cross(b, pole);
  }
};

// Snyder's form from the distances, for a point at A, B or an antipode of
// either, where the angle at A or B has no direction.
void forward_by_distances(const frame &f, const vec3 &p, double side, double *xy) {
  const double z1 = angle(p, f.a), z2 = angle(p, f.b);
  const double difference = z1 - z2, sum = z1 + z2, z0 = f.z0;
  const double y =
      std::sqrt(std::fabs((difference - z0) * (-z0 - difference) * (sum - z0) * (z0 + sum)));
  xy[0] = difference * sum / (2.0 * z0);
  xy[1] = (side >= 0.0 ? y : -y) / (2.0 * z0);
}

// The two half-angle tangents of one point as the arguments of their
// arctangents, or the point placed already (at A, B or an antipode).
struct forward_step {
  double f1_y, f1_x, small_y, small_x, side;
  bool f3_smaller, placed;
};

forward_step tangents(const frame &f, const vec3 &p, double *xy) {
  forward_step t{};
  t.side = dot(p, f.pole);
  const double s = std::fabs(t.side);
  // The directions at A and at B to the point, against the directions to
  // each other: (cosine, sine) times the sine of the distance.
  const double ca = dot(p, f.toward_b), cb = dot(p, f.toward_a);
  const double ra = std::sqrt(ca * ca + s * s), rb = std::sqrt(cb * cb + s * s);
  if (ra == 0.0 || rb == 0.0) {
    forward_by_distances(f, p, t.side, xy);
    t.placed = true;
    return t;
  }
  // tan(theta/2) = s / (r + c) = (r - c) / s, whichever does not cancel;
  // t_A t_B and t_A / t_B as numerator and denominator, the s of the two
  // halves cancelled where they meet so that neither is 0 / 0 on AB. With
  // u = r + |c| at each end, the quadrants of A and B pick among s^2, u_A,
  // u_B and u_A u_B by selections, not branches (points fall on either
  // side at random).
  const double ua = ra + std::fabs(ca), ub = rb + std::fabs(cb);
  const double ss = s * s, uu = ua * ub;
  const bool pa = ca >= 0.0, pb = cb >= 0.0;
  const double tt_num = pa ? (pb ? ss : ub) : (pb ? ua : uu);
  const double tt_den = pa ? (pb ? uu : ua) : (pb ? ub : ss);
  const double ratio_num = pa ? (pb ? ub : ss) : (pb ? uu : ua);
  const double ratio_den = pa ? (pb ? ua : uu) : (pb ? ss : ub);
  t.f1_y = tt_num * f.sin_z0;
  t.f1_x = tt_den - tt_num * f.cos_z0;
  // The smaller of f3 and f4 = 2 z0 - f3 (f3 when t_A <= t_B) from its
  // ratio, the other from it.
  t.f3_smaller = ratio_num <= ratio_den;
  const double lo = t.f3_smaller ? ratio_num : ratio_den, hi = t.f3_smaller ? ratio_den : ratio_num;
  t.small_y = lo * f.sin_z0;
  t.small_x = hi + lo * f.cos_z0;
  return t;
}

// In blocks whose stages (the sines and cosines, the tangents, the
// arctangents) are runs of independent calls that overlap.
int forward(const qv_spheroid_pair &pair, const control_points &c, int n, double (*xy)[2]) {
  const frame f(c);
  const double a = pair.a, z0 = f.z0;
  prj::each_block(n, xy, [&](int count, double(*block)[2]) {
    vec3 p[prj::kPointBlock];
    forward_step t[prj::kPointBlock];
    for (int i = 0; i < count; ++i) p[i] = unit_of(block[i][0], block[i][1]);
    for (int i = 0; i < count; ++i) t[i] = tangents(f, p[i], block[i]);
    for (int i = 0; i < count; ++i) {
      if (t[i].placed) {
        block[i][0] *= a, block[i][1] *= a;
        continue;
      }
      const double f1 = 2.0 * prj::angle_of(t[i].f1_y, t[i].f1_x);
      const double smaller = 2.0 * prj::angle_of(t[i].small_y, t[i].small_x);
      const double f3 = t[i].f3_smaller ? smaller : 2.0 * z0 - smaller;
      const double f4 = t[i].f3_smaller ? 2.0 * z0 - smaller : smaller;
      const double y = std::sqrt(f1 * (f1 + 2.0 * z0) * f3 * f4) / (2.0 * z0);
      block[i][0] = a * (f4 - f3) * (f1 + z0) / (4.0 * z0);
      block[i][1] = a * (t[i].side >= 0.0 ? y : -y);
    }
  });
  return n;
}

// The distance z1 from A and the angle at A between the directions to B and
// to the point; the point is then A turned by z1 toward that direction. A
// point outside the map's ellipse, z1 + z2 + z0 > 2 pi, is taken onto it.
int inverse(const qv_spheroid_pair &pair, const control_points &c, int n, double (*xy)[2]) {
  const frame f(c);
  const double a = pair.a, h = f.h, z0 = f.z0;
  for (int i = 0; i < n; ++i) {
    const double x = xy[i][0] / a, y = xy[i][1] / a, y2 = y * y;
    const double ax1 = std::fabs(x + h), ax2 = std::fabs(x - h);
    const double z1 = std::sqrt(y2 + ax1 * ax1), z2 = std::sqrt(y2 + ax2 * ax2);
    // Each distance past its run along the axis, y^2 / (z + |run|) >= 0.
    const double e1 = z1 + ax1 > 0.0 ? y2 / (z1 + ax1) : 0.0;
    const double e2 = z2 + ax2 > 0.0 ? y2 / (z2 + ax2) : 0.0;
    const double along = std::fmin(std::fmax(x, -h), h);
    const double f1 = 2.0 * std::fmax(0.0, std::fabs(x) - h) + e1 + e2;
    const double f3 = std::fmax(0.0, 2.0 * (h - along) - e1 + e2);
    const double f4 = std::fmax(0.0, 2.0 * (h + along) + e1 - e2), f2 = f1 + 2.0 * z0;
    // tan^2 of half the angle at A is sin(f1/2) sin(f3/2) / (sin(f2/2)
    // sin(f4/2)).
    const double num = std::sin(f1 / 2.0) * std::sin(f3 / 2.0);
    const double den = std::fmax(0.0, std::sin(f2 / 2.0) * std::sin(f4 / 2.0));
    double cos_t = 1.0, sin_t = 0.0;
    if (num + den > 0.0) {
      cos_t = (den - num) / (den + num);
      sin_t = 2.0 * std::sqrt(num * den) / (den + num);
    }
    if (y < 0.0) sin_t = -sin_t;
    const double cz = std::cos(z1), sz = std::sin(z1);
    const double u = sz * cos_t, v = sz * sin_t;
    const vec3 p{cz * f.a.x + u * f.toward_b.x + v * f.pole.x,
                 cz * f.a.y + u * f.toward_b.y + v * f.pole.y,
                 cz * f.a.z + u * f.toward_b.z + v * f.pole.z};
    xy[i][0] = qv_delta(prj::angle_of(p.y, p.x));
    xy[i][1] = prj::angle_of(p.z, std::sqrt(p.x * p.x + p.y * p.y));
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
