// The relation of two star polygons of 1,000, 10,000 and 100,000 vertices
// beside GEOS on the same integer shapes, in three layouts: crossing
// boundaries (about 160 crossings at 1,000 vertices), one star inside the
// other without contact, and apart with overlapping envelopes (a small
// star in a corner of the big one's box).
// Ours per call: shape 1 staged afresh, method 6 (shape 2 staged for the
// call), and the compiled RELATE or INTERSECT program evaluated; GEOS:
// GEOSRelate and GEOSIntersects.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>
#include <vector>

#include "../tests/support/geos_shapes.hpp"
#include "../tests/support/shape_generators.hpp"
#include "../tests/support/standin_session.hpp"
#include "star_areas.h"
#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_relate.h"

namespace {

using hxbench::Area;

// Times one polygon relation per iteration, in our engine and in GEOS, over the same generated
// stars. A layout and a vertex count determine the pair of shapes; ours() and geos() build them
// before their timed loops, so generation and conversion cost nothing in the results. The small
// BM_ functions only bind a layout to a relation text or to a GEOS call, and the registrations
// supply the vertex counts.
enum Layout { kCrossing, kInside, kApart };

// Builds both polygons from one generator with a fixed seed, so ours() and geos() get identical
// shapes for the same layout and n. The second star continues the random sequence of the first:
// swapping the two steps would change both shapes.
struct Stars {
  hxtest::Polygon a, b;
  Stars(Layout layout, int n) {
    std::mt19937_64 rng(36);
    a = {hxtest::starRing(rng, n, 1'000'000, 1'000'000, 450'000, 500'000), {}};
    switch (layout) {
      // The centres lie about 58,000 apart while both radii vary between 450,000 and 500,000, so
      // the outlines cross repeatedly.
      case kCrossing: b = {hxtest::starRing(rng, n, 1'050'000, 1'030'000, 450'000, 500'000), {}}; break;
      // The inner star reaches at most 250,000 from the common centre, well short of the outer
      // one's 450,000.
      case kInside: b = {hxtest::starRing(rng, n, 1'000'000, 1'000'000, 150'000, 250'000), {}}; break;
      // The centres are about 636,000 apart, more than the 500,000 + 50,000 the radii can span,
      // yet the small star's box begins near 1,400,000, inside the big one's, which ends near
      // 1,500,000. An envelope test alone cannot separate them.
      case kApart: b = {hxtest::starRing(rng, n, 1'450'000, 1'450'000, 30'000, 50'000), {}}; break;
    }
  }
};

// Compiles the text once, outside the timing. The search gets the same arguments for either text,
// so the RELATE and INTERSECT rows differ only in evaluating the program.
void ours(benchmark::State &state, Layout layout, const char *text) {
  hxtest::standinSession();
  const Stars stars(layout, static_cast<int>(state.range(0)));
  Area a(stars.a), b(stars.b);
  HxRelationProgram *program = nullptr;
  if (HxCompareCompile(text, &program) != 0) state.SkipWithError("compile failed");
  for (auto _ : state) {
    // Zeroed in each iteration so that no staging carries over from the previous call.
    HxsStagedShape staged{};
    staged.shape = &a.shape;
    int32_t mask = 0;
    HxRelationMatrix matrix;
    const int rc = HxsSrchComp(&staged, &b.shape, HXS_SEARCH_INTERSECT, &mask, &matrix, 1);
    // HX_E_FALSE is an accepted outcome, not a failure; the mask and matrix are evaluated after it
    // too.
    if (rc != 0 && rc != HX_E_FALSE) state.SkipWithError("search failed");
    benchmark::DoNotOptimize(HxEvaluateRelation(a.shape.entity, b.shape.entity, mask, &matrix, program));
    // The work block belongs to this iteration's staging and would leak on every pass if not
    // released here; its release is part of the measured time.
    HxsFree(staged.workBlock);
  }
  HxCodeFree(program);
}

// The context is declared first and so destroyed last, after the geometries made with it. They are
// not prepared geometries, so GEOS keeps no prepared index between calls.
void geos(benchmark::State &state, Layout layout, bool relate) {
  hxtest::GeosContext ctx;
  const Stars stars(layout, static_cast<int>(state.range(0)));
  hxtest::GeosGeometry a = hxtest::geosArea(ctx.get(), {stars.a}), b = hxtest::geosArea(ctx.get(), {stars.b});
  for (auto _ : state) {
    if (relate) {
      // GEOS returns the whole matrix as a string that the caller must free; no pattern is matched
      // against it.
      char *m = GEOSRelate_r(ctx.get(), a.get(), b.get());
      benchmark::DoNotOptimize(m);
      GEOSFree_r(ctx.get(), m);
    } else {
      benchmark::DoNotOptimize(GEOSIntersects_r(ctx.get(), a.get(), b.get()));
    }
  }
}

// The pattern needs the interiors to meet and each interior to reach outside the other shape.
// Crossing stars satisfy it; a star inside the other fails the last T, and stars apart fail the
// first.
constexpr const char *kRelate = "RELATE(G1,G2,'T*T***T**')";
constexpr const char *kIntersect = "G1 INTERSECT G2";

void BM_RelateCrossingStars(benchmark::State &s) { ours(s, kCrossing, kRelate); }
void BM_GeosRelateCrossingStars(benchmark::State &s) { geos(s, kCrossing, true); }
void BM_IntersectsCrossingStars(benchmark::State &s) { ours(s, kCrossing, kIntersect); }
void BM_GeosIntersectsCrossingStars(benchmark::State &s) { geos(s, kCrossing, false); }
void BM_RelateStarInsideStar(benchmark::State &s) { ours(s, kInside, kRelate); }
void BM_GeosRelateStarInsideStar(benchmark::State &s) { geos(s, kInside, true); }
void BM_IntersectsStarInsideStar(benchmark::State &s) { ours(s, kInside, kIntersect); }
void BM_GeosIntersectsStarInsideStar(benchmark::State &s) { geos(s, kInside, false); }
void BM_RelateStarsApart(benchmark::State &s) { ours(s, kApart, kRelate); }
void BM_GeosRelateStarsApart(benchmark::State &s) { geos(s, kApart, true); }
void BM_IntersectsStarsApart(benchmark::State &s) { ours(s, kApart, kIntersect); }
void BM_GeosIntersectsStarsApart(benchmark::State &s) { geos(s, kApart, false); }

// The argument is the vertex count of each star, so a pair has twice as many, up to 200,000.
BENCHMARK(BM_RelateCrossingStars)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosRelateCrossingStars)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntersectsCrossingStars)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersectsCrossingStars)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelateStarInsideStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosRelateStarInsideStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntersectsStarInsideStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersectsStarInsideStar)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelateStarsApart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosRelateStarsApart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntersectsStarsApart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GeosIntersectsStarsApart)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
