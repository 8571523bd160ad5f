// Points, lines, polygons and rectangles from world coordinates, on the
// stand-in memory service: one table of argument, layout and verification
// cases; the stored points read back to world values; polygons rebuilt by
// ring ordering; a seeded property test of ring orientation and order; and
// every allocation failing in turn. No test leaves a block behind (fixture).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "hx_generate.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_kernel.h"
#include "hxs_shape.h"
#include "fault_sweep.hpp"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"
#include "shape_generators.hpp"

namespace {

// With an origin of 0 the world value 1.5 is stored as 1500.
constexpr double kUnits = 1000;  // world values in thousandths
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using World = std::vector<HxSimplePoint>;

bool isSeparator(const HxSimpleIntPoint &p) { return p.x == -1 && p.y == 0; }

// The world points of integer rings under kUnits.
World toWorld(const hxtest::Run &run) {
  // Dividing by kUnits undoes the scaling done on storing, so the generated shape should hold the
  // same integers again: 30000 goes in as 30 and is stored as 30000.
  World out;
  for (const HxSimpleIntPoint &p : run) out.push_back({p.x / kUnits, p.y / kUnits});
  return out;
}

// Joins the parts into one list. The start of each part is appended to offsets when it is given;
// entries already there are kept, so callers pass an empty vector.
World cat(std::initializer_list<World> parts, std::vector<int> *offsets = nullptr) {
  World out;
  for (const World &p : parts) {
    if (offsets) offsets->push_back(static_cast<int>(out.size()));
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

// Five points, closed. The clockwise form is the same list reversed, so both start and end at (x,
// y).
World square(double x, double y, double s, bool clockwise = false) {
  World ccw{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}, {x, y}};
  if (clockwise) std::reverse(ccw.begin(), ccw.end());
  return ccw;
}

class Generate : public hxtest::MemorySession {
 protected:
  // falseX is the origin in x. With the default of 0 a world x of -1 cannot be stored, which one
  // of the cases relies on; the Z origin of -100 leaves room for negative Z values.
  HxShape *create(double falseX = 0) {
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, falseX, 0, kUnits);
    HxCoordRefSetZ(&ref, -100, kUnits);
    HxCoordRefSetM(&ref, 0, kUnits);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    return shape;
  }

  // A three-point line with Z: what the failures before the target is
  // emptied must leave.
  static void fillLine(HxShape *shape) {
    // The ASSERT leaves just this helper, not the calling test. It needs a function returning
    // void.
    ASSERT_EQ(HxShapeAllocate(shape, 3, 1, 0), 0);
    // Stored integers written directly: (1000,2000), (2000,2000), (3000,2000). The Z array is
    // allocated but not filled, since the tests check just whether it is still there.
    for (int i = 0; i < 3; ++i) shape->points[i] = {1000 * (i + 1), 2000};
    shape->numPoints = 3;
    shape->entity = HX_ENTITY_LINE;
  }

  // The stored points back in world values, separators as they are.
  static World world(HxShape *shape, std::vector<double> *z = nullptr, std::vector<double> *m = nullptr) {
    // The output vectors are sized to numPoints before the conversion writes through their data
    // pointers, so index i of the result is index i of the stored arrays, separators included.
    const auto n = static_cast<size_t>(shape->numPoints);
    World out(n);
    if (z) z->assign(n, 0);
    if (m) m->assign(n, 0);
    EXPECT_EQ(HxsSimplePointsToPlane(shape->coordRef, shape->numPoints, 0, shape->points, shape->z, shape->m,
                                     out.data(), z ? z->data() : nullptr, m ? m->data() : nullptr),
              0);
    return out;
  }

  // The tolerance for comparing values read back with the world values that went in.
  static double round(HxShape *shape) { return shape->coordRef->xyRound; }
};

// Calls f(first, closing) for each ring of a verified area, in storage order.
template <class F>
void forEachRing(const HxShape *s, F &&f) {
  const HxSimpleIntPoint *p = s->points;
  for (int i = 0; i < s->numPoints;) {
    // Separators stand between parts. Rings of the same part follow each other directly, so this
    // step is skipped between an outer ring and its hole.
    if (isSeparator(p[i])) {
      ++i;
      continue;
    }
    // Looks for the next point equal to the ring's first one, which is its closing point. This
    // needs closed rings: with an open one c would reach numPoints and f would get a pointer past
    // the last point.
    int c = i + 1;
    while (c < s->numPoints && !(p[c].x == p[i].x && p[c].y == p[i].y)) ++c;
    f(p + i, p + c);
    // The closing point belongs to this ring, so the next ring or a separator starts one further
    // on.
    i = c + 1;
  }
}

// Signed areas of the rings of a verified area, in storage order.
std::vector<double> ringAreas(const HxShape *s) {
  std::vector<double> out;
  forEachRing(s, [&](const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) {
    // Positive for a counter-clockwise ring, which is an outer ring, and negative for a hole. Both
    // pointers name points of the ring: closing is the repeated point itself, not one past it.
    out.push_back(HxsShellArea(first, closing));
  });
  return out;
}

TEST_F(Generate, CasesOfEveryGenerator) {
  // The inputs are static so that the lambdas in the table can use them without a capture.
  static const World two = {{1, 1}, {2, 2}};
  static const World five = {{1, 1}, {2, 2}, {3, 1}, {5, 5}, {6, 5}};
  // The first and the last segment meet at (2,2).
  static const World cross = {{1, 1}, {3, 3}, {3, 1}, {1, 3}};  // a simple line that crosses itself
  // The lobes have areas of 16/3 and 4/3, so the signed area is 4 and not 0. The polygon is
  // therefore refused for crossing itself and cannot be taken for one of zero area.
  static const World bowTie = {{1, 1}, {5, 5}, {5, 1}, {1, 3}, {1, 1}};  // lobes of unequal area
  // Closed, but with its points on one straight line.
  static const World zeroArea = {{1, 1}, {2, 2}, {3, 3}, {1, 1}};
  // For five points: an offset equal to the count, a negative one, one that falls back from 3 to
  // 2, a first offset that is not 0, and two equal offsets, which make the middle part empty. Just
  // the last of these is accepted.
  static const int parts32[] = {0, 3}, parts50[] = {0, 5}, partsNegative[] = {0, -1}, partsDescending[] = {0, 3, 2},
                   partsNotAtZero[] = {1, 3}, partsEqual[] = {0, 3, 3};
  static const double z5[] = {1, 2, 3, 4, 5};
  // The order is least x, least y, greatest x, greatest y. flat runs from x = 1 to x = 1, and
  // inverted from x = 4 down to x = 1.
  static const HxEnvelope box{1, 1, 4, 3}, flat{1, 1, 1, 3}, inverted{4, 1, 1, 3}, nanBox{kNaN, 1, 4, 3};
  static const World sq = square(1, 1, 2), sqCw = square(1, 1, 2, true), sq2 = square(5, 5, 1);
  // Must be declared before twoSquares, whose initialization fills it with 0 and 5.
  static std::vector<int> offsets2;
  static const World twoSquares = cat({sq, sq2}, &offsets2);
  // A single point passed with huge counts, so a generator that read the points before checking
  // the size would run off the list. The line would need 2147483647 + 2 - 1 = 2147483648 entries,
  // the polygon 1 + 433333333 * 5 + 5 = 2166666671.
  static const World hugeList(1);
  static const int parts2[] = {0, 1};
  static std::vector<int> offsetsCrossing;
  // The squares span 1 to 3 and 2 to 4 on both axes. Their union has 8 corners, so the cleaned
  // ring has 9 points with its closing one.
  static const World crossingSquares = cat({sq, square(2, 2, 2)}, &offsetsCrossing);

  // One call on a prepared shape. The fields after rc have defaults, so a failing case can stop at
  // its return code.
  struct Case {
    const char *what;
    std::function<int(HxShape *)> call;
    int rc;
    int entity = 0;     // on success
    int numPoints = 0;  // on success
    bool readOnly = false;
    bool withZ = false;  // whether the call passes Z values
  };
  // Several parts add 256 to the entity: 1, 2, 4 and 8 become 257, 258, 260 and 264. The expected
  // count includes one separator between two line or polygon parts, so five points in parts of 3
  // and 2 give 6; points have no separators, and two of them give 2.
  const Case cases[] = {
      // Points.
      {"one point", [](HxShape *s) { return HxShapeGeneratePoint(1, two.data(), nullptr, nullptr, s); }, 0, 1, 1},
      {"two points", [](HxShape *s) { return HxShapeGeneratePoint(2, two.data(), nullptr, nullptr, s); }, 0, 257, 2},
      {"unverified two points", [](HxShape *s) { return HxSubShapeGeneratePoint(2, two.data(), z5, z5, s); }, 0, 257,
       2, false, true},
      {"no points", [](HxShape *s) { return HxShapeGeneratePoint(0, two.data(), nullptr, nullptr, s); },
       HX_E_INVALID_VALUE},
      {"NULL points before the count", [](HxShape *s) { return HxShapeGeneratePoint(0, nullptr, nullptr, nullptr, s); },
       HX_E_NULL_ARGUMENT},
      {"NaN point", [](HxShape *s) {
         // The first point is valid, so the NaN is met after the target has been emptied. The case
         // therefore expects a nil shape and not the old line.
         const HxSimplePoint p[] = {{1, 1}, {kNaN, 1}};
         return HxShapeGeneratePoint(2, p, nullptr, nullptr, s);
       }, HX_E_COORD_OUT_OF_BOUNDS},
      {"point left of the origin", [](HxShape *s) {
         const HxSimplePoint p[] = {{-1, 1}};
         return HxShapeGeneratePoint(1, p, nullptr, nullptr, s);
       }, HX_E_COORD_OUT_OF_BOUNDS},
      {"read-only point target", [](HxShape *s) { return HxShapeGeneratePoint(1, two.data(), nullptr, nullptr, s); },
       HX_E_READ_ONLY, 0, 0, true},

      // Lines.
      {"one part, NULL offsets", [](HxShape *s) { return HxShapeGenerateLine(5, 1, nullptr, five.data(), nullptr, nullptr, s); },
       0, 2, 5},
      {"parts of 3 and 2", [](HxShape *s) { return HxShapeGenerateLine(5, 2, parts32, five.data(), nullptr, nullptr, s); },
       0, 258, 6},
      {"simple line, parts of 3 and 2",
       [](HxShape *s) { return HxShapeGenerateSimpleLine(5, 2, parts32, five.data(), nullptr, nullptr, s); }, 0, 260, 6},
      {"unverified simple line", [](HxShape *s) { return HxSubGenerateLinearShape(5, 2, parts32, five.data(), z5, nullptr, 4, s); },
       0, 260, 6, false, true},
      {"unverified, other entity asked", [](HxShape *s) { return HxSubGenerateLinearShape(5, 1, nullptr, five.data(), nullptr, nullptr, 8, s); },
       0, 2, 5},
      {"verified linear shape", [](HxShape *s) { return S_GenerateLinearShape(5, 2, parts32, five.data(), nullptr, nullptr, 2, s); },
       0, 258, 6},
      {"line crossing itself", [](HxShape *s) { return HxShapeGenerateLine(4, 1, nullptr, cross.data(), nullptr, nullptr, s); },
       0, 2, 4},
      {"simple line crossing itself",
       [](HxShape *s) { return HxShapeGenerateSimpleLine(4, 1, nullptr, cross.data(), nullptr, nullptr, s); },
       HX_E_SELF_INTERSECTING},
      {"offset at numPts", [](HxShape *s) { return HxShapeGenerateLine(5, 2, parts50, five.data(), nullptr, nullptr, s); },
       HX_E_INVALID_PART_OFFSET},
      {"negative offset", [](HxShape *s) { return HxShapeGenerateLine(5, 2, partsNegative, five.data(), nullptr, nullptr, s); },
       HX_E_INVALID_PART_OFFSET},
      {"descending offsets", [](HxShape *s) { return HxShapeGenerateLine(5, 3, partsDescending, five.data(), nullptr, nullptr, s); },
       HX_E_INVALID_PART_OFFSET},
      {"first offset not 0", [](HxShape *s) { return HxShapeGenerateLine(5, 2, partsNotAtZero, five.data(), nullptr, nullptr, s); },
       HX_E_INVALID_PART_OFFSET},
      {"empty part between two", [](HxShape *s) { return HxShapeGenerateLine(5, 3, partsEqual, five.data(), nullptr, nullptr, s); },
       0, 258, 6},
      {"one-point part", [](HxShape *s) {
         // The second part starts at point 4 of 0 to 4 and so has one point, too few for a line.
         // The offsets themselves are valid, which is why the code differs from that of the bad
         // offsets above.
         static const int p[] = {0, 4};
         return HxShapeGenerateLine(5, 2, p, five.data(), nullptr, nullptr, s);
       }, HX_E_TOO_FEW_POINTS},
      {"NULL offsets with two parts", [](HxShape *s) { return HxShapeGenerateLine(5, 2, nullptr, five.data(), nullptr, nullptr, s); },
       HX_E_NULL_ARGUMENT},
      {"no parts", [](HxShape *s) { return HxShapeGenerateLine(5, 0, parts32, five.data(), nullptr, nullptr, s); },
       HX_E_INVALID_VALUE},
      {"count checked before points", [](HxShape *s) { return HxShapeGenerateLine(0, 1, nullptr, nullptr, nullptr, nullptr, s); },
       HX_E_INVALID_VALUE},
      {"read-only before offsets", [](HxShape *s) { return HxShapeGenerateLine(5, 2, parts50, five.data(), nullptr, nullptr, s); },
       HX_E_READ_ONLY, 0, 0, true},
      // numPts + numParts - 1 passes 2^31 - 1: refused before a point is read.
      {"line sizing past 32 bits", [](HxShape *s) { return HxShapeGenerateLine(INT32_MAX, 2, parts2, hugeList.data(), nullptr, nullptr, s); },
       HX_E_NO_MEMORY},

      // Polygons.
      {"clockwise square", [](HxShape *s) { return HxShapeGeneratePolygon(5, 1, nullptr, sqCw.data(), nullptr, nullptr, s); },
       0, 8, 5},
      {"two disjoint rings as two parts",
       [](HxShape *s) { return HxShapeGeneratePolygon(10, 2, offsets2.data(), twoSquares.data(), nullptr, nullptr, s); }, 0,
       264, 11},
      {"bow tie", [](HxShape *s) { return HxShapeGeneratePolygon(5, 1, nullptr, bowTie.data(), nullptr, nullptr, s); },
       HX_E_SELF_INTERSECTING},
      {"zero area", [](HxShape *s) { return HxShapeGeneratePolygon(4, 1, nullptr, zeroArea.data(), nullptr, nullptr, s); },
       HX_E_ZERO_AREA},
      {"ring not closed", [](HxShape *s) { return HxShapeGeneratePolygon(4, 1, nullptr, sq.data(), nullptr, nullptr, s); },
       HX_E_INVALID_CLOSURE},
      {"polygon of no points", [](HxShape *s) { return HxShapeGeneratePolygon(0, 1, nullptr, sq.data(), nullptr, nullptr, s); },
       HX_E_INVALID_VALUE},
      {"polygon of NULL points", [](HxShape *s) { return HxShapeGeneratePolygon(5, 1, nullptr, nullptr, nullptr, nullptr, s); },
       HX_E_NULL_ARGUMENT},
      {"read-only polygon target", [](HxShape *s) { return HxShapeGeneratePolygon(5, 1, nullptr, sq.data(), nullptr, nullptr, s); },
       HX_E_READ_ONLY, 0, 0, true},
      {"polygon offsets {0, 5}", [](HxShape *s) { return HxShapeGeneratePolygon(5, 2, parts50, sq.data(), nullptr, nullptr, s); },
       HX_E_INVALID_PART_OFFSET},
      // numParts + numPts / 3 * 5 + 5 passes 2^31 - 1.
      {"polygon sizing past 32 bits",
       [](HxShape *s) { return HxShapeGeneratePolygon(1'300'000'000, 1, nullptr, hugeList.data(), nullptr, nullptr, s); },
       HX_E_NO_MEMORY},
      {"unverified square", [](HxShape *s) { return HxSubShapeGeneratePolygon(5, 1, nullptr, sqCw.data(), nullptr, nullptr, s); },
       0, 8, 5},

      // Clean polygons: whatever the rings do, a valid area.
      {"clean clockwise square", [](HxShape *s) { return HxShapeGenerateCleanPolygon(5, 1, nullptr, sqCw.data(), nullptr, nullptr, s); },
       0, 8, 5},
      {"clean disjoint rings", [](HxShape *s) { return HxShapeGenerateCleanPolygon(10, 2, offsets2.data(), twoSquares.data(), nullptr, nullptr, s); },
       0, 264, 11},
      {"clean crossing rings into one", [](HxShape *s) {
         // The first and the last point of each ring differ in Z here, 1 and 5, then 6 and 10.
         // Cleaning is expected to accept this and to return a shape with Z.
         static const double z10[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
         return HxShapeGenerateCleanPolygon(10, 2, offsetsCrossing.data(), crossingSquares.data(), z10, nullptr, s);
       }, 0, 8, 9, false, true},
      // Staging refuses a ring of no area.
      {"clean of no area", [](HxShape *s) { return HxShapeGenerateCleanPolygon(4, 1, nullptr, zeroArea.data(), nullptr, nullptr, s); },
       HX_E_SHAPE_INTEGRITY},
      {"read-only clean target", [](HxShape *s) { return HxShapeGenerateCleanPolygon(5, 1, nullptr, sq.data(), nullptr, nullptr, s); },
       HX_E_READ_ONLY, 0, 0, true},
      {"clean offsets {0, 5}", [](HxShape *s) { return HxShapeGenerateCleanPolygon(5, 2, parts50, sq.data(), nullptr, nullptr, s); },
       HX_E_INVALID_PART_OFFSET},

      // Rectangles.
      {"rectangle", [](HxShape *s) { return HxShapeGenerateRectangle(&box, s); }, 0, 8, 5},
      {"unverified flat rectangle", [](HxShape *s) { return HxSubShapeGenerateRectangle(&flat, s); }, 0, 8, 5},
      // Its repeated corners merge, leaving too few points for a ring.
      {"flat rectangle", [](HxShape *s) { return HxShapeGenerateRectangle(&flat, s); }, HX_E_TOO_FEW_POINTS},
      {"inverted envelope", [](HxShape *s) { return HxShapeGenerateRectangle(&inverted, s); }, HX_E_INVALID_ENVELOPE},
      {"NaN envelope", [](HxShape *s) { return HxShapeGenerateRectangle(&nanBox, s); }, HX_E_COORD_OUT_OF_BOUNDS},
      {"NULL envelope", [](HxShape *s) { return HxShapeGenerateRectangle(nullptr, s); }, HX_E_NULL_ARGUMENT},
      {"read-only rectangle target", [](HxShape *s) { return HxShapeGenerateRectangle(&box, s); }, HX_E_READ_ONLY, 0, 0,
       true},
  };
  // Argument failures and read-only leave the target as it was.
  const auto beforeEmptying = [](int rc) {
    // A code missing from this list means that the target must come back nil. HX_E_NO_MEMORY is
    // such a code, even where the size alone is refused before any point is read.
    return rc == HX_E_NULL_ARGUMENT || rc == HX_E_INVALID_VALUE || rc == HX_E_INVALID_PART_OFFSET ||
           rc == HX_E_READ_ONLY || rc == HX_E_INVALID_ENVELOPE;
  };
  for (const Case &c : cases) {
    HxShape *shape = create();
    // Each call starts on a shape that already holds a line with Z, so the checks can tell a
    // target left alone from one emptied, and a Z array dropped from one never there.
    fillLine(shape);
    const double unitsBefore = shape->coordRef->xyUnits;
    // Set after fillLine, which has to write to the shape first.
    if (c.readOnly) HxShapeSetReadOnly(shape, 1);
    EXPECT_EQ(c.call(shape), c.rc) << c.what;
    if (c.rc == 0) {
      EXPECT_EQ(shape->entity, c.entity) << c.what;
      EXPECT_EQ(shape->numPoints, c.numPoints) << c.what;
      EXPECT_EQ(shape->z != nullptr, c.withZ) << c.what;  // the target's Z array goes without Z values
    } else if (beforeEmptying(c.rc)) {
      // These three values are the ones fillLine stored.
      EXPECT_EQ(shape->entity, HX_ENTITY_LINE) << c.what;
      EXPECT_EQ(shape->numPoints, 3) << c.what;
      EXPECT_NE(shape->z, nullptr) << c.what;
    } else {
      EXPECT_EQ(shape->entity, HX_ENTITY_NIL) << c.what;
      EXPECT_EQ(shape->numPoints, 0) << c.what;
    }
    // The grid belongs to the target: neither a success nor a failure may change it.
    EXPECT_EQ(shape->coordRef->xyUnits, unitsBefore) << c.what;
    HxShapeSetReadOnly(shape, 0);
    HxShapeFree(shape);
  }
  // A missing target has no place in the table, whose loop prepares and inspects a shape for each
  // case.
  EXPECT_EQ(HxShapeGeneratePoint(1, two.data(), nullptr, nullptr, nullptr), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeGenerateRectangle(&box, nullptr), HX_E_INVALID_SHAPE_OBJECT);
}

TEST_F(Generate, StoredPointsReadBackAsTheirWorldValues) {
  // World values off the grid, Z and M with a missing measure.
  const World pts = {{1.0004, 2.0006}, {3.25, 1.5}, {2.12345, 7.1}, {4, 4}, {5.9999, 4.0001}};
  // The NaN is the missing measure. The Z of -3.5 can be stored because create() puts the Z origin
  // at -100.
  const double z[] = {-3.5, 0, 12.0004, 1, 2}, m[] = {0.5, kNaN, 2, 3, 4};
  const int offsets[] = {0, 3};
  // An origin other than 0, so the way back has to add it again and not just divide by the units.
  HxShape *shape = create(-10);
  ASSERT_EQ(HxShapeGenerateLine(5, 2, offsets, pts.data(), z, m, shape), 0);
  ASSERT_EQ(shape->numPoints, 6);
  // The first part fills entries 0 to 2, so the separator is entry 3 and the second part follows
  // in 4 and 5.
  EXPECT_TRUE(isSeparator(shape->points[3]));
  std::vector<double> zw, mw;
  const World back = world(shape, &zw, &mw);
  // The grid step is a thousandth, so 1.0004 lies between two stored values and cannot come back
  // exactly. The comparison therefore allows xyRound, for Z and M too, which have the same units.
  const double r = round(shape);
  // i counts stored entries and j input points. They part at the separator, where j stays behind:
  // stored entry 4 is input point 3.
  for (int i = 0, j = 0; i < 6; ++i) {
    if (i == 3) continue;
    EXPECT_NEAR(back[i].x, pts[j].x, r) << i;
    EXPECT_NEAR(back[i].y, pts[j].y, r) << i;
    EXPECT_NEAR(zw[i], z[j], r) << i;
    // NaN compares unequal to everything, so EXPECT_NEAR would fail even on a correct result.
    if (std::isnan(m[j])) {
      EXPECT_TRUE(std::isnan(mw[i])) << i;
    } else {
      EXPECT_NEAR(mw[i], m[j], r) << i;
    }
    ++j;
  }
  // A later generation without Z drops the Z array; with M keeps an M array.
  ASSERT_EQ(HxShapeGeneratePoint(2, pts.data(), nullptr, m, shape), 0);
  // The shape had both arrays from the line before, so these checks show one removed and one kept
  // by the same call.
  EXPECT_EQ(shape->z, nullptr);
  EXPECT_NE(shape->m, nullptr);
  EXPECT_EQ(shape->entity, 257);
  const World points = world(shape);
  // The x of the second input point, read back from the reused shape.
  EXPECT_NEAR(points[1].x, 3.25, r);
  HxShapeFree(shape);
}

TEST_F(Generate, PolygonSeparatorsCarryZeroZAndMissingM) {
  const World sq = square(1, 1, 2), sq2 = square(5, 5, 1);
  std::vector<int> offsets;
  const World pts = cat({sq, sq2}, &offsets);
  // Values other than 0 and -1 at the vertices, so what is found at the separator cannot have been
  // copied from a neighbouring point.
  std::vector<double> z(pts.size(), 7), m(pts.size(), 3);
  HxShape *shape = create();
  // The rings are first stored as a two-part line without verification, which shows the separator
  // values before any polygon handling. Each ring has five points, so the separator is entry 5.
  ASSERT_EQ(HxSubGenerateLinearShape(10, 2, offsets.data(), pts.data(), z.data(), m.data(), 2, shape), 0);
  EXPECT_TRUE(isSeparator(shape->points[5]));
  EXPECT_EQ(shape->z[5], 0);
  // The stored number for a missing measure, read from the array itself and not converted to a
  // world value.
  EXPECT_EQ(shape->m[5], -1);
  // Generated over the line in the same shape, so the separator's 0 must be written again after
  // the rings have been through polygon verification.
  ASSERT_EQ(HxShapeGeneratePolygon(10, 2, offsets.data(), pts.data(), z.data(), m.data(), shape), 0);
  EXPECT_EQ(shape->entity, 264);
  EXPECT_TRUE(isSeparator(shape->points[5]));
  EXPECT_EQ(shape->z[5], 0);
  HxShapeFree(shape);
}

TEST_F(Generate, ClockwiseSquareComesBackCounterClockwiseFromItsFirstPoint) {
  const World cw = square(1, 1, 2, true);
  HxShape *shape = create();
  ASSERT_EQ(HxShapeGeneratePolygon(5, 1, nullptr, cw.data(), nullptr, nullptr, shape), 0);
  const World back = world(shape);
  ASSERT_EQ(back.size(), 5u);
  // Reversed in place: the same first point, the rest in the opposite order.
  for (size_t i = 0; i < 5; ++i) {
    // cw is closed, so cw[4] equals cw[0] and index 4 - i walks it backwards from the same corner:
    // stored point 1 is cw[3].
    EXPECT_DOUBLE_EQ(back[i].x, cw[4 - i].x) << i;
    EXPECT_DOUBLE_EQ(back[i].y, cw[4 - i].y) << i;
  }
  // Point 4 is the closing point. A positive result means that the ring is now counter-clockwise.
  EXPECT_GT(HxsShellArea(shape->points, shape->points + 4), 0);
  double area = 0;
  ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
  EXPECT_DOUBLE_EQ(area, 4);
  HxShapeFree(shape);
}

// Holes listed as parts of their own, before or after their outer ring,
// fail the first verification (outer rings overlap) and are ordered into
// one shell.
TEST_F(Generate, HolesGivenAsPartsAreOrderedIntoTheirShell) {
  // hole runs counter-clockwise like an outer ring and hole2 clockwise, so the ordering has to
  // find holes by where they lie and not by their direction.
  const World outer = square(0, 0, 10), hole = square(2, 2, 2), hole2 = square(6, 6, 2, true), far = square(20, 20, 1);
  struct Case {
    const char *what;
    std::vector<World> rings;
    int entity;
    double area;
    size_t rings_;
  };
  // The areas are 100 - 4 = 96, 100 - 4 - 4 = 92 and 1 + 100 - 4 = 97. In the last case the hole
  // comes right after the far square but has to end up in the big one.
  const Case cases[] = {
      {"outer then hole", {outer, hole}, 8, 96, 2},
      {"holes first", {hole, hole2, outer}, 8, 92, 3},
      {"with a second shell", {far, hole, outer}, 264, 97, 3},
  };
  for (const Case &c : cases) {
    World pts;
    std::vector<int> offsets;
    for (const World &r : c.rings) {
      // One offset per ring, so each hole is handed over as a part of its own.
      offsets.push_back(static_cast<int>(pts.size()));
      pts.insert(pts.end(), r.begin(), r.end());
    }
    HxShape *shape = create();
    ASSERT_EQ(HxShapeGeneratePolygon(static_cast<int>(pts.size()), static_cast<int>(offsets.size()), offsets.data(),
                                     pts.data(), nullptr, nullptr, shape),
              0)
        << c.what;
    EXPECT_EQ(shape->entity, c.entity) << c.what;
    double area = 0;
    ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
    EXPECT_DOUBLE_EQ(area, c.area) << c.what;
    const std::vector<double> signs = ringAreas(shape);
    // Just the number of rings is compared here. The area above already shows which of them count
    // as holes.
    EXPECT_EQ(signs.size(), c.rings_) << c.what;
    HxShapeFree(shape);
  }
}

// A figure eight as one ring: the first verification refuses it, ring
// parsing splits it at its repeated vertex into two shells.
TEST_F(Generate, RingTouchingItselfIsSplitByRingOrdering) {
  // (2,2) appears at index 2 and at index 6. Cutting there gives the square from (0,0) to (2,2)
  // and the one from (2,2) to (4,4), each with an area of 4.
  const World eight = {{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}, {0, 0}};
  HxShape *shape = create();
  ASSERT_EQ(HxShapeGeneratePolygon(9, 1, nullptr, eight.data(), nullptr, nullptr, shape), 0);
  double area = 0;
  ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
  EXPECT_DOUBLE_EQ(area, 8);
  // Both pieces must be outer rings. A piece stored as a hole would have a negative area.
  for (double a : ringAreas(shape)) EXPECT_GT(a, 0);
  HxShapeFree(shape);
}

// ---- Property: orientation and order of the input do not matter ---------

struct CanonicalRing {
  // The form in which two rings compare equal whatever their starting vertex and direction were.
  // As the direction is lost, outer keeps what it said about the ring.
  std::vector<HxSimpleIntPoint> pts;  // from the smallest point, counter-clockwise, unclosed
  bool outer;
  bool operator<(const CanonicalRing &o) const {
    // false sorts before true, so holes come first. What counts is a fixed order, so that two
    // sorted lists can be compared element by element.
    if (outer != o.outer) return outer < o.outer;
    return std::lexicographical_compare(pts.begin(), pts.end(), o.pts.begin(), o.pts.end(),
                                        [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
                                          return a.x != b.x ? a.x < b.x : a.y < b.y;
                                        });
  }
  bool operator==(const CanonicalRing &o) const {
    return outer == o.outer && pts.size() == o.pts.size() &&
           std::equal(pts.begin(), pts.end(), o.pts.begin(),
                      [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x == b.x && a.y == b.y; });
  }
};

// The ring is taken by value because it is changed here. The caller passes outer, since the
// direction can no longer be read from the result.
CanonicalRing canonical(std::vector<HxSimpleIntPoint> ring, bool outer) {
  // The closing point goes first: left in, it would be a duplicate in the middle of the ring after
  // the rotation.
  ring.pop_back();
  if (HxsShellArea(ring.data(), ring.data() + ring.size() - 1) < 0) std::reverse(ring.begin(), ring.end());
  const auto least = std::min_element(ring.begin(), ring.end(), [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  // Starts the ring at its smallest point, by x and then by y, so the vertex at which the
  // generator began no longer matters.
  std::rotate(ring.begin(), least, ring.end());
  return {ring, outer};
}

// The rings of a verified area, each with whether it is stored as an outer
// ring (counter-clockwise).
std::vector<CanonicalRing> storedRings(const HxShape *s) {
  std::vector<CanonicalRing> out;
  forEachRing(s, [&](const HxSimpleIntPoint *first, const HxSimpleIntPoint *closing) {
    // closing is the last point of the ring, so the range for the copy ends one past it. The
    // direction is read from the stored ring before canonical() normalizes it.
    out.push_back(canonical({first, closing + 1}, HxsShellArea(first, closing) > 0));
  });
  // Sorted so that the order of parts and of holes within a part does not affect the comparison.
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(Generate, PropertyRingsAndAreaDoNotDependOnOrientationOrOrder) {
  // A fixed seed repeats the same 60 trials on each run; it is printed with a failure together
  // with the trial number.
  const unsigned seed = 22110;
  std::mt19937_64 rng(seed);
  std::bernoulli_distribution coin(0.5);
  for (int trial = 0; trial < 60; ++trial) {
    // One to three star polygons apart, each with up to three star holes.
    std::vector<hxtest::Polygon> polys;
    // Gives 1, 2, 3, 1, ... polygons, while the number of holes runs through 0 to 3. The two
    // cycles meet in 12 combinations, so 60 trials go through each of them five times.
    const int count = 1 + trial % 3;
    for (int k = 0; k < count; ++k)
      polys.push_back(hxtest::starPolygon(rng, 12 + trial, trial % 4, 30000 + 70000 * k, 40000, 30000));
    std::vector<CanonicalRing> want;
    double wantArea = 0;
    std::vector<hxtest::Run> rings;
    for (const hxtest::Polygon &p : polys) {
      // The expected rings and area are taken from the polygons as generated, before any ring is
      // flipped or moved.
      want.push_back(canonical(p.outer, true));
      wantArea += HxsShellArea(p.outer.data(), p.outer.data() + p.outer.size() - 1);
      rings.push_back(p.outer);
      for (const hxtest::Run &h : p.holes) {
        want.push_back(canonical(h, false));
        // Added and not subtracted: the holes come clockwise, so their signed area is already
        // negative.
        wantArea += HxsShellArea(h.data(), h.data() + h.size() - 1);
        rings.push_back(h);
      }
    }
    std::sort(want.begin(), want.end());
    // Each ring flipped at random; listed as one part per ring in a
    // shuffled order, or one part per polygon with its rings shuffled.
    for (hxtest::Run &r : rings)
      if (coin(rng)) r = hxtest::reversed(r);
    World pts;
    std::vector<int> offsets;
    // Even trials pass each ring as its own part, odd ones a whole polygon per part. Because the
    // number of holes is trial % 4, the polygon parts here have one or three holes.
    const bool ringParts = trial % 2 == 0;
    if (ringParts) {
      std::shuffle(rings.begin(), rings.end(), rng);
      for (const hxtest::Run &r : rings) {
        offsets.push_back(static_cast<int>(pts.size()));
        const World w = toWorld(r);
        pts.insert(pts.end(), w.begin(), w.end());
      }
    } else {
      // The index in rings of the current polygon's outer ring. This works because rings is still
      // in the order it was built in; the shuffle of the whole list belongs to the other branch.
      size_t next = 0;
      for (const hxtest::Polygon &p : polys) {
        // A copy of the polygon's own rings, the outer one and its holes: with three holes it
        // takes four rings, and next moves on by 4. Shuffling the copy leaves the list itself in
        // order for the next polygon.
        std::vector<hxtest::Run> own(rings.begin() + static_cast<long>(next),
                                     rings.begin() + static_cast<long>(next + 1 + p.holes.size()));
        next += 1 + p.holes.size();
        std::shuffle(own.begin(), own.end(), rng);
        // One offset for the whole polygon, so its rings follow each other within the part and a
        // hole may come before its outer ring.
        offsets.push_back(static_cast<int>(pts.size()));
        for (const hxtest::Run &r : own) {
          const World w = toWorld(r);
          pts.insert(pts.end(), w.begin(), w.end());
        }
      }
    }
    HxShape *shape = create();
    ASSERT_EQ(HxShapeGeneratePolygon(static_cast<int>(pts.size()), static_cast<int>(offsets.size()), offsets.data(),
                                     pts.data(), nullptr, nullptr, shape),
              0)
        << "seed " << seed << " trial " << trial;
    // The count of polygons decides the entity, not the count of parts passed in: one polygon with
    // three holes given as four parts must still be 8.
    EXPECT_EQ(shape->entity, count > 1 ? 264 : 8) << "trial " << trial;
    EXPECT_EQ(storedRings(shape), want) << "seed " << seed << " trial " << trial << (ringParts ? " ring parts" : " polygon parts");
    double area = 0;
    ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
    // HxShapeGetArea answers in world units and wantArea is in stored units. An area scales with
    // the square of the units, so a world area of 4 is 4000000 stored. The tolerance is relative
    // because the areas are large.
    EXPECT_NEAR(area * kUnits * kUnits, wantArea, 1e-6 * wantArea) << "trial " << trial;
    HxShapeFree(shape);
  }
}

// ---- Every allocation failing in turn ----------------------------------

TEST_F(Generate, EveryAllocationFailingGivesNoMemoryAndLeavesTheTargetNil) {
  std::mt19937_64 rng(7);
  const hxtest::Polygon star = hxtest::starPolygon(rng, 200, 3, 50000, 50000, 40000);
  World all;
  std::vector<int> ringOffsets;
  for (const hxtest::Run *r : {&star.outer, &star.holes[0], &star.holes[1], &star.holes[2]}) {
    // Offsets of the four rings, taken before each one is added. Passing them makes each ring a
    // part, while passing one part with NULL offsets uses the same points as a single polygon.
    ringOffsets.push_back(static_cast<int>(all.size()));
    const World w = toWorld(*r);
    all.insert(all.end(), w.begin(), w.end());
  }
  const int n = static_cast<int>(all.size());
  // One value for all points, so the rings close in Z and also in M where the same array is passed
  // for it.
  std::vector<double> z(all.size(), 5);
  const HxEnvelope box{1, 1, 4, 3};
  // Builds a sweep case whose target is a new, empty shape for each run. The captures are
  // references to locals of the test, which outlive the sweeps below.
  const auto generated = [&](const char *what, std::function<int(HxShape *)> call) {
    return hxtest::SweptCall{what, [&] { return create(); }, std::move(call), HxShapeFree};
  };
  // The same four rings go through the point, line and polygon generators, so that the sweep
  // reaches allocations in plain storing, verification, ring ordering and cleaning.
  const hxtest::SweptCall cases[] = {
      generated("points", [&](HxShape *s) { return HxShapeGeneratePoint(n, all.data(), z.data(), z.data(), s); }),
      generated("line", [&](HxShape *s) { return HxShapeGenerateLine(n, 4, ringOffsets.data(), all.data(), z.data(), nullptr, s); }),
      generated("simple line", [&](HxShape *s) { return HxShapeGenerateSimpleLine(n, 4, ringOffsets.data(), all.data(), nullptr, z.data(), s); }),
      generated("polygon, one part", [&](HxShape *s) { return HxShapeGeneratePolygon(n, 1, nullptr, all.data(), z.data(), z.data(), s); }),
      generated("polygon, holes as parts", [&](HxShape *s) { return HxShapeGeneratePolygon(n, 4, ringOffsets.data(), all.data(), z.data(), z.data(), s); }),
      generated("ring ordering", [&](HxShape *s) { return HxSubShapeGeneratePolygon(n, 4, ringOffsets.data(), all.data(), nullptr, z.data(), s); }),
      generated("rectangle", [&](HxShape *s) { return HxShapeGenerateRectangle(&box, s); }),
      generated("clean polygon", [&](HxShape *s) { return HxShapeGenerateCleanPolygon(n, 4, ringOffsets.data(), all.data(), z.data(), z.data(), s); }),
  };
  for (const hxtest::SweptCall &c : cases) {
    // Requires at least one failure, or the case would not have reached an allocation. The sweep
    // for resizing sets no minimum, and its result is not used.
    EXPECT_GE(hxtest::sweepAllocationFaults(HXP_SVC_MEMORY_ALLOC, c, [&] { return newBlocks(); }), 1) << c.what;
    hxtest::sweepAllocationFaults(HXP_SVC_MEMORY_RESIZE, c, [&] { return newBlocks(); });
  }
}

}  // namespace
