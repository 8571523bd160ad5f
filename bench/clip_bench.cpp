// HxShapeClip of a 1000-vertex star polygon beside GEOSClipByRect on its
// GEOS twin, with a rectangle over the star's upper right quarter (the
// boundary crosses the rectangle's edges about 20 times). The shape is live
// and verified once; each iteration writes into one output shape.
#include <benchmark/benchmark.h>
#include <geos_c.h>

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

BENCHMARK(BM_HxShapeClip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GEOSClipByRect)->Unit(benchmark::kMicrosecond);

}  // namespace
