// The great elliptic arc: the section of the spheroid by the plane through
// both points and the centre, measured as a meridian-type arc on it.
#include "math_internal.h"
#include "section_internal.h"
#include "qv_geodesic.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace qv::math {

// Squared eccentricity of the great ellipse whose plane is inclined by i to
// the equator; its semi-minor axis is the spheroid's radius at geocentric
// latitude i.
double great_ellipse_e2(double e2, double i) {
  double eta = qv_phi_to_eta(e2, qv_phig_to_phi(e2, i));
  double f = 1.0 - qv_w(e2, eta);
  return f * (2.0 - f);
}

}  // namespace qv::math

namespace {

// Geodetic latitude on the ellipse (a, ee2) of a central angle from a node,
// and back: the angle is read as a geocentric latitude.
double arc_of_angle(double a, double ee2, double angle) {
  return qv_q(a, ee2, qv_phig_to_phi(ee2, angle));
}

double angle_of_arc(double a, double ee2, double arc) {
  return qv_phi_to_phig(ee2, qv_mu_to_phi(ee2, (arc / qv_q90(a, ee2)) * kHalfPi));
}

double central_angle(double node, double lon, double g) {
  double s;
  qv_great_circle_distance(1.0, node, 0.0, lon, g, &s, nullptr, nullptr);
  return s;
}

}  // namespace

void qv_great_elliptic_distance(double a, double e2, double lon1, double lat1, double lon2,
                                double lat2, double *dist, double *az12, double *az21) {
  if (!dist && !az12 && !az21) return;
  if (is_sphere(e2)) {
    qv_great_circle_distance(a, lon1, lat1, lon2, lat2, dist, az12, az21);
    return;
  }
  double l2 = qv_delta(lon2), l1 = qv_delta(lon1), d = qv_delta(l2 - l1);
  if (pair_without_plane(a, e2, l1, lat1, l2, lat2, d, {dist, az12, az21})) return;
  if (!lib_eq(lat1, -lat2)) {
    // A pole takes the other point's meridian.
    if (at_pole(lat1)) {
      l1 = l2;
    } else if (at_pole(lat2)) {
      l2 = l1;
    }
  }
  bool swapped = d < 0.0;
  double lon_a = swapped ? l2 : l1, lat_a = swapped ? lat2 : lat1;
  double lon_b = swapped ? l1 : l2, lat_b = swapped ? lat1 : lat2;
  double g_a = qv_phi_to_phig(e2, lat_a), g_b = qv_phi_to_phig(e2, lat_b);
  if (az12 || az21) {
    double za, zb;
    qv_great_circle_distance(a, lon_a, g_a, lon_b, g_b, nullptr, &za, &zb);
    // Carried from the sphere of geocentric latitudes to the spheroid.
    double za2 = std::atan2(std::sin(za) * std::cos(lat_a - g_a), std::cos(za));
    double zb2 = std::atan2(std::sin(zb) * std::cos(lat_b - g_b), std::cos(zb));
    put(az12, swapped ? zb2 : za2);
    put(az21, swapped ? za2 : zb2);
  }
  if (!dist) return;
  double pa[3], pb[3], n[3];
  qv_curv_to_cart(1.0, e2, lat_a, lon_a, 0.0, &pa[0], &pa[1], &pa[2]);
  qv_curv_to_cart(1.0, e2, lat_b, lon_b, 0.0, &pb[0], &pb[1], &pb[2]);
  qv_vector3d_cross_product(pa, pb, n);
  double ee2 = great_ellipse_e2(e2, std::acos(n[2] / qv_vector3d_magnitude(n)));
  double theta = std::atan2(-n[1], -n[0]);
  double n1 = qv_delta(theta - kHalfPi), n2 = qv_delta(theta + kHalfPi);
  double node = std::fabs(qv_delta(lon_a - n1)) > std::fabs(qv_delta(lon_a - n2)) ? n2 : n1;
  double sa = central_angle(node, lon_a, g_a), sb = central_angle(node, lon_b, g_b);
  if (sa + sb > kPi) {
    node = qv_delta(node + kPi);
    sa = central_angle(node, lon_a, g_a);
    sb = central_angle(node, lon_b, g_b);
  }
  double ta = lat_a < 0.0 ? -sa : sa, tb = lat_b < 0.0 ? -sb : sb;
  *dist = std::fabs(arc_of_angle(a, ee2, tb) - arc_of_angle(a, ee2, ta));
}

void qv_great_elliptic_coordinate(double a, double e2, double lon1, double lat1, double s,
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
  if (at_pole(p1)) {
    // Every course from a pole is a meridian; the rectifying latitude
    // moves linearly with the distance.
    double q90 = qv_q90(a, e2), full = 2.0 * q90;
    double h = p1 > 0.0 ? kHalfPi : -kHalfPi;
    if (p1 > 0.0) alpha = qv_delta(kPi - alpha);
    double lon, rest;
    if (std::fabs(q90 - s) <= q90) {
      lon = alpha;
      rest = s;
    } else {
      double k = std::floor(s / full);
      if (std::fmod(k, 2.0) == 0.0) {
        lon = alpha;
        rest = s - k * full;
      } else {
        lon = qv_delta(alpha + kPi);  // past the far pole, up the opposite meridian
        rest = (k + 1.0) * full - s;
      }
    }
    put(lon2, lon);
    if (lat2) *lat2 = qv_mu_to_phi(e2, h * (q90 - rest) / q90);
    return;
  }
  double g;
  if (negligible(p1)) {
    // The start is a node of the great ellipse.
    double ee2 = great_ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(alpha)));
    qv_great_circle_coordinate(1.0, l1, p1, angle_of_arc(a, ee2, s), alpha, lon2, &g);
    if (lat2) *lat2 = qv_phig_to_phi(e2, g);
    return;
  }
  double g1 = qv_phi_to_phig(e2, p1);
  double alpha_g = std::atan2(std::sin(alpha), std::cos(alpha) * std::cos(p1 - g1));
  double lon_n = qv_delta(l1 + std::atan(-std::tan(alpha_g) * std::sin(g1)));
  double z_n;
  qv_great_circle_distance(a, lon_n, 0.0, l1, g1, nullptr, &z_n, nullptr);
  double ee2 = great_ellipse_e2(e2, std::fabs(kHalfPi - std::fabs(z_n)));
  double pn[3], pp[3];
  qv_curv_to_cart(1.0, e2, 0.0, lon_n, 0.0, &pn[0], &pn[1], &pn[2]);
  qv_curv_to_cart(1.0, e2, p1, l1, 0.0, &pp[0], &pp[1], &pp[2]);
  double c1 = std::acos(clamp_unit(qv_vector3d_dot_product(pn, pp) / qv_vector3d_magnitude(pp)));
  double q1 = arc_of_angle(a, ee2, c1);
  // +1 when the course leads away from the node behind the start.
  double t = (g1 < 0.0 ? -1.0 : 1.0) * (std::fabs(alpha_g) > kHalfPi ? -1.0 : 1.0);
  double arc = q1 + t * s;
  double course = arc > 0.0 ? z_n : qv_delta(z_n + kPi);
  qv_great_circle_coordinate(1.0, lon_n, 0.0, angle_of_arc(a, ee2, std::fabs(arc)), course, lon2,
                             &g);
  if (lat2) *lat2 = qv_phig_to_phi(e2, g);
}
