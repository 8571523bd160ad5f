// The cost of the area overlay and union as the input doubles, in the work
// units the overlay state counts (candidate segment pairs, hot-pixel
// tests, nesting candidates and walked segments, traced half-edges,
// written rings), not in time: two wavy rings whose crossings grow as
// their vertices, at 10k, 20k and 40k vertices each, and many small
// squares overlaid with a grid of others (rings, not vertices, growing).
// Doubling the input may at most triple the work.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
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

struct Work {
  uint64_t overlay = 0, unite = 0;
};

Work workOf(const Pair &p) {
  hxtest::VerifiedArea a(p.a), b(p.b);
  EXPECT_EQ(a.verify, 0);
  EXPECT_EQ(b.verify, 0);
  Work w;
  HxsOverlayResult r{};
  EXPECT_EQ(ov::ov_overlay_counted(a.get(), b.get(), &r, 0.5, 1e12, &w.overlay), 0);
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
                  static_cast<unsigned long long>(w.overlay), static_cast<unsigned long long>(w.unite));
      ASSERT_GT(w.overlay, 0u);
      ASSERT_GT(w.unite, 0u);
      if (i > 0) {
        EXPECT_LE(w.overlay, 3 * previous.overlay) << f.name << " " << f.sizes[i];
        EXPECT_LE(w.unite, 3 * previous.unite) << f.name << " " << f.sizes[i];
      }
      previous = w;
    }
  }
}

}  // namespace
