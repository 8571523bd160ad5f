// The planar buffer beside GEOS on the same integer shapes: a seeded
// 1000-vertex line turning by up to 60 degrees at each vertex with segments
// of 1000 to 2000 units, buffered at the mean segment length with 96 points
// per circle by HxsShapeBuffer and by GEOSBufferWithParams at quadSegs 24;
// the same for a 1000-vertex star polygon and for 1000 points; and star
// polygons of 1000, 10,000 and 100,000 vertices at 32 and 96 points per
// circle. GEOS has no 100,000-vertex row: on that star it ran 7.5 minutes
// without an answer before the process was killed.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hxs_buffer.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

using hxtest::Run;

constexpr unsigned kSeed = 44;
constexpr int kVertices = 1000;
constexpr int kMaxPoints = 1000000;
constexpr int64_t kCentre = 10000000;

struct Line {
  Run points;
  double meanSegment = 0;
};

Line turningLine() {
  std::mt19937_64 rng(kSeed);
  double total = 0;
  Line line{hxtest::turningLine(rng, {kCentre, kCentre}, 0, kVertices, 1000, 2000, std::numbers::pi / 3, &total)};
  line.meanSegment = total / (kVertices - 1);
  return line;
}

Run scatteredPoints() {
  std::mt19937_64 rng(kSeed);
  std::uniform_int_distribution<int64_t> c(kCentre - 40000, kCentre + 40000);
  Run pts;
  for (int i = 0; i < kVertices; ++i) pts.push_back({c(rng), c(rng)});
  return pts;
}

// A live verified shape of the points and a result sized for the limit.
struct Case {
  HxShape *shape = nullptr, *result = nullptr;
  Case(int entity, const Run &pts) {
    HxShapeCreate(nullptr, &shape);
    HxsShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0);
    std::copy(pts.begin(), pts.end(), shape->points);
    shape->numPoints = static_cast<int32_t>(pts.size());
    shape->entity = static_cast<int16_t>(entity);
    HxsShapeVerify(shape);
    HxShapeCreate(nullptr, &result);
    HxsShapeAllocate(result, kMaxPoints, 0, 0);
  }
  ~Case() {
    HxShapeFree(shape);
    HxShapeFree(result);
  }
};

void runOurs(benchmark::State &state, int entity, const Run &pts, double d, int perCircle = 96) {
  hxtest::standinSession();
  Case c(entity, pts);
  for (auto _ : state) {
    if (HxsShapeBuffer(c.shape, d, c.result, perCircle, kMaxPoints) != 0) state.SkipWithError("buffer failed");
    benchmark::DoNotOptimize(c.result->numPoints);
  }
  state.counters["points"] = c.result->numPoints;
}

void runGeos(benchmark::State &state, hxtest::GeosGeometry (*make)(GEOSContextHandle_t, const Run &), const Run &pts,
             double d, int perCircle = 96) {
  hxtest::GeosContext geos;
  hxtest::GeosGeometry g = make(geos.get(), pts);
  GEOSBufferParams *params = GEOSBufferParams_create_r(geos.get());
  GEOSBufferParams_setQuadrantSegments_r(geos.get(), params, perCircle / 4);
  int points = 0;
  for (auto _ : state) {
    GEOSGeometry *b = GEOSBufferWithParams_r(geos.get(), g.get(), params, d);
    points = GEOSGetNumCoordinates_r(geos.get(), b);
    GEOSGeom_destroy_r(geos.get(), b);
  }
  GEOSBufferParams_destroy_r(geos.get(), params);
  state.counters["points"] = points;
}

hxtest::GeosGeometry geosLineOf(GEOSContextHandle_t ctx, const Run &pts) { return hxtest::geosLine(ctx, {pts}); }
hxtest::GeosGeometry geosPolygonOf(GEOSContextHandle_t ctx, const Run &pts) {
  return hxtest::geosArea(ctx, {hxtest::Polygon{pts, {}}});
}
hxtest::GeosGeometry geosPointsOf(GEOSContextHandle_t ctx, const Run &pts) { return hxtest::geosMultiPoint(ctx, pts); }

const Line &line() {
  static const Line l = turningLine();
  return l;
}
const Run &star() {
  static const Run s = [] {
    std::mt19937_64 rng(kSeed);
    return hxtest::starRing(rng, kVertices, kCentre, kCentre, 60000, 100000);
  }();
  return s;
}
const Run &points() {
  static const Run p = scatteredPoints();
  return p;
}

void BM_BufferLine1000(benchmark::State &s) { runOurs(s, HX_ENTITY_LINE, line().points, line().meanSegment); }
void BM_GeosBufferLine1000(benchmark::State &s) { runGeos(s, geosLineOf, line().points, line().meanSegment); }
void BM_BufferPolygon1000(benchmark::State &s) { runOurs(s, HX_ENTITY_AREA, star(), line().meanSegment); }
void BM_GeosBufferPolygon1000(benchmark::State &s) { runGeos(s, geosPolygonOf, star(), line().meanSegment); }
// Star polygons of 1000 to 100,000 vertices round one centre,
// buffered with 32 or 96 points per circle (GEOS quadSegs 8 or 24).
Run starOf(int n) {
  std::mt19937_64 rng(kSeed);
  return hxtest::starRing(rng, n, kCentre, kCentre, 60000, 100000);
}
void BM_BufferPolygon(benchmark::State &s) {
  runOurs(s, HX_ENTITY_AREA, starOf(static_cast<int>(s.range(0))), line().meanSegment, static_cast<int>(s.range(1)));
}
void BM_GeosBufferPolygon(benchmark::State &s) {
  runGeos(s, geosPolygonOf, starOf(static_cast<int>(s.range(0))), line().meanSegment, static_cast<int>(s.range(1)));
}
void BM_BufferPoints1000(benchmark::State &s) {
  runOurs(s, HX_ENTITY_POINT | HX_ENTITY_MULTIPART, points(), line().meanSegment);
}
void BM_GeosBufferPoints1000(benchmark::State &s) { runGeos(s, geosPointsOf, points(), line().meanSegment); }

BENCHMARK(BM_BufferLine1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosBufferLine1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferPolygon1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosBufferPolygon1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferPolygon)->ArgsProduct({{1000, 10000, 100000}, {32, 96}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosBufferPolygon)->ArgsProduct({{1000, 10000}, {32, 96}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferPoints1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosBufferPoints1000)->Unit(benchmark::kMillisecond);

}  // namespace

// The public buffer of the same line on a grid of 1000 units per world
// unit, at the same distance in world units: argument checks, the distance
// put on the grid and the verification of the result included. Its peer is
// BM_GeosBufferLine1000.
#include "hx_coordref.h"
#include "hx_derive.h"

namespace {

constexpr double kWorldUnits = 1000;

void BM_ShapeGenerateBufferExLine1000(benchmark::State &state) {
  hxtest::standinSession();
  Case c(HX_ENTITY_LINE, line().points);
  HxCoordRefSetXY(c.shape->coordRef, 0, 0, kWorldUnits);
  const double d = line().meanSegment / kWorldUnits;
  for (auto _ : state) {
    if (HxShapeGenerateBufferEx(c.shape, d, 96, kMaxPoints, c.result) != 0) state.SkipWithError("buffer failed");
    benchmark::DoNotOptimize(c.result->numPoints);
  }
  state.counters["points"] = c.result->numPoints;
}

BENCHMARK(BM_ShapeGenerateBufferExLine1000)->Unit(benchmark::kMillisecond);

}  // namespace

// The distance between two 1000-vertex star polygons apart, in system units
// (units 1), beside GEOSDistance on the same rings.
namespace {

const Run &farStar() {
  static const Run s = [] {
    std::mt19937_64 rng(kSeed + 1);
    return hxtest::starRing(rng, kVertices, kCentre + 250000, kCentre + 30000, 60000, 100000);
  }();
  return s;
}

void BM_ShapeCalculateDistancePolygons1000(benchmark::State &state) {
  hxtest::standinSession();
  Case a(HX_ENTITY_AREA, star()), b(HX_ENTITY_AREA, farStar());
  double distance = 0;
  for (auto _ : state) {
    if (HxShapeCalculateDistance(a.shape, b.shape, &distance, 1) != 0) state.SkipWithError("distance failed");
    benchmark::DoNotOptimize(distance);
  }
  state.counters["distance"] = distance;
}

void BM_GeosDistancePolygons1000(benchmark::State &state) {
  hxtest::GeosContext geos;
  hxtest::GeosGeometry a = geosPolygonOf(geos.get(), star()), b = geosPolygonOf(geos.get(), farStar());
  double distance = 0;
  for (auto _ : state) {
    GEOSDistance_r(geos.get(), a.get(), b.get(), &distance);
    benchmark::DoNotOptimize(distance);
  }
  state.counters["distance"] = distance;
}

BENCHMARK(BM_ShapeCalculateDistancePolygons1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeosDistancePolygons1000)->Unit(benchmark::kMillisecond);

}  // namespace
