// The public set operations against GEOS on the shapes of the shared
// generators, in system units (units 1): areas by the area of the symmetric
// difference between our result and GEOS's (exact on hand-made and lattice
// pairs, at most one unit times the perimeter where crossings are rounded),
// lines by length (exact, or 1.5 units a crossing), points as sets.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geos_overlay.hpp"
#include "geos_shapes.hpp"
#include "hx_operations.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_parts.h"
#include "hxs_verify.h"
#include "line_shapes.hpp"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosDeleter;
using hxtest::GeosGeometry;
using hxtest::Polygon;
using Path = hxtest::Run;
using P = HxSimpleIntPoint;

using GeosOp = GEOSGeometry *(*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);

// One operation on both sides; ours writes a single output (the shapes of
// an intersection joined).
struct SetOp {
  // Goes into the failure messages beside the pair's own label, which is how a failing operation
  // is told apart from the others run on the same pair.
  const char *name;
  // A std::function rather than a plain pointer, because the intersection entry is a lambda that
  // captures the entity kind; the other entries are the library's functions themselves.
  std::function<int(HxShape *, HxShape *, HxShape *)> ours;
  // The result belongs to the caller, so each check wraps it in a GeosGeometry at once.
  GeosOp theirs;
};

// The common shapes of an intersection of one kind in one output: the
// first one, then the others as parts.
int intersectInto(HxShape *a, HxShape *b, HxShape *out, int kind) {
  // The status stays in rc until the array has been freed, so a failure while copying or appending
  // ends the loop without leaking the shapes already returned.
  int count = 0;
  HxShape **array = nullptr;
  int rc = HxShapeIntersect(a, b, &count, &array);
  for (int i = 0; rc == HX_OK && i < count; ++i) {
    // A bit test, not a comparison: kind may hold several bits, and a multipart entity carries
    // other bits beside its kind. Pieces of another kind, such as the points where two areas
    // merely touch, are passed over.
    if ((array[i]->entity & kind) == 0) continue;
    // An output without points means nothing has been taken yet, so the first matching shape is
    // duplicated and later ones are appended. The caller must therefore hand in an empty output.
    rc = out->numPoints == 0 ? HxShapeDuplicate(array[i], out) : HxsShapeAddPart(array[i], out);
  }
  HxShapeFreeArray(count, array);
  return rc;
}

std::vector<SetOp> opsFor(int kind) {
  // Widens the mask so that common pieces marked as simple lines are kept as well; otherwise their
  // length would be missing from the result.
  if (kind == HX_ENTITY_LINE) kind |= HX_ENTITY_SIMPLE_LINE;
  // The order matters: checkLineArea and PointsOnALine pick the intersection and the difference by
  // index 0 and 1.
  return {
      {"intersection", [kind](HxShape *a, HxShape *b, HxShape *o) { return intersectInto(a, b, o, kind); },
       GEOSIntersection_r},
      {"difference", HxShapeDifference, GEOSDifference_r},
      {"symmetrical difference", HxShapeSymmetricalDifference, GEOSSymDifference_r},
      {"union", HxShapeUnion, GEOSUnion_r},
  };
}

// Owns one output shape for the length of a scope. The checks make a new one for every operation,
// so no result is written over an earlier one and intersectInto finds its output empty. It must
// not be copied, as each copy would free the same shape.
struct Out {
  HxShape *shape = nullptr;
  Out() { HxShapeCreate(nullptr, &shape); }
  ~Out() { HxShapeFree(shape); }
};

// Holds the GEOS context and the comparisons shared by the tests. Geometries made with ctx() carry
// the context in their deleter, so they have to be destroyed before the fixture; as locals of a
// test body or helper they are.
class SetOpsGeos : public hxtest::MemorySession {
 protected:
  GEOSContextHandle_t ctx() const { return geos_.get(); }

  // Areas: the worst symmetric difference over the allowance.
  double checkAreas(const std::vector<Polygon> &a, const std::vector<Polygon> &b, double tolerance,
                    const std::string &what) {
    hxtest::VerifiedArea va(a), vb(b);
    EXPECT_EQ(va.verify, 0) << what;
    EXPECT_EQ(vb.verify, 0) << what;
    GeosGeometry ga = hxtest::geosArea(ctx(), a), gb = hxtest::geosArea(ctx(), b);
    // Returns the worst ratio of difference to allowance. With a tolerance of 1 this is the
    // symmetric difference divided by the perimeter, the figure the random tests print.
    double worst = 0;
    for (const SetOp &op : opsFor(HX_ENTITY_AREA)) {
      Out out;
      // EXPECT rather than ASSERT throughout this method, since gtest allows ASSERT only in
      // functions that return void.
      EXPECT_EQ(op.ours(va.get(), vb.get(), out.shape), HX_OK) << what << " " << op.name;
      GeosGeometry theirs(op.theirs(ctx(), ga.get(), gb.get()), GeosDeleter{ctx()});
      const hxtest::PieceDifference d = hxtest::comparePiece(ctx(), out.shape, theirs.get());
      // A negative area stands for a failed comparison. It needs its own check, because it would
      // pass the upper bound below.
      EXPECT_GE(d.symDiffArea, 0) << what << " " << op.name << ": GEOS could not compare";
      // With tolerance 1 and a perimeter of 40, up to 40 square units may differ, and a difference
      // of 10 gives the ratio 0.25. With tolerance 0 only 1e-6 is left for floating point noise.
      const double allowance = tolerance > 0 ? tolerance * d.perimeter : 1e-6;
      // The lower bound keeps the division defined when the perimeter is 0: two empty results give
      // 0 / 1e-6 = 0 and pass.
      const double ratio = d.symDiffArea / std::max(allowance, 1e-6);
      EXPECT_LE(ratio, 1.0) << what << " " << op.name << ": symmetric difference " << d.symDiffArea;
      worst = std::max(worst, ratio);
    }
    return worst;
  }

  double length(const GEOSGeometry *g) const {
    double l = 0;
    GEOSLength_r(ctx(), g, &l);
    return l;
  }

  // A line that runs over itself: GEOS dissolves what it covers twice.
  bool overlapsItself(const GEOSGeometry *g) const {
    // A unary union nodes the line and merges stretches covered more than once, so the length
    // drops only where the line retraces itself. The path (0,0), (10,0), (4,0) has length 16 and
    // dissolves to 10, whereas a line that merely crosses itself keeps its length.
    GeosGeometry dissolved(GEOSUnaryUnion_r(ctx(), g), GeosDeleter{ctx()});
    return std::fabs(length(dissolved.get()) - length(g)) > 1e-6;
  }

  // Lines, or a line and an area: lengths of our results against GEOS's.
  // A line that runs over itself counts each stretch once: GEOS is given
  // its lines dissolved, since it keeps them as they are where the
  // operands lie apart.
  void checkLengths(HxShape *a, HxShape *b, const GEOSGeometry *ga, const GEOSGeometry *gb, bool exact,
                    const std::vector<SetOp> &ops, const std::string &what) {
    // Only the second operand may be an area; the first has to be a line, as it is dissolved below
    // without a test.
    const bool lineB = (b->entity & HX_ENTITY_AREA) == 0;
    if (overlapsItself(ga) || (lineB && overlapsItself(gb))) ++selfOverlapping_;
    GeosGeometry onceA(GEOSUnaryUnion_r(ctx(), ga), GeosDeleter{ctx()});
    // An area is cloned instead of dissolved, so that onceB owns its geometry in both cases and
    // the caller keeps gb.
    GeosGeometry onceB(lineB ? GEOSUnaryUnion_r(ctx(), gb) : GEOSGeom_clone_r(ctx(), gb), GeosDeleter{ctx()});
    ASSERT_TRUE(onceA && onceB) << what;
    for (const SetOp &op : ops) {
      Out out;
      ASSERT_EQ(op.ours(a, b, out.shape), HX_OK) << what << " " << op.name;
      GeosGeometry theirs(op.theirs(ctx(), onceA.get(), onceB.get()), GeosDeleter{ctx()});
      ASSERT_TRUE(theirs) << what;
      // The coordinates of the GEOS result serve as an upper estimate of the rounded crossings.
      // The call returns -1 on failure, which the maximum turns into 0.
      const int crossings = std::max(0, GEOSGetNumCoordinates_r(ctx(), theirs.get()));
      // A result with 4 coordinates may differ by 1.5 * 5 = 7.5 units. The added one leaves 1.5
      // units where the GEOS result is empty but ours may hold a tiny rounded piece.
      const double allowance = exact ? 1e-6 : 1.5 * (crossings + 1);
      EXPECT_NEAR(hxtest::pieceLength(out.shape), length(theirs.get()), allowance) << what << " " << op.name;
    }
  }

  void checkLines(const std::vector<Path> &a, const std::vector<Path> &b, bool exact, const std::string &what) {
    // The entity must fit the number of parts: 258 for several, the plain line for a single one.
    // The same choice is made wherever a test builds a line.
    hxtest::TestLine la(hxtest::linePoints(a), {}, {}, a.size() > 1 ? 258 : HX_ENTITY_LINE);
    hxtest::TestLine lb(hxtest::linePoints(b), {}, {}, b.size() > 1 ? 258 : HX_ENTITY_LINE);
    GeosGeometry ga = hxtest::geosLine(ctx(), a), gb = hxtest::geosLine(ctx(), b);
    checkLengths(la.get(), lb.get(), ga.get(), gb.get(), exact, opsFor(HX_ENTITY_LINE), what);
  }

  void checkLineArea(const std::vector<Path> &line, const std::vector<Polygon> &area, bool exact, const std::string &what) {
    hxtest::TestLine l(hxtest::linePoints(line), {}, {}, line.size() > 1 ? 258 : HX_ENTITY_LINE);
    hxtest::VerifiedArea va(area);
    ASSERT_EQ(va.verify, 0) << what;
    GeosGeometry gl = hxtest::geosLine(ctx(), line), garea = hxtest::geosArea(ctx(), area);
    // Only the first two operations are used for a line and an area. Their results can be measured
    // as lines, while in a union or symmetrical difference the GEOS length would also count the
    // polygon's boundary.
    const std::vector<SetOp> all = opsFor(HX_ENTITY_LINE);
    checkLengths(l.get(), va.get(), gl.get(), garea.get(), exact, {all[0], all[1]}, what);
    // The area first: the handler takes the pair swapped.
    checkLengths(l.get(), va.get(), gl.get(), garea.get(), exact,
                 {{"intersection, area first",
                   [](HxShape *line, HxShape *a, HxShape *o) { return intersectInto(a, line, o, HX_ENTITY_LINE); },
                   GEOSIntersection_r}},
                 what);
  }

 private:
  hxtest::GeosContext geos_;

 protected:
  int selfOverlapping_ = 0;
};

using hxtest::rect;
using hxtest::square;

// The corners are integers and the sides axis-parallel, so crossings fall on grid points, as
// (10,5) and (5,10) do for the overlapping squares. Nothing is rounded and the tolerance can be 0.
TEST_F(SetOpsGeos, HandMadeAreasExact) {
  struct Case {
    const char *name;
    std::vector<Polygon> a, b;
  } cases[] = {
      {"overlapping squares", {{square(0, 0, 10), {}}}, {{square(5, 5, 10), {}}}},
      {"shared edge", {{square(0, 0, 10), {}}}, {{square(10, 0, 10), {}}}},
      {"shared part of an edge", {{square(0, 0, 10), {}}}, {{rect(10, 4, 20, 30), {}}}},
      {"touching vertex", {{square(0, 0, 10), {}}}, {{square(10, 10, 10), {}}}},
      {"inside a hole", {{square(0, 0, 30), {hxtest::reversed(square(10, 10, 10))}}}, {{square(12, 12, 6), {}}}},
      {"across a hole", {{square(0, 0, 30), {hxtest::reversed(square(10, 10, 10))}}}, {{rect(5, 12, 25, 18), {}}}},
      {"filling a hole", {{square(0, 0, 30), {hxtest::reversed(square(10, 10, 10))}}}, {{square(10, 10, 10), {}}}},
      {"equal", {{square(0, 0, 10), {}}}, {{square(0, 0, 10), {}}}},
      {"contained, sharing an edge", {{square(0, 0, 10), {}}}, {{rect(0, 2, 5, 8), {}}}},
      {"disjoint, two parts", {{square(0, 0, 10), {}}, {square(40, 0, 10), {}}}, {{square(20, 0, 10), {}}}},
  };
  for (const Case &c : cases) {
    // Both orders are run because the difference depends on which operand comes first.
    checkAreas(c.a, c.b, 0, std::string(c.name) + " A, B");
    checkAreas(c.b, c.a, 0, std::string(c.name) + " B, A");
  }
}

TEST_F(SetOpsGeos, LatticeAreasExact_60PairsSeed4101) {
  // The fixed seed repeats the same sequence of shapes, so the index in a failure message
  // identifies a pair. An added or removed draw changes every pair after it.
  std::mt19937_64 rng(4101);
  for (int i = 0; i < 60; ++i) {
    const std::vector<Polygon> a{hxtest::latticePolygon(rng, 6 + i % 5, 5, 1000, 1000, 8)};
    const std::vector<Polygon> b{hxtest::latticePolygon(rng, 5 + i % 4, 6, 1000 + 4 * (i % 7), 1004, 8)};
    checkAreas(a, b, 0, "lattice " + std::to_string(i));
  }
}

// The polygons of a GEOS area, rings as GEOS orders them.
std::vector<Polygon> polygonsOfGeos(GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  const auto ring = [&](const GEOSGeometry *r) {
    // The sequence belongs to the ring and must not be destroyed here. Its last point repeats the
    // first, and the copied path keeps that closing point.
    const GEOSCoordSequence *seq = GEOSGeom_getCoordSeq_r(ctx, r);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(ctx, seq, &n);
    Path out;
    for (unsigned i = 0; i < n; ++i) {
      double x = 0, y = 0;
      GEOSCoordSeq_getXY_r(ctx, seq, i, &x, &y);
      // GEOS computes in doubles while our shapes hold integers, so a vertex created where a
      // triangle's side crosses a cell moves to the nearest grid point.
      out.push_back({std::llround(x), std::llround(y)});
    }
    return out;
  };
  std::vector<Polygon> out;
  // A single polygon counts as one geometry and is returned as its own part 0, so polygons,
  // multipolygons and collections all go through this loop. The parts and rings are borrowed from
  // g.
  for (int k = 0; k < GEOSGetNumGeometries_r(ctx, g); ++k) {
    const GEOSGeometry *part = GEOSGetGeometryN_r(ctx, g, k);
    // Drops parts without an area and empty polygons, which have no usable exterior ring.
    if (GEOSGeomTypeId_r(ctx, part) != GEOS_POLYGON || GEOSisEmpty_r(ctx, part)) continue;
    Polygon p{ring(GEOSGetExteriorRing_r(ctx, part)), {}};
    for (int h = 0; h < GEOSGetNumInteriorRings_r(ctx, part); ++h) p.holes.push_back(ring(GEOSGetInteriorRingN_r(ctx, part, h)));
    out.push_back(std::move(p));
  }
  return out;
}

// An area on an n x n lattice of cells: the union of random cells and a
// lattice triangle, so that holes touch their shells and parts touch each
// other at lattice vertices as often as they do not.
std::vector<Polygon> latticeArea(GEOSContextHandle_t ctx, std::mt19937_64 &rng, int n, int64_t cell) {
  // Both ends are included: coin yields 0 to 99, used as a percentage, and node yields the n + 1
  // lattice positions along one axis.
  std::uniform_int_distribution<int> coin(0, 99), node(0, n);
  // Raw pointers, because the collection built below takes ownership of each piece.
  std::vector<GEOSGeometry *> pieces;
  // Between 25 and 74 percent of the cells are kept, since coin(rng) / 2 is an integer from 0 to
  // 49. Drawn once for each area, it makes some sparse and others dense.
  const int share = 25 + coin(rng) / 2;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (coin(rng) < share)
        pieces.push_back(hxtest::geosArea(ctx, {{square(1000 + i * cell, 1000 + j * cell, cell), {}}}).release());
  // About 60 percent of the areas also get a triangle, whose slanted sides can cross cell edges
  // away from grid points.
  if (coin(rng) < 60) {
    Path t;
    // Elements of a braced list are evaluated from left to right, so x is drawn before y. For n =
    // 3 and a cell of 1000 the coordinates run from 1000 to 4000.
    for (int k = 0; k < 3; ++k) t.push_back({1000 + node(rng) * cell, 1000 + node(rng) * cell});
    t.push_back(t.front());
    GeosGeometry tri = hxtest::geosArea(ctx, {{t, {}}});
    double area = 0;
    GEOSArea_r(ctx, tri.get(), &area);
    // Three random nodes may coincide or lie on one straight line. Such a triangle has area 0; it
    // stays with tri, which destroys it.
    if (area > 0) pieces.push_back(tri.release());
  }
  // Happens when no cell was drawn and no triangle added; the calling test skips a pair with an
  // empty operand.
  if (pieces.empty()) return {};
  // GEOS takes over the pieces but not the vector's array. From here on they are freed with the
  // collection and must not be destroyed one by one.
  GeosGeometry all(GEOSGeom_createCollection_r(ctx, GEOS_GEOMETRYCOLLECTION, pieces.data(), static_cast<unsigned>(pieces.size())),
                   GeosDeleter{ctx});
  GeosGeometry merged(GEOSUnaryUnion_r(ctx, all.get()), GeosDeleter{ctx});
  // A failed union gives a null geometry and is returned as an empty area, so the caller passes
  // over it like any other empty operand.
  return merged ? polygonsOfGeos(ctx, merged.get()) : std::vector<Polygon>{};
}

// Pairs of lattice areas on lattices of 3, 6 and 10 cells: every set
// operation answers (none refused), and its area is GEOS's within one unit
// times the perimeter (crossings of the triangles' sides are rounded).
TEST_F(SetOpsGeos, LatticeCellUnionsAgainstGeos_900PairsSeed4107) {
  constexpr unsigned kSeed = 4107;
  std::printf("seed %u\n", kSeed);
  std::mt19937_64 rng(kSeed);
  double worst = 0;
  int pairs = 0, refused = 0;
  for (int n : {3, 6, 10}) {
    for (int i = 0; i < 300; ++i) {
      // The declarators are initialized in order, so a uses up its draws before b starts and the
      // sequence is repeatable. Pairs skipped below are not replaced, so 900 is the number drawn
      // and pairs holds the number compared.
      const std::vector<Polygon> a = latticeArea(ctx(), rng, n, 1000), b = latticeArea(ctx(), rng, n, 1000);
      if (a.empty() || b.empty()) continue;
      // Rounding GEOS's crossings to the grid can leave a vertex inside
      // another ring's edge, which verification refuses: not an overlay case.
      if (hxtest::VerifiedArea(a).verify != 0 || hxtest::VerifiedArea(b).verify != 0) {
        ++refused;
        continue;
      }
      worst = std::max(worst, checkAreas(a, b, 1.0, "lattice " + std::to_string(n) + " pair " + std::to_string(i)));
      ++pairs;
    }
  }
  std::printf("%d pairs, %d refused by verification, worst symmetric difference / perimeter %.3g\n", pairs, refused,
              worst);
}

// Stars a few dozen units across: crossings lie within a unit of each
// other and of other edges, where rounding them to the grid would make
// edges cross. Every pair answers, within one unit times the perimeter.
TEST_F(SetOpsGeos, SmallStarsAnswerWithinOneUnitTimesPerimeter_1500PairsSeed4108) {
  constexpr unsigned kSeed = 4108;
  std::printf("seed %u\n", kSeed);
  std::mt19937_64 rng(kSeed);
  std::uniform_int_distribution<int> vertices(8, 60);
  // The second centre moves by at most 20 units along each axis, about 28 in all, so with radii of
  // 8 to 40 many pairs overlap and some lie apart.
  std::uniform_real_distribution<double> radius(8, 40), shift(-20, 20);
  double worst = 0;
  int pairs = 0, skipped = 0;
  // Counts only the pairs that were compared; a skipped one is drawn again, so the loop ends after
  // exactly 1500 comparisons.
  while (pairs < 1500) {
    const std::vector<Polygon> a{hxtest::starPolygon(rng, vertices(rng), 0, 1000, 1000, radius(rng))};
    const int64_t dx = std::llround(shift(rng)), dy = std::llround(shift(rng));
    const std::vector<Polygon> b{hxtest::starPolygon(rng, vertices(rng), 0, 1000 + dx, 1000 + dy, radius(rng))};
    // Both sides have to accept both inputs. A shape that GEOS calls invalid gives no dependable
    // reference, and one that fails our verification is not a valid operand.
    if (!hxtest::geosValidArea(ctx(), a) || !hxtest::geosValidArea(ctx(), b) || hxtest::VerifiedArea(a).verify != 0 ||
        hxtest::VerifiedArea(b).verify != 0) {
      ++skipped;
      continue;
    }
    worst = std::max(worst, checkAreas(a, b, 1.0, "small star pair " + std::to_string(pairs)));
    ++pairs;
  }
  std::printf("%d pairs, %d invalid inputs skipped, worst symmetric difference / perimeter %.3g\n", pairs, skipped,
              worst);
}

TEST_F(SetOpsGeos, StarAreasWithinOneUnitTimesPerimeter_80PairsSeed4102) {
  double worst = 0;
  // The helper calls back with each pair and its index and returns how many invalid inputs it
  // passed over.
  const int skipped = hxtest::forEachStarPair(ctx(), 4102, 80, [&](const auto &a, const auto &b, int i) {
    worst = std::max(worst, checkAreas(a, b, 1.0, "star pair " + std::to_string(i)));
  });
  std::printf("80 pairs, %d invalid inputs skipped, worst symmetric difference / perimeter %.3g\n", skipped, worst);
}

TEST_F(SetOpsGeos, LinesByLength) {
  // For "multipart", the lines of 20 and 14 units share the stretch from (3,5) to (7,5). With A
  // first, the intersection is 4 long, the difference 16, the symmetrical difference 26 and the
  // union 30.
  struct Case {
    const char *name;
    std::vector<Path> a, b;
  } cases[] = {
      {"crossing", {{{0, 0}, {10, 0}}}, {{{5, -5}, {5, 5}}}},
      {"collinear overlap", {{{0, 0}, {10, 0}}}, {{{4, 0}, {14, 0}}}},
      {"opposite overlap across a vertex", {{{0, 0}, {5, 0}, {10, 0}}}, {{{8, 0}, {3, 0}}}},
      {"touching vertex", {{{0, 0}, {5, 0}, {5, 5}}}, {{{5, 0}, {9, 0}}}},
      {"equal", {{{0, 0}, {10, 10}}}, {{{0, 0}, {10, 10}}}},
      {"multipart", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, {{{2, -2}, {2, 8}}, {{3, 5}, {7, 5}}}},
      {"disjoint", {{{0, 0}, {10, 0}}}, {{{0, 5}, {10, 5}}}},
      {"folding back over itself", {{{0, 0}, {10, 0}, {4, 0}}}, {{{6, -5}, {6, 5}}}},
      {"parts over each other", {{{0, 0}, {10, 0}}, {{12, 0}, {5, 0}}}, {{{0, 3}, {20, 3}}}},
  };
  // Stored coordinates are positive.
  const auto shifted = [](std::vector<Path> parts) {
    // The smallest coordinate in the table is -5, which becomes 95. The parts are taken by value,
    // so the table stays as written and can be shifted again for the reverse order.
    for (Path &r : parts)
      for (P &p : r) p = {p.x + 100, p.y + 100};
    return parts;
  };
  for (const Case &c : cases) {
    checkLines(shifted(c.a), shifted(c.b), true, std::string(c.name) + " A, B");
    checkLines(shifted(c.b), shifted(c.a), true, std::string(c.name) + " B, A");
  }
  std::mt19937_64 rng(4103);
  for (int i = 0; i < 60; ++i) {
    const std::vector<Path> a{hxtest::randomWalk(rng, 8 + i % 20, 3000, 1000, 30000)};
    const std::vector<Path> b{hxtest::randomWalk(rng, 8 + i % 13, 3000, 1000, 30000)};
    // Walk segments may cross between grid points, so these pairs get the allowance for each
    // crossing instead of the exact comparison.
    checkLines(a, b, false, "walk " + std::to_string(i));
  }
  std::printf("%d of 60 walk pairs overlap themselves\n", selfOverlapping_);
}

TEST_F(SetOpsGeos, LinesAgainstAreasByLength) {
  // The shell spans 5 to 35 and the hole 15 to 25. The line at y = 15 from x = 1 to 35 follows the
  // hole's lower edge, which belongs to the area, so 30 units are common and 4 remain outside.
  const std::vector<Polygon> holed{{square(5, 5, 30), {hxtest::reversed(square(15, 15, 10))}}};
  struct Case {
    const char *name;
    std::vector<Path> line;
  } cases[] = {
      {"through the hole", {{{1, 15}, {35, 15}}}},
      {"along an edge", {{{1, 5}, {35, 5}}}},
      {"along the hole's edge", {{{15, 10}, {15, 30}}}},
      {"through a vertex", {{{1, 1}, {40, 40}}}},
      {"outside", {{{40, 5}, {50, 10}}}},
  };
  for (const Case &c : cases) checkLineArea(c.line, holed, true, c.name);
  std::mt19937_64 rng(4104);
  for (int i = 0; i < 40; ++i) {
    const std::vector<Polygon> area{hxtest::starPolygon(rng, 24 + i % 30, i % 3, 20000, 20000, 6000)};
    const std::vector<Path> line{hxtest::randomWalk(rng, 6 + i % 15, 4000, 10000, 30000)};
    // Sides of the star are met at arbitrary positions, so the cuts are rounded and lengths are
    // compared with the looser allowance.
    checkLineArea(line, area, false, "walk across a star " + std::to_string(i));
  }
  std::printf("%d of 40 walks overlap themselves\n", selfOverlapping_);
}

using PointSet = std::set<std::pair<int64_t, int64_t>>;

// A set ignores the order of the points and any repetition, neither of which matters to the
// comparison. A null shape gives the empty set.
PointSet pointSetOf(const HxShape *s) {
  PointSet out;
  for (int32_t i = 0; s != nullptr && i < s->numPoints; ++i) out.insert({s->points[i].x, s->points[i].y});
  return out;
}

PointSet geosPoints(GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  PointSet out;
  const int n = GEOSGetNumGeometries_r(ctx, g);
  for (int i = 0; i < n; ++i) {
    const GEOSGeometry *p = GEOSGetGeometryN_r(ctx, g, i);
    // Skips empty points and parts of other kinds, so an empty result becomes an empty set, the
    // same as an output of ours without points.
    if (GEOSGeomTypeId_r(ctx, p) != GEOS_POINT || GEOSisEmpty_r(ctx, p)) continue;
    double x = 0, y = 0;
    GEOSGeomGetX_r(ctx, p, &x);
    GEOSGeomGetY_r(ctx, p, &y);
    out.insert({std::llround(x), std::llround(y)});
  }
  return out;
}

TEST_F(SetOpsGeos, PointSets_40PairsSeed4105) {
  std::mt19937_64 rng(4105);
  // Only 12 x 12 = 144 positions are possible, so the two sets often share points and a set may
  // repeat one of its own. The sizes cycle through 3 to 11 and 2 to 8 points.
  std::uniform_int_distribution<int64_t> coord(1, 12);
  for (int i = 0; i < 40; ++i) {
    std::vector<P> pa, pb;
    for (int k = 0; k < 3 + i % 9; ++k) pa.push_back({coord(rng), coord(rng)});
    for (int k = 0; k < 2 + i % 7; ++k) pb.push_back({coord(rng), coord(rng)});
    hxtest::LiveShape a(pa.size() > 1 ? 257 : 1, pa), b(pb.size() > 1 ? 257 : 1, pb);
    GeosGeometry ga = hxtest::geosMultiPoint(ctx(), pa), gb = hxtest::geosMultiPoint(ctx(), pb);
    for (const SetOp &op : opsFor(HX_ENTITY_POINT)) {
      Out out;
      ASSERT_EQ(op.ours(a.get(), b.get(), out.shape), HX_OK) << op.name << " " << i;
      GeosGeometry theirs(op.theirs(ctx(), ga.get(), gb.get()), GeosDeleter{ctx()});
      EXPECT_EQ(pointSetOf(out.shape), geosPoints(ctx(), theirs.get())) << op.name << " pair " << i;
    }
  }
}

TEST_F(SetOpsGeos, PointsOnALine) {
  const std::vector<Path> line{{{0, 0}, {10, 0}, {10, 10}}, {{20, 20}, {30, 30}}};
  hxtest::TestLine l(hxtest::linePoints(line), {}, {}, 258);
  // Five of these lie on the line, at its ends, inside segments or on the second part. The points
  // (11,3) and (25,26) miss it by one unit, so the intersection has five points and the difference
  // those two.
  const std::vector<P> pts{{0, 0}, {5, 0}, {10, 3}, {11, 3}, {25, 25}, {25, 26}, {30, 30}};
  hxtest::LiveShape p(257, pts);
  GeosGeometry gl = hxtest::geosLine(ctx(), line), gp = hxtest::geosMultiPoint(ctx(), pts);
  for (const SetOp &op : {opsFor(HX_ENTITY_POINT)[0], opsFor(HX_ENTITY_POINT)[1]}) {
    Out out;
    // The points have to come first: in the other order the difference would be the line, which
    // cannot be compared as a set of points.
    ASSERT_EQ(op.ours(p.get(), l.get(), out.shape), HX_OK) << op.name;
    GeosGeometry theirs(op.theirs(ctx(), gp.get(), gl.get()), GeosDeleter{ctx()});
    EXPECT_EQ(pointSetOf(out.shape), geosPoints(ctx(), theirs.get())) << op.name;
  }
}

// ---- predicates and RELATE against GEOS -----------------------------------

// One operand on both sides: our live shape (verified) and its GEOS twin.
struct Operand {
  // Held by pointer so that an Operand can be moved out of the functions below while the shape
  // itself stays in place.
  std::unique_ptr<hxtest::LiveShape> live;
  GeosGeometry geos;
  HxShape *get() const { return live->get(); }
};

Operand areaOperand(GEOSContextHandle_t ctx, const std::vector<Polygon> &polygons) {
  Operand o{std::make_unique<hxtest::LiveShape>(HX_ENTITY_AREA, hxtest::areaPoints(polygons)), hxtest::geosArea(ctx, polygons)};
  // Verifies the shape where it is built, so that a bad operand is reported here as well as
  // through a confusing mismatch in a predicate.
  EXPECT_EQ(HxsShapeVerify(o.get()), HX_OK);
  return o;
}
Operand lineOperand(GEOSContextHandle_t ctx, const std::vector<Path> &parts) {
  Operand o{std::make_unique<hxtest::LiveShape>(parts.size() > 1 ? 258 : HX_ENTITY_LINE, hxtest::linePoints(parts)),
            hxtest::geosLine(ctx, parts)};
  EXPECT_EQ(HxsShapeVerify(o.get()), HX_OK);
  return o;
}
Operand pointOperand(GEOSContextHandle_t ctx, const std::vector<P> &points) {
  Operand o{std::make_unique<hxtest::LiveShape>(points.size() > 1 ? 257 : HX_ENTITY_POINT, points),
            hxtest::geosMultiPoint(ctx, points)};
  EXPECT_EQ(HxsShapeVerify(o.get()), HX_OK);
  return o;
}

// The usual DE-9IM order II IB IE BI BB BE EI EB EE.
constexpr const char *kCellNames[9] = {"II", "IB", "IE", "BI", "BB", "BE", "EI", "EB", "EE"};

class PredicatesGeos : public SetOpsGeos {
 protected:
  // Our matrix read back cell by cell through nine one-cell RELATE patterns.
  std::string relateText(HxShape *a, HxShape *b, const std::string &what) {
    // A cell for which no value matches keeps its question mark. GEOS never writes one, so the
    // comparison in check fails and shows which cell is missing.
    std::string out(9, '?');
    for (int i = 0; i < 9; ++i) {
      // Four values for nine cells make 36 calls a matrix. For i = 4 and v = '0' the pattern is
      // ****0****, which holds when the two boundaries meet only in points.
      for (char v : std::string("F012")) {
        std::string pattern(9, '*');
        pattern[size_t(i)] = v;
        // Starts at -1 so that a call that leaves it untouched is not read as a match.
        int result = -1;
        const std::string text = "RELATE(G1,G2,'" + pattern + "')";
        EXPECT_EQ(HxShapeRelation(a, b, 0, text.c_str(), &result), HX_OK) << what << " " << text;
        if (result == 1) out[size_t(i)] = v;
      }
    }
    return out;
  }

  void check(const Operand &a, const Operand &b, const std::string &what) {
    char *theirs = GEOSRelate_r(ctx(), a.geos.get(), b.geos.get());
    // Must stop here on null, since building a std::string from a null pointer is undefined. The
    // matrix comparison that follows only records a failure, so the string from GEOS is still
    // freed.
    ASSERT_NE(theirs, nullptr) << what;
    EXPECT_EQ(relateText(a.get(), b.get(), what), std::string(theirs)) << what;
    GEOSFree_r(ctx(), theirs);
    struct Row {
      const char *name;
      int (*ours)(HxShape *, HxShape *);
      // GEOS returns 1 for true, 0 for false and 2 on an exception. The values are compared as
      // numbers, so ours must be exactly 0 or 1 and a GEOS exception shows up as a mismatch.
      char (*theirs)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);
    };
    const Row rows[] = {
        {"touches", HxShapeIsTouching, GEOSTouches_r},     {"within", HxShapeIsWithin, GEOSWithin_r},
        {"contains", HxShapeIsContaining, GEOSContains_r}, {"crosses", HxShapeIsCrossing, GEOSCrosses_r},
        {"overlaps", HxShapeIsOverlapping, GEOSOverlaps_r}, {"disjoint", HxShapeIsDisjoint, GEOSDisjoint_r},
    };
    for (const Row &r : rows)
      EXPECT_EQ(r.ours(a.get(), b.get()), r.theirs(ctx(), a.geos.get(), b.geos.get())) << what << " " << r.name;
  }

  // Swapping the operands transposes the matrix and exchanges within and contains, so the second
  // call tests other answers and not the same ones again.
  void both(const Operand &a, const Operand &b, const std::string &what) {
    check(a, b, what + " A, B");
    check(b, a, what + " B, A");
  }
};

TEST_F(PredicatesGeos, HandMadePairsOfEveryKind) {
  using hxtest::reversed;
  const auto area = [&](std::vector<Polygon> p) { return areaOperand(ctx(), p); };
  const auto line = [&](std::vector<Path> p) { return lineOperand(ctx(), p); };
  const auto points = [&](std::vector<P> p) { return pointOperand(ctx(), p); };
  const std::vector<Polygon> holed{{square(5, 5, 30), {reversed(square(15, 15, 10))}}};
  both(area({{square(5, 5, 10), {}}}), area({{square(10, 10, 10), {}}}), "overlapping squares");
  both(area({{square(5, 5, 10), {}}}), area({{square(15, 5, 10), {}}}), "shared edge");
  // Only the corner (15,15) is shared, so BB is 0 and II is F: the expected matrix is FF2F01212,
  // and the squares touch without overlapping.
  both(area({{square(5, 5, 10), {}}}), area({{square(15, 15, 10), {}}}), "touching vertex");
  both(area({{square(5, 5, 10), {}}}), area({{rect(5, 7, 10, 12), {}}}), "inside, sharing an edge");
  both(area(holed), area({{square(17, 17, 6), {}}}), "inside the hole");
  both(area({{square(5, 5, 10), {}}}), area({{square(40, 40, 10), {}}}), "apart");
  // The interiors meet at (15,15) alone, which gives 0F1FF0102; II = 0 makes two lines cross,
  // where a common stretch would give 1 and make them overlap.
  both(line({{{5, 5}, {25, 25}}}), line({{{5, 25}, {25, 5}}}), "crossing lines");
  both(line({{{5, 5}, {25, 5}}}), line({{{15, 5}, {35, 5}}}), "overlapping lines");
  both(line({{{5, 5}, {25, 5}}}), line({{{25, 5}, {25, 25}}}), "lines end to end");
  both(line({{{5, 5}, {25, 5}}}), line({{{15, 5}, {15, 25}}}), "end on an interior");
  both(line({{{5, 5}, {25, 5}}}), line({{{10, 5}, {20, 5}}}), "line within a line");
  both(line({{{1, 15}, {45, 15}}}), area(holed), "line through the hole");
  both(line({{{10, 5}, {20, 5}}}), area(holed), "line along an edge");
  both(line({{{6, 6}, {12, 12}}}), area(holed), "line inside");
  both(line({{{1, 1}, {5, 5}}}), area(holed), "line ending on a corner");
  both(points({{5, 5}, {10, 10}, {20, 20}, {50, 50}}), area(holed), "points on a corner, inside, in the hole, apart");
  both(points({{10, 10}, {12, 12}}), area(holed), "points inside");
  // A line's boundary is its two end points, so these points meet only the boundary and touch the
  // line. The single point in the next pair meets the interior and lies within it.
  both(points({{5, 5}, {25, 25}}), line({{{5, 5}, {25, 25}}}), "points on the line's ends");
  both(points({{15, 15}}), line({{{5, 5}, {25, 25}}}), "point inside a line");
  both(points({{1, 1}, {2, 2}}), points({{2, 2}, {3, 3}}), "points sharing one");
  both(points({{1, 1}, {2, 2}}), points({{1, 1}, {2, 2}}), "equal points");
}

// Kept disabled with its cause: the search test puts the boundary of an
// area that exactly fills a hole partly in the holed area's exterior (EB 1
// where GEOS has F, and BE 1 in the other order), although that ring is
// the hole's own boundary.
TEST_F(PredicatesGeos, AreaFillingAHole) {
  const std::vector<Polygon> holed{{square(5, 5, 30), {hxtest::reversed(square(15, 15, 10))}}};
  both(areaOperand(ctx(), holed), areaOperand(ctx(), {{square(15, 15, 10), {}}}), "filling the hole");
}

TEST_F(PredicatesGeos, StarPairs_30PairsSeed4106) {
  hxtest::forEachStarPair(ctx(), 4106, 30, [&](const auto &a, const auto &b, int i) {
    // Each pair is checked in both orders, and the operands live only for this call, well before
    // the context goes.
    both(areaOperand(ctx(), a), areaOperand(ctx(), b), "star pair " + std::to_string(i));
  });
}

}  // namespace
