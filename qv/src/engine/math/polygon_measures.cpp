// Geodetic ring area (on the authalic sphere, or edge by edge from each
// geodesic's own area term), zone area, planar ring area,
// spherical distance and azimuths by 3-D vectors, and point in polygon.
#include <utility>

#include "line_types_internal.h"
#include "math_internal.h"
#include "qv_spheroid_geometry.h"
#include "qv_spheroid_math.h"
#include "qv_spheroid_measures.h"
#include "qv_geodesic.h"

using namespace qv::math;

namespace {

struct Unit {
  double v[3];
};

Unit unit_vector(double lon, double lat) {
  Unit u;
  qv_curv_to_cart(1.0, 0.0, lat, lon, 0.0, &u.v[0], &u.v[1], &u.v[2]);
  return u;
}

// Azimuth at x toward y on the unit sphere: the angle between the meridian
// plane of x (normal pointing west) and the plane of the great circle,
// signed like the longitude step.
double azimuth_between(Unit x, double lon_x, Unit y, double sign) {
  double u[3], m[3] = {std::sin(lon_x), -std::cos(lon_x), 0.0}, mu[3];
  qv_vector3d_cross_product(x.v, y.v, u);
  double len = qv_vector3d_magnitude(u);
  for (double &c : u) c /= len;
  qv_vector3d_cross_product(m, u, mu);
  return std::atan2(sign * qv_vector3d_magnitude(mu), qv_vector3d_dot_product(m, u));
}

double folded_lat(double p, double *lon) {
  if (std::fabs(p) > kHalfPi) {
    *lon = qv_delta(*lon + kPi);
    return (p >= 0.0 ? kPi : -kPi) - p;
  }
  return p;
}

bool pole52(double lat) { return near(std::fabs(lat), kHalfPi, kTol52); }
bool negligible52(double x) { return x == 0.0 || std::fabs(x) <= kTol52; }

// The area between a geodesic and the equator (Karney, "Algorithms for
// geodesics", 2013, eqs. 58-59): S12 = c^2 (alpha2 - alpha1) + e^2 a^2
// cos(alpha0) sin(alpha0) (I4(sigma2) - I4(sigma1)), with
// I4(sigma) = -integral from pi/2 to sigma of D(e'^2, k^2 sin^2 s) sin(s) / 2 ds,
// D(x, y) = (t(x) - t(y)) / (x - y), t(x) = x + sqrt(1 + 1/x) asinh(sqrt x)
// and k^2 = e'^2 cos^2(alpha0). With t(x) = sum tau_j x^j the divided
// difference is a power series in y = k^2 sin^2 s, so the integral is a sum
// of integrals of odd powers of sin s, polynomials in cos s. Its cost does
// not grow with the edge's length, unlike a densified edge.
class EdgeArea {
 public:
  // The series converges for e'^2 < 1; kept to where 40 terms give every
  // digit.
  static constexpr double kMaxSecondEccentricity2 = 0.25;
  static constexpr int kTerms = 40;

  EdgeArea(double a, double e2) : a_(a), e2_(e2) {
    const double f = 1.0 - std::sqrt(1.0 - e2);
    one_minus_f_ = 1.0 - f;
    ep2_ = e2 / (1.0 - e2);
    const double e = std::sqrt(e2), b = a * (1.0 - f);
    c2_ = e2 == 0.0 ? a * a : a * a / 2.0 + b * b / 2.0 * std::atanh(e) / e;
    // tau_j from asinh(u)/u = sum a_n x^n and sqrt(1 + x) = sum b_m x^m.
    double an[kTerms + 1], bm[kTerms + 1], tau[kTerms + 1];
    an[0] = 1.0, bm[0] = 1.0;
    for (int n = 1; n <= kTerms; ++n) {
      an[n] = -an[n - 1] * (2.0 * n - 1.0) * (2.0 * n - 1.0) / (2.0 * n * (2.0 * n + 1.0));
      bm[n] = bm[n - 1] * (0.5 - (n - 1)) / n;
    }
    for (int j = 0; j <= kTerms; ++j) {
      tau[j] = 0.0;
      for (int n = 0; n <= j; ++n) tau[j] += an[n] * bm[j - n];
    }
    tau[1] += 1.0;  // the x of t(x)
    // d_m = sum over j > m of tau_j x^(j - 1 - m) at x = e'^2.
    for (int m = 0; m < kTerms; ++m) {
      double d = 0.0;
      for (int j = kTerms; j > m; --j) d = d * ep2_ + tau[j];
      d_[m] = d;
    }
  }

  bool usable() const { return ep2_ <= kMaxSecondEccentricity2; }
  double c2() const { return c2_; }

  // S12 of the geodesic from (l1, p1) to (l2, p2), radians, with its
  // length, when it is longer than `shortest`; false (only the length set)
  // for a shorter one, which the authalic piece measures as well, or when
  // the inverse gives no auxiliary longitude.
  bool s12(double l1, double p1, double l2, double p2, double shortest, double *length, double *out) const {
    double w12 = 0.0;
    geodesic_distance_lambda(a_, e2_, l1, p1, l2, p2, length, nullptr, nullptr, &w12);
    if (!(*length > shortest) || !std::isfinite(w12)) return false;
    // Everything from the longitude difference w12 on the auxiliary sphere
    // where the inverse settled, so that the azimuth's change keeps its
    // digits on short edges (a difference of two azimuths would carry their
    // absolute errors).
    double sb1 = one_minus_f_ * std::sin(p1), cb1 = std::cos(p1);
    double sb2 = one_minus_f_ * std::sin(p2), cb2 = std::cos(p2);
    const double n1 = std::hypot(sb1, cb1), n2 = std::hypot(sb2, cb2);
    sb1 /= n1, cb1 /= n1, sb2 /= n2, cb2 /= n2;
    const double sw = std::sin(w12), cw = std::cos(w12);
    // The azimuths at both ends, alpha2 forward, unnormalised.
    const double y1 = cb2 * sw, x1 = cb1 * sb2 - sb1 * cb2 * cw;
    const double y2 = cb1 * sw, x2 = -sb1 * cb2 + cb1 * sb2 * cw;
    const double h1 = std::hypot(y1, x1), h2 = std::hypot(y2, x2);
    if (!(h1 > 0.0) || !(h2 > 0.0)) return false;
    const double sa1 = y1 / h1, ca1 = x1 / h1, ca2 = x2 / h2;
    const double sa0 = sa1 * cb1, ca0 = std::hypot(ca1, sa1 * sb1);
    // The spherical excess of the quadrilateral between the great circle and
    // the equator, tan(E / 2) = tan(w12 / 2) (t1 + t2) / (1 + t1 t2) with
    // tX = tan(bX / 2), is the azimuth's change alpha2 - alpha1.
    const double t1 = sb1 / (1.0 + cb1), t2 = sb2 / (1.0 + cb2);
    const double a12 = 2.0 * std::atan2(std::sin(w12 / 2.0) * (t1 + t2), std::cos(w12 / 2.0) * (1.0 + t1 * t2));
    // cos(sigma) at both ends, sigma from the node: cos(sigma) cos(alpha0) =
    // cos(alpha) cos(beta). Along the equator the ellipsoidal term vanishes.
    const double c1 = ca0 > 0.0 ? ca1 * cb1 / ca0 : 0.0, c2 = ca0 > 0.0 ? ca2 * cb2 / ca0 : 0.0;
    const double k2 = ep2_ * ca0 * ca0;
    // sum over m of d_m k^(2m) (G_m(c1) - G_m(c2)), G_m(c) = the integral
    // of sin^(2m+1) written as sum_r binom(m, r) (-1)^r c^(2r+1) / (2r + 1).
    double integral = 0.0, km = 1.0;
    for (int m = 0; m < kTerms; ++m) {
      const double g = g_m(m, c1) - g_m(m, c2);
      const double term = d_[m] * km * g;
      integral += term;
      km *= k2;
      if (km < 1e-20) break;
    }
    const double i4 = -0.5 * integral;
    *out = c2_ * a12 + e2_ * a_ * a_ * ca0 * sa0 * i4;
    return true;
  }

 private:
  static double g_m(int m, double c) {
    double sum = 0.0, binom = 1.0, power = c;
    const double c2 = c * c;
    for (int r = 0; r <= m; ++r) {
      sum += (r % 2 == 0 ? binom : -binom) * power / (2.0 * r + 1.0);
      binom = binom * (m - r) / (r + 1.0);
      power *= c2;
    }
    return sum;
  }

  double a_, e2_, one_minus_f_ = 1.0, ep2_ = 0.0, c2_ = 0.0;
  double d_[kTerms] = {};
};

// Rings narrower than this (radians, across in latitude or in longitude
// scaled to the equator) are measured piece by piece.
constexpr double kSmallRing = 0.5 * kPi / 180.0;

bool small_ring(const double pts[][2], int n) {
  double lat_lo = pts[0][1], lat_hi = pts[0][1], lon_span = 0.0;
  for (int i = 1; i < n; ++i) {
    lat_lo = std::fmin(lat_lo, pts[i][1]);
    lat_hi = std::fmax(lat_hi, pts[i][1]);
    // Longitudes relative to the first vertex, so that 180 degrees does not
    // make the ring look a world wide.
    lon_span = std::fmax(lon_span, std::fabs(qv_delta(pts[i][0] - pts[0][0])) * std::cos(pts[i][1]));
  }
  return lat_hi - lat_lo < kSmallRing && 2.0 * lon_span < kSmallRing;
}

}  // namespace

void qv_great_circle_distance_by_vectors(double r, double l1, double p1, double l2, double p2,
                                         double *dist, double *az12, double *az21) {
  if (!dist && !az12 && !az21) return;
  l1 = qv_delta(l1);
  l2 = qv_delta(l2);
  p1 = folded_lat(qv_delta(p1), &l1);
  p2 = folded_lat(qv_delta(p2), &l2);
  double dl = qv_delta(l2 - l1);
  auto all = [&](double d, double a1, double a2) {
    put(dist, d);
    put(az12, a1);
    put(az21, a2);
  };
  auto toward = [](double pole_lat, double l) { return pole_lat > 0.0 ? qv_delta(kPi - l) : l; };
  bool pole1 = at_pole(p1), pole2 = at_pole(p2);
  if (lib_eq(p1, p2) && (lib_eq(l1, l2) || pole1)) return all(0.0, 0.0, 0.0);
  if (lib_eq(p1, -p2)) {
    if (pole1) return all(r * kPi, toward(p1, l2), toward(p2, l1));
    if (lib_eq(std::fabs(dl), kPi)) return all(r * kPi, 0.0, 0.0);
  }
  if (pole1 || pole2) {
    double d = r * std::fabs(p2 - p1);
    if (pole1) return all(d, toward(p1, l2), p1 > 0.0 ? 0.0 : kPi);
    return all(d, p2 > 0.0 ? 0.0 : kPi, toward(p2, l1));
  }
  Unit a = unit_vector(0.0, p1), b = unit_vector(dl, p2);
  if (dist) {
    double n[3];
    qv_vector3d_cross_product(a.v, b.v, n);
    *dist = r * std::atan2(qv_vector3d_magnitude(n), qv_vector3d_dot_product(a.v, b.v));
  }
  double east = dl >= 0.0 ? 1.0 : -1.0;
  // Once with the first point on meridian 0, once with the second; the two
  // are averaged in [pi, 3 pi], where they never straddle a wrap.
  Unit a2 = unit_vector(-dl, p1), b2 = unit_vector(0.0, p2);
  auto mean = [](double x, double y) {
    return qv_delta((qv_delta_center(x, kTwoPi) + qv_delta_center(y, kTwoPi)) / 2.0);
  };
  put(az12, mean(azimuth_between(a, 0.0, b, east), azimuth_between(a2, -dl, b2, east)));
  put(az21, mean(azimuth_between(b, dl, a, -east), azimuth_between(b2, 0.0, a2, -east)));
}

double qv_geodetic_polygon_area(double a, double e2, int n, const double pts[][2], int cw,
                                int parallels, qv_linetype linetype) {
  if (n < 3 || !pts) return 0.0;
  if (linetype < 0 || linetype > 3) linetype = QV_LINETYPE_GEODESIC;
  const double s = cw ? 1.0 : -1.0;
  const double step = a * 1000.0 / 6378137.0;  // 1 km on a spheroid of the size of GRS 1980
  double closure = 0.0;
  qv_geodetic_distance(a, e2, pts[0][0], pts[0][1], pts[n - 1][0], pts[n - 1][1], &closure, nullptr,
                       nullptr, linetype);
  // A closed ring does not use its last point again; an open one is closed.
  const int used = (closure == 0.0 || std::fabs(closure) <= kTol) ? n - 1 : n;
  int start = 0;
  while (start < used && pole52(pts[start][1])) ++start;
  if (start == used) return 0.0;
  const bool sphere = is_sphere(e2);
  const double radius = sphere ? a : qv_auth_r(a, e2);
  double beta_constants[18];
  if (!sphere) qv_beta_authalic_constants(e2, beta_constants, 1);
  auto authalic = [&](double lat) {
    return sphere ? lat : qv_phi_to_beta_wconst(e2, lat, beta_constants);
  };
  double sum = 0.0;
  // One piece from A to B: the area between the piece and the south pole,
  // the hemisphere's lune t plus the excess E of the quadrilateral between
  // the piece and the equator, tan(E / 2) = tan(t / 2) (tA + tB) / (1 + tA tB)
  // with tX = tan(bX / 2). Unlike the excess through the triangle's angles it
  // keeps its digits for short pieces and vanishes with t, so a piece whose
  // ends (nearly) coincide adds (nearly) nothing.
  auto piece = [&](double la, double ta, double lb, double tb) {
    double t = s * qv_delta(lb - la);
    sum += t + 2.0 * std::atan(std::tan(t / 2.0) * (ta + tb) / (1.0 + ta * tb));
  };
  auto half_tan = [&](double lat) { return std::tan(authalic(lat) / 2.0); };
  // A geodesic edge adds its longitude step (the lune to the south pole)
  // and its area to the equator, S12 / c^2.
  const EdgeArea edge(a, e2);
  // The inverse's auxiliary longitude carries an error of some 1e-14
  // radians, some hundredths of a square metre on an edge's area term:
  // nothing against a ring wider than kSmallRing, but up to 1e-8 of a ring
  // a kilometre or two across, whose few pieces cost little anyway.
  const bool by_edge = !sphere && linetype == QV_LINETYPE_GEODESIC && edge.usable() && !small_ring(pts, used);
  double area12 = 0.0;
  double l1 = pts[start][0], p1 = pts[start][1];
  for (int j = 1; j <= used; ++j) {
    const double *v = pts[(start + j) % used];
    double l2 = v[0], p2 = v[1];
    double d = s * qv_delta(l2 - l1);
    bool same = near(p1, p2, kTol52);
    if (same && (pole52(p1) || negligible52(d))) continue;  // the edge starts again from P1
    if (pole52(p2)) l2 = l1;                                // along the meridian of P1
    if ((parallels || linetype == QV_LINETYPE_LOXODROME) && same) {
      sum += d * (1.0 + std::sin(authalic(p1)));
    } else if (pole52(p2)) {
      // no contribution
    } else if (pole52(p1)) {
      if (p1 > 0.0) sum += 2.0 * d;
    } else if (l1 == l2) {
      // a meridian edge encloses nothing with the south pole
    } else if (sphere && linetype != QV_LINETYPE_LOXODROME) {
      piece(l1, half_tan(p1), l2, half_tan(p2));  // the great circle is exact
    } else {
      double length = 0.0;
      // A geodesic edge longer than a piece adds its own area term; one the
      // term cannot be had for (the inverse took a road without the
      // auxiliary longitude) is densified as any other line.
      if (by_edge ? edge.s12(l1, p1, l2, p2, step, &length, &area12)
                  : (qv_geodetic_distance(a, e2, l1, p1, l2, p2, &length, nullptr, nullptr, linetype), false)) {
        sum += d + s * area12 / edge.c2();
        l1 = l2;
        p1 = p2;
        continue;
      }
      // No line type is longer than 2 pi a between two points; a longer or
      // undefined length is a line type that failed, and would mean
      // millions of pieces.
      if (!(length <= kTwoPi * a)) return nan_value();
      if (length > step) {
        double prev_l = 0.0, prev_t = 0.0;
        int capacity = static_cast<int>(std::fmin(std::ceil(length / step) + 1.0, 2147483647.0));
        densify(a, e2, l1, p1, l2, p2, step, capacity, linetype, [&](int i, double lon, double lat) {
          double t = half_tan(lat);
          if (i > 0) piece(prev_l, prev_t, lon, t);
          prev_l = lon;
          prev_t = t;
        });
      } else {
        piece(l1, half_tan(p1), l2, half_tan(p2));
      }
    }
    l1 = l2;
    p1 = p2;
  }
  if (sum < 0.0) sum = std::fabs(sum) < 4e-13 ? std::fabs(sum) : sum + 4.0 * kPi;
  return radius * sum * radius;
}

double qv_lune_surface_area(double a, double e2, double phi1, double phi2, double dlambda) {
  if (phi1 > phi2) std::swap(phi1, phi2);
  double r = qv_auth_r(a, e2);
  double b1 = qv_phi_to_beta(e2, phi1), b2 = qv_phi_to_beta(e2, phi2);
  return r * (std::sin(b2) - std::sin(b1)) * std::fabs(dlambda) * r;
}

double qv_cartesian_polygon_area(int n, const double pts[][2]) {
  if (n <= 2 || !pts) return 0.0;
  int used = (lib_eq(pts[n - 1][0], pts[0][0]) && lib_eq(pts[n - 1][1], pts[0][1])) ? n - 1 : n;
  const double x0 = pts[0][0], y0 = pts[0][1];
  double sum = 0.0;
  // Relative to the first point, for precision far from the origin.
  for (int i = 0; i < used; ++i) {
    int j = (i + 1) % used;
    sum += (pts[i][0] - x0) * (pts[j][1] - y0) - (pts[j][0] - x0) * (pts[i][1] - y0);
  }
  return std::fabs(sum) * 0.5;
}

int qv_point_to_poly_relation(double x, double y, const double pts[][2], int n) {
  if (n < 1 || !pts) return QV_POINT_OUTSIDE;
  int right = 0, left = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    double xi = pts[i][0] - x, yi = pts[i][1] - y, xj = pts[j][0] - x, yj = pts[j][1] - y;
    if (xi == 0.0 && yi == 0.0) return QV_POINT_ON_VERTEX;
    // Crossings of the horizontal line through the point, to its right and
    // to its left; the two counts differ in parity on an edge.
    bool crosses_up = (yi > 0.0) != (yj > 0.0), crosses_down = (yi < 0.0) != (yj < 0.0);
    if (crosses_up || crosses_down) {
      double xc = (xi * yj - xj * yi) / (yj - yi);
      if (crosses_up && xc > 0.0) ++right;
      if (crosses_down && xc < 0.0) ++left;
    }
  }
  if ((right % 2) != (left % 2)) return QV_POINT_ON_EDGE;
  return (right % 2) ? QV_POINT_INSIDE : QV_POINT_OUTSIDE;
}
