// Point union, points in an area and polygon assembly against GEOS on the
// same seeded integer shapes: union as point sets, containment for points
// off the boundary, and the total area of assembled rings.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_status.h"
#include "hxs_constructive.h"
#include "hxs_kernel.h"
#include "memory_session.hpp"
#include "shape_arrays.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::ArrayShape;
using hxtest::GeosGeometry;
using P = HxSimpleIntPoint;
using Key = std::pair<int64_t, int64_t>;

// Feeds the same seeded integer points and segments to the library and to GEOS and compares the
// results as sets, flags or areas. The fixture owns one GEOS context, and its helpers wrap raw
// GEOS pointers so that they are destroyed through that context. Library results go into buffers
// that the tests allocate at their largest possible size before each call. Each test prints its
// seed, so a failing round can be repeated.
class ConstructiveGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx() const { return geos.get(); }
  GeosGeometry own(GEOSGeometry *g) const { return GeosGeometry(g, hxtest::GeosDeleter{geos.get()}); }
  GeosGeometry multipoint(const std::vector<P> &pts) const { return hxtest::geosMultiPoint(ctx(), pts); }
};

std::vector<P> randomPoints(std::mt19937_64 &rng, int n, int64_t hi) {
  std::uniform_int_distribution<int64_t> c(0, hi);
  std::vector<P> pts;
  for (int i = 0; i < n; ++i) pts.push_back({c(rng), c(rng)});
  return pts;
}

TEST_F(ConstructiveGeos, PointUnionEqualsGeosUnionAsSets_50PairsSeed512) {
  const unsigned seed = 512;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 50; ++round) {
    // A small grid makes duplicates within and across the inputs.
    const int64_t hi = round % 2 ? 30 : 1 << 20;
    // The sizes grow with the round, from 1 and 5 points in round 0 to 981 and 642 in round 49.
    std::vector<P> a = randomPoints(rng, 1 + 20 * round, hi), b = randomPoints(rng, 5 + 13 * round, hi);
    // Copies the first points of a into b, so that the inputs share points even on the large grid,
    // where chance duplicates are rare.
    for (int i = 0; i < round && i < int(a.size()); ++i) b.push_back(a[i]);
    ArrayShape sa(257, a), sb(257, b);
    // Without any duplicate the union has as many points as both inputs together, so this is the
    // largest size needed. The result only borrows the buffer, which is cut to numPoints after the
    // call.
    std::vector<P> out(a.size() + b.size());
    HxShape result{};
    result.points = out.data();
    ASSERT_EQ(HxsPointUnion(sa.get(), sb.get(), &result), HX_OK) << round;
    out.resize(size_t(result.numPoints));
    EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const P &x, const P &y) { return HxsPComp(&x, &y) < 0; }));
    std::set<Key> ours;
    for (const P &p : out) ours.insert({p.x, p.y});
    // The set hides repeats, so only the equal sizes show that the union itself dropped them.
    EXPECT_EQ(ours.size(), out.size()) << round;

    GeosGeometry u = own(GEOSUnion_r(ctx(), multipoint(a).get(), multipoint(b).get()));
    std::set<Key> want;
    for (int i = 0; i < GEOSGetNumGeometries_r(ctx(), u.get()); ++i) {
      double x, y;
      // The element still belongs to the collection u and must not be destroyed on its own.
      const GEOSGeometry *g = GEOSGetGeometryN_r(ctx(), u.get(), i);
      GEOSGeomGetX_r(ctx(), g, &x);
      GEOSGeomGetY_r(ctx(), g, &y);
      want.insert({int64_t(x), int64_t(y)});
    }
    EXPECT_EQ(ours, want) << round;
  }
}

TEST_F(ConstructiveGeos, PointsInAreaMatchGeosContainsOffTheBoundary_20AreasOf3000Seed733) {
  const unsigned seed = 733;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  long long compared = 0, inside = 0;
  for (int round = 0; round < 20; ++round) {
    const int64_t grid = 1 << 20;
    std::vector<hxtest::Polygon> polygons{hxtest::starPolygon(rng, 100 + 10 * round, round % 5, grid / 2, grid / 2, 0.4 * grid)};
    ArrayShape area(HX_ENTITY_AREA, hxtest::areaPoints(polygons));
    ASSERT_EQ(HxsNvelop(area.get()), HX_OK);
    GeosGeometry g = hxtest::geosArea(ctx(), polygons);
    // The prepared geometry refers to g without owning it, so g must outlive it and it is
    // destroyed by hand at the end of the round.
    const GEOSPreparedGeometry *prep = GEOSPrepare_r(ctx(), g.get());
    // Some points lie beyond the area's envelope, and the multipoint's own
    // envelope is narrower than the area's in some rounds.
    std::vector<P> pts = randomPoints(rng, 3000, round % 3 ? grid : grid / 2);
    ArrayShape mp(257, pts);
    ASSERT_EQ(HxsNvelop(mp.get()), HX_OK);
    std::vector<int32_t> indices(pts.size());
    const int kept = HxsClpip(area.get(), mp.get(), indices.data());
    ASSERT_GE(kept, 0);
    std::vector<bool> ours(pts.size(), false);
    // Turns the list of kept indices into a flag for each point, so that boundary points can be
    // left out one by one below.
    for (int i = 0; i < kept; ++i) ours[size_t(indices[i])] = true;
    for (size_t i = 0; i < pts.size(); ++i) {
      GeosGeometry gp = own(GEOSGeom_createPointFromXY_r(ctx(), double(pts[i].x), double(pts[i].y)));
      const bool strictly = GEOSPreparedContainsProperly_r(ctx(), prep, gp.get()) == 1;
      const bool touches = GEOSPreparedIntersects_r(ctx(), prep, gp.get()) == 1;
      if (touches && !strictly) continue;  // on the boundary: ray parity decides
      ++compared;
      inside += strictly;
      EXPECT_EQ(ours[i], strictly) << round << " point " << pts[i].x << "," << pts[i].y;
    }
    // Runs after the comparison because it works on mp itself: the kept points are expected at its
    // front, in the order of the indices from HxsClpip.
    EXPECT_EQ(HxsPipClust(area.get(), mp.get()), kept) << round;
    for (int i = 0; i < kept; ++i) EXPECT_EQ(mp.points[size_t(i)].x, pts[size_t(indices[i])].x);
    GEOSPreparedGeom_destroy_r(ctx(), prep);
  }
  std::printf("compared %lld points, %lld inside\n", compared, inside);
  // Guards against a run in which hardly any point fell inside and the comparison would prove
  // little.
  EXPECT_GT(inside, 1000);
}

struct Seg {
  P from, to;
};

// Receives each assembled ring from HxsMConnect, ignores its points and adds its area to the
// double behind context.
int sumArea(void *context, const HxSimpleIntPoint *, int, double area) {
  *static_cast<double *>(context) += area;
  return 0;
}

TEST_F(ConstructiveGeos, AssembledRingsHaveThePolygonizedArea_30SetsSeed881) {
  const unsigned seed = 881;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 30; ++round) {
    // Disjoint simple polygons side by side, and a rectilinear outline.
    std::vector<hxtest::Run> rings;
    // The centres are 300000 apart, more than twice the radius argument of 120000, which keeps
    // neighbours from touching.
    for (int k = 0; k < 1 + round % 4; ++k)
      rings.push_back(hxtest::starPolygon(rng, 20 + 5 * round, 0, 200000 + 300000 * k, 200000, 120000).outer);
    if (round % 3 == 0) rings.push_back(hxtest::latticePolygon(rng, 12, 6, 100000, 500000, 20000).outer);
    std::vector<Seg> segs;
    // Flips about half of the segments, and the shuffle below mixes them, so neither direction nor
    // order tells which ring a segment came from.
    for (const hxtest::Run &r : rings)
      for (size_t i = 0; i + 1 < r.size(); ++i) segs.push_back(rng() & 1 ? Seg{r[i], r[i + 1]} : Seg{r[i + 1], r[i]});
    std::shuffle(segs.begin(), segs.end(), rng);

    std::vector<GEOSGeometry *> lines;
    for (const Seg &s : segs) lines.push_back(hxtest::geosLine(ctx(), {{s.from, s.to}}).release());
    GeosGeometry faces = own(GEOSPolygonize_r(ctx(), lines.data(), unsigned(lines.size())));
    // GEOSPolygonize_r does not take over its inputs, so the released lines are destroyed here.
    for (GEOSGeometry *l : lines) GEOSGeom_destroy_r(ctx(), l);
    double want = 0;
    ASSERT_EQ(GEOSArea_r(ctx(), faces.get(), &want), 1);

    // Two records for each segment, one per end. The segments are first packed into the start of
    // this same array, from which HxsMLIndex makes the records.
    std::vector<HxsIndexRecord> records(2 * segs.size());
    std::copy(segs.begin(), segs.end(), reinterpret_cast<Seg *>(records.data()));
    const int count = HxsMLIndex(records.data(), int(segs.size()), 0, 0);
    ASSERT_EQ(count, int(2 * segs.size())) << round;
    double area = 0;
    EXPECT_EQ(HxsMConnect(records.data(), count, 2, sumArea, &area), int(rings.size())) << round;
    // Compared without tolerance: with integer corners of this size, areas are multiples of one
    // half and doubles hold them exactly.
    EXPECT_EQ(area, want) << round;
  }
}

}  // namespace
