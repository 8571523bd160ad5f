// Shape verification against GEOS validity on the same integer shapes.
// Areas: random valid stars with holes and multipolygons, and seeded
// mutations of them; every shape GEOS finds valid is accepted, every
// shape accepted here, once its rings are split at repeated vertices, is
// valid to GEOS with the input's net area, and an input GEOS refuses is
// accepted only in the classes this library repairs by design. Simple lines against
// GEOSisSimple on random walks.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::Polygon;
using Ring = hxtest::Run;

class VerifyGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
};

bool samePlace(const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; }
using Key = std::pair<int64_t, int64_t>;
Key key(const HxSimpleIntPoint &p) { return {p.x, p.y}; }

__int128 twiceArea(const Ring &r) {
  __int128 s = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) s += static_cast<__int128>(r[i].x) * r[i + 1].y - static_cast<__int128>(r[i + 1].x) * r[i].y;
  return s;
}
double absArea(const Ring &r) {
  const __int128 t = twiceArea(r);
  return static_cast<double>(t < 0 ? -t : t) / 2;
}

// What the input holds that this library decides on differently.
struct Features {
  bool vertexOnEdge = false;      // (a) a vertex inside another segment
  bool sharedEdge = false;        // (b) a segment run by two rings (or twice by one)
  bool repeatedVertex = false;    // (c) a ring through one vertex twice, or rings sharing a vertex
  bool zeroArea = false;          // (d) a ring of zero area
  bool holesOfPartsTouch = false; // (e) holes of two parts share a vertex
};

Features featuresOf(const std::vector<Polygon> &polys) {
  Features f;
  struct Seg {
    HxSimpleIntPoint a, b;
  };
  std::vector<Seg> segs;
  std::vector<std::pair<HxSimpleIntPoint, int>> holeVertices;  // with part
  std::map<Key, int> vertexRings;
  int ringId = 0;
  for (size_t p = 0; p < polys.size(); ++p) {
    std::vector<const Ring *> rings{&polys[p].outer};
    for (const Ring &h : polys[p].holes) rings.push_back(&h);
    for (size_t k = 0; k < rings.size(); ++k, ++ringId) {
      const Ring &r = *rings[k];
      if (twiceArea(r) == 0) f.zeroArea = true;
      std::set<Key> seen;
      for (size_t i = 0; i + 1 < r.size(); ++i) {
        if (!seen.insert(key(r[i])).second) f.repeatedVertex = true;
        if (++vertexRings[key(r[i])] > 1) f.repeatedVertex = true;
        segs.push_back({r[i], r[i + 1]});
        if (k > 0) holeVertices.push_back({r[i], static_cast<int>(p)});
      }
    }
  }
  std::map<std::pair<Key, Key>, int> edges;
  for (const Seg &s : segs) {
    const Key a = key(s.a), b = key(s.b);
    if (++edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)] > 1) f.sharedEdge = true;
  }
  for (const Seg &s : segs)
    for (const auto &[k, n] : vertexRings) {
      const HxSimpleIntPoint v{k.first, k.second};
      if (samePlace(v, s.a) || samePlace(v, s.b)) continue;
      const __int128 cross = static_cast<__int128>(s.b.x - s.a.x) * (v.y - s.a.y) - static_cast<__int128>(s.b.y - s.a.y) * (v.x - s.a.x);
      if (cross == 0 && v.x >= std::min(s.a.x, s.b.x) && v.x <= std::max(s.a.x, s.b.x) && v.y >= std::min(s.a.y, s.b.y) &&
          v.y <= std::max(s.a.y, s.b.y))
        f.vertexOnEdge = true;
    }
  for (size_t i = 0; i < holeVertices.size(); ++i)
    for (size_t j = i + 1; j < holeVertices.size(); ++j)
      if (holeVertices[i].second != holeVertices[j].second && samePlace(holeVertices[i].first, holeVertices[j].first))
        f.holesOfPartsTouch = true;
  return f;
}

double netArea(const std::vector<Polygon> &polys) {
  double a = 0;
  for (const Polygon &p : polys) {
    a += absArea(p.outer);
    for (const Ring &h : p.holes) a -= absArea(h);
  }
  return a;
}

// Cuts a closed run at its repeated vertices into simple closed loops.
std::vector<Ring> splitLoops(const Ring &ring) {
  std::vector<Ring> loops;
  Ring path;
  for (const HxSimpleIntPoint &p : ring) {
    size_t k = 0;
    while (k < path.size() && !samePlace(path[k], p)) ++k;
    if (k == path.size()) {
      path.push_back(p);
      continue;
    }
    Ring loop(path.begin() + static_cast<long>(k), path.end());
    loop.push_back(p);
    if (loop.size() >= 4) loops.push_back(loop);
    path.resize(k + 1);
  }
  return loops;
}

// The verified shape as GEOS polygons: every ring split into loops, the
// counter-clockwise loops shells, each clockwise loop a hole of the shell
// of its part that contains it.
hxtest::GeosGeometry verifiedAsGeos(GEOSContextHandle_t ctx, const HxShape *shape) {
  std::vector<Polygon> polys;
  // A ring closes at the last point of its part at its first point's
  // place: a rebuilt ring passes its touch vertices more than once.
  const HxSimpleIntPoint *pts = shape->points;
  const int n = shape->numPoints;
  for (int start = 0; start < n;) {
    int end = start;
    while (end < n && !(pts[end].x == -1 && pts[end].y == 0)) ++end;
    std::vector<Ring> holes;
    const size_t firstShell = polys.size();
    for (int i = start; i < end;) {
      int c = end - 1;
      while (c > i && !samePlace(pts[c], pts[i])) --c;
      if (c == i) break;
      for (const Ring &loop : splitLoops(Ring(pts + i, pts + c + 1))) {
        if (twiceArea(loop) > 0)
          polys.push_back({loop, {}});
        else
          holes.push_back(loop);
      }
      i = c + 1;
    }
    for (const Ring &h : holes) {
      size_t best = firstShell;
      if (polys.size() - firstShell > 1) {
        hxtest::GeosGeometry hp = hxtest::geosArea(ctx, {{hxtest::reversed(h), {}}});
        GEOSGeometry *probe = GEOSPointOnSurface_r(ctx, hp.get());
        for (size_t k = firstShell; k < polys.size(); ++k) {
          hxtest::GeosGeometry sp = hxtest::geosArea(ctx, {{polys[k].outer, {}}});
          if (GEOSContains_r(ctx, sp.get(), probe) == 1) best = k;
        }
        GEOSGeom_destroy_r(ctx, probe);
      }
      if (best < polys.size()) polys[best].holes.push_back(h);
    }
    start = end + 1;
  }
  return hxtest::geosArea(ctx, polys);
}

// A small ring of a few vertices round c.
Ring smallStar(std::mt19937_64 &rng, HxSimpleIntPoint c, double r) { return hxtest::starRing(rng, 12, c.x, c.y, 0.6 * r, r); }

HxSimpleIntPoint toward(HxSimpleIntPoint from, HxSimpleIntPoint to, double t, double turn = 0) {
  const double dx = static_cast<double>(to.x - from.x) * t, dy = static_cast<double>(to.y - from.y) * t;
  const double c = std::cos(turn), s = std::sin(turn);
  return {from.x + std::llround(dx * c - dy * s), from.y + std::llround(dx * s + dy * c)};
}

HxSimpleIntPoint average(const Ring &r) {
  double x = 0, y = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) x += static_cast<double>(r[i].x), y += static_cast<double>(r[i].y);
  const double n = static_cast<double>(r.size() - 1);
  return {std::llround(x / n), std::llround(y / n)};
}

constexpr int kMutations = 15;

// Applies mutation `kind` to the shape; centres are the parts' centres.
void mutate(std::mt19937_64 &rng, int kind, std::vector<Polygon> &polys, const std::vector<HxSimpleIntPoint> &centres,
            double r) {
  Polygon &p = polys[0];
  const HxSimpleIntPoint c = centres[0];
  std::uniform_int_distribution<size_t> pick(0, p.outer.size() - 2);
  const size_t i = pick(rng);
  const HxSimpleIntPoint v = p.outer[i];
  switch (kind) {
    case 1:  // other start vertices and directions
      for (Polygon &q : polys) {
        std::rotate(q.outer.begin(), q.outer.begin() + 1, q.outer.end() - 1);
        q.outer.back() = q.outer.front();
        if (rng() % 2) q.outer = hxtest::reversed(q.outer);
        for (Ring &h : q.holes)
          if (rng() % 2) h = hxtest::reversed(h);
      }
      break;
    case 2:  // a spike inward: there and back
    case 3:  // and outward
      p.outer.insert(p.outer.begin() + static_cast<long>(i) + 1,
                     {toward(v, c, kind == 2 ? 0.2 : -0.3), v});
      break;
    case 4:  // a hole moved out of the polygon
      if (!p.holes.empty())
        for (HxSimpleIntPoint &q : p.holes[0]) q.x += std::llround(3 * r);
      break;
    case 5:  // a hole moved onto the outer boundary
      if (!p.holes.empty()) {
        const HxSimpleIntPoint h = average(p.holes[0]);
        const HxSimpleIntPoint to = toward(c, v, 1.0);
        for (HxSimpleIntPoint &q : p.holes[0]) q = {q.x + to.x - h.x, q.y + to.y - h.y};
      }
      break;
    case 6:  // a thin hole touching an outer vertex
      p.holes.push_back({v, toward(v, c, 0.05, -0.15), toward(v, c, 0.05, 0.15), v});
      break;
    case 7:  // a part on an outer edge, run the other way
      if (polys.size() > 0) {
        const HxSimpleIntPoint a = p.outer[i], b = p.outer[i + 1];
        const HxSimpleIntPoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        polys.push_back({{b, a, toward(m, c, -0.2), b}, {}});
      }
      break;
    case 8:  // a part inside the outer ring, off the holes
      polys.push_back({smallStar(rng, c, 0.05 * r), {}});
      break;
    case 9:  // an island in a hole
      if (!p.holes.empty()) {
        const HxSimpleIntPoint h = average(p.holes[0]);
        double d = 1e300;
        for (const HxSimpleIntPoint &q : p.holes[0]) d = std::min(d, std::hypot(double(q.x - h.x), double(q.y - h.y)));
        polys.push_back({smallStar(rng, h, 0.3 * d), {}});
      }
      break;
    case 10:  // a hole collapsed to zero area
      if (!p.holes.empty()) {
        const HxSimpleIntPoint a = p.holes[0][0];
        p.holes[0] = {a, {a.x + 40, a.y + 40}, {a.x + 20, a.y + 20}, a};
      }
      break;
    case 11:  // an outer ring collapsed
      p.outer = {v, toward(v, c, 0.5), toward(v, c, 0.25), v};
      p.holes.clear();
      break;
    case 12: {  // a hole's vertex on an outer edge
      const HxSimpleIntPoint a = p.outer[i], b = p.outer[i + 1];
      const HxSimpleIntPoint m{a.x + (b.x - a.x) / 2 * 2 / 2, a.y + (b.y - a.y) / 2 * 2 / 2};
      if ((b.x - a.x) % 2 == 0 && (b.y - a.y) % 2 == 0 && !samePlace(m, a))
        p.holes.push_back({m, toward(m, c, 0.05, 0.15), toward(m, c, 0.05, -0.15), m});
      break;
    }
    case 13:  // a hole written into the outer ring at one of its vertices
      p.outer.insert(p.outer.begin() + static_cast<long>(i) + 1,
                     {toward(v, c, 0.05, 0.15), toward(v, c, 0.05, -0.15), v});
      break;
    case 14:  // a hole of the second part moved onto a hole vertex of the first
      if (polys.size() > 1 && !p.holes.empty() && !polys[1].holes.empty()) {
        const HxSimpleIntPoint to = p.holes[0][0], from = polys[1].holes[0][0];
        for (HxSimpleIntPoint &q : polys[1].holes[0]) q = {q.x + to.x - from.x, q.y + to.y - from.y};
      }
      break;
    default:
      break;
  }
}

TEST_F(VerifyGeos, AreasAgreeWithGeosIsValidOutsideTheClassesByDesign_3000Shapes) {
  const unsigned seed = 20203;
  std::printf("seed %u\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  const double r = 20000;
  std::map<std::string, int> tally;
  for (int round = 0; round < 3000; ++round) {
    const int parts = 1 + round % 3;
    std::vector<Polygon> polys;
    std::vector<HxSimpleIntPoint> centres;
    for (int k = 0; k < parts; ++k) {
      const HxSimpleIntPoint c{100000 + 3 * static_cast<int64_t>(r) * k, 100000};
      centres.push_back(c);
      polys.push_back(hxtest::starPolygon(rng, 24 + round % 20, static_cast<int>(rng() % 4), c.x, c.y, r));
    }
    const int kind = round % kMutations;
    mutate(rng, kind, polys, centres, r);

    hxtest::GeosGeometry g = hxtest::geosArea(ctx, polys);
    ASSERT_NE(g.get(), nullptr) << round;
    const bool geosValid = GEOSisValid_r(ctx, g.get()) == 1;
    hxtest::LiveShape s(HX_ENTITY_AREA, hxtest::areaPoints(polys));
    const int rc = HxsShapeVerify(s.get());
    const Features f = featuresOf(polys);
    const std::string where = "round " + std::to_string(round) + " mutation " + std::to_string(kind);
    if (kind == 0) {
      ASSERT_TRUE(geosValid) << where;
      ASSERT_EQ(rc, 0) << where;
    }
    if (rc == 0) {
      ASSERT_EQ(s.get()->numPoints > 0, true) << where;
      // Accepted: valid to GEOS once split, with the input's net area.
      hxtest::GeosGeometry out = verifiedAsGeos(ctx, s.get());
      ASSERT_EQ(GEOSisValid_r(ctx, out.get()), 1) << where << ": " << GEOSisValidReason_r(ctx, out.get());
      double outArea = 0;
      GEOSArea_r(ctx, out.get(), &outArea);
      EXPECT_EQ(outArea, netArea(polys)) << where;
      EXPECT_EQ(s.get()->area, netArea(polys)) << where;
      if (!geosValid) {
        ASSERT_TRUE(f.sharedEdge || f.repeatedVertex || f.zeroArea) << where << ": accepted, GEOS says "
                                                                     << GEOSisValidReason_r(ctx, g.get());
        ++tally[f.sharedEdge ? "(b) shared edge dissolved" : f.zeroArea ? "(d) zero area dropped" : "(c)/(d) split"];
      } else {
        ++tally[f.vertexOnEdge ? "(a) vertex on an edge, split" : f.holesOfPartsTouch ? "(e) holes of two parts touch" : "both valid"];
      }
    } else {
      ASSERT_FALSE(geosValid) << where << ": refused with " << rc << ", GEOS valid";
      ++tally["both invalid"];
    }
  }
  for (const auto &[k, n] : tally) std::printf("%-32s %d\n", k.c_str(), n);
  EXPECT_GT(tally["both invalid"], 300);
  EXPECT_GT(tally["(b) shared edge dissolved"], 0);
  EXPECT_GT(tally["(a) vertex on an edge, split"], 0);
}

// Rings that touch at one point inside another ring's edge, or holes of
// two parts that touch at a vertex: valid to GEOS, accepted with GEOS's
// area and valid to GEOS as stored; and the same places crossing instead
// of touching, invalid to both.
TEST_F(VerifyGeos, TouchesInsideEdgesAgreeWithGeos) {
  struct Case {
    const char *name;
    std::vector<Polygon> polys;
    bool valid;
  };
  const std::vector<Case> cases{
      {"hole's vertex inside the outer ring's edge",
       {{{{220, 80}, {0, 80}, {0, 240}, {220, 240}, {220, 80}}, {{{100, 80}, {120, 120}, {80, 120}, {100, 80}}}}},
       true},
      {"outer vertex inside a hole's edge",
       {{{{0, 0}, {10, 0}, {10, 10}, {5, 6}, {0, 10}, {0, 0}}, {{{3, 6}, {7, 6}, {5, 4}, {3, 6}}}}},
       true},
      {"hole's vertex inside another hole's edge",
       {{{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}},
         {{{5, 5}, {5, 10}, {10, 10}, {10, 5}, {5, 5}}, {{{10, 7}, {14, 9}, {14, 5}, {10, 7}}}}}},
       true},
      {"parts touching inside an edge",
       {{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {}}, {{{10, 5}, {20, 0}, {20, 10}, {10, 5}}, {}}},
       true},
      {"holes of two parts touching at a vertex",
       {{{{0, 0}, {10, 5}, {0, 10}, {0, 0}}, {{{10, 5}, {6, 4}, {6, 6}, {10, 5}}}},
        {{{10, 5}, {20, 0}, {20, 10}, {10, 5}}, {{{10, 5}, {14, 6}, {14, 4}, {10, 5}}}}},
       true},
      {"hole through an outer edge at its vertices",
       {{{{0, 0}, {8, 0}, {8, 5}, {12, 5}, {12, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}},
         {{{9, 5}, {10, 3}, {11, 5}, {10, 8}, {9, 5}}}}},
       false},
      {"hole crossing another hole's edge at its vertex",
       {{{{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}},
         {{{5, 5}, {5, 10}, {10, 10}, {10, 5}, {5, 5}}, {{{10, 7}, {14, 9}, {9, 9}, {10, 7}}}}}},
       false},
  };
  GEOSContextHandle_t ctx = geos.get();
  for (const Case &c : cases)
    for (int variant = 0; variant < 2; ++variant) {
      std::vector<Polygon> polys = c.polys;
      if (variant == 1) std::reverse(polys.begin(), polys.end());
      hxtest::GeosGeometry g = hxtest::geosArea(ctx, polys);
      ASSERT_EQ(GEOSisValid_r(ctx, g.get()) == 1, c.valid) << c.name << ": " << GEOSisValidReason_r(ctx, g.get());
      hxtest::LiveShape s(HX_ENTITY_AREA, hxtest::areaPoints(polys));
      const int rc = HxsShapeVerify(s.get());
      if (!c.valid) {
        EXPECT_EQ(rc, HX_E_SELF_INTERSECTING) << c.name;
        continue;
      }
      ASSERT_EQ(rc, 0) << c.name << " variant " << variant;
      double geosArea = 0;
      GEOSArea_r(ctx, g.get(), &geosArea);
      EXPECT_EQ(s.get()->area, geosArea) << c.name;
      hxtest::GeosGeometry out = verifiedAsGeos(ctx, s.get());
      EXPECT_EQ(GEOSisValid_r(ctx, out.get()), 1) << c.name << ": " << GEOSisValidReason_r(ctx, out.get());
      // Verified once more, the stored shape stays as it is.
      const std::vector<HxSimpleIntPoint> once = s.points();
      ASSERT_EQ(HxsShapeVerify(s.get()), 0) << c.name;
      EXPECT_EQ(s.points(), once) << c.name;
    }
}

// Rings whose first segment's rounded midpoint lands on, or across, an
// edge of a neighbouring ring: the role of each ring must not depend on it.
// All valid to GEOS; each case in both part orders and with its outer
// rings reversed.
TEST_F(VerifyGeos, RingRolesNearANeighboursEdgeAgreeWithGeos) {
  struct Case {
    const char *name;
    std::vector<Polygon> polys;
  };
  const std::vector<Case> cases{
      // Touch at (0,0) only; (3,3), the truncated midpoint of (0,0)-(6,7),
      // lies on the other part's edge (8,8)-(0,0).
      {"parts touching at a corner", {{{{0, 0}, {6, 7}, {0, 6}, {0, 0}}, {}}, {{{0, 0}, {30, 0}, {117, 30}, {8, 8}, {0, 0}}, {}}}},
      // The same parts apart by one unit: (3,3) is then inside the other part.
      {"parts a unit apart", {{{{0, 1}, {6, 8}, {0, 7}, {0, 1}}, {}}, {{{0, 0}, {30, 0}, {117, 30}, {8, 8}, {0, 0}}, {}}}},
      // A hole whose first edge passes within 0.2 of its outer ring's edge.
      {"hole near its outer edge", {{{{0, 0}, {2, 0}, {10, 13}, {2, 10}, {0, 0}}, {{{2, 2}, {3, 2}, {5, 5}, {2, 2}}}}}},
  };
  GEOSContextHandle_t ctx = geos.get();
  for (const Case &c : cases)
    for (int variant = 0; variant < 4; ++variant) {
      std::vector<Polygon> polys = c.polys;
      if (variant & 1) std::reverse(polys.begin(), polys.end());
      if (variant & 2)
        for (Polygon &p : polys) p.outer = hxtest::reversed(p.outer);
      hxtest::GeosGeometry g = hxtest::geosArea(ctx, polys);
      const bool geosValid = GEOSisValid_r(ctx, g.get()) == 1;
      ASSERT_TRUE(geosValid) << c.name << " variant " << variant;
      hxtest::LiveShape s(HX_ENTITY_AREA, hxtest::areaPoints(polys));
      ASSERT_EQ(HxsShapeVerify(s.get()), 0) << c.name << " variant " << variant;
      EXPECT_EQ(s.get()->area, netArea(polys)) << c.name << " variant " << variant;
    }
}

// Lines with Z are simple in plan, as GEOS takes them: random heights,
// and now and then a step in height alone, which GEOS sees as one vertex.
TEST_F(VerifyGeos, SimpleLinesAgreeWithGeosIsSimple_4000LinesWithoutAndWithZ) {
  const unsigned seed = 20204;
  std::printf("seed %u\n", seed);
  for (const bool withZ : {false, true}) {
    std::mt19937_64 rng(seed);
    GEOSContextHandle_t ctx = geos.get();
    int simple = 0, notSimple = 0, closedTouch = 0, skipped = 0;
    for (int round = 0; round < 4000; ++round) {
      const int parts = 1 + round % 3;
      const int64_t hi = round % 2 ? 8 : 400;  // a small grid gives many touches
      std::vector<Ring> lines;
      for (int k = 0; k < parts; ++k) {
        Ring run = hxtest::randomWalk(rng, 2 + static_cast<int>(rng() % 6), hi / 2, 0, hi);
        if (rng() % 5 == 0) run.push_back(run.front());  // closed
        run.erase(std::unique(run.begin(), run.end(), samePlace), run.end());
        lines.push_back(run);
      }
      bool degenerate = false;
      for (const Ring &l : lines) degenerate |= l.size() < 2;
      if (degenerate) {
        ++skipped;
        continue;
      }
      // With Z: heights of 0 to 3, a vertex now and then passed twice at two.
      std::vector<Ring> stepped = lines;
      std::vector<int64_t> z;
      if (withZ)
        for (Ring &l : stepped) {
          Ring out;
          for (const HxSimpleIntPoint &p : l) {
            out.push_back(p);
            z.push_back(static_cast<int64_t>(rng() % 4));
            if (rng() % 6 == 0) {
              out.push_back(p);
              z.push_back(z.back() + 1);
            }
          }
          l = out;
          z.push_back(0);  // the separator's
        }
      hxtest::GeosGeometry g = hxtest::geosLine(ctx, lines);
      const bool geosSimple = GEOSisSimple_r(ctx, g.get()) == 1;
      const std::vector<HxSimpleIntPoint> pts = hxtest::linePoints(stepped);
      if (withZ) z.resize(pts.size());
      hxtest::LiveShape s(HX_ENTITY_SIMPLE_LINE, pts, z);
      const int rc = HxsShapeVerify(s.get());
      const std::string where = std::string(withZ ? "with Z, " : "") + "round " + std::to_string(round);
      ASSERT_TRUE(rc == 0 || rc == HX_E_SELF_INTERSECTING) << where << ": " << rc;
      if ((rc == 0) == geosSimple) {
        (geosSimple ? simple : notSimple)++;
        continue;
      }
      // By design: a closed part's closing point on another part's end.
      bool touch = false;
      for (size_t a = 0; a < lines.size(); ++a)
        for (size_t b = 0; b < lines.size(); ++b)
          if (a != b && samePlace(lines[a].front(), lines[a].back()) &&
              (samePlace(lines[a].front(), lines[b].front()) || samePlace(lines[a].front(), lines[b].back())))
            touch = true;
      ASSERT_TRUE(rc == 0 && touch) << where << ": here " << rc << ", GEOS simple " << geosSimple;
      ++closedTouch;
    }
    std::printf("%s: simple %d, not simple %d, closed part touching an end %d, skipped %d\n", withZ ? "Z" : "plan",
                simple, notSimple, closedTouch, skipped);
    EXPECT_GT(simple, 500);
    EXPECT_GT(notSimple, 500);
  }
}

}  // namespace
