// The projection step's helpers: the about-equal test that lets the driver
// project straight from the source, and the whole projected horizon as an
// area.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "hx_status.h"
#include "hxs_reproject.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "qv_coordsys.h"
#include "qv_horizon.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::LiveShape;

// Large enough that a dip of a few units gives a tiny relative change of area, while the
// coordinates stay whole numbers.
constexpr int64_t kSide = 10'000'000;

// A square of kSide with a vertex in the middle of its top edge, lowered by
// dip: the area falls by kSide * dip / 2, a relative dip / (2 kSide).
std::vector<HxSimpleIntPoint> notchedSquare(int64_t dip) {
  // The ring is closed and keeps six points whatever the dip, so two such squares differ in area
  // but never in point count.
  return {{0, 0}, {kSide, 0}, {kSide, kSide}, {kSide / 2, kSide - dip}, {0, kSide}, {0, 0}};
}

class ProjectStep : public hxtest::MemorySession {};

TEST_F(ProjectStep, AboutEqual) {
  struct Case {
    const char *what;
    int entityA, entityB;
    std::vector<HxSimpleIntPoint> a, b;
    int want;
  };
  // A dip of 2 takes 1e7 from an area of 1e14, a relative 1e-7, and passes; a dip of 20 takes 1e-6
  // and fails, so the tolerance lies between. Lines are held only to their envelope and count:
  // middle vertices (5,9) and (9,1) still match, as both lines span 0 to 10. The last two rows
  // differ in count alone and in entity alone.
  const Case cases[] = {
      {"same area", HX_ENTITY_AREA, HX_ENTITY_AREA, notchedSquare(0), notchedSquare(0), 1},
      {"areas 1e-7 apart", HX_ENTITY_AREA, HX_ENTITY_AREA, notchedSquare(0), notchedSquare(2), 1},
      {"areas 1e-6 apart", HX_ENTITY_AREA, HX_ENTITY_AREA, notchedSquare(0), notchedSquare(20), 0},
      {"lines of one envelope and count", HX_ENTITY_LINE, HX_ENTITY_LINE, {{0, 0}, {5, 9}, {10, 10}},
       {{0, 0}, {9, 1}, {10, 10}}, 1},
      {"lines of other envelopes", HX_ENTITY_LINE, HX_ENTITY_LINE, {{0, 0}, {10, 10}}, {{0, 0}, {10, 11}}, 0},
      {"counts differ", HX_ENTITY_LINE, HX_ENTITY_LINE, {{0, 0}, {10, 10}}, {{0, 0}, {5, 5}, {10, 10}}, 0},
      {"entities differ", HX_ENTITY_LINE, HX_ENTITY_SIMPLE_LINE, {{0, 0}, {10, 10}}, {{0, 0}, {10, 10}}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    LiveShape a(c.entityA, c.a), b(c.entityB, c.b);
    // Both inputs must be well formed first, or a result of 0 could come from a broken shape and
    // not from the comparison.
    ASSERT_EQ(HxsShapeVerify(a.get()), 0);
    ASSERT_EQ(HxsShapeVerify(b.get()), 0);
    EXPECT_EQ(S_ShapeIsAboutEqual(a.get(), b.get()), c.want);
  }
}

struct HorizonDeleter {
  void operator()(qv_horizon *h) const { qv_horizon_del(h); }
};

// The whole horizon of the output's system as an area: a rectangle for an
// envelope horizon, that polygon for a polygon one.
TEST_F(ProjectStep, WholeHorizonIsTheFirstHorizonPart) {
  const char kMercator[] =
      "PROJCS[\"M\"," HX_GCS_WGS84
      ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
      "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";
  const char kStereographic[] =
      "PROJCS[\"NP\"," HX_GCS_WGS84
      ",PROJECTION[\"Stereographic_North_Pole\"],PARAMETER[\"False_Easting\",0.0],"
      "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
      "PARAMETER[\"Standard_Parallel_1\",90.0],UNIT[\"Meter\",1.0]]";
  // Record which kinds of horizon the three systems gave. Without them, a branch below could go
  // unvisited and the test would still pass.
  bool sawEnvelope = false, sawPolygon = false;
  for (const char *text : {kMercator, kUtm31, kStereographic}) {
    SCOPED_TRACE(text);
    HxShape *out = nullptr;
    ASSERT_EQ(HxShapeCreate(nullptr, &out), 0);
    std::unique_ptr<HxShape, void (*)(HxShape *)> owned(out, HxShapeFree);
    ASSERT_EQ(HxCoordRefSetPrecision(out->coordRef, 64), 0);
    // 100 units per metre make a grid step of 0.01, which is the tolerance of the extent checks
    // below. The low origin keeps negative coordinates on the grid.
    ASSERT_EQ(HxCoordRefSetXY(out->coordRef, -1e8, -1e8, 100), 0);
    ASSERT_EQ(HxCoordRefSetByDescription(out->coordRef, text), 0);
    // A second horizon, generated directly from the same coordinate system, gives the expected
    // values.
    std::unique_ptr<qv_horizon, HorizonDeleter> h(qv_horizon_pcs_generate(out->coordRef->coordsys));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(S_MakePCSHorizonPolygon(out), 0);
    // Masked because the entity may carry flags, such as multipart, beside its class.
    ASSERT_EQ(out->entity & HX_ENTITY_CLASS_MASK, HX_ENTITY_AREA);
    HxEnvelope env;
    ASSERT_EQ(HxShapeGetExtent(out, 0, &env), 0);
    // Start inverted so that the first point sets all four bounds. The loop reads only the
    // horizon's first part, the one the shape must match.
    double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (int i = 0; i < h->npts; ++i) {
      xmin = std::fmin(xmin, h->points[i][0]), xmax = std::fmax(xmax, h->points[i][0]);
      ymin = std::fmin(ymin, h->points[i][1]), ymax = std::fmax(ymax, h->points[i][1]);
    }
    EXPECT_NEAR(env.xmin, xmin, 0.01);
    EXPECT_NEAR(env.ymin, ymin, 0.01);
    EXPECT_NEAR(env.xmax, xmax, 0.01);
    EXPECT_NEAR(env.ymax, ymax, 0.01);
    if (h->kind == QV_HORIZON_ENVELOPE) {
      sawEnvelope = true;
      // Four corners and the closing point; a polygon horizon must have more, so a bare rectangle
      // in its place would be caught.
      EXPECT_EQ(out->numPoints, 5);
    } else {
      sawPolygon = true;
      EXPECT_GT(out->numPoints, 5);
    }
  }
  EXPECT_TRUE(sawEnvelope);
  EXPECT_TRUE(sawPolygon);
}

}  // namespace
