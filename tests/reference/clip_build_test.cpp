// HxShapeClip against GEOSIntersection with the rectangle polygon, and
// HxShapeBuild against GEOSUnaryUnion of the polygons whose boundary
// segments it is given, on seeded star and lattice polygons (units 1).
// Areas by the area of the symmetric difference (at most one unit times
// the perimeter, where the clip rounds crossings to the grid), lines by
// length (0.5 units a cut), points as sets with the border included; built
// areas must be topologically equal to GEOS's union.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geos_overlay.hpp"
#include "geos_shapes.hpp"
#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosDeleter;
using hxtest::GeosGeometry;
using hxtest::Polygon;
using Path = hxtest::Run;
using P = HxSimpleIntPoint;

class ClipBuildReference : public hxtest::MemorySession {};

struct Out {
  HxShape *shape = nullptr;
  Out() { HxShapeCreate(nullptr, &shape); }
  ~Out() { HxShapeFree(shape); }
};

GeosGeometry geosBox(GEOSContextHandle_t ctx, const HxEnvelope &e) {
  return GeosGeometry(GEOSGeom_createRectangle_r(ctx, e.xmin, e.ymin, e.xmax, e.ymax), GeosDeleter{ctx});
}

std::vector<Path> partsOf(const HxShape *s) {
  std::vector<Path> parts(1);
  for (int i = 0; i < s->numPoints; ++i) {
    if (s->points[i].x == -1 && s->points[i].y == 0)
      parts.emplace_back();
    else
      parts.back().push_back(s->points[i]);
  }
  return parts;
}

HxEnvelope randomBox(std::mt19937_64 &rng, int64_t lo, int64_t hi) {
  std::uniform_int_distribution<int64_t> d(lo, hi);
  int64_t x0 = d(rng), x1 = d(rng), y0 = d(rng), y1 = d(rng);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  return {static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1 + 1), static_cast<double>(y1 + 1)};
}

TEST_F(ClipBuildReference, ClipAreasLinesAndPointsAgainstGeos_200Seeded) {
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  const unsigned seed = 4242;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  int compared = 0;
  for (int k = 0; k < 200; ++k) {
    const HxEnvelope box = randomBox(rng, 0, 2000);
    GeosGeometry gbox = geosBox(ctx, box);
    // An area.
    std::vector<Polygon> polys{k % 2 ? hxtest::starPolygon(rng, 40, 2, 1000, 1000, 700)
                                     : hxtest::latticePolygon(rng, 12, 8, 200, 200, 120)};
    hxtest::LiveShape area(HX_ENTITY_AREA, hxtest::areaPoints(polys));
    ASSERT_EQ(HxsShapeVerify(area.get()), 0) << k;
    GeosGeometry garea = hxtest::geosArea(ctx, polys);
    GeosGeometry theirs(GEOSIntersection_r(ctx, garea.get(), gbox.get()), GeosDeleter{ctx});
    Out out;
    ASSERT_EQ(HxShapeClip(area.get(), &box, out.shape), 0) << k;
    const hxtest::PieceDifference d = hxtest::comparePiece(ctx, out.shape, theirs.get());
    ASSERT_GE(d.symDiffArea, 0) << k;
    EXPECT_LE(d.symDiffArea, d.perimeter + 1e-6) << k;
    // A line.
    const Path walk = hxtest::randomWalk(rng, 60, 150, 0, 2000);
    hxtest::LiveShape line(HX_ENTITY_LINE, walk);
    if (HxsShapeVerify(line.get()) != 0) continue;
    GeosGeometry gline = hxtest::geosLine(ctx, partsOf(line.get()));
    GeosGeometry lineTheirs(GEOSIntersection_r(ctx, gline.get(), gbox.get()), GeosDeleter{ctx});
    ASSERT_EQ(HxShapeClip(line.get(), &box, out.shape), 0) << k;
    double ours = 0, want = 0;
    GEOSLength_r(ctx, lineTheirs.get(), &want);
    if (out.shape->numPoints > 0) {
      GeosGeometry g = hxtest::geosLine(ctx, partsOf(out.shape));
      GEOSLength_r(ctx, g.get(), &ours);
    }
    const int cuts = 2 * static_cast<int>(partsOf(out.shape).size());
    EXPECT_NEAR(ours, want, 0.75 * cuts + 1e-9) << k;
    // Points, some on the border.
    std::vector<P> pts;
    std::uniform_int_distribution<int64_t> d2(0, 2000);
    for (int i = 0; i < 50; ++i) pts.push_back({d2(rng), d2(rng)});
    pts.push_back({static_cast<int64_t>(box.xmin), static_cast<int64_t>(box.ymax)});
    pts.push_back({static_cast<int64_t>(box.xmax), static_cast<int64_t>(box.ymin)});
    std::sort(pts.begin(), pts.end(), [](P a, P b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    pts.erase(std::unique(pts.begin(), pts.end(), [](P a, P b) { return a.x == b.x && a.y == b.y; }), pts.end());
    hxtest::LiveShape mp(257, pts);
    ASSERT_EQ(HxsShapeVerify(mp.get()), 0);
    ASSERT_EQ(HxShapeClip(mp.get(), &box, out.shape), 0) << k;
    std::set<std::pair<int64_t, int64_t>> mine, geosSet;
    for (int i = 0; i < out.shape->numPoints; ++i) mine.insert({out.shape->points[i].x, out.shape->points[i].y});
    for (const P &p : pts) {
      GeosGeometry gp(GEOSGeom_createPointFromXY_r(ctx, static_cast<double>(p.x), static_cast<double>(p.y)),
                      GeosDeleter{ctx});
      if (GEOSIntersects_r(ctx, gp.get(), gbox.get()) == 1) geosSet.insert({p.x, p.y});
    }
    EXPECT_EQ(mine, geosSet) << k;
    ++compared;
  }
  std::printf("compared %d\n", compared);
  EXPECT_GT(compared, 150);
}

// The boundary segments of polygons, each its own two-point part, shuffled.
std::vector<P> shuffledSegments(std::mt19937_64 &rng, const std::vector<Polygon> &polys, bool orientHoles) {
  std::vector<std::pair<P, P>> segments;
  for (const Polygon &p : polys) {
    std::vector<Path> rings{p.outer};
    for (const Path &h : p.holes) rings.push_back(orientHoles ? h : hxtest::reversed(h));
    for (const Path &r : rings)
      for (size_t i = 0; i + 1 < r.size(); ++i) segments.push_back({r[i], r[i + 1]});
  }
  std::shuffle(segments.begin(), segments.end(), rng);
  std::vector<P> out;
  for (const auto &s : segments) {
    if (!out.empty()) out.push_back({-1, 0});
    out.push_back(s.first);
    out.push_back(s.second);
  }
  return out;
}

TEST_F(ClipBuildReference, BuildFromShuffledSegmentsEqualsGeosUnion_60Seeded) {
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  const unsigned seed = 777;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int k = 0; k < 60; ++k) {
    // Two apart: without holes in mode 2, with oriented holes in flow mode 4.
    const bool holes = k % 2 == 1;
    std::vector<Polygon> polys{hxtest::starPolygon(rng, 30, holes ? 2 : 0, 1000, 1000, 600),
                               hxtest::starPolygon(rng, 30, holes ? 3 : 0, 3000, 1000, 600)};
    hxtest::LiveShape line(258, shuffledSegments(rng, polys, true));
    Out out;
    ASSERT_EQ(HxShapeBuild(line.get(), holes ? 4 : 2, 0, 0, out.shape), 0) << k;
    EXPECT_EQ(out.shape->entity, 264) << k;
    GeosGeometry g = hxtest::geosArea(ctx, polys);
    GeosGeometry want(GEOSUnaryUnion_r(ctx, g.get()), GeosDeleter{ctx});
    const std::vector<Polygon> mine = hxtest::polygonsOf(out.shape);
    ASSERT_FALSE(mine.empty()) << k;
    GeosGeometry ours = hxtest::geosArea(ctx, mine);
    EXPECT_EQ(GEOSEquals_r(ctx, ours.get(), want.get()), 1) << k;
  }
}

}  // namespace
