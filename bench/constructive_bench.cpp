// Constructive services beside GEOS on the same integer points: the convex
// hull of 100,000 random points against GEOSConvexHull, and the union of two
// 10,000-point multipoints against GEOSUnion.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "../server/sql3/oracle/mox_globals.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/standin_session.hpp"
#include "hxp_standin.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "oci.h"

namespace {

// Times a convex hull and a point union on our shapes and on GEOS multipoints. Both sides of a
// comparison call the generator here with the same seeds, 7 for the hull and 11 and 12 for the
// union, so they see identical points with coordinates from 0 to 2^30 inclusive. MultiPoint wraps
// such points as a shape without copying them again. Inputs and our output buffers are made before
// the loop and reused; the GEOS loops also pay for creating and destroying each result.
std::vector<HxSimpleIntPoint> randomPoints(unsigned seed, int n) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int64_t> c(0, int64_t{1} << 30);
  std::vector<HxSimpleIntPoint> pts(static_cast<size_t>(n));
  for (auto &p : pts) p = {c(rng), c(rng)};
  return pts;
}

// The shape points into the vector beside it, so points must not be resized afterwards, and a copy
// of the struct would still refer to the original's vector.
struct MultiPoint {
  std::vector<HxSimpleIntPoint> points;
  HxShape shape{};
  explicit MultiPoint(std::vector<HxSimpleIntPoint> pts) : points(std::move(pts)) {
    shape.entity = HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    shape.capacity = shape.numPoints;
    // Comes last because the envelope is computed from the points and the count set above.
    HxsNvelop(&shape);
  }
};

void BM_HullOf100000Points(benchmark::State &state) {
  hxtest::standinSession();
  MultiPoint source(randomPoints(7, 100'000));
  // Room for twice the input, 200,000 points, which is also the capacity the target states.
  std::vector<HxSimpleIntPoint> ring(2 * source.points.size());
  HxShape target{};
  target.points = ring.data();
  target.capacity = static_cast<int32_t>(ring.size());
  for (auto _ : state) {
    if (HxsCvexHull(&source.shape, &target) != 0) state.SkipWithError("hull failed");
    benchmark::DoNotOptimize(target.numPoints);
  }
}
BENCHMARK(BM_HullOf100000Points);

void BM_GeosHullOf100000Points(benchmark::State &state) {
  hxtest::GeosContext geos;
  hxtest::GeosGeometry mp = hxtest::geosMultiPoint(geos.get(), randomPoints(7, 100'000));
  for (auto _ : state) {
    GEOSGeometry *hull = GEOSConvexHull_r(geos.get(), mp.get());
    benchmark::DoNotOptimize(hull);
    GEOSGeom_destroy_r(geos.get(), hull);
  }
}
BENCHMARK(BM_GeosHullOf100000Points);

void BM_UnionOfTwo10000PointSets(benchmark::State &state) {
  hxtest::standinSession();
  MultiPoint a(randomPoints(11, 10'000)), b(randomPoints(12, 10'000));
  // 10,000 + 10,000 points is the most a union can hold, reached when the sets share no point.
  std::vector<HxSimpleIntPoint> out(20'000);
  HxShape result{};
  result.points = out.data();
  for (auto _ : state) {
    if (HxsPointUnion(&a.shape, &b.shape, &result) != 0) state.SkipWithError("union failed");
    benchmark::DoNotOptimize(result.numPoints);
  }
}
BENCHMARK(BM_UnionOfTwo10000PointSets);

void BM_GeosUnionOfTwo10000PointSets(benchmark::State &state) {
  // Declared before the geometries, so it is destroyed after them.
  hxtest::GeosContext geos;
  hxtest::GeosGeometry a = hxtest::geosMultiPoint(geos.get(), randomPoints(11, 10'000));
  hxtest::GeosGeometry b = hxtest::geosMultiPoint(geos.get(), randomPoints(12, 10'000));
  for (auto _ : state) {
    GEOSGeometry *u = GEOSUnion_r(geos.get(), a.get(), b.get());
    benchmark::DoNotOptimize(u);
    GEOSGeom_destroy_r(geos.get(), u);
  }
}
BENCHMARK(BM_GeosUnionOfTwo10000PointSets);

}  // namespace
