// Clip to a rectangle, building from the segments of a line, and the part
// edits, on small hand-made shapes whose answers are known (units 1, so
// world and system coordinates agree); failed edits must leave the target
// byte for byte as it was, and every allocation failing in turn must be
// reported with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hx_coordref.h"
#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "tests/shape/src/core/fault_sweep.hpp"

namespace {

using hxtest::cat;
using hxtest::ccw;
using hxtest::cw;
using hxtest::LiveShape;
using P = HxSimpleIntPoint;

// Stands between two parts in a point array. A test shape therefore cannot use (-1, 0) as an
// ordinary point, since partsOf would count it as a part boundary.
constexpr P kSep{-1, 0};

class ShapeEdit : public hxtest::MemorySession {};

struct Shape {
  LiveShape live;
  // The load error if the shape could not be made, else the verifier's result. A nil shape (entity
  // 0) is not verified and keeps the load result. Tests assert on this where a rejected input
  // would make the later checks meaningless.
  int verify;
  Shape(int entity, const std::vector<P> &pts, const std::vector<int64_t> &z = {}, const std::vector<int64_t> &m = {})
      : live(entity, pts, z, m), verify(live.rc == 0 && entity != 0 ? HxsShapeVerify(live.get()) : live.rc) {}
  HxShape *get() const { return live.get(); }
  std::vector<P> points() const { return live.points(); }
};

// An output that starts nil with no points and is freed at the end of its scope. The failure
// checks rest on that start: an operation that fails must still show a nil entity and a count of
// 0.
struct Out {
  HxShape *shape = nullptr;
  Out() { HxShapeCreate(nullptr, &shape); }
  ~Out() { HxShapeFree(shape); }
  HxShape *get() const { return shape; }
};

// Counts the separators and adds one, so two parts with one kSep between them give 2. The empty
// shape is answered first, because it would otherwise count as one part.
int partsOf(const HxShape *s) {
  return s->numPoints == 0 ? 0 : 1 + static_cast<int>(std::count_if(s->points, s->points + s->numPoints, [](P p) {
                                   return p.x == kSep.x && p.y == kSep.y;
                                 }));
}

bool same(P a, P b) { return a.x == b.x && a.y == b.y; }
std::vector<P> pointsOf(const HxShape *s) { return {s->points, s->points + s->numPoints}; }

// ---- Clip ---------------------------------------------------------------

const HxEnvelope kBox{10, 10, 20, 20};

TEST_F(ShapeEdit, ClipArgumentsAndEmptyResults) {
  Shape line(HX_ENTITY_LINE, {{5, 15}, {25, 15}});
  Shape far(HX_ENTITY_LINE, {{50, 50}, {60, 60}});
  LiveShape nil(HX_ENTITY_NIL, {});
  // The first has its low x above its high x and is refused as an envelope. The second runs from x
  // = 10 to x = 10, which passes that check, so its error comes later, from verifying what is left
  // of the line.
  const HxEnvelope inverted{20, 10, 10, 20}, flat{10, 10, 10, 20};
  // Zero-filled and never passed to HxShapeCreate, so it must be recognised as not being a shape
  // object.
  HxShape dead{};
  struct Case {
    const char *what;
    HxShape *shape;
    const HxEnvelope *box;
    bool readOnly;
    int rc;
  } cases[] = {
      {"inverted envelope", line.get(), &inverted, false, HX_E_INVALID_ENVELOPE},
      {"no envelope", line.get(), nullptr, false, HX_E_NULL_ARGUMENT},
      {"zero-width rectangle fails its verification", line.get(), &flat, false, HX_E_TOO_FEW_POINTS},
      {"disjoint", far.get(), &kBox, false, HX_OK},
      {"nil", nil.get(), &kBox, false, HX_OK},
      {"read-only out", line.get(), &kBox, true, HX_E_READ_ONLY},
      {"dead shape", &dead, &kBox, false, HX_E_INVALID_SHAPE_OBJECT},
  };
  for (const Case &c : cases) {
    Out out;
    if (c.readOnly) HxShapeSetReadOnly(out.get(), 1);
    EXPECT_EQ(HxShapeClip(c.shape, c.box, out.get()), c.rc) << c.what;
    // Holds for the rows that succeed as well: a disjoint or nil shape gives HX_OK together with
    // an empty result.
    EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL) << c.what;
    EXPECT_EQ(out.get()->numPoints, 0) << c.what;
    if (c.readOnly) HxShapeSetReadOnly(out.get(), 0);
  }
}

TEST_F(ShapeEdit, ClipPointsKeepsTheBorderWithZAndM) {
  // Three of the five points stay: (10, 10) and (20, 12) lie on the border and (15, 15) inside.
  // (21, 20) is out by one unit in x.
  Shape mp(257, {{10, 10}, {15, 15}, {5, 5}, {20, 12}, {21, 20}}, {1, 2, 3, 4, 5}, {6, 7, -1, 9, 10});
  ASSERT_EQ(mp.verify, 0);
  Out out;
  ASSERT_EQ(HxShapeClip(mp.get(), &kBox, out.get()), 0);
  ASSERT_EQ(out.get()->numPoints, 3);
  EXPECT_EQ(out.get()->entity, 257);
  std::vector<P> pts(out.get()->points, out.get()->points + 3);
  std::vector<int64_t> z(out.get()->z, out.get()->z + 3), m(out.get()->m, out.get()->m + 3);
  // Verification sorts a multipoint; each point keeps its own Z and M.
  for (int i = 0; i < 3; ++i) {
    const P p = pts[static_cast<size_t>(i)];
    // The kept points have Z 1, 2 and 4, and their M is Z + 5, that is 6, 7 and 9. A value that
    // moved to another point during the sort shows in either array.
    const int64_t wantZ = same(p, {10, 10}) ? 1 : same(p, {15, 15}) ? 2 : 4;
    EXPECT_TRUE(same(p, {10, 10}) || same(p, {15, 15}) || same(p, {20, 12}));
    EXPECT_EQ(z[static_cast<size_t>(i)], wantZ);
    EXPECT_EQ(m[static_cast<size_t>(i)], wantZ + 5);
  }
  // Only (20, 20) survives, so the multipoint comes back as a single point. The output still holds
  // Z from the clip above, which has to go because this source has none.
  Shape one(257, {{20, 20}, {30, 30}});
  ASSERT_EQ(HxShapeClip(one.get(), &kBox, out.get()), 0);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_POINT);
  EXPECT_EQ(out.get()->numPoints, 1);
  EXPECT_EQ(out.get()->z, nullptr);
}

TEST_F(ShapeEdit, ClipLineCutsAtTheEdgesKeepingItsArrays) {
  Shape line(HX_ENTITY_LINE, {{5, 15}, {25, 15}});
  Out out;
  ASSERT_EQ(HxShapeClip(line.get(), &kBox, out.get()), 0);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_LINE);
  EXPECT_EQ(pointsOf(out.get()), (std::vector<P>{{10, 15}, {20, 15}}));
  // An output that had Z loses it for a line with M only.
  Shape measured(HX_ENTITY_LINE, {{5, 15}, {25, 15}}, {}, {0, 20});
  ASSERT_EQ(HxsShapeAllocate(out.get(), 4, 1, 0), 0);
  ASSERT_EQ(HxShapeClip(measured.get(), &kBox, out.get()), 0);
  EXPECT_EQ(out.get()->z, nullptr);
  ASSERT_NE(out.get()->m, nullptr);
  ASSERT_EQ(out.get()->numPoints, 2);
  // M runs from 0 to 20 while x runs from 5 to 25, one per unit. The cut at x = 10 lies 5 along
  // the line and gets 5, the cut at x = 20 gets 15.
  EXPECT_EQ(out.get()->m[0], 5);
  EXPECT_EQ(out.get()->m[1], 15);
  // A line through the box twice gives two parts.
  Shape zigzag(HX_ENTITY_LINE, {{5, 12}, {25, 12}, {25, 18}, {5, 18}});
  // The turn at x = 25 is outside the box, so the runs at y = 12 and y = 18 are not connected
  // within it, and the entity becomes 258 instead of HX_ENTITY_LINE.
  ASSERT_EQ(HxShapeClip(zigzag.get(), &kBox, out.get()), 0);
  EXPECT_EQ(partsOf(out.get()), 2);
  EXPECT_EQ(out.get()->entity, 258);
}

TEST_F(ShapeEdit, ClipAreaKeepsOnlyItsOwnArrays) {
  Shape area(HX_ENTITY_AREA, ccw(0, 0, 20), {1, 1, 1, 1, 1});
  ASSERT_EQ(area.verify, 0);
  Out out;
  // The output begins with M and no Z, the reverse of the area, so the clip has to add one array
  // and drop the other.
  ASSERT_EQ(HxsShapeAllocate(out.get(), 4, 0, 1), 0);
  ASSERT_EQ(HxShapeClip(area.get(), &kBox, out.get()), 0);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 100.0);
  EXPECT_NE(out.get()->z, nullptr);
  EXPECT_EQ(out.get()->m, nullptr);
  // An area only touching the box along an edge reaches its handler and
  // leaves nothing.
  Shape beside(HX_ENTITY_AREA, ccw(20, 10, 10));
  EXPECT_EQ(HxShapeClip(beside.get(), &kBox, out.get()), 0);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL);
  // Into its own operand.
  ASSERT_EQ(HxShapeClip(area.get(), &kBox, area.get()), 0);
  EXPECT_DOUBLE_EQ(HxsShapeArea(area.get()), 100.0);
}

// ---- Build --------------------------------------------------------------

TEST_F(ShapeEdit, BuildGroupsRingsIntoParts) {
  // With Z or M the rings nest as without: a hole goes with its outer ring,
  // and every point keeps its Z and M.
  struct Case {
    const char *what;
    std::vector<P> line;
    // With dissolve set, a segment that occurs twice is dropped altogether. The doubled square
    // then has nothing left and fails, while the two neighbours lose only their common edge at x =
    // 10 and become one area of 200.
    int mode, dissolve;
    int rc, entity, parts;
    // Outer rings minus holes. In the row with two holes, the hole of side 3 lies in the square of
    // side 10 and the hole of side 2 in the square of side 20, so 100 - 9 + 400 - 4 = 487.
    double area;
  } cases[] = {
      {"two separate squares", cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 10)}), 2, 0, 0, 264, 2, 200},
      {"square with an oriented hole, flow mode", cat({ccw(0, 0, 30), {kSep}, cw(10, 10, 10)}), 4, 0, 0, 8, 1, 800},
      {"two squares with a hole each", cat({cw(42, 2, 2), {kSep}, ccw(0, 0, 10), {kSep}, ccw(40, 0, 20), {kSep}, cw(2, 2, 3)}),
       4, 0, 0, 264, 2, 100 - 9 + 400 - 4},
      {"a square twice, one copy kept", cat({ccw(0, 0, 10), {kSep}, ccw(0, 0, 10)}), 2, 0, 0, 8, 1, 100},
      {"a square twice, dissolved", cat({ccw(0, 0, 10), {kSep}, ccw(0, 0, 10)}), 2, 1, HX_E_INVALID_SHAPE, 0, 0, 0},
      {"a square and its twin beside it, shared edge once", cat({ccw(0, 0, 10), {kSep}, ccw(10, 0, 10)}), 2, 1, 0, 8,
       1, 200},
      {"no ring closes", {{0, 0}, {10, 0}, {10, 10}}, 2, 0, HX_E_INVALID_SHAPE, 0, 0, 0},
      {"unknown mode", ccw(0, 0, 10), 9, 0, HX_E_INVALID_SHAPE, 0, 0, 0},
  };
  for (const Case &c : cases) {
    for (const int values : {0, 1, 2, 3}) {  // bit 1 Z, bit 2 M
      const bool withZ = values & 1, withM = values & 2;
      std::vector<int64_t> z, m;
      // One value for the whole array, separators included, so the check below works whatever
      // order the rings and their points come out in.
      if (withZ) z.assign(c.line.size(), 3);
      if (withM) m.assign(c.line.size(), 7);
      Shape line(HX_ENTITY_LINE, c.line, z, m);
      Out out;
      const std::string what = std::string(c.what) + " values " + std::to_string(values);
      EXPECT_EQ(HxShapeBuild(line.get(), c.mode, c.dissolve, 0, out.get()), c.rc) << what;
      if (c.rc != 0) {
        EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL) << what;
        EXPECT_EQ(out.get()->numPoints, 0) << what;
        continue;
      }
      EXPECT_EQ(out.get()->entity, c.entity) << what;
      EXPECT_EQ(partsOf(out.get()), c.parts) << what;
      EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), c.area) << what;
      EXPECT_EQ(out.get()->z != nullptr, withZ) << what;
      EXPECT_EQ(out.get()->m != nullptr, withM) << what;
      for (int32_t k = 0; k < out.get()->numPoints; ++k) {
        // A separator belongs to no ring, so its Z and M are not held to the source values.
        if (out.get()->points[k] == kSep) continue;
        if (withZ) {
          EXPECT_EQ(out.get()->z[k], 3) << what << " point " << k;
        }
        if (withM) {
          EXPECT_EQ(out.get()->m[k], 7) << what << " point " << k;
        }
      }
    }
  }
}

TEST_F(ShapeEdit, BuildPutsTheOuterRingFirst) {
  // Three holes around one outer ring, without Z and M.
  Shape line(HX_ENTITY_LINE, cat({cw(2, 2, 2), {kSep}, ccw(0, 0, 30), {kSep}, cw(10, 10, 5), {kSep}, cw(20, 20, 3)}));
  Out out;
  ASSERT_EQ(HxShapeBuild(line.get(), 4, 0, 0, out.get()), 0);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 900.0 - 4 - 25 - 9);
  // The first five points are one closed square ring. Only the outer ring reaches from x = 0 to x
  // = 30; the holes span 2 to 4, 10 to 15 and 20 to 23. The extremes therefore tell which ring
  // came first, although the outer one was second in the input.
  const auto first = std::minmax_element(out.get()->points, out.get()->points + 5, [](P a, P b) { return a.x < b.x; });
  EXPECT_EQ(first.first->x, 0);
  EXPECT_EQ(first.second->x, 30);
  // Two outer rings, each with a hole: the holes go with their own ring.
  Shape two(HX_ENTITY_LINE, cat({cw(42, 2, 2), {kSep}, ccw(0, 0, 10), {kSep}, ccw(40, 0, 20), {kSep}, cw(2, 2, 3)}));
  // The output still holds the area of the first build, which has to be replaced rather than added
  // to.
  ASSERT_EQ(HxShapeBuild(two.get(), 4, 0, 0, out.get()), 0);
  EXPECT_EQ(out.get()->entity, 264);
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 100.0 - 9 + 400 - 4);
}

TEST_F(ShapeEdit, BuildRefusesWhatIsNotALine) {
  Shape simple(HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 0}});
  Shape area(HX_ENTITY_AREA, ccw(0, 0, 10));
  Out out;
  EXPECT_EQ(HxShapeBuild(simple.get(), 2, 0, 0, out.get()), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxShapeBuild(area.get(), 2, 0, 0, out.get()), HX_E_INVALID_ENTITY_TYPE);
  HxShapeSetReadOnly(out.get(), 1);
  // The same ring that was refused as an area, now with the accepted entity type, so the read-only
  // output is what stops the build.
  Shape line(HX_ENTITY_LINE, ccw(0, 0, 10));
  EXPECT_EQ(HxShapeBuild(line.get(), 2, 0, 0, out.get()), HX_E_READ_ONLY);
  HxShapeSetReadOnly(out.get(), 0);
}

// ---- Part edits ---------------------------------------------------------

struct Snapshot {
  int entity, count;
  std::vector<P> points;
  std::vector<int64_t> z, m;
  // Copies the values rather than the pointers, so the comparison also holds when an edit swaps
  // the arrays. A null Z or M becomes an empty vector, so for a shape with points, gaining or
  // losing an array counts as a change too.
  explicit Snapshot(const HxShape *s)
      : entity(s->entity),
        count(s->numPoints),
        points(s->points, s->points + s->numPoints),
        z(s->z ? std::vector<int64_t>(s->z, s->z + s->numPoints) : std::vector<int64_t>{}),
        m(s->m ? std::vector<int64_t>(s->m, s->m + s->numPoints) : std::vector<int64_t>{}) {}
  bool operator==(const Snapshot &o) const {
    return entity == o.entity && count == o.count && points == o.points && z == o.z && m == o.m;
  }
};

TEST_F(ShapeEdit, PartEditsOfLinesAndPoints) {
  const std::vector<P> a{{0, 0}, {10, 0}}, b{{0, 5}, {10, 5}}, c{{0, 9}, {10, 9}};
  {
    Shape target(HX_ENTITY_LINE, a), source(HX_ENTITY_LINE, b);
    // Part numbers start at 1, and the new part goes in front of the one that had the number. The
    // second part turns the entity from HX_ENTITY_LINE into 258.
    ASSERT_EQ(HxShapeInsertPart(source.get(), 1, target.get()), 0);
    EXPECT_EQ(target.get()->entity, 258);
    EXPECT_EQ(target.points(), cat({b, {kSep}, a}));
    // Part count + 1 appends as the verified add.
    Shape more(HX_ENTITY_LINE, c), added(HX_ENTITY_LINE, cat({b, {kSep}, a}));
    ASSERT_EQ(HxShapeInsertPart(more.get(), 3, target.get()), 0);
    // Gives the expected result for the append. Unlike insert and replace, this call takes the
    // target as its second argument, not its last.
    ASSERT_EQ(HxShapeAddPart(more.get(), added.get(), 1), 0);
    EXPECT_EQ(target.points(), added.points());
    EXPECT_EQ(target.get()->entity, added.get()->entity);
    ASSERT_EQ(HxShapeReplacePart(more.get(), 1, target.get()), 0);
    EXPECT_EQ(target.points(), cat({c, {kSep}, a, {kSep}, c}));
    // Deleting the last part takes the separator before it.
    ASSERT_EQ(HxShapeDeletePart(target.get(), 3), 0);
    // With c and a left, part 2 is again the last. Once a single part remains the entity returns
    // to HX_ENTITY_LINE, and deleting that one as well leaves a nil shape, not an error.
    ASSERT_EQ(HxShapeDeletePart(target.get(), 2), 0);
    EXPECT_EQ(target.points(), c);
    EXPECT_EQ(target.get()->entity, HX_ENTITY_LINE);
    ASSERT_EQ(HxShapeDeletePart(target.get(), 1), 0);
    EXPECT_EQ(target.get()->entity, HX_ENTITY_NIL);
    EXPECT_EQ(target.get()->numPoints, 0);
  }
  {
    Shape mp(257, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    // In a multipoint each point is a part of its own without separators, so deleting part 3
    // removes just (3, 3).
    ASSERT_EQ(HxShapeDeletePart(mp.get(), 3), 0);
    EXPECT_EQ(mp.points(), (std::vector<P>{{1, 1}, {2, 2}, {4, 4}, {5, 5}}));
  }
  {
    // Inserted points without M read -1, the target's own points without M
    // too once the source brings an M array.
    Shape target(HX_ENTITY_LINE, a, {}, {}), source(HX_ENTITY_LINE, b, {}, {7, 8});
    ASSERT_EQ(HxShapeInsertPart(source.get(), 1, target.get()), 0);
    ASSERT_NE(target.get()->m, nullptr);
    // (The separator's own M is the verifier's.)
    const auto measures = [&] {
      // The five points are the two of part 1, the separator and the two of part 2, so index 2 is
      // the separator and is taken out before comparing.
      std::vector<int64_t> m(target.get()->m, target.get()->m + 5);
      m.erase(m.begin() + 2);
      return m;
    };
    EXPECT_EQ(measures(), (std::vector<int64_t>{7, 8, -1, -1}));
    Shape plain(HX_ENTITY_LINE, c);
    // The replacement has no M, yet the target keeps its array. The new part must read -1 instead
    // of inheriting the 7 and 8 of the part it replaces.
    ASSERT_EQ(HxShapeReplacePart(plain.get(), 1, target.get()), 0);
    EXPECT_EQ(measures(), (std::vector<int64_t>{-1, -1, -1, -1}));
  }
}

TEST_F(ShapeEdit, FailedEditsLeaveTheTargetAsItWas) {
  Shape target(258, cat({{{0, 0}, {10, 0}}, {kSep}, {{0, 5}, {10, 5}}}), {1, 2, 0, 3, 4}, {5, 6, -1, 7, 8});
  ASSERT_EQ(target.verify, 0);
  Shape line(HX_ENTITY_LINE, {{0, 9}, {10, 9}}), area(HX_ENTITY_AREA, ccw(0, 0, 10));
  Shape other(HX_ENTITY_LINE, {{0, 9}, {10, 9}});
  // Now differs from line only in its coordinate reference; the points are the same, so the
  // reference alone must cause the refusal.
  HxCoordRefSetXY(other.get()->coordRef, 0, 0, 1000);
  // A one-point line cannot verify.
  LiveShape stub(HX_ENTITY_LINE, {{3, 3}});
  HxShape dead{};
  struct Case {
    const char *what;
    // The target has two parts. Insert may use 3, which appends, so 4 is its first refused number,
    // while replace and delete already refuse 3.
    std::function<int()> edit;
    int rc;
  } cases[] = {
      {"insert number 0", [&] { return HxShapeInsertPart(line.get(), 0, target.get()); }, HX_E_INVALID_PART_NUMBER},
      {"replace number 0", [&] { return HxShapeReplacePart(line.get(), 0, target.get()); }, HX_E_INVALID_PART_NUMBER},
      {"delete number 0", [&] { return HxShapeDeletePart(target.get(), 0); }, HX_E_INVALID_PART_NUMBER},
      {"insert past the end", [&] { return HxShapeInsertPart(line.get(), 4, target.get()); }, HX_E_INVALID_PART_NUMBER},
      {"replace no such part", [&] { return HxShapeReplacePart(line.get(), 3, target.get()); }, HX_E_INVALID_PART_NUMBER},
      {"delete no such part", [&] { return HxShapeDeletePart(target.get(), 3); }, HX_E_INVALID_PART_NUMBER},
      {"insert an area", [&] { return HxShapeInsertPart(area.get(), 1, target.get()); }, HX_E_INCOMPATIBLE_SHAPES},
      {"add an area", [&] { return HxShapeAddPart(area.get(), target.get(), 1); }, HX_E_INCOMPATIBLE_SHAPES},
      {"other reference", [&] { return HxShapeInsertPart(other.get(), 1, target.get()); }, HX_E_INCOMPATIBLE_COORDREFS},
      {"add from another reference", [&] { return HxShapeAddPart(other.get(), target.get(), 1); },
       HX_E_INCOMPATIBLE_COORDREFS},
      {"insert fails verification", [&] { return HxShapeInsertPart(stub.get(), 1, target.get()); }, HX_E_TOO_FEW_POINTS},
      {"replace fails verification", [&] { return HxShapeReplacePart(stub.get(), 2, target.get()); },
       HX_E_TOO_FEW_POINTS},
      {"add fails verification", [&] { return HxShapeAddPart(stub.get(), target.get(), 1); }, HX_E_TOO_FEW_POINTS},
      {"dead source", [&] { return HxShapeInsertPart(&dead, 1, target.get()); }, HX_E_INVALID_SHAPE_OBJECT},
  };
  for (const Case &c : cases) {
    // Taken anew for each case, so an edit that does damage the target fails its own row and not
    // the rows after it.
    const Snapshot before(target.get());
    EXPECT_EQ(c.edit(), c.rc) << c.what;
    EXPECT_TRUE(Snapshot(target.get()) == before) << c.what;
  }
  // Every allocation of each edit failing in turn.
  const std::function<int()> edits[] = {
      [&] { return HxShapeInsertPart(line.get(), 2, target.get()); },
      [&] { return HxShapeReplacePart(line.get(), 2, target.get()); },
      [&] { return HxShapeAddPart(line.get(), target.get(), 1); },
      [&] { return HxShapeDeletePart(target.get(), 1); },
  };
  for (const auto &edit : edits) {
    // Raises the failing allocation by one until the edit finishes without reaching it. An edit
    // with three allocations fails for nth 1, 2 and 3 and succeeds for 4, which ends the loop
    // without a fixed count per edit.
    for (long long nth = 1;; ++nth) {
      const Snapshot before(target.get());
      const long long blocks = liveBlocks();
      failNth(HXP_SVC_MEMORY_ALLOC, nth);
      const int rc = edit();
      const bool fired = hxp_fault_fired() != 0;
      // Cleared before anything else runs, since in the last round the fault was never reached and
      // could otherwise strike while the target is rebuilt below.
      hxp_fault_clear();
      if (!fired) {
        EXPECT_EQ(rc, 0);
        break;
      }
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
      EXPECT_TRUE(Snapshot(target.get()) == before) << nth;
      // The same number of live blocks as before the call means that whatever the edit had
      // allocated up to the failure was released again.
      EXPECT_EQ(liveBlocks(), blocks) << nth;
    }
    // The successful edit undone for the next one.
    target.get()->numPoints = 0;
    target.get()->entity = 0;
    Shape fresh(258, cat({{{0, 0}, {10, 0}}, {kSep}, {{0, 5}, {10, 5}}}), {1, 2, 0, 3, 4}, {5, 6, -1, 7, 8});
    ASSERT_EQ(HxShapeAddPart(fresh.get(), target.get(), 1), 0);
  }
}

TEST_F(ShapeEdit, ClipAndBuildReportEveryAllocationFailure) {
  // Captured by reference below, so the value set after the inputs exist is the one the sweeps
  // subtract.
  long long base = 0;
  const auto sweep = [&](const char *what, std::function<int(HxShape *)> call) {
    hxtest::SweptCall c{what, [] {
                          HxShape *s = nullptr;
                          HxShapeCreate(nullptr, &s);
                          return s;
                        },
                        call, [](HxShape *s) { HxShapeFree(s); }};
    hxtest::sweepAllocationFaults(HXP_SVC_MEMORY_ALLOC, c, [&] { return newBlocks() - base; });
  };
  Shape area(HX_ENTITY_AREA, ccw(0, 0, 20)), line(HX_ENTITY_LINE, {{5, 15}, {25, 15}, {25, 12}, {5, 12}});
  Shape mp(257, {{10, 10}, {15, 15}, {5, 5}});
  Shape rings(HX_ENTITY_LINE, cat({cw(2, 2, 2), {kSep}, ccw(0, 0, 30), {kSep}, ccw(40, 0, 10)}));
  // Two rings of five points and one separator make 11 points, and the Z array needs one value for
  // each.
  Shape ringsZ(HX_ENTITY_LINE, cat({ccw(0, 0, 10), {kSep}, ccw(20, 0, 10)}), std::vector<int64_t>(11, 2));
  // Must come after the five input shapes are built and before the first sweep. With base still 0,
  // the blocks of the inputs would be counted against the swept calls.
  base = newBlocks();
  sweep("clip area", [&](HxShape *o) { return HxShapeClip(area.get(), &kBox, o); });
  sweep("clip line", [&](HxShape *o) { return HxShapeClip(line.get(), &kBox, o); });
  sweep("clip points", [&](HxShape *o) { return HxShapeClip(mp.get(), &kBox, o); });
  sweep("build", [&](HxShape *o) { return HxShapeBuild(rings.get(), 4, 0, 0, o); });
  sweep("build with z", [&](HxShape *o) { return HxShapeBuild(ringsZ.get(), 2, 0, 0, o); });
}


TEST_F(ShapeEdit, BuildPathsAndClipAParametricShape) {
  // Mode 1: the paths between end points and junctions, each a part of a
  // simple line, with or without Z.
  for (const bool withZ : {false, true}) {
    // The first two segments meet at (10, 0), where only two edges end, so they join into one path
    // of length 20. The third stands alone with length 10, which gives two parts and 30 in all.
    const std::vector<P> pts = cat({{{0, 0}, {10, 0}}, {kSep}, {{10, 0}, {10, 10}}, {kSep}, {{30, 0}, {40, 0}}});
    std::vector<int64_t> z;
    if (withZ) z.assign(pts.size(), 1);
    Shape line(HX_ENTITY_LINE, pts, z);
    Out out;
    ASSERT_EQ(HxShapeBuild(line.get(), 1, 0, 0, out.get()), 0) << withZ;
    EXPECT_EQ(out.get()->entity, HX_ENTITY_SIMPLE_LINE | HX_ENTITY_MULTIPART) << withZ;
    EXPECT_EQ(partsOf(out.get()), 2) << withZ;
    EXPECT_DOUBLE_EQ(HxsShapeLength(out.get()), 30.0) << withZ;
  }
  // A circle is clipped through its generated points.
  Out circle, out;
  // The radius of 8 reaches past the corners of the box, which lie about 7.07 from the centre. The
  // clipped circle is therefore the whole box, with an area of exactly 100.
  ASSERT_EQ(HxShapeGenerateCircle(15, 15, 8, 40, circle.get()), 0);
  ASSERT_EQ(HxShapeClip(circle.get(), &kBox, out.get()), 0);
  EXPECT_EQ(out.get()->entity, HX_ENTITY_AREA);
  EXPECT_DOUBLE_EQ(HxsShapeArea(out.get()), 100.0);
}

// Sizes are computed in 64 bits and refused before anything is read: the
// record claims far more points than its arrays hold.
TEST_F(ShapeEdit, HugePointCountsAreRefused) {
  // At 16 bytes a point, 1,200,000,000 points take 19,200,000,000 bytes. Cut to 32 bits that
  // becomes 2,020,130,816, a positive number that looks like a valid size. INT32_MAX is the
  // largest count the field can hold.
  for (const int32_t claimed : {1'200'000'000, INT32_MAX}) {
    Shape line(HX_ENTITY_LINE, ccw(0, 0, 10));
    const int32_t real = line.get()->numPoints;
    line.get()->numPoints = claimed;
    Out out;
    EXPECT_EQ(HxShapeBuild(line.get(), 2, 0, 0, out.get()), HX_E_NO_MEMORY) << claimed;
    EXPECT_EQ(out.get()->numPoints, 0);
    // The true count goes back before the shape is destroyed, so its record matches its arrays
    // again.
    line.get()->numPoints = real;
  }
}

// Shapes that only touch the rectangle reach their handler: a line through
// a corner leaves nothing, one running along an edge keeps that run.
TEST_F(ShapeEdit, ClipOfLinesTouchingTheRectangle) {
  struct Case {
    const char *what;
    // An empty want stands for a nil result. The line to (10, 10) shares just that point with the
    // box, which is not enough for a line, while the edge runs are cut to the 10 units they share
    // with it.
    std::vector<P> line, want;
  } cases[] = {
      {"through the corner", {{0, 0}, {10, 10}}, {}},
      {"along the bottom edge", {{0, 10}, {30, 10}}, {{10, 10}, {20, 10}}},
      {"along the right edge", {{20, 0}, {20, 30}}, {{20, 10}, {20, 20}}},
  };
  for (const Case &c : cases) {
    Shape line(HX_ENTITY_LINE, c.line);
    Out out;
    EXPECT_EQ(HxShapeClip(line.get(), &kBox, out.get()), 0) << c.what;
    EXPECT_EQ(pointsOf(out.get()), c.want) << c.what;
    EXPECT_EQ(out.get()->entity, c.want.empty() ? HX_ENTITY_NIL : HX_ENTITY_LINE) << c.what;
  }
}

}  // namespace
