// Opening an object-edit database that holds one projcs file of 5,000
// transverse Mercator systems (read, checked, sorted by name and by code),
// next to PROJ building the same 5,000 systems from their PROJ strings.
#include <benchmark/benchmark.h>
#include <proj.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qv_database.h"
#include "qv_factory.h"
#include "qv_object.h"

namespace {

// Measures how long a database of 5000 projected systems takes to open, count and close, against
// PROJ creating and destroying as many objects from strings. Both sides take their meridians from
// central_meridian(), so they describe the same series of systems. Text is prepared before the
// timed loops.
constexpr int kRecords = 5000;

// Steps of 0.07 fit the two decimals printed, and the last record, 4999, gives 169.93, still below
// 180.
double central_meridian(int i) { return -180 + 0.07 * i; }

// The directory with the projcs file, written once.
const std::string &projcs_directory() {
  static const std::string dir = [] {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/objedit-bench-XXXXXX";
    std::string path = ::mkdtemp(pattern) ? pattern : "";
    FILE *f = std::fopen((path + "/projcs.txt").c_str(), "w");
    for (int i = 0; f && i < kRecords; ++i)
      std::fprintf(f,
                   "PROJCS, %d, \"Custom TM %d\", 4326, 43006, 9001, 100001, 500000, "
                   "100002, 0, 100010, %.2f, 100003, 0.9996, 100021, 0\n",
                   20000 + i, i, central_meridian(i));
    if (f) std::fclose(f);
    return path;
  }();
  return dir;
}

void BM_objedit_open_projcs_5000(benchmark::State &state) {
  qv_factory_init(nullptr, 1);
  const qv_db_vector *v = qv_db_objedit_vector();
  qv_db db{};
  std::snprintf(db.location, sizeof db.location, "%s", projcs_directory().c_str());
  for (auto _ : state) {
    // The same db is reused, so the handle and table mask are set afresh before each open;
    // location stays.
    db.state = nullptr;
    db.tables = QV_DB_ALL_TABLES;
    qv_err err{};
    v->open(&db, &err);
    // A short count marks the run as failed, so a partly read file can't pass as a fast open.
    if (v->count(&db, QV_TYPE_PROJCS, QV_DB_TABLE_DATA) != kRecords) state.SkipWithError("rows");
    v->close(&db);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_objedit_open_projcs_5000)->Unit(benchmark::kMillisecond);

void BM_proj_create_tmerc_5000(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  std::vector<std::string> texts;
  for (int i = 0; i < kRecords; ++i) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "+proj=tmerc +lat_0=0 +lon_0=%.2f +k=0.9996 +x_0=500000 +y_0=0 +datum=WGS84 "
                  "+units=m +type=crs",
                  central_meridian(i));
    texts.emplace_back(text);
  }
  for (auto _ : state)
    for (const std::string &t : texts) proj_destroy(proj_create(ctx, t.c_str()));
  state.SetItemsProcessed(state.iterations() * kRecords);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_proj_create_tmerc_5000)->Unit(benchmark::kMillisecond);

}  // namespace
