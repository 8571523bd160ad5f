// The factory by code against PROJ's proj_create_from_database, in one run:
// warm lookups of 4326 and 32633 (both sides keep the objects they built
// last: the factory hands back a copy, PROJ a handle on its shared object)
// and passes over distinct projected codes; the code
// of a projected system read from text next to proj_identify; and the text
// reader with the factory's database-backed synonym lookups installed and
// without them.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <string>
#include <vector>

#include "qv_coordsys.h"
#include "qv_database.h"
#include "qv_factory.h"
#include "qv_generic.h"

namespace {

const char *const kUtmText =
    "PROJCS[\"WGS_84_UTM_zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

// The EPSG projected codes the built-in database holds, in its order.
const std::vector<int32_t> &projected_codes() {
  static const std::vector<int32_t> codes = [] {
    qv_factory_init(nullptr, 1);
    std::vector<int32_t> out;
    qv_database_rec rec;
    const int32_t id = qv_database_id(0);
    for (int32_t i = 0; qv_database_index(id, QV_TYPE_PROJCS, QV_DB_TABLE_DATA, i, &rec) == 0; ++i)
      if (std::string(rec.authority) == "EPSG") out.push_back(rec.data.code);
    return out;
  }();
  return codes;
}

void BM_factory_coordsys_warm(benchmark::State &state) {
  qv_factory_init(nullptr, 1);
  const int32_t code = static_cast<int32_t>(state.range(0));
  qv_coordsys_del(qv_factory_coordsys(code));
  for (auto _ : state) {
    qv_coordsys *cs = qv_factory_coordsys(code);
    benchmark::DoNotOptimize(cs);
    qv_coordsys_del(cs);
  }
}
BENCHMARK(BM_factory_coordsys_warm)->Arg(4326)->Arg(32633);

void BM_proj_create_from_database_warm(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  const std::string code = std::to_string(state.range(0));
  proj_destroy(proj_create_from_database(ctx, "EPSG", code.c_str(), PJ_CATEGORY_CRS, 0, nullptr));
  for (auto _ : state) {
    PJ *p = proj_create_from_database(ctx, "EPSG", code.c_str(), PJ_CATEGORY_CRS, 0, nullptr);
    benchmark::DoNotOptimize(p);
    proj_destroy(p);
  }
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_create_from_database_warm)->Arg(4326)->Arg(32633);

void BM_factory_coordsys_distinct(benchmark::State &state) {
  const auto &codes = projected_codes();
  size_t i = 0;
  for (auto _ : state) {
    qv_coordsys *cs = qv_factory_coordsys(codes[i++ % codes.size()]);
    benchmark::DoNotOptimize(cs);
    qv_coordsys_del(cs);
  }
}
BENCHMARK(BM_factory_coordsys_distinct);

// A fresh context for each pass over the codes, so that every code is a
// miss of PROJ's object cache.
void BM_proj_create_from_database_distinct(benchmark::State &state) {
  const auto &codes = projected_codes();
  std::vector<std::string> texts;
  for (int32_t c : codes) texts.push_back(std::to_string(c));
  PJ_CONTEXT *ctx = proj_context_create();
  size_t i = 0;
  for (auto _ : state) {
    PJ *p = proj_create_from_database(ctx, "EPSG", texts[i++ % texts.size()].c_str(),
                                      PJ_CATEGORY_CRS, 0, nullptr);
    benchmark::DoNotOptimize(p);
    proj_destroy(p);
    if (i % texts.size() == 0) {
      state.PauseTiming();
      proj_context_destroy(ctx);
      ctx = proj_context_create();
      state.ResumeTiming();
    }
  }
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_create_from_database_distinct);

// Each call asks about a fresh copy: the answer settles on the object.
void BM_factory_code_of_text(benchmark::State &state) {
  qv_factory_init(nullptr, 1);
  qv_coordsys *read = qv_coordsys_from_string(kUtmText);
  for (auto _ : state) {
    qv_coordsys *cs = qv_coordsys_clone(read);
    benchmark::DoNotOptimize(qv_factory_code(cs));
    qv_coordsys_del(cs);
  }
  state.counters["code"] = qv_factory_code(read);
  qv_coordsys_del(read);
}
BENCHMARK(BM_factory_code_of_text);

void BM_proj_identify(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *crs = proj_create(ctx, kUtmText);
  for (auto _ : state) {
    int *confidence = nullptr;
    PJ_OBJ_LIST *list = proj_identify(ctx, crs, "EPSG", nullptr, &confidence);
    benchmark::DoNotOptimize(list);
    proj_int_list_destroy(confidence);
    proj_list_destroy(list);
  }
  proj_destroy(crs);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_identify);

void read_text(benchmark::State &state) {
  for (auto _ : state) {
    qv_coordsys *cs = qv_coordsys_from_string(kUtmText);
    benchmark::DoNotOptimize(cs);
    qv_coordsys_del(cs);
  }
}
void BM_wkt_read_without_factory(benchmark::State &state) {
  qv_factory_uninit();
  read_text(state);
}
BENCHMARK(BM_wkt_read_without_factory);
void BM_wkt_read_factory_initialised(benchmark::State &state) {
  qv_factory_init(nullptr, 1);
  read_text(state);
}
BENCHMARK(BM_wkt_read_factory_initialised);

}  // namespace
