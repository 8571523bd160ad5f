// Distance between shapes against independent references: the planar
// search against GEOSDistance on random areas, lines and multipoints (with
// the containment switch against the shapes, without it against their
// boundaries), the spheroid search against GeographicLib on densified
// geodesic and rhumb segments, and label points covered by their areas.
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>
#include <GeographicLib/Rhumb.hpp>
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_status.h"
#include "hxs_proximity.h"
#include "geographic_shapes.hpp"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "shape_generators.hpp"

namespace {

using hxtest::GeosGeometry;
using hxtest::LiveShape;
using hxtest::Polygon;
using hxtest::Run;

class DistanceReference : public hxtest::MemorySession {
 protected:
  hxtest::GeosContext geos;
};

// One operand: its integer points and its GEOS twin, with the twin's
// boundary for the search without containment.
struct Operand {
  int entity;
  std::vector<HxSimpleIntPoint> points;
  GeosGeometry shape, boundary;
};

Operand areaOperand(GEOSContextHandle_t ctx, const std::vector<Polygon> &polygons) {
  Operand o{HX_ENTITY_AREA, hxtest::areaPoints(polygons), hxtest::geosArea(ctx, polygons),
            GeosGeometry(nullptr, hxtest::GeosDeleter{ctx})};
  o.boundary.reset(GEOSBoundary_r(ctx, o.shape.get()));
  return o;
}

Operand lineOperand(GEOSContextHandle_t ctx, const std::vector<Run> &parts) {
  Operand o{HX_ENTITY_LINE, hxtest::linePoints(parts), hxtest::geosLine(ctx, parts),
            GeosGeometry(nullptr, hxtest::GeosDeleter{ctx})};
  o.boundary.reset(GEOSGeom_clone_r(ctx, o.shape.get()));
  return o;
}

Operand pointOperand(GEOSContextHandle_t ctx, const std::vector<HxSimpleIntPoint> &points) {
  Operand o{HX_ENTITY_POINT, points, hxtest::geosMultiPoint(ctx, points), GeosGeometry(nullptr, hxtest::GeosDeleter{ctx})};
  o.boundary.reset(GEOSGeom_clone_r(ctx, o.shape.get()));
  return o;
}

// The foot of a point on a segment is put on the grid: up to half a
// diagonal from the true foot.
constexpr double kGridTolerance = 0.71;

TEST_F(DistanceReference, PlanarAgainstGeosDistanceWithin071_600Pairs) {
  const unsigned seed = 5124;
  std::printf("seed %u, 600 pairs\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  std::uniform_int_distribution<int64_t> centre(20000, 60000);
  std::uniform_int_distribution<int> kind(0, 2), count(1, 6);
  const auto make = [&](int k) {
    const int64_t cx = centre(rng), cy = centre(rng);
    switch (k) {
      case 0: {
        std::uniform_real_distribution<double> radius(500, 15000);
        return areaOperand(ctx, {hxtest::starPolygon(rng, 8 + count(rng) * 10, count(rng) - 1, cx, cy, radius(rng))});
      }
      case 1: return lineOperand(ctx, {hxtest::randomWalk(rng, 5 + count(rng) * 8, 4000, cx - 15000, cx + 15000)});
      default: {
        std::vector<HxSimpleIntPoint> pts;
        std::uniform_int_distribution<int64_t> off(-15000, 15000);
        for (int i = count(rng); i > 0; --i) pts.push_back({cx + off(rng), cy + off(rng)});
        return pointOperand(ctx, pts);
      }
    }
  };
  int zeros = 0, positive = 0;
  for (int i = 0; i < 600; ++i) {
    const Operand a = make(kind(rng)), b = make(kind(rng));
    const bool points = a.entity == HX_ENTITY_POINT && b.entity == HX_ENTITY_POINT;
    for (int containment : {1, 0}) {
      double want;
      const GEOSGeometry *ga = containment ? a.shape.get() : a.boundary.get();
      const GEOSGeometry *gb = containment ? b.shape.get() : b.boundary.get();
      ASSERT_EQ(GEOSDistance_r(ctx, ga, gb, &want), 1);
      LiveShape sa(a.entity, a.points), sb(b.entity, b.points);
      double got = -1;
      ASSERT_EQ(HxsProximity(sa.get(), sb.get(), &got, containment), 0) << "pair " << i;
      if (points) {
        EXPECT_DOUBLE_EQ(got, want) << "seed " << seed << " pair " << i;
      } else {
        EXPECT_NEAR(got, want, kGridTolerance) << "seed " << seed << " pair " << i << " containment " << containment;
      }
      (want == 0 ? zeros : positive)++;
    }
  }
  std::printf("%d at distance 0, %d apart\n", zeros, positive);
  EXPECT_GT(zeros, 100);
  EXPECT_GT(positive, 300);
}

int64_t sys(double deg) { return hxtest::degreesToSystem(deg); }
double deg(int64_t s) { return hxtest::systemToDegrees(s); }
using hxtest::geographicShape;

// The spheroid distance between two geographic shapes of these points.
double distanceLU(int ea, const std::vector<HxSimpleIntPoint> &a, int eb, const std::vector<HxSimpleIntPoint> &b,
                  int containment) {
  HxShape *sa = geographicShape(ea, a), *sb = geographicShape(eb, b);
  double got = -1;
  EXPECT_EQ(HxsProximityLU(sa, sb, &got, containment), 0);
  HxShapeFree(sa);
  HxShapeFree(sb);
  return got;
}

// The distance from p to the segment a-b, which follows its parallel when
// both ends lie on one and is a geodesic otherwise: the nearest of `samples`
// points along it, refined by golden sections between its neighbours.
double referenceToSegment(const HxSimpleIntPoint &p, const HxSimpleIntPoint &a, const HxSimpleIntPoint &b,
                          int samples) {
  const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
  const GeographicLib::Rhumb &rh = GeographicLib::Rhumb::WGS84();
  const double plat = deg(p.y), plon = deg(p.x);
  std::function<void(double, double &, double &)> at;
  double length;
  if (a.y == b.y) {
    double azimuth;
    rh.Inverse(deg(a.y), deg(a.x), deg(b.y), deg(b.x), length, azimuth);
    const GeographicLib::RhumbLine line = rh.Line(deg(a.y), deg(a.x), azimuth);
    at = [line](double s, double &lat, double &lon) { line.Position(s, lat, lon); };
  } else {
    const GeographicLib::GeodesicLine line = g.InverseLine(deg(a.y), deg(a.x), deg(b.y), deg(b.x));
    length = line.Distance();
    at = [line](double s, double &lat, double &lon) { line.Position(s, lat, lon); };
  }
  const auto dist = [&](double s) {
    double lat, lon, d;
    at(s, lat, lon);
    g.Inverse(plat, plon, lat, lon, d);
    return d;
  };
  int best = 0;
  double bestD = dist(0);
  for (int i = 1; i <= samples; ++i) {
    const double d = dist(length * i / samples);
    if (d < bestD) bestD = d, best = i;
  }
  double lo = length * std::max(0, best - 1) / samples, hi = length * std::min(samples, best + 1) / samples;
  const double phi = (std::sqrt(5.0) - 1) / 2;
  for (int k = 0; k < 60; ++k) {
    const double m1 = hi - phi * (hi - lo), m2 = lo + phi * (hi - lo);
    if (dist(m1) < dist(m2))
      hi = m2;
    else
      lo = m1;
  }
  return std::min(bestD, dist((lo + hi) / 2));
}

double spheroidTolerance(double d) { return 1e-6 * d + 1e-3; }

TEST_F(DistanceReference, PointToSegmentOnTheSpheroidAgainstGeographicLib_1e5Samples_40Cases) {
  const unsigned seed = 5125;
  std::printf("seed %u, 40 segments densified to 1e5 points, within 1e-6 d + 1 mm\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> lat(-70, 70), lon(-170, 170), span(-2, 2), near(-1.5, 1.5);
  for (int i = 0; i < 40; ++i) {
    const double lat0 = lat(rng), lon0 = lon(rng);
    const HxSimpleIntPoint a{sys(lon0), sys(lat0)};
    // Every fourth segment runs along its parallel.
    const HxSimpleIntPoint b{sys(lon0 + span(rng)), i % 4 == 0 ? a.y : sys(lat0 + span(rng))};
    const HxSimpleIntPoint p{sys(lon0 + near(rng)), sys(lat0 + near(rng))};
    const double want = referenceToSegment(p, a, b, 100000);
    const double got = distanceLU(HX_ENTITY_POINT, {p}, HX_ENTITY_LINE, {a, b}, 0);
    EXPECT_NEAR(got, want, spheroidTolerance(want)) << "seed " << seed << " case " << i;
  }
}

// Points a millimetre to a metre off a long geodesic: the angles at the
// ends are nearly 0 and the foot search has to close in on the foot.
TEST_F(DistanceReference, PointsNearlyOnASegmentAgainstGeographicLib) {
  const GeographicLib::Geodesic &g = GeographicLib::Geodesic::WGS84();
  const struct {
    double lat1, lon1, lat2, lon2, along, off;
  } cases[] = {{10, 20, 11, 21.5, 0.3, 1.0}, {-40, 100, -41, 99, 0.7, 0.01}, {60, -5, 60.5, -3, 0.5, 0.1},
               {0.5, 0.5, 0.7, 1.9, 0.9, 0.002}};
  for (const auto &c : cases) {
    const GeographicLib::GeodesicLine line = g.InverseLine(c.lat1, c.lon1, c.lat2, c.lon2);
    double lat, lon, azi, plat, plon;
    line.Position(line.Distance() * c.along, lat, lon, azi);
    g.Direct(lat, lon, azi + 90, c.off, plat, plon);
    const HxSimpleIntPoint a{sys(c.lon1), sys(c.lat1)}, b{sys(c.lon2), sys(c.lat2)}, p{sys(plon), sys(plat)};
    const double want = referenceToSegment(p, a, b, 100000);
    const double got = distanceLU(HX_ENTITY_POINT, {p}, HX_ENTITY_LINE, {a, b}, 0);
    EXPECT_NEAR(got, want, spheroidTolerance(want)) << c.lat1 << " " << c.off;
  }
}

// Lines and areas of several segments: every vertex against every segment
// of the other shape, each segment densified and refined as above.
TEST_F(DistanceReference, ShapesOnTheSpheroidAgainstGeographicLib_30Pairs) {
  const unsigned seed = 5126;
  std::printf("seed %u, 30 pairs of separated shapes, within 1e-6 d + 1 mm\n", seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> lat(-60, 60), lon(-170, 170), step(-0.3, 0.3), gap(0.05, 1.0);
  const auto walk = [&](double lon0, double lat0, int n) {
    std::vector<HxSimpleIntPoint> pts{{sys(lon0), sys(lat0)}};
    for (int k = 1; k < n; ++k) {
      // Now and then a segment along a parallel.
      const int64_t y = k % 3 == 0 ? pts.back().y : sys(deg(pts.back().y) + step(rng));
      pts.push_back({sys(std::clamp(deg(pts.back().x) + std::fabs(step(rng)) * 0.5, lon0, lon0 + 1)), y});
    }
    return pts;
  };
  for (int i = 0; i < 30; ++i) {
    const double lat0 = lat(rng), lon0 = lon(rng);
    // The second line starts right of the first's longitude range.
    const std::vector<HxSimpleIntPoint> a = walk(lon0, lat0, 6), b = walk(lon0 + 1 + gap(rng), lat0 + step(rng), 6);
    double want = 1e300;
    for (int pass = 0; pass < 2; ++pass) {
      const auto &from = pass == 0 ? a : b, &to = pass == 0 ? b : a;
      for (const HxSimpleIntPoint &v : from)
        for (size_t k = 0; k + 1 < to.size(); ++k) want = std::min(want, referenceToSegment(v, to[k], to[k + 1], 2000));
    }
    const double got = distanceLU(HX_ENTITY_LINE, a, HX_ENTITY_LINE, b, 0);
    EXPECT_NEAR(got, want, spheroidTolerance(want)) << "seed " << seed << " pair " << i;
  }
}

TEST_F(DistanceReference, ContainmentOnTheSpheroid) {
  const std::vector<HxSimpleIntPoint> square{{sys(10), sys(40)}, {sys(12), sys(40)}, {sys(12), sys(42)},
                                             {sys(10), sys(42)}, {sys(10), sys(40)}};
  const HxSimpleIntPoint p{sys(11), sys(41.5)};
  EXPECT_EQ(distanceLU(HX_ENTITY_AREA, square, HX_ENTITY_POINT, {p}, 1), 0);
  // The nearest edge is the top one, a parallel at 42N.
  const double want = referenceToSegment(p, square[2], square[3], 100000);
  EXPECT_NEAR(distanceLU(HX_ENTITY_AREA, square, HX_ENTITY_POINT, {p}, 0), want, spheroidTolerance(want));
}

TEST_F(DistanceReference, LabelPointsAreCoveredByTheirAreas_300Polygons) {
  const unsigned seed = 5105;
  std::printf("seed %u, 300 polygons with holes\n", seed);
  std::mt19937_64 rng(seed);
  GEOSContextHandle_t ctx = geos.get();
  std::uniform_int_distribution<int> holes(0, 6), columns(2, 12);
  for (int i = 0; i < 300; ++i) {
    const Polygon poly = i % 2 == 0 ? hxtest::starPolygon(rng, 12 + 4 * holes(rng), holes(rng), 50000, 50000, 20000)
                                    : hxtest::latticePolygon(rng, columns(rng), 6, 1000, 1000, 100);
    LiveShape area(HX_ENTITY_AREA, hxtest::areaPoints({poly}));
    HxSimpleIntPoint p;
    ASSERT_EQ(HxsCalcAreaLabelPoint(area.get(), &p), 0) << "seed " << seed << " polygon " << i;
    const GeosGeometry g = hxtest::geosArea(ctx, {poly});
    const GeosGeometry gp(GEOSGeom_createPointFromXY_r(ctx, double(p.x), double(p.y)), hxtest::GeosDeleter{ctx});
    EXPECT_EQ(GEOSCovers_r(ctx, g.get(), gp.get()), 1) << "seed " << seed << " polygon " << i << ": " << p.x << ","
                                                        << p.y;
  }
}

}  // namespace
