// EGM96 bilinear forward of a million points over the globe, the grid
// egm96_15.gtx of the PROJ data rewritten as an EGM96 file by the library's
// own writer and loaded through a transformation, in memory and read on
// demand (through its bounded row cache), next to PROJ's
// vgridshift (+multiplier=-1) on the GTX itself (proj_trans_generic). The
// peer run reports the largest disagreement with ours in metres (max_m),
// so the ratio is read at a known agreement.
#include <benchmark/benchmark.h>
#include <proj.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "qv_datahome.h"
#include "qv_vectors.h"
#include "qv_verttran.h"
#include "qv_vtm.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1000000;
constexpr double kRad = 0.017453292519943295;
constexpr char kGtx[] = "/usr/share/proj/egm96_15.gtx";

template <class T>
T big_endian(const unsigned char *at) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, at, sizeof b);
  if constexpr (std::endian::native == std::endian::little)
    for (size_t i = 0; i < sizeof b / 2; ++i) std::swap(b[i], b[sizeof b - 1 - i]);
  T v;
  std::memcpy(&v, b, sizeof v);
  return v;
}

// The GTX (south, west, steps as 8-byte reals, rows and columns, rows from
// the south, all big-endian) written as an EGM96 grid at path.
bool write_egm96_copy(const std::string &path) {
  std::ifstream in(kGtx, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
  if (b.size() < 40) return false;
  const int32_t nrows = big_endian<int32_t>(&b[32]), ncols = big_endian<int32_t>(&b[36]);
  if (nrows < 2 || ncols < 2 || b.size() != 40 + 4 * size_t(nrows) * size_t(ncols)) return false;
  qv_vtm_hdr h{};
  qv_vtm_egm96_hdr_default(&h, 2, 0);
  h.flip = 0;
  h.nrows = nrows, h.ncols = ncols, h.record_length = 4 * ncols;
  h.lat_min = big_endian<double>(&b[0]), h.lon_min = big_endian<double>(&b[8]);
  h.lat_inc = big_endian<double>(&b[16]), h.lon_inc = big_endian<double>(&b[24]);
  h.lat_max = h.lat_min + h.lat_inc * (nrows - 1), h.lon_max = h.lon_min + h.lon_inc * (ncols - 1);
  std::vector<float> values(size_t(nrows) * ncols);
  for (size_t i = 0; i < values.size(); ++i) values[i] = big_endian<float>(&b[40 + 4 * i]);
  h.values = values.data();
  h.file = std::fopen(path.c_str(), "wb");
  if (!h.file) return false;
  const bool ok = qv_vtm_egm96_hdr_to_file(&h) == 0 && qv_vtm_std_write_data(&h) == 0;
  std::fclose(h.file);
  return ok;
}

constexpr char kTransformation[] =
    "VERTTRAN[\"WGS_1984_To_EGM96\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_"
    "1984\","
    "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "VERTCS[\"WGS_1984\",VDATUM[\"WGS_1984\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]],"
    "VERTCS[\"EGM96_Geoid\",VDATUM[\"EGM96_Geoid\"],PARAMETER[\"Vertical_Shift\",0.0],"
    "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]],VTMETHOD[\"EGM96\"],"
    "PARAMETER[\"Dataset_egm96_15\",0.0]]";

struct Setup {
  fs::path dir;
  qv_verttran *vt = nullptr;
  qv_verttran *demand = nullptr;  // the same grid read on demand
  std::vector<double> xy;  // radians
  std::vector<double> z;

  Setup() {
    dir = fs::temp_directory_path() / ("vertical_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "vertical" / "egm");
    if (!write_egm96_copy((dir / "vertical" / "egm" / "egm96_15.grd").string())) return;
    qv_datahome_setdir(dir.c_str());
    vt = qv_verttran_from_string(kTransformation);
    if (vt && qv_verttran_load_constants(vt, 1) != 1) {
      qv_verttran_del(vt);
      vt = nullptr;
    }
    demand = qv_verttran_from_string(kTransformation);
    if (demand && qv_verttran_load_constants(demand, 0) != 1) {
      qv_verttran_del(demand);
      demand = nullptr;
    }
    // Longitudes below 179.75: PROJ wraps the global GTX, the copy ends there.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> lon(-180, 179.75), lat(-90, 90), h(-100, 4000);
    for (int i = 0; i < kPoints; ++i) {
      xy.push_back(lon(rng) * kRad);
      xy.push_back(lat(rng) * kRad);
      z.push_back(h(rng));
    }
  }
  ~Setup() {
    qv_verttran_del(vt);
    qv_verttran_del(demand);
    qv_datahome_setdir(nullptr);
    fs::remove_all(dir);
  }
  const double (*pairs() const)[2] { return reinterpret_cast<const double(*)[2]>(xy.data()); }
  int ours(std::vector<double> &heights, const qv_verttran *with = nullptr) const {
    return qv_vtm_egm96_vector.fwd(with ? with : vt, nullptr, 1, 0, 1, 1, nullptr, kPoints, pairs(),
                                   heights.data());
  }
};

Setup &setup() {
  static Setup s;
  return s;
}

// Times run on a fresh copy of the heights per iteration; the last result.
template <class Run>
std::vector<double> timed(benchmark::State &state, const char *label, const Run &run) {
  std::vector<double> heights;
  for (auto _ : state) {
    state.PauseTiming();
    heights = setup().z;
    state.ResumeTiming();
    run(heights);
    benchmark::DoNotOptimize(heights.data());
  }
  state.SetLabel(label);
  state.SetItemsProcessed(state.iterations() * int64_t{kPoints});
  return heights;
}

void BM_egm96_bilinear_fwd(benchmark::State &state) {
  Setup &s = setup();
  if (!s.vt) return state.SkipWithError("grid not loaded");
  timed(state, "EGM96 in memory", [&s](std::vector<double> &h) {
    if (s.ours(h) != kPoints) std::abort();
  });
}

// The same points read on demand; max_m is the largest difference from the
// grid in memory (none expected).
void BM_egm96_bilinear_fwd_on_demand(benchmark::State &state) {
  Setup &s = setup();
  if (!s.vt || !s.demand) return state.SkipWithError("grid not loaded");
  const std::vector<double> got = timed(state, "EGM96 on demand", [&s](std::vector<double> &h) {
    if (s.ours(h, s.demand) != kPoints) std::abort();
  });
  std::vector<double> in_memory = s.z;
  s.ours(in_memory);
  double worst = 0;
  for (int i = 0; i < kPoints; ++i) worst = std::fmax(worst, std::fabs(in_memory[i] - got[i]));
  state.counters["max_m"] = worst;
}

void BM_proj_vgridshift_fwd(benchmark::State &state) {
  Setup &s = setup();
  if (!s.vt) return state.SkipWithError("grid not loaded");
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(
      ctx, (std::string("+proj=vgridshift +grids=") + kGtx + " +multiplier=-1").c_str());
  if (!pj) {
    proj_context_destroy(ctx);
    return state.SkipWithError("PROJ vgridshift not created");
  }
  std::vector<double> xy = s.xy;
  const std::vector<double> peer =
      timed(state, "vgridshift on the GTX", [&](std::vector<double> &h) {
        const size_t stride = 2 * sizeof(double);
        proj_trans_generic(pj, PJ_FWD, &xy[0], stride, kPoints, &xy[1], stride, kPoints, h.data(),
                           sizeof(double), kPoints, nullptr, 0, 0);
      });
  proj_destroy(pj);
  proj_context_destroy(ctx);
  std::vector<double> ours = s.z;
  s.ours(ours);
  double worst = 0;
  for (int i = 0; i < kPoints; ++i) worst = std::fmax(worst, std::fabs(ours[i] - peer[i]));
  state.counters["max_m"] = worst;
}

BENCHMARK(BM_egm96_bilinear_fwd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_egm96_bilinear_fwd_on_demand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_proj_vgridshift_fwd)->Unit(benchmark::kMillisecond);

}  // namespace
