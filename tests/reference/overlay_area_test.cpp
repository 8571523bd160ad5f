// The area overlay against GEOS on the same integer inputs: our both, only A
// and only B against GEOSIntersection and GEOSDifference both ways. The
// oracle is the area of the symmetric difference of each piece with GEOS's:
// at most one system unit times the piece's perimeter where crossings are
// rounded to the grid (a crossing moves by less than 0.71), and 0 where
// every crossing lies on the grid. Every piece, copied into a live shape,
// must verify with its area unchanged and be valid for GEOS.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "geos_overlay.hpp"
#include "geos_shapes.hpp"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::Polygon;
using hxtest::rect;
using hxtest::Run;
using hxtest::square;
using P = HxSimpleIntPoint;

class OverlayGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx() const { return geos.get(); }

  // Runs one pair; the largest symmetric-difference area over its pieces
  // divided by the allowance (tolerance x perimeter, or 1e-6 for exact
  // sets), so that a value above 1 is a failure.
  double check(const std::vector<Polygon> &a, const std::vector<Polygon> &b, double tolerance, const std::string &what) {
    hxtest::VerifiedArea sa(a), sb(b);
    EXPECT_EQ(sa.verify, 0) << what;
    EXPECT_EQ(sb.verify, 0) << what;
    if (sa.verify != 0 || sb.verify != 0) return 0;
    hxtest::OverlayRun run(sa.get(), sb.get());
    EXPECT_EQ(run.rc, 0) << what;
    if (run.rc != 0) return 2;
    // Each piece as a caller sees it: copied into a live shape and verified,
    // which splits a ring that touches itself into rings that do not.
    hxtest::VerifiedCopy both(run.result.both), onlyA(run.result.onlyA), onlyB(run.result.onlyB);
    HxsOverlayResult copies{};
    const struct {
      const char *name;
      HxShape *piece;
      hxtest::VerifiedCopy &copy;
      HxShape *&slot;
    } pieces[] = {{"both", run.result.both, both, copies.both},
                  {"only A", run.result.onlyA, onlyA, copies.onlyA},
                  {"only B", run.result.onlyB, onlyB, copies.onlyB}};
    for (const auto &p : pieces) {
      if (p.piece == nullptr) continue;
      EXPECT_EQ(p.copy.rc, 0) << what << " " << p.name;
      if (p.copy.rc != 0) return 2;
      EXPECT_NEAR(p.copy.shape->area, p.piece->area, 1e-9 * std::fabs(p.piece->area)) << what << " " << p.name;
      p.slot = p.copy.shape;
    }
    const hxtest::OverlayDifference d = hxtest::compareOverlay(ctx(), a, b, copies);
    EXPECT_FALSE(d.geosFailed) << what;
    const hxtest::PieceDifference *diffs[] = {&d.both, &d.onlyA, &d.onlyB};
    double worst = 0;
    for (int i = 0; i < 3; ++i) {
      const hxtest::PieceDifference &diff = *diffs[i];
      const char *name = pieces[i].name;
      EXPECT_GE(diff.symDiffArea, 0) << what << " " << name << ": GEOS could not compare";
      EXPECT_TRUE(diff.ourValid) << what << " " << name << ": " << diff.reason;
      const double allowance = tolerance > 0 ? tolerance * diff.perimeter : 1e-6;
      const double ratio = diff.symDiffArea / std::max(allowance, 1e-6);
      EXPECT_LE(ratio, 1.0) << what << " " << name << ": symmetric difference " << diff.symDiffArea << ", perimeter "
                            << diff.perimeter;
      worst = std::max(worst, ratio);
    }
    return worst;
  }
};

TEST_F(OverlayGeos, StarPolygonsWithHolesWithinOneUnitTimesPerimeter_600PairsSeed3601) {
  const unsigned seed = 3601;
  std::printf("seed %u\n", seed);
  double worst = 0;
  const int skipped = hxtest::forEachStarPair(ctx(), seed, 600, [&](const std::vector<Polygon> &a, const std::vector<Polygon> &b, int i) {
    worst = std::max(worst, check(a, b, 1.0, "star pair " + std::to_string(i)));
  });
  const int pairs = 600;
  std::printf("%d pairs, %d invalid inputs skipped, worst symmetric difference / perimeter %.3g\n", pairs, skipped, worst);
}

TEST_F(OverlayGeos, HotPixelPairsWithinOneUnitTimesPerimeter) {
  for (const hxtest::HotPixelPair &p : hxtest::hotPixelPairs()) {
    check({{p.a, {}}}, {{p.b, {}}}, 1.0, p.name);
    check({{p.b, {}}}, {{p.a, {}}}, 1.0, std::string(p.name) + " swapped");
  }
}

TEST_F(OverlayGeos, RectilinearLatticesExact_300PairsSeed3602) {
  const unsigned seed = 3602;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> columns(1, 8), cells(1, 6), quarter(-12, 12);
  const int64_t cell = 40;
  for (int i = 0; i < 300; ++i) {
    std::vector<Polygon> a{hxtest::latticePolygon(rng, columns(rng), cells(rng), 1000, 1000, cell)};
    // Offsets in quarter cells: every crossing of the axis-parallel sides
    // lies on the grid, and sides and holes often coincide.
    const int64_t dx = quarter(rng) * cell / 4, dy = quarter(rng) * cell / 4;
    std::vector<Polygon> b{hxtest::latticePolygon(rng, columns(rng), cells(rng), 1000 + dx, 1000 + dy, cell)};
    check(a, b, 0, "lattice pair " + std::to_string(i));
  }
}

// Hand-made pairs whose boundaries meet in the ways noding must tell apart.
struct Degenerate {
  const char *name;
  std::vector<Polygon> a, b;
};

std::vector<Degenerate> degenerateTable() {
  const auto hole = [](Run r) { return hxtest::reversed(std::move(r)); };
  return {
      {"shared edge, opposite directions", {{square(0, 0, 10), {}}}, {{square(10, 0, 10), {}}}},
      {"shared edge, same direction", {{rect(0, 0, 10, 10), {}}}, {{rect(0, 0, 10, 4), {}}}},
      {"partial collinear overlap", {{square(0, 0, 10), {}}}, {{square(5, 10, 10), {}}}},
      {"collinear overlap inside a side", {{rect(0, 0, 30, 10), {}}}, {{rect(10, 10, 20, 20), {}}}},
      {"corner touch", {{square(0, 0, 10), {}}}, {{square(10, 10, 10), {}}}},
      {"vertex on an edge", {{square(0, 0, 10), {}}}, {{{{5, 10}, {10, 20}, {0, 20}, {5, 10}}, {}}}},
      {"vertex on an edge, inside", {{square(0, 0, 10), {}}}, {{{{4, 10}, {8, 4}, {16, 4}, {4, 10}}, {}}}},
      {"identical polygons", {{square(0, 0, 10), {hole(square(3, 3, 4))}}}, {{square(0, 0, 10), {hole(square(3, 3, 4))}}}},
      {"containment without touching", {{square(10, 10, 30), {hole(square(20, 20, 10))}}}, {{square(0, 0, 60), {}}}},
      {"containment touching the boundary", {{square(0, 0, 30), {}}}, {{rect(0, 5, 10, 20), {}}}},
      {"containment touching at a vertex", {{square(0, 0, 30), {}}}, {{{{0, 15}, {10, 5}, {20, 15}, {10, 25}, {0, 15}}, {}}}},
      {"a hole filled exactly", {{square(0, 0, 30), {hole(square(10, 10, 10))}}}, {{square(10, 10, 10), {}}}},
      {"a hole touching its ring at a vertex",
       {{{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 10}, {0, 0}}, {{{0, 10}, {5, 15}, {10, 10}, {5, 5}, {0, 10}}}}},
       {{square(8, 8, 10), {}}}},
      // The hole's face meets no node of B: only a probe tells it lies in B.
      {"a hole touching its ring at a vertex, inside the other",
       {{{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 10}, {0, 0}}, {{{0, 10}, {5, 15}, {10, 10}, {5, 5}, {0, 10}}}}},
       {{rect(-5, 2, 15, 18), {}}}},
      // Two parts touching at two vertices enclose a gap; the upper part
      // lies inside B and meets only A, and the gap is B's alone.
      {"a gap between touching parts, inside the other",
       {{{{0, 0}, {30, 0}, {30, 20}, {20, 20}, {20, 10}, {10, 10}, {10, 20}, {0, 20}, {0, 0}}, {}},
        {rect(10, 20, 20, 30), {}}},
       {{rect(5, 5, 40, 40), {}}}},
      {"crossing through shared vertices", {{square(0, 0, 10), {}}}, {{{{10, 0}, {15, 5}, {10, 10}, {5, 5}, {10, 0}}, {}}}},
  };
}

// Rotations by quarter turns about (500, 500) keep rings counter-clockwise.
std::vector<Polygon> turned(std::vector<Polygon> polys, int quarters, int64_t scale, int64_t shift) {
  for (Polygon &p : polys) {
    for (Run *r : [&] {
           std::vector<Run *> rs{&p.outer};
           for (Run &h : p.holes) rs.push_back(&h);
           return rs;
         }()) {
      for (P &q : *r) {
        int64_t x = q.x * scale + shift, y = q.y * scale + shift;
        for (int t = 0; t < quarters; ++t) {
          const int64_t nx = 1000 - y, ny = x;
          x = nx;
          y = ny;
        }
        q = {x, y};
      }
    }
  }
  return polys;
}

TEST_F(OverlayGeos, DegeneratePairsExact_16CasesTimes16Turns) {
  int pairs = 0;
  for (const Degenerate &d : degenerateTable()) {
    for (int quarters = 0; quarters < 4; ++quarters) {
      for (int64_t scale : {1, 7}) {
        const auto a = turned(d.a, quarters, scale, 100), b = turned(d.b, quarters, scale, 100);
        const std::string what = std::string(d.name) + " turn " + std::to_string(quarters) + " scale " + std::to_string(scale);
        check(a, b, 0, what);
        check(b, a, 0, what + " swapped");
        pairs += 2;
      }
    }
  }
  std::printf("%d degenerate pairs\n", pairs);
}

}  // namespace
