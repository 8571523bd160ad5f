// Geodesic inverse and direct problems next to GeographicLib's Geodesic on
// the same random WGS 84 pairs (items per second are solved problems), and
// the geodetic ring area, which takes each geodesic edge's own area term,
// next to GeographicLib's PolygonArea on the same country-sized ring of 1k,
// 10k and 100k vertices (rel_diff: our area against its).
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qv_geodesic.h"
#include "qv_spheroid_measures.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;
constexpr double kA = 6378137.0, kF = 1 / 298.257223563;
// The squared eccentricity, about 0.00669, which the qv calls take where GeographicLib takes the
// flattening.
const double kE2 = kF * (2 - kF);

// Angles are in degrees and s in metres, as GeographicLib expects; the qv calls get the angles
// multiplied by kDeg. The inverse problem uses both points, the direct one the first point with
// azi and s.
struct Pair {
  double lat1, lon1, lat2, lon2, azi, s;
};

const std::vector<Pair> &pairs() {
  static const std::vector<Pair> v = [] {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<Pair> r(4096);
    // Taking the arcsine of a uniform value spreads the points evenly over a sphere's surface,
    // where uniform latitudes would crowd the poles: 0.5 gives 30 degrees. Distances run from 0 to
    // 20,000 km, about half way round the earth.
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
    // The mask wraps the index without a division and works only because the table holds 4096
    // pairs, a power of two: 4096 goes back to 0.
    const Pair &q = p[i++ & 4095];
    double d, a1, a2;
    // Longitude comes before latitude here, the reverse of GeographicLib's order. The conversion
    // to radians is inside the timed loop.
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
    // This overload yields the distance and both azimuths, the same three results requested from
    // qv_geodesic_distance.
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
    // The distance precedes the azimuth in this call, while Direct takes the azimuth first.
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

// About 1000 km across with a gently wobbling outline (a perimeter of some
// 3500 km: edges of 3.5 km on average at 1000 vertices) at mid-latitude.
const std::vector<double> &country(int n) {
  static std::vector<double> v[3];
  // Every size other than 1000 and 10000 shares the last slot, and a filled slot is returned as it
  // is, so a new size needs a slot of its own.
  const int k = n == 1000 ? 0 : n == 10000 ? 1 : 2;
  if (v[k].empty()) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // The angle stops short of a full turn, so the first vertex is not repeated at the end.
    for (int i = 0; i < n; ++i) {
      double t = 2 * kPi * i / n;
      double rad = 4.5 * (1 + 0.1 * std::sin(7 * t) + 0.05 * std::sin(23 * t)) + 0.002 * u(rng);
      // Dividing by the cosine of 47 degrees makes up for the shorter degrees of longitude there:
      // a radius of 4.5 becomes about 6.6 degrees east to west. Values are stored as longitude,
      // latitude in radians.
      v[k].push_back((10 + rad * std::cos(t) / std::cos(47 * kDeg)) * kDeg);
      v[k].push_back((47 + rad * std::sin(t)) * kDeg);
    }
  }
  return v[k];
}

double peer_area(const std::vector<double> &v) {
  const GeographicLib::Geodesic g(kA, kF);
  GeographicLib::PolygonArea poly(g);
  // AddPoint takes latitude first and in degrees, hence the swapped indices and the division.
  for (size_t i = 0; i < v.size(); i += 2) poly.AddPoint(v[i + 1] / kDeg, v[i] / kDeg);
  double perimeter, area;
  // With these flags a counterclockwise ring has a positive area, and country() runs
  // counterclockwise.
  poly.Compute(false, true, perimeter, area);
  return area;
}

void BM_qv_geodetic_polygon_area(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto &v = country(n);
  // The flat vector of 2n values is viewed as n longitude, latitude pairs without copying.
  auto *pts = reinterpret_cast<const double(*)[2]>(v.data());
  double area = 0;
  for (auto _ : state) benchmark::DoNotOptimize(area = qv_geodetic_polygon_area(kA, kE2, n, pts, 0, 0, 0));
  // The assignment keeps the last area for the comparison, and peer_area runs after the loop so
  // its cost is not timed.
  state.counters["rel_diff"] = std::fabs(area - peer_area(v)) / peer_area(v);
}

void BM_geographiclib_polygon_area(benchmark::State &state) {
  const auto &v = country(static_cast<int>(state.range(0)));
  // Each pass builds the Geodesic and the polygon anew and converts every vertex to degrees, all
  // of it within the timing.
  for (auto _ : state) benchmark::DoNotOptimize(peer_area(v));
}

BENCHMARK(BM_qv_geodetic_polygon_area)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_geographiclib_polygon_area)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
