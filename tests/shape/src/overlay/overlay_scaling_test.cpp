// The cost of the area overlay and union as the input doubles, in the work
// units the overlay state counts (candidate segment pairs, hot-pixel
// tests, nesting candidates and walked segments, traced half-edges,
// written rings), not in time: two wavy rings whose crossings grow as
// their vertices, at 10k, 20k and 40k vertices each, and many small
// squares overlaid with a grid of others (rings, not vertices, growing).
// Doubling the input may at most triple the work. Two random stars, whose
// crossings grow as the square of their vertices, may spend at most the
// crossings' growth times a log factor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "hx_shape.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape/src/overlay/overlay_state.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::Polygon;
namespace ov = hxs::overlay;

class OverlayScaling : public hxtest::MemorySession {};

struct Pair {
  std::vector<Polygon> a, b;
};

// Two rings wandering in a band eight vertex spacings wide.
Pair wavy(int n) {
  std::mt19937_64 rng(37);
  const double band = 8 * 2 * 3.14159 * 500'000 / n;
  return {{{hxtest::bandRing(rng, n, 1'000'000, 1'000'000, 500'000, band), {}}},
          {{hxtest::bandRing(rng, n, 1'000'000, 1'000'000, 500'000, band), {}}}};
}

// k x k squares of A, each crossed by one square of B set off by a third.
Pair squares(int k) {
  Pair p;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      p.a.push_back({hxtest::square(i * 100, j * 100, 60), {}});
      p.b.push_back({hxtest::square(i * 100 + 20, j * 100 + 20, 60), {}});
    }
  return p;
}

// Two n-vertex stars of random spikes about nearby centres.
Pair stars(int n) {
  std::mt19937_64 rng(36);
  return {{{hxtest::starRing(rng, n, 1'000'000, 1'000'000, 450'000, 500'000), {}}},
          {{hxtest::starRing(rng, n, 1'050'000, 1'030'000, 450'000, 500'000), {}}}};
}

struct Work {
  ov::OverlayWork overlay, unite;
  // Vertices of the common piece that are vertices of neither input: the
  // crossings of the two boundaries, each rounded to the grid.
  uint64_t crossings = 0;
};

uint64_t newVertices(const HxShape *piece, const HxShape *a, const HxShape *b) {
  if (piece == nullptr) return 0;
  const auto key = [](const HxSimpleIntPoint &p) { return static_cast<uint64_t>(p.x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(p.y); };
  std::unordered_set<uint64_t> inputs, fresh;
  for (const HxShape *s : {a, b})
    for (int i = 0; i < s->numPoints; ++i) inputs.insert(key(s->points[i]));
  for (int i = 0; i < piece->numPoints; ++i)
    if (!inputs.count(key(piece->points[i]))) fresh.insert(key(piece->points[i]));
  return fresh.size();
}

Work workOf(const Pair &p) {
  hxtest::VerifiedArea a(p.a), b(p.b);
  EXPECT_EQ(a.verify, 0);
  EXPECT_EQ(b.verify, 0);
  Work w;
  HxsOverlayResult r{};
  EXPECT_EQ(ov::ov_overlay_counted(a.get(), b.get(), &r, 0.5, 1e12, &w.overlay), 0);
  w.crossings = newVertices(r.both, a.get(), b.get());
  HxsFreeOverlay(&r);
  HxShape *u = nullptr;
  EXPECT_EQ(HxShapeCreate(nullptr, &u), 0);
  EXPECT_EQ(HxsShapeAllocate(u, 2 * (a.get()->numPoints + b.get()->numPoints), 0, 0), 0);
  EXPECT_EQ(ov::ov_union_counted(a.get(), b.get(), u, &w.unite), 0);
  HxShapeFree(u);
  return w;
}

TEST_F(OverlayScaling, DoublingTheInputAtMostTriplesTheWork) {
  struct Family {
    const char *name;
    Pair (*make)(int);
    int sizes[3];
  };
  const Family families[] = {
      {"wavy rings, vertices each", wavy, {10'000, 20'000, 40'000}},
      // 2,500, 5,041 and 10,000 squares each: the parts double.
      {"squares crossing squares, squares a side", squares, {50, 71, 100}},
  };
  for (const Family &f : families) {
    Work previous{};
    for (int i = 0; i < 3; ++i) {
      const Work w = workOf(f.make(f.sizes[i]));
      std::printf("%s %d: overlay %llu, union %llu work units\n", f.name, f.sizes[i],
                  static_cast<unsigned long long>(w.overlay.total), static_cast<unsigned long long>(w.unite.total));
      ASSERT_GT(w.overlay.total, 0u);
      ASSERT_GT(w.unite.total, 0u);
      if (i > 0) {
        EXPECT_LE(w.overlay.total, 3 * previous.overlay.total) << f.name << " " << f.sizes[i];
        EXPECT_LE(w.unite.total, 3 * previous.unite.total) << f.name << " " << f.sizes[i];
      }
      previous = w;
    }
  }
}

}  // namespace

namespace {

// The stars' crossings about quadruple as their vertices double: the
// overlay's work, and that of its hot-pixel splits and of nesting apart,
// may grow by that factor times the growth of log k, with a quarter to
// spare, and no more.
TEST_F(OverlayScaling, StarsWorkGrowsAsTheirCrossings) {
  const int sizes[] = {10'000, 20'000, 40'000};
  Work previous{};
  for (int i = 0; i < 3; ++i) {
    const Work w = workOf(stars(sizes[i]));
    const auto units = [](const ov::OverlayWork &o) {
      return std::to_string(o.total) + " (hot pixels " + std::to_string(o.hotPixels) + ", nesting " + std::to_string(o.nesting) + ")";
    };
    std::printf("stars %d: %llu crossings, overlay %s, union %s work units\n", sizes[i],
                static_cast<unsigned long long>(w.crossings), units(w.overlay).c_str(), units(w.unite).c_str());
    ASSERT_GT(w.crossings, 0u);
    if (i > 0) {
      const double k = static_cast<double>(w.crossings), k0 = static_cast<double>(previous.crossings);
      const double bound = 1.25 * (k / k0) * (std::log(k) / std::log(k0));
      const auto within = [&](uint64_t now, uint64_t before, const char *what) {
        EXPECT_LE(static_cast<double>(now), bound * static_cast<double>(before)) << what << " at " << sizes[i];
      };
      for (const auto &[now, before, what] : {std::tuple{&w.overlay, &previous.overlay, "overlay"},
                                              std::tuple{&w.unite, &previous.unite, "union"}}) {
        within(now->total, before->total, what);
        within(now->hotPixels, before->hotPixels, what);
        within(now->nesting, before->nesting, what);
      }
    }
    previous = w;
  }
}

}  // namespace
