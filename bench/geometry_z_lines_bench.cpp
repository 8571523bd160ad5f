// Reading a line of 1k, 10k and 100k vertices, in plan and with Z, through
// the entry points as the agent calls them: GeometryFromText on its text
// beside GEOS's WKTReader on the same text, and GeomFromShape on its shape
// binary beside GEOS's WKBReader on its ISO well-known binary. Both entry
// points build, verify (a line is tested for being simple) and encode the
// stored geometry; their times include the stand-in's large-object
// services. The codecs alone read into SHAPE1 (build and verify) without
// the agent: the text into SHAPE1 by YqSqlShapeFromText, the shape binary
// into a shape of the library's own by HxShapeFromBinaryLen.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../platform/agent/agent.h"
#include "../server/sql3/oracle/mox_call.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/standin_session.hpp"
#include "../tests/support/wgs84_systems.hpp"
#include "hx_binary.h"
#include "shape1_codec.h"

namespace {

// A gently waving line in UTM zone 31N, a metre a vertex along x, its
// height waving too.
struct Line {
  std::vector<double> x, y, z;
  explicit Line(int n) {
    for (int i = 0; i < n; ++i) {
      x.push_back(448000.0 + i);
      y.push_back(5411000.0 + 30 * std::sin(i / 15.0));
      z.push_back(100 + 10 * std::sin(i / 7.0));
    }
  }
};

std::string text(const Line &l, bool withZ) {
  std::string t = withZ ? "LINESTRING Z (" : "LINESTRING (";
  char b[96];
  for (size_t i = 0; i < l.x.size(); ++i) {
    if (withZ)
      std::snprintf(b, sizeof b, "%s%.4f %.4f %.4f", i ? ", " : "", l.x[i], l.y[i], l.z[i]);
    else
      std::snprintf(b, sizeof b, "%s%.4f %.4f", i ? ", " : "", l.x[i], l.y[i]);
    t += b;
  }
  return t + ")";
}

template <class T>
void put(std::string &out, T v) {
  out.append(reinterpret_cast<const char *>(&v), sizeof v);
}

// The shape-binary record of the line (polyline, 3, or polyline Z, 10),
// little-endian; the reader computes the box and ranges itself.
std::string shapeBinary(const Line &l, bool withZ) {
  std::string out;
  const int32_t n = static_cast<int32_t>(l.x.size());
  put<int32_t>(out, withZ ? 10 : 3);
  for (int i = 0; i < 4; ++i) put(out, 0.0);
  put<int32_t>(out, 1);
  put<int32_t>(out, n);
  put<int32_t>(out, 0);
  for (int32_t i = 0; i < n; ++i) {
    put(out, l.x[i]);
    put(out, l.y[i]);
  }
  if (withZ) {
    put(out, 0.0);
    put(out, 0.0);
    for (double v : l.z) put(out, v);
  }
  return out;
}

// The ISO well-known binary of the line, little-endian.
std::string wkb(const Line &l, bool withZ) {
  std::string out;
  put<uint8_t>(out, 1);
  put<uint32_t>(out, withZ ? 1002 : 2);
  put<uint32_t>(out, static_cast<uint32_t>(l.x.size()));
  for (size_t i = 0; i < l.x.size(); ++i) {
    put(out, l.x[i]);
    put(out, l.y[i]);
    if (withZ) put(out, l.z[i]);
  }
  return out;
}

struct Inputs {
  std::string text, shape, wkb;
};

// The inputs of a row: range(0) vertices, with Z where range(1) is set.
const Inputs &inputs(const benchmark::State &state) {
  static Inputs rows[2][3];
  const int withZ = static_cast<int>(state.range(1));
  const int64_t n = state.range(0);
  const int at = n == 1000 ? 0 : n == 10000 ? 1 : 2;
  Inputs &in = rows[withZ][at];
  if (in.text.empty()) {
    const Line l(static_cast<int>(n));
    in = {text(l, withZ), shapeBinary(l, withZ), wkb(l, withZ)};
  }
  return in;
}

struct Agent {
  hxagent::Library library{HX_LIBRARY_PATH};
  hxagent::Session session;
  hxagent::SpatialRef sr;
  Agent() {
    if (!library.loaded()) std::abort();
    sr.srid = 32631;
    sr.false_x = -5120900;
    sr.false_y = -9998100;
    sr.xy_units = 10000;
    sr.false_z = -100000;
    sr.z_units = 10000;
    sr.description = hxtest::kUtm31Text;
  }
};

Agent &agent() {
  static Agent a;
  return a;
}

void BM_GeometryFromText(benchmark::State &state) {
  Agent &a = agent();
  const std::string &t = inputs(state).text;
  for (auto _ : state) {
    hxagent::Call call(a.session, "GeometryFromText");
    call.lob("text", t).indicator("text_ind", 0).spatial_ref("sr", a.sr).number("out.entity", 0)
        .indicator("out.points_ind", 0);
    if (!call.invoke(a.library) || !call.raised().empty()) state.SkipWithError("GeometryFromText raised");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(t.size()));
}

void BM_GeosWktReader(benchmark::State &state) {
  hxtest::GeosContext g;
  GEOSWKTReader *r = GEOSWKTReader_create_r(g.get());
  const std::string &t = inputs(state).text;
  for (auto _ : state) {
    GEOSGeometry *geom = GEOSWKTReader_read_r(g.get(), r, t.c_str());
    if (geom == nullptr) state.SkipWithError("GEOS read");
    GEOSGeom_destroy_r(g.get(), geom);
  }
  GEOSWKTReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(t.size()));
}

void BM_GeomFromShape(benchmark::State &state) {
  Agent &a = agent();
  const std::string &b = inputs(state).shape;
  for (auto _ : state) {
    hxagent::Call call(a.session, "GeomFromShape");
    call.number("code", 3).lob("blob", b).indicator("blob_ind", 0).spatial_ref("sr", a.sr)
        .indicator("out.points_ind", 0);
    if (!call.invoke(a.library) || !call.raised().empty()) state.SkipWithError("GeomFromShape raised");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(b.size()));
}

void BM_GeosWkbReader(benchmark::State &state) {
  hxtest::GeosContext g;
  GEOSWKBReader *r = GEOSWKBReader_create_r(g.get());
  const std::string &b = inputs(state).wkb;
  for (auto _ : state) {
    GEOSGeometry *geom = GEOSWKBReader_read_r(g.get(), r, reinterpret_cast<const unsigned char *>(b.data()), b.size());
    if (geom == nullptr) state.SkipWithError("GEOS read");
    GEOSGeom_destroy_r(g.get(), geom);
  }
  GEOSWKBReader_destroy_r(g.get(), r);
  state.SetBytesProcessed(state.iterations() * int64_t(b.size()));
}

// On the agent rows' units.
hxbench::Shape1Codec &codec() {
  static hxbench::Shape1Codec c(-5120900, -9998100, 10000, -100000, 10000);
  return c;
}

void BM_ShapeFromText(benchmark::State &state) {
  hxbench::Shape1Codec &c = codec();
  const std::string &t = inputs(state).text;
  for (auto _ : state) {
    ZUV_init_ctx(hxtest::standinSession().call);
    c.shape1();
    if (YqSqlShapeFromText(c.ctx, 0, t.c_str(), nullptr) != 0) state.SkipWithError("read");
    benchmark::DoNotOptimize(c.ctx->slots[0].feature.shape.points);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(t.size()));
}

// Into a shape of the library's own, which keeps its arrays between reads.
void BM_ShapeFromBinary(benchmark::State &state) {
  hxbench::Shape1Codec &c = codec();
  const std::string &b = inputs(state).shape;
  const auto *bytes = reinterpret_cast<const unsigned char *>(b.data());
  HxShape *shape = nullptr;
  if (HxShapeCreate(&c.ref, &shape) != 0) state.SkipWithError("create");
  for (auto _ : state) {
    int type = 0;
    if (HxShapeFromBinaryLen(bytes, b.size(), &type, shape) != 0) state.SkipWithError("read");
    benchmark::DoNotOptimize(shape->points);
  }
  HxShapeFree(shape);
  state.SetBytesProcessed(state.iterations() * int64_t(b.size()));
}

void Lines(benchmark::internal::Benchmark *b) {
  for (long long z : {0, 1})
    for (long long n : {1000, 10000, 100000}) b->Args({n, z});
  b->ArgNames({"n", "z"});
}

}  // namespace

BENCHMARK(BM_GeometryFromText)->Apply(Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosWktReader)->Apply(Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeomFromShape)->Apply(Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosWkbReader)->Apply(Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeFromText)->Apply(Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeFromBinary)->Apply(Lines)->Unit(benchmark::kMicrosecond);
