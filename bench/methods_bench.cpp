// The seven-parameter and Molodensky forward routines on a million points,
// next to PROJ's pipelines (proj_trans_generic) on the same points. Each
// peer run also reports the largest disagreement with ours in millimetres
// (max_mm), so the ratio is read at a known agreement.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "lonlat_peer.h"
#include "qv_registry.h"

namespace {

// Times a forward datum shift on one fixed set of random points, once through the routine looked
// up by method code and once through a PROJ pipeline. workload() holds both descriptions of the
// same shift, and input() gives both sides identical points. After its timed run BM_proj also runs
// ours, untimed, on a copy of the input, so max_mm compares two results from the same start.
constexpr int kPoints = 1000000;
constexpr double kDeg = 3.141592653589793 / 180;
// Pi / 648000: our rotations are in radians while PROJ's text takes arc-seconds, so -0.202 becomes
// about -9.793e-07.
constexpr double kArcSecond = 4.84813681109536e-06;

using hxbench::Points;
using hxbench::run_peer;

const Points &input() {
  static const Points p = [] {
    std::mt19937_64 rng(11);
    // Latitudes stop at 89 because Molodensky's longitude term grows as 1 / cos(latitude).
    std::uniform_real_distribution<double> lon(-180, 180), lat(-89, 89);
    Points r(kPoints);
    for (auto &q : r) q = {lon(rng) * kDeg, lat(rng) * kDeg};
    return r;
  }();
  return p;
}

struct Spheroid {
  double a, rf;
  qv_spheroid_pair pair() const {
    const double f = 1 / rf;
    // The second member is e squared: for rf 298.257223563, f is 0.00335281 and f * (2 - f) is
    // 0.00669438.
    return {a, f * (2 - f)};
  }
  std::string proj() const {
    char t[80];
    // 17 significant digits bring the same double back when PROJ parses the text.
    std::snprintf(t, sizeof t, "+a=%.17g +rf=%.17g", a, rf);
    return t;
  }
};
const Spheroid kBessel{6377397.155, 299.1528128}, kGrs80{6378137, 298.257222101};
const Spheroid kWgs84{6378137, 298.257223563}, kIntl{6378388, 297};

struct Workload {
  const char *name;
  int code;
  Spheroid from, to;
  // Slots the initializer leaves out are zero.
  std::array<double, 16> parms;  // as the driver hands them
  std::string pipeline;          // the same transformation in PROJ
};

const Workload &workload(int which) {
  // The figures are repeated inside the PROJ text, so change both together: +da=251 is 6378388 -
  // 6378137, and 6.7e-6 is +s=6.7 in parts per million.
  static const Workload w[] = {
      {"bursa_wolf",
       109607,
       kBessel,
       kGrs80,
       {598.1, 73.7, 418.2, -0.202 * kArcSecond, -0.045 * kArcSecond, 2.455 * kArcSecond, 6.7e-6},
       "+proj=pipeline +step +proj=cart " + kBessel.proj() +
           " +step +proj=helmert +x=598.1 +y=73.7 +z=418.2 +rx=-0.202 +ry=-0.045 +rz=2.455"
           " +s=6.7 +convention=coordinate_frame +exact +step +inv +proj=cart " +
           kGrs80.proj()},
      {"molodensky",
       9604,
       kWgs84,
       kIntl,
       {84.87, 96.49, 116.95},
       "+proj=molodensky " + kWgs84.proj() + " +da=251 +df=1.4192702255886366e-05" +
           " +dx=84.87 +dy=96.49 +dz=116.95"},
  };
  // Not range-checked: which must be 0 or 1, as the Arg values below are.
  return w[which];
}

void run_ours(const Workload &w, Points &p) {
  const qv_spheroid_pair s1 = w.from.pair(), s2 = w.to.pair();
  // Works in place, and the cast needs each point to be two adjacent doubles.
  qv_methlist_from_code(w.code)->fwd(nullptr, &s1, &s2, w.parms.data(), kPoints,
                                     reinterpret_cast<double(*)[2]>(p.data()), nullptr);
}

template <class Run>
Points timed(benchmark::State &state, const Workload &w, const Run &run) {
  return hxbench::timed(state, w.name, input(), run);
}

void BM_qv(benchmark::State &state) {
  const Workload &w = workload(static_cast<int>(state.range(0)));
  timed(state, w, [&w](Points &p) { run_ours(w, p); });
}

void BM_proj(benchmark::State &state) {
  const Workload &w = workload(static_cast<int>(state.range(0)));
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, w.pipeline.c_str());
  if (!pj) {
    state.SkipWithError("PROJ pipeline not created");
    proj_context_destroy(ctx);
    return;
  }
  const Points p = timed(state, w, [pj](Points &q) { run_peer(pj, q); });
  Points ours = input();
  run_ours(w, ours);
  state.counters["max_mm"] = hxbench::max_mm(ours, p, w.to.a, 1);
  // The PJ goes before the context it was created in.
  proj_destroy(pj);
  proj_context_destroy(ctx);
}

BENCHMARK(BM_qv)->Arg(0)->Name("qv_bursa_wolf_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj)->Arg(0)->Name("proj_helmert_pipeline")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_qv)->Arg(1)->Name("qv_molodensky_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj)->Arg(1)->Name("proj_molodensky")->Unit(benchmark::kMillisecond);

}  // namespace
