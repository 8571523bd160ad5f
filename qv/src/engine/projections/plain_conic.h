// What the Albers and the equidistant conic share: cones whose radius is a
// plain function of the latitude, laid out about the apex with the polar
// angle n dlambda, and the setting their standard parallels make.
#ifndef QV_PROJECTIONS_PLAIN_CONIC_H
#define QV_PROJECTIONS_PLAIN_CONIC_H

#include <cmath>

#include "qv/src/engine/projections/projection_contract.h"
#include "qv_complex_math.h"

namespace qv::prj::plain_conic {

inline constexpr int kSlotStandardParallel2 = 4;
inline constexpr int kSlotOrigin = 6;

// Parallels symmetric about the equator flatten the cone into a cylinder.
inline bool symmetric_parallels(const double *parms) {
  return lib_eq(parms[kSlotStandardParallel1], -parms[kSlotStandardParallel2]);
}

// The point of radius rho (signed as the cone) on the meridian dlambda.
inline void place(double n, double rho0, double rho, double dlambda, double *p) {
  const double theta = n * dlambda;
  p[0] = rho * std::sin(theta);
  p[1] = rho0 - rho * std::cos(theta);
}

// The distance of a plane point from the apex and its polar angle, the
// angle measured as the cone's sign has it.
struct polar_point {
  double rho, theta;
};
inline polar_point polar_of(double n, double rho0, double x, double y) {
  const double dy = rho0 - y;
  return {qv_zabs(x, dy), n >= 0.0 ? std::atan2(x, dy) : std::atan2(-x, -dy)};
}

}  // namespace qv::prj::plain_conic

#endif
