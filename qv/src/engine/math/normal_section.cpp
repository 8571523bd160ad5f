// The normal section: the curve cut by the plane through the surface normal
// at the first point and the second point. The section ellipse is found by
// plane geometry on the unit-axis spheroid and measured as a meridian-type
// arc on it.
#include "math_internal.h"
#include "section_internal.h"
#include "qv_complex_math.h"
#include "qv_geodesic.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

struct Vec {
  double v[3];
  double &operator[](int i) { return v[i]; }
  double operator[](int i) const { return v[i]; }
};

Vec cart(double e2, double lat, double lon) {
  Vec p;
  qv_curv_to_cart(1.0, e2, lat, lon, 0.0, &p[0], &p[1], &p[2]);
  return p;
}

Vec plane(Vec p1, Vec p2, Vec p3, int orient) {
  double c[4];
  qv_plane_equation_coefficients(p1.v, p2.v, p3.v, c, 1, orient);
  return {{c[0], c[1], c[2]}};
}

Vec cross(Vec a, Vec b) {
  Vec r;
  qv_vector3d_cross_product(a.v, b.v, r.v);
  return r;
}
double dot(Vec a, Vec b) { return qv_vector3d_dot_product(a.v, b.v); }
double norm(Vec a) { return qv_vector3d_magnitude(a.v); }

// The section ellipse of a plane with unit normal n through the point Q on
// the polar axis, found in the frame turned about the axis by -theta, where
// the plane rises along +x.
struct Section {
  double i, theta, xc, zc, bp, ee2;

  Section(double e2, Vec n, double qz) {
    i = std::acos(clamp_unit(n[2]));
    theta = std::atan2(-n[1], -n[0]);
    double t = std::tan(i), om = 1.0 - e2;
    // The trace z = qz + x tan i meets the meridian ellipse x^2 + z^2/(1 - e2) = 1.
    double h = t * t / om + 1.0, j = 2.0 * qz * t / om, k = qz * qz / om - 1.0;
    double root = std::sqrt(std::fmax(0.0, j * j - 4.0 * h * k));
    double r1 = (-j + root) / (2.0 * h), r2 = (-j - root) / (2.0 * h);
    xc = (r1 + r2) / 2.0;
    zc = ((qz + r1 * t) + (qz + r2 * t)) / 2.0;
    double l = qv_zabs(r1 - xc, qz + r1 * t - zc);
    // Latitude of the parallel at height zc: sin phi = zc w / (1 - e2).
    double phi = (zc / std::sqrt(om)) * kHalfPi;
    for (int step = 0; step < 100; ++step) {
      double w = qv_w(e2, phi);
      double d = (w * w / std::cos(phi)) * (std::sin(phi) - zc * w / om);
      phi -= d;
      if (d == 0.0 || std::fabs(d) <= kTol || std::isnan(d)) break;
    }
    double rho = qv_n(1.0, e2, phi) * std::cos(phi);
    bp = std::sqrt(std::fmax(0.0, (rho - xc) * (rho + xc)));
    double f = 1.0 - l / bp;
    ee2 = f * (2.0 - f);
  }

  // A point turned into the section frame, relative to the centre.
  Vec relative(Vec p) const {
    double c = std::cos(-theta), s = std::sin(-theta);
    return {{c * p[0] - s * p[1] - xc, s * p[0] + c * p[1], p[2] - zc}};
  }

  // Angle at the centre from the end E = (xc, -b', zc) of the horizontal axis.
  double angle(Vec rel) const {
    Vec v0{{0.0, -bp, 0.0}};
    return std::acos(clamp_unit(dot(v0, rel) / (norm(v0) * norm(rel))));
  }

  Vec axis() const { return {{0.0, -bp, 0.0}}; }

  // Arc from E of the point at a central angle, read as a geocentric latitude.
  double arc(double t) const { return qv_q(bp, ee2, qv_phig_to_phi(ee2, t)); }
};

double normal_foot(double e2, double lat) { return -e2 * qv_n(1.0, e2, lat) * std::sin(lat); }

struct Inverse {
  double *dist, *az12, *az21;
};

// The miss of the direct problem from (0, lat1) with (s, az) at (d, lat2).
double miss(double a, double e2, double lat1, double s, double az, double d, double lat2) {
  double x, y;
  qv_normal_section_coordinate(a, e2, 0.0, lat1, s, az, &x, &y);
  return qv_zabs(qv_delta(d - x), lat2 - y);
}

}  // namespace

void qv_normal_section_distance(double a, double e2, double lon1, double lat1, double lon2,
                                double lat2, double *dist, double *az12, double *az21) {
  if (!dist && !az12 && !az21) return;
  if (is_sphere(e2)) {
    qv_great_circle_distance(a, lon1, lat1, lon2, lat2, dist, az12, az21);
    return;
  }
  double l2 = qv_delta(lon2), l1 = qv_delta(lon1), d = qv_delta(l2 - l1);
  if (pair_without_plane(a, e2, l1, lat1, l2, lat2, d, {dist, az12, az21})) return;
  // Symmetric pairs (lat1 = 0 included) take the general construction.
  if (!lib_eq(lat1, -lat2) && (at_pole(lat1) || at_pole(lat2) || lib_eq(l1, l2) ||
                               lib_eq(std::fabs(d), kPi) || negligible(lat1))) {
    // There the normal section is a great ellipse.
    qv_great_elliptic_distance(a, e2, l1, lat1, l2, lat2, dist, az12, az21);
    return;
  }
  const Vec p1 = cart(e2, lat1, 0.0), p2 = cart(e2, lat2, d);
  const Vec q{{0.0, 0.0, normal_foot(e2, lat1)}};
  const Vec n = d >= 0.0 ? plane(q, p1, p2, 0) : plane(q, p2, p1, 0);
  const Section sec(e2, n, q[2]);
  const Vec v1 = sec.relative(p1), v2 = sec.relative(p2);
  double t1 = sec.angle(v1), t2 = sec.angle(v2);
  if (dot(cross(sec.axis(), v1), cross(sec.axis(), v2)) < 0.0) t2 = -t2;
  if ((std::fabs(t1) >= kHalfPi && std::fabs(t2) >= kHalfPi) || std::fabs(t1 - t2) > kPi) {
    // Measured from the other end of the axis.
    t2 = std::copysign(kPi - std::fabs(t2), t2);
    t1 = kPi - std::fabs(t1);
  }
  const double s = a * std::fabs(sec.arc(t2) - sec.arc(t1));
  put(dist, s);
  if (!az12 && !az21) return;
  // With the first point on meridian 0, the normal's y part is +-cos(az12).
  double z12 = d >= 0.0 ? std::acos(clamp_unit(-n[1])) : -std::acos(clamp_unit(n[1]));
  double x, y;
  qv_normal_section_coordinate(a, e2, 0.0, lat1, s, z12, &x, &y);
  if (!lib_eq(x, d) || !lib_eq(y, lat2)) {
    double flipped = qv_delta(z12 + kPi);
    if (miss(a, e2, lat1, s, flipped, d, lat2) < qv_zabs(qv_delta(d - x), lat2 - y)) z12 = flipped;
  }
  put(az12, z12);
  if (!az21) return;
  // The meridian plane and the tangent plane at the second point.
  const Vec m = plane(Vec{{0.0, 0.0, 0.0}}, Vec{{0.0, 0.0, std::sqrt(1.0 - e2)}}, p2, 0);
  const Vec east{{-std::sin(d), std::cos(d), 0.0}};
  Vec p3, p4;
  if (negligible(lat2)) {
    // On the equator the meridian's tangent is the polar direction.
    p3 = {{p2[0] + east[0], p2[1] + east[1], p2[2]}};
    p4 = {{p2[0], p2[1], p2[2] + 1.0}};
  } else {
    double rho2 = qv_n(1.0, e2, lat2) * std::cos(lat2);
    p3 = {{p2[0] + rho2 * east[0], p2[1] + rho2 * east[1], p2[2]}};
    p4 = {{0.0, 0.0, p2[2] + rho2 * std::tan(kHalfPi - std::fabs(lat2)) * sign_of(lat2)}};
  }
  const Vec t = plane(p2, p3, p4, 1);
  const Vec u = cross(t, m), v = cross(t, n);
  double c = clamp_unit(dot(u, v) / (norm(u) * norm(v)));
  double z21 = d >= 0.0 ? -std::acos(c) : std::acos(-c);
  if ((z12 > 0.0 && z21 > 0.0) || (z12 < 0.0 && z21 < 0.0)) z21 = qv_delta(z21 + kPi);
  *az21 = z21;
}

void qv_normal_section_coordinate(double a, double e2, double lon1, double lat1, double s,
                                  double az, double *lon2, double *lat2) {
  if (!lon2 && !lat2) return;
  if (is_sphere(e2)) {
    qv_great_circle_coordinate(a, lon1, lat1, s, az, lon2, lat2);
    return;
  }
  if (direct_at_start(lon1, lat1, s, lon2, lat2)) return;
  DirectStart st = direct_start(lon1, lat1, s, az);
  s = st.s;
  double alpha = st.alpha, l1 = st.l1, p1 = st.p1;
  if (at_pole(p1) || negligible(p1) || negligible(alpha) || lib_eq(std::fabs(alpha), kPi)) {
    qv_great_elliptic_coordinate(a, e2, l1, p1, s, alpha, lon2, lat2);
    return;
  }
  const Vec start = cart(e2, p1, 0.0);
  const Vec q{{0.0, 0.0, normal_foot(e2, p1)}};
  // The direction of travel: cos(alpha) north plus sin(alpha) east.
  const double b = qv_delta(kHalfPi - alpha);
  const Vec r{{start[0] - std::sin(p1) * std::sin(b), start[1] + std::cos(b),
               start[2] + std::cos(p1) * std::sin(b)}};
  const Vec n = alpha >= 0.0 ? plane(q, start, r, 0) : plane(q, r, start, 0);
  const Section sec(e2, n, q[2]);
  const Vec v1 = sec.relative(start);
  double t1 = sec.angle(v1);
  if (v1[0] < 0.0) t1 = -t1;
  double arc = sec.arc(t1) + (alpha >= 0.0 ? s / a : -s / a);
  double mu = qv_delta(arc / qv_q90(sec.bp, sec.ee2) * kHalfPi);
  double psi = qv_mu_to_phi(sec.ee2, mu);
  double np = qv_n(sec.bp, sec.ee2, psi);
  double v = np * (1.0 - sec.ee2) * std::sin(psi);
  double x = sec.xc + v * std::cos(sec.i), y = -np * std::cos(psi), z = sec.zc + v * std::sin(sec.i);
  // Turned back, which also restores the start's longitude.
  double turn = qv_delta(sec.theta + l1), c = std::cos(turn), sn = std::sin(turn);
  double lat, lon, h;
  qv_cart_to_curv(1.0, e2, c * x - sn * y, sn * x + c * y, z, &lat, &lon, &h);
  put(lon2, lon);
  put(lat2, lat);
}
