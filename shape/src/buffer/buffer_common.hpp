// Small helpers of the planar buffer's units.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "hx_points.h"
#include "hx_shape.h"
#include "hxs_buffer.h"
#include "shape/src/kernel/side.hpp"

namespace hxs::buffer {

// The part separator of a point array.
inline constexpr HxSimpleIntPoint kSeparator = {-1, 0};
// Coordinates of system units lie inside (0, 2^53).
inline constexpr int64_t kMaxCoordinate = int64_t{1} << 53;

// Both coordinates are compared, in one branch where it is taken.
inline bool sameXY(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return (a.x == b.x) & (a.y == b.y); }
inline bool isSeparator(const HxSimpleIntPoint &p) { return sameXY(p, kSeparator); }

using hxs::kernel::roundHalfAway;

// The move by `length` (below 2^62) along (dx, dy), whole numbers not both
// 0, rounded
// to the grid as std::llround(dx / std::hypot(dx, dy) * length) and the
// same for dy. The square root of the sum of squares lies within a few
// units in the last place of hypot, far too little to move a rounding
// unless a coordinate lies next to a half, where hypot decides. The
// margin grows with the move, as the difference does.
struct GridMove {
  int64_t x, y;
};
inline GridMove gridMove(double dx, double dy, double length) {
  const auto nearHalf = [](double v) {
    // Doubles from 2^52 up are whole.
    const double a = std::fabs(v), f = a < 0x1p52 ? a - static_cast<double>(static_cast<int64_t>(a)) : 0.0;
    return std::fabs(f - 0.5) < 1e-9 * std::max(1.0, a);
  };
  double len = std::sqrt(dx * dx + dy * dy);
  double vx = dx / len * length, vy = dy / len * length;
  if (nearHalf(vx) || nearHalf(vy)) {
    len = std::hypot(dx, dy);
    vx = dx / len * length;
    vy = dy / len * length;
  }
  return {roundHalfAway(vx), roundHalfAway(vy)};
}

// HxsCorBuf's outline; with flatStart a line's outline is closed at its
// first point by the straight segment between its two offsets there
// instead of the half circle round it, for a line whose first point's
// circle another outline of the same union holds.
int corridorOutline(const HxShape *source, double d, HxSimpleIntPoint *out, int capacity,
                    const HxsCircleTemplate *circle, int joinMode, bool flatStart);

}  // namespace hxs::buffer
