// The unprojection: longitudes made continuous across the antimeridian
// (with the 360-degree replica for a geographic target), polar rings kept
// as they are, the whole-globe and world-box rules for a geographic source,
// and the thresholds taken in the unit of the points they test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hx_generate.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "memory_session.hpp"
#include "qv_coordsys.h"
#include "qv_geogtran.h"
#include "qv_point_drivers.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

#define GCS_GRADS                                                                                  \
  "GEOGCS[\"GCS_Grads\",DATUM[\"D_Grads\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"      \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Grad\",0.01570796326794897]]"
#define MERCATOR_AT_180                                                                           \
  ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0]," \
  "PARAMETER[\"Central_Meridian\",180.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]"
// The grads system's central meridian of 180 degrees is 200 grads.
#define MERCATOR_AT_200_GRADS                                                                     \
  ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0]," \
  "PARAMETER[\"Central_Meridian\",200.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]"

const char kMercator180[] = "PROJCS[\"M180\"," HX_GCS_WGS84 MERCATOR_AT_180;
const char kMercatorGrads[] = "PROJCS[\"MG\"," GCS_GRADS MERCATOR_AT_200_GRADS;
const char kMercator0[] =
    "PROJCS[\"M0\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";
const char kNorthPole[] =
    "PROJCS[\"NP\"," HX_GCS_WGS84
    ",PROJECTION[\"Stereographic_North_Pole\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",90.0],UNIT[\"Meter\",1.0]]";
// The grads system joined to WGS 84 by zero offsets: only units change.
const char kGradsToWgs84[] = "GEOGTRAN[\"G2W\"," GCS_GRADS "," HX_GCS_WGS84
                             ",METHOD[\"Geographic_2D_Offset\"],PARAMETER[\"Longitude_Offset\",0.0],"
                             "PARAMETER[\"Latitude_Offset\",0.0]]";

struct CoordsysDeleter {
  void operator()(qv_coordsys *cs) const { qv_coordsys_del(cs); }
};

struct Ref {
  HxCoordRef *ref = nullptr;
  Ref(const char *cs, double origin, double units) {
    EXPECT_EQ(HxCoordRefCreate(&ref), 0);
    EXPECT_EQ(HxCoordRefSetPrecision(ref, 64), 0);
    EXPECT_EQ(HxCoordRefSetXY(ref, origin, origin, units), 0);
    EXPECT_EQ(HxCoordRefSetByDescription(ref, cs), 0);
  }
  ~Ref() { HxCoordRefFree(ref); }
};

struct Owned {
  HxShape *shape = nullptr;
  explicit Owned(HxCoordRef *ref = nullptr) { EXPECT_EQ(HxShapeCreate(ref, &shape), 0); }
  ~Owned() { HxShapeFree(shape); }
};

// Degrees (or grads) projected by our own driver into a projected system.
std::vector<HxSimplePoint> projected(const char *pcsText, std::vector<HxSimplePoint> lonlat) {
  std::unique_ptr<qv_coordsys, CoordsysDeleter> pcs(qv_coordsys_from_string(pcsText));
  std::vector<double> xy;
  for (auto p : lonlat) xy.insert(xy.end(), {p.x, p.y});
  EXPECT_EQ(qv_geog_to_proj(pcs.get(), static_cast<int>(lonlat.size()), reinterpret_cast<double(*)[2]>(xy.data())),
            static_cast<int>(lonlat.size()));
  for (size_t i = 0; i < lonlat.size(); ++i) lonlat[i] = {xy[2 * i], xy[2 * i + 1]};
  return lonlat;
}

// The parts of a shape as world values.
std::vector<std::vector<HxSimplePoint>> parts(HxShape *shape) {
  std::vector<HxSimplePoint> all(static_cast<size_t>(shape->numPoints));
  EXPECT_EQ(HxsSimplePointsToPlane(shape->coordRef, shape->numPoints, 0, shape->points, nullptr, nullptr, all.data(),
                                   nullptr, nullptr),
            0);
  std::vector<std::vector<HxSimplePoint>> out(1);
  for (int i = 0; i < shape->numPoints; ++i) {
    if (HxsIsSeparator(&shape->points[i]))
      out.emplace_back();
    else
      out.back().push_back(all[static_cast<size_t>(i)]);
  }
  return out;
}

std::pair<double, double> lonRange(const std::vector<HxSimplePoint> &part) {
  auto [lo, hi] = std::minmax_element(part.begin(), part.end(),
                                      [](const HxSimplePoint &a, const HxSimplePoint &b) { return a.x < b.x; });
  return {lo->x, hi->x};
}

class Unproject : public hxtest::MemorySession {};

// A line across its projection's antimeridian comes back as one part past
// 180 degrees; a geographic target also gets the copy a turn to the west.
// The same in a source system in grads: the threshold and the half turn are
// taken in the unit of the shifted points (degrees).
TEST_F(Unproject, LineAcrossTheAntimeridianIsUnwrapped) {
  struct Case {
    const char *what, *source, *target, *gt;
    double turn;  // a half turn in the source's unit
    int parts;
  };
  const Case cases[] = {
      {"degrees, projected target", kMercator180, kMercator0, nullptr, 180, 1},
      {"degrees, geographic target", kMercator180, HX_GCS_WGS84, nullptr, 180, 2},
      {"grads to degrees, geographic target", kMercatorGrads, HX_GCS_WGS84, kGradsToWgs84, 200, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const double k = c.turn / 180;  // source units per degree
    Ref src(c.source, -4e7, 100), dst(c.target, -400, 1e9);
    const std::vector<HxSimplePoint> line =
        projected(c.source, {{170 * k, 10 * k}, {175 * k, 12 * k}, {-175 * k, 14 * k}, {-170 * k, 15 * k}});
    Owned a(src.ref), b;
    ASSERT_EQ(HxShapeGenerateLine(4, 1, nullptr, line.data(), nullptr, nullptr, a.shape), 0);
    qv_geogtran *gt = c.gt ? qv_geogtran_from_string(c.gt) : nullptr;
    ASSERT_EQ(S_ShapeProjectToGCS(a.shape, dst.ref, gt, gt ? HXS_DATUM_FORWARD : HXS_DATUM_NONE, b.shape), 0);
    qv_geogtran_del(gt);
    const auto got = parts(b.shape);
    ASSERT_EQ(static_cast<int>(got.size()), c.parts);
    auto [lo, hi] = lonRange(got[0]);
    EXPECT_NEAR(lo, 170, 1e-7);
    EXPECT_NEAR(hi, 190, 1e-7);
    if (c.parts == 2) {
      auto [rlo, rhi] = lonRange(got[1]);
      EXPECT_NEAR(rlo, -190, 1e-7);
      EXPECT_NEAR(rhi, -170, 1e-7);
    }
  }
}

// A ring round the pole crosses the antimeridian once and keeps its own
// longitudes (within a half turn), and reports no straddle.
TEST_F(Unproject, PolarRingKeepsItsLongitudes) {
  Ref src(kNorthPole, -4e7, 100);
  std::vector<HxSimplePoint> ring;
  for (int i = 0; i <= 36; ++i) ring.push_back({5.0 + 10 * i, 80});
  ring = projected(kNorthPole, ring);
  std::vector<double> out(2 * ring.size());
  int straddle = -1;
  ASSERT_EQ(S_GeoProjectAndGeoNormalize(src.ref, nullptr, HXS_DATUM_NONE, nullptr, HX_ENTITY_AREA,
                                        static_cast<int>(ring.size()), ring.data(),
                                        reinterpret_cast<double(*)[2]>(out.data()), &straddle),
            0);
  EXPECT_EQ(straddle, 0);
  for (size_t i = 0; i < ring.size(); ++i) {
    EXPECT_GE(out[2 * i], -180 - 1e-9) << i;
    EXPECT_LE(out[2 * i], 180 + 1e-9) << i;
    EXPECT_NEAR(out[2 * i + 1], 80, 1e-9) << i;
  }
  // The same points as a line are unwrapped past 180 degrees.
  ASSERT_EQ(S_GeoProjectAndGeoNormalize(src.ref, nullptr, HXS_DATUM_NONE, nullptr, HX_ENTITY_LINE,
                                        static_cast<int>(ring.size()), ring.data(),
                                        reinterpret_cast<double(*)[2]>(out.data()), &straddle),
            0);
  EXPECT_EQ(straddle, 2);
  EXPECT_NEAR(out[2 * (ring.size() - 1)], 365, 1e-9);
}

// A geographic source into a projected target: an area past the globe on
// every side is the whole horizon; past the poles, clipped to the globe;
// past the antimeridian, kept whole and moved by whole turns to put its
// middle within the half turn (in the source's own unit). Too wide for
// that, refused.
TEST_F(Unproject, GeographicSourceAgainstTheGlobe) {
  struct Case {
    const char *what, *source, *gt;
    int entity;
    double x0, y0, x1, y1;
    int rc;
    double wantX0, wantX1, wantY1;  // longitudes and top latitude of the result, degrees
  };
  const Case cases[] = {
      {"area past every side", HX_GCS_WGS84, nullptr, HX_ENTITY_AREA, -182, -92, 182, 92, HX_WHOLE_HORIZON, 0, 0, 0},
      {"area to 180 kept", HX_GCS_WGS84, nullptr, HX_ENTITY_AREA, -180, -80, 180, 80, 0, -180, 180, 80},
      {"line past the east kept", HX_GCS_WGS84, nullptr, HX_ENTITY_LINE, 100, 0, 185, 10, 0, 100, 185, 10},
      {"grads within the globe kept", GCS_GRADS, kGradsToWgs84, HX_ENTITY_LINE, -195, 0, 195, 10, 0, -175.5, 175.5, 9},
      {"line wholly past the east a turn back", HX_GCS_WGS84, nullptr, HX_ENTITY_LINE, 185, 0, 190, 10, 0, -175, -170,
       10},
      {"line two turns west", HX_GCS_WGS84, nullptr, HX_ENTITY_LINE, -640, 0, -620, 10, 0, 80, 100, 10},
      {"line past the pole clipped there", HX_GCS_WGS84, nullptr, HX_ENTITY_LINE, 10, 80, 20, 100, 0, 10, 15, 90},
      {"line wider than the working range", HX_GCS_WGS84, nullptr, HX_ENTITY_LINE, -600, 0, 600, 10,
       HX_E_COORD_OUT_OF_BOUNDS, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ref src(c.source, -1000, 1e9), dst(kMercator0, -4e7, 100);
    Owned a(src.ref), b;
    if (c.entity == HX_ENTITY_AREA) {
      const HxEnvelope env{c.x0, c.y0, c.x1, c.y1};
      ASSERT_EQ(HxShapeGenerateRectangle(&env, a.shape), 0);
    } else {
      const HxSimplePoint pts[] = {{c.x0, c.y0}, {c.x1, c.y1}};
      ASSERT_EQ(HxShapeGenerateLine(2, 1, nullptr, pts, nullptr, nullptr, a.shape), 0);
    }
    qv_geogtran *gt = c.gt ? qv_geogtran_from_string(c.gt) : nullptr;
    ASSERT_EQ(S_ShapeProjectToGCS(a.shape, dst.ref, gt, gt ? HXS_DATUM_FORWARD : HXS_DATUM_NONE, b.shape), c.rc);
    qv_geogtran_del(gt);
    if (c.rc != 0) continue;
    const auto got = parts(b.shape);
    ASSERT_EQ(got.size(), 1u);
    auto [lo, hi] = lonRange(got[0]);
    EXPECT_NEAR(lo, c.wantX0, 1e-7);
    EXPECT_NEAR(hi, c.wantX1, 1e-7);
    double top = -90;
    for (const HxSimplePoint &q : got[0]) top = std::fmax(top, q.y);
    EXPECT_NEAR(top, c.wantY1, 1e-7);
  }
}

}  // namespace
