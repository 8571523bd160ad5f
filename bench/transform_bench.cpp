// Transform through the agent beside a composite of peers on the same
// polygon: a 10,000-vertex ring of 0.5 degrees about Paris in GCS_WGS_1984,
// moved into UTM zone 31N. The composite is PROJ's proj_trans_generic of
// the vertices, GEOS's intersection of the ring with the 1081-point
// densified world envelope and GEOSisValid of the projected polygon.
// Transform's decoding and encoding of the stored points come on top.
#include <benchmark/benchmark.h>
#include <geos_c.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "../tests/support/wgs84_systems.hpp"
#include "agent.h"

namespace {

constexpr int kVertices = 10000;

using hxtest::kUtm31Text;
using hxtest::kWgs84Text;

// The ring's vertices in degrees, closed, counter-clockwise.
std::vector<double> ring() {
  std::vector<double> xy;
  for (int i = 0; i < kVertices; ++i) {
    const double a = 2 * std::numbers::pi * i / kVertices;
    const double r = 0.5 + 0.05 * std::sin(17 * a);
    xy.insert(xy.end(), {2.35 + r * std::cos(a), 48.85 + r * std::sin(a)});
  }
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

GEOSGeometry *polygon(GEOSContextHandle_t h, const std::vector<double> &xy) {
  GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(xy.size() / 2), 2);
  for (unsigned i = 0; i < xy.size() / 2; ++i)
    GEOSCoordSeq_setXY_r(h, seq, i, xy[2 * i], xy[2 * i + 1]);
  return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// The world envelope walked at one-degree steps: 1080 points and the
// closing one.
std::vector<double> densified_world() {
  std::vector<double> xy;
  for (int i = 0; i < 360; ++i) xy.insert(xy.end(), {-180.0 + i, -90.0});
  for (int i = 0; i < 180; ++i) xy.insert(xy.end(), {180.0, -90.0 + i});
  for (int i = 0; i < 360; ++i) xy.insert(xy.end(), {180.0 - i, 90.0});
  for (int i = 0; i < 180; ++i) xy.insert(xy.end(), {-180.0, 90.0 - i});
  xy.insert(xy.end(), {xy[0], xy[1]});
  return xy;
}

void BM_ProjGeosComposite(benchmark::State &state) {
  PJ_CONTEXT *ctx = proj_context_create();
  PJ *pj = proj_create(ctx,
                       "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
                       "+step +proj=utm +zone=31 +ellps=WGS84");
  GEOSContextHandle_t h = GEOS_init_r();
  const std::vector<double> lonlat = ring();
  GEOSGeometry *world = polygon(h, densified_world());
  std::vector<double> xy(lonlat.size());
  for (auto _ : state) {
    GEOSGeometry *g = polygon(h, lonlat);
    GEOSGeometry *inside = GEOSIntersection_r(h, g, world);
    std::copy(lonlat.begin(), lonlat.end(), xy.begin());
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
  GEOSGeom_destroy_r(h, world);
  GEOS_finish_r(h);
  proj_destroy(pj);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjGeosComposite)->Unit(benchmark::kMillisecond);

}  // namespace
