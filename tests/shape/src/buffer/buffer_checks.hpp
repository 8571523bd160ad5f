// Checks on buffer outlines shared by the buffer tests: exact self-crossing
// count, the ring's signed area and its distance from a centre.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "hx_points.h"
#include "live_shape.hpp"  // operator== of points

namespace buffertest {

using Points = std::vector<HxSimpleIntPoint>;

inline __int128 cross(const HxSimpleIntPoint &o, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return static_cast<__int128>(a.x - o.x) * (b.y - o.y) - static_cast<__int128>(a.y - o.y) * (b.x - o.x);
}

inline int sign(__int128 v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Pairs of non-adjacent segments of the closed ring that cross properly.
inline int properCrossings(const Points &ring) {
  const size_t n = ring.size() - 1;  // segments
  int crossings = 0;
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closure
      const HxSimpleIntPoint &a = ring[i], &b = ring[i + 1], &c = ring[j], &d = ring[j + 1];
      const int d1 = sign(cross(a, b, c)), d2 = sign(cross(a, b, d));
      const int d3 = sign(cross(c, d, a)), d4 = sign(cross(c, d, b));
      if (d1 * d2 < 0 && d3 * d4 < 0) ++crossings;
    }
  return crossings;
}

inline double ringArea(const Points &ring) {
  double twice = 0;
  for (size_t i = 0; i + 1 < ring.size(); ++i)
    twice += static_cast<double>(ring[i].x) * static_cast<double>(ring[i + 1].y) -
             static_cast<double>(ring[i + 1].x) * static_cast<double>(ring[i].y);
  return twice / 2;
}

inline double distance(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
  return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

// The distance from q to the nearest segment of the open line.
inline double distanceToLine(const HxSimpleIntPoint &q, const Points &line) {
  double best = distance(q, line.front());
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ex = static_cast<double>(line[i + 1].x - line[i].x), ey = static_cast<double>(line[i + 1].y - line[i].y);
    const double qx = static_cast<double>(q.x - line[i].x), qy = static_cast<double>(q.y - line[i].y);
    const double len2 = ex * ex + ey * ey;
    const double t = len2 > 0 ? std::fmin(1.0, std::fmax(0.0, (qx * ex + qy * ey) / len2)) : 0.0;
    best = std::fmin(best, std::hypot(qx - t * ex, qy - t * ey));
  }
  return best;
}

// Areas of the regular n-gons inscribed in and circumscribed about a circle.
inline double inscribedArea(double r, int n) { return 0.5 * n * r * r * std::sin(2 * M_PI / n); }
inline double circumscribedArea(double r, int n) { return n * r * r * std::tan(M_PI / n); }

}  // namespace buffertest
