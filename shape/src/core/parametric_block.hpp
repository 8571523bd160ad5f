// Reading a parametric block: the members every kind has in its own place.
#pragma once

#include <cstdint>
#include <numbers>

#include "hx_parametric.h"

namespace hxs::parametric {

inline bool hasGeometry(const HxParametricBlock &b) {
  return b.kind >= HX_PARAMETRIC_CIRCLE && b.kind <= HX_PARAMETRIC_WEDGE;
}

// The number of points of a kind with a geometry, else 0.
inline int32_t numPoints(const HxParametricBlock &b) {
  switch (b.kind) {
    case HX_PARAMETRIC_CIRCLE: return b.u.circle.numPoints;
    case HX_PARAMETRIC_ELLIPSE: return b.u.ellipse.numPoints;
    case HX_PARAMETRIC_WEDGE: return b.u.wedge.numPoints;
    default: return 0;
  }
}

// The counter-clockwise sweep from start to end; equal angles sweep the
// whole turn.
inline double sweep(double start, double end) {
  return start < end ? end - start : end + 2 * std::numbers::pi - start;
}

}  // namespace hxs::parametric
