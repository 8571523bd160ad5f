// The shape accessors on small integer shapes (units 1, origin 0, so world
// values equal stored ones): counts, points with part and ring offsets,
// envelope and ranges, measures by part, caching, metre measures and the
// predicates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"
#include "shape_arrays.hpp"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::kSep;

// Builds small shapes straight from point arrays and compares what the accessors report with
// values worked out from those arrays. Parts are set apart by a kSep entry, while the rings of an
// area follow one another and are told apart by where they close. Part numbers start at 1, and 0
// stands for the whole shape where an accessor allows it. Some tests then change the shape's
// fields directly, to reach cached values, broken rings and entity codes that are refused. The
// tests free the shapes they make.
class Accessors : public hxtest::MemorySession {
 protected:
  // Fills the arrays by hand and runs no verification, so a test can build a ring that does not
  // close. When z or m is given it needs an entry for every element of pts, separators included,
  // because all three are read with the same index. An empty z or m leaves that array out of the
  // allocation, and empty pts skip the allocation altogether.
  HxShape *make(int entity, const std::vector<HxSimpleIntPoint> &pts, const std::vector<int64_t> &z = {},
                const std::vector<int64_t> &m = {}) {
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, 0, 0, 1);
    HxCoordRefSetZ(&ref, 0, 1);
    HxCoordRefSetM(&ref, 0, 1);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    const int n = static_cast<int>(pts.size());
    if (n > 0) {
      EXPECT_EQ(HxShapeAllocate(shape, n, z.empty() ? 0 : 1, m.empty() ? 0 : 1), 0);
    }
    for (int i = 0; i < n; ++i) {
      shape->points[i] = pts[static_cast<size_t>(i)];
      if (!z.empty()) shape->z[i] = z[static_cast<size_t>(i)];
      if (!m.empty()) shape->m[i] = m[static_cast<size_t>(i)];
    }
    // Separators count here: kTwoAreas stores 16 entries, though its point count is 15.
    shape->numPoints = n;
    shape->entity = static_cast<int16_t>(entity);
    return shape;
  }
};

const std::vector<HxSimpleIntPoint> kTwoPartLine = {{1, 1}, {2, 2}, {3, 1}, kSep, {5, 5}, {6, 5}};
// Part 1: a square 0..10 with a hole 2..4 (clockwise); part 2: a square 20..23.
const std::vector<HxSimpleIntPoint> kTwoAreas = {
    {0, 0},  {10, 0}, {10, 10}, {0, 10}, {0, 0},   {2, 2},   {2, 4},   {4, 4}, {4, 2},
    {2, 2},  kSep,    {20, 20}, {23, 20}, {23, 23}, {20, 23}, {20, 20}};

TEST_F(Accessors, CountsOfLinesPointsAndAreas) {
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    int parts, rings, points;
    std::vector<int> perPart;  // points of parts 1..n; the next part is -2005
  };
  // For a line the ring count equals the part count. Multipoints have no separators, and each
  // point is a part of its own. Only the area with a hole has more rings than parts, 3 against 2.
  const Case cases[] = {
      {"line A B C | D E", HX_ENTITY_LINE | HX_ENTITY_MULTIPART, kTwoPartLine, 2, 2, 5, {3, 2}},
      {"three points", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{1, 1}, {2, 2}, {3, 3}}, 3, 3, 3, {1, 1, 1}},
      {"two areas, one hole", HX_ENTITY_AREA | HX_ENTITY_MULTIPART, kTwoAreas, 2, 3, 15, {10, 5}},
      {"nil", HX_ENTITY_NIL, {}, 0, 0, 0, {}},
  };
  for (const Case &c : cases) {
    HxShape *shape = make(c.entity, c.pts);
    int parts = -1, rings = -1, n = -1;
    EXPECT_EQ(HxShapeGetNumParts(shape, &parts, &rings), 0) << c.what;
    EXPECT_EQ(parts, c.parts) << c.what;
    EXPECT_EQ(rings, c.rings) << c.what;
    EXPECT_EQ(HxShapeGetNumPoints(shape, 0, 0, &n), 0) << c.what;
    EXPECT_EQ(n, c.points) << c.what;
    for (size_t k = 0; k < c.perPart.size(); ++k) {
      EXPECT_EQ(HxShapeGetNumPoints(shape, static_cast<int>(k) + 1, 0, &n), 0) << c.what << k;
      EXPECT_EQ(n, c.perPart[k]) << c.what << k;
    }
    // One past the last part is refused. For the nil shape perPart is empty, so this asks for part
    // 1 and even that does not exist.
    EXPECT_EQ(HxShapeGetNumPoints(shape, static_cast<int>(c.perPart.size()) + 1, 0, &n), HX_E_INVALID_PART_NUMBER)
        << c.what;
    EXPECT_EQ(HxShapeGetNumPoints(shape, -1, 0, &n), HX_E_INVALID_PART_NUMBER) << c.what;
    HxShapeFree(shape);
  }
  HxShape *areas = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, kTwoAreas);
  int rings = 0, n = 0;
  EXPECT_EQ(HxShapeGetNumSubParts(areas, 1, &rings), 0);
  EXPECT_EQ(rings, 2);
  EXPECT_EQ(HxShapeGetNumSubParts(areas, 0, &rings), 0);
  EXPECT_EQ(rings, 3);
  EXPECT_EQ(HxShapeGetNumSubParts(areas, 3, &rings), HX_E_INVALID_PART_NUMBER);
  EXPECT_EQ(HxShapeGetNumPoints(areas, 1, 2, &n), 0);
  EXPECT_EQ(n, 5);  // the hole
  // A ring number past the part's last ring gives the same status as a bad part number.
  EXPECT_EQ(HxShapeGetNumPoints(areas, 1, 3, &n), HX_E_INVALID_PART_NUMBER);
  HxShapeFree(areas);
  // A zeroed struct never went through HxShapeCreate, and it must be reported as no shape at all
  // rather than as an empty one with 0 points.
  HxShape dead{};
  EXPECT_EQ(HxShapeGetNumPoints(&dead, 0, 0, &n), HX_E_INVALID_SHAPE_OBJECT);
}

TEST_F(Accessors, PointsOfAPartRingByRingAndReversed) {
  HxShape *shape = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, kTwoAreas, {}, {});
  HxSimplePoint out[16];
  double z[16], m[16];
  int rings[4] = {-1, -1, -1, -1};
  // Part 0 is refused here, unlike in the counting calls; HxShapeGetAllPoints is the call that
  // returns the whole shape.
  EXPECT_EQ(HxShapeGetPoints(shape, 0, 0, rings, out, nullptr, nullptr), HX_E_INVALID_PART_NUMBER);
  EXPECT_EQ(HxShapeGetPoints(shape, 1, 0, rings, nullptr, nullptr, nullptr), HX_E_NULL_ARGUMENT);
  // The 2 asks for reversed rings. Z and M are requested although the shape has neither, so the
  // call must fill both arrays with its markers. Part 1 has 5 + 5 = 10 points, and the hole
  // therefore starts at offset 5.
  ASSERT_EQ(HxShapeGetPoints(shape, 1, 2, rings, out, z, m), 0);
  EXPECT_EQ(rings[0], 0);
  EXPECT_EQ(rings[1], 5);
  // Each ring reversed, keeping its place: the outer ring runs 0,0 0,10 10,10 ...
  const HxSimplePoint want[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(out[i].x, want[i].x) << i;
    EXPECT_EQ(out[i].y, want[i].y) << i;
  }
  EXPECT_EQ(z[3], 0.0);  // no Z: 0
  EXPECT_TRUE(std::isnan(m[3]));  // no M: NaN
  HxShapeFree(shape);
}

TEST_F(Accessors, AllPointsWithPartAndRingOffsets) {
  HxShape *line = make(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, kTwoPartLine);
  HxSimplePoint out[8];
  int parts[2] = {-1, -1}, rings[2] = {-1, -1};
  // With a ring array, parts holds indexes into rings, not into the points. Part 2 is found in two
  // steps: parts[1] = 1, then rings[1] = 3, then out[3] = 5,5. Without a ring array, as in the
  // next call, parts[1] is the point offset 3 itself.
  ASSERT_EQ(HxShapeGetAllPoints(line, 0, parts, rings, out, nullptr, nullptr), 0);
  EXPECT_EQ(parts[0], 0);
  EXPECT_EQ(parts[1], 1);
  EXPECT_EQ(rings[0], 0);
  EXPECT_EQ(rings[1], 3);
  EXPECT_EQ(out[3].x, 5);  // no separator written
  ASSERT_EQ(HxShapeGetAllPoints(line, 0, parts, nullptr, out, nullptr, nullptr), 0);
  EXPECT_EQ(parts[1], 3);
  HxShapeFree(line);

  HxShape *areas = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, kTwoAreas);
  // An exact fit: the 16 stored entries less the separator, which is not copied.
  HxSimplePoint pts[15];
  int ap[2], ar[3];
  ASSERT_EQ(HxShapeGetAllPoints(areas, 1, ap, ar, pts, nullptr, nullptr), 0);
  EXPECT_EQ(ap[0], 0);
  EXPECT_EQ(ap[1], 2);  // the second part's first ring
  EXPECT_EQ(ar[0], 0);
  EXPECT_EQ(ar[1], 5);
  EXPECT_EQ(ar[2], 10);
  EXPECT_EQ(pts[10].x, 20);
  ASSERT_EQ(HxShapeGetAllPoints(areas, 2, ap, nullptr, pts, nullptr, nullptr), 0);
  EXPECT_EQ(ap[1], 10);  // without ring output: the part's first point
  EXPECT_EQ(pts[1].y, 10);  // reversed
  HxShapeFree(areas);
}

TEST_F(Accessors, NilShapesGiveTheEmptyExtentAndRanges) {
  HxShape *shape = make(HX_ENTITY_NIL, {});
  HxEnvelope env;
  ASSERT_EQ(HxShapeGetExtent(shape, 0, &env), 0);
  // This is 2^63, the nearest double to INT64_MAX. A minimum above the maximum marks the extent as
  // empty.
  EXPECT_EQ(env.xmin, 9223372036854775808.0);
  EXPECT_EQ(env.ymin, 9223372036854775808.0);
  EXPECT_EQ(env.xmax, 0.0);
  EXPECT_EQ(env.ymax, 0.0);
  double lo = -1, hi = -1;
  EXPECT_EQ(HxShapeGetZRange(shape, 0, &lo, &hi), 0);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
  EXPECT_EQ(HxShapeGetMRange(shape, 0, &lo, &hi), 0);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  EXPECT_EQ(HxShapeGetZRange(shape, 0, &lo, nullptr), HX_E_NULL_ARGUMENT);
  HxShapeFree(shape);
}

// The first part's values and the separator's zeros all lie outside part 2's ranges, so reading
// one entry too many would show. Part 2 has Z 7, 9, 8, 7 and M -1, 5, -1, 3; the -1 entries mean
// no measure and are skipped, which leaves M from 3 to 5.
TEST_F(Accessors, RangesOfOnePartReadThatPartAlone) {
  HxShape *shape = make(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, {{1, 1}, {2, 2}, kSep, {5, 5}, {6, 5}, {7, 7}, {8, 8}},
                        {100, 200, 0, 7, 9, 8, 7}, {50, 60, 0, -1, 5, -1, 3});
  double lo, hi;
  ASSERT_EQ(HxShapeGetZRange(shape, 2, &lo, &hi), 0);
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 9);
  ASSERT_EQ(HxShapeGetMRange(shape, 2, &lo, &hi), 0);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 5);
  ASSERT_EQ(HxShapeGetZRange(shape, 0, &lo, &hi), 0);
  // The separator's Z of 0 must not become the minimum.
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 200);
  HxEnvelope env;
  ASSERT_EQ(HxShapeGetExtent(shape, 2, &env), 0);
  EXPECT_EQ(env.xmin, 5);
  EXPECT_EQ(env.ymax, 8);
  EXPECT_EQ(HxShapeGetExtent(shape, 3, &env), HX_E_INVALID_PART_NUMBER);
  // With no measure left in part 2 the range is NaN to NaN. The change must show although the same
  // part was asked for before, so a part's range cannot come from a stored result.
  for (int i = 3; i < 7; ++i) shape->m[i] = -1;
  ASSERT_EQ(HxShapeGetMRange(shape, 2, &lo, &hi), 0);
  EXPECT_TRUE(std::isnan(lo) && std::isnan(hi));
  HxShapeFree(shape);
}

TEST_F(Accessors, AreaAndLengthByPart) {
  HxShape *areas = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, kTwoAreas);
  double v = -1;
  ASSERT_EQ(HxShapeGetArea(areas, 1, &v), 0);
  // The hole is 2 x 2 and is subtracted: 100 - 4 = 96. With the second square's 9 the whole shape
  // has 105.
  EXPECT_EQ(v, 100 - 4);
  ASSERT_EQ(HxShapeGetArea(areas, 2, &v), 0);
  EXPECT_EQ(v, 9);
  ASSERT_EQ(HxShapeGetArea(areas, 0, &v), 0);
  EXPECT_EQ(v, 105);
  // The part's path through every point in stored order, the step to the hole included.
  ASSERT_EQ(HxShapeGetLength(areas, 1, &v), 0);
  // The outer ring gives 40, the step from 0,0 to 2,2 gives 2 * sqrt(2), and the hole gives 8.
  EXPECT_DOUBLE_EQ(v, 40 + 2 * std::sqrt(2.0) + 8);
  EXPECT_EQ(HxShapeGetArea(areas, 3, &v), HX_E_INVALID_PART_NUMBER);
  // The cached area is computed once and flagged.
  EXPECT_TRUE(HxsShapeIsAreaFlagSet(areas));
  // The planted 7 comes back instead of 105, which shows that a whole-shape request reads the
  // field once the flag is set.
  areas->area = 7;
  ASSERT_EQ(HxShapeGetArea(areas, 0, &v), 0);
  EXPECT_EQ(v, 7);
  HxShapeFree(areas);

  // P Q P R P: the ring closes at the last repeat of P, giving one ring.
  HxShape *bow = make(HX_ENTITY_AREA, {{0, 0}, {4, 0}, {0, 0}, {0, 4}, {0, 0}});
  ASSERT_EQ(HxShapeGetArea(bow, 1, &v), 0);
  EXPECT_EQ(v, 0);  // both lobes are flat
  HxShapeFree(bow);
  // The first triangle has area 4 * 4 / 2 = 8. The tail then runs up and down x = 0 and adds
  // nothing.
  HxShape *pqpr = make(HX_ENTITY_AREA, {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {0, 4}, {0, 8}, {0, 0}});
  ASSERT_EQ(HxShapeGetArea(pqpr, 1, &v), 0);
  EXPECT_EQ(v, 8);  // one ring over all seven points
  HxShapeFree(pqpr);
  // The last point, 1,1, does not return to 0,0. The call must report the broken ring rather than
  // close it silently.
  HxShape *open = make(HX_ENTITY_AREA, {{0, 0}, {4, 0}, {4, 4}, {1, 1}});
  EXPECT_EQ(HxShapeGetArea(open, 1, &v), HX_E_SHAPE_INTEGRITY);
  HxShapeFree(open);

  HxShape *line = make(HX_ENTITY_LINE, {{0, 0}, {3, 4}});
  ASSERT_EQ(HxShapeGetArea(line, 0, &v), 0);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(HxShapeGetLength(line, 1, &v), 0);
  EXPECT_EQ(v, 5);
  HxShapeFree(line);
}

TEST_F(Accessors, ThreeDLengthNeedsEqualUnits) {
  // The first segment is 5 long in the plane and rises 12, so its length is sqrt(25 + 144) = 13.
  // The repeated last point adds a segment of length 0.
  HxShape *line = make(HX_ENTITY_LINE, {{0, 0}, {3, 4}, {3, 4}}, {0, 12, 12});
  double v = -1;
  ASSERT_EQ(HxShapeGet3DLength(line, 0, &v), 0);
  EXPECT_EQ(v, 13);
  ASSERT_EQ(HxShapeGet3DLength(line, 1, &v), 0);
  EXPECT_EQ(v, 13);
  // Z now has 10 units to the XY's 1, so the two can no longer be combined into one length.
  HxCoordRefSetZ(line->coordRef, 0, 10);
  v = -1;
  EXPECT_EQ(HxShapeGet3DLength(line, 0, &v), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(v, -1);  // nothing written
  HxShapeFree(line);
}

TEST_F(Accessors, MetreMeasuresOnTheShapesCoordinateSystem) {
  // The ring in degrees, its geodesic area and perimeter on WGS 84 from
  // GeographicLib's Planimeter.
  const HxSimplePoint ring[] = {{10, 45}, {11, 45.2}, {11.1, 46}, {9.9, 45.9}, {10, 45}};
  HxShape *shape = make(HX_ENTITY_AREA, {});
  // The reference must be complete before the points are converted, since the conversion uses its
  // origin and units. Longitude 10 is stored as (10 + 400) * 1e9 = 4.1e11.
  HxCoordRefSetXY(shape->coordRef, -400, -400, 1e9);
  ASSERT_EQ(HxCoordRefSetByDescription(shape->coordRef, HX_GCS_WGS84), 0);
  ASSERT_EQ(HxShapeAllocate(shape, 5, 0, 0), 0);
  ASSERT_EQ(HxsSimplePointsToSystem(shape->coordRef, 5, ring, nullptr, nullptr, shape->points, nullptr, nullptr), 0);
  shape->numPoints = 5;
  shape->entity = HX_ENTITY_AREA;
  double area = 0, length = 0;
  ASSERT_EQ(HxShapeGetAreaLU(shape, nullptr, &area), 0);
  EXPECT_NEAR(area, 8116788945.0, 1.0);
  ASSERT_EQ(HxShapeGetLengthLU(shape, nullptr, &length), 0);
  EXPECT_NEAR(length, 365075.6827, 1e-3);
  // A degree is an angular unit and cannot scale an area.
  EXPECT_EQ(HxShapeGetAreaLU(shape, "Degree", &area), HX_E_INVALID_LINEAR_UNIT);
  EXPECT_EQ(HxShapeGetAreaLU(shape, nullptr, nullptr), HX_E_NULL_ARGUMENT);
  // Every allocation of the work arrays failing in turn.
  for (int nth = 1; nth <= 4; ++nth) {
    failNth(HXP_SVC_MEMORY_ALLOC, nth);
    // The failed call replaces this -1 with 0, so the output is written even when memory runs out.
    // HxShapeGet3DLength above, in contrast, leaves its output alone on refusal.
    area = -1;
    EXPECT_EQ(HxShapeGetAreaLU(shape, nullptr, &area), HX_E_NO_MEMORY) << nth;
    hxp_fault_clear();
    EXPECT_EQ(area, 0) << nth;
  }
  // A first part of two rings and a second whose ring does not close: the
  // ring count is 0, and nothing is written past the offsets it sized.
  const HxSimplePoint broken[] = {{10, 45}, {11, 45}, {11, 46}, {10, 45}, {10.2, 45.2}, {10.2, 45.4},
                                  {10.4, 45.4}, {10.2, 45.2}, {-1, 0}, {20, 45}, {21, 45}, {21, 46}};
  ASSERT_EQ(HxShapeAllocate(shape, 12, 0, 0), 0);
  ASSERT_EQ(HxsSimplePointsToSystem(shape->coordRef, 12, broken, nullptr, nullptr, shape->points, nullptr, nullptr), 0);
  // The conversion treated the placeholder -1,0 as an ordinary world point and stored an offset
  // value, so the real separator has to be put in afterwards.
  shape->points[8] = kSep;
  shape->numPoints = 12;
  shape->entity = HX_ENTITY_AREA | HX_ENTITY_MULTIPART;
  EXPECT_EQ(HxShapeGetAreaLU(shape, nullptr, &area), HX_E_SHAPE_INTEGRITY);
  HxShapeFree(shape);

  // A projected system in feet scales the planar measures.
  const std::string feet = std::string(kUtm31).replace(std::string(kUtm31).rfind("UNIT[\"Meter\",1.0]"),
                                                      17, "UNIT[\"Foot\",0.3048]");
  HxShape *square = make(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ASSERT_EQ(HxCoordRefSetByDescription(square->coordRef, feet.c_str()), 0);
  ASSERT_EQ(HxShapeGetAreaLU(square, nullptr, &area), 0);
  // Area scales by the square of the foot's length in metres, while the perimeter below scales by
  // it once.
  EXPECT_DOUBLE_EQ(area, 100 * 0.3048 * 0.3048);
  ASSERT_EQ(HxShapeGetLengthLU(square, nullptr, &length), 0);
  EXPECT_DOUBLE_EQ(length, 40 * 0.3048);
  HxShapeFree(square);

  // No coordinate system was described for this shape, so there is no way to metres and an area is
  // refused.
  HxShape *plain = make(HX_ENTITY_AREA, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  EXPECT_EQ(HxShapeGetAreaLU(plain, nullptr, &area), HX_E_INVALID_COORDREF);
  // A line has area 0 whatever its system, so the same shape now succeeds where the polygon was
  // refused.
  plain->entity = HX_ENTITY_LINE;
  area = -1;
  EXPECT_EQ(HxShapeGetAreaLU(plain, nullptr, &area), 0);
  EXPECT_EQ(area, 0);
  // An invalid entity is reported ahead of the missing coordinate system, for area and length
  // alike.
  plain->entity = 3;
  EXPECT_EQ(HxShapeGetAreaLU(plain, nullptr, &area), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxShapeGetLengthLU(plain, nullptr, &length), HX_E_INVALID_ENTITY_TYPE);
  HxShapeFree(plain);
}

TEST_F(Accessors, Predicates) {
  // The X of 2147483647 is 2^31 - 1, the largest value that still counts as 32-bit safe.
  HxShape *line = make(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, {{1, 1}, {2147483647, 2}, kSep, {5, 5}, {6, 5}},
                       {1, 2, 0, 3, 4});
  EXPECT_EQ(HxShapeIsLine(line), 1);
  EXPECT_EQ(HxShapeIsMultipart(line), 1);
  EXPECT_EQ(HxShapeIsPolygon(line), 0);
  EXPECT_EQ(HxShapeIsPoint(line), 0);
  EXPECT_EQ(HxShapeIsSimpleLine(line), 0);
  EXPECT_EQ(HxShapeIsNil(line), 0);
  EXPECT_EQ(HxShapeIs3D(line), 1);
  EXPECT_EQ(HxShapeIsMeasured(line), 0);
  EXPECT_EQ(HxShapeIs32bitSafe(line), 1);  // the separator's -1 and Z are not read
  line->z[0] = int64_t{1} << 40;
  EXPECT_EQ(HxShapeIs32bitSafe(line), 1);
  // Index 4 is the last point, since the separator takes index 2. Its Y becomes 2^31, one past the
  // limit.
  line->points[4].y = 2147483648;
  EXPECT_EQ(HxShapeIs32bitSafe(line), 0);
  HxShapeSetReadOnly(line, 1);
  EXPECT_EQ(HxShapeIsReadOnly(line), 1);
  HxShapeSetReadOnly(line, 0);
  int type = 0;
  EXPECT_EQ(HxShapeGetType(line, &type), 0);
  EXPECT_EQ(type, HX_ENTITY_LINE | HX_ENTITY_MULTIPART);
  // The target must be activated before the copy; the zeroed reference below is refused.
  HxCoordRef copy;
  MoxActivateCoordRef(&copy);
  EXPECT_EQ(HxShapeGetCoordRef(line, &copy), 0);
  EXPECT_EQ(HxCoordRefIsEqual(&copy, line->coordRef), 1);
  HxCoordRef dead{};
  EXPECT_EQ(HxShapeGetCoordRef(line, &dead), HX_E_INVALID_COORDREF);
  HxShapeFree(line);
  // Predicates have no status to return, so a zeroed or null shape answers 0. A 0 from
  // HxShapeIsNil therefore does not prove that the shape holds points.
  HxShape gone{};
  EXPECT_EQ(HxShapeIsNil(&gone), 0);
  EXPECT_EQ(HxShapeIs32bitSafe(&gone), 0);
  EXPECT_EQ(HxShapeIsNil(nullptr), 0);
  HxShape *nil = make(HX_ENTITY_NIL, {});
  EXPECT_EQ(HxShapeIsNil(nil), 1);
  EXPECT_EQ(HxShapeIs32bitSafe(nil), 1);
  HxShapeFree(nil);
}

}  // namespace
