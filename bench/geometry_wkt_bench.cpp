// The geometry text codec beside GEOS's WKTReader and WKTWriter (8 fixed
// decimals) on polygons of 1k, 10k and 100k vertices and multipolygons of
// 10k, 100k and 1M parts: reading into SHAPE1 (parse, build and verify) with
// YqSqlShapeFromText beside GEOS building its geometry, and writing a shape
// with YqSqlAsText.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "polygon_text.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/standin_session.hpp"
#include "../server/sql3/oracle/mox_call.h"
#include "../server/sql3/oracle/mox_wkt.hpp"

namespace {

using hxbench::polygon_text;

// One call context shared by the read and write rows. Slot 0's shape holds a bare pointer to ref,
// so ref has to live as long as the context is used; both sit in one object for that reason.
struct Codec {
  ZuvContext *ctx = ZUV_init_ctx(hxtest::standinSession().call);
  HxCoordRef ref{};
  Codec() {
    MoxMakeSpatialRef(-1000, -1000, 1e8, 0, 1, 0, 1, "", &ref);
    ctx->slots[0].feature.shape.coordRef = &ref;
  }
};

// Built on the first call and kept to the end of the program. The state a row leaves in the
// context is there for the next, so the rows initialise the context again themselves.
Codec &codec() {
  static Codec c;
  return c;
}

void BM_ReadOurs(benchmark::State &state) {
  Codec &c = codec();
  const std::string &text = hxbench::shape_text(state);
  for (auto _ : state) {
    // The result is dropped and the loop goes on with c.ctx, so it counts on getting the same
    // context back. The reference is set after the initialisation, not before, so that the read
    // finds it in place.
    ZUV_init_ctx(hxtest::standinSession().call);
    c.ctx->slots[0].feature.shape.coordRef = &c.ref;
    if (YqSqlShapeFromText(c.ctx, 0, text.c_str(), nullptr) != 0) state.SkipWithError("read");
    benchmark::DoNotOptimize(c.ctx->slots[0].feature.shape.points);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void BM_ReadGeos(benchmark::State &state) {
  hxtest::GeosContext g;
  GEOSWKTReader *r = GEOSWKTReader_create_r(g.get());
  const std::string &text = hxbench::shape_text(state);
  for (auto _ : state) {
    GEOSGeometry *geom = GEOSWKTReader_read_r(g.get(), r, text.c_str());
    benchmark::DoNotOptimize(geom);
    // Freeing the geometry is inside the timing, as the context's initialisation is in our row.
    GEOSGeom_destroy_r(g.get(), geom);
  }
  GEOSWKTReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}

void BM_WriteOurs(benchmark::State &state) {
  Codec &c = codec();
  ZUV_init_ctx(hxtest::standinSession().call);
  c.ctx->slots[0].feature.shape.coordRef = &c.ref;
  if (YqSqlShapeFromText(c.ctx, 0, hxbench::shape_text(state).c_str(), nullptr) != 0)
    state.SkipWithError("build");
  ZuvFeature &f = c.ctx->slots[0].feature;
  const int entity = f.shape.entity;
  for (auto _ : state) {
    char *out = reinterpret_cast<char *>(c.ctx->text.base);
    // Empties the text left by the previous pass; base may still be null before a first write.
    if (out != nullptr) out[0] = 0;
    if (YqSqlAsText(c.ctx, &f, entity, &out) != 0) state.SkipWithError("write");
    benchmark::DoNotOptimize(out);
  }
}

void BM_WriteGeos(benchmark::State &state) {
  hxtest::GeosContext g;
  GEOSWKTReader *r = GEOSWKTReader_create_r(g.get());
  GEOSGeometry *geom = GEOSWKTReader_read_r(g.get(), r, hxbench::shape_text(state).c_str());
  GEOSWKTWriter *w = GEOSWKTWriter_create_r(g.get());
  // Trimming off with precision 8 gives fixed decimals: 1.5 is written 1.50000000, as long a text
  // as ours.
  GEOSWKTWriter_setTrim_r(g.get(), w, 0);
  GEOSWKTWriter_setRoundingPrecision_r(g.get(), w, 8);
  for (auto _ : state) {
    char *out = GEOSWKTWriter_write_r(g.get(), w, geom);
    benchmark::DoNotOptimize(out);
    // The writer hands over a string of GEOS's own allocation, so GEOSFree_r releases it, within
    // the timing.
    GEOSFree_r(g.get(), out);
  }
  GEOSWKTWriter_destroy_r(g.get(), w);
  GEOSGeom_destroy_r(g.get(), geom);
  GEOSWKTReader_destroy_r(g.get(), r);
}

// Polygons of 1k, 10k and 100k vertices; multipolygons of 10k, 100k and 1M parts.
void Shapes(benchmark::internal::Benchmark *b) {
  for (long long n : {1000, 10000, 100000}) b->Args({n, 0});
  for (long long n : {10000, 100000, 1000000}) b->Args({n, 1});
  b->ArgNames({"n", "parts"});
}

}  // namespace

BENCHMARK(BM_ReadOurs)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadGeos)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteOurs)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteGeos)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
