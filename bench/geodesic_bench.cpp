// Geodesic inverse and direct problems next to GeographicLib's Geodesic on
// the same random WGS 84 pairs (items per second are solved problems).
#include <GeographicLib/Geodesic.hpp>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qv_geodesic.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
const double kE2 = kF * (2 - kF);

struct Pair {
  double lat1, lon1, lat2, lon2, azi, s;
};

const std::vector<Pair> &pairs() {
  static const std::vector<Pair> v = [] {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Pair> r(4096);
    for (Pair &p : r)
      p = {std::asin(u(rng)) / kDeg, 180 * u(rng), std::asin(u(rng)) / kDeg, 180 * u(rng),
           180 * u(rng), 1e7 * (1 + u(rng))};
    return r;
  }();
  return v;
}

void BM_qv_geodesic_inverse(benchmark::State &state) {
  const auto &p = pairs();
  size_t i = 0;
  for (auto _ : state) {
    const Pair &q = p[i++ & 4095];
    double d, a1, a2;
    qv_geodesic_distance(kA, kE2, q.lon1 * kDeg, q.lat1 * kDeg, q.lon2 * kDeg, q.lat2 * kDeg, &d, &a1, &a2);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_geographiclib_inverse(benchmark::State &state) {
  const GeographicLib::Geodesic g(kA, kF);
  const auto &p = pairs();
  size_t i = 0;
  for (auto _ : state) {
    const Pair &q = p[i++ & 4095];
    double d, a1, a2;
    g.Inverse(q.lat1, q.lon1, q.lat2, q.lon2, d, a1, a2);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_qv_geodesic_direct(benchmark::State &state) {
  const auto &p = pairs();
  size_t i = 0;
  for (auto _ : state) {
    const Pair &q = p[i++ & 4095];
    double lon, lat;
    qv_geodesic_coordinate(kA, kE2, q.lon1 * kDeg, q.lat1 * kDeg, q.s, q.azi * kDeg, &lon, &lat);
    benchmark::DoNotOptimize(lat);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_geographiclib_direct(benchmark::State &state) {
  const GeographicLib::Geodesic g(kA, kF);
  const auto &p = pairs();
  size_t i = 0;
  for (auto _ : state) {
    const Pair &q = p[i++ & 4095];
    double lat, lon;
    g.Direct(q.lat1, q.lon1, q.azi, q.s, lat, lon);
    benchmark::DoNotOptimize(lat);
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_qv_geodesic_inverse);
BENCHMARK(BM_geographiclib_inverse);
BENCHMARK(BM_qv_geodesic_direct);
BENCHMARK(BM_geographiclib_direct);

}  // namespace
