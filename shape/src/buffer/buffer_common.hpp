// Small helpers of the planar buffer's units.
#pragma once

#include <cstdint>

#include "hx_points.h"

namespace hxs::buffer {

// The part separator of a point array.
inline constexpr HxSimpleIntPoint kSeparator = {-1, 0};
// Coordinates of system units lie inside (0, 2^53).
inline constexpr int64_t kMaxCoordinate = int64_t{1} << 53;

inline bool sameXY(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
inline bool isSeparator(const HxSimpleIntPoint &p) { return sameXY(p, kSeparator); }

// std::llround for |v| < 2^63, without the library call: halves away from
// zero. Truncation and the fraction it leaves are exact in doubles.
inline int64_t roundHalfAway(double v) {
  const int64_t whole = static_cast<int64_t>(v);
  const double fraction = v - static_cast<double>(whole);
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

}  // namespace hxs::buffer
