// Byte-order primitives against a plain memcpy of the same bytes: one
// block copy in the host's order, reversal in place otherwise. Well-known
// binary of a valid 1000-vertex polygon (16,013 bytes) against GEOS's
// reader and writer, with rows for the reader's conversion alone and for
// its verification alone, and for the writer's joined-ring test.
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

// One ring of 1000 points (999 vertices and the closing repeat) in a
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

  WkbWorkload() {
    hxtest::standinSession();
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, -1000, -1000, 1000);
    std::mt19937_64 rng(1000);
    const hxtest::Run ring = hxtest::wavyRing(rng, 999, int64_t{1} << 30, int64_t{1} << 30, 1 << 28, 1 << 18);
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

void BM_WkbRead(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
  int code = 0;
  for (auto _ : state) benchmark::DoNotOptimize(HxShapeFromWkbLen(w.wkb.data(), w.wkb.size(), &code, w.target));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.wkb.size()));
}

void BM_WkbReadGeos(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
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
  WkbWorkload &w = wkbWorkload();
  std::vector<unsigned char> out(w.wkb.size());
  int size = 0;
  for (auto _ : state) benchmark::DoNotOptimize(HxShapeToWkb(w.shape, static_cast<int>(out.size()), &size, out.data()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w.wkb.size()));
}

void BM_WkbWriteGeos(benchmark::State &state) {
  WkbWorkload &w = wkbWorkload();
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

BENCHMARK(BM_WkbRead);
BENCHMARK(BM_WkbReadGeos);
BENCHMARK(BM_WkbReadConversionOnly);
BENCHMARK(BM_WkbReadVerificationOnly);
BENCHMARK(BM_WkbWrite);
BENCHMARK(BM_WkbWriteGeos);
BENCHMARK(BM_WkbWriteJoinedRingTestOnly);

}  // namespace
