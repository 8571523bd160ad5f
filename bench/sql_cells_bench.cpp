// Gen_Cell_Array of a 1000-vertex star polygon over about 200 x 200 cells
// of grid 5000 (units 1), called as the agent calls it, beside GEOS
// answering GEOSPreparedIntersects for the same cells and the same
// sub-cells (the polygon prepared once; each test builds only its 5-point
// rectangle). GetFeature of a 100,000-point line, reported in collection
// appends per second (counter "appends").
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_numbers.hpp"
#include "../tests/support/standin_session.hpp"
#include "hxp_standin.h"
#include "hxs_coordref.h"
#include "hxs_shape.h"
#include "../server/sql3/oracle/mox_call.h"
#include "../server/sql3/oracle/mox_cell_array.h"
#include "../server/sql3/oracle/mox_feature.h"
#include "zuv_feature.h"

namespace {

// Side of a cell in system units. The star reaches at most 500,000 from its centre at 1,000,000,
// so its cells run from about 500,000 / 5000 = 100 to 1,500,000 / 5000 = 300 on each axis.
constexpr int64_t kGrid = 5000;

// The fixed seed makes every call return the same ring, which lets the timed call, the list of
// rectangles and the GEOS area be built separately and still agree.
hxtest::Polygon star() {
  std::mt19937_64 rng(48);
  return {hxtest::starRing(rng, 1000, 1'000'000, 1'000'000, 450'000, 500'000), {}};
}

// The stored bytes of an integer shape (units 1, origin 0).
std::vector<unsigned char> stored(const std::vector<HxSimpleIntPoint> &points, int16_t entity) {
  // The geometry library's allocator works on the handles of the program's
  // own session, which an entry point's call replaces with its own.
  OCISvcCtx *svc = nullptr;
  if (ociepgoe(hxtest::standinSession().call, &st_envhp, &svc, &st_errhp) != OCI_SUCCESS) std::abort();
  ZuvFeature f{};
  HxsShapeInit(nullptr, &f.shape);
  HxsShapeAllocate(&f.shape, static_cast<int>(points.size()), 0, 0);
  std::copy(points.begin(), points.end(), f.shape.points);
  f.shape.numPoints = static_cast<int32_t>(points.size());
  f.shape.entity = entity;
  // The buffer is sized from numPoints, so the count must be set before this line, and compression
  // needs the buffer in place.
  if (ZUV_comp_feature_alloc(&f, f.shape.numPoints, 0, 0) != 0 || ZUV_feature_compress(&f, 0) != 0) std::abort();
  // Copies the bytes out before the feature's buffer is freed below; the length is read only after
  // compression has run.
  std::vector<unsigned char> bytes(f.compressed, f.compressed + ZUV_get_compressed_buffer_size(&f));
  ZUV_comp_feature_free(&f);
  HxCoordRefFree(f.shape.coordRef);
  return bytes;
}

using hxtest::integerNumber;
using hxtest::realNumber;

// One entry-point call's arguments, the collections emptied between calls.
struct Args {
  OCINumber srid = integerNumber(1), zero = realNumber(0), one = realNumber(1), unread{};
  OCINumber numpts, entity, op = integerNumber(0), grid = realNumber(double(kGrid));
  OCINumber out[8]{};
  short inds[12]{};
  OCILobLocator *points = hxp_lob_create(HXP_BLOB);
  // Null at first, so the reset() in the constructor has nothing to free and only creates.
  OCIColl *colls[6] = {};
  // n and kind must describe the shape that was compressed into bytes, because the entry point
  // receives them as separate arguments beside the blob.
  Args(const std::vector<unsigned char> &bytes, int64_t n, int64_t kind) : numpts(integerNumber(n)), entity(integerNumber(kind)) {
    hxp_lob_set(points, bytes.data(), bytes.size());
    reset();
  }
  // Replaces all six collections with new, empty ones, so sizes read after a call count that call
  // alone.
  void reset() {
    for (OCIColl *&c : colls) {
      if (c) hxp_coll_free(c);
      c = hxp_coll_create(HXP_COLL_NUMBER);
    }
  }
  ~Args() {
    hxp_lob_free(points);
    for (OCIColl *c : colls) hxp_coll_free(c);
  }
};

// Passed with the indicator -1, which marks a null argument in OCI.
char kNoDescription[] = "";

// Runs the entry point once. The cells arrive in colls[0] as five numbers each and the sub-cells
// in colls[1] as seven each, which is what the divisions by 5 and 7 elsewhere rely on.
void cells(OCIExtProcContext *call, Args &a) {
  Gen_Cell_Array(call, &a.srid, &a.zero, &a.zero, &a.one, &a.zero, &a.one, &a.zero, &a.one, kNoDescription, -1,
                 &a.unread, &a.numpts, &a.entity, &a.zero, &a.zero, &a.zero, &a.zero, a.points, 0, &a.op, &a.zero,
                 &a.grid, &a.zero, &a.zero, &a.out[0], &a.inds[0], &a.colls[0], &a.inds[1], &a.out[1], &a.inds[2],
                 &a.colls[1], &a.unread, &a.out[2], &a.inds[3], &a.out[3], &a.inds[4], &a.out[4], &a.inds[5]);
}

// The session is declared before the call because the call is begun on it; the destructor ends
// them in the opposite order.
struct Call {
  hxp_session *session = hxp_session_begin("AL32UTF8");
  OCIExtProcContext *call = hxp_call_begin(session);
  ~Call() {
    hxp_call_end(call);
    hxp_session_end(session);
  }
};

void BM_gen_cell_array(benchmark::State &state) {
  const hxtest::Polygon p = star();
  const auto points = hxtest::areaPoints({p});
  const auto bytes = stored(points, HX_ENTITY_AREA);
  Call c;
  Args a(bytes, int64_t(points.size()), HX_ENTITY_AREA);
  size_t records = 0;
  for (auto _ : state) {
    // Freeing and creating the collections is kept out of the timing, so only the entry point is
    // measured.
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
    cells(c.call, a);
    // The entry point reports errors by raising them on the call context, not through a return
    // value.
    if (hxp_call_raised_count(c.call) != 0) state.SkipWithError(hxp_call_raised_text(c.call, 0));
    records = hxp_coll_size(a.colls[0]) / 5;
  }
  state.counters["cells"] = double(records);
  state.counters["subcells"] = double(hxp_coll_size(a.colls[1]) / 7);
}
BENCHMARK(BM_gen_cell_array)->Unit(benchmark::kMillisecond);

// The cells of the envelope, and the sub-cells of every cell ours lists as
// crossed by the boundary.
struct Workload {
  // Runs the entry point once, untimed, to learn which cells the boundary crosses, and so gives
  // GEOS its list of rectangles.
  std::vector<HxIntEnvelope> rects;
  Workload() {
    const hxtest::Polygon p = star();
    const auto points = hxtest::areaPoints({p});
    const auto bytes = stored(points, HX_ENTITY_AREA);
    Call c;
    Args a(bytes, int64_t(points.size()), HX_ENTITY_AREA);
    cells(c.call, a);
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = 0, y1 = 0;
    for (const HxSimpleIntPoint &q : points) {
      // A negative x cannot be a vertex of this star, whose coordinates start near 500,000, so
      // such entries must not pull the envelope down.
      if (q.x < 0) continue;
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    // Both ends are included: an envelope from 502,300 to 1,498,000 gives the cells 100 to 299.
    for (int64_t cx = x0 / kGrid; cx <= x1 / kGrid; ++cx)
      for (int64_t cy = y0 / kGrid; cy <= y1 / kGrid; ++cy)
        rects.push_back({cx * kGrid, cy * kGrid, cx * kGrid + kGrid, cy * kGrid + kGrid});
    // An eighth of a cell, 5000 / 8 = 625 units.
    const int64_t s = kGrid / 8;
    const size_t n = hxp_coll_size(a.colls[0]);
    for (size_t r = 0; r + 4 < n; r += 5) {
      auto value = [&](size_t i) { return int64_t(hxp_number_get(hxp_coll_number(a.colls[0], i, nullptr)).magnitude); };
      // The third number of a record is 1 for a cell crossed by the boundary; other cells add no
      // sub-cells.
      if (value(r + 2) != 1) continue;
      const int64_t cx = value(r), cy = value(r + 1);
      // The upper bound is included as well. Cell 100 gives sx from 800 to 808, nine values per
      // axis and 81 rectangles, the last column starting on the cell's far edge at 808 * 625 =
      // 505,000.
      for (int64_t sx = cx * kGrid / s; sx <= (cx * kGrid + kGrid) / s; ++sx)
        for (int64_t sy = cy * kGrid / s; sy <= (cy * kGrid + kGrid) / s; ++sy)
          rects.push_back({sx * s, sy * s, sx * s + s, sy * s + s});
    }
  }
};

void BM_geos_prepared_intersects(benchmark::State &state) {
  const Workload w;
  hxtest::GeosContext ctx;
  const hxtest::GeosGeometry area = hxtest::geosArea(ctx.get(), {star()});
  // The prepared geometry refers to area and does not own it, so it is destroyed by hand at the
  // end, before area and the context go out of scope.
  const GEOSPreparedGeometry *prepared = GEOSPrepare_r(ctx.get(), area.get());
  for (auto _ : state) {
    int hits = 0;
    for (const HxIntEnvelope &e : w.rects) {
      GEOSCoordSequence *s = GEOSCoordSeq_create_r(ctx.get(), 5, 2);
      // The corners run anticlockwise from the lower left, and the fifth point repeats the first
      // to close the ring.
      const double xs[5] = {double(e.xmin), double(e.xmax), double(e.xmax), double(e.xmin), double(e.xmin)};
      const double ys[5] = {double(e.ymin), double(e.ymin), double(e.ymax), double(e.ymax), double(e.ymin)};
      for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(ctx.get(), s, i, xs[i], ys[i]);
      GEOSGeometry *rect = GEOSGeom_createPolygon_r(ctx.get(), GEOSGeom_createLinearRing_r(ctx.get(), s), nullptr, 0);
      hits += GEOSPreparedIntersects_r(ctx.get(), prepared, rect);
      GEOSGeom_destroy_r(ctx.get(), rect);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["tests"] = double(w.rects.size());
  GEOSPreparedGeom_destroy_r(ctx.get(), prepared);
}
BENCHMARK(BM_geos_prepared_intersects)->Unit(benchmark::kMillisecond);

void BM_get_feature_100k(benchmark::State &state) {
  constexpr int kPoints = 100000;
  std::vector<HxSimpleIntPoint> points(kPoints);
  std::mt19937_64 rng(7);
  // x grows by 10 with every point, so no two points coincide, while y jumps at random between
  // 1000 and 100,999.
  for (int i = 0; i < kPoints; ++i) points[i] = {1000 + 10 * int64_t(i), 1000 + int64_t(rng() % 100000)};
  const auto bytes = stored(points, HX_ENTITY_LINE);
  Call c;
  Args a(bytes, kPoints, HX_ENTITY_LINE);
  int64_t appends = 0;
  for (auto _ : state) {
    state.PauseTiming();
    a.reset();
    state.ResumeTiming();
    GetFeature(c.call, &a.srid, &a.zero, &a.zero, &a.one, &a.zero, &a.one, &a.zero, &a.one, kNoDescription, -1,
               &a.unread, &a.numpts, &a.entity, a.points, 0, &a.out[0], &a.inds[0], &a.out[1], &a.out[2],
               &a.colls[0], &a.inds[1], &a.out[3], &a.colls[1], &a.inds[2], &a.out[4], &a.colls[2], &a.inds[3],
               &a.colls[3], &a.inds[4], &a.colls[4], &a.inds[5], &a.colls[5], &a.inds[6]);
    if (hxp_call_raised_count(c.call) != 0) state.SkipWithError(hxp_call_raised_text(c.call, 0));
    // Summed over all iterations, unlike the cell counts above, because kIsRate divides the total
    // by the elapsed time.
    appends += int64_t(hxp_coll_size(a.colls[0]) + hxp_coll_size(a.colls[2]) + hxp_coll_size(a.colls[3]));
  }
  state.counters["appends"] = benchmark::Counter(double(appends), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_get_feature_100k)->Unit(benchmark::kMillisecond);

}  // namespace
