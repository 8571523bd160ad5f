// The area overlay beside GEOS on the same integer shapes: two 1000-vertex
// star polygons round nearby centres, whose boundaries cross about 160
// times, overlaid by HxsOverlay (all three pieces) against
// GEOSIntersection (one piece). The same boundaries, opened into 1000-vertex
// lines, for the line overlay (shared, A-only, B-only and points) against
// GEOSIntersection of the lines, and the clip of one line to the other
// star (inside and outside) against GEOSIntersection of line and polygon,
// and the stars' union by HxsUnionAreas against GEOSUnion.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "star_areas.h"
#include "hx_shape.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"
#include "hxs_shape.h"

namespace {

using hxbench::StarPair;
using hxbench::WavyPair;
using hxbench::Area;

// Stars of 1000 vertices and more: random spikes, whose crossings grow as
// the square of the vertices (StarPair), and wavy rings, whose crossings
// grow as the vertices (WavyPair).
template <class Pair>
void BM_OverlayOf(benchmark::State &state) {
  hxtest::standinSession();
  const Pair pair(static_cast<int>(state.range(0)));
  Area a(pair.a), b(pair.b);
  for (auto _ : state) {
    HxsOverlayResult result{};
    if (HxsOverlay(&a.shape, &b.shape, &result, 0.5, 1e12) != 0) state.SkipWithError("overlay failed");
    benchmark::DoNotOptimize(result.both);
    HxsFreeOverlay(&result);
  }
}


template <class Pair>
void BM_GeosIntersectionOf(benchmark::State &state) {
  hxtest::GeosContext geos;
  const Pair pair(static_cast<int>(state.range(0)));
  hxtest::GeosGeometry a = hxtest::geosArea(geos.get(), {pair.a}), b = hxtest::geosArea(geos.get(), {pair.b});
  for (auto _ : state) {
    GEOSGeometry *both = GEOSIntersection_r(geos.get(), a.get(), b.get());
    benchmark::DoNotOptimize(both);
    GEOSGeom_destroy_r(geos.get(), both);
  }
}


// A star's boundary as an open line of 1000 vertices.
struct OpenLine {
  std::vector<HxSimpleIntPoint> points;
  HxShape shape{};
  explicit OpenLine(const hxtest::Polygon &p) : points(p.outer.begin(), p.outer.end() - 1) {
    shape.entity = HX_ENTITY_LINE;
    shape.points = points.data();
    shape.numPoints = static_cast<int32_t>(points.size());
    shape.capacity = shape.numPoints;
    HxsNvelop(&shape);
  }
  hxtest::Run run() const { return points; }
};

void BM_LineOverlayOfTwo1000VertexLines(benchmark::State &state) {
  hxtest::standinSession();
  const StarPair pair;
  OpenLine a(pair.a), b(pair.b);
  for (auto _ : state) {
    HxsOverlayResult result{};
    HxShape *points = nullptr;
    if (HxsLinearOverlay(&a.shape, &b.shape, &result, &points) != 0) state.SkipWithError("line overlay failed");
    benchmark::DoNotOptimize(points);
    HxsFreeOverlay(&result);
  }
}
BENCHMARK(BM_LineOverlayOfTwo1000VertexLines)->Unit(benchmark::kMicrosecond);

void BM_GeosIntersectionOfTwo1000VertexLines(benchmark::State &state) {
  hxtest::GeosContext geos;
  const StarPair pair;
  const OpenLine a(pair.a), b(pair.b);
  hxtest::GeosGeometry ga = hxtest::geosLine(geos.get(), {a.run()}), gb = hxtest::geosLine(geos.get(), {b.run()});
  for (auto _ : state) {
    GEOSGeometry *both = GEOSIntersection_r(geos.get(), ga.get(), gb.get());
    benchmark::DoNotOptimize(both);
    GEOSGeom_destroy_r(geos.get(), both);
  }
}
BENCHMARK(BM_GeosIntersectionOfTwo1000VertexLines)->Unit(benchmark::kMicrosecond);

void BM_LineAreaOverlayOf1000VertexLineAndStar(benchmark::State &state) {
  hxtest::standinSession();
  const StarPair pair;
  Area area(pair.a);
  OpenLine line(pair.b);
  for (auto _ : state) {
    HxsOverlayResult result{};
    if (HxsLineAreaOverlay(&area.shape, &line.shape, &result) != 0) state.SkipWithError("line clip failed");
    benchmark::DoNotOptimize(result.both);
    HxsFreeOverlay(&result);
  }
}
BENCHMARK(BM_LineAreaOverlayOf1000VertexLineAndStar)->Unit(benchmark::kMicrosecond);

void BM_GeosIntersectionOf1000VertexLineAndStar(benchmark::State &state) {
  hxtest::GeosContext geos;
  const StarPair pair;
  const OpenLine line(pair.b);
  hxtest::GeosGeometry area = hxtest::geosArea(geos.get(), {pair.a}), gl = hxtest::geosLine(geos.get(), {line.run()});
  for (auto _ : state) {
    GEOSGeometry *inside = GEOSIntersection_r(geos.get(), gl.get(), area.get());
    benchmark::DoNotOptimize(inside);
    GEOSGeom_destroy_r(geos.get(), inside);
  }
}
BENCHMARK(BM_GeosIntersectionOf1000VertexLineAndStar)->Unit(benchmark::kMicrosecond);

// The union into a live shape, as HxShapeUnion gives it: sized for twice
// both inputs' points, and grown where the crossings need more.
template <class Pair>
void BM_UnionOf(benchmark::State &state) {
  hxtest::standinSession();
  const Pair pair(static_cast<int>(state.range(0)));
  Area a(pair.a), b(pair.b);
  HxShape *result = nullptr;
  if (HxShapeCreate(nullptr, &result) != 0 ||
      HxsShapeAllocate(result, static_cast<int>(2 * (a.points.size() + b.points.size())), 0, 0) != 0) {
    state.SkipWithError("no result shape");
    return;
  }
  for (auto _ : state) {
    if (HxsUnionAreas(&a.shape, &b.shape, result) != 0) state.SkipWithError("union failed");
    benchmark::DoNotOptimize(result->numPoints);
  }
  HxShapeFree(result);
}


template <class Pair>
void BM_GeosUnionOf(benchmark::State &state) {
  hxtest::GeosContext geos;
  const Pair pair(static_cast<int>(state.range(0)));
  hxtest::GeosGeometry a = hxtest::geosArea(geos.get(), {pair.a}), b = hxtest::geosArea(geos.get(), {pair.b});
  for (auto _ : state) {
    GEOSGeometry *both = GEOSUnion_r(geos.get(), a.get(), b.get());
    benchmark::DoNotOptimize(both);
    GEOSGeom_destroy_r(geos.get(), both);
  }
}
// Each beside GEOS at the sizes users meet; 1M wavy vertices run in
// seconds.
#define HX_STAR_ROWS(bm, Pair) \
  BENCHMARK_TEMPLATE(bm, Pair)->Arg(1000)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond)
HX_STAR_ROWS(BM_OverlayOf, StarPair);
HX_STAR_ROWS(BM_GeosIntersectionOf, StarPair);
HX_STAR_ROWS(BM_UnionOf, StarPair);
HX_STAR_ROWS(BM_GeosUnionOf, StarPair);
HX_STAR_ROWS(BM_OverlayOf, WavyPair)->Arg(1000000);
HX_STAR_ROWS(BM_GeosIntersectionOf, WavyPair)->Arg(1000000);
HX_STAR_ROWS(BM_UnionOf, WavyPair)->Arg(1000000);
HX_STAR_ROWS(BM_GeosUnionOf, WavyPair)->Arg(1000000);

}  // namespace
