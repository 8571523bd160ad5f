// The horizon clips beside GEOS on the same inputs. Area: a 1000-vertex star
// over the north pole's edge, in a geographic system in degrees, clipped to
// the system's world horizon (one entry: one intersection with the
// 1081-point densified envelope), against GEOSIntersection of the same star
// with the same 1081-point polygon. Line: a 1000-vertex walk across the
// world envelope (one entry: the plain envelope clip), against
// GEOSClipByRect. Each clip reports its overlay calls per shape.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "../shape/src/reproject/reproject_internal.hpp"
#include "../tests/support/horizon_shapes.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"

namespace {

// Radians per degree (pi/180), given both to the clip and to degreeRing(), so the two sides work
// from the same angular unit.
constexpr double kDeg = 0.0174532925199433;
// Half-width of the world in degrees, a little short of 180. The horizon, the GEOS polygon and the
// GEOS rectangle are all built from it, so a change reaches both sides of each comparison.
constexpr double kWorldX = 179.9999885408441;
// The last value, 1e6, is the factor star() and walk() round by, so their coordinates are whole
// multiples of one millionth of a degree.
const hxtest::Grid kGrid{nullptr, -400, -400, 1e6};

// Steps round (0, 70) at equal angles with a random radius of 25 to 35. At i = 250 the angle is 90
// degrees, so y lies between 95 and 105, beyond the pole at 90. The fixed seed gives the clip and
// GEOS the same ring.
std::vector<HxSimplePoint> star() {
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> r(25, 35);
  std::vector<HxSimplePoint> ring;
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * std::numbers::pi * i / 1000, ri = r(rng);
    ring.push_back({std::round(ri * std::cos(a) * 1e6) / 1e6, std::round((70 + ri * std::sin(a)) * 1e6) / 1e6});
  }
  // Repeats the first point, 1001 in all, because a GEOS linear ring has to be closed.
  ring.push_back(ring.front());
  return ring;
}

// The drift of 0.3 a step adds about 150 to y over the first 500 steps and takes it back over the
// rest, so the walk tends to leave the band of latitudes and return. Since x is held within 170,
// only the limits in y can cut it.
std::vector<HxSimplePoint> walk() {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> step(-3, 3);
  std::vector<HxSimplePoint> pts;
  double x = 0, y = 0;
  for (int i = 0; i < 1000; ++i) {
    pts.push_back({std::round(x * 1e6) / 1e6, std::round(y * 1e6) / 1e6});
    x = std::fmin(170, std::fmax(-170, x + step(rng)));
    y = std::fmin(150, std::fmax(-150, y + step(rng) + (i < 500 ? 0.3 : -0.3)));
  }
  return pts;
}

void clipBench(benchmark::State &state, int entity, const std::vector<HxSimplePoint> &pts) {
  hxtest::standinSession();
  hxtest::HandHorizon world;
  world.envelope(1, QV_HORIZON_REPLICATE_BOTH, -kWorldX, -90, kWorldX, 90);
  HxShape *shape = hxtest::worldShape(kGrid, entity, pts), *out = nullptr;
  if (shape == nullptr || HxShapeCreate(nullptr, &out) != 0) {
    state.SkipWithError("shape not made");
    return;
  }
  // The counter runs on across calls, so the figure per shape is the difference from this reading
  // divided by the iterations.
  const long long before = hxs::reproject::horizonOverlayCalls();
  for (auto _ : state) {
    if (S_ClipShapeToHorizon(shape, out, world.get(), kDeg, 1) != 0) state.SkipWithError("clip failed");
    benchmark::DoNotOptimize(out->numPoints);
  }
  state.counters["overlays_per_shape"] =
      static_cast<double>(hxs::reproject::horizonOverlayCalls() - before) / static_cast<double>(state.iterations());
  state.counters["points_out"] = out->numPoints;
  HxShapeFree(out);
  HxShapeFree(shape);
}

void BM_ClipGeographicArea(benchmark::State &state) { clipBench(state, 8, star()); }
void BM_ClipGeographicLine(benchmark::State &state) { clipBench(state, 2, walk()); }

// Each GEOS constructor takes over what it is given: the sequence goes to the ring or line, the
// ring to the polygon. The caller therefore destroys only the returned geometry. With polygon set,
// p must be closed.
GEOSGeometry *geosRing(GEOSContextHandle_t ctx, const std::vector<HxSimplePoint> &p, bool polygon) {
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(p.size()), 2);
  for (unsigned i = 0; i < p.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, p[i].x, p[i].y);
  if (!polygon) return GEOSGeom_createLineString_r(ctx, seq);
  return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

void BM_GEOSIntersection(benchmark::State &state) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry *a = geosRing(ctx, star(), true);
  GEOSGeometry *b = geosRing(ctx, hxtest::degreeRing(-kWorldX, -90, kWorldX, 90, kDeg), true);
  for (auto _ : state) {
    GEOSGeometry *r = GEOSIntersection_r(ctx, a, b);
    benchmark::DoNotOptimize(r);
    // Freeing the result is part of the timed work, whereas the inputs are built and freed outside
    // the loop.
    GEOSGeom_destroy_r(ctx, r);
  }
  GEOSGeom_destroy_r(ctx, a);
  GEOSGeom_destroy_r(ctx, b);
  GEOS_finish_r(ctx);
}

void BM_GEOSClipByRect(benchmark::State &state) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry *a = geosRing(ctx, walk(), false);
  for (auto _ : state) {
    GEOSGeometry *r = GEOSClipByRect_r(ctx, a, -kWorldX, -90, kWorldX, 90);
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(ctx, r);
  }
  GEOSGeom_destroy_r(ctx, a);
  GEOS_finish_r(ctx);
}

}  // namespace

BENCHMARK(BM_ClipGeographicArea);
BENCHMARK(BM_GEOSIntersection);
BENCHMARK(BM_ClipGeographicLine);
BENCHMARK(BM_GEOSClipByRect);
