// The benchmark every projection family runs: 1e6 points of the family's
// area, ours through the point drivers on a projected CS that holds its
// constants, PROJ's proj_trans_generic on the same points, forward and
// inverse. Each PROJ benchmark runs after ours on the same input and reports
// ours_to_peer, our rate over PROJ's, so the ratio comes from one run; ours
// report the library's allocations per driver call (the target is none).
// With --benchmark_repetitions every repetition of one benchmark runs
// before the next benchmark, so ours_to_peer then pairs PROJ's repetitions
// with our last one: compare the medians of Mpts_per_s instead.
//
//   const hxbench::projection_bench kMercator{"mercator", text, peer, area};
//   HXBENCH_PROJECTION(kMercator);
#ifndef HX_BENCH_PROJECTION_BENCH_H
#define HX_BENCH_PROJECTION_BENCH_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/reference/projection_peer.h"
#include "qv_memory.h"
#include "qv_point_drivers.h"

namespace hxbench {

// The library's allocations, counted from before its first one.
struct allocation_count {
  static inline long long count = 0;
  static void *alloc(void *, size_t size) {
    ++count;
    return std::malloc(size);
  }
  static void *realloc(void *, void *block, size_t size) {
    ++count;
    return std::realloc(block, size);
  }
  static void release(void *, void *block) { std::free(block); }
  static bool install() {
    qv_memsetfunc(nullptr, alloc, realloc, release);
    return true;
  }
};
inline const bool kHooksInstalled = allocation_count::install();

// Times fn on a fresh copy of input (n points) per iteration, as manual
// time; returns M points/s, and the number of calls through `calls`.
template <class Fn>
double time_points(benchmark::State &state, const std::vector<double> &input, int n, Fn fn,
                   long long *calls_made = nullptr) {
  std::vector<double> work(input.size());
  double seconds = 0;
  long long calls = 0;
  for (auto _ : state) {
    std::memcpy(work.data(), input.data(), input.size() * sizeof(double));
    const auto start = std::chrono::steady_clock::now();
    fn(work);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    seconds += spent.count();
    ++calls;
    benchmark::DoNotOptimize(work.data());
  }
  const double rate = seconds > 0 ? n * static_cast<double>(calls) / seconds / 1e6 : 0;
  state.counters["Mpts_per_s"] = rate;
  if (calls_made) *calls_made = calls;
  return rate;
}

struct projection_bench {
  const char *name;
  std::string projcs;
  std::string (*peer)(const double parms[QV_PARM_SLOTS], const qv_spheroid_pair &pair);
  hxref::area region;
  int points = 1000000;
  unsigned seed = 20261226;
};

// Everything both sides share, made once per family.
class projection_bench_state {
 public:
  explicit projection_bench_state(const projection_bench &b)
      : ours_(b.projcs),
        peer_(b.peer(ours_.parms(), ours_.pair()) + hxref::peer_false_origin(ours_.parms())) {
    degrees_ = hxref::sample_points(b.region, ours_.parms()[2] / ours_.angular(), b.points, b.seed);
    radians_ = hxref::as_radians(degrees_, ours_.angular());
    projected_ = radians_;
    if (peer_.ok()) peer_.forward(projected_);
    qv_projcs_load_constants(ours_.projcs());
  }
  bool ok() const { return ours_.ok() && peer_.ok(); }
  int n() const { return static_cast<int>(degrees_.size() / 2); }

  // time_points with the library's allocations per call beside it.
  template <class Fn>
  double time(benchmark::State &state, const std::vector<double> &input, Fn fn) {
    const long long allocations = allocation_count::count;
    long long calls = 0;
    const double rate = time_points(state, input, n(), fn, &calls);
    state.counters["allocations_per_call"] =
        calls ? static_cast<double>(allocation_count::count - allocations) / calls : 0;
    return rate;
  }

  void ours(benchmark::State &state, bool forward) {
    auto run = [&](std::vector<double> &xy) {
      auto *points = reinterpret_cast<double(*)[2]>(xy.data());
      const int r = forward ? qv_geog_to_proj(ours_.cs(), n(), points)
                            : qv_proj_to_geog(ours_.cs(), n(), points);
      if (r != n()) state.SkipWithError("the driver did not transform every point");
    };
    (forward ? our_forward_ : our_inverse_) = time(state, forward ? degrees_ : projected_, run);
  }

  void peer(benchmark::State &state, bool forward) {
    auto run = [&](std::vector<double> &xy) { forward ? peer_.forward(xy) : peer_.inverse(xy); };
    const double rate = time(state, forward ? radians_ : projected_, run);
    const double ours = forward ? our_forward_ : our_inverse_;
    if (rate > 0 && ours > 0) state.counters["ours_to_peer"] = ours / rate;
  }

 private:
  hxref::our_projcs ours_;
  hxref::peer_projection peer_;
  std::vector<double> degrees_, radians_, projected_;
  double our_forward_ = 0, our_inverse_ = 0;
};

// The shared state is made when the family's first benchmark runs.
struct projection_bench_holder {
  projection_bench bench;
  std::unique_ptr<projection_bench_state> state;
  projection_bench_state &get() {
    if (!state) state = std::make_unique<projection_bench_state>(bench);
    return *state;
  }
};

// Registers ours then PROJ's, forward then inverse, in that order.
inline bool register_projection(const projection_bench &b) {
  auto holder = std::make_shared<projection_bench_holder>(projection_bench_holder{b, nullptr});
  const std::string name = b.name;
  const struct {
    const char *suffix;
    bool ours, forward;
  } rows[] = {{"_forward_ours", true, true},
              {"_forward_proj", false, true},
              {"_inverse_ours", true, false},
              {"_inverse_proj", false, false}};
  for (const auto &row : rows) {
    benchmark::RegisterBenchmark((name + row.suffix).c_str(),
                                 [holder, row](benchmark::State &s) {
                                   projection_bench_state &state = holder->get();
                                   if (!state.ok()) return s.SkipWithError("case not built");
                                   row.ours ? state.ours(s, row.forward)
                                            : state.peer(s, row.forward);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}

}  // namespace hxbench

#define HXBENCH_PROJECTION(bench)                                 \
  [[maybe_unused]] static const bool hxbench_registered_##bench = \
      hxbench::register_projection(bench)

#endif
