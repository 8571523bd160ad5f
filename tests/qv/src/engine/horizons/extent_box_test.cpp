// Geographic extent box: empty and world tests, equality, point relations,
// intersections across the antimeridian and area.
#include <gtest/gtest.h>

#include <numbers>

#include "qv_gcs_extent.h"

namespace {

// Checks the geographic extent box functions on small literal boxes, mostly in degrees. A box
// carries its own prime meridian and angular unit, and a west limit greater than the east one
// means that it crosses the antimeridian. The tests go from single-box predicates to equality,
// point relations, intersections and area, and they pin down the result for null, empty and
// reversed input. Each test builds its own boxes, so the order in which they run does not matter.
constexpr double kDeg = std::numbers::pi / 180;

// Arguments follow the field order: west, south, east, north, then the prime meridian, which is in
// degrees like the limits.
qv_gcs_extent deg(double x0, double y0, double x1, double y1, double primem = 0) {
  return {x0, y0, x1, y1, primem, kDeg};
}

TEST(ExtentBox, EmptyAndWorld) {
  qv_gcs_extent world = deg(-180, -90, 180, 90);
  EXPECT_EQ(qv_gcs_extent_is_world(&world), 1);
  EXPECT_EQ(qv_gcs_extent_is_empty(&world), 0);
  qv_gcs_extent unrolled = deg(0, -90, 360, 90);  // both limits reduce to one meridian
  EXPECT_EQ(qv_gcs_extent_is_world(&unrolled), 0);
  // 200 grads make 180 degrees, so the world test has to convert through unit_factor instead of
  // comparing with 180.
  qv_gcs_extent grads{-200, -100, 200, 100, 0, std::numbers::pi / 200};
  EXPECT_EQ(qv_gcs_extent_is_world(&grads), 1);
  // Full longitude is not enough: the latitudes must reach both poles.
  qv_gcs_extent half = deg(-180, 0, 180, 90);
  EXPECT_EQ(qv_gcs_extent_is_world(&half), 0);

  // Doubles near 5 are about 8.9e-16 apart, so the limits differ by one step, yet the box counts
  // as empty. Emptiness therefore has a tolerance.
  qv_gcs_extent flat = deg(10, 5, 20, 5 + 1e-15);
  EXPECT_EQ(qv_gcs_extent_is_empty(&flat), 1);
  EXPECT_EQ(qv_gcs_extent_is_empty(nullptr), 1);
  EXPECT_EQ(qv_gcs_extent_is_world(nullptr), 0);
  qv_gcs_extent junk = deg(1, 2, 3, 4);
  // Clearing returns its argument, null included, and leaves an empty box with a unit factor of 0.
  EXPECT_EQ(qv_gcs_extent_clear(&junk), &junk);
  EXPECT_EQ(qv_gcs_extent_is_empty(&junk), 1);
  EXPECT_EQ(junk.unit_factor, 0);
  EXPECT_EQ(qv_gcs_extent_clear(nullptr), nullptr);
}

TEST(ExtentBox, Equality) {
  qv_gcs_extent a = deg(-10, -20, 30, 40), b = a;
  // This adds about 2.7e-14 to 30, a few ulps, which equality must accept; the 0.001 used next
  // must be refused.
  b.xmax += 30 * 0x1p-50;  // within the double rule
  EXPECT_EQ(qv_gcs_extent_eq(&a, &b), 1);
  b.xmax = 30.001;
  EXPECT_EQ(qv_gcs_extent_eq(&a, &b), 0);
  // One box has no width and the other no height, and their prime meridians differ too. Two empty
  // boxes are equal whatever their fields hold.
  qv_gcs_extent e1 = deg(5, 0, 5, 10), e2 = deg(0, 7, 100, 7, 3);
  EXPECT_EQ(qv_gcs_extent_eq(&e1, &e2), 1);  // both empty
  EXPECT_EQ(qv_gcs_extent_eq(&a, &e1), 0);
  EXPECT_EQ(qv_gcs_extent_eq(&a, nullptr), 0);
  // Null equals nothing, not even null, although is_empty reports a null box as empty.
  EXPECT_EQ(qv_gcs_extent_eq(nullptr, nullptr), 0);
  qv_gcs_extent moved = a;
  // The same limits counted from another prime meridian describe another region.
  moved.primem = 2.33722917;
  EXPECT_EQ(qv_gcs_extent_eq(&a, &moved), 0);
}

TEST(ExtentBox, PointRelations) {
  qv_gcs_extent box = deg(10, 0, 30, 20);
  // Corners and edges count as inside. The last row shows the reduction by whole turns: 380 - 360
  // = 20, which is within 10 to 30.
  struct Case {
    double x, y;
    int relation, inside;
  } cases[] = {{10, 20, QV_EXTENT_CORNER, 1}, {20, 20, QV_EXTENT_EDGE, 1},
               {20, 10, QV_EXTENT_INSIDE, 1}, {30, 5, QV_EXTENT_EDGE, 1},
               {31, 5, QV_EXTENT_OUTSIDE, 0}, {20, -0.5, QV_EXTENT_OUTSIDE, 0},
               {380, 10, QV_EXTENT_INSIDE, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(qv_gcs_extent_relation(&box, c.x, c.y, kDeg, 0), c.relation) << c.x << " " << c.y;
    EXPECT_EQ(qv_gcs_extent_inside(&box, c.x, c.y, kDeg, 0), c.inside) << c.x << " " << c.y;
  }
  // The point's own prime meridian: 18 degrees east of a meridian 2 degrees east of Greenwich.
  EXPECT_EQ(qv_gcs_extent_relation(&box, 18, 10, kDeg, 2), QV_EXTENT_INSIDE);
  // 8 degrees from a meridian at 2 is 10 from Greenwich, exactly the west limit, so the point is
  // on the edge.
  EXPECT_EQ(qv_gcs_extent_relation(&box, 8, 10, kDeg, 2), QV_EXTENT_EDGE);

  // This box is the 20 degree strip around the antimeridian, not the 340 degrees on the other
  // side, so longitude 0 must be outside.
  qv_gcs_extent crossing = deg(170, -10, -170, 10);
  for (double lon : {175.0, -175.0, 180.0})
    EXPECT_EQ(qv_gcs_extent_inside(&crossing, lon, 0, kDeg, 0), 1) << lon;
  EXPECT_EQ(qv_gcs_extent_inside(&crossing, 0, 0, kDeg, 0), 0);
  EXPECT_EQ(qv_gcs_extent_relation(&crossing, 0, 0, kDeg, 0), QV_EXTENT_OUTSIDE);

  // Relation keeps the limits as given; inside reorders them.
  qv_gcs_extent upside = deg(10, 20, 30, 0);
  EXPECT_EQ(qv_gcs_extent_relation(&upside, 20, 10, kDeg, 0), QV_EXTENT_OUTSIDE);
  EXPECT_EQ(qv_gcs_extent_inside(&upside, 20, 10, kDeg, 0), 1);
  EXPECT_EQ(qv_gcs_extent_relation(nullptr, 0, 0, kDeg, 0), QV_EXTENT_OUTSIDE);
}

// Compares the four limits in the box's own unit. Prime meridian and unit are not looked at, so
// callers that care check them separately.
void expect_box(const qv_gcs_extent &got, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(got.xmin, x0, 1e-12);
  EXPECT_NEAR(got.ymin, y0, 1e-12);
  EXPECT_NEAR(got.xmax, x1, 1e-12);
  EXPECT_NEAR(got.ymax, y1, 1e-12);
}

TEST(ExtentBox, IntersectionAcrossTheAntimeridian) {
  // The second box covers 100 to 180 and -180 to -100. Cut by -150 to 150, that leaves -150 to
  // -100 and 100 to 150, with the narrower latitudes of the first box. The western piece comes
  // first.
  qv_gcs_extent a = deg(-150, -10, 150, 10), b = deg(100, -20, -100, 20);
  qv_gcs_extent r[2];
  EXPECT_EQ(qv_gcs_extent_intersect(&a, &b, r), QV_EXTENT_TWO_PIECES);
  expect_box(r[0], -150, -10, -100, 10);
  expect_box(r[1], 100, -10, 150, 10);
  // The result array is optional; the status is the same without it.
  EXPECT_EQ(qv_gcs_extent_intersect(&a, &b, nullptr), QV_EXTENT_TWO_PIECES);

  // Pieces that meet at the antimeridian join into one crossing box.
  qv_gcs_extent world = deg(-180, -90, 180, 90), strait = deg(170, 60, -170, 70);
  EXPECT_EQ(qv_gcs_extent_intersect(&world, &strait, r), QV_EXTENT_ONE_PIECE);
  expect_box(r[0], 170, 60, -170, 70);
  // With one piece, the second result box is emptied, so nothing from the previous call stays in
  // it.
  EXPECT_EQ(qv_gcs_extent_is_empty(&r[1]), 1);
  // Swapping the arguments keeps the region but changes the status, which tells whether the first
  // box lies within the second.
  EXPECT_EQ(qv_gcs_extent_intersect(&strait, &world, r), QV_EXTENT_FIRST_INSIDE);
  expect_box(r[0], 170, 60, -170, 70);
}

TEST(ExtentBox, IntersectionCases) {
  struct Case {
    qv_gcs_extent a, b;
    int status;
    double x0, y0, x1, y1;  // first result box
  } cases[] = {
      {deg(0, 0, 10, 10), deg(-20, -20, 20, 20), QV_EXTENT_FIRST_INSIDE, 0, 0, 10, 10},
      {deg(-20, -20, 20, 20), deg(0, 0, 10, 10), QV_EXTENT_ONE_PIECE, 0, 0, 10, 10},
      {deg(0, 0, 10, 10), deg(5, 5, 20, 20), QV_EXTENT_ONE_PIECE, 5, 5, 10, 10},
      {deg(0, 0, 10, 10), deg(0, 10, 10, 20), QV_EXTENT_DISJOINT, 0, 0, 0,
       0},  // touch along a parallel
      {deg(0, 0, 10, 10), deg(10, 0, 20, 10), QV_EXTENT_DISJOINT, 0, 0, 0,
       0},  // touch along a meridian
      {deg(0, 0, 10, 10), deg(5, 5, 5, 20), QV_EXTENT_DEGENERATE, 0, 0, 0, 0},
      {deg(0, 0, 360, 10), deg(5, 5, 6, 6), QV_EXTENT_DEGENERATE, 0, 0, 0,
       0},  // zero width after reduction
      // The result is in the first box's units and prime meridian.
      {deg(0, 0, 10, 10, 10), deg(15, 0, 30, 10), QV_EXTENT_ONE_PIECE, 5, 0, 10, 10},
  };
  for (const Case &c : cases) {
    // The results start as boxes of nines, so the zeros expected for disjoint and degenerate cases
    // prove that the call cleared the box.
    qv_gcs_extent r[2] = {deg(9, 9, 9, 9), deg(9, 9, 9, 9)};
    EXPECT_EQ(qv_gcs_extent_intersect(&c.a, &c.b, r), c.status) << c.a.xmin << " " << c.b.xmin;
    expect_box(r[0], c.x0, c.y0, c.x1, c.y1);
    // This depends on the numeric order of the status constants; renumbering them changes which
    // cases get the check.
    if (c.status >= QV_EXTENT_TWO_PIECES) {
      // In the last row the second box starts at 15 from Greenwich, which is 15 - 10 = 5 from the
      // first box's meridian.
      EXPECT_EQ(r[0].primem, c.a.primem);
      EXPECT_EQ(r[0].unit_factor, kDeg);
    }
  }
  qv_gcs_extent a = deg(0, 0, 10, 10);
  EXPECT_EQ(qv_gcs_extent_intersect(&a, nullptr, nullptr), QV_EXTENT_DEGENERATE);
  // A world box in grads keeps its width (200 grads rounds above pi).
  qv_gcs_extent grads{-200, -100, 200, 100, 0, std::numbers::pi / 200};
  qv_gcs_extent r[2];
  EXPECT_EQ(qv_gcs_extent_intersect(&grads, &a, r), QV_EXTENT_ONE_PIECE);
  // The result is in grads, the first box's unit: 10 degrees are 100/9, about 11.11 grads.
  expect_box(r[0], 0, 0, 100.0 / 9, 100.0 / 9);
  EXPECT_EQ(qv_gcs_extent_intersect(&a, &grads, r), QV_EXTENT_FIRST_INSIDE);
}

TEST(ExtentBox, Area) {
  qv_gcs_extent one = deg(0, 0, 1, 1);
  // 1.2308e10 m^2 for the 1 x 1 degree box at the equator of WGS 84.
  EXPECT_NEAR(qv_gcs_extent_area_wgs1984(&one), 1.2308e10, 1e6);
  // From 179.5 to -179.5 is one degree across the antimeridian, so the area must match the box at
  // Greenwich; a plain difference of the limits would give -359.
  qv_gcs_extent crossing = deg(179.5, 0, -179.5, 1);
  EXPECT_NEAR(qv_gcs_extent_area_wgs1984(&crossing), qv_gcs_extent_area_wgs1984(&one), 1e-3);
  // The whole sphere of radius 1.
  qv_gcs_extent world = deg(-180, -90, 180, 90);
  // With radius 1 and no eccentricity, the world's area is that of the unit sphere, 4 * pi.
  EXPECT_NEAR(qv_gcs_extent_area(&world, 1, 0), 4 * std::numbers::pi, 1e-12);
  EXPECT_EQ(qv_gcs_extent_area_wgs1984(nullptr), 0.0);
}

}  // namespace
