// World-to-system and system-to-world conversion of one million points in
// one call each, into arrays allocated once outside the timed loop.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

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
