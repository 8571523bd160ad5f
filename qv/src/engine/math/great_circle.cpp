// The great circle on a sphere of radius r: inverse and direct problems and
// the crossings of a meridian and of the equator.
#include "crossings_internal.h"
#include "math_internal.h"
#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

using namespace qv::math;

namespace {

struct Point {
  double lon, lat;
};

// Reduced longitude and latitude; a latitude carried past a pole is folded
// back onto the opposite meridian.
Point fold_point(double lon, double lat) {
  // Both angles are in radians. In degrees, (10, 100) folds to (-170, 80), and (10, -100) to
  // (-170, -80).
  double l = qv_delta(lon), p = qv_delta(lat);
  if (std::fabs(p) > kHalfPi) {
    p = p >= 0.0 ? kPi - p : -kPi - p;
    l = qv_delta(l + kPi);
  }
  return {l, p};
}

// The azimuth at a pole toward meridian l.
double pole_azimuth(double lat, double l) { return lat >= 0.0 ? qv_delta(kPi - l) : l; }

// The double nearest pi/2 has a cosine of about 6e-17, so a pole is given its exact zero here.
double cos_exact(double x) { return std::fabs(x) == kHalfPi ? 0.0 : std::cos(x); }

}  // namespace

// Coincident and antipodal points are settled first, because they fix no single great circle. The
// rest take the length from the haversine, which keeps its digits for close points, and the
// azimuths from atan2. az21 looks from the second point back to the first, hence its half turn.
void qv_great_circle_distance(double r, double lon1, double lat1, double lon2, double lat2,
                              double *dist, double *az12, double *az21) {
  if (!dist && !az12 && !az21) return;
  Point p1 = fold_point(lon1, lat1), p2 = fold_point(lon2, lat2);
  double d = qv_delta(p2.lon - p1.lon);
  // At a shared pole the longitudes may differ and the points still coincide.
  if (lib_eq(p1.lat, p2.lat) && (lib_eq(p1.lon, p2.lon) || at_pole(p1.lat))) {
    put(dist, 0.0);
    put(az12, 0.0);
    put(az21, 0.0);
    return;
  }
  // Opposite latitudes alone do not make antipodes: two points on the equator also pass this test,
  // and go on to the general formulas unless d is half a turn.
  if (lib_eq(p1.lat, -p2.lat)) {
    if (at_pole(p1.lat)) {
      put(dist, r * kPi);
      put(az12, p1.lat > 0.0 ? qv_delta(kPi - p2.lon) : p2.lon);
      put(az21, p1.lat > 0.0 ? p2.lon : qv_delta(kPi - p2.lon));
      return;
    }
    // Every great circle through antipodes is equally long; the route over the north pole is
    // reported, so both azimuths are 0.
    if (lib_eq(std::fabs(d), kPi)) {
      put(dist, r * kPi);
      put(az12, 0.0);
      put(az21, 0.0);
      return;
    }
  }
  double c1 = cos_exact(p1.lat), c2 = cos_exact(p2.lat);
  double s1 = std::sin(p1.lat), s2 = std::sin(p2.lat);
  // Exact zeros keep the azimuths exact: with sd = 0, atan2 gives 0 or pi without a stray rounding
  // error.
  double cd = std::fabs(d) == kHalfPi ? 0.0 : std::cos(d);
  double sd = std::fabs(d) == kPi ? 0.0 : std::sin(d);
  if (dist) {
    double sh = std::sin((p2.lat - p1.lat) / 2.0), sl = std::sin(d / 2.0);
    // Rounding can push the haversine past 1 for nearly antipodal points.
    double hav = sh * sh + c1 * c2 * sl * sl;
    hav = hav < 0.0 ? 0.0 : (hav > 1.0 ? 1.0 : hav);
    *dist = 2.0 * r * std::asin(std::sqrt(hav));
  }
  // A pole's own longitude is arbitrary, so the azimuth there depends only on the other point's
  // meridian: 30 degrees gives 150 at the north pole.
  if (az12) {
    *az12 = at_pole(p1.lat) ? pole_azimuth(p1.lat, p2.lon)
                            : std::atan2(c2 * sd, c1 * s2 - s1 * c2 * cd);
  }
  if (az21) {
    *az21 = at_pole(p2.lat) ? pole_azimuth(p2.lat, p1.lon)
                            : qv_delta(std::atan2(c1 * sd, c1 * s2 * cd - s1 * c2) + kPi);
  }
}

void qv_great_circle_coordinate(double r, double lon1, double lat1, double dist, double az,
                                double *lon2, double *lat2) {
  if (!lon2 && !lat2) return;
  Point p1 = fold_point(lon1, lat1);
  bool pole = at_pole(p1.lat);
  // Courses from a pole are counted from meridian 0, matching pole_azimuth: azimuth 150 degrees
  // from the north pole runs down meridian 30.
  if (pole) p1.lon = 0.0;
  double alpha = qv_delta(az);
  double ca = lib_eq(std::fabs(alpha), kHalfPi) ? 0.0 : std::cos(alpha);
  double sa = lib_eq(std::fabs(alpha), kPi) ? 0.0 : std::sin(alpha);
  double cp = pole ? 0.0 : std::cos(p1.lat), sp = std::sin(p1.lat);
  double d = dist / r;
  double cdd = lib_eq(std::fabs(d), kHalfPi) ? 0.0 : std::cos(d);
  double sdd = lib_eq(std::fabs(d), kPi) ? 0.0 : std::sin(d);
  // Rounding can carry the sine just past 1 on a course through a pole.
  double lat = std::asin(clamp_unit(sp * cdd + cp * sdd * ca));
  double lon;
  // At a pole both atan2 arguments vanish, leaving no longitude to read from them.
  if (!at_pole(lat)) {
    lon = qv_delta(p1.lon + std::atan2(sdd * sa, cp * cdd - sp * sdd * ca));
  } else if (lib_eq(p1.lat, -lat)) {
    lon = lat < 0.0 ? alpha : qv_delta(kPi - alpha);  // from one pole to the other
  } else {
    lon = p1.lon;
  }
  put(lon2, lon);
  put(lat2, lat);
}

void qv_great_circle_longitude_intersect(double r, double lon1, double lat1, double az,
                                         double lon_target, double *lat, double *dist, double *az1,
                                         double *az2) {
  if (!lat && !dist && !az1 && !az2) return;
  double d = qv_delta(lon_target - lon1);
  double alpha = toward_meridian(d, az);
  auto to_pole = [r](double p) { return r * (kHalfPi - std::fabs(p)); };
  if (meridian_crossing_special(lon1, lat1, d, alpha, r, to_pole, {lat, dist, az1, az2})) return;
  double sd = std::sin(d), cd = std::cos(d), sa = std::sin(alpha), ca = std::cos(alpha);
  double sp = std::sin(lat1), cp = std::cos(lat1);
  auto reached = [&](double s) {
    return std::atan2(std::sin(s) * sa, std::cos(s) * cp - std::sin(s) * sp * ca);
  };
  // The numerator loses its sign but the denominator does not, so a westward course can yield pi -
  // s instead of s. From latitude 0 with d = alpha = -45 degrees, s0 is 125.26, which reaches
  // -135; its supplement 54.74 reaches -45 and is taken.
  double s0 = std::atan2(std::fabs(sd * cp), cd * sa + sd * sp * ca);
  double s = s0;
  double r0 = reached(s0), r1 = reached(kPi - s0);
  if (!lib_eq(r0, d)) {
    if (lib_eq(r1, d) || std::fabs(d - r1) < std::fabs(d - r0)) s = kPi - s0;
  }
  double la = std::asin(clamp_unit(sp * std::cos(s) + cp * std::sin(s) * ca));
  put(lat, la);
  put(dist, r * s);
  put(az1, alpha);
  put(az2, qv_delta(std::atan2(sd * cp, std::sin(la) * cp * cd - std::cos(la) * sp) + kPi));
}

void qv_great_circle_equator_intersect(double r, double lon1, double lat1, double az, double *lon,
                                       double *dist, double *az1, double *az2) {
  if (!lon && !dist && !az1 && !az2) return;
  double l1 = qv_delta(lon1), alpha = qv_delta(az);
  auto to_equator = [r](double p) { return r * std::fabs(p); };
  if (equator_crossing_special(l1, lat1, alpha, r * kHalfPi, to_equator, {lon, dist, az1, az2}))
    return;
  if (lib_eq(std::fabs(alpha), kHalfPi)) {
    // The start is the circle's vertex.
    put(lon, alpha >= 0.0 ? qv_delta(l1 + kHalfPi) : qv_delta(l1 - kHalfPi));
    put(dist, r * kHalfPi);
    put(az1, alpha);
    // This is the azimuth back to the start: from latitude 30 degrees heading east it is -60, from
    // latitude -30 it is -120.
    put(az2, (kHalfPi - lat1) * (alpha > 0.0 ? -1.0 : 1.0));
    return;
  }
  // Turn the course toward the equator.
  if ((lat1 > 0.0 && std::fabs(alpha) < kHalfPi) || (lat1 <= 0.0 && std::fabs(alpha) > kHalfPi))
    alpha = qv_delta(alpha + kPi);
  // The half turn above leaves the tangent unchanged, so it affects only az1 and x. From latitude
  // 30 degrees on course 135, d is 26.57 and s is 39.23.
  double d = std::atan(-std::tan(alpha) * std::sin(lat1));  // Napier's rule at the equator
  double s = std::acos(std::cos(lat1) * std::cos(d));
  double x = -std::sin(alpha) * std::cos(lat1);
  put(lon, qv_delta(l1 + d));
  put(dist, r * s);
  put(az1, alpha);
  // x is the sine of the back azimuth, and asin covers only the northern half. A start at or below
  // the equator needs the supplement: latitude -30 degrees with course 45 gives asin(x) = -37.76
  // and az2 = -142.24.
  put(az2, lat1 > 0.0 ? std::asin(x) : (x >= 0.0 ? kPi : -kPi) - std::asin(x));
}
