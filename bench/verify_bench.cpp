// Shape verification beside GEOSisValid on the same integer shapes:
// argument 0 is a polygon of 10,000 outer vertices with 20 holes of 100,
// argument 1 a multipolygon of 100 parts of 100 vertices with two holes
// each. A valid shape verifies to itself, so one shape serves every
// iteration.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstring>
#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

constexpr int64_t kCentre = int64_t{1} << 22;
constexpr double kRadius = 1 << 20;

std::vector<hxtest::Polygon> polygons(int kind) {
  std::mt19937_64 rng(20205);
  if (kind == 0) {
    hxtest::Polygon p = hxtest::starPolygon(rng, 800, 20, kCentre, kCentre, kRadius);
    p.outer = hxtest::wavyRing(rng, 10000, kCentre, kCentre, kRadius, 40);
    return {p};
  }
  std::vector<hxtest::Polygon> parts;
  const double r = kRadius / 10;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j)
      parts.push_back(hxtest::starPolygon(rng, 100, 2, kCentre + static_cast<int64_t>(2.2 * r * i),
                                          kCentre + static_cast<int64_t>(2.2 * r * j), r));
  return parts;
}

struct Workload {
  std::vector<hxtest::Polygon> polys;
  HxShape *shape = nullptr;
  hxtest::GeosContext geos;
  hxtest::GeosGeometry geometry{nullptr, {geos.get()}};

  explicit Workload(int kind) : polys(polygons(kind)) {
    hxtest::standinSession();
    const std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints(polys);
    HxShapeCreate(nullptr, &shape);
    HxsShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0);
    std::memcpy(shape->points, pts.data(), pts.size() * sizeof pts[0]);
    shape->numPoints = static_cast<int32_t>(pts.size());
    shape->entity = HX_ENTITY_AREA;
    geometry = hxtest::geosArea(geos.get(), polys);
  }
};

Workload &workload(int kind) {
  static Workload polygon(0), multi(1);
  return kind == 0 ? polygon : multi;
}

void HxsShapeVerifyValid(benchmark::State &state) {
  Workload &w = workload(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const int rc = HxsShapeVerify(w.shape);
    if (rc != 0) state.SkipWithError("not valid");
    benchmark::DoNotOptimize(rc);
  }
  state.counters["points"] = w.shape->numPoints;
}
BENCHMARK(HxsShapeVerifyValid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void GeosIsValid(benchmark::State &state) {
  Workload &w = workload(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const char valid = GEOSisValid_r(w.geos.get(), w.geometry.get());
    if (valid != 1) state.SkipWithError("not valid");
    benchmark::DoNotOptimize(valid);
  }
}
BENCHMARK(GeosIsValid)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
