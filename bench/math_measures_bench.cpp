// Geodetic ring area, which densifies every edge to 1 km, on a country-sized
// 1000-vertex ring, next to GeographicLib's PolygonArea on the same ring.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qv_spheroid_measures.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
const double kE2 = kF * (2 - kF);

// About 1000 km across with a gently wobbling outline (a perimeter of some
// 3500 km, edges of 3.5 km on average) at mid-latitude.
const std::vector<double> &country() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> r;
    for (int i = 0; i < 1000; ++i) {
      double t = 2 * kPi * i / 1000;
      double rad = 4.5 * (1 + 0.1 * std::sin(7 * t) + 0.05 * std::sin(23 * t)) + 0.002 * u(rng);
      r.push_back((10 + rad * std::cos(t) / std::cos(47 * kDeg)) * kDeg);
      r.push_back((47 + rad * std::sin(t)) * kDeg);
    }
    return r;
  }();
  return v;
}

void BM_qv_geodetic_polygon_area(benchmark::State &state) {
  const auto &v = country();
  auto *pts = reinterpret_cast<const double(*)[2]>(v.data());
  for (auto _ : state) benchmark::DoNotOptimize(qv_geodetic_polygon_area(kA, kE2, 1000, pts, 0, 0, 0));
}

void BM_geographiclib_polygon_area(benchmark::State &state) {
  const auto &v = country();
  const GeographicLib::Geodesic g(kA, kF);
  for (auto _ : state) {
    GeographicLib::PolygonArea poly(g);
    for (size_t i = 0; i < v.size(); i += 2) poly.AddPoint(v[i + 1] / kDeg, v[i] / kDeg);
    double perimeter, area;
    poly.Compute(false, true, perimeter, area);
    benchmark::DoNotOptimize(area);
  }
}

BENCHMARK(BM_qv_geodetic_polygon_area)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_geographiclib_polygon_area)->Unit(benchmark::kMillisecond);

}  // namespace
