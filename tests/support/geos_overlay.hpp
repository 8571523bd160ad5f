// An overlay result compared with GEOS: a result piece read back into a GEOS
// area, and the area of the symmetric difference between each of our pieces
// and GEOS's intersection and differences of the same input. Header only:
// only tests/reference/ and the benchmarks link GEOS.
#pragma once

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_shape.h"
#include "hxs_alloc.h"
#include "hxs_kernel.h"
#include "hxs_overlay.h"
#include "hxs_parts.h"

namespace hxtest {

// The polygons of an area's point array, its rings found as the kernel
// stages them: each part an outer ring and its holes.
inline std::vector<Polygon> polygonsOf(HxShape *s) {
  std::vector<Polygon> out;
  if (s == nullptr) return out;
  HxsStagedShape staged{};
  staged.shape = s;
  if (HxsStageShape(&staged, nullptr) != 0) return out;
  int part = -1;
  for (const HxsStagedShell *r = staged.shellsBegin; r != staged.shellsEnd; ++r) {
    Run ring(r->first, r->closing + 1);
    if (r->part != part) {
      out.push_back(Polygon{std::move(ring), {}});
      part = r->part;
    } else {
      out.back().holes.push_back(std::move(ring));
    }
  }
  HxsFree(staged.workBlock);
  HxsShapeSortStoreFree(s);
  return out;
}

// A closed ring cut at its repeated vertices into loops that do not touch
// themselves. A face whose hole touches its outer ring at a vertex is traced
// as one ring through that vertex twice, which GEOS calls self-touching;
// its loops are the outer ring and the hole.
inline std::vector<Run> simpleLoops(const Run &ring) {
  std::vector<Run> loops;
  Run stack;
  for (const HxSimpleIntPoint &p : ring) {
    const auto at = std::find_if(stack.begin(), stack.end(), [&](const HxSimpleIntPoint &q) { return q.x == p.x && q.y == p.y; });
    if (at == stack.end()) {
      stack.push_back(p);
      continue;
    }
    Run loop(at, stack.end());
    loop.push_back(p);
    loops.push_back(std::move(loop));
    stack.erase(at + 1, stack.end());
  }
  return loops;
}

inline double signedArea(const Run &r) {
  double a = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i)
    a += static_cast<double>(r[i].x) * static_cast<double>(r[i + 1].y) - static_cast<double>(r[i + 1].x) * static_cast<double>(r[i].y);
  return a / 2;
}

// One piece against GEOS's: the area of their symmetric difference and the
// longer of the two perimeters; symDiffArea is negative when GEOS could not
// compute it.
struct PieceDifference {
  double symDiffArea = -1;
  double perimeter = 0;
  bool ourValid = false;  // every loop a valid ring for GEOS, and no two overlapping
  std::string reason;
};

// Our piece for GEOS: the parity of its loops, which for loops that neither
// cross nor overlap is the region inside outer rings and outside holes;
// then its area equals the sum of the loops' signed areas.
inline PieceDifference comparePiece(GEOSContextHandle_t ctx, HxShape *ours, const GEOSGeometry *theirs) {
  PieceDifference d;
  GeosGeometry g(GEOSGeom_createEmptyPolygon_r(ctx), GeosDeleter{ctx});
  double signedSum = 0;
  d.ourValid = true;
  for (const Polygon &poly : polygonsOf(ours)) {
    std::vector<Run> rings{poly.outer};
    rings.insert(rings.end(), poly.holes.begin(), poly.holes.end());
    for (const Run &ring : rings) {
      for (Run loop : simpleLoops(ring)) {
        // A loop out and back along one path (a spike) holds no area, and
        // GEOS takes no ring of fewer than four points.
        if (loop.size() < 4) continue;
        signedSum += signedArea(loop);
        if (signedArea(loop) < 0) loop = reversed(std::move(loop));
        GeosGeometry lg(geosPolygonRaw(ctx, Polygon{loop, {}}), GeosDeleter{ctx});
        if (GEOSisValid_r(ctx, lg.get()) != 1) {
          d.ourValid = false;
          char *why = GEOSisValidReason_r(ctx, lg.get());
          d.reason = why != nullptr ? why : "";
          GEOSFree_r(ctx, why);
        }
        GeosGeometry x(GEOSSymDifference_r(ctx, g.get(), lg.get()), GeosDeleter{ctx});
        if (x == nullptr) return d;
        g = std::move(x);
      }
    }
  }
  double parityArea = 0;
  GEOSArea_r(ctx, g.get(), &parityArea);
  if (std::fabs(parityArea - signedSum) > 1e-6 * std::max(1.0, std::fabs(signedSum))) {
    d.ourValid = false;
    d.reason = "loops overlap: parity area " + std::to_string(parityArea) + ", signed sum " + std::to_string(signedSum);
  }
  GeosGeometry x(GEOSSymDifference_r(ctx, g.get(), theirs), GeosDeleter{ctx});
  if (x == nullptr) return d;
  double a = -1, la = 0, lb = 0;
  GEOSArea_r(ctx, x.get(), &a);
  GEOSLength_r(ctx, g.get(), &la);
  GEOSLength_r(ctx, theirs, &lb);
  d.symDiffArea = a;
  d.perimeter = la > lb ? la : lb;
  return d;
}

// Our three pieces against GEOSIntersection(A, B), GEOSDifference(A, B) and
// GEOSDifference(B, A).
struct OverlayDifference {
  PieceDifference both, onlyA, onlyB;
  bool geosFailed = false;
};

inline OverlayDifference compareOverlay(GEOSContextHandle_t ctx, const std::vector<Polygon> &a,
                                        const std::vector<Polygon> &b, const HxsOverlayResult &ours) {
  OverlayDifference d;
  GeosGeometry ga = geosArea(ctx, a), gb = geosArea(ctx, b);
  GeosGeometry both(GEOSIntersection_r(ctx, ga.get(), gb.get()), GeosDeleter{ctx});
  GeosGeometry onlyA(GEOSDifference_r(ctx, ga.get(), gb.get()), GeosDeleter{ctx});
  GeosGeometry onlyB(GEOSDifference_r(ctx, gb.get(), ga.get()), GeosDeleter{ctx});
  if (!both || !onlyA || !onlyB) {
    d.geosFailed = true;
    return d;
  }
  d.both = comparePiece(ctx, ours.both, both.get());
  d.onlyA = comparePiece(ctx, ours.onlyA, onlyA.get());
  d.onlyB = comparePiece(ctx, ours.onlyB, onlyB.get());
  return d;
}

// Whether GEOS finds the polygons a valid area.
inline bool geosValidArea(GEOSContextHandle_t ctx, const std::vector<Polygon> &polys) {
  GeosGeometry g = geosArea(ctx, polys);
  return GEOSisValid_r(ctx, g.get()) == 1;
}

// Seeded pairs of star polygons with holes round nearby centres, on some
// pairs with second parts far off that cross each other. Each of the first
// count pairs both of whose shapes GEOS finds valid goes to visit(a, b, i);
// the number of pairs skipped as invalid is returned.
template <class Visit>
int forEachStarPair(GEOSContextHandle_t ctx, unsigned seed, int count, Visit &&visit) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> vertices(8, 80), holes(0, 3), multipart(0, 3);
  std::uniform_real_distribution<double> radius(200, 3000), shift(-1.0, 1.0);
  int pairs = 0, skipped = 0;
  while (pairs < count) {
    const double ra = radius(rng), rb = radius(rng);
    const int64_t cx = 20000, cy = 20000;
    std::vector<Polygon> a{starPolygon(rng, vertices(rng), holes(rng), cx, cy, ra)};
    const int64_t bx = cx + std::llround(shift(rng) * (ra + rb) * 0.8), by = cy + std::llround(shift(rng) * (ra + rb) * 0.8);
    std::vector<Polygon> b{starPolygon(rng, vertices(rng), holes(rng), bx, by, rb)};
    if (multipart(rng) == 0) {
      a.push_back(starPolygon(rng, vertices(rng), holes(rng), cx + 10000, cy, 500));
      b.push_back(starPolygon(rng, vertices(rng), holes(rng), cx + 10300, cy + 200, 500));
    }
    if (!geosValidArea(ctx, a) || !geosValidArea(ctx, b)) {
      ++skipped;
      continue;
    }
    visit(a, b, pairs++);
  }
  return skipped;
}

// Seeded pairs of spiky rings round nearby centres: 2000 vertices about 19
// units apart along a circle of radius 6000, whose radius jumps by up to
// 5000 units within a band of a tenth of it, so that the spikes of the two
// run nearly parallel and hundreds of vertices lie within a unit of the
// other ring's edges. Each pair both of whose rings GEOS finds valid goes
// to visit(a, b, i); the number of pairs skipped as invalid is returned.
template <class Visit>
int forEachSpikyPair(GEOSContextHandle_t ctx, unsigned seed, int count, Visit &&visit) {
  constexpr int n = 2000;
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int64_t> offset(0, 6);
  int pairs = 0, skipped = 0;
  while (pairs < count) {
    const int64_t c = 1'000'000, dx = offset(rng), dy = offset(rng);
    std::vector<Polygon> a{{wavyRing(rng, n, c, c, 6000, 5000), {}}};
    std::vector<Polygon> b{{wavyRing(rng, n, c + dx, c + dy, 6000, 5000), {}}};
    if (!geosValidArea(ctx, a) || !geosValidArea(ctx, b)) {
      ++skipped;
      continue;
    }
    visit(a, b, pairs++);
  }
  return skipped;
}

}  // namespace hxtest
