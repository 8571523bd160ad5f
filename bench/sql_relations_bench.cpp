// The relation entry points through the agent beside GEOS on the same
// geometries: SpatialRelations2's intersects test of two 1000-vertex
// polygons, and of two five-point boxes (the fixed cost of a call), against
// reading both from WKB and GEOSIntersects, and one Test_Features call over
// 1,000 five-point candidates against reading the query and every
// candidate from WKB with a prepared intersects test, with a query of
// 1,000, 10,000 and 100,000 vertices. The memory-service allocations of a
// call are counted: the feature-set query is decoded and staged once, not
// once per candidate, and a relation test of small shapes takes none.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent.h"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;

std::string ring_text(int n, double cx, double cy, double radius) {
  std::string t = "POLYGON ((";
  char b[64];
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * M_PI * (i % n) / n, r = radius * (1 + 0.04 * std::sin(7 * a));
    std::snprintf(b, sizeof b, "%s%.3f %.3f", i ? ", " : "", cx + r * std::cos(a), cy + r * std::sin(a));
    t += b;
  }
  return t + "))";
}

std::string box_text(double x, double y, double w) {
  char b[160];
  std::snprintf(b, sizeof b, "POLYGON ((%.3f %.3f, %.3f %.3f, %.3f %.3f, %.3f %.3f, %.3f %.3f))", x, y, x + w, y,
                x + w, y + w, x, y + w, x, y);
  return b;
}

struct Geos {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSWKTReader *text = GEOSWKTReader_create_r(h);
  GEOSWKBReader *reader = GEOSWKBReader_create_r(h);
  GEOSWKBWriter *writer = GEOSWKBWriter_create_r(h);
  ~Geos() {
    GEOSWKTReader_destroy_r(h, text);
    GEOSWKBReader_destroy_r(h, reader);
    GEOSWKBWriter_destroy_r(h, writer);
    GEOS_finish_r(h);
  }
  std::string wkb(const std::string &wkt) {
    GEOSGeometry *g = GEOSWKTReader_read_r(h, text, wkt.c_str());
    size_t size = 0;
    unsigned char *bytes = GEOSWKBWriter_write_r(h, writer, g, &size);
    std::string out(reinterpret_cast<char *>(bytes), size);
    GEOSFree_r(h, bytes);
    GEOSGeom_destroy_r(h, g);
    return out;
  }
  GEOSGeometry *read(const std::string &wkb) {
    return GEOSWKBReader_read_r(h, reader, reinterpret_cast<const unsigned char *>(wkb.data()), wkb.size());
  }
};

const hxagent::Library &library() {
  static hxagent::Library lib(HX_LIBRARY_PATH);
  if (!lib.loaded()) {
    std::fprintf(stderr, "%s\n", lib.error().c_str());
    std::abort();
  }
  return lib;
}

// Origin -1000 and 1000 units a world unit, as the entry-point tests use.
hxagent::SpatialRef plain_ref() {
  hxagent::SpatialRef r;
  r.srid = 4;
  r.false_x = r.false_y = r.false_z = r.false_m = -1000;
  r.xy_units = r.z_units = r.m_units = 1000;
  return r;
}

// The stored form of the text, made by GeometryFromText.
GeometryIn stored(Session &s, const std::string &text) {
  Call call(s, "GeometryFromText");
  call.lob("text", text).indicator("text_ind", 0).spatial_ref("sr", plain_ref()).number("out.entity", 0)
      .indicator("out.points_ind", 0);
  if (!call.invoke(library()) || !call.raised().empty()) std::abort();
  GeometryIn g;
  g.numpts = call.out_integer("out.numpts").value_or(0);
  g.entity = call.out_integer("out.entity").value_or(-1);
  g.points = call.out_lob("out.points");
  return g;
}

const std::string kPolygon1 = ring_text(1000, 5000, 5000, 1000);
const std::string kPolygon2 = ring_text(1000, 6500, 5000, 1000);

void BM_SpatialRelations2Intersects(benchmark::State &state) {
  Session s;
  const GeometryIn g1 = stored(s, kPolygon1), g2 = stored(s, kPolygon2);
  for (auto _ : state) {
    Call call(s, "SpatialRelations2");
    call.number("relation", 1).spatial_ref("sr", plain_ref()).geometry("g1", g1).geometry("g2", g2)
        .indicator("matrix_ind", -1);
    call.invoke(library());
    if (call.out_integer("result") != 1) state.SkipWithError("not answered as intersecting");
  }
}
BENCHMARK(BM_SpatialRelations2Intersects);

void BM_GeosWkbIntersects(benchmark::State &state) {
  Geos geos;
  const std::string a = geos.wkb(kPolygon1), b = geos.wkb(kPolygon2);
  for (auto _ : state) {
    GEOSGeometry *x = geos.read(a), *y = geos.read(b);
    if (GEOSIntersects_r(geos.h, x, y) != 1) state.SkipWithError("not intersecting");
    GEOSGeom_destroy_r(geos.h, x);
    GEOSGeom_destroy_r(geos.h, y);
  }
}
BENCHMARK(BM_GeosWkbIntersects);

// The fixed cost of a call: two overlapping five-point boxes, 100 calls an
// iteration, so that pausing the timer around the database's building of
// the arguments weighs little.
const std::string kBox1 = box_text(4000, 4000, 30), kBox2 = box_text(4020, 4010, 30);
constexpr int kSmallCalls = 100;

void BM_SpatialRelations2SmallIntersects(benchmark::State &state) {
  Session s;
  const GeometryIn g1 = stored(s, kBox1), g2 = stored(s, kBox2);
  long long calls = 0, allocations = 0;
  for (auto _ : state) {
    // The arguments are the database's to build and to free.
    state.PauseTiming();
    std::vector<std::unique_ptr<Call>> batch;
    for (int i = 0; i < kSmallCalls; ++i) {
      batch.push_back(std::make_unique<Call>(s, "SpatialRelations2"));
      batch.back()->number("relation", 1).spatial_ref("sr", plain_ref()).geometry("g1", g1).geometry("g2", g2)
          .indicator("matrix_ind", -1);
    }
    const long long before = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
    state.ResumeTiming();
    for (auto &call : batch) call->invoke(library());
    state.PauseTiming();
    allocations += hxp_service_calls(HXP_SVC_MEMORY_ALLOC) - before;
    calls += kSmallCalls;
    for (auto &call : batch)
      if (call->out_integer("result") != 1) state.SkipWithError("not answered as intersecting");
    batch.clear();
    state.ResumeTiming();
  }
  state.counters["allocations_per_call"] = calls ? static_cast<double>(allocations) / calls : 0;
}
BENCHMARK(BM_SpatialRelations2SmallIntersects);

void BM_GeosWkbSmallIntersects(benchmark::State &state) {
  Geos geos;
  const std::string a = geos.wkb(kBox1), b = geos.wkb(kBox2);
  for (auto _ : state) {
    for (int i = 0; i < kSmallCalls; ++i) {
      GEOSGeometry *x = geos.read(a), *y = geos.read(b);
      if (GEOSIntersects_r(geos.h, x, y) != 1) state.SkipWithError("not intersecting");
      GEOSGeom_destroy_r(geos.h, x);
      GEOSGeom_destroy_r(geos.h, y);
    }
  }
}
BENCHMARK(BM_GeosWkbSmallIntersects);

// 1,000 boxes on a 40 x 25 lattice across the query polygon's envelope.
std::vector<std::string> candidate_texts() {
  std::vector<std::string> out;
  for (int i = 0; i < 1000; ++i) out.push_back(box_text(3800 + (i % 40) * 60.0, 3800 + (i / 40) * 100.0, 30));
  return out;
}

void BM_TestFeaturesIntersects(benchmark::State &state) {
  Session s;
  const GeometryIn query = stored(s, ring_text(static_cast<int>(state.range(0)), 5000, 5000, 1000));
  std::vector<std::int64_t> entities, counts, rids;
  std::vector<std::string> points;
  for (const std::string &t : candidate_texts()) {
    const GeometryIn g = stored(s, t);
    entities.push_back(g.entity);
    counts.push_back(g.numpts);
    points.push_back(g.points);
    rids.push_back(static_cast<std::int64_t>(rids.size()));
  }
  long long calls = 0, allocations = 0;
  std::int64_t kept = 0;
  for (auto _ : state) {
    // The collections are the database's to build and to free; the call
    // is timed.
    state.PauseTiming();
    std::optional<Call> held(std::in_place, s, "Test_Features");
    Call &call = *held;
    call.number("relation", 1).spatial_ref("sr", plain_ref()).number("q.numpts", query.numpts)
        .number("q.entity", query.entity).real("q.minx", 0).real("q.miny", 0).real("q.maxx", 0).real("q.maxy", 0)
        .lob("q.points", query.points).indicator("q.points_ind", 0).indicator("distance_ind", -1)
        .number("candidates", 1000).numbers("entities", entities).numbers("numpts", counts).blobs("points", points)
        .numbers("rids", rids);
    const long long before = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
    state.ResumeTiming();
    call.invoke(library());
    state.PauseTiming();
    allocations += hxp_service_calls(HXP_SVC_MEMORY_ALLOC) - before;
    ++calls;
    kept = call.out_integer("count").value_or(0);
    if (kept == 0) state.SkipWithError("nothing kept");
    held.reset();
    state.ResumeTiming();
  }
  state.counters["kept"] = static_cast<double>(kept);
  state.counters["allocations_per_call"] = calls ? static_cast<double>(allocations) / calls : 0;
  state.counters["allocations_per_candidate"] = calls ? static_cast<double>(allocations) / calls / 1000 : 0;
}
BENCHMARK(BM_TestFeaturesIntersects)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_GeosWkbPreparedIntersects(benchmark::State &state) {
  Geos geos;
  const std::string q = geos.wkb(ring_text(static_cast<int>(state.range(0)), 5000, 5000, 1000));
  std::vector<std::string> candidates;
  for (const std::string &t : candidate_texts()) candidates.push_back(geos.wkb(t));
  int kept = 0;
  for (auto _ : state) {
    GEOSGeometry *query = geos.read(q);
    const GEOSPreparedGeometry *prepared = GEOSPrepare_r(geos.h, query);
    kept = 0;
    for (const std::string &c : candidates) {
      GEOSGeometry *g = geos.read(c);
      kept += GEOSPreparedIntersects_r(geos.h, prepared, g) == 1;
      GEOSGeom_destroy_r(geos.h, g);
    }
    GEOSPreparedGeom_destroy_r(geos.h, prepared);
    GEOSGeom_destroy_r(geos.h, query);
  }
  state.counters["kept"] = kept;
}
BENCHMARK(BM_GeosWkbPreparedIntersects)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
