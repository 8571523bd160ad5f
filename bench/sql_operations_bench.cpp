// ST_Boundary of a 10,000-part multiline by the SQL layer's routine beside
// GEOSBoundary on the same lines, and the fixed cost of one Geom_Operation
// call through the agent harness (context, spatial reference, decode,
// operation, encode) on a 5-point area in UTM, beside the harness calling
// the version probe, whose time the difference leaves out.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../platform/agent/agent.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "../tests/support/wgs84_systems.hpp"
#include "../server/sql3/oracle/mox_boundary.h"
#include "hx_shape.h"
#include "hx_shape_flags.h"
#include "hxs_shape.h"

namespace {

constexpr int kParts = 10000;

// Parts of two or three points whose ends fall on a coarse lattice, so
// that many ends are shared by two, three or more parts.
struct Lines {
  std::vector<hxtest::Run> parts;
  std::vector<HxSimpleIntPoint> points;
  HxShape *shape = nullptr;
  HxShape *result = nullptr;
  hxtest::GeosContext geos;
  hxtest::GeosGeometry geometry{nullptr, {geos.get()}};

  Lines() {
    hxtest::standinSession();
    std::mt19937_64 rng(4610);
    std::uniform_int_distribution<int64_t> node(0, 300), jitter(1, 999);
    for (int k = 0; k < kParts; ++k) {
      const HxSimpleIntPoint a{node(rng) * 1000, node(rng) * 1000}, b{node(rng) * 1000, node(rng) * 1000};
      if (a.x == b.x && a.y == b.y) {
        --k;
        continue;
      }
      hxtest::Run r{a};
      if (k % 2 == 0) r.push_back({(a.x + b.x) / 2 + jitter(rng), (a.y + b.y) / 2 + jitter(rng)});
      r.push_back(b);
      parts.push_back(r);
    }
    points = hxtest::linePoints(parts);
    if (HxShapeCreate(nullptr, &shape) != 0 || HxShapeCreate(nullptr, &result) != 0) std::abort();
    if (HxsShapeAllocate(shape, static_cast<int>(points.size()), 0, 0) != 0) std::abort();
    std::copy(points.begin(), points.end(), shape->points);
    shape->numPoints = static_cast<int32_t>(points.size());
    shape->entity = HX_ENTITY_LINE | HX_ENTITY_MULTIPART;
    geometry = hxtest::geosLine(geos.get(), parts);
  }
};

Lines &lines() {
  static Lines l;
  return l;
}

void BM_Boundary_Ours(benchmark::State &state) {
  Lines &l = lines();
  for (auto _ : state) {
    if (YqSqlShapeGenerateBoundary(nullptr, l.shape, l.result) != 0) state.SkipWithError("boundary failed");
    benchmark::DoNotOptimize(l.result->numPoints);
  }
  state.counters["points"] = l.result->numPoints;
}
BENCHMARK(BM_Boundary_Ours)->Unit(benchmark::kMicrosecond);

void BM_Boundary_Geos(benchmark::State &state) {
  Lines &l = lines();
  int n = 0;
  for (auto _ : state) {
    GEOSGeometry *b = GEOSBoundary_r(l.geos.get(), l.geometry.get());
    n = GEOSGetNumGeometries_r(l.geos.get(), b);
    GEOSGeom_destroy_r(l.geos.get(), b);
  }
  state.counters["points"] = n;
}
BENCHMARK(BM_Boundary_Geos)->Unit(benchmark::kMicrosecond);

struct AgentCall {
  hxagent::Library library{HX_LIBRARY_PATH};
  hxagent::Session session;
  hxagent::SpatialRef sr;
  hxagent::GeometryIn area;

  AgentCall() {
    if (!library.loaded()) std::abort();
    sr.srid = 32631;
    sr.false_x = -5120900;
    sr.false_y = -9998100;
    sr.xy_units = 10000;
    sr.description = hxtest::kUtm31Text;
    hxagent::Call in(session, "GeometryFromText");
    in.lob("text", "POLYGON ((500000 5000000, 500100 5000000, 500100 5000100, 500000 5000100, 500000 5000000))")
        .indicator("text_ind", 0).spatial_ref("sr", sr).number("out.entity", 0).indicator("out.points_ind", 0);
    if (!in.invoke(library) || !in.raised().empty()) std::abort();
    area.numpts = in.out_integer("out.numpts").value_or(0);
    area.entity = in.out_integer("out.entity").value_or(0);
    area.points = in.out_lob("out.points");
  }
};

AgentCall &agentCall() {
  static AgentCall a;
  return a;
}

void BM_GeomOperation_Boundary_FivePointArea(benchmark::State &state) {
  AgentCall &a = agentCall();
  for (auto _ : state) {
    hxagent::Call call(a.session, "Geom_Operation");
    call.number("operation", 15).spatial_ref("sr", a.sr).geometry("g", a.area).indicator("out.points_ind", 0);
    if (!call.invoke(a.library) || !call.raised().empty()) state.SkipWithError("Geom_Operation raised");
  }
}
BENCHMARK(BM_GeomOperation_Boundary_FivePointArea)->Unit(benchmark::kMicrosecond);

// The harness's own cost of a call: the argument list built and one entry
// point called.
void BM_Harness_VersionProbe(benchmark::State &state) {
  AgentCall &a = agentCall();
  for (auto _ : state) {
    hxagent::Call call(a.session, "getVersion");
    call.integer("n", 0);
    if (!call.invoke(a.library)) state.SkipWithError("no version probe");
  }
}
BENCHMARK(BM_Harness_VersionProbe)->Unit(benchmark::kMicrosecond);

}  // namespace
