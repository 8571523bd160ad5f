// HxShapeClip beside GEOSClipByRect on GEOS twins of the same shapes, at
// 1000, 10,000 and 100,000 vertices: a star polygon with a rectangle over its upper right quarter
// (at 1000 vertices the boundary crosses the rectangle's edges about 20
// times), and a random walk that leaves and re-enters a rectangle over the
// middle of its range a few dozen times. The shapes are live and verified
// once; each iteration writes into one output shape.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape_edit.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

const HxEnvelope kBox{1'000'000, 1'000'000, 1'600'000, 1'600'000};

hxtest::Polygon star(int n) {
  std::mt19937_64 rng(42);
  return {hxtest::starRing(rng, n, 1'000'000, 1'000'000, 450'000, 500'000), {}};
}

// HxShapeClip of a live, verified shape of the given points into one
// output shape per run; `parts` counts the output's parts.
void clipBench(benchmark::State &state, int16_t entity, const std::vector<HxSimpleIntPoint> &pts, const HxEnvelope &box) {
  hxtest::standinSession();
  HxShape *shape = nullptr, *out = nullptr;
  HxShapeCreate(nullptr, &shape);
  HxShapeCreate(nullptr, &out);
  HxsShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0);
  std::copy(pts.begin(), pts.end(), shape->points);
  shape->numPoints = static_cast<int32_t>(pts.size());
  shape->entity = entity;
  if (HxsShapeVerify(shape) != 0) state.SkipWithError("shape does not verify");
  for (auto _ : state) {
    if (HxShapeClip(shape, &box, out) != 0) state.SkipWithError("clip failed");
    benchmark::DoNotOptimize(out->numPoints);
  }
  state.counters["parts"] = out->numPoints == 0 ? 0
                                                : 1 + static_cast<double>(std::count_if(out->points, out->points + out->numPoints,
                                                                                        [](HxSimpleIntPoint p) { return p.x == -1; }));
  HxShapeFree(out);
  HxShapeFree(shape);
}

void geosBench(benchmark::State &state, const hxtest::GeosGeometry &g, GEOSContextHandle_t ctx, const HxEnvelope &box) {
  for (auto _ : state) {
    GEOSGeometry *r = GEOSClipByRect_r(ctx, g.get(), box.xmin, box.ymin, box.xmax, box.ymax);
    if (r == nullptr) state.SkipWithError("GEOS failed");
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(ctx, r);
  }
}

void BM_HxShapeClip(benchmark::State &state) {
  clipBench(state, HX_ENTITY_AREA, hxtest::areaPoints({star(static_cast<int>(state.range(0)))}), kBox);
}

void BM_GEOSClipByRect(benchmark::State &state) {
  hxtest::GeosContext geos;
  geosBench(state, hxtest::geosArea(geos.get(), {star(static_cast<int>(state.range(0)))}), geos.get(), kBox);
}

const HxEnvelope kLineBox{300'000, 300'000, 700'000, 700'000};

hxtest::Run walk(int n) {
  std::mt19937_64 rng(7);
  return hxtest::randomWalk(rng, n, 40'000, 1, 1'000'000);
}

void BM_HxShapeClipLine(benchmark::State &state) { clipBench(state, HX_ENTITY_LINE, walk(static_cast<int>(state.range(0))), kLineBox); }

void BM_GEOSClipByRectLine(benchmark::State &state) {
  hxtest::GeosContext geos;
  geosBench(state, hxtest::geosLine(geos.get(), {walk(static_cast<int>(state.range(0)))}), geos.get(), kLineBox);
}

BENCHMARK(BM_HxShapeClip)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GEOSClipByRect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HxShapeClipLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GEOSClipByRectLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
