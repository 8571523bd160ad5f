// The shapes of the area benchmarks: two crossing 1000-vertex stars, and an
// area that borrows a polygon's points without verification.
#pragma once

#include <random>
#include <vector>

#include "../tests/support/shape_generators.hpp"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"

namespace hxbench {

// Two n-vertex stars crossing about n / 6 times (160 at 1000 vertices).
struct StarPair {
  hxtest::Polygon a, b;
  explicit StarPair(int n = 1000) {
    std::mt19937_64 rng(36);
    a = {hxtest::starRing(rng, n, 1'000'000, 1'000'000, 450'000, 500'000), {}};
    b = {hxtest::starRing(rng, n, 1'050'000, 1'030'000, 450'000, 500'000), {}};
  }
};

// Two n-vertex rings round one centre wandering in a band eight vertex
// spacings wide: short edges, and crossings that grow as the vertices do
// (about one for every three).
struct WavyPair {
  hxtest::Polygon a, b;
  explicit WavyPair(int n) {
    std::mt19937_64 rng(37);
    const double band = 8 * 2 * 3.14159 * 500'000 / n;
    a = {hxtest::bandRing(rng, n, 1'000'000, 1'000'000, 500'000, band), {}};
    b = {hxtest::bandRing(rng, n, 1'000'000, 1'000'000, 500'000, band), {}};
  }
};

// An area over the polygon's own point array, envelope computed.
struct Area {
  std::vector<HxSimpleIntPoint> points;
  HxShape shape{};
  explicit Area(const hxtest::Polygon &p) : points(hxtest::areaPoints({p})) {
    shape.entity = HX_ENTITY_AREA;
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    shape.capacity = shape.numPoints;
    HxsNvelop(&shape);
  }
  ~Area() { HxsShapeSortStoreFree(&shape); }
};

}  // namespace hxbench
