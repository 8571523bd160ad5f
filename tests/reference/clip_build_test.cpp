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
#include <string>
#include <utility>
#include <vector>

#include "geos_overlay.hpp"
#include "geos_shapes.hpp"
#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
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

int appendPart(void *out, HxShape *piece) { return HxsShapeAddPart(piece, static_cast<HxShape *>(out)); }

// Whether every crossing of segment a-b with the lines of the axis-parallel
// edges lies on the grid, and no vertex of the area lies off the segment
// but within 0.75 units of it (where the clip, on the grid, takes the line
// through the vertex): the clip then has nothing to round, and its length
// must be the exact length inside.
bool exactOnGrid(const P &a, const P &b, const std::vector<P> &ring) {
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const P &u = ring[i], &v = ring[i + 1];
    const bool vertical = u.x == v.x;
    const int64_t c = vertical ? u.x : u.y, from = vertical ? a.x : a.y, to = vertical ? b.x : b.y;
    const int64_t d = vertical ? dx : dy, other = vertical ? dy : dx;
    if (d != 0 && c >= std::min(from, to) && c <= std::max(from, to) && ((c - from) * other) % d != 0) return false;
    const int64_t cross = dx * (u.y - a.y) - dy * (u.x - a.x);
    const bool near = u.x >= std::min(a.x, b.x) - 1 && u.x <= std::max(a.x, b.x) + 1 &&
                      u.y >= std::min(a.y, b.y) - 1 && u.y <= std::max(a.y, b.y) + 1;
    if (near && cross != 0 && 16 * cross * cross < 9 * (dx * dx + dy * dy)) return false;
  }
  return true;
}

// Short lines on a coarse grid against the box (through HxShapeClip) and
// against a stepped and notched area (through the general line clip). Each
// stretch between two points on the boundary is classed where it lies, so
// nothing inside is lost and nothing outside kept: the length must be
// GEOS's to rounding, every point must lie in the area.
TEST_F(ClipBuildReference, CoarseGridLinesClipToTheExactLengthInside_6000Seeded) {
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  const unsigned seed = 5151;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  const std::vector<P> box{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
  const std::vector<P> stepped{{10, 10}, {20, 10}, {20, 13}, {17, 13}, {17, 15}, {20, 15},
                               {20, 20}, {8, 20},  {8, 17},  {10, 17}, {10, 10}};
  const HxEnvelope world{10, 10, 20, 20};
  std::uniform_int_distribution<int> count(2, 6);
  std::uniform_int_distribution<int64_t> start(6, 24), step(-4, 4);
  for (const std::vector<P> *ring : {&box, &stepped}) {
    const bool isBox = ring == &box;
    hxtest::LiveShape area(HX_ENTITY_AREA, *ring);
    ASSERT_EQ(HxsShapeVerify(area.get()), 0);
    GeosGeometry garea = hxtest::geosArea(ctx, {Polygon{*ring, {}}});
    int compared = 0, nonEmpty = 0;
    for (int tries = 0; compared < 3000 && tries < 100000; ++tries) {
      Path walk{{start(rng), start(rng)}};
      const int n = count(rng);
      bool exact = true;
      while (static_cast<int>(walk.size()) < n) {
        const P &p = walk.back();
        const P q{std::clamp<int64_t>(p.x + step(rng), 1, 30), std::clamp<int64_t>(p.y + step(rng), 1, 30)};
        if (q.x == p.x && q.y == p.y) continue;
        exact = exact && exactOnGrid(p, q, *ring);
        walk.push_back(q);
      }
      if (!exact) continue;
      hxtest::LiveShape line(HX_ENTITY_LINE, walk);
      if (HxsShapeVerify(line.get()) != 0) continue;
      Out out;
      if (isBox) {
        ASSERT_EQ(HxShapeClip(line.get(), &world, out.shape), 0) << tries;
      } else {
        ASSERT_EQ(HxsShapeAllocate(out.shape, 2 * line.get()->numPoints, 0, 0), 0);
        Out piece;
        ASSERT_EQ(HxsShapeAllocate(piece.shape, 2 * line.get()->numPoints, 0, 0), 0);
        ASSERT_GE(HxsLinearFClipToArea(area.get(), line.get(), piece.shape, appendPart, out.shape), 0) << tries;
      }
      double want = 0;
      for (size_t i = 0; i + 1 < walk.size(); ++i) {
        GeosGeometry seg = hxtest::geosLine(ctx, {Path{walk[i], walk[i + 1]}});
        GeosGeometry in(GEOSIntersection_r(ctx, seg.get(), garea.get()), GeosDeleter{ctx});
        double l = 0;
        GEOSLength_r(ctx, in.get(), &l);
        want += l;
      }
      double ours = 0;
      if (out.shape->numPoints > 0) {
        GeosGeometry g = hxtest::geosLine(ctx, partsOf(out.shape));
        GEOSLength_r(ctx, g.get(), &ours);
        ++nonEmpty;
      }
      std::string text;
      for (const P &p : walk) text += " (" + std::to_string(p.x) + " " + std::to_string(p.y) + ")";
      EXPECT_NEAR(ours, want, 1e-9) << (isBox ? "box" : "stepped area") << ", seed " << seed << ", line" << text;
      for (int i = 0; i < out.shape->numPoints; ++i) {
        const P &p = out.shape->points[i];
        if (p.x == -1 && p.y == 0) continue;
        GeosGeometry gp(GEOSGeom_createPointFromXY_r(ctx, static_cast<double>(p.x), static_cast<double>(p.y)),
                        GeosDeleter{ctx});
        EXPECT_EQ(GEOSCovers_r(ctx, garea.get(), gp.get()), 1) << "point " << i << ", line" << text;
      }
      ++compared;
    }
    std::printf("%s: compared %d, %d with a non-empty clip\n", isBox ? "box" : "stepped area", compared, nonEmpty);
    EXPECT_EQ(compared, 3000);
  }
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
