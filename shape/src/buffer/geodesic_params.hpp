// What the geodesic ring builders and the shape buffer share: the check of
// the parameter record and the bounds of the working rings.
#pragma once

#include <cmath>

#include "hx_derive.h"
#include "hxs_geodesic_buffer.h"

namespace hxs::geodesic {

// The working arrays are sized for the largest circle, so a record asking
// for more points (or a distance the chord count cannot divide by) is
// refused before any ring is built.
inline bool paramsValid(const HxsGeodesicBufferParams &p) {
  const int n = p.pointsPerCircle;
  return n >= HX_BUFFER_MIN_POINTS_PER_CIRCLE && n <= HX_BUFFER_MAX_POINTS_PER_CIRCLE && n % 4 == 0 &&
         std::isfinite(p.distance) && p.distance != 0.0 && std::isfinite(p.semiMajorAxis) && p.semiMajorAxis > 0 &&
         std::isfinite(p.e2) && std::isfinite(p.angularFactor) && p.angularFactor > 0;
}

// A corridor: two caps of n/2 + 1 points, up to n intermediate points on
// each side and the closing point.
constexpr int kMaxRing = 2 * (HX_BUFFER_MAX_POINTS_PER_CIRCLE / 2 + 1) + 2 * HX_BUFFER_MAX_POINTS_PER_CIRCLE + 1;
// The ring's points without its closing one, split at the antimeridian into
// two parts: each gains two antimeridian points and its own closing point.
// (Over a pole: two antimeridian points, two pole points and one closing.)
constexpr int kMaxPolygon = (kMaxRing - 1) + 6;

}  // namespace hxs::geodesic
