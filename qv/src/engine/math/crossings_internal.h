// The special cases shared by the great-circle and geodesic crossings of a
// meridian and of the equator; they differ only in how far a pole lies.
#ifndef QV_MATH_CROSSINGS_INTERNAL_H
#define QV_MATH_CROSSINGS_INTERNAL_H

#include "math_internal.h"
#include "qv_spheroid_math.h"

namespace qv::math {

struct CrossingOut {
  double *value, *dist, *az1, *az2;
  void all(double v, double d, double a1, double a2) const {
    put(value, v);
    put(dist, d);
    put(az1, a1);
    put(az2, a2);
  }
};

// The course toward the target meridian (east when d >= 0).
inline double toward_meridian(double d, double az) {
  double alpha = qv_delta(az);
  return (d < 0.0) != (alpha < 0.0) ? qv_delta(alpha + kPi) : alpha;
}

// Meridian crossing: the start on the target meridian or at a pole, a
// meridional course (through the pole) and a course along the equator.
// to_pole(lat1) is the length from the start to its pole; radius that of the
// equator. Returns true when one of them answered.
template <typename ToPole>
bool meridian_crossing_special(double lon1, double lat1, double d, double alpha, double radius,
                               ToPole to_pole, const CrossingOut &out) {
  if (negligible(d) || at_pole(lat1)) {
    out.all(lat1, 0.0, 0.0, 0.0);
    return true;
  }
  if (negligible(alpha) || lib_eq(std::fabs(alpha), kPi)) {
    bool north = lat1 >= 0.0;
    out.all(north ? kHalfPi : -kHalfPi, to_pole(lat1), north ? 0.0 : kPi,
            north ? qv_delta(kPi - lon1) : qv_delta(lon1));
    return true;
  }
  if (negligible(lat1) && lib_eq(std::fabs(alpha), kHalfPi)) {
    out.all(0.0, radius * std::fabs(d), d >= 0.0 ? kHalfPi : -kHalfPi, d > 0.0 ? -kHalfPi : kHalfPi);
    return true;
  }
  return false;
}

// Equator crossing: a start on the equator, at a pole (quadrant: the pole
// to the equator) or on a meridional course (to_equator(lat1)).
template <typename ToEquator>
bool equator_crossing_special(double l1, double lat1, double alpha, double quadrant,
                              ToEquator to_equator, const CrossingOut &out) {
  if (negligible(lat1)) {
    out.all(l1, 0.0, 0.0, 0.0);
    return true;
  }
  bool north = lat1 >= 0.0;
  if (at_pole(lat1)) {
    out.all(north ? qv_delta(kPi - alpha) : alpha, quadrant, alpha, north ? 0.0 : kPi);
    return true;
  }
  if (negligible(alpha) || lib_eq(std::fabs(alpha), kPi)) {
    // Always toward the equator, whichever course was passed.
    out.all(l1, to_equator(lat1), north ? kPi : 0.0, north ? 0.0 : kPi);
    return true;
  }
  return false;
}

}  // namespace qv::math

#endif
