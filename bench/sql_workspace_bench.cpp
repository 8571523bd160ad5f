// The server's verification and ring ordering on the session workspace
// beside the library routines they run and GEOSisValid, on one polygon of
// 10,000 outer vertices with 50 holes. Ring ordering starts each iteration
// from the flat ring list, copied in, for the library and the server alike.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "../server/sql3/oracle/mox_call.h"

namespace {

// Five timings share one polygon, built on first use by workload(). runVerify owns the timed loop
// and takes 0 as success, so each benchmark hands it a lambda that reduces its check to such a
// code. The three validity checks go over the same shape or geometry in each pass, while the two
// ordering runs first restore rings from pts, and so time that copy as well.
constexpr int64_t kCentre = int64_t{1} << 22;
constexpr double kRadius = 1 << 20;

struct Workload {
  std::vector<hxtest::Polygon> polys;
  std::vector<HxSimpleIntPoint> pts;
  ZuvContext *ctx = nullptr;
  HxShape *valid = nullptr; // verified once; verifies to itself
  HxShape *rings = nullptr; // refilled with the flat ring list
  hxtest::GeosContext geos;
  // Declared after geos because its deleter holds the context handle: members are destroyed in
  // reverse order, so the geometry goes while the context still exists.
  hxtest::GeosGeometry geometry{nullptr, {geos.get()}};

  Workload() {
    std::mt19937_64 rng(20233);
    hxtest::Polygon p = hxtest::starPolygon(rng, 800, 50, kCentre, kCentre, kRadius);
    p.outer = hxtest::wavyRing(rng, 10000, kCentre, kCentre, kRadius, 40);
    polys = {p};
    pts = hxtest::areaPoints(polys);
    ctx = ZUV_init_ctx(hxtest::standinSession().call);
    if (ctx == nullptr) std::abort();
    // make() sizes and fills a shape from pts, so it can only be called once areaPoints has run.
    valid = make();
    rings = make();
    geometry = hxtest::geosArea(geos.get(), polys);
  }
  HxShape *make() const {
    HxShape *s = nullptr;
    HxShapeCreate(nullptr, &s);
    HxsShapeAllocate(s, static_cast<int>(2 * pts.size()), 0, 0);
    refill(s);
    return s;
  }
  // Resets the count and the entity along with the coordinates, so a pass does not start from what
  // the previous ordering left there.
  void refill(HxShape *s) const {
    std::memcpy(s->points, pts.data(), pts.size() * sizeof pts[0]);
    s->numPoints = static_cast<int32_t>(pts.size());
    s->entity = HX_ENTITY_AREA;
  }
};

Workload &workload() {
  static Workload w;
  return w;
}

template <class Verify>
void runVerify(benchmark::State &state, Verify verify) {
  Workload &w = workload();
  for (auto _ : state) {
    const int rc = verify(w);
    if (rc != 0) state.SkipWithError("not valid");
    benchmark::DoNotOptimize(rc);
  }
}

void LibraryVerify(benchmark::State &state) { runVerify(state, [](Workload &w) { return HxsShapeVerify(w.valid); }); }
void ServerVerify(benchmark::State &state) { runVerify(state, [](Workload &w) { return Hx_ShapeVerify(w.ctx, w.valid); }); }
void GeosIsValid(benchmark::State &state) {
  // GEOS answers 1 for valid, 0 for invalid and 2 for an exception; the last two both become 1, a
  // failure to runVerify.
  runVerify(state, [](Workload &w) { return GEOSisValid_r(w.geos.get(), w.geometry.get()) == 1 ? 0 : 1; });
}
void LibraryParseOrder(benchmark::State &state) {
  runVerify(state, [](Workload &w) {
    w.refill(w.rings);
    const int rc = HxsParsePolys(w.rings);
    // Shells are ordered only after a parse that returned 0; otherwise the parse's own code is
    // passed on.
    return rc != 0 ? rc : HxsOrderShells(w.rings);
  });
}
void ServerParseOrder(benchmark::State &state) {
  runVerify(state, [](Workload &w) {
    w.refill(w.rings);
    const int rc = S_ParsePolys(w.ctx, w.rings, 1);
    return rc != 0 ? rc : S_OrderShells(w.ctx, w.rings);
  });
}
BENCHMARK(LibraryVerify)->Unit(benchmark::kMicrosecond);
BENCHMARK(ServerVerify)->Unit(benchmark::kMicrosecond);
BENCHMARK(GeosIsValid)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibraryParseOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(ServerParseOrder)->Unit(benchmark::kMicrosecond);

}  // namespace
