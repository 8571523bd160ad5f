// The public measures of shapes against independent references: planar
// area, length and envelope of random polygons and lines against GEOS, and
// the metre measures of geographic rings against GeographicLib.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "memory_session.hpp"
#include "server/sql3/oracle/mox_globals.h"
#include "shape_generators.hpp"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

// Builds shapes from seeded or fixed coordinates, asks the library for a measure, asks an
// independent library for the same one and compares the two. make() fills a shape directly from a
// point list. The planar test hands the same polygons or runs to GEOS in system units and scales
// the library's world-unit answers up to match. The random-ring test gives GeographicLib the
// coordinates read back through toWorld(), so both sides measure the same grid-rounded points. The
// fixture keeps no shape, so each test calls HxShapeFree itself.
class ShapeAccessorsReference : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;

  // A shape over the given system-unit points on a reference of the given
  // origin and units.
  static HxShape *make(int entity, const std::vector<HxSimpleIntPoint> &pts, double origin, double units,
                       const char *cs = nullptr) {
    HxCoordRef ref;
    MoxActivateCoordRef(&ref);
    HxCoordRefSetXY(&ref, origin, origin, units);
    HxShape *shape = nullptr;
    EXPECT_EQ(HxShapeCreate(&ref, &shape), 0);
    if (cs != nullptr) {
      // The description goes onto the reference the shape holds, before its points are filled in;
      // the planar test passes none and stays without one.
      EXPECT_EQ(HxCoordRefSetByDescription(shape->coordRef, cs), 0);
    }
    EXPECT_EQ(HxShapeAllocate(shape, static_cast<int>(pts.size()), 0, 0), 0);
    // The points go straight into the shape's own array, so the allocation must come first, and
    // the count and entity are then set by hand. Nothing here closes or checks a ring: the caller
    // passes points already in stored order.
    std::copy(pts.begin(), pts.end(), shape->points);
    shape->numPoints = static_cast<int>(pts.size());
    shape->entity = static_cast<int16_t>(entity);
    return shape;
  }
};

TEST_F(ShapeAccessorsReference, PlanarAreaLengthAndEnvelopeWithin1e12OfGeos) {
  const unsigned seed = 2105;
  std::printf("seed %u, 24 shapes\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  constexpr double kUnits = 1000, kOrigin = 0;
  // The error is relative to b, the reference value. The floor of 1e-300 avoids dividing by zero:
  // two zeros give 0 and pass, while a non-zero answer against a zero reference gives a huge ratio
  // and fails.
  const auto rel = [](double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); };
  for (int round = 0; round < 24; ++round) {
    // With c at 2^30, 3 * c is 3,221,225,472, which a 32-bit int can't hold.
    const int64_t c = int64_t{1} << 30;
    // Starts empty because either branch below may fill it; the deleter carries the context that
    // GEOS needs to destroy the geometry.
    hxtest::GeosGeometry g(nullptr, hxtest::GeosDeleter{ctx});
    HxShape *shape;
    if (round % 2 == 0) {
      const std::vector<hxtest::Polygon> polygons = {hxtest::starPolygon(rng, 100 + 40 * round, 1 + round % 5, c, c, c / 2),
                                                     hxtest::starPolygon(rng, 60, 0, 3 * c, c, c / 3)};
      shape = make(HX_ENTITY_AREA | HX_ENTITY_MULTIPART, hxtest::areaPoints(polygons), kOrigin, kUnits);
      g = hxtest::geosArea(ctx, polygons);
      double area, geosArea;
      ASSERT_EQ(HxShapeGetArea(shape, 0, &area), 0);
      ASSERT_EQ(GEOSArea_r(ctx, g.get(), &geosArea), 1);
      // Area scales by the units twice: at 1000 units, one square world unit is 1,000,000 square
      // system units. Length below scales once.
      EXPECT_LT(rel(area * kUnits * kUnits, geosArea), 1e-12) << round;
    } else {
      const std::vector<hxtest::Run> parts = {hxtest::randomWalk(rng, 500, 1 << 20, c / 2, 2 * c),
                                              hxtest::randomWalk(rng, 50, 1 << 24, c / 2, 2 * c)};
      shape = make(HX_ENTITY_LINE | HX_ENTITY_MULTIPART, hxtest::linePoints(parts), kOrigin, kUnits);
      g = hxtest::geosLine(ctx, parts);
    }
    double length, geosLength;
    ASSERT_EQ(HxShapeGetLength(shape, 0, &length), 0);
    ASSERT_EQ(GEOSLength_r(ctx, g.get(), &geosLength), 1);
    EXPECT_LT(rel(length * kUnits, geosLength), 1e-12) << round;
    HxEnvelope env;
    ASSERT_EQ(HxShapeGetExtent(shape, 0, &env), 0);
    double xmin, ymin, xmax, ymax;
    ASSERT_EQ(GEOSGeom_getXMin_r(ctx, g.get(), &xmin), 1);
    ASSERT_EQ(GEOSGeom_getYMin_r(ctx, g.get(), &ymin), 1);
    ASSERT_EQ(GEOSGeom_getXMax_r(ctx, g.get(), &xmax), 1);
    ASSERT_EQ(GEOSGeom_getYMax_r(ctx, g.get(), &ymax), 1);
    // Scaling alone is enough because kOrigin is 0; with another origin it would have to be
    // subtracted from the envelope before multiplying.
    EXPECT_LT(rel(env.xmin * kUnits, xmin), 1e-12) << round;
    EXPECT_LT(rel(env.ymin * kUnits, ymin), 1e-12) << round;
    EXPECT_LT(rel(env.xmax * kUnits, xmax), 1e-12) << round;
    EXPECT_LT(rel(env.ymax * kUnits, ymax), 1e-12) << round;
    HxShapeFree(shape);
  }
}

// Degrees on a 1e-9 degree grid from -400.
constexpr double kGeoUnits = 1e9, kGeoOrigin = -400;
// Rounds to the nearest grid step: 10 degrees becomes (10 + 400) * 1e9 = 410,000,000,000. The
// origin of -400 keeps the coordinates used here positive.
int64_t toSystem(double deg) { return std::llround((deg - kGeoOrigin) * kGeoUnits); }
double toWorld(int64_t s) { return static_cast<double>(s) / kGeoUnits + kGeoOrigin; }

TEST_F(ShapeAccessorsReference, GeographicAreaAndPerimeterAgainstGeographicLib_1e8Relative_200Rings) {
  const unsigned seed = 2106;
  std::printf("seed %u, 200 rings\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  const GeographicLib::Geodesic &wgs = GeographicLib::Geodesic::WGS84();
  // Centres and sizes keep longitudes within about 175.01 degrees and latitudes within about 75.01
  // of zero, so no ring reaches the antimeridian or a pole.
  for (int i = 0; i < 200; ++i) {
    // A star ring round a random centre, counter-clockwise, 5 to 40 vertices.
    const double lon0 = -170 + 340 * u(rng), lat0 = -70 + 140 * u(rng), size = 0.01 + 5 * u(rng);
    // Gives 5 to 39 distinct vertices; the closing point added after the loop makes 6 to 40
    // points.
    const int n = 5 + static_cast<int>(u(rng) * 35);
    std::vector<HxSimpleIntPoint> pts;
    for (int k = 0; k < n; ++k) {
      // The angle only grows, by at most 72 degrees a step, and the radius stays between half of
      // size and size, so the ring winds once round its centre without crossing itself.
      const double a = 2 * M_PI * k / n, r = size * (0.5 + 0.5 * u(rng));
      pts.push_back({toSystem(lon0 + r * std::cos(a)), toSystem(lat0 + r * std::sin(a))});
    }
    pts.push_back(pts.front());
    HxShape *shape = make(HX_ENTITY_AREA, pts, kGeoOrigin, kGeoUnits, HX_GCS_WGS84);
    GeographicLib::PolygonArea poly(wgs);
    double perimeterSum = 0;
    // Stops before the closing point, since PolygonArea closes the ring itself. Inverse still
    // reaches that point through k + 1, so the last edge is in the sum.
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
      poly.AddPoint(toWorld(pts[k].y), toWorld(pts[k].x));
      double s12;
      wgs.Inverse(toWorld(pts[k].y), toWorld(pts[k].x), toWorld(pts[k + 1].y), toWorld(pts[k + 1].x), s12);
      perimeterSum += s12;
    }
    double wantArea, wantPerimeter;
    // The arguments ask for a signed area with counter-clockwise rings positive, so a library area
    // of the wrong sign would give a ratio near -1.
    poly.Compute(false, true, wantPerimeter, wantArea);
    double area = 0, length = 0;
    ASSERT_EQ(HxShapeGetAreaLU(shape, nullptr, &area), 0);
    ASSERT_EQ(HxShapeGetLengthLU(shape, nullptr, &length), 0);
    EXPECT_NEAR(area / wantArea, 1, 1e-8) << "seed " << seed << " ring " << i;
    EXPECT_NEAR(length, perimeterSum, 1e-4 * n) << "seed " << seed << " ring " << i;  // 0.1 mm a segment
    HxShapeFree(shape);
  }
}

TEST_F(ShapeAccessorsReference, EdgesAlongAParallelFollowIt) {
  // Lon 10..11, lat 45..46: the edges at equal latitude follow the parallels,
  // so the area is that of the quadrangle, which a geodesic ring densified
  // along the parallels approaches.
  const std::vector<HxSimpleIntPoint> pts = {{toSystem(10), toSystem(45)}, {toSystem(11), toSystem(45)},
                                             {toSystem(11), toSystem(46)}, {toSystem(10), toSystem(46)},
                                             {toSystem(10), toSystem(45)}};
  HxShape *shape = make(HX_ENTITY_AREA, pts, kGeoOrigin, kGeoUnits, HX_GCS_WGS84);
  GeographicLib::PolygonArea quad(GeographicLib::Geodesic::WGS84()), plain(GeographicLib::Geodesic::WGS84());
  constexpr int kSteps = 2000;
  // Runs east along 45 and then west along 46, counter-clockwise, in steps of 0.0005 degrees. The
  // two sides along meridians need no extra points, as a meridian is itself a geodesic.
  for (int k = 0; k <= kSteps; ++k) quad.AddPoint(45, 10 + 1.0 * k / kSteps);
  for (int k = 0; k <= kSteps; ++k) quad.AddPoint(46, 11 - 1.0 * k / kSteps);
  for (const auto &[lat, lon] : {std::pair{45.0, 10.0}, {45.0, 11.0}, {46.0, 11.0}, {46.0, 10.0}})
    plain.AddPoint(lat, lon);
  double perimeter, wantArea, geodesicArea;
  quad.Compute(false, true, perimeter, wantArea);
  plain.Compute(false, true, perimeter, geodesicArea);
  double area = 0;
  ASSERT_EQ(HxShapeGetAreaLU(shape, nullptr, &area), 0);
  EXPECT_NEAR(area / wantArea, 1, 1e-8);
  // Shows that the case can tell the two edge models apart: they must differ by over 1e-5 of the
  // area, a thousand times the tolerance above.
  EXPECT_GT(std::fabs(area - geodesicArea), 1e-5 * area);  // not the geodesic quadrilateral
  HxShapeFree(shape);
}

}  // namespace
