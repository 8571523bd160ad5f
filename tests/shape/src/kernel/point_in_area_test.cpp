// Point in area: the half-open boundary rule on worked cases, and a
// crossing count over every edge for random shapes with holes and with
// horizontal edges and vertices on the ray.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::Staged;

class PointInArea : public hxtest::MemorySession {};

TEST_F(PointInArea, LeftAndLowerBoundaryAreInside) {
  std::vector<HxSimpleIntPoint> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  const std::vector<HxSimpleIntPoint> hole{{4, 4}, {4, 6}, {6, 6}, {6, 4}, {4, 4}};
  pts.insert(pts.end(), hole.begin(), hole.end());
  ArrayShape a(HX_ENTITY_AREA, pts);
  Staged st(a.get());
  ASSERT_EQ(st.rc, 0);
  const struct {
    HxSimpleIntPoint p;
    int inside;
  } cases[] = {
      {{0, 5}, 1},  {{5, 0}, 1},   {{0, 0}, 1},  {{10, 5}, 0}, {{5, 10}, 0},  {{10, 10}, 0}, {{2, 2}, 1},
      {{-1, 5}, 0}, {{11, 5}, 0},  {{5, 5}, 0},  // in the hole
      {{4, 5}, 0},                               // on the hole's left edge: two toggles
      {{6, 5}, 1},                               // on its right edge, which bounds the area from the left
      {{5, 4}, 0},  {{5, 6}, 1},   {{10, 0}, 0}, {{0, 10}, 0},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(HxsPointInArea(&c.p, st.get()), c.inside) << c.p.x << "," << c.p.y;
  }
  EXPECT_EQ(HxsPointInShell(&cases[0].p, &st.s.shellsBegin[0]), 1);
  const HxSimpleIntPoint inHole{5, 5};
  EXPECT_EQ(HxsPointInShell(&inHole, &st.s.shellsBegin[1]), 1);
}

// A staging windowed to the part of the area a leftward ray can cross
// keeps only the left edge here: a point near the right edge is still
// inside, though the kept paths all lie left of it.
TEST_F(PointInArea, WindowedStagingKeepsPointsRightOfTheKeptPaths) {
  std::vector<HxSimpleIntPoint> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  ArrayShape a(HX_ENTITY_AREA, pts);
  const HxIntEnvelope window{0, 40, 60, 60};
  Staged st(a.get(), &window);
  ASSERT_EQ(st.rc, 0);
  const struct {
    HxSimpleIntPoint p;
    int inside;
  } cases[] = {{{60, 50}, 1}, {{1, 41}, 1}, {{30, 59}, 1}, {{-1, 50}, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(HxsPointInArea(&c.p, st.get()), c.inside) << c.p.x << "," << c.p.y;
}

// The same rule stated edge by edge: an edge whose half-open y range holds
// p.y is crossed when p lies on or right of it.
int crosses(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b, const HxSimpleIntPoint &p) {
  const HxSimpleIntPoint &lo = a.y < b.y ? a : b, &up = a.y < b.y ? b : a;
  if (!(p.y >= lo.y && p.y < up.y)) return 0;
  const __int128 side = (__int128)(p.x - lo.x) * (up.y - lo.y) - (__int128)(p.y - lo.y) * (up.x - lo.x);
  return side >= 0 ? 1 : 0;
}

int crossingParity(const std::vector<hxtest::Polygon> &polygons, const HxSimpleIntPoint &p) {
  int odd = 0;
  for (const hxtest::Polygon &poly : polygons) {
    std::vector<const hxtest::Run *> rings{&poly.outer};
    for (const hxtest::Run &h : poly.holes) rings.push_back(&h);
    for (const hxtest::Run *ring : rings)
      for (size_t i = 0; i + 1 < ring->size(); ++i) odd ^= crosses((*ring)[i], (*ring)[i + 1], p);
  }
  return odd;
}

TEST_F(PointInArea, AgreesWithEdgeCrossingCount) {
  const unsigned seed = 4242;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  long long inside = 0, total = 0;
  for (int round = 0; round < 30; ++round) {
    std::vector<hxtest::Polygon> polygons;
    if (round % 2 == 0) {
      polygons = {hxtest::starPolygon(rng, 50 + round * 10, 1 + round % 5, 400, 400, 300)};
    } else {
      polygons = {hxtest::latticePolygon(rng, 10, 6, 20, 20, 8), hxtest::latticePolygon(rng, 6, 5, 120, 20, 8)};
    }
    const std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints(polygons);
    ArrayShape a(HX_ENTITY_AREA, pts);
    Staged st(a.get());
    ASSERT_EQ(st.rc, 0) << round;
    // Vertices, points beside them and random points: many lie on edges
    // or on the ray through a vertex.
    std::uniform_int_distribution<int64_t> coord(0, round % 2 == 0 ? 800 : 180);
    std::vector<HxSimpleIntPoint> probes;
    for (const HxSimpleIntPoint &v : pts) {
      if (v.x == -1) continue;
      probes.push_back(v);
      probes.push_back({v.x + 1, v.y});
      probes.push_back({v.x - 1, v.y});
    }
    for (int i = 0; i < 2000; ++i) probes.push_back({coord(rng), coord(rng)});
    for (const HxSimpleIntPoint &p : probes) {
      const int got = HxsPointInArea(&p, st.get());
      ASSERT_EQ(got, crossingParity(polygons, p)) << "round " << round << " point " << p.x << "," << p.y;
      inside += got;
      ++total;
    }
  }
  std::printf("%lld of %lld points inside\n", inside, total);
  EXPECT_GT(inside, total / 10);
}

}  // namespace
