// Geodesic buffers on WGS 84: circles, corridors and their antimeridian
// split, the buffer of points, lines and areas, the public buffer and
// distance in a named linear unit, and the memory of every path.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geographic_shapes.hpp"
#include "hx_coordref.h"
#include "hx_derive.h"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_geodesic_buffer.h"
#include "hxs_shape.h"
#include "hxs_verify.h"
#include "memory_session.hpp"
#include "world_points.hpp"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;
constexpr HxSimpleIntPoint kSep{-1, 0};

// WGS 84 in metres, degrees as the angular unit.
HxsGeodesicBufferParams wgs84(double distance, int n) {
  const double f = 1 / 298.257223563;
  return {distance, n, 6378137.0, f, f * (2 - f), kRad};
}

class GeodesicBuffer : public hxtest::MemorySession {
 protected:
  void TearDown() override {
    for (HxShape *s : shapes_) HxShapeFree(s);
    MemorySession::TearDown();
  }
  // A shape of world points in degrees; a point with x NaN separates parts.
  HxShape *shape(int entity, const std::vector<HxSimplePoint> &pts) {
    std::vector<HxSimpleIntPoint> sys;
    for (const HxSimplePoint &p : pts)
      sys.push_back(std::isnan(p.x) ? kSep : HxSimpleIntPoint{hxtest::degreesToSystem(p.x), hxtest::degreesToSystem(p.y)});
    HxShape *s = hxtest::geographicShape(entity, sys);
    shapes_.push_back(s);
    return s;
  }
  // A nil shape of the same reference.
  HxShape *output() {
    HxShape *s = shape(HX_ENTITY_NIL, {{0, 0}});
    s->numPoints = 0;
    return s;
  }
  static std::vector<HxSimplePoint> points(HxShape *s) { return hxtest::worldPoints(s); }
  static int parts(HxShape *s) {
    int p = 0, r = 0;
    EXPECT_EQ(HxShapeGetNumParts(s, &p, &r), 0);
    return p;
  }
  static double area(HxShape *s) {
    double a = -1;
    EXPECT_EQ(HxShapeGetAreaLU(s, nullptr, &a), 0);
    return a;
  }
  std::vector<HxShape *> &shapes() { return shapes_; }

 private:
  std::vector<HxShape *> shapes_;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST_F(GeodesicBuffer, CircleOfSixteenPointsNorthFirst) {
  HxShape *out = output();
  ASSERT_EQ(S_GeodesicBufferPoint(0, 0, wgs84(500000, 16), out), 0);
  EXPECT_EQ(out->entity & 0xff, HX_ENTITY_AREA);
  EXPECT_EQ(parts(out), 1);
  const std::vector<HxSimplePoint> p = points(out);
  ASSERT_EQ(p.size(), 17u);
  // Due north at the latitude GeodSolve gives for 500 km from (0, 0).
  bool north = false;
  for (const HxSimplePoint &q : p) north |= std::fabs(q.x) < 1e-8 && std::fabs(q.y - 4.52175323353737) < 1e-8;
  EXPECT_TRUE(north);
}

TEST_F(GeodesicBuffer, AntimeridianSplitsOrClosesOverThePole) {
  struct Case {
    double x, y, d;
    int parts;
    double poleLat;  // 0: no polar edge expected
  };
  const Case cases[] = {
      {179.5, 10, 200000, 2, 0},  // straddles 180: one part each side
      {0, 88, 500000, 1, 90},     // reaches over the north pole
      {30, -89, 300000, 1, -90},  // encircles the south pole
      {170, 10, 200000, 1, 0},    // clear of the antimeridian
  };
  for (const Case &c : cases) {
    HxShape *out = output();
    ASSERT_EQ(S_GeodesicBufferPoint(c.x, c.y, wgs84(c.d, 32), out), 0) << c.x << " " << c.y;
    EXPECT_EQ(parts(out), c.parts) << c.x << " " << c.y;
    int onAntimeridian = 0, atPole = 0;
    for (const HxSimplePoint &q : points(out)) {
      onAntimeridian += std::fabs(std::fabs(q.x) - 180) < 1e-9;
      atPole += c.poleLat != 0 && std::fabs(q.y - c.poleLat) < 1e-9;
      EXPECT_LE(std::fabs(q.x), 180 + 1e-9);
    }
    if (c.parts == 2 || c.poleLat != 0) {
      EXPECT_GE(onAntimeridian, 4) << c.x << " " << c.y;
    }
    if (c.poleLat != 0) {
      EXPECT_GE(atPole, 2) << c.x << " " << c.y;
    }
    if (c.parts == 1 && c.poleLat == 0) {
      EXPECT_EQ(onAntimeridian, 0);
    }
  }
}

// The largest corridor, every segment at its full 96 intermediate points,
// split across 180 degrees: the split writes the ring's points and six more.
TEST_F(GeodesicBuffer, LargestCorridorAcrossTheAntimeridian) {
  HxShape *out = output();
  ASSERT_EQ(S_GeodesicBufferLine(179.5, 0, -179.5, 0, wgs84(1000, 96), 1, nullptr, nullptr, out), 0);
  EXPECT_EQ(parts(out), 2);
  const std::vector<HxSimplePoint> p = points(out);
  // Two caps of 49, 2 x 96 intermediate points, and per part two
  // antimeridian points and a closing one.
  EXPECT_EQ(p.size(), 49u * 2 + 96 * 2 + 6);
  for (const HxSimplePoint &q : p) EXPECT_LE(std::fabs(q.x), 180 + 1e-9);
  HxShape *line = shape(HX_ENTITY_SIMPLE_LINE, {{179.5, 0}, {-179.5, 0}}), *buffered = output();
  ASSERT_EQ(HxsShapeGeodesicBuffer(line, wgs84(1000, 96), buffered), 0);
  EXPECT_EQ(parts(buffered), 2);
  // 2 km wide along 1 degree of the equator, and the two caps.
  const double want = 2 * 1000 * 111319.49079327357 + 3.14159265358979 * 1000 * 1000;
  EXPECT_NEAR(area(buffered), want, 0.01 * want);
}

// A valid area near the south pole whose top edge, redrawn along its
// geodesic, bows 0.098 degrees poleward, past the vertex 0.058 degrees below
// the straight edge: its buffer is a valid area for every distance (the
// area its geodesic edges enclose, untangled, and the corridor along them).
TEST_F(GeodesicBuffer, AreaWhoseGeodesicEdgeBowsPastAVertex) {
  const std::vector<HxSimplePoint> ring = {
      {0, -83.5}, {0, -83.7}, {10, -83.558}, {20, -83.7}, {20, -83.5}, {0, -83.5}};
  HxShape *in = shape(HX_ENTITY_AREA, ring);
  ASSERT_EQ(HxsShapeVerify(in), 0);
  double previous = 0;
  for (double d : {100.0, 1000.0, 20000.0}) {
    SCOPED_TRACE(d);
    HxShape *out = output();
    ASSERT_EQ(HxsShapeGeodesicBuffer(in, wgs84(d, 32), out), 0);
    EXPECT_EQ(out->entity & 0xff, HX_ENTITY_AREA);
    EXPECT_EQ(HxsShapeVerify(out), 0);
    EXPECT_GT(area(out), previous);  // a wider corridor, a larger buffer
    previous = area(out);
    // Grown by the distance north and south (a degree of latitude there is
    // 111.7 km).
    double south = 0, north = -90;
    for (const HxSimplePoint &q : points(out)) south = std::fmin(south, q.y), north = std::fmax(north, q.y);
    EXPECT_NEAR(south, -83.7 - d / 111700, 0.05 * d / 111700 + 1e-6);
    EXPECT_NEAR(north, -83.5 + d / 111700, 0.05 * d / 111700 + 1e-6);
  }
}

TEST_F(GeodesicBuffer, ThirdAntimeridianCrossingIsRefused) {
  // A ring zigzagging over 180 degrees three times (and closing a fourth).
  const double r[][2] = {{3.1, 0}, {-3.1, 0.01}, {3.1, 0.02}, {-3.1, 0.03}, {3.1, 0}};
  EXPECT_EQ(S_GenerateGeodesicBuffer(r, wgs84(1000, 8), 4, output()), HX_E_FALSE);
}

TEST_F(GeodesicBuffer, IntermediatePointsOfASegment) {
  const int n = 16, h = n / 2;
  struct Case {
    double x1, y1, x2, y2, d;
    int first, intermediates;
  };
  // A chord of a 10 km circle of 16 points is 3.93 km.
  const Case cases[] = {
      {10, 0, 10.02, 0, 10000, 1, 0},   // 2.2 km: shorter than a chord
      {10, 0, 10.1, 0, 10000, 1, 2},    // 11.13 km: ceil(2.83) - 1
      {0, 0, 90, 0, 10000, 1, n},       // very long: at most n
      {10, 0, 10.1, 0, 10000, 0, 2},    // continuation: no start cap
      {10, 5, 10, 5, 10000, 1, 0},      // zero length: a circle
  };
  for (const Case &c : cases) {
    HxShape *out = output();
    int m = -1;
    HxSimplePoint mid[96];
    ASSERT_EQ(S_GeodesicBufferLine(c.x1, c.y1, c.x2, c.y2, wgs84(c.d, n), c.first, &m, mid, out), 0) << c.x2;
    EXPECT_EQ(m, c.intermediates) << c.x2;
    const bool circle = c.x1 == c.x2 && c.y1 == c.y2;
    const size_t expected = circle ? n + 1 : (c.first ? h + 1 : 2) + 2 * m + (h + 1) + 1;
    EXPECT_EQ(points(out).size(), expected) << c.x2;
    // Intermediate points lie along the equator between the ends.
    for (int i = 0; i < m; ++i) {
      EXPECT_NEAR(mid[i].y, c.y1, 1e-9);
      EXPECT_NEAR(mid[i].x, c.x1 + (c.x2 - c.x1) * (i + 1) / (m + 1), 1e-9);
    }
  }
}

TEST_F(GeodesicBuffer, PointsLinesAndAreas) {
  const double d = 10000, L = 1113194.9079327357;  // 10 degrees of the equator
  const double cap = 3.14159265358979 * d * d, corridor = 2 * d * L + cap;
  struct Case {
    const char *name;
    int entity;
    std::vector<HxSimplePoint> pts;
    double distance;
    int parts;
    double area, tolerance;  // relative
  };
  const Case cases[] = {
      {"two points 1 km apart", HX_ENTITY_POINT, {{10, 0}, {10.009, 0}}, d, 1, cap + 2 * d * 1001.875, 0.01},
      {"two points far apart", HX_ENTITY_POINT, {{10, 0}, {20, 0}}, d, 2, 2 * cap, 0.01},
      {"one segment", HX_ENTITY_SIMPLE_LINE, {{10, 0}, {20, 0}}, d, 1, corridor, 0.01},
      {"three points", HX_ENTITY_LINE, {{10, 0}, {15, 0}, {20, 0}}, d, 1, corridor, 0.01},
      {"two parts", HX_ENTITY_LINE | HX_ENTITY_MULTIPART, {{10, 0}, {20, 0}, {kNaN, 0}, {10, 5}, {20, 5}}, d, 2,
       corridor + 2 * d * L * std::cos(5 * kRad) + cap, 0.01},
  };
  for (const Case &c : cases) {
    HxShape *in = shape(c.entity, c.pts), *out = output();
    ASSERT_EQ(HxsShapeGeodesicBuffer(in, wgs84(c.distance, 32), out), 0) << c.name;
    EXPECT_EQ(parts(out), c.parts) << c.name;
    EXPECT_NEAR(area(out), c.area, c.area * c.tolerance) << c.name;
    EXPECT_NE(HxCoordRefIsEqual(out->coordRef, in->coordRef), 0) << c.name;
  }
}

TEST_F(GeodesicBuffer, AreasGrowAndShrinkByTheCorridor) {
  const std::vector<HxSimplePoint> square = {{10, 0}, {11, 0}, {11, 1}, {10, 1}, {10, 0}};
  HxShape *in = shape(HX_ENTITY_AREA, square);
  const double a0 = area(in), side = 111000, d = 5000;
  HxShape *grown = output(), *shrunk = output(), *gone = output();
  ASSERT_EQ(HxsShapeGeodesicBuffer(in, wgs84(d, 16), grown), 0);
  ASSERT_EQ(HxsShapeGeodesicBuffer(in, wgs84(-d, 16), shrunk), 0);
  EXPECT_NEAR(area(grown), a0 + 4 * side * d + 3.14159 * d * d, 0.01 * a0);
  EXPECT_NEAR(area(shrunk), a0 - 4 * side * d + 4 * d * d, 0.01 * a0);
  // A square of 0.05 degrees (5.5 km) inside a 5 km corridor vanishes.
  const std::vector<HxSimplePoint> small = {{10, 0}, {10.05, 0}, {10.05, 0.05}, {10, 0.05}, {10, 0}};
  ASSERT_EQ(HxsShapeGeodesicBuffer(shape(HX_ENTITY_AREA, small), wgs84(-d, 16), gone), 0);
  EXPECT_EQ(gone->entity & 0xff, HX_ENTITY_NIL);
}

TEST_F(GeodesicBuffer, RefusedArgumentsLeaveTheOutputEmpty) {
  HxShape *line = shape(HX_ENTITY_SIMPLE_LINE, {{10, 0}, {20, 0}});
  struct Case {
    HxsGeodesicBufferParams p;
    int rc;
  };
  const Case cases[] = {
      {wgs84(0, 16), HX_E_INVALID_VALUE},  // the chord count divides by the distance
      {wgs84(kNaN, 16), HX_E_INVALID_VALUE},
      {wgs84(std::numeric_limits<double>::infinity(), 16), HX_E_INVALID_VALUE},
      {wgs84(1000, 100), HX_E_INVALID_VALUE},  // more than the working arrays hold
      {wgs84(1000, 94), HX_E_INVALID_VALUE},
      {wgs84(1000, 4), HX_E_INVALID_VALUE},
      {wgs84(1000, 8), HX_OK},
      {wgs84(1000, 96), HX_OK},
  };
  for (const Case &c : cases) {
    HxShape *out = output();
    ASSERT_EQ(HxsShapeGeodesicBuffer(line, wgs84(1000, 8), out), 0);
    EXPECT_EQ(HxsShapeGeodesicBuffer(line, c.p, out), c.rc) << c.p.distance << " " << c.p.pointsPerCircle;
    if (c.rc != HX_OK) {
      EXPECT_EQ(out->entity & 0xff, HX_ENTITY_NIL);
    }
    EXPECT_EQ(S_GeodesicBufferPoint(10, 0, c.p, output()), c.rc);
  }
  HxShape *out = output();
  EXPECT_EQ(HxsShapeGeodesicBuffer(output(), wgs84(1000, 8), out), HX_E_INVALID_ENTITY_TYPE);
  EXPECT_EQ(HxsShapeGeodesicBuffer(shape(3, {{10, 0}, {11, 0}}), wgs84(1000, 8), out), HX_E_INVALID_ENTITY_TYPE);
}

TEST_F(GeodesicBuffer, EveryAllocationFailureIsReportedWithNothingLeft) {
  HxShape *line = shape(HX_ENTITY_LINE, {{10, 0}, {10.3, 0}, {10.3, 0.3}});
  HxShape *area = shape(HX_ENTITY_AREA, {{10, 0}, {11, 0}, {11, 1}, {10, 1}, {10, 0}});
  // The area's densified edges outgrow their first room, so its sweep of
  // resizes reaches their growth.
  struct Sweep {
    HxShape *in;
    hxp_service service;
  };
  for (const Sweep &w : {Sweep{line, HXP_SVC_MEMORY_ALLOC}, Sweep{area, HXP_SVC_MEMORY_ALLOC},
                         Sweep{area, HXP_SVC_MEMORY_RESIZE}}) {
    HxShape *in = w.in, *out = output();
    const long long before = calls(w.service);
    ASSERT_EQ(HxsShapeGeodesicBuffer(in, wgs84(5000, 16), out), 0);
    const long long allocations = calls(w.service) - before;
    ASSERT_GT(allocations, 0);
    const int expected = out->numPoints;
    int refused = 0;
    for (long long nth = 1; nth <= allocations; ++nth) {
      // Each run starts from a fresh output, so that it allocates as the
      // first one did.
      HxShape *fresh = output();
      failNth(w.service, nth);
      const int rc = HxsShapeGeodesicBuffer(in, wgs84(5000, 16), fresh);
      hxp_fault_clear();
      // The overlay may get round a failed allocation; then the result is
      // the one of the run without failures.
      if (rc == HX_OK) {
        EXPECT_EQ(fresh->numPoints, expected) << nth;
        continue;
      }
      ++refused;
      EXPECT_EQ(rc, HX_E_NO_MEMORY) << nth;
      EXPECT_EQ(fresh->entity & 0xff, HX_ENTITY_NIL) << nth;
      EXPECT_EQ(fresh->numPoints, 0) << nth;
    }
    EXPECT_GT(refused, 0);
  }
}

TEST_F(GeodesicBuffer, BufferInALinearUnit) {
  HxShape *pt = shape(HX_ENTITY_POINT, {{10, 20}});
  HxShape *km = output(), *m = output();
  ASSERT_EQ(HxShapeGenerateBufferLU(pt, "Kilometer", 0.5, 16, 1000, km), 0);
  ASSERT_EQ(HxShapeGenerateBufferLU(pt, nullptr, 500, 16, 1000, m), 0);
  const std::vector<HxSimplePoint> a = points(km), b = points(m);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9);
    EXPECT_NEAR(a[i].y, b[i].y, 1e-9);
  }
  struct Case {
    const char *unit;
    int n, rc;
  };
  const Case cases[] = {{nullptr, 100, HX_E_INVALID_VALUE}, {nullptr, 94, HX_E_INVALID_VALUE},
                        {nullptr, 4, HX_E_INVALID_VALUE},   {nullptr, 8, HX_OK},
                        {nullptr, 96, HX_OK},               {"Degree", 16, HX_E_INVALID_LINEAR_UNIT},
                        {"No_Such_Unit", 16, HX_E_INVALID_LINEAR_UNIT}};
  for (const Case &c : cases)
    EXPECT_EQ(HxShapeGenerateBufferLU(pt, c.unit, 500, c.n, 1000, output()), c.rc) << (c.unit ? c.unit : "") << c.n;
  EXPECT_EQ(HxShapeGenerateBufferLU(pt, nullptr, 500, 16, 0, output()), HX_E_INVALID_VALUE);

  // Without a coordinate system, and planar on a projected one in feet.
  HxShape *plain = nullptr;
  HxCoordRef ref;
  MoxActivateCoordRef(&ref);
  HxCoordRefSetXY(&ref, 0, 0, 1000);
  ASSERT_EQ(HxShapeCreate(&ref, &plain), 0);
  shapes().push_back(plain);
  ASSERT_EQ(HxShapeAllocate(plain, 1, 0, 0), 0);
  plain->points[0] = {500000, 500000};
  plain->numPoints = 1;
  plain->entity = HX_ENTITY_POINT;
  EXPECT_EQ(HxShapeGenerateBufferLU(plain, nullptr, 10, 16, 1000, output()), HX_E_INVALID_COORDREF);
  const std::string utm(kUtm31);
  const std::string feet = std::string(utm).replace(utm.rfind("UNIT[\"Meter\",1.0]"), 17, "UNIT[\"Foot\",0.3048]");
  ASSERT_EQ(HxCoordRefSetByDescription(plain->coordRef, feet.c_str()), 0);
  HxShape *planar = output(), *direct = output();
  // 3.048 m is 10 feet of the system.
  ASSERT_EQ(HxShapeGenerateBufferLU(plain, "Meter", 3.048, 16, 1000, planar), 0);
  ASSERT_EQ(HxShapeGenerateBufferEx(plain, 10, 16, 1000, direct), 0);
  EXPECT_EQ(planar->numPoints, direct->numPoints);
  double pa = 0, da = 0;
  ASSERT_EQ(HxShapeGetArea(planar, 0, &pa), 0);
  ASSERT_EQ(HxShapeGetArea(direct, 0, &da), 0);
  EXPECT_NEAR(pa, da, 1e-9 * da);
}

TEST_F(GeodesicBuffer, DistanceAreaAndLengthInANamedUnit) {
  // 10 degrees of the equator on WGS 84 (GeodSolve).
  const double L = 1113194.9079327357;
  HxShape *a = shape(HX_ENTITY_POINT, {{10, 0}}), *b = shape(HX_ENTITY_POINT, {{20, 0}});
  HxShape *line = shape(HX_ENTITY_SIMPLE_LINE, {{10, 0}, {20, 0}});
  struct Case {
    const char *unit;
    int rc;
    double perUnit;
  };
  const Case cases[] = {{nullptr, 0, 1}, {"Meter", 0, 1}, {"Foot", 0, 0.3048},
                        {"Degree", HX_E_INVALID_LINEAR_UNIT, 0}, {"No_Such_Unit", HX_E_INVALID_LINEAR_UNIT, 0}};
  for (const Case &c : cases) {
    double d = -1, len = -1;
    EXPECT_EQ(HxShapeCalculateDistanceLU(a, b, c.unit, &d, 0), c.rc) << (c.unit ? c.unit : "");
    EXPECT_EQ(HxShapeGetLengthLU(line, c.unit, &len), c.rc) << (c.unit ? c.unit : "");
    if (c.rc != 0) continue;
    EXPECT_NEAR(d, L / c.perUnit, 1e-6);
    EXPECT_NEAR(len, L / c.perUnit, 1e-6);
  }
  double sqm = 0, sqft = 0;
  HxShape *sq = shape(HX_ENTITY_AREA, {{10, 0}, {11, 0}, {11, 1}, {10, 1}, {10, 0}});
  ASSERT_EQ(HxShapeGetAreaLU(sq, nullptr, &sqm), 0);
  ASSERT_EQ(HxShapeGetAreaLU(sq, "Foot", &sqft), 0);
  EXPECT_NEAR(sqft, sqm / (0.3048 * 0.3048), 1e-6 * sqft);
  double d = -1;
  EXPECT_EQ(HxShapeCalculateDistanceLU(a, b, nullptr, nullptr, 0), HX_E_NULL_ARGUMENT);
  EXPECT_EQ(HxShapeCalculateDistanceLU(a, output(), nullptr, &d, 0), 0);
  EXPECT_EQ(d, 0);
  EXPECT_EQ(HxShapeCalculateDistanceLU(a, shape(3, {{10, 0}}), nullptr, &d, 0), HX_E_INVALID_ENTITY_TYPE);
}

}  // namespace
