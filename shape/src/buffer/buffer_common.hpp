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

}  // namespace hxs::buffer
