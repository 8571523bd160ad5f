// The line overlay and the line clip against GEOS on the same integer
// inputs. Line overlay: shared length = length of GEOSIntersection(A, B),
// A-only = GEOSDifference(A, B), B-only = GEOSDifference(B, A), and the
// meeting points, as a set, = the isolated points of GEOSIntersection. Clip:
// inside = GEOSIntersection(line, area), outside = GEOSDifference(line,
// area). Exact on rectilinear and hand-made sets; elsewhere each rounded
// crossing moves by less than 0.71, so lengths agree within 1.5 units a
// crossing.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "geos_shapes.hpp"
#include "hxs_overlay.h"
#include "line_shapes.hpp"
#include "memory_session.hpp"
#include "overlay_pieces.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::Polygon;
using Path = hxtest::Run;
using P = HxSimpleIntPoint;
using PointSet = std::set<std::pair<int64_t, int64_t>>;

class LineGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx() const { return geos.get(); }

  double length(const GEOSGeometry *g) const {
    double l = 0;
    GEOSLength_r(ctx(), g, &l);
    return l;
  }

  // The isolated points of a GEOS result, and the number of its coordinates.
  PointSet isolatedPoints(const GEOSGeometry *g) const {
    PointSet out;
    for (int k = 0; k < GEOSGetNumGeometries_r(ctx(), g); ++k) {
      const GEOSGeometry *part = GEOSGetGeometryN_r(ctx(), g, k);
      if (GEOSGeomTypeId_r(ctx(), part) != GEOS_POINT) continue;
      double x = 0, y = 0;
      GEOSGeomGetX_r(ctx(), part, &x);
      GEOSGeomGetY_r(ctx(), part, &y);
      out.insert({std::llround(x), std::llround(y)});
    }
    return out;
  }

  // A line that runs over itself somewhere: GEOS dissolves the repeat and
  // we keep it, so such inputs (walks clamped at the box) are left out.
  bool selfOverlaps(const std::vector<Path> &line) {
    hxtest::GeosGeometry g = hxtest::geosLine(ctx(), line);
    hxtest::GeosGeometry u(GEOSUnaryUnion_r(ctx(), g.get()), hxtest::GeosDeleter{ctx()});
    return u == nullptr || length(u.get()) < length(g.get()) - 1e-6;
  }
  int skipped = 0;

  // An area vertex less than a unit off a line segment but not on it: the
  // clip rounds it onto the line, and where the two run at a grazing angle
  // the rounding moves the crossing far along the line.
  static bool grazes(const std::vector<Polygon> &area, const std::vector<Path> &line) {
    for (const P &v : hxtest::areaPoints(area)) {
      for (const Path &part : line) {
        for (size_t k = 0; k + 1 < part.size(); ++k) {
          const double ax = static_cast<double>(part[k].x), ay = static_cast<double>(part[k].y);
          const double dx = static_cast<double>(part[k + 1].x) - ax, dy = static_cast<double>(part[k + 1].y) - ay;
          const double len2 = dx * dx + dy * dy;
          const double t = len2 > 0 ? std::clamp(((v.x - ax) * dx + (v.y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
          const double d = std::hypot(v.x - (ax + t * dx), v.y - (ay + t * dy));
          if (d > 1e-9 && d < 1.0) return true;
        }
      }
    }
    return false;
  }

  static std::vector<P> joined(const std::vector<Path> &parts) { return hxtest::linePoints(parts); }
  static int entityOf(const std::vector<Path> &parts) {
    return parts.size() > 1 ? HX_ENTITY_LINE | HX_ENTITY_MULTIPART : HX_ENTITY_LINE;
  }

  // exact: lengths to 1e-6 and the point sets equal; else 1.5 a crossing.
  void checkLines(const std::vector<Path> &a, const std::vector<Path> &b, bool exact, const std::string &name) {
    const std::string what = name + ": A " + hxtest::pointText(joined(a)) + " B " + hxtest::pointText(joined(b));
    if (selfOverlaps(a) || selfOverlaps(b)) {
      ++skipped;
      return;
    }
    hxtest::TestLine la(joined(a), {}, {}, entityOf(a)), lb(joined(b), {}, {}, entityOf(b));
    HxsOverlayResult r{};
    HxShape *points = nullptr;
    const int rc = HxsLinearOverlay(la.get(), lb.get(), &r, &points);
    ASSERT_EQ(rc, 0) << what;
    hxtest::GeosGeometry ga = hxtest::geosLine(ctx(), a), gb = hxtest::geosLine(ctx(), b);
    hxtest::GeosGeometry both(GEOSIntersection_r(ctx(), ga.get(), gb.get()), hxtest::GeosDeleter{ctx()});
    hxtest::GeosGeometry onlyA(GEOSDifference_r(ctx(), ga.get(), gb.get()), hxtest::GeosDeleter{ctx()});
    hxtest::GeosGeometry onlyB(GEOSDifference_r(ctx(), gb.get(), ga.get()), hxtest::GeosDeleter{ctx()});
    ASSERT_TRUE(both && onlyA && onlyB) << what;
    const int crossings = std::max(0, GEOSGetNumCoordinates_r(ctx(), both.get()));
    const double allowance = exact ? 1e-6 : 1.5 * (crossings + 1);
    EXPECT_NEAR(hxtest::pieceLength(r.both), length(both.get()), allowance) << what;
    EXPECT_NEAR(hxtest::pieceLength(r.onlyA), length(onlyA.get()), allowance) << what;
    EXPECT_NEAR(hxtest::pieceLength(r.onlyB), length(onlyB.get()), allowance) << what;
    if (exact) {
      PointSet ours;
      for (const P &p : hxtest::pointsOf(points)) ours.insert({p.x, p.y});
      EXPECT_EQ(ours, isolatedPoints(both.get())) << what;
    }
    HxsFreeOverlay(&r);
  }

  void checkClip(const std::vector<Polygon> &area, const std::vector<Path> &line, bool exact, const std::string &name) {
    const std::string what = name + ": line " + hxtest::pointText(joined(line)) + " area " + hxtest::pointText(hxtest::areaPoints(area));
    if (selfOverlaps(line) || (!exact && grazes(area, line))) {
      ++skipped;
      return;
    }
    hxtest::VerifiedArea va(area);
    ASSERT_EQ(va.verify, 0) << what;
    hxtest::TestLine l(joined(line), {}, {}, entityOf(line));
    HxsOverlayResult r{};
    const int rc = HxsLineAreaOverlay(va.get(), l.get(), &r);
    ASSERT_EQ(rc, 0) << what;
    hxtest::GeosGeometry gl = hxtest::geosLine(ctx(), line), garea = hxtest::geosArea(ctx(), area);
    hxtest::GeosGeometry in(GEOSIntersection_r(ctx(), gl.get(), garea.get()), hxtest::GeosDeleter{ctx()});
    hxtest::GeosGeometry out(GEOSDifference_r(ctx(), gl.get(), garea.get()), hxtest::GeosDeleter{ctx()});
    ASSERT_TRUE(in && out) << what;
    const int crossings = std::max(0, GEOSGetNumCoordinates_r(ctx(), in.get()));
    const double allowance = exact ? 1e-6 : 1.5 * (crossings + 1);
    EXPECT_NEAR(hxtest::pieceLength(r.both), length(in.get()), allowance) << what;
    EXPECT_NEAR(hxtest::pieceLength(r.onlyA), length(out.get()), allowance) << what;
    HxsFreeOverlay(&r);
  }
};

// A walk of n points by random steps of at most `step`, not clamped (so it
// does not run along a box edge), moved into positive coordinates.
Path freeWalk(std::mt19937_64 &rng, int n, int64_t step) {
  std::uniform_int_distribution<int64_t> d(-step, step);
  Path r{{1000000, 1000000}};
  for (int k = 1; k < n; ++k) r.push_back({r.back().x + d(rng), r.back().y + d(rng)});
  return r;
}

// An x-monotone staircase of unit-free axis steps inside [x0, x0 + w) x [y0, y0 + h].
Path staircase(std::mt19937_64 &rng, int steps, int64_t x0, int64_t y0, int64_t h, bool transposed) {
  std::uniform_int_distribution<int64_t> dx(1, 3), dy(-3, 3);
  Path r{{x0, y0 + h / 2}};
  for (int k = 0; k < steps; ++k) {
    P next = r.back();
    if (k % 2 == 0) next.x += dx(rng);
    else next.y = std::clamp<int64_t>(next.y + dy(rng), y0, y0 + h);
    if (next.x != r.back().x || next.y != r.back().y) r.push_back(next);
  }
  if (transposed)
    for (P &p : r) std::swap(p.x, p.y);
  return r;
}

TEST_F(LineGeos, HandMadePairs) {
  struct Case {
    const char *name;
    std::vector<Path> a, b;
  } cases[] = {
      {"crossing", {{{0, 0}, {10, 0}}}, {{{5, -5}, {5, 5}}}},
      {"overlap, same direction", {{{0, 0}, {10, 0}}}, {{{4, 0}, {6, 0}}}},
      {"overlap, opposite direction", {{{0, 0}, {10, 0}}}, {{{6, 0}, {4, 0}}}},
      {"partial overlap", {{{0, 0}, {10, 0}}}, {{{14, 0}, {6, 0}}}},
      {"equal, reversed", {{{0, 0}, {10, 10}}}, {{{10, 10}, {0, 0}}}},
      {"overlap across a vertex", {{{0, 0}, {5, 0}, {10, 0}}}, {{{3, 0}, {8, 0}}}},
      {"overlap across both vertices", {{{0, 0}, {5, 0}, {10, 0}}}, {{{3, 0}, {5, 0}, {8, 0}}}},
      {"crossing at a vertex", {{{0, 0}, {5, 5}, {10, 0}}}, {{{0, 5}, {5, 5}, {10, 10}}}},
      {"crossing through a vertex", {{{0, 0}, {5, 5}, {10, 10}}}, {{{0, 10}, {10, 0}}}},
      {"end touching an interior", {{{0, 0}, {10, 0}}}, {{{5, 0}, {5, 5}}}},
      {"touch at a vertex", {{{0, 0}, {5, 0}, {5, 5}}}, {{{5, 0}, {9, 0}}}},
      {"shared start, then apart", {{{0, 0}, {10, 0}, {10, 10}}}, {{{0, 0}, {5, 0}, {5, -5}}}},
      {"zero-length segment on the other", {{{0, 0}, {10, 0}}}, {{{3, 3}, {4, 0}, {4, 0}, {6, 3}}}},
      {"multipart", {{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}, {{{2, -2}, {2, 8}}, {{3, 5}, {7, 5}}}},
      {"zigzag on a line", {{{0, 0}, {20, 0}}}, {{{1, 0}, {3, 2}, {5, 0}, {7, 0}, {9, 2}, {11, 0}}}},
  };
  for (const Case &c : cases) {
    checkLines(c.a, c.b, true, std::string(c.name) + " A, B");
    checkLines(c.b, c.a, true, std::string(c.name) + " B, A");
  }
}

TEST_F(LineGeos, RectilinearStaircases) {
  std::mt19937_64 rng(37);
  for (int round = 0; round < 300; ++round) {
    std::vector<Path> a{staircase(rng, 12 + round % 20, 0, 0, 12, false)};
    std::vector<Path> b{staircase(rng, 12 + round % 17, 0, 0, 12, round % 2 == 1)};
    if (round % 5 == 0) a.push_back(staircase(rng, 10, 0, 40, 12, false));
    checkLines(a, b, true, "staircase round " + std::to_string(round));
  }
}

TEST_F(LineGeos, RandomWalks) {
  std::mt19937_64 rng(3737);
  for (int round = 0; round < 200; ++round) {
    std::vector<Path> a{freeWalk(rng, 10 + round % 30, 2000)};
    std::vector<Path> b{freeWalk(rng, 10 + round % 23, 2000)};
    if (round % 4 == 0) b.push_back(freeWalk(rng, 8, 2000));
    checkLines(a, b, false, "walk round " + std::to_string(round));
  }
  EXPECT_LT(skipped, 100) << "of 200";
}

TEST_F(LineGeos, ClipHandMade) {
  const std::vector<Polygon> sq{{hxtest::rect(10, 10, 20, 20), {}}};
  const std::vector<Polygon> holed{{hxtest::rect(0, 0, 30, 30), {hxtest::rect(10, 10, 20, 20)}}};
  struct Case {
    const char *name;
    std::vector<Path> line;
  } cases[] = {
      {"across", {{{5, 15}, {25, 15}}}},
      {"along an edge", {{{12, 10}, {18, 10}}}},
      {"along an edge and beyond", {{{5, 20}, {25, 20}}}},
      {"touching a vertex from outside", {{{5, 15}, {10, 10}, {5, 5}}}},
      {"into a vertex and along", {{{5, 5}, {10, 10}, {10, 15}, {5, 15}}}},
      {"in and out twice", {{{12, 12}, {25, 12}, {25, 18}, {12, 18}, {12, 25}}}},
      {"diagonal through corners", {{{0, 0}, {30, 30}}}},
      {"multipart", {{{5, 15}, {25, 15}}, {{15, 5}, {15, 25}}}},
  };
  for (const Case &c : cases) {
    checkClip(sq, c.line, true, std::string(c.name) + " square");
    checkClip(holed, c.line, true, std::string(c.name) + " holed");
  }
  // The clip of the square with (5, 15)-(25, 15) as GEOS 3.11 gives it.
  hxtest::VerifiedArea va(sq);
  hxtest::TestLine l({{5, 15}, {25, 15}});
  HxsOverlayResult r{};
  ASSERT_EQ(HxsLineAreaOverlay(va.get(), l.get(), &r), 0);
  EXPECT_EQ(hxtest::pieceLength(r.both), 10);
  EXPECT_EQ(hxtest::pieceLength(r.onlyA), 10);
  HxsFreeOverlay(&r);
}

TEST_F(LineGeos, ClipRandom) {
  std::mt19937_64 rng(7337);
  for (int round = 0; round < 150; ++round) {
    std::vector<Polygon> area{hxtest::starPolygon(rng, 20 + round % 40, round % 3, 1000000, 1000000, 4000)};
    std::vector<Path> line{freeWalk(rng, 10 + round % 30, 3000)};
    if (round % 3 == 0) line.push_back(freeWalk(rng, 6, 3000));
    checkClip(area, line, false, "star round " + std::to_string(round));
  }
  for (int round = 0; round < 150; ++round) {
    std::vector<Polygon> area{hxtest::latticePolygon(rng, 6, 20, 0, 0, 4)};
    std::vector<Path> line{staircase(rng, 20, 0, 0, 24, round % 2 == 1)};
    checkClip(area, line, true, "lattice round " + std::to_string(round));
  }
  EXPECT_LT(skipped, 100) << "of 300";
}

}  // namespace
