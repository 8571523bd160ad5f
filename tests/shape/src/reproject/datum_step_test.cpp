// The datum step between geographic systems: the clip clear of the
// antimeridian (and none for a plain unit change), the part-by-part shift
// with its acceptance of a grid's reach, Z and M carried along.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geographic_shapes.hpp"
#include "grid_files.hpp"
#include "hxs_coordref.h"
#include "live_shape.hpp"
#include "hx_status.h"
#include "hxs_reproject.h"
#include "memory_session.hpp"
#include "qv_geogtran.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::degreesToSystem;
using hxtest::systemToDegrees;

// A second datum on the WGS 84 figure, so that only the transformation
// joins the two systems.
#define GCS_OTHER                                                                                 \
  "GEOGCS[\"GCS_Other\",DATUM[\"D_Other\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"      \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"

struct GeogtranDeleter {
  void operator()(qv_geogtran *gt) const { qv_geogtran_del(gt); }
};
using Geogtran = std::unique_ptr<qv_geogtran, GeogtranDeleter>;

// WGS 84 to the other datum by constant offsets (arc seconds).
Geogtran offsetTransformation(double lonSeconds, double latSeconds) {
  const std::string text = "GEOGTRAN[\"Offset\"," HX_GCS_WGS84 "," GCS_OTHER
                           ",METHOD[\"Geographic_2D_Offset\"],PARAMETER[\"Longitude_Offset\"," +
                           std::to_string(lonSeconds) + "],PARAMETER[\"Latitude_Offset\"," +
                           std::to_string(latSeconds) + "]]";
  return Geogtran(qv_geogtran_from_string(text.c_str()));
}

Geogtran gridTransformation(const char *dataset) {
  const std::string text = std::string("GEOGTRAN[\"Grid\"," HX_GCS_WGS84 "," GCS_OTHER ",METHOD[\"NTv2\"],PARAMETER[\"") +
                           dataset + "\",0.0]]";
  return Geogtran(qv_geogtran_from_string(text.c_str()));
}

std::vector<HxSimpleIntPoint> degrees(std::initializer_list<std::pair<double, double>> pts) {
  std::vector<HxSimpleIntPoint> out;
  for (auto [x, y] : pts) out.push_back({degreesToSystem(x), degreesToSystem(y)});
  return out;
}
const HxSimpleIntPoint kSeparator{-1, 0};

class DatumStep : public hxtest::MemorySession {
 protected:
  void TearDown() override {
    reset();
    MemorySession::TearDown();
  }
  void reset() {
    HxShapeFree(source_);
    HxShapeFree(t_);
    HxCoordRefFree(target_);
    source_ = t_ = nullptr;
    target_ = nullptr;
  }

  // T as the geographic road makes it: the source's points under the
  // target reference (the other datum, or WGS 84 again).
  void prepare(int entity, const std::vector<HxSimpleIntPoint> &pts, const char *targetCs = GCS_OTHER) {
    source_ = hxtest::geographicShape(entity, pts);
    ASSERT_EQ(HxCoordRefCreate(&target_), 0);
    ASSERT_EQ(HxCoordRefSetXY(target_, hxtest::kDegreeOrigin, hxtest::kDegreeOrigin, hxtest::kDegreeUnits), 0);
    ASSERT_EQ(HxCoordRefSetByDescription(target_, targetCs), 0);
    ASSERT_EQ(HxShapeCreate(source_->coordRef, &t_), 0);
    ASSERT_EQ(HxShapeDuplicate(source_, t_), 0);
    ASSERT_EQ(HxsCoordRefMemcpy(t_->coordRef, target_), 0);
  }
  int step(qv_geogtran *gt, int direction) { return S_GeogTranConversion(source_->coordRef, t_, gt, direction); }
  double x(int i) const { return systemToDegrees(t_->points[i].x); }
  double y(int i) const { return systemToDegrees(t_->points[i].y); }

  HxShape *source_ = nullptr, *t_ = nullptr;
  HxCoordRef *target_ = nullptr;
};

// Every entity goes through part by part: each vertex moved by the
// offsets, separators kept, Z and M unchanged, the target's reference kept.
TEST_F(DatumStep, OffsetsMoveEveryVertexOfEveryEntity) {
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
  };
  const std::vector<HxSimpleIntPoint> two = degrees({{10, 20}, {11, 21}});
  const std::vector<HxSimpleIntPoint> square = degrees({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  const std::vector<HxSimpleIntPoint> hole = degrees({{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}});
  std::vector<HxSimpleIntPoint> holed = square, multi = two;
  holed.insert(holed.end(), hole.begin(), hole.end());
  multi.push_back(kSeparator);
  multi.insert(multi.end(), two.begin(), two.end());
  const Case cases[] = {
      {"point", HX_ENTITY_POINT, degrees({{10, 20}})},
      {"multipoint", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, degrees({{10, 20}, {-170, -80}, {170, 80}})},
      {"line", HX_ENTITY_LINE, two},
      {"simple line", HX_ENTITY_SIMPLE_LINE, two},
      {"holed area", HX_ENTITY_AREA, holed},
      {"multipart line", HX_ENTITY_LINE | HX_ENTITY_MULTIPART, multi},
  };
  const double dLon = 36.0 / 3600, dLat = -18.0 / 3600;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.entity, c.pts);
    Geogtran gt = offsetTransformation(36, -18);
    ASSERT_NE(gt, nullptr);
    ASSERT_EQ(step(gt.get(), HXS_DATUM_FORWARD), 0);
    EXPECT_EQ(HxCoordRefIsEqual(t_->coordRef, target_), 1);
    ASSERT_EQ(t_->numPoints, static_cast<int>(c.pts.size()));
    for (size_t i = 0; i < c.pts.size(); ++i) {
      if (c.pts[i] == kSeparator) {
        EXPECT_EQ(t_->points[i], kSeparator);
        continue;
      }
      EXPECT_NEAR(x(static_cast<int>(i)), systemToDegrees(c.pts[i].x) + dLon, 1e-9) << i;
      EXPECT_NEAR(y(static_cast<int>(i)), systemToDegrees(c.pts[i].y) + dLat, 1e-9) << i;
    }
    reset();
  }
}

TEST_F(DatumStep, ZAndMPassThroughTheShift) {
  prepare(HX_ENTITY_LINE, degrees({{10, 20}, {11, 21}, {12, 20}}));
  ASSERT_EQ(HxShapeAllocate(source_, 3, 1, 1), 0);
  ASSERT_EQ(HxShapeAllocate(t_, 3, 1, 1), 0);
  const int64_t z[] = {5, 6, 7}, m[] = {100, -1, 300};
  for (int i = 0; i < 3; ++i) t_->z[i] = z[i], t_->m[i] = m[i];
  Geogtran gt = offsetTransformation(36, 0);
  ASSERT_EQ(step(gt.get(), HXS_DATUM_FORWARD), 0);
  ASSERT_NE(t_->z, nullptr);
  ASSERT_NE(t_->m, nullptr);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t_->z[i], z[i]);
    EXPECT_EQ(t_->m[i], m[i]);
  }
}

// Vertices at and past the antimeridian are moved like any other: wrapped
// for the method, kept continuous after it, and a part that reaches past
// 180 degrees gets its copy a full turn back for the target's clip.
TEST_F(DatumStep, VerticesAtTheAntimeridianAreMovedNotCut) {
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
    double lonSeconds;
    int direction;
    std::vector<std::pair<double, double>> want;  // the parts' vertices, separators skipped
  };
  const double d = 0.01;  // 36 arc seconds
  const Case cases[] = {
      {"a point within 6.48 seconds of 180", HX_ENTITY_POINT, degrees({{179.9990, 10}}), 36, HXS_DATUM_INVERSE,
       {{179.9990 - d, 10}}},
      {"a line within the margin of -180", HX_ENTITY_LINE, degrees({{-179.9999, 10}, {-179.9990, 11}}), 36,
       HXS_DATUM_FORWARD, {{-179.9999 + d, 10}, {-179.9990 + d, 11}}},
      {"a line to 180", HX_ENTITY_LINE, degrees({{179, 10}, {180, 10}}), -36, HXS_DATUM_FORWARD,
       {{179 - d, 10}, {180 - d, 10}}},
      {"a point past 180 is wrapped", HX_ENTITY_POINT, degrees({{185, -44}}), 36, HXS_DATUM_FORWARD,
       {{-175 + d, -44}}},
      {"a line across 180 and its copy", HX_ENTITY_LINE, degrees({{175, -40}, {179.5, -40}, {181, -40}}), 36,
       HXS_DATUM_FORWARD,
       {{175 + d, -40}, {179.5 + d, -40}, {181 + d, -40}, {175 + d - 360, -40}, {179.5 + d - 360, -40},
        {181 + d - 360, -40}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare(c.entity, c.pts);
    Geogtran gt = offsetTransformation(c.lonSeconds, 0);
    ASSERT_EQ(step(gt.get(), c.direction), 0);
    std::vector<std::pair<double, double>> got;
    for (int i = 0; i < t_->numPoints; ++i)
      if (!(t_->points[i] == kSeparator)) got.emplace_back(x(i), y(i));
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, c.want[i].first, 1e-8) << i;
      EXPECT_NEAR(got[i].second, c.want[i].second, 1e-8) << i;
    }
    reset();
  }
}

// A plain unit change moves nothing: vertices at and near 180 degrees are
// all kept (a clip there would delete them).
TEST_F(DatumStep, UnitChangeKeepsVerticesAtTheAntimeridian) {
  prepare(HX_ENTITY_LINE, degrees({{179.9990, 10}, {180, 11}, {-180, 12}}), HX_GCS_WGS84);
  ASSERT_EQ(HxCoordRefSetXY(target_, -200, -100, 1e7), 0);
  ASSERT_EQ(HxsCoordRefMemcpy(t_->coordRef, target_), 0);
  ASSERT_EQ(step(nullptr, HXS_DATUM_NONE), 0);
  ASSERT_EQ(t_->numPoints, 3);
  const double want[][2] = {{179.9990, 10}, {180, 11}, {-180, 12}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t_->points[i].x, std::llround((want[i][0] + 200) * 1e7)) << i;
    EXPECT_EQ(t_->points[i].y, std::llround((want[i][1] + 100) * 1e7)) << i;
  }
}

// A grid's reach: a part is accepted only when every point is moved, a
// point within one cell of the grid's edge counting as moved; none, some
// but not all, or a grid that fails to load fail the step.
TEST_F(DatumStep, GridReachDecidesEachPart) {
  hxtest::TempDataHome home("datum_step", {"ntv2"});
  hxtest::Ntv2File file;
  hxtest::Ntv2Sub sub;
  sub.s_lat = 0, sub.n_lat = 4 * 3600, sub.e_long = -4 * 3600, sub.w_long = 0;
  sub.lat_inc = sub.lon_inc = 3600;
  file.subs.push_back(sub);
  ASSERT_FALSE(home.put("ntv2/grid.gsb", file.bytes()).empty());
  struct Case {
    const char *what, *dataset;
    std::vector<HxSimpleIntPoint> pts;
    int rc;
    bool moved;
  };
  const Case cases[] = {
      {"all on the grid", "Dataset_grid", degrees({{1, 1}, {2, 2}, {3, 1}}), 0, true},
      {"within a cell of the edge", "Dataset_grid", degrees({{1, 1}, {4.5, 1}, {1, -0.5}}), 0, true},
      {"none on the grid", "Dataset_grid", degrees({{10, 10}, {11, 11}}), HX_E_PROJECTION, false},
      {"some on the grid", "Dataset_grid", degrees({{1, 1}, {10, 10}}), HX_E_PROJECTION, false},
      {"grid not found", "Dataset_missing", degrees({{1, 1}, {2, 2}}), HX_E_PROJECTION, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    prepare(HX_ENTITY_LINE, c.pts);
    Geogtran gt = gridTransformation(c.dataset);
    ASSERT_NE(gt, nullptr);
    ASSERT_EQ(step(gt.get(), HXS_DATUM_FORWARD), c.rc);
    if (c.rc == 0) {
      bool moved = false;
      for (size_t i = 0; i < c.pts.size(); ++i) moved |= !(t_->points[i] == c.pts[i]);
      EXPECT_EQ(moved, c.moved);
    }
    reset();
  }
}

}  // namespace
