// The geometry kernel beside GEOS on the same integer shapes: staging plus
// the self-walk of every candidate segment pair of a 100,000-vertex simple
// ring against GEOSisSimple of that ring, and point in area against a
// prepared GEOS polygon. Argument 0 is a star ring with radii in [0.9 R, R]
// (long spikes whose boxes overlap widely), 1 a ring of short segments whose
// radius wanders slowly. KernelStageAndSelfWalkOfBuffer takes the outline
// of a buffered random-walk line instead, the shape a buffer's unions stage
// and walk: rings of circular arcs with holes, whose neighbouring paths meet
// at a vertex; its peer is GEOSisSimple of the same polygon.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "../server/sql3/oracle/mox_globals.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hxp_standin.h"
#include "hxs_alloc.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "hx_shape.h"
#include "oci.h"

namespace {

constexpr int kRingVertices = 100'000;
constexpr int64_t kCentre = int64_t{1} << 21;
constexpr double kRadius = 1 << 20;

struct Workload {
  hxtest::Polygon star;  // the ring as a polygon without holes
  std::vector<HxSimpleIntPoint> points;
  HxShape shape{};
  hxtest::GeosContext geos;
  hxtest::GeosGeometry ring{nullptr, {geos.get()}};
  hxtest::GeosGeometry polygon{nullptr, {geos.get()}};
  std::vector<HxSimpleIntPoint> probes;

  explicit Workload(int kind) {
    hxtest::standinSession();
    std::mt19937_64 rng(100000);
    star.outer = kind == 0 ? hxtest::starRing(rng, kRingVertices, kCentre, kCentre, 0.9 * kRadius, kRadius)
                           : hxtest::wavyRing(rng, kRingVertices, kCentre, kCentre, kRadius, 20);
    points = star.outer;
    shape.entity = HX_ENTITY_AREA;
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    ring = hxtest::geosRing(geos.get(), star.outer);
    polygon = hxtest::geosArea(geos.get(), {star});
    std::uniform_int_distribution<int64_t> coord(kCentre - static_cast<int64_t>(kRadius),
                                                  kCentre + static_cast<int64_t>(kRadius));
    for (int i = 0; i < 10000; ++i) probes.push_back({coord(rng), coord(rng)});
  }
};

Workload &workload(int kind) {
  static Workload star(0), wavy(1);
  return kind == 0 ? star : wavy;
}

int countPair(HxsSegmentPair *pair) {
  ++*static_cast<long long *>(pair->user);
  return 0;
}

// GEOSisSimple of the geometry, timed; the peer of the walks below.
void geosIsSimple(benchmark::State &state, GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  for (auto _ : state) {
    const char simple = GEOSisSimple_r(ctx, g);
    if (simple != 1) {
      state.SkipWithError("GEOS finds the shape not simple");
      break;
    }
    benchmark::DoNotOptimize(simple);
  }
}

// Staging plus the self-walk of the shape, timed; the pairs, shells and
// paths of the last round as counters.
void stageAndSelfWalk(benchmark::State &state, HxShape *shape) {
  long long pairs = 0;
  int32_t shells = 0, paths = 0;
  for (auto _ : state) {
    HxsStagedShape staged{};
    staged.shape = shape;
    if (HxsStageShape(&staged, nullptr) != 0) {
      state.SkipWithError("staging failed");
      break;
    }
    pairs = 0;
    HxsCompareShapes(&staged, &staged, countPair, 0, &pairs);
    shells = staged.numShells;
    paths = staged.numPaths;
    HxsFree(staged.workBlock);
    HxsShapeSortStoreFree(shape);  // each staging starts without cached references
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
  state.counters["shells"] = shells;
  state.counters["paths"] = paths;
  state.counters["points"] = shape->numPoints;
}

void KernelStageAndSelfWalk(benchmark::State &state) {
  stageAndSelfWalk(state, &workload(static_cast<int>(state.range(0))).shape);
}
BENCHMARK(KernelStageAndSelfWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The buffer of a 1000-point random walk at a third of its largest step,
// 96 points per circle, as the polygons of its staged shells.
struct BufferOutline {
  std::vector<HxSimpleIntPoint> points;
  HxShape shape{};
  hxtest::GeosContext geos;
  hxtest::GeosGeometry polygon{nullptr, {geos.get()}};

  BufferOutline() {
    hxtest::standinSession();
    std::mt19937_64 rng(4419);
    const hxtest::Run walk = hxtest::randomWalk(rng, 1000, 1500, kCentre - 40000, kCentre + 40000);
    HxShape line{};
    std::vector<HxSimpleIntPoint> linePts = walk;
    line.entity = HX_ENTITY_LINE;
    line.points = linePts.data();
    line.numPoints = static_cast<int32_t>(linePts.size());
    HxsNvelop(&line);
    HxShape *result = nullptr;
    HxShapeCreate(nullptr, &result);
    HxsShapeAllocate(result, 1000000, 0, 0);
    if (HxsShapeBuffer(&line, 500, result, 96, 1000000) == 0)
      points.assign(result->points, result->points + result->numPoints);
    HxShapeFree(result);
    shape.entity = HX_ENTITY_AREA;
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    HxsStagedShape staged{};
    staged.shape = &shape;
    if (HxsStageShape(&staged, nullptr) != 0) return;
    std::vector<hxtest::Polygon> parts;
    for (const HxsStagedShell *r = staged.shellsBegin; r != staged.shellsEnd; ++r) {
      hxtest::Run ring(r->first, r->closing + 1);
      if (static_cast<size_t>(r->part) == parts.size())
        parts.push_back({ring, {}});
      else
        parts.back().holes.push_back(ring);
    }
    HxsFree(staged.workBlock);
    polygon = hxtest::geosArea(geos.get(), parts);
  }
};

BufferOutline &bufferOutline() {
  static BufferOutline outline;
  return outline;
}

void KernelStageAndSelfWalkOfBuffer(benchmark::State &state) { stageAndSelfWalk(state, &bufferOutline().shape); }
BENCHMARK(KernelStageAndSelfWalkOfBuffer)->Unit(benchmark::kMicrosecond);

void GeosIsSimpleOfBuffer(benchmark::State &state) {
  BufferOutline &b = bufferOutline();
  geosIsSimple(state, b.geos.get(), b.polygon.get());
}
BENCHMARK(GeosIsSimpleOfBuffer)->Unit(benchmark::kMicrosecond);

void GeosIsSimple(benchmark::State &state) {
  Workload &w = workload(static_cast<int>(state.range(0)));
  geosIsSimple(state, w.geos.get(), w.ring.get());
}
BENCHMARK(GeosIsSimple)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void KernelPointInArea(benchmark::State &state) {
  Workload &w = workload(static_cast<int>(state.range(0)));
  HxsStagedShape staged{};
  staged.shape = &w.shape;
  if (HxsStageShape(&staged, nullptr) != 0) {
    state.SkipWithError("staging failed");
    return;
  }
  long long inside = 0;
  for (auto _ : state) {
    for (const HxSimpleIntPoint &p : w.probes) inside += HxsPointInArea(&p, &staged);
  }
  benchmark::DoNotOptimize(inside);
  HxsFree(staged.workBlock);
  HxsShapeSortStoreFree(&w.shape);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.probes.size()));
}
BENCHMARK(KernelPointInArea)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void GeosPreparedIntersects(benchmark::State &state) {
  Workload &w = workload(static_cast<int>(state.range(0)));
  GEOSContextHandle_t ctx = w.geos.get();
  const GEOSPreparedGeometry *prep = GEOSPrepare_r(ctx, w.polygon.get());
  std::vector<hxtest::GeosGeometry> points;
  for (const HxSimpleIntPoint &p : w.probes)
    points.emplace_back(GEOSGeom_createPointFromXY_r(ctx, static_cast<double>(p.x), static_cast<double>(p.y)),
                        hxtest::GeosDeleter{ctx});
  GEOSPreparedIntersects_r(ctx, prep, points[0].get());  // builds the index outside the timing
  long long inside = 0;
  for (auto _ : state) {
    for (const hxtest::GeosGeometry &p : points) inside += GEOSPreparedIntersects_r(ctx, prep, p.get());
  }
  benchmark::DoNotOptimize(inside);
  GEOSPreparedGeom_destroy_r(ctx, prep);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(GeosPreparedIntersects)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
