// The side test and halves-away rounding in doubles where they are exact,
// and the distance of two points, inline for the loops that make many of
// them.
#pragma once

#include <cmath>
#include <cstdint>

#include "hx_points.h"
#include "hxs_kernel.h"

namespace hxs::kernel {

// HxsSideTest(p, a, b) without its 128-bit products where both products
// lie below 2^52 in doubles: differences of coordinates below 2^53 are
// exact in doubles, products below 2^52 are exact and so is their
// difference, and the value is the same. A product rounds below 2^52 only
// when it lies below. Adding 0 turns the -0 of a product with a zero
// difference into the 0 the exact form gives.
inline bool exactSide(const HxSimpleIntPoint &p, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, double *side) {
  constexpr double kExact = 0x1p52;
  const double u = static_cast<double>(b.x - a.x) * static_cast<double>(p.y - a.y);
  const double v = static_cast<double>(p.x - a.x) * static_cast<double>(b.y - a.y);
  *side = u - v + 0.0;
  return std::fabs(u) < kExact && std::fabs(v) < kExact;
}

inline double sideTest(const HxSimpleIntPoint &p, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  double side;
  return exactSide(p, a, b, &side) ? side : HxsSideTest(&p, &a, &b);
}

// std::llround for |v| < 2^63, without the library call: halves away from
// zero. Truncation and the fraction it leaves are exact in doubles.
inline int64_t roundHalfAway(double v) {
  const int64_t whole = static_cast<int64_t>(v);
  const double fraction = v - static_cast<double>(whole);
  return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// HxsLineDistance(a, b): exact along an axis.
inline double lineDistance(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  if (dx == 0) return std::fabs(dy);
  if (dy == 0) return std::fabs(dx);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace hxs::kernel
