// The call layer's well-known-binary codec beside GEOS's WKBReader and ISO
// WKBWriter on one polygon of 1000 vertices (16 KB): writing a shape from
// SHAPE1, and reading into SHAPE1 (which also groups and verifies rings)
// beside GEOS building its geometry.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../server/sql3/oracle/mox_call.h"
#include "polygon_text.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/standin_session.hpp"

namespace {

using hxbench::polygon_text;

// The polygon as GEOS's little-endian ISO bytes.
const std::string &wkb() {
  static const std::string bytes = [] {
    hxtest::GeosContext g;
    GEOSWKTReader *r = GEOSWKTReader_create_r(g.get());
    GEOSGeometry *geom = GEOSWKTReader_read_r(g.get(), r, polygon_text(1000).c_str());
    GEOSWKBWriter *w = GEOSWKBWriter_create_r(g.get());
    GEOSWKBWriter_setFlavor_r(g.get(), w, GEOS_WKB_ISO);
    size_t n = 0;
    unsigned char *out = GEOSWKBWriter_write_r(g.get(), w, geom, &n);
    std::string s(reinterpret_cast<char *>(out), n);
    GEOSFree_r(g.get(), out);
    GEOSWKBWriter_destroy_r(g.get(), w);
    GEOSGeom_destroy_r(g.get(), geom);
    GEOSWKTReader_destroy_r(g.get(), r);
    return s;
  }();
  return bytes;
}

const unsigned char *wkb_bytes() { return reinterpret_cast<const unsigned char *>(wkb().data()); }

struct Codec {
  ZuvContext *ctx = ZUV_init_ctx(hxtest::standinSession().call);
  HxCoordRef ref{};
  Codec() { MoxMakeSpatialRef(-1000, -1000, 1e8, 0, 1, 0, 1, "", &ref); }
  HxShape *shape1() {
    HxShape *s = &ctx->slots[0].feature.shape;
    s->coordRef = &ref;
    return s;
  }
};

Codec &codec() {
  static Codec c;
  return c;
}

void BM_ReadOurs(benchmark::State &state) {
  Codec &c = codec();
  HxShape *s = c.shape1();
  int type = 0;
  for (auto _ : state) {
    if (Hx_ShapeFromWkb(c.ctx, wkb_bytes(), wkb().size(), &type, s) != 0) state.SkipWithError("read");
    benchmark::DoNotOptimize(s->points);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(wkb().size()));
}

void BM_ReadGeos(benchmark::State &state) {
  hxtest::GeosContext g;
  GEOSWKBReader *r = GEOSWKBReader_create_r(g.get());
  for (auto _ : state) {
    GEOSGeometry *geom = GEOSWKBReader_read_r(g.get(), r, wkb_bytes(), wkb().size());
    benchmark::DoNotOptimize(geom);
    GEOSGeom_destroy_r(g.get(), geom);
  }
  GEOSWKBReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(wkb().size()));
}

void BM_WriteOurs(benchmark::State &state) {
  Codec &c = codec();
  HxShape *s = c.shape1();
  int type = 0;
  if (Hx_ShapeFromWkb(c.ctx, wkb_bytes(), wkb().size(), &type, s) != 0) state.SkipWithError("read");
  std::vector<unsigned char> out(wkb().size());
  for (auto _ : state) {
    int written = 0;
    if (Hx_ShapeToWkb(c.ctx, s, static_cast<int>(out.size()), -1, 2, 0, &written, out.data()) != 0)
      state.SkipWithError("write");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(out.size()));
}

void BM_WriteGeos(benchmark::State &state) {
  hxtest::GeosContext g;
  GEOSWKBReader *r = GEOSWKBReader_create_r(g.get());
  GEOSGeometry *geom = GEOSWKBReader_read_r(g.get(), r, wkb_bytes(), wkb().size());
  GEOSWKBWriter *w = GEOSWKBWriter_create_r(g.get());
  GEOSWKBWriter_setFlavor_r(g.get(), w, GEOS_WKB_ISO);
  for (auto _ : state) {
    size_t n = 0;
    unsigned char *out = GEOSWKBWriter_write_r(g.get(), w, geom, &n);
    benchmark::DoNotOptimize(out);
    GEOSFree_r(g.get(), out);
  }
  GEOSWKBWriter_destroy_r(g.get(), w);
  GEOSGeom_destroy_r(g.get(), geom);
  GEOSWKBReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(wkb().size()));
}

}  // namespace

BENCHMARK(BM_ReadOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadGeos)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteGeos)->Unit(benchmark::kMicrosecond);
