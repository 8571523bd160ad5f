// Exact ring areas, independent of the kernel's sums, and rings with one
// point moved off, for the tests of the area sums' ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hx_points.h"

namespace hxtest {

// Half the sum, in 128 bits, of the cross products about the ring's point
// `first` over its points up to `closing` (differences below 2^62).
inline double ringAreaReference(const std::vector<HxSimpleIntPoint> &ring, size_t first, size_t closing) {
  __int128 twice = 0;
  const HxSimpleIntPoint &o = ring[first];
  for (size_t i = first + 1; i < closing; ++i) {
    const __int128 ax = ring[i].x - o.x, ay = ring[i].y - o.y;
    const __int128 bx = ring[i + 1].x - o.x, by = ring[i + 1].y - o.y;
    twice += ax * by - bx * ay;
  }
  return static_cast<double>(twice) * 0.5;
}

// The ring with point `at` put `off` units from its first point: along x at
// an odd place, along y at an even one.
inline std::vector<HxSimpleIntPoint> movedOff(std::vector<HxSimpleIntPoint> ring, int at, int64_t off) {
  const HxSimpleIntPoint o = ring[0];
  ring[static_cast<size_t>(at)] = {o.x + (at % 2 ? off : 0), o.y + (at % 2 ? 0 : off)};
  return ring;
}

}  // namespace hxtest
