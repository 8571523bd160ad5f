// The equatorial azimuthal equidistant projection with halved longitudes
// and doubled x, which Aitoff is and Winkel Tripel averages with the
// equirectangular: x = 2 k cos phi sin(dlambda/2), y = k sin phi on the unit
// sphere, k = alpha / sin alpha with alpha the distance from the centre.
#ifndef QV_PROJECTIONS_AITOFF_FORMULAS_H
#define QV_PROJECTIONS_AITOFF_FORMULAS_H

#include <cmath>

namespace qv::prj::aitoff {

struct unit_point {
  double x, y;
};

inline unit_point forward(double dlambda, double phi) {
  const double c = std::cos(phi), s = std::sin(dlambda / 2.0);
  const double alpha = std::acos(c * std::cos(dlambda / 2.0));
  const double k = alpha == 0.0 || std::fabs(alpha) <= 0x1p-48 ? 1.0 : alpha / std::sin(alpha);
  return {2.0 * k * c * s, k * std::sin(phi)};
}

}  // namespace qv::prj::aitoff

#endif
