// The operation routines of the SQL functions against GEOS on seeded
// integer-grid shapes (units 1): ST_Boundary of multilines as point sets
// (exact), convex hull areas of point sets (exact), the dimension ST_Intersection answers (the highest piece GEOS
// finds), and the areas of ST_Union and ST_Difference (within one unit
// times the perimeters, where crossings are rounded to the grid).
#include <gtest/gtest.h>

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_shape_flags.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "relate_search.hpp"
#include "server/sql3/oracle/mox_boundary.h"
#include "server/sql3/oracle/mox_operation_routines.h"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosGeometry;
using hxtest::LiveShape;
using Path = hxtest::Run;
using P = HxSimpleIntPoint;

// The context is a fixture member so that it outlives the geometries a test body holds, whose
// deleters use it.
class SqlOperationsGeosTest : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
};

// Point sets have no order, so both sides are sorted alike before they are compared. Repeats are
// kept, so a point returned twice still shows as a difference.
std::vector<P> sortedPoints(const std::vector<P> &points) {
  std::vector<P> out = points;
  std::sort(out.begin(), out.end(), [](const P &a, const P &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return out;
}

// A lone point counts as one geometry and is its own number 0, so points and multipoints take the
// same path. Empty parts have no coordinates to read. Rounding takes the doubles back to the
// integer grid.
std::vector<P> geosPoints(GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  std::vector<P> out;
  const int n = GEOSGetNumGeometries_r(ctx, g);
  for (int k = 0; k < n; ++k) {
    const GEOSGeometry *part = GEOSGetGeometryN_r(ctx, g, k);
    if (GEOSisEmpty_r(ctx, part)) continue;
    double x = 0, y = 0;
    GEOSGeomGetX_r(ctx, part, &x);
    GEOSGeomGetY_r(ctx, part, &y);
    out.push_back({std::llround(x), std::llround(y)});
  }
  return out;
}

// Lines with many shared ends: short random walks whose ends are drawn from
// a few grid points, some parts closed.
std::vector<Path> multiline(std::mt19937_64 &rng) {
  // The range of ends must match the six nodes below. Up to 16 ends on six nodes often coincide,
  // and that decides the boundary: a node where an odd number of ends meet belongs to it, one with
  // an even number does not.
  std::uniform_int_distribution<int> parts(1, 8), ends(0, 5), closed(0, 6);
  const P nodes[] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {30, 30}, {70, 30}};
  std::vector<Path> lines;
  for (int k = parts(rng); k > 0; --k) {
    Path r = hxtest::randomWalk(rng, 4, 8, 0, 80);
    r.front() = nodes[ends(rng)];
    r.back() = closed(rng) == 0 ? r.front() : nodes[ends(rng)];
    // Overwriting the ends can leave equal neighbours, so these go before the size is judged. A
    // closed part needs four vertices: A, B, A only runs back over itself and is dropped. The list
    // can come out empty, which the caller skips.
    r.erase(std::unique(r.begin(), r.end(), [](const P &a, const P &b) { return a.x == b.x && a.y == b.y; }), r.end());
    if (r.size() < 2 || (r.size() < 4 && r.front().x == r.back().x && r.front().y == r.back().y)) continue;
    lines.push_back(r);
  }
  return lines;
}

TEST_F(SqlOperationsGeosTest, BoundaryOfMultilinesAsPointSets_2000SeededExact) {
  constexpr unsigned kSeed = 46;
  constexpr int kSamples = 2000;
  std::printf("seed %u, %d multilines\n", kSeed, kSamples);
  std::mt19937_64 rng(kSeed);
  for (int sample = 0; sample < kSamples; ++sample) {
    const std::vector<Path> lines = multiline(rng);
    if (lines.empty()) continue;
    LiveShape ours(lines.size() > 1 ? HX_ENTITY_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_LINE, hxtest::linePoints(lines));
    LiveShape result(0, {});
    ASSERT_EQ(YqSqlShapeGenerateBoundary(nullptr, ours.get(), result.get()), 0);
    GeosGeometry line = hxtest::geosLine(geos.get(), lines);
    GeosGeometry boundary(GEOSBoundary_r(geos.get(), line.get()), hxtest::GeosDeleter{geos.get()});
    ASSERT_TRUE(boundary);
    EXPECT_EQ(sortedPoints(result.points()), sortedPoints(geosPoints(geos.get(), boundary.get())))
        << "sample " << sample;
    // An empty boundary, as when all the lines are closed, has entity 0; any other is expected as
    // a multipoint.
    EXPECT_EQ(result.get()->entity, result.get()->numPoints > 0 ? HX_ENTITY_POINT | HX_ENTITY_MULTIPART : 0);
  }
}

// The hull's vertices are input points, so its area is exact on the grid.
TEST_F(SqlOperationsGeosTest, ConvexHullAreaOfPointSets_300SeededExact) {
  constexpr unsigned kSeed = 4618;
  constexpr int kSamples = 300;
  std::printf("seed %u, %d point sets\n", kSeed, kSamples);
  std::mt19937_64 rng(kSeed);
  std::uniform_int_distribution<int64_t> coordinate(0, 1000);
  for (int sample = 0; sample < kSamples; ++sample) {
    std::vector<P> points(20);
    for (P &p : points) p = {coordinate(rng), coordinate(rng)};
    // unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(points.begin(), points.end(), [](const P &a, const P &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    points.erase(std::unique(points.begin(), points.end(), [](const P &a, const P &b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    hxtest::VerifiedShape ours(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, points);
    ASSERT_EQ(ours.verify, 0);
    LiveShape hull(0, {});
    ASSERT_EQ(S_st_convexhull(nullptr, ours.get(), hull.get()), 0);
    // The temporary multipoint lives until the end of the full expression, long enough for GEOS to
    // read it.
    GeosGeometry theirs(GEOSConvexHull_r(geos.get(), hxtest::geosMultiPoint(geos.get(), points).get()),
                        hxtest::GeosDeleter{geos.get()});
    double area = 0;
    GEOSArea_r(geos.get(), theirs.get(), &area);
    EXPECT_EQ(hull.get()->entity, HX_ENTITY_AREA) << "sample " << sample;
    // fabs drops the sign, so only the size counts. Twice the area of a polygon on the grid is a
    // whole number, here at most 2,000,000, so a double can hold the area exactly.
    EXPECT_DOUBLE_EQ(std::fabs(HxsShapeArea(hull.get())), area) << "sample " << sample;
  }
}

// Emptiness is asked first, because an empty polygon still has dimension 2. For a collection GEOS
// gives the highest dimension among its parts: an area and a line give 2.
int geosDimension(GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  return GEOSisEmpty_r(ctx, g) ? -1 : GEOSGeom_getDimensions_r(ctx, g);
}

TEST_F(SqlOperationsGeosTest, IntersectionDimensionAndSetOperationAreas_300Seeded) {
  constexpr unsigned kSeed = 4646;
  constexpr int kSamples = 300;
  std::printf("seed %u, %d pairs\n", kSeed, kSamples);
  std::mt19937_64 rng(kSeed);
  // The second star's centre is at most 100 off the first on each axis, about 141 in all, which is
  // less than the 200 both stars are given as their size.
  std::uniform_int_distribution<int64_t> centre(400, 600);
  std::uniform_int_distribution<int> kind(0, 2);
  int areaPairs = 0;
  for (int sample = 0; sample < kSamples; ++sample) {
    SCOPED_TRACE("sample " + std::to_string(sample));
    const hxtest::Polygon pa = hxtest::starPolygon(rng, 24, 0, 500, 500, 200);
    const int other = kind(rng);  // 0 area, 1 line, 2 points
    // The star and the walk are both drawn whichever kind is used, so the kind does not change
    // what is drawn from the generator.
    const hxtest::Polygon pb = hxtest::starPolygon(rng, 24, 0, centre(rng), centre(rng), 200);
    const Path walk = hxtest::randomWalk(rng, 12, 120, 200, 800);
    hxtest::VerifiedShape a(HX_ENTITY_AREA, hxtest::areaPoints({pa}));
    ASSERT_EQ(a.verify, 0);
    const int entityB = other == 0 ? HX_ENTITY_AREA : other == 1 ? HX_ENTITY_LINE : HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
    const std::vector<P> pointsB = other == 0 ? hxtest::areaPoints({pb}) : walk;
    hxtest::VerifiedShape b(entityB, pointsB);
    if (b.verify != 0) continue;  // a walk that crosses itself is no simple input
    GeosGeometry ga = hxtest::geosArea(geos.get(), {pa});
    GeosGeometry gb = other == 0 ? hxtest::geosArea(geos.get(), {pb})
                      : other == 1 ? hxtest::geosLine(geos.get(), {walk})
                                   : hxtest::geosMultiPoint(geos.get(), walk);

    LiveShape out(0, {});
    ASSERT_EQ(S_st_intersection(nullptr, a.get(), b.get(), out.get()), 0);
    GeosGeometry gi(GEOSIntersection_r(geos.get(), ga.get(), gb.get()), hxtest::GeosDeleter{geos.get()});
    EXPECT_EQ(S_get_dim(out.get()->entity), geosDimension(geos.get(), gi.get())) << "kind " << other;

    // Lines and points end here; union and difference are compared for two areas only.
    if (other != 0) continue;
    ++areaPairs;
    double perimeter = 0;
    GEOSLength_r(geos.get(), ga.get(), &perimeter);
    double pbLength = 0;
    GEOSLength_r(geos.get(), gb.get(), &pbLength);
    // Pairs a routine with its GEOS counterpart. Both are called with a before b, which matters
    // for the difference.
    struct Op {
      int (*ours)(ZuvContext *, HxShape *, HxShape *, HxShape *);
      GEOSGeometry *(*theirs)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);
    };
    for (const Op &op : {Op{S_st_union, GEOSUnion_r}, Op{S_st_difference, GEOSDifference_r}}) {
      LiveShape r(0, {});
      ASSERT_EQ(op.ours(nullptr, a.get(), b.get(), r.get()), 0);
      GeosGeometry g(op.theirs(geos.get(), ga.get(), gb.get()), hxtest::GeosDeleter{geos.get()});
      double theirs = 0;
      GEOSArea_r(geos.get(), g.get(), &theirs);
      // An empty result, as when b covers a in a difference, counts as area 0 without a call to
      // HxsShapeArea.
      const double ours = r.get()->numPoints > 0 ? std::fabs(HxsShapeArea(r.get())) : 0.0;
      // Moving an edge by up to one unit changes the area by about its length at most, so the two
      // perimeters set the allowance: lengths of 1500 and 1400 would allow 2900.
      EXPECT_NEAR(ours, theirs, perimeter + pbLength);
    }
  }
  std::printf("%d area pairs\n", areaPairs);
}

}  // namespace
