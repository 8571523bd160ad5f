// The derived shapes and measures of the public interface against GEOS on
// seeded random shapes built through the generators, on a grid of 1000
// units per world unit: the convex hull against GEOSConvexHull (area
// exactly, vertex set without collinear points, collinear points as the
// two extremes), the distance against GEOSDistance within 0.71 system
// units (the foot of a perpendicular is put on the grid), and label points
// inside their areas (GEOSContains).
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_coordref.h"
#include "hx_derive.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosGeometry;
using hxtest::Polygon;
using P = HxSimpleIntPoint;
using Key = std::pair<int64_t, int64_t>;

constexpr double kUnits = 1000;
// Half a grid diagonal, in system units.
constexpr double kGridTolerance = 0.71;

class DeriveGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
};

// A live, verified shape on the 1000-unit grid.
struct GridShape {
  hxtest::LiveShape live;
  int rc;
  GridShape(int entity, const std::vector<P> &pts) : live(entity, pts) {
    rc = live.rc;
    if (rc == HX_OK) rc = HxCoordRefSetXY(live.get()->coordRef, 0, 0, kUnits);
    if (rc == HX_OK) rc = HxsShapeVerify(live.get());
  }
  HxShape *get() const { return live.get(); }
};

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
  std::vector<P> r(closed.begin(), closed.end() - 1);
  std::set<Key> out;
  const size_t n = r.size();
  for (size_t i = 0; i < n; ++i)
    if (HxsSideTest(&r[i], &r[(i + n - 1) % n], &r[(i + 1) % n]) != 0) out.insert({r[i].x, r[i].y});
  return out;
}

std::set<Key> geosVertices(GEOSContextHandle_t ctx, const GEOSGeometry *g) {
  const GEOSGeometry *line = GEOSGeomTypeId_r(ctx, g) == GEOS_POLYGON ? GEOSGetExteriorRing_r(ctx, g) : g;
  const GEOSCoordSequence *seq = GEOSGeom_getCoordSeq_r(ctx, line);
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(ctx, seq, &size);
  std::set<Key> out;
  for (unsigned i = 0; i < size; ++i) {
    double x, y;
    GEOSCoordSeq_getXY_r(ctx, seq, i, &x, &y);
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

    GeosGeometry mp = hxtest::geosMultiPoint(ctx, pts);
    GeosGeometry hull(GEOSConvexHull_r(ctx, mp.get()), hxtest::GeosDeleter{ctx});
    double want = 0;
    GEOSArea_r(ctx, hull.get(), &want);
    EXPECT_EQ(HxsShapeArea(out.shape), want) << "seed " << seed << " shape " << i;
    EXPECT_EQ(turningVertices(pointsOf(out.shape)), geosVertices(ctx, hull.get())) << "seed " << seed << " shape " << i;
  }
}

TEST_F(DeriveGeos, CollinearHullIsGeosLineString) {
  GEOSContextHandle_t ctx = geos.get();
  const std::vector<P> sets[] = {{{5, 5}, {1, 1}, {9, 9}}, {{7, 2}, {3, 2}, {11, 2}, {5, 2}}, {{4, 9}, {4, 3}, {4, 6}}};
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
    EXPECT_EQ((std::set<Key>{{got[0].x, got[0].y}, {got[1].x, got[1].y}}), geosVertices(ctx, hull.get()));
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
  std::uniform_int_distribution<int64_t> centre(20000, 60000), off(-15000, 15000);
  std::uniform_int_distribution<int> kind(0, 2), count(1, 6);
  std::uniform_real_distribution<double> radius(500, 15000);
  const auto make = [&](int k) {
    const int64_t cx = centre(rng), cy = centre(rng);
    const hxtest::GeosDeleter none{ctx};
    if (k == 0) {
      const std::vector<Polygon> p{hxtest::starPolygon(rng, 8 + count(rng) * 10, count(rng) - 1, cx, cy, radius(rng))};
      Operand o{HX_ENTITY_AREA, hxtest::areaPoints(p), hxtest::geosArea(ctx, p), GeosGeometry(nullptr, none)};
      o.boundary.reset(GEOSBoundary_r(ctx, o.shape.get()));
      return o;
    }
    Operand o{HX_ENTITY_POINT, {}, GeosGeometry(nullptr, none), GeosGeometry(nullptr, none)};
    if (k == 1) {
      const hxtest::Run walk = hxtest::randomWalk(rng, 5 + count(rng) * 8, 4000, cx - 15000, cx + 15000);
      o = Operand{HX_ENTITY_LINE, walk, hxtest::geosLine(ctx, {walk}), GeosGeometry(nullptr, none)};
    } else {
      for (int i = count(rng); i > 0; --i) o.points.push_back({cx + off(rng), cy + off(rng)});
      o.shape = hxtest::geosMultiPoint(ctx, o.points);
    }
    o.boundary.reset(GEOSGeom_clone_r(ctx, o.shape.get()));
    return o;
  };
  for (int i = 0; i < 300; ++i) {
    const Operand a = make(kind(rng)), b = make(kind(rng));
    GridShape sa(a.entity, a.points), sb(b.entity, b.points);
    ASSERT_EQ(sa.rc, HX_OK);
    ASSERT_EQ(sb.rc, HX_OK);
    for (int inside : {1, 0}) {
      double want = 0, got = -1;
      ASSERT_EQ(GEOSDistance_r(ctx, inside ? a.shape.get() : a.boundary.get(), inside ? b.shape.get() : b.boundary.get(),
                               &want),
                1);
      ASSERT_EQ(HxShapeCalculateDistance(sa.get(), sb.get(), &got, inside), HX_OK) << "pair " << i;
      EXPECT_NEAR(got, want / kUnits, kGridTolerance / kUnits) << "seed " << seed << " pair " << i << " inside " << inside;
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
    const std::vector<Polygon> p{i % 2 ? hxtest::starPolygon(rng, n(rng), holes(rng), 50000, 50000, 30000)
                                       : hxtest::latticePolygon(rng, n(rng) / 8 + 2, 6, 1000, 1000, 4000)};
    GridShape s(HX_ENTITY_AREA, hxtest::areaPoints(p));
    ASSERT_EQ(s.rc, HX_OK) << "area " << i;
    HxSimplePoint label{};
    ASSERT_EQ(HxShapeGenerateLabelPoint(s.get(), &label), HX_OK) << "area " << i;
    GeosGeometry area = hxtest::geosArea(ctx, p);
    GeosGeometry at(GEOSGeom_createPointFromXY_r(ctx, label.x * kUnits, label.y * kUnits), hxtest::GeosDeleter{ctx});
    EXPECT_EQ(GEOSContains_r(ctx, area.get(), at.get()), 1) << "seed " << seed << " area " << i;
  }
}

}  // namespace
