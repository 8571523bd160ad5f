// The derived shapes and measures of the public interface against GEOS on
// seeded random shapes built through the generators, on a grid of 1000
// units per world unit: the convex hull against GEOSConvexHull (area
// exactly, vertex set without collinear points, collinear points as the
// two extremes), the distance against GEOSDistance within 0.71 system
// units (the foot of a perpendicular is put on the grid), and label points
// inside their areas (GEOSContains); the buffer against
// GEOSBufferWithParams (area within 0.5 %, valid, covering its input).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_coordref.h"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_buffer.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape/src/derive/buffer_services.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosGeometry;
using hxtest::Polygon;
using hxtest::Run;
using P = HxSimpleIntPoint;
using Key = std::pair<int64_t, int64_t>;

// Builds seeded areas, lines and point sets twice from the same integer points, as library shapes
// and as GEOS geometries, and compares what both derive from them. GridShape carries a verified
// input and Output receives a result, both on the same grid. Distances, label points and buffer
// widths of the public functions are in world units, while GEOS works in grid units, so the tests
// convert with kUnits. The buffer tests collect BufferCase records and pass them to
// compareBuffers, which counts the library's buffer calls while it runs.
constexpr double kUnits = 1000;
// Half a grid diagonal, in system units.
constexpr double kGridTolerance = 0.71;

class DeriveGeos : public hxtest::MemorySession {
 protected:
  // Every GeosGeometry is destroyed through this context, so the context has to outlive the
  // geometries that the tests create.
  hxtest::GeosContext geos;
};

// A live, verified shape on the 1000-unit grid.
struct GridShape {
  hxtest::LiveShape live;
  // The first failing code of construction, since each later step runs only after HX_OK. A
  // constructor cannot use ASSERT, so tests check rc before they use the shape.
  int rc;
  GridShape(int entity, const std::vector<P> &pts) : live(entity, pts) {
    rc = live.rc;
    if (rc == HX_OK) rc = HxCoordRefSetXY(live.get()->coordRef, 0, 0, kUnits);
    if (rc == HX_OK) rc = HxsShapeVerify(live.get());
  }
  HxShape *get() const { return live.get(); }
};

// Owns an empty shape on the same grid as the inputs, so that results can be compared unit for
// unit. The destructor frees it, so an Output must not be copied.
struct Output {
  HxShape *shape = nullptr;
  Output() {
    HxShapeCreate(nullptr, &shape);
    HxCoordRefSetXY(shape->coordRef, 0, 0, kUnits);
  }
  ~Output() { HxShapeFree(shape); }
};

// The vertices of a closed ring where it turns.
std::set<Key> turningVertices(const std::vector<P> &closed) {
  // Drops the closing repeat. With it, the first vertex would have itself as a neighbour and would
  // not count as a turn. The ring must not be empty.
  std::vector<P> r(closed.begin(), closed.end() - 1);
  std::set<Key> out;
  const size_t n = r.size();
  // The neighbours wrap around: with n = 4 and i = 0 they are (0 + 4 - 1) % 4 = 3 and 1. Adding n
  // first keeps the unsigned index from going below zero.
  for (size_t i = 0; i < n; ++i)
    if (HxsSideTest(&r[i], &r[(i + n - 1) % n], &r[(i + 1) % n]) != 0) out.insert({r[i].x, r[i].y});
  return out;
}

// The distinct vertices of a GEOS geometry.
std::set<Key> geosVertices(GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  // Yields each coordinate once, so the repeated closing point of a ring does not matter.
  GeosGeometry unique(GEOSGeom_extractUniquePoints_r(ctx, g), hxtest::GeosDeleter{ctx});
  std::set<Key> out;
  for (int i = 0, n = GEOSGetNumGeometries_r(ctx, unique.get()); i < n; ++i) {
    double x = 0, y = 0;
    const GEOSGeometry *p = GEOSGetGeometryN_r(ctx, unique.get(), i);
    GEOSGeomGetX_r(ctx, p, &x);
    GEOSGeomGetY_r(ctx, p, &y);
    // The cast loses nothing for a hull, whose vertices are input points with integer coordinates.
    out.insert({static_cast<int64_t>(x), static_cast<int64_t>(y)});
  }
  return out;
}

std::vector<P> pointsOf(const HxShape *s) { return {s->points, s->points + s->numPoints}; }

TEST_F(DeriveGeos, HullAgainstGeosConvexHull_150Shapes) {
  const unsigned seed = 4501;
  std::printf("seed %u, 150 areas, lines and multipoints; area exact\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  std::uniform_int_distribution<int> kind(0, 2), size(3, 60);
  std::uniform_int_distribution<int64_t> coord(1000, 90000);
  for (int i = 0; i < 150; ++i) {
    int entity;
    std::vector<P> pts;
    switch (kind(rng)) {
      case 0:
        entity = HX_ENTITY_AREA;
        // One polygon only, so the array holds no separator, which the multipoint built from pts
        // below would take for a real point.
        pts = hxtest::areaPoints({hxtest::starPolygon(rng, size(rng) + 8, 1, 50000, 50000, 30000)});
        break;
      case 1:
        entity = HX_ENTITY_LINE;
        pts = hxtest::randomWalk(rng, size(rng), 5000, 1000, 90000);
        break;
      default:
        entity = 257;
        for (int k = size(rng); k > 0; --k) pts.push_back({coord(rng), coord(rng)});
    }
    GridShape s(entity, pts);
    ASSERT_EQ(s.rc, HX_OK) << "shape " << i;
    Output out;
    ASSERT_EQ(HxShapeGenerateConvexHull(s.get(), out.shape), HX_OK) << "shape " << i;
    ASSERT_EQ(out.shape->entity, HX_ENTITY_AREA) << "shape " << i;

    // The hull of a shape is the hull of its vertices, so a multipoint serves as the GEOS input
    // for all three kinds. Hole vertices and closing repeats do not change it.
    GeosGeometry mp = hxtest::geosMultiPoint(ctx, pts);
    GeosGeometry hull(GEOSConvexHull_r(ctx, mp.get()), hxtest::GeosDeleter{ctx});
    double want = 0;
    GEOSArea_r(ctx, hull.get(), &want);
    // HxsShapeArea is compared in grid units, without kUnits. Integer corners make the exact
    // comparison possible.
    EXPECT_EQ(HxsShapeArea(out.shape), want) << "seed " << seed << " shape " << i;
    // The library may start the ring at any vertex, so the vertices are compared as sets, and
    // points in the middle of a straight edge are left out.
    EXPECT_EQ(turningVertices(pointsOf(out.shape)), geosVertices(ctx, hull.get()))
        << "seed " << seed << " shape " << i;
  }
}

TEST_F(DeriveGeos, CollinearHullIsGeosLineString) {
  GEOSContextHandle_t ctx = geos.get();
  // A diagonal, a horizontal and a vertical set, none of them listed in order along its line, so
  // the extremes have to be found.
  const std::vector<P> sets[] = {
      {{5, 5}, {1, 1}, {9, 9}}, {{7, 2}, {3, 2}, {11, 2}, {5, 2}}, {{4, 9}, {4, 3}, {4, 6}}};
  for (const auto &pts : sets) {
    GridShape s(257, pts);
    ASSERT_EQ(s.rc, HX_OK);
    Output out;
    ASSERT_EQ(HxShapeGenerateConvexHull(s.get(), out.shape), HX_OK);
    GeosGeometry mp = hxtest::geosMultiPoint(ctx, pts);
    GeosGeometry hull(GEOSConvexHull_r(ctx, mp.get()), hxtest::GeosDeleter{ctx});
    ASSERT_EQ(GEOSGeomTypeId_r(ctx, hull.get()), GEOS_LINESTRING);
    EXPECT_EQ(out.shape->entity, HX_ENTITY_SIMPLE_LINE);
    const std::vector<P> got = pointsOf(out.shape);
    ASSERT_EQ(got.size(), 2u);
    // The two ends may come in either order, hence the comparison as sets.
    EXPECT_EQ((std::set<Key>{{got[0].x, got[0].y}, {got[1].x, got[1].y}}),
              geosVertices(ctx, hull.get()));
  }
}

// One operand: its points, kind and GEOS twin with the twin's boundary.
struct Operand {
  int entity;
  std::vector<P> points;
  GeosGeometry shape, boundary;
};

TEST_F(DeriveGeos, DistanceAgainstGeosDistanceWithin071_300Pairs) {
  const unsigned seed = 4502;
  std::printf("seed %u, 300 pairs, within %.2f system units\n", seed, kGridTolerance);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  // With offsets of at most 15000 around these centres, points and walks stay between 5000 and
  // 75000.
  std::uniform_int_distribution<int64_t> centre(20000, 60000), off(-15000, 15000);
  std::uniform_int_distribution<int> kind(0, 2), count(1, 6);
  std::uniform_real_distribution<double> radius(500, 15000);
  // Makes an area for kind 0, a line for kind 1 and one to six points otherwise, each with its
  // GEOS twin built from the same coordinates.
  const auto make = [&](int k) {
    const int64_t cx = centre(rng), cy = centre(rng);
    const hxtest::GeosDeleter none{ctx};
    if (k == 0) {
      const std::vector<Polygon> p{
          hxtest::starPolygon(rng, 8 + count(rng) * 10, count(rng) - 1, cx, cy, radius(rng))};
      Operand o{HX_ENTITY_AREA, hxtest::areaPoints(p), hxtest::geosArea(ctx, p),
                GeosGeometry(nullptr, none)};
      // The boundary of an area is its rings, without the interior. It stands in for the area when
      // the distance is measured with inside = 0.
      o.boundary.reset(GEOSBoundary_r(ctx, o.shape.get()));
      return o;
    }
    Operand o{HX_ENTITY_POINT, {}, GeosGeometry(nullptr, none), GeosGeometry(nullptr, none)};
    if (k == 1) {
      const hxtest::Run walk =
          hxtest::randomWalk(rng, 5 + count(rng) * 8, 4000, cx - 15000, cx + 15000);
      o = Operand{HX_ENTITY_LINE, walk, hxtest::geosLine(ctx, {walk}), GeosGeometry(nullptr, none)};
    } else {
      for (int i = count(rng); i > 0; --i) o.points.push_back({cx + off(rng), cy + off(rng)});
      o.shape = hxtest::geosMultiPoint(ctx, o.points);
    }
    // Lines and points use a copy of themselves. GEOS would give only the end points as the
    // boundary of an open line and nothing for points, which is not the distance wanted here.
    o.boundary.reset(GEOSGeom_clone_r(ctx, o.shape.get()));
    return o;
  };
  for (int i = 0; i < 300; ++i) {
    const Operand a = make(kind(rng)), b = make(kind(rng));
    GridShape sa(a.entity, a.points), sb(b.entity, b.points);
    ASSERT_EQ(sa.rc, HX_OK);
    ASSERT_EQ(sb.rc, HX_OK);
    // With inside = 1 a shape lying within an area is at distance 0; with 0 the distance runs to
    // the nearest ring, even from within.
    for (int inside : {1, 0}) {
      double want = 0, got = -1;
      ASSERT_EQ(GEOSDistance_r(ctx, inside ? a.shape.get() : a.boundary.get(),
                               inside ? b.shape.get() : b.boundary.get(), &want),
                1);
      ASSERT_EQ(HxShapeCalculateDistance(sa.get(), sb.get(), &got, inside), HX_OK) << "pair " << i;
      // The library answers in world units and GEOS in grid units, so both the expected value and
      // the tolerance are divided: 0.71 grid units are 0.00071 world units.
      EXPECT_NEAR(got, want / kUnits, kGridTolerance / kUnits)
          << "seed " << seed << " pair " << i << " inside " << inside;
    }
  }
}

TEST_F(DeriveGeos, LabelPointsLieInsideTheirAreas_200Areas) {
  const unsigned seed = 4503;
  std::printf("seed %u, 200 star and lattice areas\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  std::uniform_int_distribution<int> n(8, 80), holes(0, 4);
  for (int i = 0; i < 200; ++i) {
    const std::vector<Polygon> p{
        i % 2 ? hxtest::starPolygon(rng, n(rng), holes(rng), 50000, 50000, 30000)
              : hxtest::latticePolygon(rng, n(rng) / 8 + 2, 6, 1000, 1000, 4000)};
    GridShape s(HX_ENTITY_AREA, hxtest::areaPoints(p));
    ASSERT_EQ(s.rc, HX_OK) << "area " << i;
    HxSimplePoint label{};
    ASSERT_EQ(HxShapeGenerateLabelPoint(s.get(), &label), HX_OK) << "area " << i;
    GeosGeometry area = hxtest::geosArea(ctx, p);
    // The label point is scaled to grid units but not rounded, so the very position that the
    // library returned is tested.
    GeosGeometry at(GEOSGeom_createPointFromXY_r(ctx, label.x * kUnits, label.y * kUnits),
                    hxtest::GeosDeleter{ctx});
    // GEOSContains is false for a point on the boundary, so the label has to lie strictly inside,
    // and not in a hole.
    EXPECT_EQ(GEOSContains_r(ctx, area.get(), at.get()), 1) << "seed " << seed << " area " << i;
  }
}

// The rings of an area shape's point array: parts split at separators,
// each ring closed by the repeat of its first point; the first ring of a
// part is its outer ring.
std::vector<std::vector<Run>> partsOf(const HxShape *s) {
  // Starts with one part to take the rings before the first separator. An empty shape therefore
  // gives one part without rings, which geosOfArea skips.
  std::vector<std::vector<Run>> parts(1);
  for (int32_t i = 0; i < s->numPoints;) {
    const P start = s->points[i];
    if (start.x == -1 && start.y == 0) {
      parts.emplace_back();
      ++i;
      continue;
    }
    // A ring runs to the first repeat of its start point, so a ring that passed through its start
    // earlier would be split there.
    Run ring{start};
    int32_t j = i + 1;
    while (j < s->numPoints && !(s->points[j].x == start.x && s->points[j].y == start.y))
      ring.push_back(s->points[j++]);
    if (j < s->numPoints) ring.push_back(s->points[j]);
    parts.back().push_back(ring);
    // Continues after the closing point: a ring at indices 0 to 4 closes at j = 4 and the next one
    // starts at 5. If no repeat is found, j is numPoints and the loop ends with the ring left
    // open.
    i = j + 1;
  }
  return parts;
}

GeosGeometry geosOfArea(GEOSContextHandle_t ctx, const HxShape *s) {
  std::vector<Polygon> polygons;
  // The first ring of each part becomes the outer ring and the others its holes, the layout that
  // hxtest::geosArea expects.
  for (const auto &rings : partsOf(s)) {
    if (rings.empty()) continue;
    polygons.push_back({rings[0], std::vector<Run>(rings.begin() + 1, rings.end())});
  }
  return hxtest::geosArea(ctx, polygons);
}

// The library's buffer services, counted, to tell an envelope fallback:
// its buffer is the sixth call.
int gBufferCalls = 0;
// Counts the call and passes it on unchanged, so the results are those of the library's own
// buffer.
int countedBuffer(const HxShape *shape, double d, HxShape *result, int perCircle, int maxPoints) {
  ++gBufferCalls;
  return HxsShapeBuffer(shape, d, result, perCircle, maxPoints);
}
// Handed over by address, so it has to exist for as long as it is installed; at namespace scope it
// does.
const hxs::derive::BufferServices kCounted{countedBuffer, HxsShapeVerify};

// One shape in both forms. The points and geos must describe the same geometry, and a negative
// distance asks for an inner buffer.
struct BufferCase {
  std::string what;
  int entity;
  std::vector<P> points;
  GeosGeometry geos;
  double distance;  // world units
};

// Each buffer at 96 points per circle beside GEOS's at quadSegs 24: area
// within 0.5 %, valid, covering its input (outer buffers) or covered by it
// (inner ones); nil where GEOS's is empty. An input that reaches the
// envelope fallback is named: its buffer fails the area check.
void compareBuffers(GEOSContextHandle_t ctx, const std::vector<BufferCase> &cases, unsigned seed) {
  std::printf("seed %u, %zu shapes, 96 points per circle against quadSegs 24, area within 0.5 %%\n",
              seed, cases.size());
  const hxtest::GeosDeleter del{ctx};
  // Puts the counting table in place for all cases below; the call with nullptr at the end takes
  // it out again.
  hxs::derive::setBufferServices(&kCounted);
  GEOSBufferParams *params = GEOSBufferParams_create_r(ctx);
  // GEOS counts segments per quarter circle, so 96 points on the full circle are 24 here.
  GEOSBufferParams_setQuadrantSegments_r(ctx, params, 96 / 4);
  for (const BufferCase &c : cases) {
    GridShape s(c.entity, c.points);
    ASSERT_EQ(s.rc, HX_OK) << c.what;
    Output out;
    // Reset for each case, because the number of calls tells whether this one input reached the
    // fallback.
    gBufferCalls = 0;
    ASSERT_EQ(HxShapeGenerateBuffer(s.get(), c.distance, 100000, out.shape), HX_OK) << c.what;
    if (gBufferCalls > 5) std::printf("%s reached the envelope fallback\n", c.what.c_str());
    GeosGeometry want(GEOSBufferWithParams_r(ctx, c.geos.get(), params, c.distance * kUnits), del);
    double wantArea = 0;
    GEOSArea_r(ctx, want.get(), &wantArea);
    // An inner buffer can use up the whole area. The library must then return a nil shape, and the
    // remaining checks have nothing to compare.
    if (wantArea == 0) {
      EXPECT_EQ(out.shape->entity, HX_ENTITY_NIL) << c.what;
      continue;
    }
    // Tests only the area bits, so an entity with further bits set passes as well.
    ASSERT_EQ(out.shape->entity & HX_ENTITY_AREA, HX_ENTITY_AREA) << c.what;
    EXPECT_EQ(HxsShapeVerify(out.shape), HX_OK) << c.what;
    GeosGeometry got = geosOfArea(ctx, out.shape);
    EXPECT_EQ(GEOSisValid_r(ctx, got.get()), 1) << c.what;
    double gotArea = 0;
    GEOSArea_r(ctx, got.get(), &gotArea);
    EXPECT_NEAR(gotArea, wantArea, 0.005 * wantArea)
        << "seed " << seed << " " << c.what << " at " << c.distance;
    // A growing buffer must contain its input, while a shrinking one must lie within it, so the
    // operands change places with the sign.
    if (c.distance > 0) {
      EXPECT_EQ(GEOSCovers_r(ctx, got.get(), c.geos.get()), 1) << c.what;
    } else {
      EXPECT_EQ(GEOSCovers_r(ctx, c.geos.get(), got.get()), 1) << c.what;
    }
  }
  GEOSBufferParams_destroy_r(ctx, params);
  hxs::derive::setBufferServices(nullptr);
}

TEST_F(DeriveGeos, BufferAgainstGeosBufferWithParams_Area05Percent_60Shapes) {
  const unsigned seed = 4505;
  GEOSContextHandle_t ctx = geos.get();
  std::mt19937_64 rng(seed);
  // World units, which is 500 to 8000 units on the grid.
  std::uniform_real_distribution<double> distance(0.5, 8.0);
  std::uniform_int_distribution<int64_t> coord(20000, 80000);
  std::vector<BufferCase> cases;
  for (int i = 0; i < 30; ++i) {
    const hxtest::Run walk = hxtest::randomWalk(rng, 4 + i, 6000, 20000, 80000);
    cases.push_back({"line " + std::to_string(i), HX_ENTITY_LINE, walk,
                     hxtest::geosLine(ctx, {walk}), distance(rng)});
  }
  for (int i = 0; i < 10; ++i) {
    std::vector<P> pts;
    for (int k = 0; k <= i; ++k) pts.push_back({coord(rng), coord(rng)});
    // Case i has i + 1 points, so only the first is a single point and takes the point entity
    // instead of 257.
    cases.push_back({"points " + std::to_string(i), i ? 257 : HX_ENTITY_POINT, pts,
                     hxtest::geosMultiPoint(ctx, pts), distance(rng)});
  }
  // Rectilinear areas with square holes, outer and inner buffers.
  for (int i = 0; i < 16; ++i) {
    const std::vector<Polygon> p{hxtest::latticePolygon(rng, 2 + i % 6, 6, 10000, 10000, 8000)};
    // Even cases shrink and odd ones grow. The quarter keeps the distance between 0.125 and 2
    // world units, at most 2000 grid units.
    const double d = (i % 2 ? 1 : -1) * distance(rng) / 4;
    cases.push_back({"lattice " + std::to_string(i), HX_ENTITY_AREA, hxtest::areaPoints(p),
                     hxtest::geosArea(ctx, p), d});
  }
  // Degenerate inputs: a two-point line, a line that doubles back on itself,
  // repeated points, and an inner buffer wider than the area.
  const hxtest::Run two{{30000, 30000}, {30000, 30001}},
      back{{30000, 30000}, {60000, 30000}, {40000, 30000}};
  cases.push_back({"two-point line", HX_ENTITY_LINE, two, hxtest::geosLine(ctx, {two}), 3});
  cases.push_back({"line doubling back", HX_ENTITY_LINE, back, hxtest::geosLine(ctx, {back}), 2});
  const std::vector<P> same{{40000, 40000}, {40000, 40000}, {40000, 40000}};
  cases.push_back({"repeated points", 257, same, hxtest::geosMultiPoint(ctx, same), 4});
  const std::vector<Polygon> small{{hxtest::ccw(40000, 40000, 6000), {}}};
  // The inner buffer takes 3500 grid units from each side, 7000 in all and more than the 6000
  // given to ccw, so nothing is left and the nil branch of compareBuffers is used.
  cases.push_back({"consumed area", HX_ENTITY_AREA, hxtest::areaPoints(small),
                   hxtest::geosArea(ctx, small), -3.5});
  compareBuffers(ctx, cases, seed);
}

// Star polygons, whose spikes give many convex and reflex corners, where
// offsets of one corridor cross inside the buffer.
TEST_F(DeriveGeos, BufferOfStarAreasAgainstGeosBufferWithParams_Area05Percent_20Shapes) {
  const unsigned seed = 4506;
  GEOSContextHandle_t ctx = geos.get();
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> distance(0.5, 8.0);
  std::vector<BufferCase> cases;
  for (int i = 0; i < 20; ++i) {
    // From 12 to 88 as the size argument and none to two holes, so the outlines get steadily more
    // corners.
    const std::vector<Polygon> p{hxtest::starPolygon(rng, 12 + 4 * i, i % 3, 50000, 50000, 25000)};
    // Not divided as for the lattices: the distance reaches 8000 grid units against a radius
    // argument of 25000, with even cases shrinking.
    const double d = (i % 2 ? 1 : -1) * distance(rng);
    cases.push_back({"star " + std::to_string(i), HX_ENTITY_AREA, hxtest::areaPoints(p),
                     hxtest::geosArea(ctx, p), d});
  }
  compareBuffers(ctx, cases, seed);
}

}  // namespace
