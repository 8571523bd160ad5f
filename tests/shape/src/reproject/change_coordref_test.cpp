// The change of coordinate reference: the public checks, the
// preliminaries, and the roads (unit change, geographic, general) over
// every entity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "geographic_shapes.hpp"
#include "hx_reproject.h"
#include "hxs_coordref.h"
#include "hx_status.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "qv_geogtran.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::degreesToSystem;
using hxtest::LiveShape;

struct CoordRefDeleter {
  void operator()(HxCoordRef *ref) const { HxCoordRefFree(ref); }
};
using CoordRef = std::unique_ptr<HxCoordRef, CoordRefDeleter>;
struct ShapeDeleter {
  void operator()(HxShape *shape) const { HxShapeFree(shape); }
};
using Shape = std::unique_ptr<HxShape, ShapeDeleter>;

CoordRef reference(double falseX, double falseY, double units, const char *cs = nullptr) {
  HxCoordRef *ref = nullptr;
  EXPECT_EQ(HxCoordRefCreate(&ref), 0);
  EXPECT_EQ(HxCoordRefSetXY(ref, falseX, falseY, units), 0);
  if (cs != nullptr) {
    EXPECT_EQ(HxCoordRefSetByDescription(ref, cs), 0);
  }
  return CoordRef(ref);
}

Shape emptyShape(HxCoordRef *ref = nullptr) {
  HxShape *shape = nullptr;
  EXPECT_EQ(HxShapeCreate(ref, &shape), 0);
  return Shape(shape);
}

class ChangeCoordRef : public hxtest::MemorySession {};

TEST_F(ChangeCoordRef, PublicChecks) {
  LiveShape src(HX_ENTITY_POINT, {{1, 2}});
  Shape out = emptyShape();
  CoordRef target = reference(0, 0, 1);
  HxShape dead{};
  HxCoordRef deadRef{};
  EXPECT_EQ(HxShapeChangeCoordRef(&dead, target.get(), nullptr, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, &dead), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeChangeCoordRef(nullptr, target.get(), nullptr, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), &deadRef, nullptr, out.get()), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), nullptr, nullptr, out.get()), HX_E_INVALID_COORDREF);
  ASSERT_EQ(HxShapeSetReadOnly(out.get(), 1), 0);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), HX_E_READ_ONLY);
  ASSERT_EQ(HxShapeSetReadOnly(out.get(), 0), 0);
}

// A system on one side only: refused with the output as it was.
TEST_F(ChangeCoordRef, OneSidedSystemIsRefusedOutputUntouched) {
  Shape src(hxtest::geographicShape(HX_ENTITY_POINT, {{degreesToSystem(10), degreesToSystem(20)}}));
  LiveShape out(HX_ENTITY_POINT, {{7, 8}});
  CoordRef bare = reference(0, 0, 1);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), bare.get(), nullptr, out.get()), HX_E_INCOMPATIBLE_COORDREFS);
  ASSERT_EQ(out.get()->numPoints, 1);
  EXPECT_EQ(out.get()->points[0], (HxSimpleIntPoint{7, 8}));

  LiveShape plain(HX_ENTITY_POINT, {{1, 1}});
  CoordRef wgs = reference(-400, -400, 1e9, HX_GCS_WGS84);
  EXPECT_EQ(HxShapeChangeCoordRef(plain.get(), wgs.get(), nullptr, out.get()), HX_E_INCOMPATIBLE_COORDREFS);
  EXPECT_EQ(out.get()->points[0], (HxSimpleIntPoint{7, 8}));
}

// A nil source gives a nil output in the target reference, whatever the
// two systems are.
TEST_F(ChangeCoordRef, NilSourceGivesNilOutputInTarget) {
  const char *systems[][2] = {{HX_GCS_WGS84, HX_GCS_OSGB36}, {HX_GCS_WGS84, kUtm31}, {kUtm31, kBritishNationalGrid}};
  for (auto &pair : systems) {
    CoordRef from = reference(-400, -400, 1e9, pair[0]);
    Shape src = emptyShape(from.get());
    CoordRef target = reference(-1e6, -1e6, 1000, pair[1]);
    LiveShape out(HX_ENTITY_POINT, {{7, 8}});
    EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), 0) << pair[1];
    EXPECT_EQ(out.get()->entity, HX_ENTITY_NIL);
    EXPECT_EQ(out.get()->numPoints, 0);
    EXPECT_EQ(HxCoordRefIsEqual(out.get()->coordRef, target.get()), 1);
  }
}

// Same system (or none): the points carried from one grid to the other,
// every entity, Z and M included; the result is verified.
TEST_F(ChangeCoordRef, UnitChangeCarriesEveryEntity) {
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimpleIntPoint> pts;
  };
  using hxtest::cat;
  using hxtest::ccw;
  using hxtest::cw;
  const Case cases[] = {
      {"point", HX_ENTITY_POINT, {{10, 20}}},
      {"multipoint", HX_ENTITY_POINT | HX_ENTITY_MULTIPART, {{10, 20}, {30, 40}, {50, 10}}},
      {"line", HX_ENTITY_LINE, {{0, 0}, {100, 50}, {0, 100}}},
      {"simple line", HX_ENTITY_SIMPLE_LINE, {{0, 0}, {100, 50}}},
      {"holed area", HX_ENTITY_AREA, cat({ccw(0, 0, 100), cw(20, 20, 10)})},
      {"multipart area", HX_ENTITY_AREA | HX_ENTITY_MULTIPART, cat({ccw(0, 0, 10), {{-1, 0}}, ccw(50, 50, 10)})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const size_t n = c.pts.size();
    // Rings close in Z too: one height and one measure throughout.
    std::vector<int64_t> z(n, 7), m(n, 9);
    LiveShape src(c.entity, c.pts, z, m);
    ASSERT_EQ(HxCoordRefSetXY(src.get()->coordRef, 1000, 2000, 2), 0);
    ASSERT_EQ(HxCoordRefSetZ(src.get()->coordRef, 0, 1), 0);
    ASSERT_EQ(HxCoordRefSetM(src.get()->coordRef, 0, 1), 0);
    // Verification puts the rings of an area in their stored order.
    ASSERT_EQ(HxsShapeVerify(src.get()), 0);
    CoordRef target = reference(900, 1900, 10);
    Shape out = emptyShape();
    ASSERT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), 0);
    EXPECT_EQ(HxCoordRefIsEqual(out->coordRef, target.get()), 1);
    EXPECT_EQ(out->entity & HX_ENTITY_CLASS_MASK, c.entity & HX_ENTITY_CLASS_MASK);
    // world = s / 2 + origin; target s' = (world - 900, 1900) * 10.
    std::vector<HxSimpleIntPoint> got(out->points, out->points + out->numPoints), want;
    for (const auto &p : src.points())
      want.push_back(p == HxSimpleIntPoint{-1, 0} ? p : HxSimpleIntPoint{(p.x * 5 + 1000), (p.y * 5 + 1000)});
    // Verification may reorder rings; the point sets must agree.
    auto key = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(got.begin(), got.end(), key);
    std::sort(want.begin(), want.end(), key);
    EXPECT_EQ(got, want);
    ASSERT_NE(out->z, nullptr);
    ASSERT_NE(out->m, nullptr);
    for (int i = 0; i < out->numPoints; ++i) {
      if (HxsIsSeparator(&out->points[i])) continue;
      EXPECT_EQ(out->z[i], 7);
      EXPECT_EQ(out->m[i], 9);
    }
  }
}

TEST_F(ChangeCoordRef, UnitChangeOutsideTheTargetGridFails) {
  LiveShape src(HX_ENTITY_LINE, {{0, 0}, {100, 100}});
  CoordRef target = reference(50, 50, 1);
  Shape out = emptyShape();
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(out->entity, HX_ENTITY_NIL);
}

}  // namespace
