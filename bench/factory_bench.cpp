// The factory by code against PROJ's proj_create_from_database, in one run:
// warm lookups of a code of each kind (both sides keep the objects they
// built last: the factory hands back a copy, PROJ a handle on its shared
// object) and passes over distinct projected codes; the code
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

// One code of each kind the factory keeps, with the category PROJ files it
// under.
struct WarmCode {
  const char *kind;
  uint32_t type;
  int32_t code;
  PJ_CATEGORY category;
};
constexpr WarmCode kWarmCodes[] = {
    {"spheroid", QV_TYPE_SPHEROID, 7030, PJ_CATEGORY_ELLIPSOID},
    {"primem", QV_TYPE_PRIMEM, 8901, PJ_CATEGORY_PRIME_MERIDIAN},
    {"datum", QV_TYPE_DATUM, 6326, PJ_CATEGORY_DATUM},
    {"geogcs", QV_TYPE_COORDSYS, 4326, PJ_CATEGORY_CRS},
    {"projcs", QV_TYPE_COORDSYS, 32633, PJ_CATEGORY_CRS},
    {"vertcs", QV_TYPE_VERTCS, 5703, PJ_CATEGORY_CRS},
    {"hvcoordsys", QV_TYPE_HVCOORDSYS, 5498, PJ_CATEGORY_CRS},
    {"geogtran", QV_TYPE_GEOGTRAN, 1314, PJ_CATEGORY_COORDINATE_OPERATION},
};

void factory_warm(benchmark::State &state, const WarmCode &w) {
  qv_factory_init(nullptr, 1);
  qv_object_del(qv_factory_by_type(w.type, w.code));
  for (auto _ : state) {
    void *object = qv_factory_by_type(w.type, w.code);
    benchmark::DoNotOptimize(object);
    qv_object_del(object);
  }
}

void proj_warm(benchmark::State &state, const WarmCode &w) {
  PJ_CONTEXT *ctx = proj_context_create();
  const std::string code = std::to_string(w.code);
  proj_destroy(proj_create_from_database(ctx, "EPSG", code.c_str(), w.category, 0, nullptr));
  for (auto _ : state) {
    PJ *p = proj_create_from_database(ctx, "EPSG", code.c_str(), w.category, 0, nullptr);
    benchmark::DoNotOptimize(p);
    proj_destroy(p);
  }
  proj_context_destroy(ctx);
}

const bool kWarmRegistered = [] {
  for (const WarmCode &w : kWarmCodes) {
    const std::string row = std::string(w.kind) + "/" + std::to_string(w.code);
    benchmark::RegisterBenchmark(("BM_factory_warm/" + row).c_str(), factory_warm, w);
    benchmark::RegisterBenchmark(("BM_proj_create_from_database_warm/" + row).c_str(), proj_warm, w);
  }
  return true;
}();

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
