// The search test against GEOS on seeded random pairs of every class of
// kinds: the relation matrix (GEOSRelate), the eight named predicates
// through the compiler and machine, RELATE with random patterns
// (GEOSRelatePattern), the within and contains bits (GEOSCoveredBy and
// GEOSCovers), and method 6 (GEOSIntersects). Every shape is verified
// first and GEOS gets the verified points. Two generators: a coarse
// lattice (vertices on multiples of 16 units, segments under 8 lattice
// steps on each axis, so no vertex comes within a unit of a segment it
// is not on) and a fine 2^20 grid. A disagreement must fall into the one
// known class, counted and printed:
//   (d) GEOS: where a crossing that does not fall on the grid lies inside
//       a stretch two lines (or a line and a ring) share, or where parts
//       of a line cross off the grid, GEOSRelate can give a cell of a
//       line's interior a dimension that its own overlay of the two
//       (GEOSIntersection, GEOSDifference) denies; ours gives the
//       overlay's.
// Lines that run over themselves are left out: GEOS dissolves the repeat.
// Any other disagreement fails the test: the boundary of a line follows
// the mod 2 rule as GEOS's does, IDENTICAL is GEOSEquals, and a vertex
// that misses a segment by less than a unit misses it.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_relation.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_relate.h"
#include "memory_session.hpp"
#include "relate_search.hpp"
#include "shape_generators.hpp"
#include "staged.hpp"

namespace {

using P = HxSimpleIntPoint;
using Pts = std::vector<P>;
using hxtest::GeosGeometry;
using hxtest::Run;

constexpr int kPairs = 20000;
constexpr int64_t kOrigin = 1000;  // system units are positive

// The grid a generator draws on: vertices at multiples of `unit` from the
// origin, steps of at most `step` units per axis, within `span` units.
struct Grid {
  const char *name;
  int64_t unit;
  int64_t step;  // in units
  int64_t span;  // in units
};
constexpr Grid kLattice{"lattice", 16, 7, 20};
constexpr Grid kFine{"fine", 1, 1 << 17, 1 << 20};

class Draw {
 public:
  Draw(const Grid &g, uint64_t seed) : g_(g), rng_(seed) {}
  int64_t coord() { return kOrigin + g_.unit * uniform(0, g_.span); }
  int64_t uniform(int64_t lo, int64_t hi) { return std::uniform_int_distribution<int64_t>(lo, hi)(rng_); }
  P point() { return {coord(), coord()}; }

  // A star ring round a centre: n vertices at rising angles and random
  // radii, snapped to the grid, counter-clockwise (verification repairs
  // what snapping turns).
  Run star(P c, int n, int64_t rmin, int64_t rmax) {
    Run run;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * (i + 0.3 * std::uniform_real_distribution<double>(0, 1)(rng_)) / n;
      const double r = static_cast<double>(uniform(rmin, rmax));
      run.push_back({c.x + g_.unit * std::llround(r * std::cos(a)), c.y + g_.unit * std::llround(r * std::sin(a))});
    }
    run.erase(std::unique(run.begin(), run.end(), [](const P &p, const P &q) { return p.x == q.x && p.y == q.y; }),
              run.end());
    run.push_back(run.front());
    return run;
  }
  // A polygon, sometimes with a hole round its centre.
  Pts polygon(P c) {
    const int64_t r = std::max<int64_t>(2, g_.step / 2);
    Pts pts = star(c, static_cast<int>(uniform(3, 7)), r / 2 + 1, r);
    if (uniform(0, 3) == 0 && r >= 4) {
      Run hole = star(c, static_cast<int>(uniform(3, 5)), 1, r / 4);
      std::reverse(hole.begin(), hole.end());
      pts.insert(pts.end(), hole.begin(), hole.end());
    }
    return pts;
  }
  Pts area(int parts) {
    Pts pts;
    for (int k = 0; k < parts; ++k) {
      if (k > 0) pts.push_back({-1, 0});
      const Pts p = polygon(point());
      pts.insert(pts.end(), p.begin(), p.end());
    }
    return pts;
  }
  Run walk(int n) {
    Run run{point()};
    while (static_cast<int>(run.size()) < n) {
      const P &b = run.back();
      const P next{b.x + g_.unit * uniform(-g_.step, g_.step), b.y + g_.unit * uniform(-g_.step, g_.step)};
      if ((next.x != b.x || next.y != b.y) && next.x > 0 && next.y > 0) run.push_back(next);
    }
    // Sometimes a closed line.
    if (n >= 4 && uniform(0, 5) == 0) run.back() = run.front();
    return run;
  }
  Pts line(int parts) {
    Pts pts;
    for (int k = 0; k < parts; ++k) {
      if (k > 0) pts.push_back({-1, 0});
      const Run r = walk(static_cast<int>(uniform(2, 5)));
      pts.insert(pts.end(), r.begin(), r.end());
    }
    return pts;
  }
  Pts points(int n) {
    Pts pts;
    while (static_cast<int>(pts.size()) < n) {
      const P p = point();
      if (std::none_of(pts.begin(), pts.end(), [&](const P &q) { return q.x == p.x && q.y == p.y; })) pts.push_back(p);
    }
    return pts;
  }
  // Near another shape's vertices, so that contacts are frequent.
  Pts pointsNear(const Pts &of, int n) {
    Pts pts;
    for (int k = 0; k < 20 && static_cast<int>(pts.size()) < n; ++k) {
      const P &v = of[static_cast<size_t>(uniform(0, static_cast<int64_t>(of.size()) - 1))];
      if (v.x == -1 && v.y == 0) continue;
      P p = v;
      if (uniform(0, 1)) {
        // Halfway along a segment, or beside the vertex.
        p = {v.x + g_.unit * uniform(-1, 1), v.y + g_.unit * uniform(-1, 1)};
      }
      if (std::none_of(pts.begin(), pts.end(), [&](const P &q) { return q.x == p.x && q.y == p.y; })) pts.push_back(p);
    }
    if (pts.empty()) pts.push_back(point());
    return pts;
  }

 private:
  Grid g_;
  std::mt19937_64 rng_;
};

enum Kind { kPointKind, kMultiPointKind, kLineKind, kMultiLineKind, kAreaKind, kMultiAreaKind };

int entityOf(Kind k) {
  switch (k) {
    case kPointKind: return HX_ENTITY_POINT;
    case kMultiPointKind: return HX_ENTITY_POINT | HX_ENTITY_MULTIPART;
    case kLineKind: case kMultiLineKind: return HX_ENTITY_LINE;
    default: return HX_ENTITY_AREA;
  }
}

// A run of consecutive vertices of the other shape (a ring's or a line's),
// reversed at times and carried on by a step: a line along its boundary.
Pts alongOther(Draw &d, const Pts &other) {
  std::vector<size_t> starts;
  for (size_t i = 0; i + 1 < other.size(); ++i)
    if (!(other[i].x == -1 && other[i].y == 0) && !(other[i + 1].x == -1 && other[i + 1].y == 0)) starts.push_back(i);
  if (starts.empty()) return d.line(1);
  size_t i = starts[static_cast<size_t>(d.uniform(0, static_cast<int64_t>(starts.size()) - 1))];
  Pts run{other[i]};
  for (int64_t n = d.uniform(1, 3); n > 0 && i + 1 < other.size() && !(other[i + 1].x == -1 && other[i + 1].y == 0);
       --n, ++i)
    if (!(other[i + 1].x == run.front().x && other[i + 1].y == run.front().y)) run.push_back(other[i + 1]);
  if (run.size() < 2) return d.line(1);
  if (d.uniform(0, 1)) std::reverse(run.begin(), run.end());
  if (d.uniform(0, 1)) {
    const Run step = d.walk(2);
    const P next{run.back().x + step[1].x - step[0].x, run.back().y + step[1].y - step[0].y};
    if (next.x > 0 && next.y > 0 && !(next.x == run.back().x && next.y == run.back().y)) run.push_back(next);
  }
  return run;
}

Pts drawShape(Draw &d, Kind k, const Pts &other) {
  // Now and then the other shape again, or a line along it.
  if (!other.empty() && d.uniform(0, 11) == 0) {
    if (k == kLineKind) return alongOther(d, other);
    return other;
  }
  switch (k) {
    case kPointKind: return other.empty() || d.uniform(0, 2) == 0 ? d.points(1) : d.pointsNear(other, 1);
    case kMultiPointKind:
      return other.empty() || d.uniform(0, 2) == 0 ? d.points(static_cast<int>(d.uniform(2, 4)))
                                                   : d.pointsNear(other, static_cast<int>(d.uniform(2, 4)));
    case kLineKind: return d.line(1);
    case kMultiLineKind: return d.line(static_cast<int>(d.uniform(2, 3)));
    case kAreaKind: return d.area(1);
    case kMultiAreaKind: return d.area(2);
  }
  return {};
}

// The verified shape as GEOS sees it.
GeosGeometry toGeos(GEOSContextHandle_t ctx, HxShape *shape) {
  const int low = shape->entity & HX_ENTITY_CLASS_MASK;
  Pts pts(shape->points, shape->points + shape->numPoints);
  if (low == HX_ENTITY_POINT) {
    if (shape->entity == HX_ENTITY_POINT)
      return GeosGeometry(GEOSGeom_createPointFromXY_r(ctx, double(pts[0].x), double(pts[0].y)), hxtest::GeosDeleter{ctx});
    return hxtest::geosMultiPoint(ctx, pts);
  }
  if (low != HX_ENTITY_AREA) {
    std::vector<Run> parts(1);
    for (const P &p : pts) {
      if (p.x == -1 && p.y == 0) parts.emplace_back();
      else parts.back().push_back(p);
    }
    if (parts.size() == 1) return hxtest::geosLine(ctx, parts);
    std::vector<GEOSGeometry *> lines;
    for (const Run &r : parts) lines.push_back(GEOSGeom_createLineString_r(ctx, hxtest::geosSequence(ctx, r)));
    return GeosGeometry(GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size())),
                        hxtest::GeosDeleter{ctx});
  }
  hxtest::Staged staged(shape);
  std::vector<hxtest::Polygon> polygons;
  for (const HxsStagedShell *s = staged.s.shellsBegin; s != staged.s.shellsEnd; ++s) {
    Run ring(s->first, s->closing + 1);
    if (s->area > 0) polygons.push_back({ring, {}});
    else polygons.back().holes.push_back(ring);
  }
  // A multipart area stays a multipolygon for GEOS even with one polygon.
  return hxtest::geosArea(ctx, polygons);
}

struct Counts {
  long pairs = 0, skipped = 0, noding = 0, failures = 0;
};

const char *const kPredicates[] = {"G1 CONTAIN G2", "G1 IDENTICAL G2", "G1 IN G2", "G1 TOUCH G2",
                                   "G1 CROSS G2", "G1 OVERLAP G2", "G1 DISJOINT G2", "G1 INTERSECT G2"};
using GeosPredicate = char (*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);
const GeosPredicate kGeosPredicates[] = {GEOSContains_r, GEOSEquals_r, GEOSWithin_r, GEOSTouches_r,
                                         GEOSCrosses_r, GEOSOverlaps_r, GEOSDisjoint_r, GEOSIntersects_r};

// The bits of a mask with the shapes exchanged.
int32_t mirrored(int32_t mask) {
  const auto swap = [&](int32_t x, int32_t y) {
    const bool hx = (mask & x) != 0, hy = (mask & y) != 0;
    mask = (mask & ~(x | y)) | (hx ? y : 0) | (hy ? x : 0);
  };
  swap(HX_REL_BI, HX_REL_IB);
  swap(HX_REL_WITHIN, HX_REL_CONTAINS);
  return mask;
}

class RelateGeos : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx() const { return geos.get(); }

  struct Programs {
    std::vector<HxRelationProgram *> named;
    ~Programs() {
      for (HxRelationProgram *p : named) HxCodeFree(p);
    }
  };

  std::string geosRelate(const GEOSGeometry *a, const GEOSGeometry *b) {
    char *m = GEOSRelate_r(ctx(), a, b);
    std::string out = m ? m : "";
    GEOSFree_r(ctx(), m);
    return out;
  }

  GeosGeometry noded(const GEOSGeometry *g) { return GeosGeometry(GEOSUnaryUnion_r(ctx(), g), hxtest::GeosDeleter{ctx()}); }

  bool isLine(const GEOSGeometry *g) const {
    const int t = GEOSGeomTypeId_r(ctx(), g);
    return t == GEOS_LINESTRING || t == GEOS_MULTILINESTRING;
  }
  bool isArea(const GEOSGeometry *g) const {
    const int t = GEOSGeomTypeId_r(ctx(), g);
    return t == GEOS_POLYGON || t == GEOS_MULTIPOLYGON;
  }
  // A line that runs over itself somewhere.
  bool selfOverlaps(const GEOSGeometry *g) {
    if (!isLine(g)) return false;
    GeosGeometry u(GEOSUnaryUnion_r(ctx(), g), hxtest::GeosDeleter{ctx()});
    double lu = 0, lg = 0;
    GEOSLength_r(ctx(), u.get(), &lu);
    GEOSLength_r(ctx(), g, &lg);
    return u == nullptr || lu < lg - 1e-6;
  }
  // The dimension of a GEOS result, -1 when empty.
  int dimensionOf(GEOSGeometry *raw) {
    GeosGeometry g(raw, hxtest::GeosDeleter{ctx()});
    if (g == nullptr || GEOSisEmpty_r(ctx(), g.get())) return -1;
    int d = -1;
    for (int k = 0; k < GEOSGetNumGeometries_r(ctx(), g.get()); ++k) {
      const GEOSGeometry *part = GEOSGetGeometryN_r(ctx(), g.get(), k);
      if (!GEOSisEmpty_r(ctx(), part)) d = std::max(d, GEOSGeom_getDimensions_r(ctx(), part));
    }
    return d;
  }
  // Class (d): every cell where the matrices differ is one that GEOS's own
  // overlay of the two decides for a line, and it decides as ours: a
  // line's interior with the other line or an area's boundary (II of two
  // lines, IB or BI of a line and an area) by GEOSIntersection of the two
  // closures, where ours is 0 or 1; a line's interior with the other's
  // exterior (IE or EI) by GEOSDifference.
  bool stretchesMissed(const GEOSGeometry *a, const GEOSGeometry *b, const std::string &ours,
                       const std::string &theirs) {
    for (int k = 0; k < 9; ++k) {
      if (ours[k] == theirs[k]) continue;
      const int want = ours[k] == 'F' ? -1 : ours[k] - '0';
      int got = -2;
      if (k == 0 && isLine(a) && isLine(b) && want >= 0) {
        got = dimensionOf(GEOSIntersection_r(ctx(), a, b));
      } else if (k == 1 && isLine(a) && isArea(b) && want >= 0) {
        GeosGeometry boundary(GEOSBoundary_r(ctx(), b), hxtest::GeosDeleter{ctx()});
        got = dimensionOf(GEOSIntersection_r(ctx(), a, boundary.get()));
      } else if (k == 3 && isArea(a) && isLine(b) && want >= 0) {
        GeosGeometry boundary(GEOSBoundary_r(ctx(), a), hxtest::GeosDeleter{ctx()});
        got = dimensionOf(GEOSIntersection_r(ctx(), boundary.get(), b));
      } else if (k == 2 && isLine(a) && want != 0) {
        got = dimensionOf(GEOSDifference_r(ctx(), a, b));
      } else if (k == 6 && isLine(b) && want != 0) {
        got = dimensionOf(GEOSDifference_r(ctx(), b, a));
      }
      if (got != want) return false;
    }
    return true;
  }

  static std::string randomPattern(std::mt19937_64 &rng) {
    static const char kChars[] = "TF*012";
    std::string p;
    for (int i = 0; i < 9; ++i) p += kChars[std::uniform_int_distribution<int>(0, 5)(rng)];
    return p;
  }

  // Draws the two shapes' points of one pair.
  using Drawer = std::function<void(Draw &, std::mt19937_64 &, Pts &, Pts &)>;

  void run(Kind k1, Kind k2, const Grid &grid, uint64_t seed, int pairs = kPairs, const Drawer &draw = nullptr) {
    std::mt19937_64 rng(seed);
    Draw d(grid, seed);
    std::mt19937_64 patterns(seed ^ 0x5eed);
    Programs programs;
    for (const char *text : kPredicates) {
      HxRelationProgram *p = nullptr;
      ASSERT_EQ(HxCompareCompile(text, &p), 0);
      programs.named.push_back(p);
    }
    Counts c;
    int printed = 0;
    for (int n = 0; c.pairs < pairs && n < 4 * pairs; ++n) {
      Pts pa, pb;
      if (draw) {
        draw(d, rng, pa, pb);
      } else {
        pa = drawShape(d, k1, {});
        pb = drawShape(d, k2, pa);
      }
      hxtest::VerifiedShape a(entityOf(k1), pa), b(entityOf(k2), pb);
      if (a.verify != 0 || b.verify != 0) {
        ++c.skipped;
        continue;
      }
      GeosGeometry ga = toGeos(ctx(), a.get()), gb = toGeos(ctx(), b.get());
      if (!GEOSisValid_r(ctx(), ga.get()) || !GEOSisValid_r(ctx(), gb.get()) || selfOverlaps(ga.get()) ||
          selfOverlaps(gb.get())) {
        ++c.skipped;
        continue;
      }
      ++c.pairs;
      int answer = 0;
      const hxtest::Relation r = hxtest::intersects(a.get(), b.get(), &answer);
      ASSERT_TRUE(answer == 0 || answer == HX_E_FALSE) << answer;
      // The other order: the transposed matrix and the mirrored bits.
      const hxtest::Relation t = hxtest::relateShapes(b.get(), a.get());
      ASSERT_EQ(t.rc, 0);
      for (int cell = 0; cell < HX_CELL_COUNT; ++cell)
        ASSERT_EQ(t.matrix.cell[cell], r.matrix.cell[3 * (cell % 3) + cell / 3]) << "cell " << cell;
      ASSERT_EQ(t.mask, mirrored(r.mask));
      const std::string ours = r.text(), theirs = geosRelate(ga.get(), gb.get());
      std::string why;
      if (ours != theirs) why = "matrix " + ours + " GEOS " + theirs;
      const bool intersects = GEOSIntersects_r(ctx(), ga.get(), gb.get()) == 1;
      if (why.empty() && (answer == 0) != intersects) why = "method 6";
      if (why.empty() && (answer == 0) == (HxEvaluateRelation(a.get()->entity, b.get()->entity, r.mask, &r.matrix,
                                                              programs.named[6]) == 1))
        why = "method 6 and DISJOINT";
      if (why.empty() && ((r.mask & HX_REL_WITHIN) != 0) != (GEOSCoveredBy_r(ctx(), ga.get(), gb.get()) == 1))
        why = "within bit";
      if (why.empty() && ((r.mask & HX_REL_CONTAINS) != 0) != (GEOSCovers_r(ctx(), ga.get(), gb.get()) == 1))
        why = "contains bit";
      for (size_t i = 0; i < programs.named.size() && why.empty(); ++i) {
        const int v = HxEvaluateRelation(a.get()->entity, b.get()->entity, r.mask, &r.matrix, programs.named[i]);
        if (v != kGeosPredicates[i](ctx(), ga.get(), gb.get())) why = kPredicates[i];
      }
      for (int k = 0; k < 3 && why.empty(); ++k) {
        const std::string pattern = randomPattern(patterns);
        HxRelationProgram *p = nullptr;
        ASSERT_EQ(HxCompareCompile(("RELATE(G1,G2,'" + pattern + "')").c_str(), &p), 0) << pattern;
        const int v = HxEvaluateRelation(a.get()->entity, b.get()->entity, r.mask, &r.matrix, p);
        HxCodeFree(p);
        if (v != GEOSRelatePattern_r(ctx(), ga.get(), gb.get(), pattern.c_str())) why = "RELATE " + pattern;
      }
      if (why.empty()) continue;
      if (why.rfind("matrix", 0) == 0 && stretchesMissed(ga.get(), gb.get(), ours, theirs)) {
        ++c.noding;
        continue;
      }
      ++c.failures;
      if (printed++ < 8) {
        char *wa = GEOSGeomToWKT_r(ctx(), ga.get()), *wb = GEOSGeomToWKT_r(ctx(), gb.get());
        ADD_FAILURE() << why << " mask 0x" << std::hex << r.mask << std::dec << "\n  A " << wa << "\n  B " << wb;
        GEOSFree_r(ctx(), wa);
        GEOSFree_r(ctx(), wb);
      }
    }
    std::printf("[relate %s seed %llu] pairs %ld skipped %ld: (d) GEOS stretch %ld, unclassified %ld\n", grid.name,
                static_cast<unsigned long long>(seed), c.pairs, c.skipped, c.noding, c.failures);
    EXPECT_EQ(c.failures, 0);
    EXPECT_GT(c.pairs, pairs / 2);
  }

  void both(Kind k1, Kind k2, uint64_t seed) {
    run(k1, k2, kLattice, seed);
    run(k1, k2, kFine, seed + 1);
  }
};

// Stars of 1000 vertices with holes (the staging's sorted closure search)
// and their boundaries opened into lines, round nearby centres.
TEST_F(RelateGeos, LargeStars_100Pairs) {
  const auto stars = [](bool lineB) {
    return [lineB](Draw &, std::mt19937_64 &rng, Pts &a, Pts &b) {
      const int64_t c = 2'000'000, shift = std::uniform_int_distribution<int64_t>(0, 900'000)(rng);
      a = hxtest::areaPoints({hxtest::starPolygon(rng, 1000, 3, c, c, 500'000)});
      const hxtest::Polygon other = hxtest::starPolygon(rng, 1000, 2, c + shift, c + shift / 3, 300'000);
      b = lineB ? Pts(other.outer.begin(), other.outer.end() - 1) : hxtest::areaPoints({other});
    };
  };
  run(kAreaKind, kAreaKind, kFine, 801, 50, stars(false));
  run(kAreaKind, kLineKind, kFine, 802, 50, stars(true));
}

// Areas whose rings lie wholly on the other's rings: a hole filled exactly
// (by equal segments, split ones, from another start, by an area with its
// own hole) and equal outlines with different vertices. Each pair is run
// in both orders through the checks above.
TEST_F(RelateGeos, RingsOnTheOthersRings) {
  using hxtest::Polygon;
  using Ring = hxtest::Run;
  const auto square = [](int64_t x, int64_t y, int64_t size) {
    return Ring{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
  };
  const auto rotated = [](Ring ring, int by) {  // the same ring from another vertex
    ring.pop_back();
    std::rotate(ring.begin(), ring.begin() + by, ring.end());
    ring.push_back(ring.front());
    return ring;
  };
  const auto split = [](Ring ring, P at) {  // a vertex added inside the first segment
    ring.insert(ring.begin() + 1, at);
    return ring;
  };
  const Ring outer = square(1000, 1000, 300), hole = square(1100, 1100, 100);
  const Polygon holed{outer, {hxtest::reversed(hole)}};
  const Polygon holedSplit{outer, {hxtest::reversed(split(hole, {1150, 1100}))}};
  const std::vector<std::pair<std::vector<Polygon>, std::vector<Polygon>>> figures = {
      {{holed}, {{hole, {}}}},
      {{holed}, {{rotated(hole, 2), {}}}},
      {{holed}, {{split(hole, {1130, 1100}), {}}}},
      {{holedSplit}, {{hole, {}}}},
      {{holed}, {{hole, {hxtest::reversed(square(1130, 1130, 40))}}}},
      {{holed}, {{hole, {}}, {square(1500, 1000, 50), {}}}},
      {{holed}, {{square(1100, 1100, 50), {}}}},
      {{{outer, {}}}, {{split(outer, {1200, 1000}), {}}}},
      {{{outer, {}}}, {{rotated(split(outer, {1200, 1000}), 3), {}}}},
  };
  for (int order = 0; order < 2; ++order) {
    size_t next = 0;
    run(kAreaKind, kAreaKind, kLattice, 900 + order, static_cast<int>(figures.size()),
        [&](Draw &, std::mt19937_64 &, Pts &a, Pts &b) {
          const auto &f = figures[next++ % figures.size()];
          a = hxtest::areaPoints(order == 0 ? f.first : f.second);
          b = hxtest::areaPoints(order == 0 ? f.second : f.first);
        });
  }
}

TEST_F(RelateGeos, AreaArea_20000PairsEachGrid) { both(kAreaKind, kAreaKind, 101); }
TEST_F(RelateGeos, AreaLine_20000PairsEachGrid) { both(kAreaKind, kLineKind, 202); }
TEST_F(RelateGeos, LineArea_20000PairsEachGrid) { both(kLineKind, kAreaKind, 203); }
TEST_F(RelateGeos, LineLine_20000PairsEachGrid) { both(kLineKind, kLineKind, 303); }
TEST_F(RelateGeos, PointArea_20000PairsEachGrid) { both(kPointKind, kAreaKind, 404); }
TEST_F(RelateGeos, PointLine_20000PairsEachGrid) { both(kPointKind, kLineKind, 505); }
TEST_F(RelateGeos, LinePoints_20000PairsEachGrid) { both(kLineKind, kMultiPointKind, 506); }
TEST_F(RelateGeos, MultiPoints_20000PairsEachGrid) { both(kMultiPointKind, kMultiPointKind, 606); }
TEST_F(RelateGeos, MultipartAreas_20000PairsEachGrid) { both(kMultiAreaKind, kMultiAreaKind, 707); }
TEST_F(RelateGeos, MultipartLineArea_20000PairsEachGrid) { both(kMultiLineKind, kMultiAreaKind, 708); }
TEST_F(RelateGeos, MultipartLines_20000PairsEachGrid) { both(kMultiLineKind, kMultiLineKind, 709); }
TEST_F(RelateGeos, AreaMultipoint_20000PairsEachGrid) { both(kMultiAreaKind, kMultiPointKind, 710); }

}  // namespace

// A part (a line part, or an area's ring) with no contact while another
// part of its shape has one: the contact-free part still tells on which
// side of the other shape it lies. The first pair is a fuzz finding: the
// second line part passes within a unit of the area's vertex (33,129).
TEST_F(RelateGeos, ContactFreePartBesideAContact) {
  using hxtest::Polygon;
  using Ring = hxtest::Run;
  const P sep{-1, 0};
  const auto square = [](int64_t x, int64_t y, int64_t size) {
    return Ring{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
  };
  const std::vector<std::pair<Pts, Pts>> areaLine = {
      {hxtest::areaPoints({{{{3, 3}, {33, 3}, {33, 129}, {30, 33}, {3, 3}}, {}}}),
       {{9, 9}, {15, 15}, sep, {3, 159}, {162, 3}, {39, 192}}},
      // One part inside, one through a vertex of the area.
      {hxtest::areaPoints({{square(1000, 1000, 300), {}}}),
       {{1100, 1100}, {1150, 1150}, sep, {1300, 1300}, {1400, 1500}}},
      // Two areas, one far away that a line part touches, one holding the
      // other line part.
      {hxtest::areaPoints({{square(1000, 1000, 100), {}}, {square(2000, 2000, 100), {}}}),
       {{1020, 1020}, {1050, 1060}, sep, {2100, 2050}, {2200, 2050}}},
  };
  const std::vector<std::pair<Pts, Pts>> areaArea = {
      // B's first ring inside A's first part with no contact, its second
      // beside A's second part along an edge.
      {hxtest::areaPoints({{square(1000, 1000, 100), {}}, {square(2000, 2000, 100), {}}}),
       hxtest::areaPoints({{square(1020, 1020, 30), {}}, {square(2100, 2000, 50), {}}})},
      // The same with a crossing beside the contact-free ring.
      {hxtest::areaPoints({{square(1000, 1000, 100), {}}, {square(2000, 2000, 100), {}}}),
       hxtest::areaPoints({{square(1020, 1020, 30), {}}, {square(2050, 2050, 100), {}}})},
  };
  for (const auto *figures : {&areaLine, &areaArea}) {
    const Kind k2 = figures == &areaLine ? kMultiLineKind : kMultiAreaKind;
    for (int order = 0; order < 2; ++order) {
      size_t next = 0;
      run(order == 0 ? kMultiAreaKind : k2, order == 0 ? k2 : kMultiAreaKind, kLattice, 910 + order,
          static_cast<int>(figures->size()), [&](Draw &, std::mt19937_64 &, Pts &a, Pts &b) {
            const auto &f = (*figures)[next++ % figures->size()];
            a = order == 0 ? f.first : f.second;
            b = order == 0 ? f.second : f.first;
          });
    }
  }
}
