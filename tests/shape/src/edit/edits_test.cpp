// Edits in system units (engine) and world units (public layer; the
// default reference maps one world unit to one system unit), and the
// restore after every failure.
#include <gtest/gtest.h>

#include <vector>

#include "hx_edit.h"
#include "hx_status.h"
#include "hxs_edit.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using hxtest::LiveShape;
using P = std::vector<HxSimpleIntPoint>;

// Brings in the memory session, whose failNth makes a chosen allocation fail. The sweeps at the
// end of the suite depend on it.
class Edits : public hxtest::MemorySession {};

// Z and M default to 0. An edit finds a vertex by x, y and Z; the sweep below names a vertex with
// M 1 through a point with M 0 and still hits it.
HxIntPoint ip(int64_t x, int64_t y, int64_t z = 0, int64_t m = 0) { return {x, y, z, m}; }

// Point, Z and M values, count and entity of a shape.
struct Snapshot {
  P points;
  std::vector<int64_t> z, m;
  int entity;
  // Holds its own copies, so a snapshot taken before an edit keeps the old state while the shape
  // changes underneath.
  explicit Snapshot(const LiveShape &s) : points(s.points()), z(s.z()), m(s.m()), entity(s.get()->entity) {}
  bool operator==(const Snapshot &o) const {
    return points == o.points && z == o.z && m == o.m && entity == o.entity;
  }
};

// Neighbours lie 10 apart on the x axis, so B is (10, 0) and C is (20, 0). Only consecutive
// letters bound a path that can be changed.
const P kABCD{{0, 0}, {10, 0}, {20, 0}, {30, 0}};  // A, B, C, D

TEST_F(Edits, MoveAndDeletePoint) {
  // The vertex (10, 0) in two parts moves in both.
  LiveShape two(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, {{0, 0}, {10, 0}, {-1, 0}, {10, 0}, {10, 10}});
  // One call has to move both copies of the vertex. The separator (-1, 0) between the parts is not
  // a vertex and stays where it is.
  HxIntPoint from = ip(10, 0), to = ip(5, 5);
  ASSERT_EQ(HxsShapeMovePoint(two.get(), &from, &to), 0);
  EXPECT_EQ(two.points(), (P{{0, 0}, {5, 5}, {-1, 0}, {5, 5}, {10, 10}}));

  LiveShape line(HX_ENTITY_LINE, kABCD, {1, 2, 3, 4});
  const Snapshot before(line);
  // B carries Z 2, so Z 9 misses it although x and y agree. (15, 0) lies on the segment from B to
  // C but is no vertex, so it is not found either.
  HxIntPoint off = ip(15, 0), wrongZ = ip(10, 0, 9), rightZ = ip(10, 0, 2);
  EXPECT_EQ(HxsShapeMovePoint(line.get(), &off, &to), HX_E_POINT_NOT_FOUND);
  EXPECT_EQ(HxsShapeMovePoint(line.get(), &wrongZ, &to), HX_E_POINT_NOT_FOUND);
  EXPECT_EQ(HxsShapeDeletePoint(line.get(), &wrongZ), HX_E_POINT_NOT_FOUND);
  // System units are not negative, so a target at x = -3 is refused even though the vertex to move
  // exists.
  HxIntPoint below = ip(-3, 0);
  EXPECT_EQ(HxsShapeMovePoint(line.get(), &rightZ, &below), HX_E_INVALID_SYSTEM_UNITS);
  EXPECT_TRUE(Snapshot(line) == before);
  ASSERT_EQ(HxsShapeDeletePoint(line.get(), &rightZ), 0);
  EXPECT_EQ(line.points(), (P{{0, 0}, {20, 0}, {30, 0}}));
  // The Z value leaves together with its vertex: 1, 2, 3, 4 without B becomes 1, 3, 4.
  EXPECT_EQ(line.z(), (std::vector<int64_t>{1, 3, 4}));

  // Deleting the first vertex of P, A, B, C, P closes the ring at A.
  LiveShape ring(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}, {0, 0}});
  // P stands first and last. Removing both copies takes six points to four, and repeating the new
  // first vertex at the end makes five.
  HxIntPoint p = ip(0, 0);
  ASSERT_EQ(HxsShapeDeletePoint(ring.get(), &p), 0);
  ASSERT_EQ(ring.get()->numPoints, 5);
  EXPECT_EQ(ring.get()->points[0], ring.get()->points[4]);

  // A triangle losing a vertex fails verification and is put back.
  LiveShape tri(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
  const Snapshot triBefore(tri);
  // Without (10, 0) only (0, 0), (0, 10), (0, 0) would remain, which encloses no area. The test
  // asks for some error, not for a particular code.
  HxIntPoint corner = ip(10, 0);
  EXPECT_NE(HxsShapeDeletePoint(tri.get(), &corner), 0);
  EXPECT_TRUE(Snapshot(tri) == triBefore);
}

TEST_F(Edits, ExtendLineAndIslands) {
  // New points are listed outwards from the end being extended. At the start of the line they
  // therefore go in reversed: 90, 80 becomes 80, 90, 100.
  const HxIntPoint add[] = {ip(90, 0), ip(80, 0)};
  const P abc{{100, 0}, {110, 0}, {120, 0}};
  LiveShape atStart(HX_ENTITY_LINE, abc);
  HxIntPoint a = ip(100, 0), c = ip(120, 0), none = ip(110, 0);
  ASSERT_EQ(HxsShapeExtendLine(atStart.get(), &a, add, 2), 0);
  EXPECT_EQ(atStart.points(), (P{{80, 0}, {90, 0}, {100, 0}, {110, 0}, {120, 0}}));
  const HxIntPoint more[] = {ip(130, 0), ip(140, 0)};
  LiveShape atEnd(HX_ENTITY_LINE, abc);
  ASSERT_EQ(HxsShapeExtendLine(atEnd.get(), &c, more, 2), 0);
  EXPECT_EQ(atEnd.points(), (P{{100, 0}, {110, 0}, {120, 0}, {130, 0}, {140, 0}}));
  // (110, 0) is a vertex but not an end of the line, so there is nothing to extend from.
  EXPECT_EQ(HxsShapeExtendLine(atEnd.get(), &none, more, 2), HX_E_EXTEND_LINE);
  // The engine answers an empty list with HX_E_FALSE, while the public layer below answers a count
  // of 0 with HX_E_INVALID_VALUE.
  EXPECT_EQ(HxsShapeExtendLine(atEnd.get(), &c, more, 0), HX_E_FALSE);

  // Two nested outer rings: the hole goes with the inner (smaller) one.
  LiveShape area(HX_ENTITY_AREA | HX_ENTITY_MULTIPART,
                 cat({ccw(0, 0, 100), cw(10, 10, 80), {{-1, 0}}, ccw(20, 20, 60)}));
  std::vector<HxIntPoint> hole;
  for (const auto &v : cw(40, 40, 10)) hole.push_back(ip(v.x, v.y));
  ASSERT_EQ(HxsShapeVerify(area.get()), 0);
  // The square from 40 to 50 lies inside both outer rings, 0 to 100 and 20 to 80. The count goes
  // from 16 to 21: five hole points and no further separator.
  ASSERT_EQ(HxsShapeAddDonut(area.get(), hole.data(), 5), 0);
  EXPECT_EQ(area.get()->numPoints, 21);
  std::vector<HxIntPoint> outside;
  for (const auto &v : cw(200, 200, 10)) outside.push_back(ip(v.x, v.y));
  // A hole at 200 lies in none of the outer rings, so no ring can take it.
  EXPECT_EQ(HxsShapeAddDonut(area.get(), outside.data(), 5), HX_E_FALSE);
  // Any vertex of the hole names it.
  HxSimpleIntPoint corner{50, 50};
  // (50, 50) is the corner opposite the one the hole was built from.
  ASSERT_EQ(HxsShapeDeleteDonut(area.get(), &corner), 0);
  EXPECT_EQ(area.get()->numPoints, 16);
  // The place still lies inside the inner area, but with the hole gone no vertex is there to name
  // it.
  EXPECT_EQ(HxsShapeDeleteDonut(area.get(), &corner), HX_E_POINT_NOT_FOUND);
}

TEST_F(Edits, ChangePathAndArcs) {
  const HxIntPoint p12[] = {ip(12, 5), ip(18, 5)};
  HxIntPoint b = ip(10, 0), c = ip(20, 0), a = ip(0, 0), d = ip(30, 0);
  // The new points are given in the direction of travel, from the first end to the second. Going
  // from C to B, (12, 5) comes next to C, so the stored line, which still runs from A to D, shows
  // the two points swapped.
  const struct {
    const char *what;
    HxIntPoint from, to;
    int rc;
    P expected;
  } cases[] = {
      {"B to C", b, c, 0, {{0, 0}, {10, 0}, {12, 5}, {18, 5}, {20, 0}, {30, 0}}},
      {"C to B", c, b, 0, {{0, 0}, {10, 0}, {18, 5}, {12, 5}, {20, 0}, {30, 0}}},
      {"not adjacent", a, d, HX_E_PATH_CHANGE, kABCD},
  };
  for (const auto &k : cases) {
    LiveShape line(HX_ENTITY_LINE, kABCD);
    // The middle argument, a point on the path to be replaced, may be null on a line, where two
    // neighbours have just one path between them.
    EXPECT_EQ(HxsShapeChangePath(line.get(), &k.from, nullptr, &k.to, p12, 2), k.rc) << k.what;
    EXPECT_EQ(line.points(), k.expected) << k.what;
  }
  // A ring (0,0) (10,0) (10,10) (0,10): from (10,0) to (0,10) through
  // (0,0) runs across the closing vertex.
  LiveShape ring(HX_ENTITY_AREA, ccw(0, 0, 10));
  // On a ring two vertices are joined by two paths, and the via point picks one. (0, 0) takes the
  // path over the closing vertex, (10, 10) the other.
  HxIntPoint f = ip(10, 0), t = ip(0, 10), via = ip(0, 0), other = ip(10, 10);
  ASSERT_EQ(HxsShapeDeletePath(ring.get(), &f, &via, &t), 0);
  // Three corners are left, and the ring is closed again with a fourth point.
  EXPECT_EQ(ring.get()->numPoints, 4);
  for (const auto &v : ring.points()) EXPECT_FALSE(v.x == 0 && v.y == 0);
  LiveShape ring2(HX_ENTITY_AREA, ccw(0, 0, 10));
  ASSERT_EQ(HxsShapeDeletePath(ring2.get(), &f, &other, &t), 0);
  for (const auto &v : ring2.points()) EXPECT_FALSE(v.x == 10 && v.y == 10);
  // Without a via point the choice between the two paths would be open, so null is an error here.
  EXPECT_EQ(HxsShapeDeletePath(ring2.get(), &f, nullptr, &t), HX_E_NULL_ARGUMENT);

  // Arcs: a half circle of radius 10 around (10, 0).
  const struct {
    // The sign gives the direction: positive is counter-clockwise, negative clockwise. The size
    // asks for a number of points per full circle; 10 is served by the 16-point template.
    // INT32_MIN has no positive counterpart in 32 bits and must be refused, not negated.
    int n;
    int rc;
    int points;  // after the edit
  } arcs[] = {{10, 0, 5}, {-16, 0, 15}, {100, HX_E_FALSE, 2}, {INT32_MIN, HX_E_FALSE, 2}};
  for (const auto &k : arcs) {
    LiveShape line(HX_ENTITY_LINE, {{100000, 100000}, {120000, 100000}});
    HxIntPoint s = ip(100000, 100000), e = ip(120000, 100000);
    // Radius 15000: the centre (110000, 111180) lies left of the segment.
    // Counter-clockwise the arc takes the short way below it through the
    // 16-point template's angles -112.5, -90 and -67.5 degrees; clockwise
    // the long way, through 13 template angles.
    EXPECT_EQ(HxsShapeReplacePathWithArc(line.get(), &s, nullptr, &e, 15000, k.n), k.rc) << k.n;
    // Both ends stay, so three template angles give 5 points and thirteen give 15. A refused edit
    // leaves the 2 points of the segment.
    EXPECT_EQ(line.get()->numPoints, k.points) << k.n;
    if (k.rc == 0) {
      // The arc's middle point lies below the chord one way, above it the other.
      const HxSimpleIntPoint mid = line.get()->points[line.get()->numPoints / 2];
      // Index 5 / 2 = 2 is the angle -90 and index 15 / 2 = 7 the angle 90, both straight above or
      // below the centre. Their y values are about 96180 and 126180, on either side of the chord
      // at 100000.
      EXPECT_EQ(mid.x, 110000) << k.n;
      EXPECT_EQ(mid.y < 100000, k.n > 0) << k.n << " " << mid.y;
    }
  }
  LiveShape line(HX_ENTITY_LINE, {{0, 0}, {20, 0}});
  HxIntPoint s = ip(0, 0), e = ip(20, 0);
  // A circle of radius 5 is 10 wide and cannot pass through two points 20 apart.
  EXPECT_EQ(HxsShapeReplacePathWithArc(line.get(), &s, nullptr, &e, 5, 16), HX_E_REPLACE_PATH_ARC);
}

TEST_F(Edits, Depolygonize) {
  const P ring{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};  // P0 .. P3, P0
  // The side between the two points is removed. The line then starts at the second point, runs
  // round the ring and ends at the first; the doubled closing vertex disappears, leaving four
  // points.
  const struct {
    HxIntPoint from, to;
    P expected;
  } cases[] = {
      {ip(10, 0), ip(10, 10), {{10, 10}, {0, 10}, {0, 0}, {10, 0}}},
      {ip(0, 0), ip(10, 0), {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {ip(0, 10), ip(0, 0), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
  };
  for (const auto &k : cases) {
    LiveShape area(HX_ENTITY_AREA, ring);
    ASSERT_EQ(HxsShapeDepolygonize(area.get(), &k.from, &k.to), 0);
    EXPECT_EQ(area.get()->entity, HX_ENTITY_SIMPLE_LINE);
    EXPECT_EQ(area.points(), k.expected);
  }
  LiveShape area(HX_ENTITY_AREA, ring);
  HxIntPoint a = ip(0, 0), c = ip(10, 10);
  // (0, 0) and (10, 10) are opposite corners with no side between them.
  EXPECT_EQ(HxsShapeDepolygonize(area.get(), &a, &c), HX_E_PATH_CHANGE);
  LiveShape line(HX_ENTITY_LINE, kABCD);
  EXPECT_EQ(HxsShapeDepolygonize(line.get(), &a, &c), HX_E_INVALID_ENTITY_TYPE);
}

// The public layer: argument checks first, and every allocation failing in
// turn leaves the geometry byte-identical.
TEST_F(Edits, PublicLayerAndFaultSweep) {
  LiveShape line(HX_ENTITY_LINE, kABCD, {}, {0, 1, 2, 3});
  // In the path changes below, b is passed as the start and from as the far end, so the replaced
  // path runs from (10, 0) to (20, 0).
  const HxPoint from{20, 0, 0, 2}, add[] = {{12, 5, 0, 1}, {18, 5, 0, 1}}, b{10, 0, 0, 1};
  EXPECT_EQ(HxShapeMovePoint(nullptr, &from, &b), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeMovePoint(line.get(), nullptr, &b), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeExtendLine(line.get(), &from, add, 0), HX_E_INVALID_VALUE);
  // A closed ring repeats its first vertex, so even a triangle needs four points.
  EXPECT_EQ(HxShapeAddIsland(line.get(), add, 3), HX_E_INVALID_VALUE);
  EXPECT_EQ(HxShapeChangePath(line.get(), &b, nullptr, &from, nullptr, 2), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeChangePath(line.get(), &b, nullptr, &from, add, -1), HX_E_INVALID_VALUE);
  EXPECT_EQ(HxShapeDeletePath(line.get(), &b, nullptr, &from), HX_E_NULL_ARGUMENT);
  // The refused call has the same arguments as the one that succeeds in the sweep, so the
  // read-only flag alone causes the error.
  HxShapeSetReadOnly(line.get(), 1);
  EXPECT_EQ(HxShapeChangePath(line.get(), &b, nullptr, &from, add, 2), HX_E_READ_ONLY);
  HxShapeSetReadOnly(line.get(), 0);

  const Snapshot before(line);
  int failures = 0;
  // The same line serves every round, so damage from one failed edit would show in the next. The
  // loop ends once the edit makes fewer than nth allocations and succeeds.
  for (long long nth = 1; nth <= 20; ++nth) {
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    const int rc = HxShapeChangePath(line.get(), &b, nullptr, &from, add, 2);
    // In the last round the armed failure was never reached; clearing it keeps it away from later
    // calls.
    hxp_fault_clear();
    if (rc == 0) break;
    ++failures;
    EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
    EXPECT_TRUE(Snapshot(line) == before) << nth;
  }
  // Shows that the edit allocates at all; otherwise the sweep would have tested nothing.
  EXPECT_GT(failures, 0);
  EXPECT_EQ(line.points(), (P{{0, 0}, {10, 0}, {12, 5}, {18, 5}, {20, 0}, {30, 0}}));
  // The two inserted points bring their own M of 1, and the kept vertices hold on to 0, 1, 2 and
  // 3.
  EXPECT_EQ(line.m(), (std::vector<int64_t>{0, 1, 1, 1, 2, 3}));

  const HxSimplePoint nowhere{3, 3};
  LiveShape area(HX_ENTITY_AREA, ccw(0, 0, 10));
  // (3, 3) lies inside the area, but an island is named by one of its vertices, not by a place
  // within it.
  EXPECT_EQ(HxShapeDeleteIsland(area.get(), &nowhere), HX_E_POINT_NOT_FOUND);
}

// Every engine edit, with each allocation failing in turn: the geometry
// stays byte-identical until the edit succeeds.
TEST_F(Edits, EveryEditSurvivesEachAllocationFailure) {
  const P square = ccw(0, 0, 100);
  // The first and last vertex are the same place and agree in Z, 1 and 1, while their M values 0
  // and 4 differ.
  const std::vector<int64_t> z{1, 2, 3, 4, 1}, m{0, 1, 2, 3, 4};
  std::vector<HxIntPoint> hole;
  for (const auto &v : cw(40, 40, 10)) hole.push_back(ip(v.x, v.y, 1));
  const struct {
    const char *what;
    // A plain function pointer holds only lambdas without captures, so the hole's points travel
    // through the untyped argument. The other edits ignore it.
    int (*edit)(HxShape *, const void *);
  } edits[] = {
      {"move", [](HxShape *s, const void *) {
         const HxIntPoint a = ip(100, 0, 2), b = ip(100, 5, 2);
         return HxsShapeMovePoint(s, &a, &b);
       }},
      {"delete", [](HxShape *s, const void *) {
         const HxIntPoint a = ip(0, 0, 1);
         return HxsShapeDeletePoint(s, &a);
       }},
      {"add a hole", [](HxShape *s, const void *h) {
         return HxsShapeAddDonut(s, static_cast<const HxIntPoint *>(h), 5);
       }},
      {"depolygonize", [](HxShape *s, const void *) {
         const HxIntPoint a = ip(100, 0, 2), b = ip(100, 100, 3);
         return HxsShapeDepolygonize(s, &a, &b);
       }},
  };
  for (const auto &e : edits) {
    // Built before a failure is armed, so the shape's own allocations do not count towards nth.
    LiveShape area(HX_ENTITY_AREA, square, z, m);
    const Snapshot before(area);
    // Starts non-zero so that the loop is entered. If 30 rounds do not reach success, the check
    // after the loop fails.
    int rc = -1;
    for (long long nth = 1; nth <= 30 && rc != 0; ++nth) {
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      rc = e.edit(area.get(), hole.data());
      hxp_fault_clear();
      if (rc != 0) {
        EXPECT_EQ(rc, HX_E_NO_MEMORY) << e.what << " " << nth;
        EXPECT_TRUE(Snapshot(area) == before) << e.what << " " << nth;
      }
    }
    EXPECT_EQ(rc, 0) << e.what;
  }
  // The hole added with Z and M comes out again whole.
  LiveShape area(HX_ENTITY_AREA, square, z, m);
  const Snapshot before(area);
  ASSERT_EQ(HxsShapeAddDonut(area.get(), hole.data(), 5), 0);
  const HxSimpleIntPoint c{50, 50};
  // A failed deletion must return to the state with the hole, not to the square before it was
  // added.
  const Snapshot withHole(area);
  int rc = -1;
  for (long long nth = 1; nth <= 30 && rc != 0; ++nth) {
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    rc = HxsShapeDeleteDonut(area.get(), &c);
    hxp_fault_clear();
    if (rc != 0) {
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
      EXPECT_TRUE(Snapshot(area) == withHole) << nth;
    }
  }
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(area.points(), before.points);
}

}  // namespace
