// The clips of a shape to its projected horizon and to a geographic horizon:
// which entries survive and how many overlays they cost, the envelope and
// union roads, horizons of mixed flags, the lowered false origin, the world
// box of a geographic system in its own unit, generated horizons end to
// end, and every allocation failure. Every test ends with no block left.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "horizon_shapes.hpp"
#include "hx_operations.h"
#include "hx_shape_edit.h"
#include "hx_status.h"
#include "hxs_parts.h"
#include "hxs_shape.h"
#include "memory_session.hpp"
#include "qv_horizon.h"
#include "qv_projcs.h"
#include "shape/src/reproject/reproject_internal.hpp"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::box;
using hxtest::Grid;
using hxtest::HandHorizon;
using hxtest::worldShape;

constexpr double kDeg = 0.0174532925199433;
constexpr double kPi = std::numbers::pi;
// The world horizon of a geographic system in degrees.
constexpr double kWorldX = 179.9999885408441;

#define HX_GCS_WGS84_IN(unit)                                                                      \
  "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]," \
  "PRIMEM[\"Greenwich\",0.0],UNIT[" unit "]]"

constexpr const char kMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";

class HorizonClip : public hxtest::MemorySession {
 protected:
  void TearDown() override {
    HxShapeFree(out);
    hxtest::MemorySession::TearDown();
  }
  void SetUp() override {
    hxtest::MemorySession::SetUp();
    ASSERT_EQ(HxShapeCreate(nullptr, &out), HX_OK);
  }
  HxShape *out = nullptr;
};

double areaOf(HxShape *s) {
  double a = -1;
  EXPECT_EQ(HxShapeGetArea(s, 0, &a), HX_OK);
  return a;
}
HxEnvelope extentOf(HxShape *s) {
  HxEnvelope e{};
  EXPECT_EQ(HxShapeGetExtent(s, 0, &e), HX_OK);
  return e;
}
int partsOf(HxShape *s) {
  int parts = 0;
  EXPECT_EQ(HxShapeGetNumParts(s, &parts, nullptr), HX_OK);
  return parts;
}

struct Owned {
  HxShape *s;
  explicit Owned(HxShape *shape) : s(shape) { EXPECT_NE(s, nullptr); }
  ~Owned() { HxShapeFree(s); }
};

// A geographic-system world envelope with both copies, in degrees.
HandHorizon worldHorizon() {
  HandHorizon h;
  h.envelope(1, QV_HORIZON_REPLICATE_BOTH, -kWorldX, -90, kWorldX, 90);
  return h;
}

const Grid kDegrees{nullptr, -400, -400, 1e9};

TEST_F(HorizonClip, ShapeInsideTheWorldMeetsOneEntryAndOneOverlay) {
  struct Case {
    int entity;
    std::vector<HxSimplePoint> pts;
  };
  const Case cases[] = {
      {2, {{-100, -10}, {20, 30}, {150, -60}}},
      {1, {{-100, -10}, {20, 30}}},
      {8, box(-100, -10, 150, 60)},
  };
  for (const Case &c : cases) {
    HandHorizon h = worldHorizon();
    Owned s(worldShape(kDegrees, c.entity, c.pts));
    const long long before = hxs::reproject::horizonOverlayCalls();
    ASSERT_EQ(S_ClipShapeToHorizon(s.s, out, h.get(), kDeg, 1), HX_OK) << c.entity;
    EXPECT_EQ(hxs::reproject::horizonOverlayCalls() - before, 1) << c.entity;
    if (c.entity == 8) {
      EXPECT_NEAR(areaOf(out), 250.0 * 70.0, 1e-6);
      EXPECT_NE(s.s->flags & HX_SHAPE_POINTS_GENERATED, 0) << "the stricter sliver ratio was asked for";
    } else {
      EXPECT_EQ(HxShapeIsEqual(out, s.s), 1) << c.entity;
    }
  }
}

TEST_F(HorizonClip, ShapeAcrossTheAntimeridianIsCutByTheUnionOfTheEntryAndItsCopy) {
  for (int entity : {2, 8}) {
    HandHorizon h = worldHorizon();
    const std::vector<HxSimplePoint> pts =
        entity == 8 ? box(170, -10, 190, 10) : std::vector<HxSimplePoint>{{170, 0}, {190, 5}};
    Owned s(worldShape(kDegrees, entity, pts));
    const long long before = hxs::reproject::horizonOverlayCalls();
    ASSERT_EQ(S_ClipShapeToHorizon(s.s, out, h.get(), kDeg, 1), HX_OK);
    EXPECT_EQ(hxs::reproject::horizonOverlayCalls() - before, 2) << "one union, one intersection";
    EXPECT_EQ(partsOf(out), 2) << entity;
    const HxEnvelope e = extentOf(out);
    EXPECT_NEAR(e.xmin, 170, 1e-9);
    EXPECT_NEAR(e.xmax, 190, 1e-9);
    // Nothing of the strip between the world envelope and its east copy.
    std::vector<HxSimplePoint> p(static_cast<size_t>(out->numPoints));
    ASSERT_EQ(HxShapeGetAllPoints(out, 1, nullptr, nullptr, p.data(), nullptr, nullptr), HX_OK);
    int n = 0;
    ASSERT_EQ(HxShapeGetNumPoints(out, 0, 0, &n), HX_OK);
    for (int i = 0; i < n; ++i) EXPECT_FALSE(p[i].x > kWorldX + 1e-9 && p[i].x < 360 - kWorldX - 1e-9) << p[i].x;
    if (entity == 8) {
      EXPECT_NEAR(areaOf(out), 400 - 20 * (360 - 2 * kWorldX), 1e-6);
    }
  }
}

// An area with Z and M cut by a horizon edge keeps them: its own vertices
// keep their values, the vertices the cut makes on its edges get them
// interpolated along the edge (M missing where an end of the edge lacks
// it), and horizon vertices inside the area take the nearest edge's.
TEST_F(HorizonClip, AreasKeepTheirZAndMInterpolatedOnNewVertices) {
  HandHorizon h;
  h.envelope(1, QV_HORIZON_REPLICATE_NONE, 0, -90, 90, 90);
  Owned s(worldShape(kDegrees, 8, box(-5, 0, 5, 4)));
  ASSERT_EQ(HxsShapeAllocate(s.s, s.s->numPoints, 1, 1), HX_OK);
  auto degreesOf = [](int64_t v) { return static_cast<double>(v) / 1e9 - 400; };
  for (int i = 0; i < s.s->numPoints; ++i) {
    const double x = degreesOf(s.s->points[i].x), y = degreesOf(s.s->points[i].y);
    s.s->z[i] = std::llround(1000 + 100 * x);  // Z and M grow eastward
    s.s->m[i] = x == -5 && y == 4 ? -1 : std::llround(500 + 10 * x);
  }
  ASSERT_EQ(S_ClipShapeToHorizon(s.s, out, h.get(), kDeg, 1), HX_OK);
  ASSERT_NE(out->z, nullptr);
  ASSERT_NE(out->m, nullptr);
  EXPECT_NEAR(areaOf(out), 5.0 * 4.0, 1e-6);
  int cut = 0;
  for (int i = 0; i < out->numPoints; ++i) {
    if (HxsIsSeparator(&out->points[i])) continue;
    const double x = degreesOf(out->points[i].x), y = degreesOf(out->points[i].y);
    SCOPED_TRACE(testing::Message() << "vertex (" << x << ", " << y << ")");
    EXPECT_EQ(out->z[i], std::llround(1000 + 100 * x));
    if (std::fabs(x) < 1e-9 && std::fabs(y) < 1e-9) {
      ++cut;
      EXPECT_EQ(out->m[i], 500);  // on the south edge
    }
    if (std::fabs(x) < 1e-9 && std::fabs(y - 4) < 1e-9) {
      ++cut;
      EXPECT_EQ(out->m[i], -1);  // on the north edge, whose west end has none
    }
    if (std::fabs(x - 5) < 1e-9) {
      EXPECT_EQ(out->m[i], 550);  // the area's own vertices
    }
  }
  EXPECT_GE(cut, 2);
}

TEST_F(HorizonClip, ShapeMissingEveryPart) {
  Owned s(worldShape(kDegrees, 8, box(20, 20, 30, 30)));
  HandHorizon inclusive, cutAway;
  inclusive.envelope(1, 0, 0, 0, 10, 10).polygon(1, box(40, 40, 50, 50));
  cutAway.polygon(0, box(0, 0, 10, 10)).envelope(0, 0, 40, 40, 50, 50);
  const long long before = hxs::reproject::horizonOverlayCalls();
  ASSERT_EQ(S_ClipShapeToHorizon(s.s, out, inclusive.get(), kDeg, 1), HX_OK);
  EXPECT_EQ(HxShapeIsNil(out), 1) << "wholly outside the valid area";
  ASSERT_EQ(S_ClipShapeToHorizon(s.s, out, cutAway.get(), kDeg, 1), HX_OK);
  EXPECT_EQ(HxShapeIsEqual(out, s.s), 1) << "clear of every area cut away";
  EXPECT_EQ(hxs::reproject::horizonOverlayCalls(), before);
}

// Hand-built projected horizons around a 100 x 100 square: which entries
// the envelopes take away and what the cut leaves.
TEST_F(HorizonClip, ContainmentRemovalAndTheUnionRoadKeepEachEntrysFlag) {
  struct Case {
    const char *name;
    std::function<void(HandHorizon &)> build;
    double area;
    int overlays;
  };
  const Case cases[] = {
      {"inclusive polygon inside an inclusive envelope",
       [](HandHorizon &h) { h.envelope(1, 0, -50, -50, 50, 150).polygon(1, box(10, 10, 20, 20)); }, 5000, 1},
      {"cut-away polygon inside an inclusive envelope",
       [](HandHorizon &h) { h.envelope(1, 0, -50, -50, 50, 150).polygon(0, box(10, 10, 20, 20)); }, 4900, 2},
      {"two inclusive envelopes less a cut-away polygon",
       [](HandHorizon &h) {
         h.envelope(1, 0, -50, -50, 50, 150).envelope(1, 0, 40, -50, 150, 150).polygon(0, box(60, 60, 70, 70));
       },
       9900, 3},
      {"only cut-away parts",
       [](HandHorizon &h) { h.envelope(0, 0, -10, -10, 10, 10).polygon(0, box(50, 50, 60, 60)); }, 10000 - 100 - 100,
       2},
      {"a cut-away envelope takes away a cut-away polygon inside it",
       [](HandHorizon &h) { h.envelope(0, 0, 40, 40, 60, 60).polygon(0, box(45, 45, 50, 50)); }, 10000 - 400, 1},
  };
  const Grid grid{nullptr, -1000, -1000, 1000};
  for (const Case &c : cases) {
    HandHorizon h;
    c.build(h);
    Owned s(worldShape(grid, 8, box(0, 0, 100, 100)));
    const long long before = hxs::reproject::horizonOverlayCalls();
    ASSERT_EQ(S_ClipShapeToHorizon(s.s, out, h.get(), 0, 0), HX_OK) << c.name;
    EXPECT_NEAR(areaOf(out), c.area, 1e-6) << c.name;
    EXPECT_EQ(hxs::reproject::horizonOverlayCalls() - before, c.overlays) << c.name;
    EXPECT_EQ(s.s->flags & HX_SHAPE_POINTS_GENERATED, 0) << "the projected clip sets no flag";
  }
}

TEST_F(HorizonClip, ProjectedClipWorksOnALoweredCopyOfTheShape) {
  HandHorizon h;
  h.envelope(1, 0, -10.5, -3.2, 50, 50);
  const Grid grid{nullptr, 0, 0, 1000};
  Owned line(worldShape(grid, 2, {{1, 5}, {60, 5}}));
  Owned area(worldShape(grid, 8, box(1, 1, 60, 40)));
  ASSERT_EQ(S_ClipShapeToHorizon(line.s, out, h.get(), 0, 0), HX_OK);
  EXPECT_EQ(out->coordRef->falseX, -11);
  EXPECT_EQ(out->coordRef->falseY, -4);
  EXPECT_EQ(line.s->coordRef->falseX, 0) << "the caller's shape keeps its grid";
  HxEnvelope e = extentOf(out);
  EXPECT_NEAR(e.xmin, 1, 1e-9);
  EXPECT_NEAR(e.xmax, 50, 1e-9);
  ASSERT_EQ(S_ClipShapeToHorizon(area.s, out, h.get(), 0, 0), HX_OK);
  EXPECT_EQ(out->coordRef->falseX, -11);
  EXPECT_NEAR(areaOf(out), 49.0 * 39.0, 1e-6);
  // A UTM point and line under an origin above the zone's southern edge:
  // whichever road cuts them, they come out on the lowered grid with their
  // world values.
  const Grid utm{kUtm31, -5123200, -5123200, 10000};
  for (const auto &pts : {std::vector<HxSimplePoint>{{452314.8912, 5410984.8876}},
                          std::vector<HxSimplePoint>{{452314.8912, 5410984.8876}, {452400, 5411000}}}) {
    Owned s(worldShape(utm, pts.size() == 1 ? 1 : 2, pts));
    ASSERT_EQ(S_ClipProjectedToHorizon(s.s, out), HX_OK);
    e = extentOf(out);
    EXPECT_NEAR(e.xmin, 452314.8912, 1e-4) << pts.size();
    EXPECT_NEAR(e.ymin, 5410984.8876, 1e-4) << pts.size();
  }
  // The geographic way never lowers: the horizon's corner is off the grid.
  EXPECT_EQ(S_ClipShapeToHorizon(line.s, out, h.get(), kDeg, 1), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(HxShapeIsNil(out), 1);
}

// The world box of a geographic system: its lower corner at the false
// origin or at -180, -90 degrees, whichever is higher, in the system's own
// unit (a radian or grad system too).
TEST_F(HorizonClip, GeographicSystemIsClippedToTheWorldBoxInItsUnit) {
  struct Case {
    const char *cs;
    double falseOrigin, units;
    int entity;
    std::vector<HxSimplePoint> pts;
    HxEnvelope want;
  };
  const double h = kPi / 2;
  const Case cases[] = {
      {HX_GCS_WGS84, -400, 1e6, 8, box(-200, -100, 200, 100), {-180, -90, 180, 90}},
      {HX_GCS_WGS84, 0, 1e6, 8, box(0, 0, 200, 100), {0, 0, 180, 90}},
      {HX_GCS_WGS84, 0, 1e6, 2, {{5, 5}, {200, 5}}, {5, 5, 180, 5}},
      {HX_GCS_WGS84_IN("\"Radian\",1.0"), -3.2, 1e8, 8, box(-3.1, -1.6, 3.5, 1.6), {-3.1, -h, kPi, h}},
      {HX_GCS_WGS84_IN("\"Radian\",1.0"), -3.2, 1e8, 2, {{-3.1, 0}, {3.5, 0}}, {-3.1, 0, kPi, 0}},
      {HX_GCS_WGS84_IN("\"Grad\",0.01570796326794897"), -400, 1e6, 8, box(-300, -150, 300, 150), {-200, -100, 200, 100}},
  };
  for (const Case &c : cases) {
    Owned s(worldShape({c.cs, c.falseOrigin, c.falseOrigin, c.units}, c.entity, c.pts));
    ASSERT_EQ(S_ClipGeographicToHorizon(s.s, out), HX_OK) << c.cs;
    const HxEnvelope e = extentOf(out);
    const double tol = 2 / c.units;
    EXPECT_NEAR(e.xmin, c.want.xmin, tol) << c.cs << " " << c.falseOrigin;
    EXPECT_NEAR(e.ymin, c.want.ymin, tol) << c.cs;
    EXPECT_NEAR(e.xmax, c.want.xmax, tol) << c.cs;
    EXPECT_NEAR(e.ymax, c.want.ymax, tol) << c.cs;
    if (c.entity == 8) {
      EXPECT_NEAR(areaOf(out), (c.want.xmax - c.want.xmin) * (c.want.ymax - c.want.ymin), 1e-6 * areaOf(out));
    }
    EXPECT_TRUE(HxCoordRefIsEqual(out->coordRef, s.s->coordRef));
  }
}

// Generated horizons: UTM zone 31 (its geographic band 45 degrees either
// side of 3 E) and world Mercator (latitude-limited).
TEST_F(HorizonClip, GeneratedHorizonsCutWhereTheyEnd) {
  // The line along 10 N leaves the band at 48 E.
  Owned utm(worldShape({kUtm31, -400, -400, 1e7}, 2, {{0, 10}, {70, 10}}));
  ASSERT_EQ(S_ClipGeographicToHorizon(utm.s, out), HX_OK);
  HxEnvelope e = extentOf(out);
  EXPECT_NEAR(e.xmin, 0, 1e-6);
  EXPECT_NEAR(e.xmax, 48, 1e-6);

  // A meridian from the equator to 89.9 N stops where the Mercator horizon does.
  Owned merc(worldShape({kMercator, -400, -400, 1e7}, 2, {{10, 0}, {10, 89.9}}));
  qv_horizon *hz = qv_generate_horizon(merc.s->coordRef->coordsys);
  ASSERT_NE(hz, nullptr);
  double ymax = -90;
  for (int i = 0; i < hz->npts; ++i) ymax = std::fmax(ymax, hz->points[i][1]);
  qv_horizon_del(hz);
  ASSERT_LT(ymax, 89.9);
  ASSERT_GT(ymax, 80);
  ASSERT_EQ(S_ClipGeographicToHorizon(merc.s, out), HX_OK);
  e = extentOf(out);
  EXPECT_NEAR(e.ymax, ymax, 1e-6);

  // UTM metres: a line from the zone's centre far to the east is cut at
  // the projected band's edge, on a grid whose origin lay above it.
  Owned pcs(worldShape({kUtm31, 0, 0, 100}, 2, {{500000, 1000000}, {9e6, 1000000}}));
  hz = qv_horizon_pcs_generate(pcs.s->coordRef->coordsys);
  ASSERT_NE(hz, nullptr);
  double xmin = INFINITY;
  for (int i = 0; i < hz->npts; ++i) xmin = std::fmin(xmin, hz->points[i][0]);
  qv_horizon_del(hz);
  ASSERT_LT(xmin, 0);
  ASSERT_EQ(S_ClipProjectedToHorizon(pcs.s, out), HX_OK);
  EXPECT_EQ(out->coordRef->falseX, -std::ceil(-xmin));
  e = extentOf(out);
  EXPECT_NEAR(e.xmin, 500000, 1e-2);
  EXPECT_LT(e.xmax, 9e6);
  EXPECT_GT(e.xmax, 4e6);
}

TEST_F(HorizonClip, MissingHorizonAndBadArgumentsLeaveTheOutputEmpty) {
  Owned s(worldShape({HX_GCS_WGS84, -400, -400, 1e6}, 2, {{0, 0}, {10, 10}}));
  Owned bare(worldShape({nullptr, -400, -400, 1e6}, 2, {{0, 0}, {10, 10}}));
  ASSERT_EQ(HxShapeDuplicate(s.s, out), HX_OK);
  EXPECT_EQ(S_ClipProjectedToHorizon(s.s, out), HX_E_NO_MEMORY) << "a geographic system has no projected horizon";
  EXPECT_EQ(HxShapeIsNil(out), 1);
  ASSERT_EQ(HxShapeDuplicate(s.s, out), HX_OK);
  EXPECT_EQ(S_ClipGeographicToHorizon(bare.s, out), HX_E_NO_MEMORY) << "no system, no horizon";
  EXPECT_EQ(HxShapeIsNil(out), 1);
  EXPECT_EQ(S_ClipShapeToHorizon(s.s, out, nullptr, kDeg, 1), HX_E_NO_MEMORY);
  HxShape dead{};
  EXPECT_EQ(S_ClipGeographicToHorizon(s.s, &dead), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(S_ClipProjectedToHorizon(&dead, out), HX_E_INVALID_SHAPE_OBJECT);
}

// Allocation n of the memory service fails, n = 1, 2, ...: the clip reports
// -2018 with an empty output and leaves no block behind, up to the n at
// which it succeeds.
TEST_F(HorizonClip, EveryAllocationFailureEmptiesTheOutput) {
  HandHorizon world = worldHorizon(), mixed, lowered;
  mixed.envelope(1, 0, -50, -50, 50, 150).envelope(1, 0, 40, -50, 150, 150).polygon(0, box(60, 60, 70, 70));
  lowered.envelope(1, 0, -10.5, -3.2, 50, 50);
  Owned across(worldShape(kDegrees, 8, box(170, -10, 190, 10)));
  Owned gcs(worldShape({HX_GCS_WGS84, -400, -400, 1e6}, 8, box(-200, -10, 10, 10)));
  Owned square(worldShape({nullptr, -1000, -1000, 1000}, 8, box(0, 0, 100, 100)));
  Owned low(worldShape({nullptr, 0, 0, 1000}, 8, box(1, 1, 60, 40)));
  Owned utm(worldShape({kUtm31, 0, 0, 100}, 2, {{500000, 1000000}, {9e6, 1000000}}));
  struct Op {
    const char *name;
    std::function<int()> run;
  };
  const Op ops[] = {
      {"union road", [&] { return S_ClipShapeToHorizon(across.s, out, world.get(), kDeg, 1); }},
      {"world box", [&] { return S_ClipGeographicToHorizon(gcs.s, out); }},
      {"mixed flags", [&] { return S_ClipShapeToHorizon(square.s, out, mixed.get(), 0, 0); }},
      {"lowered origin", [&] { return S_ClipShapeToHorizon(low.s, out, lowered.get(), 0, 0); }},
      {"projected horizon", [&] { return S_ClipProjectedToHorizon(utm.s, out); }},
  };
  for (hxp_service service : {HXP_SVC_MEMORY_ALLOC, HXP_SVC_MEMORY_RESIZE}) {
    for (const Op &op : ops) {
      HxShape *want = nullptr;
      ASSERT_EQ(HxShapeCreate(nullptr, &want), HX_OK);
      ASSERT_EQ(op.run(), HX_OK) << op.name;
      ASSERT_EQ(HxShapeDuplicate(out, want), HX_OK);
      int nth = 1, failures = 0;
      for (;; ++nth) {
        ASSERT_EQ(HxShapeDuplicate(square.s, out), HX_OK);
        const long long before = liveBlocks();
        failNth(service, nth);
        const int rc = op.run();
        const bool failed = hxp_fault_fired();
        hxp_fault_clear();
        if (!failed) {
          EXPECT_EQ(rc, HX_OK) << op.name;
          break;
        }
        EXPECT_EQ(liveBlocks(), before) << op.name << " nth " << nth;
        ASSERT_LT(nth, 3000) << op.name;
        if (rc == HX_OK) {
          // A failure the overlay works round (a retry without a cache):
          // the same answer.
          EXPECT_EQ(HxShapeIsEqual(out, want), 1) << op.name << " nth " << nth;
          continue;
        }
        ++failures;
        EXPECT_EQ(rc, HX_E_NO_MEMORY) << op.name << " nth " << nth;
        EXPECT_EQ(HxShapeIsNil(out), 1) << op.name << " nth " << nth;
      }
      if (service == HXP_SVC_MEMORY_ALLOC) {
        EXPECT_GT(failures, 0) << op.name << " never allocated";
      }
      HxShapeFree(want);
    }
  }
}

}  // namespace
