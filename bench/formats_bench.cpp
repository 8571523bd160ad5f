// Byte-order primitives against a plain memcpy of the same bytes: one
// block copy in the host's order, reversal in place otherwise. Well-known
// binary of a valid 1000-vertex polygon (16,013 bytes) against GEOS's
// reader and writer, with rows for the reader's conversion alone and for
// its verification alone, and for the writer's joined-ring test; the shape
// binary record of the same polygon read and written beside them.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstring>
#include <random>
#include <vector>

#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_binary.h"
#include "hx_wkb.h"
#include "hxs_constructive.h"
#include "hxs_convert.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "qv_util.h"
#include "../server/sql3/oracle/mox_globals.h"

namespace {

constexpr int kCount = 1 << 20;

struct Data {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(8 * kCount, 0x3F);
  std::vector<double> out = std::vector<double>(kCount);
};

void BM_Memcpy(benchmark::State &state) {
  Data d;
  for (auto _ : state) {
    std::memcpy(d.out.data(), d.bytes.data(), d.bytes.size());
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.bytes.size()));
}

void getDoubles(benchmark::State &state, bool reversed) {
  Data d;
  const int host = qv_is_little_endian() ? 1 : 0;
  const int order = reversed ? 1 - host : host;
  for (auto _ : state) {
    unsigned char *cursor = d.bytes.data();
    benchmark::DoNotOptimize(HxGetDouble(&cursor, order, kCount, d.out.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(d.bytes.size()));
}

void BM_GetDoubleHostOrder(benchmark::State &state) { getDoubles(state, false); }
void BM_GetDoubleReversed(benchmark::State &state) { getDoubles(state, true); }

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_GetDoubleHostOrder);
BENCHMARK(BM_GetDoubleReversed);

// One ring of n points (n - 1 vertices and the closing repeat) in a
// reference of millimetres, its WKB, and the same bytes in GEOS.
struct WkbWorkload {
  HxCoordRef ref;
  HxShape *shape = nullptr;  // the polygon, verified
  HxShape *target = nullptr; // reused by the reader
  std::vector<unsigned char> wkb;
  std::vector<HxSimplePoint> world;
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSWKBReader *reader = GEOSWKBReader_create_r(geos);
  GEOSWKBWriter *writer = GEOSWKBWriter_create_r(geos);
  GEOSGeometry *geometry = nullptr;

  explicit WkbWorkload(int n = 1000) {
    hxtest::standinSession();
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, -1000, -1000, 1000);
    std::mt19937_64 rng(1000);
    const hxtest::Run ring = hxtest::wavyRing(rng, n - 1, int64_t{1} << 30, int64_t{1} << 30, 1 << 28, 1 << 18);
    HxShapeCreate(&ref, &shape);
    HxShapeCreate(&ref, &target);
    HxsShapeAllocate(shape, static_cast<int>(ring.size()), 0, 0);
    std::memcpy(shape->points, ring.data(), ring.size() * sizeof ring[0]);
    shape->numPoints = static_cast<int32_t>(ring.size());
    shape->entity = HX_ENTITY_AREA;
    HxsShapeVerify(shape);
    int size = 0;
    HxShapeGetWkbSize(shape, &size);
    wkb.resize(static_cast<size_t>(size));
    HxShapeToWkb(shape, size, &size, wkb.data());
    world.resize(ring.size());
    std::memcpy(world.data(), wkb.data() + 13, world.size() * sizeof(HxSimplePoint));
    geometry = GEOSWKBReader_read_r(geos, reader, wkb.data(), wkb.size());
  }
};

WkbWorkload &wkbWorkload() {
  static WkbWorkload w;
  return w;
}

// The workload of the benchmark's vertex count (range 0).
WkbWorkload &wkbWorkload(const benchmark::State &state) {
  static WkbWorkload *sized[3] = {};
  const int n = static_cast<int>(state.range(0));
  const int at = n <= 1000 ? 0 : n <= 10000 ? 1 : 2;
  if (sized[at] == nullptr) sized[at] = new WkbWorkload(n);
  return *sized[at];
}

void BM_WkbRead(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload(state);
  int code = 0;
  for (auto _ : state) benchmark::DoNotOptimize(HxShapeFromWkbLen(w.wkb.data(), w.wkb.size(), &code, w.target));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.wkb.size()));
}

void BM_WkbReadGeos(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload(state);
  for (auto _ : state) {
    GEOSGeometry *g = GEOSWKBReader_read_r(w.geos, w.reader, w.wkb.data(), w.wkb.size());
    benchmark::DoNotOptimize(g);
    GEOSGeom_destroy_r(w.geos, g);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.wkb.size()));
}

// The reader's conversion of the ring's doubles into system units.
void BM_WkbReadConversionOnly(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
  std::vector<HxSimpleIntPoint> out(w.world.size());
  for (auto _ : state)
    benchmark::DoNotOptimize(HxsSimplePointsToSystem(&w.ref, static_cast<int>(w.world.size()), w.world.data(), nullptr,
                                                     nullptr, out.data(), nullptr, nullptr));
}

// The reader's verification of the ring as read (already in order).
void BM_WkbReadVerificationOnly(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
  HxShape *copy = nullptr;
  HxShapeCreate(&w.ref, &copy);
  for (auto _ : state) {
    state.PauseTiming();
    HxShapeDuplicate(w.shape, copy);
    state.ResumeTiming();
    benchmark::DoNotOptimize(HxsShapeVerify(copy));
  }
  HxShapeFree(copy);
}

void BM_WkbWrite(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload(state);
  std::vector<unsigned char> out(w.wkb.size());
  int size = 0;
  for (auto _ : state) benchmark::DoNotOptimize(HxShapeToWkb(w.shape, static_cast<int>(out.size()), &size, out.data()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.wkb.size()));
}

void BM_WkbWriteGeos(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload(state);
  size_t size = 0;
  for (auto _ : state) {
    unsigned char *b = GEOSWKBWriter_write_r(w.geos, w.writer, w.geometry, &size);
    benchmark::DoNotOptimize(b);
    GEOSFree_r(w.geos, b);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.wkb.size()));
}

// The writer's test for joined rings, which every area pays.
void BM_WkbWriteJoinedRingTestOnly(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
  for (auto _ : state) benchmark::DoNotOptimize(HxShapeHasJoinedRings(w.shape));
}

// The same polygon as a shape binary record, read into the reused shape
// (ring ordering and verification included) and written back.
std::vector<unsigned char> shapeBinary(WkbWorkload &w) {
  int size = 0;
  HxShapeGetBinarySize(w.shape, &size);
  std::vector<unsigned char> record(static_cast<size_t>(size));
  HxShapeToBinary(w.shape, size, &size, record.data());
  return record;
}

void BM_ShapeBinaryRead(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
  const std::vector<unsigned char> record = shapeBinary(w);
  int code = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(HxShapeFromBinaryLen(record.data(), record.size(), &code, w.target));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.size()));
}

void BM_ShapeBinaryWrite(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
  std::vector<unsigned char> out(shapeBinary(w).size());
  int size = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(HxShapeToBinary(w.shape, static_cast<int>(out.size()), &size, out.data()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(out.size()));
}

BENCHMARK(BM_WkbRead)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_WkbReadGeos)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_WkbReadConversionOnly);
BENCHMARK(BM_WkbReadVerificationOnly);
BENCHMARK(BM_WkbWrite)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_WkbWriteGeos)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_WkbWriteJoinedRingTestOnly);
BENCHMARK(BM_ShapeBinaryRead);
BENCHMARK(BM_ShapeBinaryWrite);

}  // namespace
