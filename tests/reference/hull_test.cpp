// The convex hull against GEOSConvexHull on seeded random integer point
// sets: exact area, and the vertex set once collinear vertices are removed.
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
using P = HxSimpleIntPoint;
using Key = std::pair<int64_t, int64_t>;

class HullGeos : public hxtest::MemorySession {
 protected:
  // GoogleTest builds a new fixture for each test, so this context outlives the geometries, which
  // are locals of the test body or its helpers.
  hxtest::GeosContext geos;
};

// Points in [lo, hi]^2 with many on the envelope sides, on the chords
// across the corners, and repeated.
std::vector<P> pointSet(std::mt19937_64 &rng, int n, int64_t lo, int64_t hi) {
  // The modulo in case 4 and the cast to size_t in case 5 rely on draws that are not negative, so
  // lo must be 0 or more; the caller passes 0.
  std::uniform_int_distribution<int64_t> c(lo, hi);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<P> pts;
  const int64_t span = hi - lo;
  for (int i = 0; i < n; ++i) {
    P p{c(rng), c(rng)};
    switch (kind(rng)) {
      case 0: p.x = lo; break;
      case 1: p.y = lo; break;
      case 2: p.x = hi; break;
      case 3: p.y = hi; break;
      // With lo = 0 and hi = 20, span / 4 is 5 and t runs from 0 to 5, so the points (t, 5 - t)
      // all lie on x + y = 5 and are exactly collinear.
      case 4: { // on the chord from (lo, lo + span/4) to (lo + span/4, lo)
        const int64_t t = c(rng) % (span / 4 + 1);
        p = {lo + t, lo + span / 4 - t};
        break;
      }
      case 5: if (!pts.empty()) p = pts[static_cast<size_t>(c(rng)) % pts.size()]; break;
      default: break;
    }
    pts.push_back(p);
  }
  return pts;
}

// Reduces a closed ring to its true corners, so that it can be compared with GEOS whatever
// collinear points ours keeps. For (0,0), (5,0), (10,0), (10,10), (0,0) the point (5,0) lies on
// the line through its neighbours and is dropped. The ring must not be empty.
std::set<Key> strictVertices(const std::vector<P> &ring) {
  std::vector<P> r(ring.begin(), ring.end() - 1);  // without the closure
  // A repeated neighbour would make prev or next equal to the point itself, the side test would
  // give 0, and a real corner would be lost.
  r.erase(std::unique(r.begin(), r.end(), [](const P &a, const P &b) { return a.x == b.x && a.y == b.y; }),
          r.end());
  std::set<Key> out;
  const size_t n = r.size();
  for (size_t i = 0; i < n; ++i) {
    // The indices wrap around, so the point where the ring happens to start is judged like the
    // others.
    const P &prev = r[(i + n - 1) % n], &next = r[(i + 1) % n];
    if (HxsSideTest(&r[i], &prev, &next) != 0) out.insert({r[i].x, r[i].y});
  }
  return out;
}

// The set absorbs the closing point of the ring. Hull vertices are input points with integer
// coordinates, so the casts back to int64_t lose nothing.
std::set<Key> geosHullVertices(GEOSContextHandle_t ctx, const GEOSGeometry *hull, double *area) {
  *area = 0;
  GEOSArea_r(ctx, hull, area);
  // For collinear input GEOS returns a line or a point instead of a polygon, and its coordinates
  // are then read directly. The ring and its sequence belong to hull and must not be freed here.
  const GEOSGeometry *ring = GEOSGeomTypeId_r(ctx, hull) == GEOS_POLYGON ? GEOSGetExteriorRing_r(ctx, hull) : hull;
  const GEOSCoordSequence *seq = GEOSGeom_getCoordSeq_r(ctx, ring);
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

struct Outcome {
  std::vector<P> ring;
  int rc;
};

Outcome ourHull(ArrayShape &source) {
  // The envelope is computed before the hull is asked for. EXPECT is used because ASSERT cannot
  // return from a function that has a result.
  EXPECT_EQ(HxsNvelop(source.get()), HX_OK);
  std::vector<P> target(2 * source.points.size());
  HxShape t{};
  t.points = target.data();
  t.capacity = static_cast<int32_t>(target.size());
  const int rc = HxsCvexHull(source.get(), &t);
  // The shape t borrows the vector's storage, so the vector is cut to the points written only
  // after the call. On failure the ring is empty and the caller stops at rc.
  target.resize(rc == HX_OK ? static_cast<size_t>(t.numPoints) : 0);
  return {target, rc};
}

// Every edge keeps every source point on its left or on it.
bool containsAll(const std::vector<P> &ring, const std::vector<P> &pts) {
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    // A zero-length edge has no side: the test below would give 0 for every point and prove
    // nothing.
    if (ring[i].x == ring[i + 1].x && ring[i].y == ring[i + 1].y) return false;
    for (const P &p : pts)
      if (p.x != -1 && HxsSideTest(&p, &ring[i], &ring[i + 1]) < 0) return false;
  }
  return true;
}

void compareWithGeos(GEOSContextHandle_t ctx, ArrayShape &source, const char *what, int round) {
  // Copied before our hull runs, so that the containment check and GEOS both see the input as it
  // was passed.
  const std::vector<P> pts = source.points;
  const Outcome ours = ourHull(source);
  ASSERT_EQ(ours.rc, HX_OK) << what << round;
  // The smallest closed ring runs out and back, as A, B, A. This check also makes front, back and
  // the closing point below valid to read.
  ASSERT_GE(ours.ring.size(), 3u) << what << round;
  EXPECT_TRUE(ours.ring.front().x == ours.ring.back().x && ours.ring.front().y == ours.ring.back().y);
  // The second pointer is the closing point itself, not one past the end.
  const double area = HxsShellArea(ours.ring.data(), ours.ring.data() + ours.ring.size() - 1);
  EXPECT_GE(area, 0) << what << round;
  EXPECT_TRUE(containsAll(ours.ring, pts)) << what << round;

  hxtest::GeosGeometry mp = hxtest::geosMultiPoint(ctx, pts);
  hxtest::GeosGeometry hull(GEOSConvexHull_r(ctx, mp.get()), hxtest::GeosDeleter{ctx});
  double geosArea = 0;
  const std::set<Key> want = geosHullVertices(ctx, hull.get(), &geosArea);
  // Exact equality is fair: on a grid of side 2^20 twice the area is an integer of at most 2^41,
  // which a double holds exactly.
  EXPECT_EQ(area, geosArea) << what << round;
  if (geosArea > 0) {
    EXPECT_EQ(strictVertices(ours.ring), want) << what << round;
  } else {
    // In a flat ring no vertex turns, so strictVertices would be empty. Instead GEOS's end points
    // must appear in our ring, which may hold further points.
    std::set<Key> ourPoints;
    for (const P &p : ours.ring) ourPoints.insert({p.x, p.y});
    for (const Key &k : want) EXPECT_TRUE(ourPoints.count(k)) << what << round;
  }
}

TEST_F(HullGeos, PointSetsAgreeExactly_200SetsSeed4013) {
  const unsigned seed = 4013;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  for (int round = 0; round < 200; ++round) {
    // Sizes grow from 3 to 1396. The small grid has only 21 x 21 = 441 positions, so its later
    // rounds must also contain duplicates.
    const int n = 3 + round * 7;
    const int64_t hi = round % 4 == 0 ? 20 : 1 << 20;  // a small grid makes many collinear points
    ArrayShape source(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, pointSet(rng, n, 0, hi));
    compareWithGeos(geos.get(), source, "points ", round);
  }
}

TEST_F(HullGeos, CollinearSetsGiveADegenerateRing) {
  std::mt19937_64 rng(77);
  std::uniform_int_distribution<int64_t> t(0, 1000);
  for (int round = 0; round < 20; ++round) {
    // Every third round is vertical; the others slope, for example (1, 3) in round 1 and (2, -2)
    // in round 2.
    const int64_t dx = round % 3, dy = round % 3 == 0 ? 1 : (round % 2 ? 3 : -2);
    std::vector<P> pts;
    for (int i = 0; i < 10 + round; ++i) {
      const int64_t s = t(rng);
      pts.push_back({5000 + dx * s, 5000 + dy * s});
    }
    ArrayShape source(HX_ENTITY_POINT | HX_ENTITY_MULTIPART, pts);
    // If all draws coincide the envelope has no extent and there is no line to test.
    if (HxsNvelop(source.get()) == HX_OK && source.shape.envelope.xmin == source.shape.envelope.xmax &&
        source.shape.envelope.ymin == source.shape.envelope.ymax)
      continue;
    compareWithGeos(geos.get(), source, "collinear ", round);
  }
}

TEST_F(HullGeos, LinesAndAreasAsSources) {
  std::mt19937_64 rng(9011);
  for (int round = 0; round < 20; ++round) {
    std::vector<hxtest::Polygon> polygons{hxtest::starPolygon(rng, 40 + round, round % 3, 300000, 300000, 200000)};
    // Odd rounds add a second polygon, so the hull has to span separate parts.
    if (round % 2) polygons.push_back(hxtest::starPolygon(rng, 30, 0, 800000, 700000, 150000));
    ArrayShape area(HX_ENTITY_AREA, hxtest::areaPoints(polygons));
    compareWithGeos(geos.get(), area, "area ", round);
    std::vector<hxtest::Run> parts{hxtest::randomWalk(rng, 50 + round, 5000, 0, 1 << 20),
                                   hxtest::randomWalk(rng, 20, 9000, 0, 1 << 20)};
    ArrayShape line(HX_ENTITY_LINE, hxtest::linePoints(parts));
    compareWithGeos(geos.get(), line, "line ", round);
  }
}

}  // namespace
