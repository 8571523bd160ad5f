// The quadrant of a point about a centre, which is also the direction
// class of a move from the centre to the point.
#pragma once

#include "hx_points.h"

namespace hxs::measure {

// 0 to 3 counter-clockwise from +x (0: dx > 0, dy >= 0; 1: dx <= 0,
// dy > 0; 2: dx < 0, dy <= 0; 3: dx >= 0, dy < 0), 4 at the centre.
inline int quadrant(const HxSimpleIntPoint &p, const HxSimpleIntPoint &c) {
  const __int128 dx = static_cast<__int128>(p.x) - c.x, dy = static_cast<__int128>(p.y) - c.y;
  if (dx > 0 && dy >= 0) return 0;
  if (dx <= 0 && dy > 0) return 1;
  if (dx < 0 && dy <= 0) return 2;
  if (dx >= 0 && dy < 0) return 3;
  return 4;
}

}  // namespace hxs::measure
