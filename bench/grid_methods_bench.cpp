// The grid methods in memory on a million points next to PROJ's hgridshift
// on the same points (proj_trans_generic). NADCON runs on a written pair,
// in memory and read on demand,
// and PROJ on its NTv2 twin (PROJ reads no NADCON files); NTv2 runs both
// ways on ntf_r93 and CHENYX06 of proj-data, in memory and read on demand,
// and the load of CHENYX06 (a
// transformation loads its grid on first use) is timed beside PROJ's
// creation of the same operation with its first point. Each peer run
// reports the largest disagreement with ours in degrees (max_deg), so the
// ratio is read at a known agreement.
#include <benchmark/benchmark.h>
#include <proj.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "grid_files.hpp"
#include "lonlat_peer.h"
#include "qv_constants.h"
#include "qv_nadcon.h"
#include "qv_ntv2.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1000000;
constexpr double kRad = 0.017453292519943295;

using hxbench::Points;

// A CONUS-sized pair: 1/4 degree cells over 60 x 25 degrees.
struct NadconSetup {
  fs::path dir;
  hxtest::NadconGrid grid;
  std::string gsb;
  Points points;
  qv_constants *constants = nullptr, *demand_constants = nullptr;
  qv_mth_nh *handle = nullptr;
  qv_mth_nh *demand = nullptr;  // the same pair read on demand

  NadconSetup() {
    dir = fs::temp_directory_path() / ("grid_methods_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    grid.ncols = 241;
    grid.nrows = 101;
    grid.xmin = -125;
    grid.ymin = 24;
    grid.dx = grid.dy = 0.25f;
    for (int r = 0; r < grid.nrows; ++r)
      for (int c = 0; c < grid.ncols; ++c) {
        grid.las.push_back(static_cast<float>(0.8 * std::sin(0.07 * c) + 0.3 * std::cos(0.045 * r)));
        grid.los.push_back(static_cast<float>(-1.5 + 1.1 * std::cos(0.03 * c + 0.02 * r)));
      }
    grid.write(dir.string(), "bench");
    gsb = (dir / "bench.gsb").string();
    hxtest::write_file(gsb, hxtest::ntv2_twin(grid).bytes());
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> lon(-124.99, -65.01), lat(24.01, 48.99);
    points.resize(kPoints);
    for (auto &p : points) p = {lon(rng) * kRad, lat(rng) * kRad};
    constants = qv_constants_new();
    handle = qv_mth_nh_open("bench", dir.c_str(), 0);
    if (handle && qv_mth_nh_load_constants(constants, handle, 1, nullptr, -1) != 1) handle = nullptr;
    demand_constants = qv_constants_new();
    demand = qv_mth_nh_open("bench", dir.c_str(), 0);
    if (demand && qv_mth_nh_load_constants(demand_constants, demand, 0, nullptr, -1) != 1) demand = nullptr;
  }
  ~NadconSetup() {
    qv_mth_nh_unload_constants(constants);
    qv_constants_del(constants);
    qv_mth_nh_unload_constants(demand_constants);
    qv_constants_del(demand_constants);
    fs::remove_all(dir);
  }
};

NadconSetup &nadcon() {
  static NadconSetup s;
  return s;
}

double max_deg(const Points &a, const Points &b) {
  double worst = 0;
  for (size_t i = 0; i < a.size(); ++i)
    worst = std::fmax(worst, std::fmax(std::fabs(a[i][0] - b[i][0]), std::fabs(a[i][1] - b[i][1])));
  return worst / kRad;
}

// PROJ's hgridshift on a file, the last result kept for the comparison.
Points run_proj(benchmark::State &state, const char *label, const std::string &gsb, const Points &in,
                PJ_DIRECTION direction) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx, ("+proj=hgridshift +grids=" + gsb).c_str());
  if (!pj) {
    state.SkipWithError("PROJ hgridshift not created");
    proj_context_destroy(ctx);
    return {};
  }
  Points out = hxbench::timed(state, label, in, [pj, direction](Points &p) {
    const size_t stride = sizeof p[0];
    proj_trans_generic(pj, direction, &p[0][0], stride, p.size(), &p[0][1], stride, p.size(), nullptr,
                       0, 0, nullptr, 0, 0);
  });
  proj_destroy(pj);
  proj_context_destroy(ctx);
  return out;
}

// range(0): 1 in memory, 0 read on demand.
void BM_nadcon_fwd(benchmark::State &state) {
  NadconSetup &s = nadcon();
  qv_mth_nh *h = state.range(0) != 0 ? s.handle : s.demand;
  if (!h) return state.SkipWithError("grid not loaded");
  hxbench::timed(state, state.range(0) != 0 ? "nadcon in memory" : "nadcon on demand", s.points,
                 [h](Points &p) { qv_mth_nh_fwd(h, kPoints, reinterpret_cast<double(*)[2]>(p.data())); });
}

void BM_proj_nadcon_twin_fwd(benchmark::State &state) {
  NadconSetup &s = nadcon();
  const Points peer = run_proj(state, "hgridshift on the NTv2 twin", s.gsb, s.points, PJ_FWD);
  if (peer.empty() || !s.handle) return;
  Points ours = s.points;
  qv_mth_nh_fwd(s.handle, kPoints, reinterpret_cast<double(*)[2]>(ours.data()));
  state.counters["max_deg"] = max_deg(ours, peer);
}

// A published grid loaded in memory and a million points inside it.
struct Ntv2Setup {
  std::string path;
  Points points;
  qv_constants *constants = qv_constants_new(), *demand_constants = qv_constants_new();
  qv_ntv2 *handle = nullptr;
  qv_ntv2 *demand = nullptr;  // the same grid read on demand

  explicit Ntv2Setup(const char *file) : path(std::string("/usr/share/proj/") + file) {
    qv_ntv2 *h = qv_ntv2_open(path.c_str(), 0);
    if (!h || qv_ntv2_load(constants, h, 1, nullptr) != 1) return;
    handle = h;
    qv_ntv2 *d = qv_ntv2_open(path.c_str(), 0);
    if (d && qv_ntv2_load(demand_constants, d, 0, nullptr) == 1) demand = d;
    const qv_ntv2_rec &r = h->records[0];
    std::mt19937_64 rng(9);
    std::uniform_real_distribution<double> lon(r.lon_min + r.lon_inc, r.lon_max - r.lon_inc);
    std::uniform_real_distribution<double> lat(r.lat_min + r.lat_inc, r.lat_max - r.lat_inc);
    points.resize(kPoints);
    for (auto &p : points) p = {lon(rng) * kRad, lat(rng) * kRad};
  }
  ~Ntv2Setup() {
    qv_ntv2_unload(constants);
    qv_constants_del(constants);
    qv_ntv2_unload(demand_constants);
    qv_constants_del(demand_constants);
  }
};

Ntv2Setup &ntv2(int which) {
  static Ntv2Setup ntf("ntf_r93.gsb"), chenyx("CHENYX06.gsb");
  return which == 0 ? ntf : chenyx;
}

const char *const kNtv2Labels[] = {"ntf_r93", "CHENYX06"};

void ntv2_run(qv_ntv2 *h, Points &p, bool forward) {
  auto *xy = reinterpret_cast<double(*)[2]>(p.data());
  forward ? qv_ntv2_fwd(h, static_cast<int>(p.size()), xy) : qv_ntv2_inv(h, static_cast<int>(p.size()), xy);
}

// range(0): grid, range(1): 1 forward, 0 inverse, range(2): 1 in memory,
// 0 read on demand (through its bounded row cache).
void BM_ntv2(benchmark::State &state) {
  Ntv2Setup &s = ntv2(static_cast<int>(state.range(0)));
  const bool forward = state.range(1) != 0;
  qv_ntv2 *h = state.range(2) != 0 ? s.handle : s.demand;
  if (!h) return state.SkipWithError("grid not loaded");
  hxbench::timed(state, kNtv2Labels[state.range(0)], s.points, [h, forward](Points &p) { ntv2_run(h, p, forward); });
}

void BM_proj_ntv2(benchmark::State &state) {
  Ntv2Setup &s = ntv2(static_cast<int>(state.range(0)));
  const bool forward = state.range(1) != 0;
  if (!s.handle) return state.SkipWithError("grid not loaded");
  const Points peer =
      run_proj(state, kNtv2Labels[state.range(0)], s.path, s.points, forward ? PJ_FWD : PJ_INV);
  if (peer.empty()) return;
  Points ours = s.points;
  ntv2_run(s.handle, ours, forward);
  state.counters["max_deg"] = max_deg(ours, peer);
}

void BM_ntv2_load_chenyx06(benchmark::State &state) {
  const std::string path = "/usr/share/proj/CHENYX06.gsb";
  for (auto _ : state) {
    qv_constants *c = qv_constants_new();
    qv_ntv2 *h = qv_ntv2_open(path.c_str(), 0);
    if (!h || qv_ntv2_load(c, h, 1, nullptr) != 1) state.SkipWithError("grid not loaded");
    qv_ntv2_unload(c);
    qv_constants_del(c);
  }
}

// PROJ reads a grid's nodes when a point first needs them: its creation and
// one point's shift stand for our load.
void BM_proj_load_chenyx06(benchmark::State &state) {
  const std::string definition = "+proj=hgridshift +grids=/usr/share/proj/CHENYX06.gsb";
  for (auto _ : state) {
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *pj = proj_create(ctx, definition.c_str());
    if (!pj) {
      state.SkipWithError("PROJ hgridshift not created");
      proj_context_destroy(ctx);
      break;
    }
    PJ_COORD c = proj_coord(7.44 * kRad, 46.95 * kRad, 0, 0);
    benchmark::DoNotOptimize(proj_trans(pj, PJ_FWD, c));
    proj_destroy(pj);
    proj_context_destroy(ctx);
  }
}

BENCHMARK(BM_nadcon_fwd)->Arg(1)->Name("qv_nadcon_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_nadcon_fwd)->Arg(0)->Name("qv_nadcon_fwd_on_demand")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_nadcon_twin_fwd)->Name("proj_hgridshift_nadcon_twin_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({0, 1, 1})->Name("qv_ntv2_ntf_r93_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({0, 1, 0})->Name("qv_ntv2_ntf_r93_fwd_on_demand")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_ntv2)->Args({0, 1})->Name("proj_hgridshift_ntf_r93_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({0, 0, 1})->Name("qv_ntv2_ntf_r93_inv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({0, 0, 0})->Name("qv_ntv2_ntf_r93_inv_on_demand")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_ntv2)->Args({0, 0})->Name("proj_hgridshift_ntf_r93_inv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({1, 1, 1})->Name("qv_ntv2_chenyx06_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({1, 1, 0})->Name("qv_ntv2_chenyx06_fwd_on_demand")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_ntv2)->Args({1, 1})->Name("proj_hgridshift_chenyx06_fwd")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({1, 0, 1})->Name("qv_ntv2_chenyx06_inv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2)->Args({1, 0, 0})->Name("qv_ntv2_chenyx06_inv_on_demand")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_ntv2)->Args({1, 0})->Name("proj_hgridshift_chenyx06_inv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ntv2_load_chenyx06)->Name("qv_ntv2_load_chenyx06")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_load_chenyx06)->Name("proj_create_chenyx06_first_point")->Unit(benchmark::kMillisecond);

}  // namespace
