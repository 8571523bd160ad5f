// Shape verification beside GEOSisValid on the same integer shapes:
// argument 0 is a polygon of 10,000 outer vertices with 20 holes of 100,
// argument 1 a multipolygon of 100 parts of 100 vertices with two holes
// each. A valid shape verifies to itself, so one shape serves every
// iteration. The buffer's own verifications follow: the corridor outlines
// of the pieces of a seeded 1000-vertex line, and the buffer of that line.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hxs_arcs.h"
#include "hxs_buffer.h"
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

// The line of the buffer benchmark: 1000 vertices turning by up to 60
// degrees, segments of 1000 to 2000 units, buffered at 1500.
constexpr int64_t kLineStart = 10000000;
constexpr double kDistance = 1500;

hxtest::Run turningLine() {
  std::mt19937_64 rng(44);
  return hxtest::turningLine(rng, {kLineStart, kLineStart}, 0, 1000, 1000, 2000, std::numbers::pi / 3);
}

struct ShapeFree {
  void operator()(HxShape *s) const { HxShapeFree(s); }
};
using ShapePtr = std::unique_ptr<HxShape, ShapeFree>;

ShapePtr shapeOf(int entity, const std::vector<HxSimpleIntPoint> &pts, int capacity) {
  HxShape *s = nullptr;
  HxShapeCreate(nullptr, &s);
  HxsShapeAllocate(s, capacity, 0, 0);
  std::copy(pts.begin(), pts.end(), s->points);
  s->numPoints = static_cast<int32_t>(pts.size());
  s->entity = static_cast<int16_t>(entity);
  return ShapePtr(s);
}

// Corridor outlines of the line's runs of 12 vertices (about the pieces
// the buffer cuts), 96 points per circle; those that verify.
struct Outlines {
  std::vector<ShapePtr> shapes;
  hxtest::GeosContext geos;
  std::vector<hxtest::GeosGeometry> geometries;
  Outlines() {
    hxtest::standinSession();
    const hxtest::Run line = turningLine();
    HxsTemplateEntry entries[HXS_TEMPLATE_MAX_POINTS];
    HxsCircleTemplate circle{96, entries};
    HxsGenerateCircleTemplate(&circle);
    std::vector<HxSimpleIntPoint> out(100000);
    for (size_t at = 0; at + 1 < line.size(); at += 11) {
      const std::vector<HxSimpleIntPoint> run(line.begin() + at, line.begin() + std::min(line.size(), at + 12));
      ShapePtr piece = shapeOf(HX_ENTITY_SIMPLE_LINE, run, static_cast<int>(run.size()));
      if (HxsShapeVerify(piece.get()) != 0) continue;
      const int n = HxsCorBuf(piece.get(), kDistance, out.data(), static_cast<int>(out.size()), &circle, HXS_JOIN_GAPS);
      if (n <= 0) continue;
      ShapePtr outline = shapeOf(HX_ENTITY_AREA, {out.begin(), out.begin() + n}, n);
      if (HxsShapeVerify(outline.get()) != 0) continue;
      geometries.push_back(hxtest::geosArea(geos.get(), {hxtest::Polygon{{out.begin(), out.begin() + n}, {}}}));
      shapes.push_back(std::move(outline));
    }
  }
};

Outlines &outlines() {
  static Outlines o;
  return o;
}

void HxsShapeVerifyOutlines(benchmark::State &state) {
  Outlines &o = outlines();
  for (auto _ : state)
    for (const ShapePtr &s : o.shapes)
      if (HxsShapeVerify(s.get()) != 0) state.SkipWithError("not valid");
  state.counters["outlines"] = static_cast<double>(o.shapes.size());
}
BENCHMARK(HxsShapeVerifyOutlines)->Unit(benchmark::kMicrosecond);

void GeosIsValidOutlines(benchmark::State &state) {
  Outlines &o = outlines();
  for (auto _ : state)
    for (const hxtest::GeosGeometry &g : o.geometries)
      if (GEOSisValid_r(o.geos.get(), g.get()) != 1) state.SkipWithError("not valid");
}
BENCHMARK(GeosIsValidOutlines)->Unit(benchmark::kMicrosecond);

// The buffer of the line, as the public buffer verifies it, beside
// GEOSisValid of GEOS's buffer of the same line.
void HxsShapeVerifyBufferResult(benchmark::State &state) {
  hxtest::standinSession();
  ShapePtr line = shapeOf(HX_ENTITY_LINE, turningLine(), 1000);
  HxsShapeVerify(line.get());
  ShapePtr result = shapeOf(HX_ENTITY_NIL, {}, 1000000);
  if (HxsShapeBuffer(line.get(), kDistance, result.get(), 96, 1000000) != 0) state.SkipWithError("buffer failed");
  for (auto _ : state)
    if (HxsShapeVerify(result.get()) != 0) state.SkipWithError("not valid");
  state.counters["points"] = result->numPoints;
}
BENCHMARK(HxsShapeVerifyBufferResult)->Unit(benchmark::kMicrosecond);

void GeosIsValidBufferResult(benchmark::State &state) {
  hxtest::GeosContext geos;
  hxtest::GeosGeometry line = hxtest::geosLine(geos.get(), {turningLine()});
  GEOSBufferParams *params = GEOSBufferParams_create_r(geos.get());
  GEOSBufferParams_setQuadrantSegments_r(geos.get(), params, 24);
  hxtest::GeosGeometry buffer(GEOSBufferWithParams_r(geos.get(), line.get(), params, kDistance), hxtest::GeosDeleter{geos.get()});
  GEOSBufferParams_destroy_r(geos.get(), params);
  for (auto _ : state)
    if (GEOSisValid_r(geos.get(), buffer.get()) != 1) state.SkipWithError("not valid");
}
BENCHMARK(GeosIsValidBufferResult)->Unit(benchmark::kMicrosecond);

}  // namespace
