// World-to-system and system-to-world conversion of one million points in
// one call each, into arrays allocated once outside the timed loop; and a
// polygon generated from world coordinates and verified, beside GEOS.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_generate.h"
#include "hx_shape.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"

namespace {

constexpr int kPoints = 1'000'000;

struct Workload {
  HxCoordRef ref;
  std::vector<HxSimplePoint> xy;
  std::vector<double> z, m;
  std::vector<HxSimpleIntPoint> xyOut;
  std::vector<int64_t> zOut, mOut;

  Workload() : xy(kPoints), z(kPoints), m(kPoints), xyOut(kPoints), zOut(kPoints), mOut(kPoints) {
    ref = HxCoordRef{};
    HxsCoordRefSetActive(&ref);
    HxsCoordRefReset(&ref);
    HxCoordRefSetXY(&ref, -400000, -400000, 1000);  // millimetres over a projected system
    HxCoordRefSetZ(&ref, -10000, 1000);
    HxCoordRefSetM(&ref, 0, 1000);
    HxCoordRefSetPrecision(&ref, 64);
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> coord(-300000, 300000), height(-500, 5000);
    for (int i = 0; i < kPoints; ++i) {
      xy[i] = {coord(rng), coord(rng)};
      z[i] = height(rng);
      m[i] = i * 0.5;
    }
  }
};

Workload &workload() {
  static Workload w;
  return w;
}

void WorldToSystemXY(benchmark::State &state) {
  Workload &w = workload();
  for (auto _ : state) {
    int rc = HxsSimplePointsToSystem(&w.ref, kPoints, w.xy.data(), nullptr, nullptr, w.xyOut.data(), nullptr, nullptr);
    benchmark::DoNotOptimize(rc);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(WorldToSystemXY)->Unit(benchmark::kMillisecond);

void WorldToSystemXYZM(benchmark::State &state) {
  Workload &w = workload();
  for (auto _ : state) {
    int rc = HxsSimplePointsToSystem(&w.ref, kPoints, w.xy.data(), w.z.data(), w.m.data(), w.xyOut.data(),
                                     w.zOut.data(), w.mOut.data());
    benchmark::DoNotOptimize(rc);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(WorldToSystemXYZM)->Unit(benchmark::kMillisecond);

void SystemToWorldXY(benchmark::State &state) {
  Workload &w = workload();
  HxsSimplePointsToSystem(&w.ref, kPoints, w.xy.data(), nullptr, nullptr, w.xyOut.data(), nullptr, nullptr);
  std::vector<HxSimplePoint> back(kPoints);
  for (auto _ : state) {
    HxsSimplePointsToPlane(&w.ref, kPoints, 0, w.xyOut.data(), nullptr, nullptr, back.data(), nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(SystemToWorldXY)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- A polygon generated from world coordinates and verified ------------
// 100,000 points: an outer ring of 80,000 vertices with 20 holes of 1,000,
// in millimetres, listed outer ring first.
// The peer builds the same polygon from the same doubles and validates it.

namespace {

struct PolygonWorkload {
  std::vector<HxSimplePoint> world;
  std::vector<int> offsets;
  hxtest::Polygon rings;  // the same rings in system units
  HxShape *target = nullptr;

  PolygonWorkload() {
    hxtest::standinSession();
    constexpr int64_t kCentre = int64_t{1} << 22;
    constexpr double kRadius = 1 << 20;
    std::mt19937_64 rng(22);
    rings = hxtest::starPolygon(rng, 8000, 20, kCentre, kCentre, kRadius);
    rings.outer = hxtest::wavyRing(rng, 80000, kCentre, kCentre, kRadius, 40);
    for (const hxtest::Run *r = &rings.outer; r != nullptr;
         r = r == &rings.outer ? (rings.holes.empty() ? nullptr : &rings.holes[0])
                               : (r == &rings.holes.back() ? nullptr : r + 1)) {
      offsets.push_back(static_cast<int>(world.size()));
      for (const HxSimpleIntPoint &p : *r) world.push_back({p.x / 1000.0, p.y / 1000.0});
    }
    HxCoordRef ref{};
    HxsCoordRefSetActive(&ref);
    HxsCoordRefReset(&ref);
    HxCoordRefSetXY(&ref, 0, 0, 1000);
    HxCoordRefSetPrecision(&ref, 64);
    HxShapeCreate(&ref, &target);
  }
};

PolygonWorkload &polygonWorkload() {
  static PolygonWorkload w;
  return w;
}

// Argument 0: each ring a part, as the text and binary readers pass them,
// so the holes fail the first verification and ring ordering rebuilds the
// shape; argument 1: the rings back to back in one part, verified at once.
void GeneratePolygonVerified(benchmark::State &state) {
  PolygonWorkload &w = polygonWorkload();
  const int n = static_cast<int>(w.world.size());
  const int parts = state.range(0) == 0 ? static_cast<int>(w.offsets.size()) : 1;
  for (auto _ : state) {
    const int rc = HxShapeGeneratePolygon(n, parts, w.offsets.data(), w.world.data(), nullptr, nullptr, w.target);
    if (rc != 0) state.SkipWithError("not generated");
    benchmark::DoNotOptimize(rc);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["points"] = n;
}
BENCHMARK(GeneratePolygonVerified)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void GeosPolygonFromCoordinatesValidated(benchmark::State &state) {
  PolygonWorkload &w = polygonWorkload();
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  const int n = static_cast<int>(w.world.size()), parts = static_cast<int>(w.offsets.size());
  const auto ring = [&](int i) {
    const int first = w.offsets[i], end = i + 1 < parts ? w.offsets[i + 1] : n;
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(end - first), 2);
    for (int k = first; k < end; ++k)
      GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(k - first), w.world[k].x, w.world[k].y);
    return GEOSGeom_createLinearRing_r(ctx, seq);
  };
  std::vector<GEOSGeometry *> holes(static_cast<size_t>(parts - 1));
  for (auto _ : state) {
    GEOSGeometry *shell = ring(0);
    for (int i = 1; i < parts; ++i) holes[static_cast<size_t>(i - 1)] = ring(i);
    hxtest::GeosGeometry polygon(GEOSGeom_createPolygon_r(ctx, shell, holes.data(), static_cast<unsigned>(parts - 1)),
                                 hxtest::GeosDeleter{ctx});
    const char valid = GEOSisValid_r(ctx, polygon.get());
    if (valid != 1) state.SkipWithError("not valid");
    benchmark::DoNotOptimize(valid);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(GeosPolygonFromCoordinatesValidated)->Unit(benchmark::kMillisecond);

}  // namespace
