// HxShapeClip beside GEOSClipByRect on GEOS twins of the same shapes:
// a 1000-vertex star polygon with a rectangle over its upper right quarter
// (the boundary crosses the rectangle's edges about 20 times), and a
// 1000-vertex random walk that leaves and re-enters a rectangle over the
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

hxtest::Polygon star() {
  std::mt19937_64 rng(42);
  return {hxtest::starRing(rng, 1000, 1'000'000, 1'000'000, 450'000, 500'000), {}};
}

void BM_HxShapeClip(benchmark::State &state) {
  hxtest::standinSession();
  const std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints({star()});
  HxShape *area = nullptr, *out = nullptr;
  HxShapeCreate(nullptr, &area);
  HxShapeCreate(nullptr, &out);
  HxsShapeAllocate(area, static_cast<int>(pts.size()), 0, 0);
  std::copy(pts.begin(), pts.end(), area->points);
  area->numPoints = static_cast<int32_t>(pts.size());
  area->entity = HX_ENTITY_AREA;
  if (HxsShapeVerify(area) != 0) state.SkipWithError("star does not verify");
  for (auto _ : state) {
    if (HxShapeClip(area, &kBox, out) != 0) state.SkipWithError("clip failed");
    benchmark::DoNotOptimize(out->numPoints);
  }
  HxShapeFree(out);
  HxShapeFree(area);
}

void BM_GEOSClipByRect(benchmark::State &state) {
  hxtest::GeosContext geos;
  hxtest::GeosGeometry a = hxtest::geosArea(geos.get(), {star()});
  for (auto _ : state) {
    GEOSGeometry *r = GEOSClipByRect_r(geos.get(), a.get(), kBox.xmin, kBox.ymin, kBox.xmax, kBox.ymax);
    if (r == nullptr) state.SkipWithError("GEOS failed");
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(geos.get(), r);
  }
}

const HxEnvelope kLineBox{300'000, 300'000, 700'000, 700'000};

hxtest::Run walk(int n) {
  std::mt19937_64 rng(7);
  return hxtest::randomWalk(rng, n, 40'000, 1, 1'000'000);
}

void BM_HxShapeClipLine(benchmark::State &state) {
  hxtest::standinSession();
  const hxtest::Run pts = walk(static_cast<int>(state.range(0)));
  HxShape *line = nullptr, *out = nullptr;
  HxShapeCreate(nullptr, &line);
  HxShapeCreate(nullptr, &out);
  HxsShapeAllocate(line, static_cast<int>(pts.size()), 0, 0);
  std::copy(pts.begin(), pts.end(), line->points);
  line->numPoints = static_cast<int32_t>(pts.size());
  line->entity = HX_ENTITY_LINE;
  if (HxsShapeVerify(line) != 0) state.SkipWithError("walk does not verify");
  for (auto _ : state) {
    if (HxShapeClip(line, &kLineBox, out) != 0) state.SkipWithError("clip failed");
    benchmark::DoNotOptimize(out->numPoints);
  }
  state.counters["parts"] = 1 + static_cast<double>(std::count_if(
                                    out->points, out->points + out->numPoints, [](HxSimpleIntPoint p) { return p.x == -1; }));
  HxShapeFree(out);
  HxShapeFree(line);
}

void BM_GEOSClipByRectLine(benchmark::State &state) {
  hxtest::GeosContext geos;
  hxtest::GeosGeometry a = hxtest::geosLine(geos.get(), {walk(static_cast<int>(state.range(0)))});
  for (auto _ : state) {
    GEOSGeometry *r =
        GEOSClipByRect_r(geos.get(), a.get(), kLineBox.xmin, kLineBox.ymin, kLineBox.xmax, kLineBox.ymax);
    if (r == nullptr) state.SkipWithError("GEOS failed");
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(geos.get(), r);
  }
}

BENCHMARK(BM_HxShapeClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GEOSClipByRect)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HxShapeClipLine)->Arg(1000)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GEOSClipByRectLine)->Arg(1000)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
