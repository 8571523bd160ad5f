// The sweep of many points against one ring gives the ray rule's answer
// for every point: on random star rings of a coarse grid (vertices,
// midpoints and random half-unit points, many on edges and at vertex
// heights), on rings that touch themselves at a vertex (as traced faces
// do: every loop with the region on one side), and it refuses a ring that
// runs along itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "hx_points.h"
#include "shape/src/kernel/ring_probe.hpp"
#include "shape/src/overlay/ring_sweep.hpp"

namespace {

using Ring = std::vector<HxSimpleIntPoint>;
namespace ov = hxs::overlay;

// Whether segments pq and rs cross at a point inside both.
bool properlyCross(const HxSimpleIntPoint &p, const HxSimpleIntPoint &q, const HxSimpleIntPoint &r,
                   const HxSimpleIntPoint &s) {
  const auto orient = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &c) {
    const int64_t v = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return (v > 0) - (v < 0);
  };
  const int a = orient(p, q, r), b = orient(p, q, s), c = orient(r, s, p), d = orient(r, s, q);
  return a * b < 0 && c * d < 0;
}

// A closed star of n vertices about (30, 30) on the unit grid, or empty
// where rounding made it cross itself or run along itself.
Ring star(std::mt19937_64 &rng, int n) {
  std::uniform_real_distribution<double> radius(4, 29);
  Ring r;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, d = radius(rng);
    const HxSimpleIntPoint p{30 + std::llround(d * std::cos(a)), 30 + std::llround(d * std::sin(a))};
    if (r.empty() || p.x != r.back().x || p.y != r.back().y) r.push_back(p);
  }
  r.push_back(r.front());
  for (size_t i = 0; i + 1 < r.size(); ++i)
    for (size_t j = i + 1; j + 1 < r.size(); ++j)
      if (properlyCross(r[i], r[i + 1], r[j], r[j + 1])) return {};
  return r;
}

// Each point's sweep answer against insideAtHalf's; false where the sweep
// refused the ring.
bool sweepAgrees(const Ring &ring, std::vector<ov::SweptPoint> points, const char *what, uint64_t seed) {
  std::sort(points.begin(), points.end(), [](const ov::SweptPoint &a, const ov::SweptPoint &b) { return (a.y2 >> 1) < (b.y2 >> 1); });
  if (!ov::sweepPointsInRing(ring.data(), ring.data() + ring.size() - 1, points.data(), static_cast<int64_t>(points.size()), nullptr))
    return false;
  for (const ov::SweptPoint &p : points)
    EXPECT_EQ(p.inside, hxs::kernel::insideAtHalf(p.x2, p.y2, ring.data(), ring.data() + ring.size() - 1))
        << what << " seed " << seed << " at (" << static_cast<double>(p.x2) / 2 << ", " << static_cast<double>(p.y2) / 2 << ")";
  return true;
}

// Vertices, segment midpoints and points of the half grid about the ring.
std::vector<ov::SweptPoint> probesOf(const Ring &ring, std::mt19937_64 &rng, int extra) {
  std::vector<ov::SweptPoint> points;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    points.push_back({2 * __int128{ring[i].x}, 2 * __int128{ring[i].y}, false});
    points.push_back({__int128{ring[i].x} + ring[i + 1].x, __int128{ring[i].y} + ring[i + 1].y, false});
  }
  std::uniform_int_distribution<int> half(-2, 122);
  for (int i = 0; i < extra; ++i) points.push_back({half(rng), half(rng), false});
  return points;
}

TEST(RingSweep, RandomStarsOnACoarseGridGiveTheRayRule_2000Seeded) {
  constexpr uint64_t kSeed = 6161;
  std::mt19937_64 rng(kSeed);
  int swept = 0;
  for (int round = 0; round < 2000; ++round) {
    const Ring ring = star(rng, 8 + round % 60);
    if (ring.size() < 4) continue;
    swept += sweepAgrees(ring, probesOf(ring, rng, 200), "star", kSeed) ? 1 : 0;
  }
  // Nearly every star is a ring the sweep takes.
  EXPECT_GT(swept, 1000);
}

TEST(RingSweep, RingsTouchingThemselvesAtAVertex) {
  const struct {
    const char *what;
    Ring ring;
  } cases[] = {
      {"two squares corner to corner", {{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}, {0, 4}, {0, 0}}},
      {"a hole touching the outer boundary",
       {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {7, 5}, {3, 5}, {5, 10}, {0, 10}, {0, 0}}},
      {"a hole touching it at its lowest corner", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 5}, {5, 2}, {0, 0}}},
      {"a valley and a peak at one height", {{0, 0}, {6, 0}, {6, 6}, {4, 3}, {2, 6}, {0, 3}, {0, 0}}},
      {"clockwise", {{0, 0}, {0, 10}, {10, 10}, {5, 5}, {10, 0}, {0, 0}}},
  };
  std::mt19937_64 rng(1);
  for (const auto &c : cases) {
    std::vector<ov::SweptPoint> points;
    for (int x2 = -2; x2 <= 22; ++x2)
      for (int y2 = -2; y2 <= 22; ++y2) points.push_back({x2, y2, false});
    EXPECT_TRUE(sweepAgrees(c.ring, points, c.what, 0)) << c.what;
  }
}

TEST(RingSweep, RefusesARingThatRunsAlongItself) {
  // A spur in and back out along one line: the ray rule counts it twice.
  const Ring ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {5, 3}, {0, 6}, {0, 0}};
  std::vector<ov::SweptPoint> points{{6, 8, false}, {6, 12, false}, {2, 9, false}};
  EXPECT_FALSE(ov::sweepPointsInRing(ring.data(), ring.data() + ring.size() - 1, points.data(), 3, nullptr));
}

}  // namespace
