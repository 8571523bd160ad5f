// The geographic coordinate system read from and written to well-known
// text, as every database call that carries a spatial reference does; PROJ
// reading and writing the same text (its WKT1 variant with this text form) as the peer.
#include <benchmark/benchmark.h>
#include <proj.h>

#include "qv_geogcs.h"

namespace {

const char *const kWgs84 =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

void BM_geogcs_read(benchmark::State &state) {
  for (auto _ : state) {
    qv_geogcs *g = qv_geogcs_from_string(kWgs84);
    benchmark::DoNotOptimize(g);
    qv_geogcs_del(g);
  }
}
BENCHMARK(BM_geogcs_read);

void BM_geogcs_write(benchmark::State &state) {
  qv_geogcs *g = qv_geogcs_from_string(kWgs84);
  char buf[QV_WKT_DEFAULT_SIZE];
  for (auto _ : state) benchmark::DoNotOptimize(qv_geogcs_to_string_len(g, 0, sizeof buf, buf));
  qv_geogcs_del(g);
}
BENCHMARK(BM_geogcs_write);

void BM_geogcs_eq(benchmark::State &state) {
  qv_geogcs *a = qv_geogcs_from_string(kWgs84);
  qv_geogcs *b = qv_geogcs_clone(a);
  for (auto _ : state) benchmark::DoNotOptimize(qv_geogcs_eq(a, b));
  qv_geogcs_del(a);
  qv_geogcs_del(b);
}
BENCHMARK(BM_geogcs_eq);

void BM_proj_read(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  for (auto _ : state) {
    PJ *crs = proj_create(ctx, kWgs84);
    benchmark::DoNotOptimize(crs);
    proj_destroy(crs);
  }
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_read);

void BM_proj_write(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *crs = proj_create(ctx, kWgs84);
  for (auto _ : state) benchmark::DoNotOptimize(proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, nullptr));
  proj_destroy(crs);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_write);

}  // namespace
