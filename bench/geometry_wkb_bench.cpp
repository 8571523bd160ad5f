// The call layer's well-known-binary codec beside GEOS's WKBReader and ISO
// WKBWriter on polygons of 1k, 10k and 100k vertices and multipolygons of
// 10k, 100k and 1M parts: writing a shape from SHAPE1, and reading into SHAPE1
// (which also groups and verifies rings) beside GEOS building its geometry.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../server/sql3/oracle/mox_call.h"
#include "polygon_text.h"
#include "shape1_codec.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/standin_session.hpp"

namespace {


// The shape as GEOS's little-endian ISO bytes.
template <class State>
const std::string &wkb(const State &state) {
  // Cached by kind, which is 0 for polygons and 1 for multipolygons, so the text is parsed and
  // encoded once per shape and not on every call of a benchmark function. Shapes registers three
  // sizes of each kind, against eight slots.
  static std::string bytes[2][8];
  // A slot is recognised by the address of its text, which spares comparing long strings but
  // relies on shape_text returning the same object each time for the same shape.
  static const std::string *texts[2][8] = {};
  const std::string &text = hxbench::shape_text(state);
  const int kind = static_cast<int>(state.range(1));
  for (int i = 0; i < 8; ++i) {
    if (texts[kind][i] == &text) return bytes[kind][i];
    // Slots fill from the front, so the first empty one proves that this text has not been encoded
    // yet.
    if (texts[kind][i] != nullptr) continue;
    hxtest::GeosContext g;
    GEOSWKTReader *r = GEOSWKTReader_create_r(g.get());
    GEOSGeometry *geom = GEOSWKTReader_read_r(g.get(), r, text.c_str());
    GEOSWKBWriter *w = GEOSWKBWriter_create_r(g.get());
    GEOSWKBWriter_setFlavor_r(g.get(), w, GEOS_WKB_ISO);
    size_t n = 0;
    unsigned char *out = GEOSWKBWriter_write_r(g.get(), w, geom, &n);
    // The length is passed explicitly because the bytes contain zeros. The string takes its own
    // copy, so GEOS's buffer can be freed right after.
    bytes[kind][i].assign(reinterpret_cast<char *>(out), n);
    GEOSFree_r(g.get(), out);
    GEOSWKBWriter_destroy_r(g.get(), w);
    GEOSGeom_destroy_r(g.get(), geom);
    GEOSWKTReader_destroy_r(g.get(), r);
    // Recorded last, so a slot with a text also has its bytes.
    texts[kind][i] = &text;
    return bytes[kind][i];
  }
  return bytes[kind][7];
}

const unsigned char *data(const std::string &s) { return reinterpret_cast<const unsigned char *>(s.data()); }

hxbench::Shape1Codec &codec() {
  // Built on first use and shared by our reader and writer, which therefore work on the same
  // SHAPE1.
  static hxbench::Shape1Codec c(-1000, -1000, 1e8, 0, 1);
  return c;
}

void BM_ReadOurs(benchmark::State &state) {
  hxbench::Shape1Codec &c = codec();
  HxShape *s = c.shape1();
  const std::string &bytes = wkb(state);
  int type = 0;
  for (auto _ : state) {
    // Each pass reads into the same shape, replacing what the pass before left there, whereas the
    // GEOS row creates and destroys a geometry every time.
    if (Hx_ShapeFromWkb(c.ctx, data(bytes), bytes.size(), &type, s) != 0) state.SkipWithError("read");
    benchmark::DoNotOptimize(s->points);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void BM_ReadGeos(benchmark::State &state) {
  // The context is declared first because every GEOS object below is made and destroyed through
  // it.
  hxtest::GeosContext g;
  GEOSWKBReader *r = GEOSWKBReader_create_r(g.get());
  const std::string &bytes = wkb(state);
  for (auto _ : state) {
    GEOSGeometry *geom = GEOSWKBReader_read_r(g.get(), r, data(bytes), bytes.size());
    benchmark::DoNotOptimize(geom);
    // Destroyed inside the loop, so the peer's time includes releasing the geometry.
    GEOSGeom_destroy_r(g.get(), geom);
  }
  GEOSWKBReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

void BM_WriteOurs(benchmark::State &state) {
  hxbench::Shape1Codec &c = codec();
  HxShape *s = c.shape1();
  const std::string &bytes = wkb(state);
  int type = 0;
  // SHAPE1 may still hold the shape of another benchmark or size, so it is loaded here, once and
  // before the timing starts.
  if (Hx_ShapeFromWkb(c.ctx, data(bytes), bytes.size(), &type, s) != 0) state.SkipWithError("read");
  // The buffer is as long as GEOS's encoding of the same shape, so our writer has to fit its
  // output into exactly that many bytes. It is reused on every pass.
  std::vector<unsigned char> out(bytes.size());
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
  const std::string &bytes = wkb(state);
  // Parsed once outside the loop, so that only the writing is timed.
  GEOSGeometry *geom = GEOSWKBReader_read_r(g.get(), r, data(bytes), bytes.size());
  GEOSWKBWriter *w = GEOSWKBWriter_create_r(g.get());
  GEOSWKBWriter_setFlavor_r(g.get(), w, GEOS_WKB_ISO);
  for (auto _ : state) {
    size_t n = 0;
    unsigned char *out = GEOSWKBWriter_write_r(g.get(), w, geom, &n);
    benchmark::DoNotOptimize(out);
    // The writer returns a newly allocated buffer on each call. It must be freed on each pass, and
    // that cost counts in this row, while our writer fills a buffer supplied by the caller.
    GEOSFree_r(g.get(), out);
  }
  GEOSWKBWriter_destroy_r(g.get(), w);
  GEOSGeom_destroy_r(g.get(), geom);
  GEOSWKBReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}

// Polygons of 1k, 10k and 100k vertices; multipolygons of 10k, 100k and 1M parts.
void Shapes(benchmark::internal::Benchmark *b) {
  // The second argument is the kind, which wkb() uses directly as an array index, so it must stay
  // 0 or 1.
  for (long long n : {1000, 10000, 100000}) b->Args({n, 0});
  for (long long n : {10000, 100000, 1000000}) b->Args({n, 1});
  b->ArgNames({"n", "parts"});
}

}  // namespace

// All four benchmarks take the same list of shapes, so each row of ours has a GEOS row with the
// same arguments and input bytes.
BENCHMARK(BM_ReadOurs)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadGeos)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteOurs)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteGeos)->Apply(Shapes)->Unit(benchmark::kMicrosecond);
