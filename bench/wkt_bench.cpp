// Well-known text on every database call: the tokenizer over a projected
// coordinate-system text, and an authority clause read and written. GEOS's
// WKT reader reads geometries, not coordinate systems, so no peer here.
#include <benchmark/benchmark.h>

#include "qv_authority.h"
#include "qv_wkt.h"

namespace {

const char *const kProjcs =
    "PROJCS[\"NAD_1983_UTM_Zone_10N\",GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\","
    "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",-123.0],PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
    "UNIT[\"Meter\",1.0],AUTHORITY[\"EPSG\",26910]]";

void BM_objstring_to_tokens(benchmark::State &state) {
  static qv_objstring_tokens tokens;
  for (auto _ : state) benchmark::DoNotOptimize(qv_objstring_to_tokens(&tokens, kProjcs, "projcs"));
}
BENCHMARK(BM_objstring_to_tokens);

void BM_authority_read_write(benchmark::State &state) {
  char buf[128];
  for (auto _ : state) {
    qv_authority *a = qv_authority_from_string("AUTHORITY[\"EPSG\",26910]");
    benchmark::DoNotOptimize(qv_authority_to_string_len(a, 0, sizeof buf, buf));
    qv_authority_del(a);
  }
}
BENCHMARK(BM_authority_read_write);

}  // namespace
