// Reading a parametric block: the members every kind has in its own place.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "hx_coordref.h"
#include "hx_parametric.h"
#include "hxs_convert.h"
#include "hxs_parametric.h"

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

// The largest stored coordinate of the reference's point arrays.
inline double systemLimit(const HxCoordRef *ref) {
  return (ref->precisionFlags & (HX_PRECISION_64BIT | HX_PRECISION_NOT_SET)) != 0 ? HXS_SYSTEM_LIMIT_53
                                                                                   : HXS_SYSTEM_LIMIT_32;
}

// The block's largest distance from the centre along an axis.
inline int64_t reach(const HxParametricBlock &b) {
  switch (b.kind) {
    case HX_PARAMETRIC_CIRCLE: return b.u.circle.radius;
    case HX_PARAMETRIC_ELLIPSE: return b.u.ellipse.semiMajor;
    default: return b.u.wedge.outerRadius;
  }
}

inline bool angleInTurn(double a) { return a >= 0 && a < 2 * std::numbers::pi; }

// Whether every point and bound a block of a kind with a geometry describes
// lies on the grid [0, limit]: blocks from storage reach here unchecked, and
// their values must not overflow when they become coordinates.
inline bool withinGrid(const HxParametricBlock &b, double limit) {
  switch (b.kind) {
    case HX_PARAMETRIC_CIRCLE:
      if (b.u.circle.radius < 0) return false;
      break;
    case HX_PARAMETRIC_ELLIPSE: {
      const auto &e = b.u.ellipse;
      if (!(e.semiMinor >= 0 && e.semiMajor >= e.semiMinor && std::isfinite(e.angle))) return false;
      break;
    }
    default: {
      const auto &w = b.u.wedge;
      if (!(w.innerRadius >= 0 && w.outerRadius >= w.innerRadius && std::isfinite(w.startAngle) &&
            std::isfinite(w.endAngle)))
        return false;
      break;
    }
  }
  const auto top = static_cast<int64_t>(limit);
  const int64_t r = reach(b);
  const auto inRange = [&](int64_t c) { return r <= top && c >= r && c <= top - r; };
  return inRange(b.centre.x) && inRange(b.centre.y);
}

// Whether the block also keeps the rules of a generated one, so that its
// points can be made: at least 9 of them, radii and semi-axes above 0,
// angles in [0, 2 pi), a wedge's angles apart and its inner radius below the
// outer one.
inline bool blockIsSound(const HxParametricBlock &b, const HxCoordRef *ref) {
  if (numPoints(b) < HXS_PARAMETRIC_MIN_POINTS || !withinGrid(b, systemLimit(ref))) return false;
  switch (b.kind) {
    case HX_PARAMETRIC_CIRCLE: return b.u.circle.radius > 0;
    case HX_PARAMETRIC_ELLIPSE: return b.u.ellipse.semiMinor > 0 && angleInTurn(b.u.ellipse.angle);
    default: {
      const auto &w = b.u.wedge;
      return angleInTurn(w.startAngle) && angleInTurn(w.endAngle) && w.startAngle != w.endAngle &&
             w.outerRadius > w.innerRadius;
    }
  }
}

}  // namespace hxs::parametric
