// The union of two areas against GEOSUnion, and the clean of overlapping
// outer rings against GEOSUnaryUnion of those rings taken as polygons, on
// the same integer inputs. The oracle is the area of the symmetric
// difference: at most one system unit times the perimeter where crossings
// are rounded to the grid, and 0 where every crossing lies on it. Our
// result, copied into a live shape, must verify and be valid for GEOS.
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
using hxtest::square;
using P = HxSimpleIntPoint;

class UnionGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
  int retries = 0;
  GEOSContextHandle_t ctx() const { return geos.get(); }
  void cleanOverlappingRings(unsigned seed, int minRings, int maxRings);

  // Our result against GEOS's: symmetric difference over its allowance
  // (tolerance x perimeter, or 1e-6 for exact sets); above 1 fails.
  double compare(HxShape *ours, const GEOSGeometry *theirs, double tolerance, const std::string &what) {
    hxtest::VerifiedCopy copy(ours);
    EXPECT_EQ(copy.rc, 0) << what;
    if (copy.rc != 0) {
      return 2;
    }
    EXPECT_NEAR(copy.shape->area, ours->area, 1e-9 * std::fabs(ours->area)) << what;
    const hxtest::PieceDifference d = hxtest::comparePiece(ctx(), copy.shape, theirs);
    EXPECT_GE(d.symDiffArea, 0) << what << ": GEOS could not compare";
    EXPECT_TRUE(d.ourValid) << what << ": " << d.reason;
    const double allowance = tolerance > 0 ? tolerance * d.perimeter : 1e-6;
    const double ratio = d.symDiffArea / std::max(allowance, 1e-6);
    EXPECT_LE(ratio, 1.0) << what << ": symmetric difference " << d.symDiffArea << ", perimeter " << d.perimeter;
    return ratio;
  }

  double unite(const std::vector<Polygon> &a, const std::vector<Polygon> &b, double tolerance, const std::string &what) {
    hxtest::VerifiedArea sa(a), sb(b);
    EXPECT_EQ(sa.verify, 0) << what;
    EXPECT_EQ(sb.verify, 0) << what;
    if (sa.verify != 0 || sb.verify != 0) return 0;
    hxtest::LiveShape result(HX_ENTITY_AREA, {{0, 0}});
    const int rc = HxsUnionAreas(sa.get(), sb.get(), result.get());
    // Node ordering that fails where rounded crossings make two edges leave
    // a node at one angle is an answer: callers retry at another resolution.
    if (rc == HX_E_NODE_ANGLE || rc == HX_E_NODE_DEGREE) {
      ++retries;
      return 0;
    }
    EXPECT_EQ(rc, 0) << what;
    if (rc != 0) return 2;
    hxtest::GeosGeometry ga = hxtest::geosArea(ctx(), a), gb = hxtest::geosArea(ctx(), b);
    hxtest::GeosGeometry theirs(GEOSUnion_r(ctx(), ga.get(), gb.get()), hxtest::GeosDeleter{ctx()});
    EXPECT_NE(theirs.get(), nullptr) << what;
    if (theirs.get() == nullptr) return 2;
    return compare(result.get(), theirs.get(), tolerance, what);
  }
};

TEST_F(UnionGeos, StarPolygonsWithHolesWithinOneUnitTimesPerimeter_600PairsSeed3901) {
  const unsigned seed = 3901;
  std::printf("seed %u\n", seed);
  double worst = 0;
  const int skipped = hxtest::forEachStarPair(ctx(), seed, 600, [&](const std::vector<Polygon> &a, const std::vector<Polygon> &b, int i) {
    worst = std::max(worst, unite(a, b, 1.0, "star pair " + std::to_string(i)));
  });
  const int pairs = 600;
  std::printf("%d pairs, %d invalid inputs skipped, %d node-ordering retries, worst symmetric difference / perimeter %.3g\n",
              pairs, skipped, retries, worst);
  EXPECT_LE(retries, pairs / 100);
}

TEST_F(UnionGeos, HotPixelPairsWithinOneUnitTimesPerimeter) {
  for (const hxtest::HotPixelPair &p : hxtest::hotPixelPairs()) {
    unite({{p.a, {}}}, {{p.b, {}}}, 1.0, p.name);
    unite({{p.b, {}}}, {{p.a, {}}}, 1.0, std::string(p.name) + " swapped");
  }
  EXPECT_EQ(retries, 0);
}

TEST_F(UnionGeos, SpikyRingsWithinOneUnitTimesPerimeter_100PairsSeed3903) {
  const unsigned seed = 3903;
  std::printf("seed %u\n", seed);
  double worst = 0;
  const int skipped = hxtest::forEachSpikyPair(ctx(), seed, 100, [&](const std::vector<Polygon> &a, const std::vector<Polygon> &b, int i) {
    worst = std::max(worst, unite(a, b, 1.0, "spiky pair " + std::to_string(i)));
  });
  std::printf("100 pairs, %d invalid inputs skipped, %d node-ordering retries, worst symmetric difference / perimeter %.3g\n",
              skipped, retries, worst);
  EXPECT_EQ(retries, 0);
}

TEST_F(UnionGeos, RectilinearLatticesExact_300PairsSeed3902) {
  const unsigned seed = 3902;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> columns(1, 8), cells(1, 6), quarter(-12, 12);
  const int64_t cell = 40;
  for (int i = 0; i < 300; ++i) {
    std::vector<Polygon> a{hxtest::latticePolygon(rng, columns(rng), cells(rng), 1000, 1000, cell)};
    // Quarter-cell offsets: every crossing on the grid, sides and holes
    // often coincide.
    const int64_t dx = quarter(rng) * cell / 4, dy = quarter(rng) * cell / 4;
    std::vector<Polygon> b{hxtest::latticePolygon(rng, columns(rng), cells(rng), 1000 + dx, 1000 + dy, cell)};
    unite(a, b, 0, "lattice pair " + std::to_string(i));
  }
  EXPECT_EQ(retries, 0);
}

// Pairs whose boundaries meet in the ways the removal of interior edges
// must tell apart.
struct Degenerate {
  const char *name;
  std::vector<Polygon> a, b;
};

TEST_F(UnionGeos, DegeneratePairsExact) {
  const auto hole = [](hxtest::Run r) { return hxtest::reversed(std::move(r)); };
  const Degenerate cases[] = {
      {"shared edge, opposite directions", {{square(0, 0, 10), {}}}, {{square(10, 0, 10), {}}}},
      {"shared edge, same direction", {{rect(0, 0, 10, 10), {}}}, {{rect(0, 0, 10, 4), {}}}},
      {"partial collinear overlap", {{square(0, 0, 10), {}}}, {{square(5, 10, 10), {}}}},
      {"collinear overlap inside a side", {{rect(0, 0, 30, 10), {}}}, {{rect(10, 10, 20, 20), {}}}},
      {"vertex on an edge, outside", {{square(0, 0, 10), {}}}, {{{{5, 10}, {10, 20}, {0, 20}, {5, 10}}, {}}}},
      {"vertex on an edge, inside", {{square(0, 0, 10), {}}}, {{{{4, 10}, {8, 4}, {16, 4}, {4, 10}}, {}}}},
      {"identical polygons with holes", {{square(0, 0, 10), {hole(square(3, 3, 4))}}},
       {{square(0, 0, 10), {hole(square(3, 3, 4))}}}},
      {"containment touching the boundary", {{square(0, 0, 30), {}}}, {{rect(0, 5, 10, 20), {}}}},
      {"a hole filled exactly", {{square(0, 0, 30), {hole(square(10, 10, 10))}}}, {{square(10, 10, 10), {}}}},
      {"a hole partly filled", {{square(0, 0, 30), {hole(square(10, 10, 10))}}}, {{square(5, 5, 10), {}}}},
      {"a hole filled and overflowed", {{square(0, 0, 30), {hole(square(10, 10, 10))}}}, {{square(5, 5, 20), {}}}},
      {"holes of both, overlapping", {{square(0, 0, 30), {hole(square(10, 10, 10))}}},
       {{square(5, 5, 30), {hole(square(15, 15, 10))}}}},
      {"a ring inside the other's hole", {{square(0, 0, 50), {hole(square(10, 10, 30))}}}, {{square(15, 15, 20), {}}}},
      {"crossing through shared vertices", {{square(0, 0, 10), {}}}, {{{{10, 0}, {15, 5}, {10, 10}, {5, 5}, {10, 0}}, {}}}},
      {"a hole closed off by the other", {{rect(0, 0, 30, 10), {}}, {rect(0, 20, 30, 30), {}}},
       {{rect(0, 0, 10, 30), {}}, {rect(20, 0, 30, 30), {}}}},
  };
  int pairs = 0;
  for (const Degenerate &d : cases) {
    for (int64_t scale : {1, 7}) {
      // Both orders, and mirrored in the diagonal (rings reversed to stay
      // counter-clockwise) so that each contact is met from both sides.
      for (bool mirrored : {false, true}) {
        const auto place = [&](std::vector<Polygon> polys) {
          for (Polygon &p : polys) {
            std::vector<hxtest::Run *> rings{&p.outer};
            for (hxtest::Run &h : p.holes) rings.push_back(&h);
            for (hxtest::Run *r : rings) {
              for (P &q : *r) q = mirrored ? P{q.y * scale + 100, q.x * scale + 100} : P{q.x * scale + 100, q.y * scale + 100};
              if (mirrored) *r = hxtest::reversed(std::move(*r));
            }
          }
          return polys;
        };
        const std::string what = std::string(d.name) + " scale " + std::to_string(scale) + (mirrored ? " mirrored" : "");
        unite(place(d.a), place(d.b), 0, what);
        unite(place(d.b), place(d.a), 0, what + " swapped");
        pairs += 2;
      }
    }
  }
  std::printf("%d degenerate pairs\n", pairs);
  EXPECT_EQ(retries, 0);
}

// The clean of 300 shapes of minRings to maxRings overlapping star-shaped
// outer rings, each against GEOS's union of its rings.
void UnionGeos::cleanOverlappingRings(unsigned seed, int minRings, int maxRings) {
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> vertices(6, 40), rings(minRings, maxRings);
  std::uniform_real_distribution<double> radius(200, 2000), shift(-1500, 1500);
  double worst = 0;
  for (int i = 0; i < 300; ++i) {
    std::vector<Polygon> polys;
    std::vector<P> pts;
    const int k = rings(rng);
    for (int j = 0; j < k; ++j) {
      const Polygon p =
          hxtest::starPolygon(rng, vertices(rng), 0, 20000 + std::llround(shift(rng)), 20000 + std::llround(shift(rng)), radius(rng));
      if (j > 0) pts.push_back({-1, 0});
      pts.insert(pts.end(), p.outer.begin(), p.outer.end());
      polys.push_back(p);
    }
    const std::string what = "clean " + std::to_string(i);
    hxtest::LiveShape shape(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, pts);
    ASSERT_EQ(HxsNvelop(shape.get()), 0);
    hxtest::LiveShape result(HX_ENTITY_AREA, {{0, 0}});
    const int rc = HxsCleanArea(shape.get(), result.get());
    EXPECT_EQ(rc, 0) << what;
    if (rc != 0) continue;
    // GEOS: the rings as separate polygons of one collection, united.
    std::vector<GEOSGeometry *> parts;
    for (const Polygon &p : polys) parts.push_back(hxtest::geosPolygonRaw(ctx(), p));
    hxtest::GeosGeometry collection(
        GEOSGeom_createCollection_r(ctx(), GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned>(parts.size())),
        hxtest::GeosDeleter{ctx()});
    hxtest::GeosGeometry theirs(GEOSUnaryUnion_r(ctx(), collection.get()), hxtest::GeosDeleter{ctx()});
    ASSERT_NE(theirs.get(), nullptr) << what;
    worst = std::max(worst, compare(result.get(), theirs.get(), 1.0, what));
  }
  std::printf("300 shapes, worst symmetric difference / perimeter %.3g\n", worst);
}

TEST_F(UnionGeos, CleanOfTwoOverlappingOuterRingsWithinOneUnitTimesPerimeter_300ShapesSeed3903) {
  cleanOverlappingRings(3903, 2, 2);
}

// Faces covered only by a third ring, beyond the reverse sides of two others.
TEST_F(UnionGeos, CleanOfThreeToFiveOverlappingOuterRingsWithinOneUnitTimesPerimeter_300ShapesSeed3904) {
  cleanOverlappingRings(3904, 3, 5);
}

}  // namespace

// Two 100,000-vertex rings four units apart along their circle whose radii
// jump by up to a twelfth of it: thousands of vertices lie within a unit
// of the other ring's nearly parallel edges.
TEST_F(UnionGeos, SpikyRingsOf100000VerticesWithinOneUnitTimesPerimeter) {
  std::mt19937_64 rng(3904);
  const int64_t c = 10'000'000;
  const std::vector<Polygon> a{{hxtest::wavyRing(rng, 100000, c, c, 60000, 5000), {}}};
  const std::vector<Polygon> b{{hxtest::wavyRing(rng, 100000, c + 3, c + 2, 60000, 5000), {}}};
  hxtest::VerifiedArea sa(a), sb(b);
  ASSERT_EQ(sa.verify, 0);
  ASSERT_EQ(sb.verify, 0);
  hxtest::LiveShape result(HX_ENTITY_AREA, {{0, 0}});
  ASSERT_EQ(HxsUnionAreas(sa.get(), sb.get(), result.get()), 0);
  hxtest::VerifiedCopy copy(result.get());
  ASSERT_EQ(copy.rc, 0);
  EXPECT_NEAR(copy.shape->area, result.get()->area, 1e-9 * result.get()->area);
  // The symmetric difference with GEOS's union costs minutes at this size;
  // the areas differ by no more than it.
  hxtest::GeosGeometry ga = hxtest::geosArea(ctx(), a), gb = hxtest::geosArea(ctx(), b);
  hxtest::GeosGeometry theirs(GEOSUnion_r(ctx(), ga.get(), gb.get()), hxtest::GeosDeleter{ctx()});
  ASSERT_NE(theirs.get(), nullptr);
  double area = 0, perimeter = 0;
  GEOSArea_r(ctx(), theirs.get(), &area);
  GEOSLength_r(ctx(), theirs.get(), &perimeter);
  EXPECT_NEAR(result.get()->area, area, perimeter);
}
