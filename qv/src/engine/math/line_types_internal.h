// Densification shared by the public routine and the polygon area, which
// walks the points without a buffer.
#ifndef QV_MATH_LINE_TYPES_INTERNAL_H
#define QV_MATH_LINE_TYPES_INTERNAL_H

#include <cmath>
#include <limits>

#include "math_internal.h"
#include "qv_geodesic.h"
#include "qv_spheroid_math.h"

namespace qv::math {

// Calls visit(index, longitude, latitude) for each of the n points of the
// densified segment, 2 <= n <= max_points, and returns n; returns 0
// (visiting nothing) for a negligible segment, a length that is negative,
// NaN or infinite (a line type that failed), a capacity below two points or
// a count beyond int, and -n (visiting nothing) when n exceeds max_points.
// Every inner point is computed from the start with the start azimuth; the
// end point is copied.
template <typename Visit>
int densify(double a, double e2, double lon1, double lat1, double lon2, double lat2, double step,
            int max_points, qv_linetype linetype, Visit visit) {
  double l1 = qv_delta(lon1), l2 = qv_delta(lon2);
  double s = 0.0, alpha = 0.0;
  qv_geodetic_distance(a, e2, l1, lat1, l2, lat2, &s, &alpha, nullptr, linetype);
  if (negligible(s) || !(s > 0.0 && s < inf_value()) || max_points < 2) return 0;
  int n;
  if (step > 0.0) {
    double x = s / step + 1.0;
    if (!(x < static_cast<double>(std::numeric_limits<int>::max()) - 1.0)) return 0;
    n = static_cast<int>(std::floor(x) + 0.5);
    if (x - n > 0.0) ++n;  // rounded upward
    if (n < 2) n = 2;      // a step beyond the segment leaves its two ends
    if (n > max_points) return -n;
  } else {
    n = max_points;
    step = s / (n - 1);
  }
  visit(0, l1, lat1);
  for (int i = 1; i < n - 1; ++i) {
    double lon, lat;
    qv_geodetic_coordinate(a, e2, l1, lat1, i * step, alpha, &lon, &lat, linetype);
    visit(i, lon, lat);
  }
  visit(n - 1, l2, lat2);
  return n;
}

}  // namespace qv::math

#endif
