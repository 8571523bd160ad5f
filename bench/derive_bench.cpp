// The public distance beside GEOSDistance on the same shapes: two separated
// 1000-vertex star polygons, and a small star inside a large one with the
// inside flag set. The public call adds the argument checks and the
// conversion to world units to the distance search.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstring>
#include <random>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_coordref.h"
#include "hx_derive.h"
#include "hx_shape.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

// Times the public distance call and GEOSDistance on twin polygons. One Workload, built at the
// first use and shared by all four benchmarks, holds three stars, each as a verified shape and as
// a GEOS area made from the same ring. A Case selects two of them, and both sides pick them in the
// same way, so the distance counters of a case can be set side by side.
constexpr int kVertices = 1000;

struct Operand {
  HxShape *shape = nullptr;
  hxtest::GeosGeometry geos;
  Operand(hxtest::GeosContext &ctx, const hxtest::Polygon &p)
      : geos(hxtest::geosArea(ctx.get(), {p})) {
    HxShapeCreate(nullptr, &shape);
    HxsShapeAllocate(shape, static_cast<int>(p.outer.size()), 0, 0);
    // Copies raw bytes, so the ring's point type must have the layout of shape->points; the
    // allocation above has to come first.
    std::memcpy(shape->points, p.outer.data(), p.outer.size() * sizeof p.outer[0]);
    shape->numPoints = static_cast<int32_t>(p.outer.size());
    shape->entity = HX_ENTITY_AREA;
    HxsShapeVerify(shape);
  }
};

struct Workload {
  hxtest::GeosContext geos;
  Operand *left, *right, *inner;
  Workload() {
    hxtest::standinSession();
    std::mt19937_64 rng(4504);
    const int64_t c = int64_t{1} << 24;
    const double r = 1 << 22;
    // The three stars draw from one generator, so changing their order or vertex count changes the
    // later ones. With r = 4,194,304 the centres of left and right lie 3r apart and each star
    // reaches at most r, leaving a gap of at least r.
    left = new Operand(geos, {hxtest::starRing(rng, kVertices, c, c, 0.8 * r, r), {}});
    right = new Operand(
        geos,
        {hxtest::starRing(rng, kVertices, c + 3 * static_cast<int64_t>(r), c, 0.8 * r, r), {}});
    // Shares its centre with left but reaches only 0.3r, well inside left's smallest vertex radius
    // of 0.8r.
    inner = new Operand(geos, {hxtest::starRing(rng, kVertices, c, c, 0.2 * r, 0.3 * r), {}});
  }
};

Workload &workload() {
  static Workload w;
  return w;
}

enum Case { kSeparated, kNested };

void BM_HxShapeCalculateDistance(benchmark::State &state, Case c) {
  Workload &w = workload();
  // In the nested case the small star is the first operand and the large one the second.
  Operand &a = c == kSeparated ? *w.left : *w.inner, &b = c == kSeparated ? *w.right : *w.left;
  double d = 0;
  for (auto _ : state) {
    HxShapeCalculateDistance(a.shape, b.shape, &d, 1);
    benchmark::DoNotOptimize(d);
  }
  state.counters["distance"] = d;
}

void BM_GEOSDistance(benchmark::State &state, Case c) {
  Workload &w = workload();
  Operand &a = c == kSeparated ? *w.left : *w.inner, &b = c == kSeparated ? *w.right : *w.left;
  GEOSContextHandle_t ctx = w.geos.get();
  double d = 0;
  for (auto _ : state) {
    GEOSDistance_r(ctx, a.geos.get(), b.geos.get(), &d);
    benchmark::DoNotOptimize(d);
  }
  state.counters["distance"] = d;
}

BENCHMARK_CAPTURE(BM_HxShapeCalculateDistance, Separated, kSeparated)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GEOSDistance, Separated, kSeparated)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_HxShapeCalculateDistance, Nested, kNested)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GEOSDistance, Nested, kNested)->Unit(benchmark::kMicrosecond);

}  // namespace
