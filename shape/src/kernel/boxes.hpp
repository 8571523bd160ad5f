// Closed box tests on the integer grid, shared by the kernel's walks.
#pragma once

#include <algorithm>

#include "hx_points.h"

namespace hxs::kernel {

inline bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }

// HxsIsSeparator, inline for the passes over every point.
inline bool isSeparator(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// Closed on both axes: boxes that touch meet. All four comparisons are
// made: the walks test boxes whose outcome no branch predicts.
inline bool boxesMeet(const HxIntEnvelope &a, const HxIntEnvelope &b) {
  return (a.xmax >= b.xmin) & (a.ymax >= b.ymin) & (b.xmax >= a.xmin) & (b.ymax >= a.ymin);
}

inline HxIntEnvelope endBox(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The box of the segment from s[0] to s[1].
inline HxIntEnvelope segmentBox(const HxSimpleIntPoint *s) { return endBox(s[0], s[1]); }

inline bool inBox(const HxSimpleIntPoint &p, const HxIntEnvelope &box) {
  return p.x >= box.xmin && p.x <= box.xmax && p.y >= box.ymin && p.y <= box.ymax;
}

inline void widen(HxIntEnvelope &box, const HxIntEnvelope &by) {
  box.xmin = std::min(box.xmin, by.xmin);
  box.ymin = std::min(box.ymin, by.ymin);
  box.xmax = std::max(box.xmax, by.xmax);
  box.ymax = std::max(box.ymax, by.ymax);
}

}  // namespace hxs::kernel
