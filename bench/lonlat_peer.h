// What the datum benchmarks share: a million longitude, latitude pairs run
// through ours and through a PROJ pipeline (proj_trans_generic), timed on a
// fresh copy per iteration, and the largest disagreement between the two in
// millimetres on the target figure.
#ifndef HX_BENCH_LONLAT_PEER_H
#define HX_BENCH_LONLAT_PEER_H

#include <benchmark/benchmark.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <vector>

namespace hxbench {

using Points = std::vector<std::array<double, 2>>;

inline void run_peer(PJ *pj, Points &p) {
  const size_t stride = sizeof p[0];
  const size_t n = p.size();
  proj_trans_generic(pj, PJ_FWD, &p[0][0], stride, n, &p[0][1], stride, n, nullptr, 0, 0, nullptr, 0, 0);
}

// Times `run` on a fresh copy of `input` per iteration; the last result.
template <class Run>
Points timed(benchmark::State &state, const char *label, const Points &input, const Run &run) {
  Points p;
  for (auto _ : state) {
    state.PauseTiming();
    p = input;
    state.ResumeTiming();
    run(p);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetLabel(label);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(input.size()));
  return p;
}

// The largest ground distance between ours and the peer's, in millimetres,
// for points in units of `radians_per_unit` on a figure of semi-major `axis`.
inline double max_mm(const Points &ours, const Points &peer, double axis, double radians_per_unit) {
  constexpr double kPi = 3.141592653589793;
  const double u = radians_per_unit;
  double worst = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    const double dn = axis * (ours[i][1] - peer[i][1]) * u;
    const double de = axis * std::cos(peer[i][1] * u) * std::remainder((ours[i][0] - peer[i][0]) * u, 2 * kPi);
    worst = std::fmax(worst, std::hypot(dn, de));
  }
  return worst * 1000;
}

}  // namespace hxbench

#endif
