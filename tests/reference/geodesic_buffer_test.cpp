// Geodesic buffer rings against GeographicLib on WGS 84: circle and cap
// vertices from Geodesic::Direct at the same centre and azimuth, corridor
// side points at the buffer distance from their intermediate geodesic
// points (Geodesic::Inverse), and every result valid by GEOSisValid.
#include <GeographicLib/Geodesic.hpp>
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include "geographic_shapes.hpp"
#include "geos_overlay.hpp"
#include "geos_shapes.hpp"
#include "hx_shape.h"
#include "hx_status.h"
#include "hxs_geodesic_buffer.h"
#include "memory_session.hpp"
#include "world_points.hpp"

namespace {

using GeographicLib::Geodesic;

constexpr double kRad = 3.14159265358979323846 / 180;
// 1 mm plus the resolution of the system grid (1e-9 degree, 0.11 mm).
constexpr double kTolerance = 1e-3 + 1.2e-4;
constexpr unsigned kSeed = 76;

HxsGeodesicBufferParams wgs84(double distance, int n) {
  const double f = 1 / 298.257223563;
  return {distance, n, 6378137.0, f, f * (2 - f), kRad};
}

class GeodesicBufferReference : public hxtest::MemorySession {
 protected:
  const Geodesic &g = Geodesic::WGS84();
  hxtest::GeosContext geos;

  HxShape *fresh() {
    HxShape *s = hxtest::geographicShape(HX_ENTITY_NIL, {{0, 0}});
    s->numPoints = 0;
    return s;
  }
  static std::vector<HxSimplePoint> points(HxShape *s) { return hxtest::worldPoints(s); }
  // The distance from (lon, lat) to the nearest vertex of the result.
  double nearest(const std::vector<HxSimplePoint> &pts, double lon, double lat) const {
    double best = std::numeric_limits<double>::infinity();
    for (const HxSimplePoint &p : pts) {
      double s = 0;
      g.Inverse(lat, lon, p.y, p.x, s);
      best = std::min(best, s);
    }
    return best;
  }
  void expectValid(HxShape *s, const char *what) {
    hxtest::GeosGeometry geom = hxtest::geosArea(geos.get(), hxtest::polygonsOf(s));
    ASSERT_TRUE(geom);
    EXPECT_EQ(GEOSisValid_r(geos.get(), geom.get()), 1) << what;
  }
};

TEST_F(GeodesicBufferReference, CircleVerticesMatchDirectWithin1mm_200Circles) {
  std::mt19937 rng(kSeed);
  std::printf("seed %u\n", kSeed);
  std::uniform_real_distribution<double> lon(-170, 170), lat(-75, 75), dist(100, 800000);
  const int sizes[] = {8, 16, 32, 96};
  for (int k = 0; k < 200; ++k) {
    const double x = lon(rng), y = lat(rng), d = dist(rng);
    const int n = sizes[k % 4];
    HxShape *out = fresh();
    ASSERT_EQ(S_GeodesicBufferPoint(x, y, wgs84(d, n), out), 0) << x << " " << y << " " << d;
    const std::vector<HxSimplePoint> pts = points(out);
    for (int i = 0; i < n; ++i) {
      double lat2 = 0, lon2 = 0;
      g.Direct(y, x, -360.0 * i / n, d, lat2, lon2);
      EXPECT_LT(nearest(pts, lon2, lat2), kTolerance) << x << " " << y << " " << d << " vertex " << i;
    }
    expectValid(out, "circle");
    HxShapeFree(out);
  }
}

TEST_F(GeodesicBufferReference, CorridorCapsAndSidesWithin1mm_100Segments) {
  std::mt19937 rng(kSeed + 1);
  std::printf("seed %u\n", kSeed + 1);
  std::uniform_real_distribution<double> lon(-60, 60), lat(-60, 60), step(-15, 15), dist(1000, 200000);
  const int n = 32, h = n / 2;
  for (int k = 0; k < 100; ++k) {
    const double x1 = lon(rng), y1 = lat(rng), x2 = x1 + step(rng), y2 = std::clamp(y1 + step(rng), -70.0, 70.0);
    const double d = dist(rng);
    HxShape *out = fresh();
    int m = 0;
    HxSimplePoint mid[96];
    ASSERT_EQ(S_GeodesicBufferLine(x1, y1, x2, y2, wgs84(d, n), 1, &m, mid, out), 0) << k;
    const std::vector<HxSimplePoint> pts = points(out);
    double s12 = 0, az1 = 0, az2 = 0;
    g.Inverse(y1, x1, y2, x2, s12, az1, az2);
    // GeographicLib's az2 is the forward azimuth at the end; back is + 180.
    const double back2 = az2 + 180;
    for (int j = 0; j <= h; ++j) {
      double la = 0, lo = 0;
      g.Direct(y1, x1, az1 - 90 - 180.0 * j / h, d, la, lo);
      EXPECT_LT(nearest(pts, lo, la), kTolerance) << k << " start cap " << j;
      g.Direct(y2, x2, back2 - 90 - 180.0 * j / h, d, la, lo);
      EXPECT_LT(nearest(pts, lo, la), kTolerance) << k << " end cap " << j;
    }
    // The intermediate points on the geodesic, equally spaced.
    EXPECT_EQ(m, std::min(n, static_cast<int>(std::ceil(s12 * n / (2 * 3.14159265358979323846 * d))) - 1)) << k;
    for (int i = 0; i < m; ++i) {
      double la = 0, lo = 0;
      g.Direct(y1, x1, az1, s12 * (i + 1) / (m + 1), la, lo);
      double off = 0;
      g.Inverse(la, lo, mid[i].y, mid[i].x, off);
      EXPECT_LT(off, kTolerance) << k << " intermediate " << i;
    }
    // Every vertex lies at d from an end or from an intermediate point, and
    // each intermediate point has a side point at d on either hand.
    for (const HxSimplePoint &p : pts) {
      double best = std::numeric_limits<double>::infinity(), s = 0;
      g.Inverse(y1, x1, p.y, p.x, s);
      best = std::min(best, std::fabs(s - d));
      g.Inverse(y2, x2, p.y, p.x, s);
      best = std::min(best, std::fabs(s - d));
      for (int i = 0; i < m; ++i) {
        g.Inverse(mid[i].y, mid[i].x, p.y, p.x, s);
        best = std::min(best, std::fabs(s - d));
      }
      EXPECT_LT(best, kTolerance) << k;
    }
    for (int i = 0; i < m; ++i) {
      double sBack = 0, azStart = 0, azHere = 0;
      g.Inverse(y1, x1, mid[i].y, mid[i].x, sBack, azStart, azHere);
      for (double side : {-90.0, 90.0}) {
        double la = 0, lo = 0;
        g.Direct(mid[i].y, mid[i].x, azHere + 180 + side, d, la, lo);
        EXPECT_LT(nearest(pts, lo, la), kTolerance) << k << " side " << i << " " << side;
      }
    }
    expectValid(out, "corridor");
    HxShapeFree(out);
  }
}

TEST_F(GeodesicBufferReference, AntimeridianAndPolarRingsAreValid) {
  struct Case {
    double x, y, d;
  };
  const Case cases[] = {{179.5, 10, 200000}, {-179.9, -30, 50000}, {0, 88, 500000}, {120, -87, 400000}};
  for (const Case &c : cases) {
    HxShape *out = fresh();
    ASSERT_EQ(S_GeodesicBufferPoint(c.x, c.y, wgs84(c.d, 64), out), 0);
    expectValid(out, "split circle");
    // The circle's own vertices are still where Direct puts them.
    const std::vector<HxSimplePoint> pts = points(out);
    for (int i = 0; i < 64; ++i) {
      double la = 0, lo = 0;
      g.Direct(c.y, c.x, -360.0 * i / 64, c.d, la, lo);
      EXPECT_LT(nearest(pts, lo, la), kTolerance) << c.x << " " << c.y << " " << i;
    }
    HxShapeFree(out);
  }
}

}  // namespace
