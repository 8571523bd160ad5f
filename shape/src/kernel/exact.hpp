// Exact integer arithmetic for the segment primitives. Coordinates are
// system units well inside +-2^62, so every difference fits 64 bits and
// every product of two differences fits 128 bits.
#pragma once

#include <cmath>
#include <cstdint>

namespace hxs::kernel {

using i128 = __int128;
using u128 = unsigned __int128;

inline u128 magnitude(i128 v) { return v < 0 ? -static_cast<u128>(v) : static_cast<u128>(v); }

inline int bitLength(u128 v) {
  const auto hi = static_cast<uint64_t>(v >> 64);
  if (hi != 0) return 128 - __builtin_clzll(hi);
  const auto lo = static_cast<uint64_t>(v);
  return lo != 0 ? 64 - __builtin_clzll(lo) : 0;
}

// floor(n / d) and n - d floor(n / d), which lies in [0, d), for d > 0; in
// 64 bits when both fit, as the 128-bit division costs several times more.
// A negative remainder of the truncating division moves both by a mask:
// its sign follows the data, which no branch predicts.
inline void floorDivMod(i128 n, i128 d, i128 *q, i128 *r) {
  if (n == static_cast<int64_t>(n) && d <= INT64_MAX) {
    const auto n64 = static_cast<int64_t>(n), d64 = static_cast<int64_t>(d);
    const int64_t q64 = n64 / d64, r64 = n64 % d64, below = r64 >> 63;
    *q = q64 + below;
    *r = r64 + (d64 & below);
    return;
  }
  const i128 q128 = n / d, r128 = n % d, below = r128 >> 127;
  *q = q128 + below;
  *r = r128 + (d & below);
}

// t = num / den with den != 0: 0 <= t <= 1.
inline bool inUnit(i128 num, i128 den) { return den > 0 ? num >= 0 && num <= den : num <= 0 && num >= den; }

// origin + num * step / den on the grid, rounded half up, and whether the
// unrounded value is below 0; false when the product does not fit 128 bits.
inline bool gridPoint(int64_t origin, i128 num, i128 step, i128 den, i128 *rounded, bool *negative) {
  // den > 0 from here on; the sign of a crossing's denominator follows
  // the data too.
  const i128 flip = den >> 127;
  num = (num ^ flip) - flip;
  den = (den ^ flip) - flip;
  if (bitLength(magnitude(num)) + bitLength(magnitude(step)) > 124 || bitLength(magnitude(den)) > 124) return false;
  i128 q, r;
  floorDivMod(num * step, den, &q, &r);
  *negative = origin + q < 0;
  // Half up: floor((offset + den / 2) / den) = q + (2 r >= den), as 0 <= r < den.
  *rounded = origin + q + 1 + ((2 * r - den) >> 127);
  return true;
}

// The same in long double, for coordinates too far apart for the exact form.
inline void gridPointApprox(int64_t origin, i128 num, i128 step, i128 den, i128 *rounded, bool *negative) {
  const long double v = static_cast<long double>(origin) +
                        static_cast<long double>(num) / static_cast<long double>(den) * static_cast<long double>(step);
  *negative = v < 0;
  const long double r = std::floor(v + 0.5L);
  *rounded = r >= 0x1p126L ? (static_cast<i128>(1) << 126) : (r <= -0x1p126L ? -(static_cast<i128>(1) << 126) : static_cast<i128>(r));
}

inline i128 diff(int64_t a, int64_t b) { return static_cast<i128>(a) - b; }

// origin + t * step on the grid with t = num / den (den != 0); *negative
// when the unrounded value is below 0.
inline i128 gridValue(int64_t origin, i128 num, i128 step, i128 den, bool *negative) {
  i128 rounded;
  if (!gridPoint(origin, num, step, den, &rounded, negative)) gridPointApprox(origin, num, step, den, &rounded, negative);
  return rounded;
}

// P(t) = P0 + t (P1 - P0) meets Q(u) = Q0 + u (Q1 - Q0) at t = b / a and
// u = c / a, in plan; a = 0 for parallel segments, and b = c = 0 as well
// when they are collinear.
struct Crossing {
  i128 a, b, c;
};

template <class Point>
Crossing crossing(const Point *s1, const Point *s2) {
  const i128 dx = diff(s1[1].x, s1[0].x), dy = diff(s1[1].y, s1[0].y);
  const i128 ex = diff(s2[0].x, s2[1].x), ey = diff(s2[0].y, s2[1].y);
  const i128 fx = diff(s2[0].x, s1[0].x), fy = diff(s2[0].y, s1[0].y);
  return {dx * ey - dy * ex, fx * ey - fy * ex, dx * fy - dy * fx};
}

}  // namespace hxs::kernel
