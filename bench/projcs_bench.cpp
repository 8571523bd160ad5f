// The per-call cost of every database call: a projected coordinate-system
// description read into an object and written back. The allocation count
// per read is reported as a counter (the library's allocate hook counts).
// PROJ reads the same text with proj_create for scale; it also consults its
// database, which this library does not.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <cstdlib>

#include "qv_coordsys.h"
#include "qv_memory.h"

namespace {

const char *const kUtm31 =
    "PROJCS[\"WGS_1984_UTM_Zone_31N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_"
    "1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION["
    "\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_"
    "Meridian\",3.0],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

long allocations = 0;
void *count_alloc(void *, size_t size) {
  ++allocations;
  return std::malloc(size);
}
void *count_realloc(void *, void *block, size_t size) {
  ++allocations;
  return std::realloc(block, size);
}
void count_free(void *, void *block) { std::free(block); }

// The hooks must be in place before the library's first allocation.
const bool hooks_installed = (qv_memsetfunc(nullptr, count_alloc, count_realloc, count_free), true);

void BM_projcs_read_write(benchmark::State &state) {
  char text[QV_WKT_DEFAULT_SIZE];
  long reads = 0, before = allocations;
  for (auto _ : state) {
    qv_coordsys *cs = qv_coordsys_from_string(kUtm31);
    benchmark::DoNotOptimize(qv_coordsys_to_string_len(cs, 0, sizeof text, text));
    qv_coordsys_del(cs);
    ++reads;
  }
  state.counters["allocations_per_read"] =
      static_cast<double>(allocations - before) / static_cast<double>(reads);
  if (!hooks_installed || allocations == before)
    state.SkipWithError("allocation hooks not installed");
}
BENCHMARK(BM_projcs_read_write);

void BM_projcs_read(benchmark::State &state) {
  for (auto _ : state) qv_coordsys_del(qv_coordsys_from_string(kUtm31));
}
BENCHMARK(BM_projcs_read);

void BM_projcs_write(benchmark::State &state) {
  char text[QV_WKT_DEFAULT_SIZE];
  qv_coordsys *cs = qv_coordsys_from_string(kUtm31);
  for (auto _ : state) benchmark::DoNotOptimize(qv_coordsys_to_string_len(cs, 0, sizeof text, text));
  qv_coordsys_del(cs);
}
BENCHMARK(BM_projcs_write);

void BM_proj_create(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  for (auto _ : state) proj_destroy(proj_create(ctx, kUtm31));
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_create);

}  // namespace
