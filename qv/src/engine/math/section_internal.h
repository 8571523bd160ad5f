// Steps shared by the great elliptic arc and the normal section: the pairs
// for which no section plane is needed, and the normalised start of a
// direct problem.
#ifndef QV_MATH_SECTION_INTERNAL_H
#define QV_MATH_SECTION_INTERNAL_H

#include "math_internal.h"
#include "qv_spheroid_math.h"

namespace qv::math {

// Coincident points (distance 0), the two poles and two antipodes off the
// poles (twice the quadrant). l1, l2 and d are the reduced longitudes and
// their difference. Returns true when one of them answered.
inline bool pair_without_plane(double a, double e2, double l1, double lat1, double l2, double lat2,
                               double d, const PairOut &out) {
  // One point written with longitudes -pi and +pi is coincident too.
  if (lib_eq(lat1, lat2) && (lib_eq(l1, l2) || negligible(d) || at_pole(lat1))) {
    out.all(0.0, 0.0, 0.0);
    return true;
  }
  if (!lib_eq(lat1, -lat2)) return false;
  if (at_pole(lat1)) {
    out.all(2.0 * qv_q90(a, e2), lat1 > 0.0 ? qv_delta(kPi - l2) : l2,
            lat1 > 0.0 ? l2 : qv_delta(kPi - l2));
    return true;
  }
  if (lib_eq(std::fabs(d), kPi)) {
    out.all(2.0 * qv_q90(a, e2), 0.0, 0.0);
    return true;
  }
  return false;
}

// The start of a direct problem: a negligible distance returns the start
// unchanged (true); otherwise a negative distance walks the reverse course
// and a latitude carried past a pole is folded back.
struct DirectStart {
  double s, alpha, l1, p1;
};

inline bool direct_at_start(double lon1, double lat1, double s, double *lon2, double *lat2) {
  if (!negligible(s)) return false;
  put(lon2, lon1);
  put(lat2, lat1);
  return true;
}

inline DirectStart direct_start(double lon1, double lat1, double s, double az) {
  DirectStart r{s, qv_delta(az), qv_delta(lon1), qv_delta(lat1)};
  if (r.s < 0.0) {
    r.s = std::fabs(r.s);
    r.alpha = qv_delta(r.alpha + kPi);
  }
  if (std::fabs(r.p1) > kHalfPi) {
    r.p1 = (r.p1 >= 0.0 ? kPi : -kPi) - r.p1;
    r.l1 = qv_delta(r.l1 + kPi);
  }
  return r;
}

}  // namespace qv::math

#endif
