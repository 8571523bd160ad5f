// Transform through the agent beside a composite of peers on the same
// polygon: a 10,000-vertex ring of 0.5 degrees about Paris in GCS_WGS_1984,
// moved into UTM zone 31N. The composite is PROJ's proj_trans_generic of
// the vertices, GEOS's intersection of the ring with the 1081-point
// densified world envelope and GEOSisValid of the projected polygon.
// Transform's decoding and encoding of the stored points come on top.
//
// One-point Transforms per call between two datums, by an equations method
// and by NTv2 grids of 83 KB, 318 KB and 3.3 MB (proj-data's files under a
// temporary data home): a grid is read once per process, so a call with a
// grid costs about what the equations method costs.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <proj.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "../tests/support/wgs84_systems.hpp"
#include "agent.h"

namespace {

// ring() feeds both sides of the large comparison: printed as text for the agent, and as raw
// doubles for PROJ and GEOS. The agent benchmarks first store their geometry through
// GeometryFromText, outside the timed loop, then build and invoke a new Transform call in each
// pass, so building the arguments is timed too. The one-point runs also set up a temporary data
// home before the first call and take it down after the last.
constexpr int kVertices = 10000;

using hxtest::kUtm31Text;
using hxtest::kWgs84Text;

// The ring's vertices in degrees, closed, counter-clockwise.
std::vector<double> ring() {
  std::vector<double> xy;
  for (int i = 0; i < kVertices; ++i) {
    // The radius swings between 0.45 and 0.55 degrees in 17 waves. At i = 0 the angle is 0 and the
    // radius 0.5, which gives the vertex (2.85, 48.85).
    const double a = 2 * std::numbers::pi * i / kVertices;
    const double r = 0.5 + 0.05 * std::sin(17 * a);
    xy.insert(xy.end(), {2.35 + r * std::cos(a), 48.85 + r * std::sin(a)});
  }
  // Repeats the first vertex exactly, making 10,001 pairs. The braced list copies both values
  // before insert can reallocate the vector they come from.
  xy.insert(xy.end(), {xy[0], xy[1]});
  return xy;
}

void BM_TransformThroughAgent(benchmark::State &state) {
  hxagent::Library library(HX_LIBRARY_PATH);
  if (!library.loaded()) {
    state.SkipWithError("library not loaded");
    return;
  }
  const std::vector<double> xy = ring();
  std::string text = "POLYGON ((";
  char buffer[64];
  for (size_t i = 0; i < xy.size(); i += 2) {
    std::snprintf(buffer, sizeof buffer, "%s%.9f %.9f", i == 0 ? "" : ", ", xy[i], xy[i + 1]);
    text += buffer;
  }
  text += "))";
  const hxagent::SpatialRef wgs = hxtest::spatial_ref(kWgs84Text, -400, 1e9),
                            utm = hxtest::spatial_ref(kUtm31Text, -5123200, 10000);
  hxagent::Session session;
  hxagent::Call in(session, "GeometryFromText");
  in.lob("text", text)
      .indicator("text_ind", 0)
      .spatial_ref("sr", wgs)
      .number("out.entity", 0)
      .indicator("out.points_ind", 0);
  in.invoke(library);
  if (!in.raised().empty()) {
    state.SkipWithError("not stored");
    return;
  }
  const std::int64_t numpts = in.out_integer("out.numpts").value_or(0);
  const std::int64_t entity = in.out_integer("out.entity").value_or(0);
  const std::string points = in.out_lob("out.points");
  for (auto _ : state) {
    hxagent::Call move(session, "Transform");
    move.number("code", 0)
        .spatial_ref("sr1", wgs)
        .spatial_ref("sr2", utm)
        .number("numpts", numpts)
        .number("entity", entity)
        .lob("points", points)
        .indicator("points_ind", 0)
        .indicator("out.points_ind", 0);
    move.invoke(library);
    if (!move.raised().empty()) state.SkipWithError("Transform raised");
    benchmark::DoNotOptimize(move.out_integer("out.numpts"));
  }
  state.counters["vertices"] = static_cast<double>(numpts);
}
BENCHMARK(BM_TransformThroughAgent)->Unit(benchmark::kMillisecond);

struct OnePoint {
  const char *what;
  int code, from, to;
  const char *text;
};
// The first and third rows share systems and point and differ only in the method code, so their
// times compare an equations method with a grid directly.
const OnePoint kOnePoint[] = {
    {"equations (EPSG 1566)", 1566, 4272, 4167, "POINT (172 -41)"},
    {"BETA2007 83 KB (EPSG 15948)", 15948, 4314, 4258, "POINT (9.25 51.75)"},
    {"nzgd2kgrid0005 318 KB (EPSG 1568)", 1568, 4272, 4167, "POINT (172 -41)"},
    {"CHENyx06 3.3 MB (EPSG 7673)", 7673, 4149, 4151, "POINT (7.4386 46.9511)"},
};

// A geographic system's description as the agent's library writes it.
std::string gcs_text(const hxagent::Library &library, int code) {
  auto make = reinterpret_cast<void *(*)(int)>(library.symbol("qv_factory_geogcs"));
  auto text = reinterpret_cast<int (*)(void *, int, int, char *)>(library.symbol("qv_coordsys_to_string_len"));
  auto del = reinterpret_cast<void (*)(void *)>(library.symbol("qv_coordsys_del"));
  // An empty string comes back when a symbol is absent, the factory yields null or the writer
  // returns non-zero.
  if (!make || !text || !del) return {};
  void *cs = make(code);
  if (!cs) return {};
  std::vector<char> buffer(8192);
  const bool ok = text(cs, 0, static_cast<int>(buffer.size()), buffer.data()) == 0;
  del(cs);
  return ok ? buffer.data() : std::string();
}

void BM_OnePointTransform(benchmark::State &state) {
  const OnePoint &c = kOnePoint[state.range(0)];
  state.SetLabel(c.what);
  hxagent::Library library(HX_LIBRARY_PATH);
  auto set_home = reinterpret_cast<void (*)(const char *)>(library.symbol("qv_datahome_setdir"));
  if (!library.loaded() || !set_home) {
    state.SkipWithError("library not loaded");
    return;
  }
  namespace fs = std::filesystem;
  // The process id in the name keeps two concurrent runs from removing each other's directory.
  const fs::path home = fs::temp_directory_path() / ("transform_bench_" + std::to_string(getpid()));
  fs::create_directories(home / "ntv2");
  std::error_code ignored;
  // The third link also changes letter case, which makes a different name on a case-sensitive file
  // system. Link errors are ignored, and creating a link does not check that its target exists.
  for (auto [file, name] : {std::pair{"BETA2007.gsb", "BETA2007.gsb"}, {"nzgd2kgrid0005.gsb", "nzgd2kgrid0005.gsb"},
                            {"CHENYX06_etrs.gsb", "CHENyx06_ETRS.gsb"}})
    fs::create_symlink(fs::path("/usr/share/proj") / file, home / "ntv2" / name, ignored);
  set_home(home.c_str());
  // Both systems get the same origin and scale; only their descriptions differ.
  hxagent::SpatialRef from = hxtest::spatial_ref("", -400, 1e9), to = from;
  from.description = gcs_text(library, c.from);
  to.description = gcs_text(library, c.to);
  hxagent::Session session;
  hxagent::Call in(session, "GeometryFromText");
  in.lob("text", c.text).indicator("text_ind", 0).spatial_ref("sr", from).number("out.entity", 0);
  in.indicator("out.points_ind", 0);
  in.invoke(library);
  const std::int64_t numpts = in.out_integer("out.numpts").value_or(0);
  const std::int64_t entity = in.out_integer("out.entity").value_or(0);
  const std::string points = in.out_lob("out.points");
  for (auto _ : state) {
    hxagent::Call move(session, "Transform");
    move.number("code", c.code).spatial_ref("sr1", from).spatial_ref("sr2", to);
    move.number("numpts", numpts).number("entity", entity).lob("points", points);
    move.indicator("points_ind", 0).indicator("out.points_ind", 0);
    move.invoke(library);
    if (!move.raised().empty()) {
      state.SkipWithError(move.raised()[0].text.c_str());
      // Leaves the loop rather than the function, so the data home is still reset and removed
      // below.
      break;
    }
    benchmark::DoNotOptimize(move.out_integer("out.numpts"));
  }
  // Reset before the directory is deleted, so the library is not left pointing at a path that is
  // gone.
  set_home(nullptr);
  fs::remove_all(home, ignored);
}
// The range is the index into kOnePoint, so a new row there needs a wider range here.
BENCHMARK(BM_OnePointTransform)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

GEOSGeometry *polygon(GEOSContextHandle_t h, const std::vector<double> &xy) {
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(xy.size() / 2), 2);
  for (unsigned i = 0; i < xy.size() / 2; ++i)
    GEOSCoordSeq_setXY_r(h, seq, i, xy[2 * i], xy[2 * i + 1]);
  // The ring takes over the sequence and the polygon takes over the ring, so callers destroy only
  // the polygon. GEOS requires the ring to be closed, which is why both point builders repeat
  // their first point.
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// The world envelope walked at one-degree steps: 1080 points and the
// closing one.
std::vector<double> densified_world() {
  std::vector<double> xy;
  // Each side stops one step short of its corner, which the next side then supplies: this one ends
  // at (179, -90) and the next starts at (180, -90). No corner is doubled.
  for (int i = 0; i < 360; ++i) xy.insert(xy.end(), {-180.0 + i, -90.0});
  for (int i = 0; i < 180; ++i) xy.insert(xy.end(), {180.0, -90.0 + i});
  for (int i = 0; i < 360; ++i) xy.insert(xy.end(), {180.0 - i, 90.0});
  for (int i = 0; i < 180; ++i) xy.insert(xy.end(), {-180.0, 90.0 - i});
  xy.insert(xy.end(), {xy[0], xy[1]});
  return xy;
}

void BM_ProjGeosComposite(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  // The utm step expects radians, hence the conversion from degrees ahead of it.
  PJ *pj = proj_create(ctx,
                       "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                       "+step +proj=utm +zone=31 +ellps=WGS84");
  GEOSContextHandle_t h = GEOS_init_r();
  const std::vector<double> lonlat = ring();
  GEOSGeometry *world = polygon(h, densified_world());
  std::vector<double> xy(lonlat.size());
  for (auto _ : state) {
    GEOSGeometry *g = polygon(h, lonlat);
    // Run for its cost alone: the ring lies well within the world envelope, and the projection
    // below starts from lonlat, not from this result.
    GEOSGeometry *inside = GEOSIntersection_r(h, g, world);
    // PROJ overwrites the array in place, so each pass needs fresh degrees; otherwise the second
    // would project metres.
    std::copy(lonlat.begin(), lonlat.end(), xy.begin());
    // x and y are interleaved, so each is read at a stride of 16 bytes, with y starting one double
    // later. n is 10,001, the closing point included.
    const size_t n = xy.size() / 2, stride = 2 * sizeof(double);
    proj_trans_generic(pj, PJ_FWD, xy.data(), stride, n, xy.data() + 1, stride, n, nullptr, 0, 0,
                       nullptr, 0, 0);
    GEOSGeometry *projected = polygon(h, xy);
    benchmark::DoNotOptimize(GEOSisValid_r(h, projected));
    GEOSGeom_destroy_r(h, projected);
    GEOSGeom_destroy_r(h, inside);
    GEOSGeom_destroy_r(h, g);
  }
  state.counters["vertices"] = kVertices;
  // Geometry and projection are destroyed before the contexts they were created in.
  GEOSGeom_destroy_r(h, world);
  GEOS_finish_r(h);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjGeosComposite)->Unit(benchmark::kMillisecond);

}  // namespace
