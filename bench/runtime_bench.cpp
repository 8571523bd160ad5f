// Hot runtime routines of every database call: name comparison, the file
// tokenizer and number formatting. PROJ's own number formatting is not a
// like-for-like peer, so snprintf "%.16g" stands beside qv_dtoa.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "qv_registry.h"
#include "qv_string.h"
#include "qv_util.h"

namespace {

// Neighbours are compared, wrapping from the last to the first. Pairs such as 0 and 1 differ only
// in case and separators, 2 and 3 share a long prefix, and 1 and 2 differ at the first letter, so
// long and short comparisons alternate.
const char *const kNames[] = {"GCS_North_American_1983", "gcs north american 1983", "Transverse_Mercator",
                              "Transverse_Mercator_Complex", "D_WGS_1984", "d-wgs-1984"};

void BM_strcmp_ci(benchmark::State &state) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qv_strcmp_ci(kNames[i % 6], kNames[(i + 1) % 6]));
    ++i;
  }
}
BENCHMARK(BM_strcmp_ci);

// The lower-case pattern first matches, ignoring case, at the UNIT of the Degree entry, so the
// search has to pass the datum, spheroid and prime meridian first.
void BM_strstr_ci(benchmark::State &state) {
  const char *text = "PROJCS[\"NAD_1983_UTM_Zone_10N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
                     "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
                     "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],UNIT[\"Meter\",1.0]]";
  for (auto _ : state) benchmark::DoNotOptimize(qv_strstr_ci(text, "unit"));
}
BENCHMARK(BM_strstr_ci);

void BM_str_tokenize(benchmark::State &state) {
  // Static, so one token buffer serves all iterations and stays off the stack.
  static qv_str_tokens tokens;
  // Mixes bare, double-quoted and single-quoted fields, one of them with the separator inside its
  // quotes.
  const char *line = "4326, GCS_WGS_1984, \"D_WGS_1984\", 8901, 9102, 'a quoted, field', 1, 0, 0, 0";
  for (auto _ : state) benchmark::DoNotOptimize(qv_str_tokenize(&tokens, line, ",", 0));
}
BENCHMARK(BM_str_tokenize);

// Registry lookups by name, as every parameter and projection read makes them.
void BM_parmlist_from_name(benchmark::State &state) {
  const char *const names[] = {"False_Easting", "False_Northing", "Central_Meridian", "Scale_Factor",
                               "Latitude_Of_Origin", "STANDARD PARALLEL 1"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qv_parmlist_from_name(names[i++ % 6]));
}
BENCHMARK(BM_parmlist_from_name);

void BM_projlist_from_name(benchmark::State &state) {
  const char *const names[] = {"Transverse_Mercator", "Lambert_Conformal_Conic", "Mercator", "Winkel_Tripel"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qv_projlist_from_name(names[i++ % 4]));
}
BENCHMARK(BM_projlist_from_name);

// Both formatting loops step through these eight values in the same order, so they do the same
// work per round.
const double kValues[] = {6378137.0, 298.257223563, 0.0174532925199433, -75.0, 0.9996, 500000.0, 1e-05, 12345.678901};

void BM_dtoa(benchmark::State &state) {
  // The longest "%.16g" text of a double is 23 characters: sign, 16 digits, point and a
  // five-character exponent. With the terminator it fits in 32 bytes.
  char buf[32];
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(qv_dtoa(kValues[i++ % 8], buf, 16));
}
BENCHMARK(BM_dtoa);

void BM_snprintf_g16(benchmark::State &state) {
  char buf[32];
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.16g", kValues[i++ % 8]));
}
BENCHMARK(BM_snprintf_g16);

}  // namespace
