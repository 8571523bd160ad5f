// The transverse Mercator forward and inverse through the drivers:
// Gauss_Kruger on UTM zone 31N against PROJ's utm (1e6 points, |dlambda| <=
// 3 and |latitude| <= 84 degrees), and Transverse_Mercator_Complex against
// GeographicLib's TransverseMercatorExact on the same zone (the same points;
// GeographicLib takes degrees and gives metres with the false easting added
// here, as ours does). ours_to_peer is our rate over the peer's.
#include <GeographicLib/TransverseMercatorExact.hpp>

#include "projection_bench.h"

namespace {

std::string peer_utm(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair) {
  const int zone = static_cast<int>(std::lround((parms[2] * 180 / M_PI + 183) / 6));
  return "+proj=utm +zone=" + std::to_string(zone) + hxref::peer_figure(pair);
}

std::string utm_text(const char *projection) {
  return hxref::projcs_text(projection, hxref::kWgs84,
                            {{"False_Easting", 500000.0},
                             {"False_Northing", 0.0},
                             {"Central_Meridian", 3.0},
                             {"Scale_Factor", 0.9996},
                             {"Latitude_Of_Origin", 0.0}});
}

const hxref::area kZone{-3.0, 3.0, -84.0, 84.0};

const hxbench::projection_bench kGaussKruger{"gauss_kruger_utm31", utm_text("Gauss_Kruger"),
                                             peer_utm, kZone};

// The complex form against GeographicLib, on the same points both ways.
struct complex_bench {
  hxref::our_projcs ours{utm_text("Transverse_Mercator_Complex")};
  GeographicLib::TransverseMercatorExact exact{6378137.0, 1 / 298.257223563, 0.9996};
  std::vector<double> degrees = hxref::sample_points(kZone, 3.0, 200000, 20261226), projected;
  double our_forward = 0, our_inverse = 0;
  complex_bench() {
    projected = degrees;
    qv_geog_to_proj(ours.cs(), n(), reinterpret_cast<double(*)[2]>(projected.data()));
  }
  int n() const { return static_cast<int>(degrees.size() / 2); }
};
complex_bench &complex_state() {
  static complex_bench state;
  return state;
}

void complex_ours(benchmark::State &state, bool forward) {
  complex_bench &b = complex_state();
  auto run = [&](std::vector<double> &xy) {
    auto *points = reinterpret_cast<double(*)[2]>(xy.data());
    const int r = forward ? qv_geog_to_proj(b.ours.cs(), b.n(), points)
                          : qv_proj_to_geog(b.ours.cs(), b.n(), points);
    if (r != b.n()) state.SkipWithError("the driver did not transform every point");
  };
  (forward ? b.our_forward : b.our_inverse) =
      hxbench::time_points(state, forward ? b.degrees : b.projected, b.n(), run);
}

void complex_geographiclib(benchmark::State &state, bool forward) {
  complex_bench &b = complex_state();
  auto run = [&](std::vector<double> &xy) {
    for (size_t i = 0; i < xy.size(); i += 2) {
      double u, v;
      if (forward) {
        b.exact.Forward(3.0, xy[i + 1], xy[i], u, v);
        xy[i] = u + 500000.0;
        xy[i + 1] = v;
      } else {
        b.exact.Reverse(3.0, xy[i] - 500000.0, xy[i + 1], v, u);
        xy[i] = u;
        xy[i + 1] = v;
      }
    }
  };
  const double rate = hxbench::time_points(state, forward ? b.degrees : b.projected, b.n(), run);
  const double ours = forward ? b.our_forward : b.our_inverse;
  if (rate > 0 && ours > 0) state.counters["ours_to_peer"] = ours / rate;
}

}  // namespace

HXBENCH_PROJECTION(kGaussKruger);

BENCHMARK_CAPTURE(complex_ours, complex_forward_ours, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(complex_geographiclib, complex_forward_geographiclib, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(complex_ours, complex_inverse_ours, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(complex_geographiclib, complex_inverse_geographiclib, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
