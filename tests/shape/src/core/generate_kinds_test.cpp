// One part copied out of a shape, the nil shape and the kind conversions,
// on the stand-in memory service: parts by number, sources that are their
// own target, rings turned into line parts, and every allocation failing
// in turn. No test leaves a block behind (fixture).
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "hx_generate.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_parametric.h"
#include "hxs_shape.h"
#include "fault_sweep.hpp"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"
#include "shape_generators.hpp"

namespace {

using World = std::vector<HxSimplePoint>;
using Ints = std::vector<HxSimpleIntPoint>;
// The pair stored between two parts of a shape. The expected point lists below are joined with it.
constexpr HxSimpleIntPoint kSep{-1, 0};

// Five points, the last repeating the first. Because the list is closed, reversing it changes the
// direction to clockwise and still starts at (x, y).
World square(double x, double y, double s, bool clockwise = false) {
  World ccw{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
  if (clockwise) std::reverse(ccw.begin(), ccw.end());
  return ccw;
}

// Points with offsets of the parts they start.
struct Listing {
  World pts;
  std::vector<int> offsets;
  std::vector<double> z;      // the point's index
  std::vector<double> ringZ;  // the part's number: rings close in Z
  Listing(std::initializer_list<World> parts) {
    for (const World &p : parts) {
      // The offset is taken before the part's points go in, so a part starts where the previous
      // one ended: parts of 2, 3 and 2 points get the offsets 0, 2 and 5.
      offsets.push_back(static_cast<int>(pts.size()));
      pts.insert(pts.end(), p.begin(), p.end());
      // offsets already holds this part, so its size is the part's number counted from 1: parts of
      // 2, 3 and 2 points get 1, 1, 2, 2, 2, 3, 3. The first and the last point of a ring thus
      // share one Z.
      ringZ.insert(ringZ.end(), p.size(), static_cast<double>(offsets.size()));
    }
    for (size_t i = 0; i < pts.size(); ++i) z.push_back(static_cast<double>(i));
  }
  int n() const { return static_cast<int>(pts.size()); }
  int parts() const { return static_cast<int>(offsets.size()); }
};

// Copies the numPoints entries in use, separators included, so the list can still be compared
// after the shape has been overwritten or freed.
Ints stored(const HxShape *s) { return {s->points, s->points + s->numPoints}; }

bool same(const Ints &a, const Ints &b) {
  // The sizes must be compared first: std::equal with three iterators reads as many elements of b
  // as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](auto &p, auto &q) { return p.x == q.x && p.y == q.y; });
}

// The helpers are public because the lambdas in the case tables call them through a Kinds pointer.
// A test class derived from the fixture could not reach protected members that way.
class Kinds : public hxtest::MemorySession {
 public:
  // Units 1 (world values are stored values) unless given.
  HxShape *create(double units = 1) {
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, 0, 0, units);
    HxCoordRefSetZ(&ref, 0, 1);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    return shape;
  }

  // With ringZ the points of a part share one Z, which a closed part needs if it is to become a
  // ring. Without it each point has its own index as Z, so a test can tell which input point a
  // stored Z came from.
  HxShape *line(const Listing &l, bool ringZ = false) {
    HxShape *s = create();
    EXPECT_EQ(HxShapeGenerateLine(l.n(), l.parts(), l.offsets.data(), l.pts.data(), ringZ ? l.ringZ.data() : l.z.data(),
                                  nullptr, s),
              0);
    return s;
  }

  HxShape *area(const Listing &l) {
    HxShape *s = create();
    EXPECT_EQ(HxShapeGeneratePolygon(l.n(), l.parts(), l.offsets.data(), l.pts.data(), l.ringZ.data(), nullptr, s), 0);
    return s;
  }
};

// Stored as 9 points: 2 + 3 + 2 vertices and two separators.
const Listing kThreePartLine{{{1, 1}, {2, 2}}, {{3, 3}, {4, 3}, {5, 4}}, {{7, 7}, {8, 9}}};
// Part 1 an outer ring with one hole, part 2 a square apart.
const Listing kTwoAreas{square(0, 0, 10), square(2, 2, 3, true), square(20, 20, 2)};

TEST_F(Kinds, FromPartCopiesOnePartAsASingleGeometryWithTheSourcesReference) {
  HxShape *source = line(kThreePartLine);
  HxCoordRefSetXY(source->coordRef, 0, 0, 1);  // same grid, srid reset: a copy is made
  // A value set on the source alone, so that finding it in the target below shows that the whole
  // reference was taken over and not just the grid.
  source->coordRef->xyClusterTol = 0.25;
  // Other units than the source's 1, so the check of xyUnits below fails if the target keeps its
  // own reference.
  HxShape *target = create(1000);
  ASSERT_EQ(HxShapeGenerateFromPart(source, 2, target), 0);
  EXPECT_EQ(target->entity, 2);
  EXPECT_TRUE(same(stored(target), {{3, 3}, {4, 3}, {5, 4}}));
  ASSERT_NE(target->z, nullptr);
  EXPECT_EQ(target->z[0], 2);  // Z of input point 2
  EXPECT_EQ(target->coordRef->xyUnits, 1);
  EXPECT_EQ(target->coordRef->xyClusterTol, 0.25);

  // A point of a multipoint is a point, a part of a multipolygon a polygon.
  const World pts{{1, 1}, {2, 2}, {3, 3}};
  HxShape *points = create();
  ASSERT_EQ(HxShapeGeneratePoint(3, pts.data(), nullptr, nullptr, points), 0);
  // The target still has the Z array of the line part copied before. The multipoint has no Z, so
  // the array must be gone afterwards.
  ASSERT_EQ(HxShapeGenerateFromPart(points, 3, target), 0);
  EXPECT_EQ(target->entity, 1);
  EXPECT_TRUE(same(stored(target), {{3, 3}}));
  EXPECT_EQ(target->z, nullptr);
  HxShape *areas = area(kTwoAreas);
  ASSERT_EQ(HxShapeGenerateFromPart(areas, 1, target), 0);
  EXPECT_EQ(target->entity, 8);
  // 5 + 5 points: the rings of one part lie back to back with no separator between them.
  EXPECT_EQ(target->numPoints, 10);  // the outer ring and its hole
  double a = 0;
  ASSERT_EQ(HxShapeGetArea(target, 0, &a), 0);
  // 10 * 10 for the outer ring less 3 * 3 for the hole.
  EXPECT_DOUBLE_EQ(a, 91);

  // Out of range, and the source as its own target.
  struct Case {
    int part;
    int rc;
  };
  // The order matters: part 3 is copied first and leaves (7,7), (8,9) in the target, which the
  // three refused part numbers after it must leave there.
  for (const Case c : {Case{3, 0}, Case{4, HX_E_INVALID_PART_NUMBER}, Case{0, HX_E_INVALID_PART_NUMBER},
                       Case{-1, HX_E_INVALID_PART_NUMBER}}) {
    const Ints before = stored(source);
    const int rc = HxShapeGenerateFromPart(source, c.part, target);
    EXPECT_EQ(rc, c.rc) << c.part;
    if (rc != 0) {
      EXPECT_TRUE(same(stored(target), {{7, 7}, {8, 9}})) << "target untouched " << c.part;
    }
    EXPECT_TRUE(same(stored(source), before));
  }
  // Source and target are one shape, so the part has to move to the front of its own arrays. This
  // comes after the cases above because it destroys parts 1 and 3.
  ASSERT_EQ(HxShapeGenerateFromPart(source, 2, source), 0);
  EXPECT_TRUE(same(stored(source), {{3, 3}, {4, 3}, {5, 4}}));
  // Z moved along with the points: part 2 began at input point 2, so its third point is input
  // point 4.
  EXPECT_EQ(source->z[2], 4);

  HxShapeSetReadOnly(target, 1);
  EXPECT_EQ(HxShapeGenerateFromPart(areas, 1, target), HX_E_READ_ONLY);
  HxShapeSetReadOnly(target, 0);
  EXPECT_EQ(HxShapeGenerateFromPart(nullptr, 1, target), HX_E_INVALID_SHAPE_OBJECT);
  for (HxShape *s : {source, target, points, areas}) HxShapeFree(s);
}

TEST_F(Kinds, FromPartOfAParametricCircleIsItsRing) {
  // The circle's units differ from the target's, so the 1000 found in the target at the end must
  // have come from the circle.
  HxShape *circle = create(1000), *target = create();
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 20, circle), 0);
  ASSERT_EQ(HxsShapeRemoveParametricPts(circle), 0);  // points made again on demand
  ASSERT_EQ(HxShapeGenerateFromPart(circle, 1, target), 0);
  EXPECT_EQ(target->entity, HX_ENTITY_AREA);
  // The 20 points asked for when the circle was made, although its stored points were removed
  // before the copy.
  EXPECT_EQ(target->numPoints, 20);
  EXPECT_EQ(HxShapeIsParametric(target), 0);
  EXPECT_EQ(target->coordRef->xyUnits, 1000);
  HxShapeFree(circle);
  HxShapeFree(target);
}

TEST_F(Kinds, MakeNilKeepsTheArrays) {
  HxShape *s = line(kThreePartLine);
  // The pointer and the capacity are noted so that the checks below can tell arrays that were kept
  // from arrays freed and allocated again.
  const HxSimpleIntPoint *points = s->points;
  const int capacity = s->capacity;
  HxShapeSetReadOnly(s, 1);
  // The refusal must come before anything is emptied, so the count is still 9: seven vertices and
  // two separators.
  EXPECT_EQ(HxShapeMakeNil(s), HX_E_READ_ONLY);
  EXPECT_EQ(s->numPoints, 9);
  HxShapeSetReadOnly(s, 0);
  ASSERT_EQ(HxShapeMakeNil(s), 0);
  EXPECT_EQ(s->entity, HX_ENTITY_NIL);
  EXPECT_EQ(s->numPoints, 0);
  EXPECT_EQ(s->points, points);
  EXPECT_EQ(s->capacity, capacity);
  EXPECT_NE(s->z, nullptr);
  EXPECT_EQ(HxShapeMakeNil(nullptr), HX_E_INVALID_SHAPE_OBJECT);
  HxShapeFree(s);
}

TEST_F(Kinds, ConversionsIntoAnotherShapeAndInPlace) {
  // The rings as an area stores them: outer rings counter-clockwise, the hole clockwise, each with
  // its closing point.
  const Ints outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, hole{{2, 2}, {2, 5}, {5, 5}, {5, 2}, {2, 2}},
      far{{20, 20}, {22, 20}, {22, 22}, {20, 22}, {20, 20}};
  const auto join = [](std::initializer_list<Ints> parts) {
    Ints out;
    for (const Ints &p : parts) {
      // A separator goes in front of each part but the first, so two rings of 5 points join to 11
      // entries.
      if (!out.empty()) out.push_back(kSep);
      out.insert(out.end(), p.begin(), p.end());
    }
    return out;
  };
  // The vertices of the three-part line without its separators: 9 stored entries become 7 points.
  const Ints lineVertices{{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {7, 7}, {8, 9}};
  struct Case {
    const char *what;
    std::function<HxShape *(Kinds *)> source;
    // Source first, then target. The in-place runs pass the same shape for both.
    int (*convert)(HxShape *, HxShape *);
    int rc;
    int entity;
    Ints points;
  };
  // Where rc is not 0 the entity and the points are placeholders and are not compared. The closed
  // lines get one Z per part so that their ends meet in Z too, and their second square is given
  // clockwise but expected counter-clockwise. The crossing line meets itself at (2,2).
  const Case cases[] = {
      {"three-part line as points", [](Kinds *k) { return k->line(kThreePartLine); }, HxShapeAsPoint, 0,
       HX_ENTITY_POINT, lineVertices},
      {"area with a hole as a line", [](Kinds *k) { return k->area(Listing{square(0, 0, 10), square(2, 2, 3, true)}); },
       HxShapeAsLine, 0, HX_ENTITY_LINE, join({outer, hole})},
      {"two areas as a simple line", [](Kinds *k) { return k->area(kTwoAreas); }, HxShapeAsSimpleLine, 0,
       HX_ENTITY_SIMPLE_LINE, join({outer, hole, far})},
      {"area as points", [](Kinds *k) { return k->area(Listing{square(20, 20, 2)}); }, HxShapeAsPoint, 0,
       HX_ENTITY_POINT, far},
      {"closed lines as a polygon",
       [](Kinds *k) { return k->line(Listing{square(0, 0, 10), square(20, 20, 2, true)}, true); }, HxShapeAsPolygon, 0,
       HX_ENTITY_AREA, join({outer, far})},
      {"open line as a polygon", [](Kinds *k) { return k->line(kThreePartLine); }, HxShapeAsPolygon,
       HX_E_TOO_FEW_POINTS, 0, {}},
      {"crossing line as a simple line",
       [](Kinds *k) { return k->line(Listing{World{{1, 1}, {3, 3}, {3, 1}, {1, 3}}}, true); }, HxShapeAsSimpleLine,
       HX_E_SELF_INTERSECTING, 0, {}},
      {"nil source", [](Kinds *k) { return k->create(); }, HxShapeAsLine, HX_E_INVALID_SHAPE, 0, {}},
  };
  for (const Case &c : cases) {
    for (const bool inPlace : {false, true}) {
      HxShape *source = c.source(this);
      // Taken before the conversion, because an in-place run overwrites these points.
      const Ints before = stored(source);
      HxShape *target = inPlace ? source : create();
      const int rc = c.convert(source, target);
      EXPECT_EQ(rc, c.rc) << c.what << (inPlace ? " in place" : "");
      if (rc == 0) {
        EXPECT_EQ(target->entity, c.entity) << c.what;
        EXPECT_TRUE(same(stored(target), c.points)) << c.what << (inPlace ? " in place" : "");
        EXPECT_NE(target->z, nullptr) << c.what;
      } else if (rc != HX_E_INVALID_SHAPE) {
        // A refusal empties the target, and in place that is the source itself. The nil source is
        // left out here and just its return code is checked.
        EXPECT_EQ(target->entity, HX_ENTITY_NIL) << c.what;
      }
      // Here there are two shapes to check and free. In place they are one, which must be freed
      // once, below.
      if (!inPlace) {
        EXPECT_TRUE(same(stored(source), before)) << c.what << ": source untouched";
        HxShapeFree(target);
      }
      HxShapeFree(source);
    }
  }
}

TEST_F(Kinds, ConversionsOfParametricAndReadOnlyShapes) {
  HxShape *circle = create(1000), *target = create();
  ASSERT_EQ(HxShapeGenerateCircle(100, 100, 10, 16, circle), 0);
  // The circle's 16 points become plain line vertices in the target, while the circle itself stays
  // parametric.
  ASSERT_EQ(HxShapeAsLine(circle, target), 0);
  EXPECT_EQ(target->entity, HX_ENTITY_LINE);
  EXPECT_EQ(target->numPoints, 16);
  EXPECT_EQ(HxShapeIsParametric(target), 0);
  EXPECT_EQ(HxShapeIsParametric(circle), 1);
  HxShapeSetReadOnly(target, 1);
  EXPECT_EQ(HxShapeAsPoint(circle, target), HX_E_READ_ONLY);
  EXPECT_EQ(target->numPoints, 16);
  HxShapeSetReadOnly(target, 0);
  EXPECT_EQ(HxShapeAsPolygon(circle, nullptr), HX_E_INVALID_SHAPE_OBJECT);
  HxShapeFree(circle);
  HxShapeFree(target);
}

// Rings of a part that do not close, or a point left over after them.
TEST_F(Kinds, RingsToLinePartsRefuseBrokenParts) {
  struct Case {
    const char *what;
    Ints pts;
    int rc;
    int parts;
  };
  // The first ring runs from index 0 to its closing point at index 3. In the first case a second
  // ring fills 4 to 7, and one separator between them makes 9 points of 8. The other rows break
  // off after the first ring or have no ring at all.
  const Case cases[] = {
      {"rings back to back", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {1, 1}, {1, 2}, {2, 2}, {1, 1}}, 0, 2},
      {"a ring open", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {1, 1}, {1, 2}, {2, 2}}, HX_E_SHAPE_INTEGRITY, 0},
      {"a point left over", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {1, 1}}, HX_E_SHAPE_INTEGRITY, 0},
      {"separator last", {{0, 0}, {4, 0}, {4, 4}, {0, 0}, kSep}, HX_E_SHAPE_INTEGRITY, 0},
      {"no points", {}, HX_E_SHAPE_INTEGRITY, 0},
  };
  for (const Case &c : cases) {
    HxShape *s = create();
    // One entry more than the points, as room for the separator, and an M array but no Z. The
    // extra entry also keeps the request for the empty case above zero.
    ASSERT_EQ(HxsShapeAllocate(s, static_cast<int>(c.pts.size()) + 1, 0, 1), 0);
    // The arrays are filled by hand to give the function broken rings directly, without passing a
    // generator's verification.
    std::copy(c.pts.begin(), c.pts.end(), s->points);
    s->numPoints = static_cast<int>(c.pts.size());
    s->entity = HX_ENTITY_AREA;
    EXPECT_EQ(S_AddPolygonPointsToLine(s, s), c.rc) << c.what;
    if (c.rc == 0) {
      EXPECT_EQ(s->numPoints, static_cast<int>(c.pts.size()) + c.parts - 1) << c.what;
      // Index 4 follows the first ring of four points, which is where the separator has been put
      // in.
      EXPECT_EQ(s->m[4], -1) << c.what;  // the separator's M
    }
    HxShapeFree(s);
  }
}

TEST_F(Kinds, EveryAllocationFailingGivesNoMemoryAndLeavesTheTargetNil) {
  // A polygon of 300 vertices with three holes, all in one part.
  std::mt19937_64 rng(11);
  const hxtest::Polygon star = hxtest::starPolygon(rng, 300, 3, 50000, 50000, 40000);
  World pts;
  for (const hxtest::Run *r : {&star.outer, &star.holes[0], &star.holes[1], &star.holes[2]})
    for (const HxSimpleIntPoint &p : *r) pts.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
  // One Z for all points, so each ring closes in Z.
  std::vector<double> z(pts.size(), 3);
  const int n = static_cast<int>(pts.size());
  // The source is made afresh for every run: in place it is the target.
  HxShape *source = nullptr;
  // call and inPlace are captured by value because they are parameters of this lambda and are gone
  // when the sweep runs. source is captured by reference, so the three functions of a case share
  // the shape made last.
  const auto swept = [&](const char *what, int (*call)(HxShape *, HxShape *), bool inPlace) {
    return hxtest::SweptCall{what,
                             [&, inPlace] {
                               // Built before the sweep arms the fault, so the failures counted
                               // are those of the conversion and not of the source's generation.
                               source = create();
                               EXPECT_EQ(HxShapeGeneratePolygon(n, 1, nullptr, pts.data(), z.data(), nullptr, source), 0);
                               return inPlace ? source : create();
                             },
                             [&, call](HxShape *target) { return call(source, target); },
                             [&](HxShape *target) {
                               // In place both names mean one shape, which must not be freed
                               // twice.
                               if (target != source) HxShapeFree(target);
                               HxShapeFree(source);
                             }};
  };
  const hxtest::SweptCall cases[] = {
      swept("from part", [](HxShape *s, HxShape *t) { return HxShapeGenerateFromPart(s, 1, t); }, false),
      swept("as line", HxShapeAsLine, false),
      swept("as line in place", HxShapeAsLine, true),
      swept("as point", HxShapeAsPoint, false),
      swept("as polygon", HxShapeAsPolygon, false),
  };
  for (const hxtest::SweptCall &c : cases) {
    // At least one failing run is required, or the case would pass without having tested an
    // allocation. The resize sweep below has no such minimum, so a call that resizes nothing
    // passes it too.
    EXPECT_GE(hxtest::sweepAllocationFaults(HXP_SVC_MEMORY_ALLOC, c, [&] { return newBlocks(); }), 1) << c.what;
    hxtest::sweepAllocationFaults(HXP_SVC_MEMORY_RESIZE, c, [&] { return newBlocks(); });
  }
}

}  // namespace
