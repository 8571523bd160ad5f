// The distance search beside GEOSDistance on the same integer shapes: two
// separated 1000-vertex star polygons, and (containment set) a small star
// inside a large one, where the boundaries are searched before the
// containment test. The spheroid search on the separated pair laid out in
// degrees has no peer here and is reported alone.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cstring>
#include <random>
#include <vector>

#include "../server/sql3/oracle/mox_globals.h"
#include "../tests/qv/src/engine/kinds/crs_texts.h"
#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "hx_shape.h"
#include "hxs_proximity.h"
#include "hxs_shape.h"

namespace {

// Times the internal distance search and GEOSDistance on pairs of stars. The static Workload
// builds three pairs at the first use, and pairOf picks one by Case for both sides. Each Pair
// holds its polygons twice, as shapes for our search and as GEOS areas. The degree pair goes
// through HxsProximityLU instead of HxsProximity and is not registered for GEOS.
constexpr int kVertices = 1000;

struct Pair {
  HxShape *a = nullptr, *b = nullptr;
  hxtest::GeosGeometry ga, gb;
  Pair(hxtest::GeosContext &geos, const hxtest::Polygon &pa, const hxtest::Polygon &pb, HxCoordRef *ref)
      : ga(hxtest::geosArea(geos.get(), {pa})), gb(hxtest::geosArea(geos.get(), {pb})) {
    a = make(pa, ref);
    b = make(pb, ref);
  }
  // Fills the shape by hand and, unlike a generated shape, does not verify it. The raw copy needs
  // HxSimpleIntPoint's layout on both sides.
  static HxShape *make(const hxtest::Polygon &p, HxCoordRef *ref) {
    HxShape *s = nullptr;
    HxShapeCreate(ref, &s);
    HxsShapeAllocate(s, static_cast<int>(p.outer.size()), 0, 0);
    std::memcpy(s->points, p.outer.data(), p.outer.size() * sizeof p.outer[0]);
    s->numPoints = static_cast<int32_t>(p.outer.size());
    s->entity = HX_ENTITY_AREA;
    return s;
  }
};

struct Workload {
  hxtest::GeosContext geos;
  HxCoordRef planar{}, geographic{};
  Pair *separated = nullptr, *nested = nullptr, *degrees = nullptr;

  Workload() {
    hxtest::standinSession();
    // The reference is a zeroed struct held in the workload, so it is activated before its grid is
    // set, and both have to happen before a pair is made with it.
    MoxActivateCoordRef(&planar);
    HxCoordRefSetXY(&planar, 0, 0, 1);
    std::mt19937_64 rng(5124);
    const int64_t c = int64_t{1} << 24;
    const double r = 1 << 22;
    const hxtest::Polygon left{hxtest::starRing(rng, kVertices, c, c, 0.8 * r, r), {}};
    const hxtest::Polygon right{hxtest::starRing(rng, kVertices, c + 3 * static_cast<int64_t>(r), c, 0.8 * r, r), {}};
    const hxtest::Polygon inner{hxtest::starRing(rng, kVertices, c, c, 0.2 * r, 0.3 * r), {}};
    separated = new Pair(geos, left, right, &planar);
    nested = new Pair(geos, inner, left, &planar);
    // The separated pair in degrees: about 4 degrees across near 45N.
    MoxActivateCoordRef(&geographic);
    HxCoordRefSetXY(&geographic, -400, -400, 1e9);
    // Takes the polygon by value, so left and right stay in planar units. A radius of r becomes
    // one degree: x = c + r gives (10 + 1 + 400) * 1e9 = 411,000,000,000, which is 11 degrees on a
    // grid that starts at -400. The right star's centre, 3r away, lands on 13 degrees.
    const auto toDegrees = [&](hxtest::Polygon p) {
      for (HxSimpleIntPoint &v : p.outer)
        v = {static_cast<int64_t>((10.0 + (v.x - c) / r + 400) * 1e9), static_cast<int64_t>((45.0 + (v.y - c) / r + 400) * 1e9)};
      return p;
    };
    degrees = new Pair(geos, toDegrees(left), toDegrees(right), &geographic);
    // The description is set through each shape's own coordRef, after the pair exists.
    HxCoordRefSetByDescription(degrees->a->coordRef, HX_GCS_WGS84);
    HxCoordRefSetByDescription(degrees->b->coordRef, HX_GCS_WGS84);
  }
};

Workload &workload() {
  static Workload w;
  return w;
}

enum Case { kSeparated, kNested, kDegrees };

Pair &pairOf(Case c) {
  Workload &w = workload();
  return c == kSeparated ? *w.separated : c == kNested ? *w.nested : *w.degrees;
}

void BM_HxsProximity(benchmark::State &state, Case c, int containment) {
  Pair &p = pairOf(c);
  double d = 0;
  for (auto _ : state) {
    (c == kDegrees ? HxsProximityLU : HxsProximity)(p.a, p.b, &d, containment);
    benchmark::DoNotOptimize(d);
  }
  state.counters["distance"] = d;
}

void BM_GEOSDistance(benchmark::State &state, Case c) {
  Pair &p = pairOf(c);
  // The context the geometries were built in, which the shared workload keeps alive.
  GEOSContextHandle_t ctx = workload().geos.get();
  double d = 0;
  for (auto _ : state) {
    GEOSDistance_r(ctx, p.ga.get(), p.gb.get(), &d);
    benchmark::DoNotOptimize(d);
  }
  state.counters["distance"] = d;
}

BENCHMARK_CAPTURE(BM_HxsProximity, Separated, kSeparated, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GEOSDistance, Separated, kSeparated)->Unit(benchmark::kMicrosecond);
// The small star is the first shape, and the last argument switches the containment test on.
BENCHMARK_CAPTURE(BM_HxsProximity, NestedWithContainment, kNested, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GEOSDistance, Nested, kNested)->Unit(benchmark::kMicrosecond);
// Metres on WGS 84; no peer.
BENCHMARK_CAPTURE(BM_HxsProximity, LUSeparated, kDegrees, 0)->Unit(benchmark::kMicrosecond);

}  // namespace
