// The kernel against GEOS on the same integer shapes: point in area for
// points off the boundary, and areas and lengths on a 2^20 grid.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "geos_shapes.hpp"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

namespace {

using hxtest::ArrayShape;

// Products of two coordinates stay within 2^40, far below the 2^53 up to which doubles hold every
// integer.
constexpr int64_t kGrid = int64_t{1} << 20;

class KernelGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
};

// Random valid areas: star polygons with holes, and rectilinear lattices
// of two parts side by side.
std::vector<hxtest::Polygon> randomArea(std::mt19937_64 &rng, int round) {
  const int64_t half = kGrid / 2;
  // Rounds 2, 5, 8 and 11 take the lattices, whose horizontal and vertical edges often share a
  // coordinate with a test point; the other rounds take a star.
  if (round % 3 == 2) {
    return {hxtest::latticePolygon(rng, 30, 12, 1000, 1000, 16000),
            hxtest::latticePolygon(rng, 20, 10, 600000, 1000, 16000)};
  }
  return {hxtest::starPolygon(rng, 200 + 50 * round, 1 + round % 6, half, half, 0.45 * kGrid)};
}

TEST_F(KernelGeos, PointInAreaAgreesWithGeosOffTheBoundary_100PercentOf20000PerShape) {
  const unsigned seed = 20260;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  long long compared = 0, inside = 0, onBoundary = 0;
  for (int round = 0; round < 12; ++round) {
    const std::vector<hxtest::Polygon> polygons = randomArea(rng, round);
    ArrayShape a(HX_ENTITY_AREA, hxtest::areaPoints(polygons));
    // The area is staged once and then queried 20000 times. It is declared after the shape, so it
    // is destroyed first.
    hxtest::Staged st(a.get());
    ASSERT_EQ(st.rc, 0) << round;
    hxtest::GeosGeometry g = hxtest::geosArea(ctx, polygons);
    // GEOS predicates are only a usable reference on a valid geometry.
    ASSERT_EQ(GEOSisValid_r(ctx, g.get()), 1) << round;
    // The prepared geometry refers to g, so it has to be destroyed while g still exists, at the
    // end of the round.
    const GEOSPreparedGeometry *prep = GEOSPrepare_r(ctx, g.get());
    std::uniform_int_distribution<int64_t> coord(0, kGrid);
    for (int i = 0; i < 20000; ++i) {
      const HxSimpleIntPoint p{coord(rng), coord(rng)};
      hxtest::GeosGeometry gp(GEOSGeom_createPointFromXY_r(ctx, static_cast<double>(p.x), static_cast<double>(p.y)),
                              hxtest::GeosDeleter{ctx});
      const bool strictlyInside = GEOSPreparedContainsProperly_r(ctx, prep, gp.get()) == 1;
      const bool touches = GEOSPreparedIntersects_r(ctx, prep, gp.get()) == 1;
      // Intersects holds for the interior and the boundary, ContainsProperly for the interior
      // alone, so a point with only the first is on the boundary. A point with neither is outside,
      // and 0 is expected.
      if (touches && !strictlyInside) {
        ++onBoundary;
        continue;
      }
      ASSERT_EQ(HxsPointInArea(&p, st.get()), strictlyInside ? 1 : 0) << "round " << round << " point " << p.x << ","
                                                                       << p.y;
      ++compared;
      inside += strictlyInside;
    }
    GEOSPreparedGeom_destroy_r(ctx, prep);
  }
  std::printf("%lld points compared (%lld inside), %lld on a boundary skipped\n", compared, inside, onBoundary);
  // Agreement would mean little if nearly all points fell outside. With no boundary hits 240000
  // points are compared, and more than 24000 must be inside.
  EXPECT_GT(inside, compared / 10);
}

TEST_F(KernelGeos, AreaExactAndLengthWithin1e12OfGeosOnA2To20Grid) {
  const unsigned seed = 20261;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  for (int round = 0; round < 12; ++round) {
    const std::vector<hxtest::Polygon> polygons = randomArea(rng, round);
    ArrayShape a(HX_ENTITY_AREA, hxtest::areaPoints(polygons));
    hxtest::GeosGeometry g = hxtest::geosArea(ctx, polygons);
    double area = 0, length = 0;
    ASSERT_EQ(GEOSArea_r(ctx, g.get(), &area), 1);
    ASSERT_EQ(GEOSLength_r(ctx, g.get(), &length), 1);
    // Twice the area of a grid ring is an integer below 2^53: exact in both.
    EXPECT_EQ(HxsShapeArea(a.get()), area) << round;
    // Lengths are sums of rounded square roots, so the last digits depend on the order of summing
    // and a relative tolerance is needed: for a length of 3e6 it is 3e-6.
    EXPECT_NEAR(HxsShapeLength(a.get()), length, 1e-12 * length) << round;
    // Released once both measurements of the area are done; the line below is only measured for
    // length.
    HxsShapeSortStoreFree(a.get());

    // Two separate walks: a segment wrongly counted across the gap between the parts would show in
    // the length.
    const std::vector<hxtest::Run> parts{hxtest::randomWalk(rng, 500 + 100 * round, 5000, 0, kGrid),
                                         hxtest::randomWalk(rng, 50, 200000, 0, kGrid)};
    ArrayShape line(HX_ENTITY_LINE, hxtest::linePoints(parts));
    hxtest::GeosGeometry gl = hxtest::geosLine(ctx, parts);
    ASSERT_EQ(GEOSLength_r(ctx, gl.get(), &length), 1);
    EXPECT_NEAR(HxsShapeLength(line.get()), length, 1e-12 * length) << round;
  }
}

}  // namespace
