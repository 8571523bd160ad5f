// Latitude conversions, which projections run once per point, next to
// GeographicLib's Ellipsoid on the same latitudes.
#include <GeographicLib/Ellipsoid.hpp>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "qv_spheroid_math.h"

namespace {

constexpr double kDeg = 3.141592653589793 / 180;
constexpr double kWgs84F = 1 / 298.257223563;
// Eccentricity squared from the flattening, e² = f(2 - f): about 0.0033528 gives about 0.0066944.
const double kWgs84E2 = kWgs84F * (2 - kWgs84F);

// Degrees, drawn once on first use and shared, so ours and the peer see the same values in the
// same order. The range stops short of the poles. The count must stay a power of two matching the
// 4095 mask in the loops below.
const std::vector<double> &latitudes() {
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> d(-89.9, 89.9);
    std::vector<double> r(4096);
    for (double &x : r) x = d(rng);
    return r;
  }();
  return v;
}

// F is a template argument, so each conversion gets its own instantiation. It takes radians, so
// the degree scaling is inside the timed loop.
template <double (*F)(double, double)>
void BM_qv(benchmark::State &state) {
  const auto &lat = latitudes();
  size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index: 4095 is followed by 4096 & 4095 = 0.
    benchmark::DoNotOptimize(F(kWgs84E2, lat[i++ & 4095] * kDeg));
  }
}

void BM_qv_phi_to_chi_wconst(benchmark::State &state) {
  double c[16];
  // Filled once before the loop, so only the per-point work is timed.
  qv_chi_conformal_constants(kWgs84E2, c, 0);
  const auto &lat = latitudes();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qv_phi_to_chi_wconst(kWgs84E2, lat[i++ & 4095] * kDeg, c));
}

// GeographicLib takes degrees, hence no kDeg here; the ellipsoid is built outside the timing.
template <double (GeographicLib::Ellipsoid::*F)(double) const>
void BM_geographiclib(benchmark::State &state) {
  GeographicLib::Ellipsoid ell(6378137, kWgs84F);
  const auto &lat = latitudes();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize((ell.*F)(lat[i++ & 4095]));
}

BENCHMARK(BM_qv<qv_phi_to_chi>)->Name("qv_phi_to_chi");
BENCHMARK(BM_qv_phi_to_chi_wconst);
BENCHMARK(BM_geographiclib<&GeographicLib::Ellipsoid::ConformalLatitude>)->Name("geographiclib_conformal");
// The inverse conversions reuse the same values, read as auxiliary latitudes.
BENCHMARK(BM_qv<qv_chi_to_phi>)->Name("qv_chi_to_phi");
BENCHMARK(BM_geographiclib<&GeographicLib::Ellipsoid::InverseConformalLatitude>)->Name("geographiclib_inverse_conformal");
BENCHMARK(BM_qv<qv_phi_to_beta>)->Name("qv_phi_to_beta");
BENCHMARK(BM_geographiclib<&GeographicLib::Ellipsoid::AuthalicLatitude>)->Name("geographiclib_authalic");
BENCHMARK(BM_qv<qv_beta_to_phi>)->Name("qv_beta_to_phi");
BENCHMARK(BM_geographiclib<&GeographicLib::Ellipsoid::InverseAuthalicLatitude>)->Name("geographiclib_inverse_authalic");
BENCHMARK(BM_qv<qv_phi_to_mu>)->Name("qv_phi_to_mu");
BENCHMARK(BM_geographiclib<&GeographicLib::Ellipsoid::RectifyingLatitude>)->Name("geographiclib_rectifying");
BENCHMARK(BM_qv<qv_mu_to_phi>)->Name("qv_mu_to_phi");
BENCHMARK(BM_geographiclib<&GeographicLib::Ellipsoid::InverseRectifyingLatitude>)->Name("geographiclib_inverse_rectifying");

}  // namespace
