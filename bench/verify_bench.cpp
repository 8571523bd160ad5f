// Shape verification beside GEOSisValid on the same integer shapes:
// argument 0 is a polygon of 10,000 outer vertices with 20 holes of 100,
// argument 1 a multipolygon of 100 parts of 100 vertices with two holes
// each. A valid shape verifies to itself, so one shape serves every
// iteration. The buffer's own verifications follow: the corridor outlines
// of the pieces of a seeded 1000-vertex line, and the buffer of that line;
// and shapes of many monotone sections at up to a million vertices.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstring>
#include <map>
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
#include "../shape/src/kernel/verify_state.hpp"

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
  uint64_t work = 0;
  hxs::verify::verifyCountingWork(w.shape, nullptr, &work);
  state.counters["work"] = static_cast<double>(work);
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

// Shapes of many monotone sections at 10k, 100k and 1M vertices, read
// from a point array and verified, beside GEOS building the geometry from
// the same coordinates and testing it (GEOSisSimple for the line,
// GEOSisValid for the ring). The zigzag line runs x between 448000 and
// 448100 (system units 1000 a unit), y rising 0.01 a vertex: every
// segment is a section of its own, spanning the whole width. The star
// ring has n / 10 spikes of 10 vertices, teeth five times as deep as they
// are wide. The Z rows take the zigzag with a height per vertex; the
// zigzag ring is the zigzag closed along its left side. The star quarter
// is what a rectangle over a corner at its centre leaves of a 4n-vertex
// star with radii from 450,000 to 500,000: spikes side by side whose
// boxes overlap by thousands.
constexpr int64_t kUnits = 1000;  // system units a unit, as zigzag() takes them

struct Sections {
  hxtest::Run points;
  std::vector<int64_t> z;
  std::vector<double> coords;  // x, y (and z) per point, for GEOS
  ShapePtr shape;
  bool ring;
  Sections(int kind, int n) : ring(kind == 1 || kind == 3 || kind == 4) {
    hxtest::standinSession();
    std::mt19937_64 rng(42);
    points = kind == 1   ? hxtest::toothedRing(n)
             : kind == 3 ? hxtest::zigzagRing(n)
             : kind == 4 ? hxtest::starQuarter(rng, 4 * n, 1'000'000, 1'000'000, 450'000, 500'000)
                         : hxtest::zigzag(n);
    const bool withZ = kind == 2;
    for (size_t i = 0; i < points.size() && withZ; ++i) z.push_back(static_cast<int64_t>(i % 7) * kUnits);
    for (size_t i = 0; i < points.size(); ++i) {
      coords.push_back(static_cast<double>(points[i].x));
      coords.push_back(static_cast<double>(points[i].y));
      if (withZ) coords.push_back(static_cast<double>(z[i]));
    }
    shape = shapeOf(ring ? HX_ENTITY_AREA : HX_ENTITY_SIMPLE_LINE, {}, static_cast<int>(points.size()));
    if (withZ) HxsShapeAllocate(shape.get(), static_cast<int>(points.size()), 1, 0);
  }
  // The shape read again from the points, as a reader fills it.
  HxShape *read() {
    HxShape *s = shape.get();
    std::memcpy(s->points, points.data(), points.size() * sizeof points[0]);
    if (!z.empty()) std::memcpy(s->z, z.data(), z.size() * sizeof z[0]);
    s->numPoints = static_cast<int32_t>(points.size());
    s->entity = static_cast<int16_t>(ring ? HX_ENTITY_AREA : HX_ENTITY_SIMPLE_LINE);
    HxsShapeSetExtentFlag(s, 0);
    return s;
  }
};

Sections &sections(int kind, int n) {
  static std::map<std::pair<int, int>, std::unique_ptr<Sections>> made;
  std::unique_ptr<Sections> &s = made[{kind, n}];
  if (!s) s = std::make_unique<Sections>(kind, n);
  return *s;
}

// range(0): 0 zigzag line, 1 star ring, 2 zigzag line with Z, 3 zigzag
// ring, 4 star quarter; range(1): vertices.
void HxsShapeVerifySections(benchmark::State &state) {
  Sections &w = sections(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state)
    if (HxsShapeVerify(w.read()) != 0) state.SkipWithError("not valid");
  state.counters["points"] = static_cast<double>(w.points.size());
  uint64_t work = 0;
  hxs::verify::verifyCountingWork(w.read(), nullptr, &work);
  state.counters["work"] = static_cast<double>(work);
}

void GeosCheckSections(benchmark::State &state) {
  Sections &w = sections(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  const bool withZ = !w.z.empty();
  for (auto _ : state) {
    GEOSCoordSequence *seq = GEOSCoordSeq_copyFromBuffer_r(ctx, w.coords.data(), static_cast<unsigned>(w.points.size()), withZ, 0);
    GEOSGeometry *g = nullptr;
    if (w.ring) {
      GEOSGeometry *shell = GEOSGeom_createLinearRing_r(ctx, seq);
      g = GEOSGeom_createPolygon_r(ctx, shell, nullptr, 0);
      if (GEOSisValid_r(ctx, g) != 1) state.SkipWithError("not valid");
    } else {
      g = GEOSGeom_createLineString_r(ctx, seq);
      if (GEOSisSimple_r(ctx, g) != 1) state.SkipWithError("not simple");
    }
    GEOSGeom_destroy_r(ctx, g);
  }
}

void sectionSizes(benchmark::internal::Benchmark *b) {
  for (int kind : {0, 1, 2, 3, 4})
    for (int n : {10000, 100000, 1000000}) b->Args({kind, n});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(HxsShapeVerifySections)->Apply(sectionSizes);
BENCHMARK(GeosCheckSections)->Apply(sectionSizes);

// Many parts: a multipolygon of squares of 10 units on a grid of 20, each
// with a hole of 4, at 10k and 100k parts, beside GEOSisValid of the same
// multipolygon built from the coordinates.
struct ManyParts {
  std::vector<hxtest::Polygon> polys;
  std::vector<HxSimpleIntPoint> points;
  ShapePtr shape;
  explicit ManyParts(int parts) {
    hxtest::standinSession();
    const int side = static_cast<int>(std::ceil(std::sqrt(parts)));
    for (int i = 0; i < parts; ++i) {
      const int64_t x = 1000 + 20 * (i % side), y = 1000 + 20 * (i / side);
      polys.push_back({{{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}, {x, y}},
                       {{{x + 3, y + 3}, {x + 3, y + 7}, {x + 7, y + 7}, {x + 7, y + 3}, {x + 3, y + 3}}}});
    }
    points = hxtest::areaPoints(polys);
    shape = shapeOf(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, {}, static_cast<int>(points.size()));
  }
  HxShape *read() {
    HxShape *s = shape.get();
    std::memcpy(s->points, points.data(), points.size() * sizeof points[0]);
    s->numPoints = static_cast<int32_t>(points.size());
    s->entity = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
    HxsShapeSetExtentFlag(s, 0);
    return s;
  }
};

ManyParts &manyParts(int parts) {
  static std::map<int, std::unique_ptr<ManyParts>> made;
  std::unique_ptr<ManyParts> &m = made[parts];
  if (!m) m = std::make_unique<ManyParts>(parts);
  return *m;
}

void HxsShapeVerifyManyParts(benchmark::State &state) {
  ManyParts &w = manyParts(static_cast<int>(state.range(0)));
  for (auto _ : state)
    if (HxsShapeVerify(w.read()) != 0) state.SkipWithError("not valid");
  uint64_t work = 0;
  hxs::verify::verifyCountingWork(w.read(), nullptr, &work);
  state.counters["work"] = static_cast<double>(work);
}
BENCHMARK(HxsShapeVerifyManyParts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void GeosIsValidManyParts(benchmark::State &state) {
  ManyParts &w = manyParts(static_cast<int>(state.range(0)));
  hxtest::GeosContext geos;
  for (auto _ : state) {
    hxtest::GeosGeometry g = hxtest::geosArea(geos.get(), w.polys);
    if (GEOSisValid_r(geos.get(), g.get()) != 1) state.SkipWithError("not valid");
  }
}
BENCHMARK(GeosIsValidManyParts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
