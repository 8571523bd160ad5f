// The public set operations beside GEOS on the same integer shapes: two
// 1000-vertex star polygons round nearby centres (their boundaries cross
// about 160 times) intersected, united and differenced through the shape
// interface, each against its GEOS operation on the GEOS twins, and three
// predicates on the same pair.
// The shapes are live and verified once; each iteration writes into one
// output shape, as a caller would.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "star_areas.h"
#include "hx_operations.h"
#include "hxs_shape.h"
#include "hxs_verify.h"

namespace {

using hxbench::StarPair;

// A live, verified area of the library.
struct LiveArea {
  // Owns its shape from construction to destruction. The points are written straight into the
  // allocated array, so the count and entity have to be set by hand before verification looks at
  // the shape. A failed verification aborts the program, so no timing is ever taken on a bad
  // input.
  HxShape *shape = nullptr;
  explicit LiveArea(const hxtest::Polygon &p) {
    const std::vector<HxSimpleIntPoint> pts = hxtest::areaPoints({p});
    HxShapeCreate(nullptr, &shape);
    // Makes room for exactly the points copied next; the zeros ask for no further values beside x
    // and y.
    HxsShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0);
    std::copy(pts.begin(), pts.end(), shape->points);
    shape->numPoints = static_cast<int32_t>(pts.size());
    shape->entity = HX_ENTITY_AREA;
    if (HxsShapeVerify(shape) != 0) std::abort();
  }
  ~LiveArea() { HxShapeFree(shape); }
};

// The member order matters: pair is initialised first because a and b are built from its two
// polygons. Moving it below them would make them read an unconstructed pair.
struct Ours {
  const StarPair pair;
  LiveArea a{pair.a}, b{pair.b};
  HxShape *out = nullptr;
  Ours() { HxShapeCreate(nullptr, &out); }
  ~Ours() { HxShapeFree(out); }
};

using OurOp = int (*)(HxShape *, HxShape *, HxShape *);
using GeosOp = GEOSGeometry *(*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);

// Adapts the intersection to the OurOp signature. It returns an array of shapes instead of filling
// one, so the output parameter goes unused, and the array is released here, inside the timed call.
// Starting from zero and null gives the release defined values even if the operation fails before
// setting them.
int intersectOp(HxShape *a, HxShape *b, HxShape *) {
  int count = 0;
  HxShape **array = nullptr;
  const int rc = HxShapeIntersect(a, b, &count, &array);
  HxShapeFreeArray(count, array);
  return rc;
}

// Sets up the session before any shape is made, then times op on the same two inputs each round.
// For intersectOp the output shape is not written, so its point count merely serves as a value to
// read.
void runOurs(benchmark::State &state, OurOp op) {
  hxtest::standinSession();
  Ours s;
  for (auto _ : state) {
    if (op(s.a.shape, s.b.shape, s.out) != 0) state.SkipWithError("operation failed");
    benchmark::DoNotOptimize(s.out->numPoints);
  }
}

// The context is declared first and so destroyed last, after the geometries that were made in it.
// Each result is freed within the loop, which puts its release in the timing just as intersectOp
// does for its array.
void runGeos(benchmark::State &state, GeosOp op) {
  hxtest::GeosContext geos;
  const StarPair pair;
  hxtest::GeosGeometry a = hxtest::geosArea(geos.get(), {pair.a}), b = hxtest::geosArea(geos.get(), {pair.b});
  for (auto _ : state) {
    GEOSGeometry *r = op(geos.get(), a.get(), b.get());
    benchmark::DoNotOptimize(r);
    GEOSGeom_destroy_r(geos.get(), r);
  }
}

// Intersection is the only operation that goes through an adapter; the other three already have
// the signature of OurOp and are passed directly.
void BM_IntersectOfTwo1000VertexStars(benchmark::State &state) { runOurs(state, intersectOp); }
void BM_GeosIntersectionOfTwo1000VertexStars(benchmark::State &state) { runGeos(state, GEOSIntersection_r); }
void BM_UnionOfTwo1000VertexStars(benchmark::State &state) { runOurs(state, HxShapeUnion); }
void BM_GeosUnionOfTwo1000VertexStars(benchmark::State &state) { runGeos(state, GEOSUnion_r); }
void BM_DifferenceOfTwo1000VertexStars(benchmark::State &state) { runOurs(state, HxShapeDifference); }
void BM_GeosDifferenceOfTwo1000VertexStars(benchmark::State &state) { runGeos(state, GEOSDifference_r); }
void BM_SymmetricalDifferenceOfTwo1000VertexStars(benchmark::State &state) {
  runOurs(state, HxShapeSymmetricalDifference);
}
void BM_GeosSymDifferenceOfTwo1000VertexStars(benchmark::State &state) { runGeos(state, GEOSSymDifference_r); }

// Each operation is registered directly before its GEOS peer, in the same unit, so the two stand
// on adjoining lines of the report.
BENCHMARK(BM_IntersectOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersectionOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnionOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosUnionOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DifferenceOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosDifferenceOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymmetricalDifferenceOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosSymDifferenceOfTwo1000VertexStars)->Unit(benchmark::kMicrosecond);

// The predicates: each compiles its relation text and computes the full
// relation of the two stars, as GEOS computes its answer from scratch.
using OurPredicate = int (*)(HxShape *, HxShape *);
using GeosPredicate = char (*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);

// The predicates return their answer as the function value, so nothing is checked for failure and
// the output shape of Ours stays idle.
void runOurPredicate(benchmark::State &state, OurPredicate p) {
  hxtest::standinSession();
  Ours s;
  for (auto _ : state) benchmark::DoNotOptimize(p(s.a.shape, s.b.shape));
}

// The geometries are plain, not prepared, so no index is carried from one iteration to the next.
// GEOS returns 1 for true, 0 for false and 2 for an exception; the value is only kept alive, not
// examined.
void runGeosPredicate(benchmark::State &state, GeosPredicate p) {
  hxtest::GeosContext geos;
  const StarPair pair;
  hxtest::GeosGeometry a = hxtest::geosArea(geos.get(), {pair.a}), b = hxtest::geosArea(geos.get(), {pair.b});
  for (auto _ : state) benchmark::DoNotOptimize(p(geos.get(), a.get(), b.get()));
}

// As the boundaries of the stars cross, overlapping is the true case of the three, while touching
// and disjoint are false.
void BM_IsOverlapping(benchmark::State &state) { runOurPredicate(state, HxShapeIsOverlapping); }
void BM_GeosOverlaps(benchmark::State &state) { runGeosPredicate(state, GEOSOverlaps_r); }
void BM_IsTouching(benchmark::State &state) { runOurPredicate(state, HxShapeIsTouching); }
void BM_GeosTouches(benchmark::State &state) { runGeosPredicate(state, GEOSTouches_r); }
void BM_IsDisjoint(benchmark::State &state) { runOurPredicate(state, HxShapeIsDisjoint); }
void BM_GeosDisjoint(benchmark::State &state) { runGeosPredicate(state, GEOSDisjoint_r); }

BENCHMARK(BM_IsOverlapping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosOverlaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsTouching)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosTouches)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsDisjoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosDisjoint)->Unit(benchmark::kMicrosecond);

}  // namespace
