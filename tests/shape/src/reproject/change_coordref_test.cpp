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
#include "hx_generate.h"
#include "hx_reproject.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_coordref.h"
#include "hxs_parts.h"
#include "hxs_reproject.h"
#include "hxs_verify.h"
#include "live_shape.hpp"
#include "memory_session.hpp"
#include "qv_coordsys.h"
#include "qv_geogtran.h"
#include "qv_horizon.h"
#include "qv_memory_count.hpp"
#include "qv_point_drivers.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::degreesToSystem;
using hxtest::LiveShape;

// Lets unique_ptr release a reference through the library's own free call; unique_ptr skips its
// deleter when it holds null.
struct CoordRefDeleter {
  void operator()(HxCoordRef *ref) const { HxCoordRefFree(ref); }
};
using CoordRef = std::unique_ptr<HxCoordRef, CoordRefDeleter>;
struct ShapeDeleter {
  void operator()(HxShape *shape) const { HxShapeFree(shape); }
};
using Shape = std::unique_ptr<HxShape, ShapeDeleter>;

// Builds a grid where stored = (world - false origin) * units, and attaches a coordinate system
// when cs is given. The checks are EXPECT because ASSERT needs a function returning void, so after
// a failure the caller still gets a CoordRef, perhaps a null one.
CoordRef reference(double falseX, double falseY, double units, const char *cs = nullptr) {
  HxCoordRef *ref = nullptr;
  EXPECT_EQ(HxCoordRefCreate(&ref), 0);
  EXPECT_EQ(HxCoordRefSetXY(ref, falseX, falseY, units), 0);
  if (cs != nullptr) {
    EXPECT_EQ(HxCoordRefSetByDescription(ref, cs), 0);
  }
  return CoordRef(ref);
}

// A freshly created shape serves both as an output to fill and, with a reference, as the nil
// source or the target of a generator.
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
  // Zero-filled structs that did not come from the Create calls. The change must tell them from
  // real objects and answer with a status.
  HxShape dead{};
  HxCoordRef deadRef{};
  // The invalid shape status must come back whether the bad shape is the source or the output, and
  // a null source counts the same as a dead one. A null and a dead target reference likewise share
  // one status.
  EXPECT_EQ(HxShapeChangeCoordRef(&dead, target.get(), nullptr, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, &dead), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeChangeCoordRef(nullptr, target.get(), nullptr, out.get()), HX_E_INVALID_SHAPE_OBJECT);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), &deadRef, nullptr, out.get()), HX_E_INVALID_COORDREF);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), nullptr, nullptr, out.get()), HX_E_INVALID_COORDREF);
  // All other arguments are valid here, so the read-only flag is the one thing that can cause the
  // refusal. It is cleared again before the output reaches HxShapeFree at the end of the scope.
  ASSERT_EQ(HxShapeSetReadOnly(out.get(), 1), 0);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), HX_E_READ_ONLY);
  ASSERT_EQ(HxShapeSetReadOnly(out.get(), 0), 0);
}

// A system on one side only: refused with the output as it was.
TEST_F(ChangeCoordRef, OneSidedSystemIsRefusedOutputUntouched) {
  Shape src(hxtest::geographicShape(HX_ENTITY_POINT, {{degreesToSystem(10), degreesToSystem(20)}}));
  LiveShape out(HX_ENTITY_POINT, {{7, 8}});
  // With no description passed, this target has a grid but no coordinate system, while the source
  // has one. The second half of the test turns the sides round.
  CoordRef bare = reference(0, 0, 1);
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), bare.get(), nullptr, out.get()), HX_E_INCOMPATIBLE_COORDREFS);
  // Fatal, because points[0] is read next and would not exist if the refused call had emptied the
  // output.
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
  // Covers geographic to geographic, geographic to projected and projected to projected. No
  // transformation is passed, even for pairs of different geographic systems: with no points to
  // move, none is needed.
  const char *systems[][2] = {{HX_GCS_WGS84, HX_GCS_OSGB36}, {HX_GCS_WGS84, kUtm31}, {kUtm31, kBritishNationalGrid}};
  for (auto &pair : systems) {
    CoordRef from = reference(-400, -400, 1e9, pair[0]);
    Shape src = emptyShape(from.get());
    CoordRef target = reference(-1e6, -1e6, 1000, pair[1]);
    // The output starts as a real point, so finding it nil afterwards shows that the call emptied
    // it rather than left it alone.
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
  // Outer rings run counterclockwise and holes clockwise. In the multipart area the point (-1, 0)
  // is a separator between two parts, not a position.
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
    // Changing the grid after the shape is built leaves the stored integers alone and gives them a
    // new world meaning: stored x = 10 now stands for 10 / 2 + 1000 = 1005.
    ASSERT_EQ(HxCoordRefSetXY(src.get()->coordRef, 1000, 2000, 2), 0);
    // With origin 0 and unit 1, the stored 7 and 9 are also the world height and measure. The
    // target's Z and M grids are left at their defaults, and the checks below expect the same
    // integers back.
    ASSERT_EQ(HxCoordRefSetZ(src.get()->coordRef, 0, 1), 0);
    ASSERT_EQ(HxCoordRefSetM(src.get()->coordRef, 0, 1), 0);
    // Verification puts the rings of an area in their stored order.
    ASSERT_EQ(HxsShapeVerify(src.get()), 0);
    CoordRef target = reference(900, 1900, 10);
    Shape out = emptyShape();
    ASSERT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), 0);
    EXPECT_EQ(HxCoordRefIsEqual(out->coordRef, target.get()), 1);
    // Just the class bits are compared, so modifiers such as HX_ENTITY_MULTIPART do not affect
    // this check.
    EXPECT_EQ(out->entity & HX_ENTITY_CLASS_MASK, c.entity & HX_ENTITY_CLASS_MASK);
    // world = s / 2 + origin; target s' = (world - 900, 1900) * 10.
    std::vector<HxSimpleIntPoint> got(out->points, out->points + out->numPoints), want;
    // Stored (10, 20) is world (1005, 2010), which the target stores as ((1005 - 900) * 10, (2010
    // - 1900) * 10) = (1050, 1100), the same as p * 5 + 1000. A separator must pass unchanged;
    // scaled like a vertex it would become (995, 1000) and no longer divide the parts.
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
      // Separator slots carry no vertex, so nothing is required of their Z and M.
      if (HxsIsSeparator(&out->points[i])) continue;
      EXPECT_EQ(out->z[i], 7);
      EXPECT_EQ(out->m[i], 9);
    }
  }
}

TEST_F(ChangeCoordRef, UnitChangeOutsideTheTargetGridFails) {
  LiveShape src(HX_ENTITY_LINE, {{0, 0}, {100, 100}});
  // The grid's lower corner is world (50, 50). A world coordinate below that would need a negative
  // stored value, so the change must fail as a whole rather than clamp or drop the vertex.
  CoordRef target = reference(50, 50, 1);
  Shape out = emptyShape();
  EXPECT_EQ(HxShapeChangeCoordRef(src.get(), target.get(), nullptr, out.get()), HX_E_COORD_OUT_OF_BOUNDS);
  EXPECT_EQ(out->entity, HX_ENTITY_NIL);
}

// ---- The geographic and general roads -------------------------------------

#define GCS_OTHER                                                                                 \
  "GEOGCS[\"GCS_Other\",DATUM[\"D_Other\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"      \
  "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"

const char kMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";
// Differs from kMercator in its name and its central meridian of 180. Longitudes 170 and -170 lie
// close together on either side of x = 0 here, so a line can cross the antimeridian without a jump
// in x.
const char kMercator180[] =
    "PROJCS[\"Mercator_180\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",180.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";
// Projects the same geographic system by the spherical formulas, so a point's x matches kMercator
// while its y differs, as the cs2cs values below show.
const char kAuxSphere[] =
    "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";

struct GeogtranDeleter {
  void operator()(qv_geogtran *gt) const { qv_geogtran_del(gt); }
};
using Geogtran = std::unique_ptr<qv_geogtran, GeogtranDeleter>;

// first to second by constant offsets of 36 and -18 arc seconds.
Geogtran offsets(const char *first, const char *second) {
  // In degrees the offsets are 36 / 3600 = 0.01 of longitude and -18 / 3600 = -0.005 of latitude,
  // the figures the expected results use.
  const std::string text = std::string("GEOGTRAN[\"Offset\",") + first + "," + second +
                           ",METHOD[\"Geographic_2D_Offset\"],PARAMETER[\"Longitude_Offset\",36.0],"
                           "PARAMETER[\"Latitude_Offset\",-18.0]]";
  return Geogtran(qv_geogtran_from_string(text.c_str()));
}

// Geographic references in degrees at 1e9 units each, projected ones at
// 1e4 units per metre.
CoordRef systemReference(const char *cs) {
  // rfind with position 0 can match only at the start of the text, which makes this a prefix test.
  // A projected description also contains GEOGCS, but further in, and so is not mistaken for a
  // geographic one.
  const bool geographic = std::string(cs).rfind("GEOGCS", 0) == 0;
  CoordRef ref = geographic ? reference(-400, -400, 1e9, cs) : reference(-4e7, -4e7, 1e4, cs);
  // Stored values on these grids need more than 32 bits: longitude 10 becomes (10 + 400) * 1e9 =
  // 4.1e11.
  EXPECT_EQ(HxCoordRefSetPrecision(ref.get(), 64), 0);
  return ref;
}

// Builds a shape from world coordinates through the public generators, as one part without Z or M.
// The points are snapped to the grid of ref, so tests needing exact input read them back with
// world().
Shape generated(HxCoordRef *ref, int entity, const std::vector<HxSimplePoint> &pts) {
  Shape s = emptyShape(ref);
  const int n = static_cast<int>(pts.size());
  // Stays -1 when the entity class matches no case, so the check after the switch fails instead of
  // passing an empty shape on.
  int rc = -1;
  switch (entity & HX_ENTITY_CLASS_MASK) {
    case HX_ENTITY_POINT: rc = HxShapeGeneratePoint(n, pts.data(), nullptr, nullptr, s.get()); break;
    case HX_ENTITY_LINE: rc = HxShapeGenerateLine(n, 1, nullptr, pts.data(), nullptr, nullptr, s.get()); break;
    case HX_ENTITY_AREA: rc = HxShapeGeneratePolygon(n, 1, nullptr, pts.data(), nullptr, nullptr, s.get()); break;
  }
  EXPECT_EQ(rc, 0);
  return s;
}

// Turns the stored points back into world coordinates and leaves out the separators, so the result
// may be shorter than numPoints and no longer shows where one part ends.
std::vector<HxSimplePoint> world(HxShape *shape) {
  std::vector<HxSimplePoint> all(static_cast<size_t>(shape->numPoints)), kept;
  EXPECT_EQ(HxsSimplePointsToPlane(shape->coordRef, shape->numPoints, 0, shape->points, nullptr, nullptr,
                                   all.data(), nullptr, nullptr),
            0);
  for (int i = 0; i < shape->numPoints; ++i)
    if (!HxsIsSeparator(&shape->points[i])) kept.push_back(all[static_cast<size_t>(i)]);
  return kept;
}

// Which transformation joins which systems decides the datum direction;
// one that joins neither way is refused, unless the two systems are equal.
TEST_F(ChangeCoordRef, GeographicRoadDirections) {
  Geogtran wgsToOther = offsets(HX_GCS_WGS84, GCS_OTHER), osgbToOther = offsets(HX_GCS_OSGB36, GCS_OTHER);
  ASSERT_NE(wgsToOther, nullptr);
  ASSERT_NE(osgbToOther, nullptr);
  // The third and fourth rows want a refusal; in the others dLon and dLat give the expected
  // movement of both vertices.
  struct Case {
    const char *what, *source, *target;
    qv_geogtran *gt;
    int rc;
    double dLon, dLat;  // degrees moved
  };
  // Forward and inverse pass the same transformation object; the direction has to follow from
  // which of its ends matches the source, and the signs flip with it. In the last row the
  // transformation fits neither system, yet the change succeeds because no datum step is needed.
  const Case cases[] = {
      {"forward", HX_GCS_WGS84, GCS_OTHER, wgsToOther.get(), 0, 0.01, -0.005},
      {"inverse", GCS_OTHER, HX_GCS_WGS84, wgsToOther.get(), 0, -0.01, 0.005},
      {"joining neither way", HX_GCS_WGS84, GCS_OTHER, osgbToOther.get(), HX_E_INCOMPATIBLE_COORDREFS, 0, 0},
      {"no transformation", HX_GCS_WGS84, GCS_OTHER, nullptr, HX_E_INCOMPATIBLE_COORDREFS, 0, 0},
      {"equal systems ignore it", HX_GCS_WGS84, HX_GCS_WGS84, osgbToOther.get(), 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CoordRef src = systemReference(c.source), dst = systemReference(c.target);
    // The target grid differs from the source's in origin and step, so even the equal systems row
    // has points to recompute. Its step is 1e-8 degrees, and the tolerance below allows two steps.
    ASSERT_EQ(HxCoordRefSetXY(dst.get(), -300, -300, 1e8), 0);
    Shape in = generated(src.get(), HX_ENTITY_LINE, {{10, 20}, {11, 21}});
    Shape out = emptyShape();
    ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), c.gt, out.get()), c.rc);
    if (c.rc != 0) {
      // After this refusal the output has the source's entity but no points. That differs from the
      // one-sided refusal, which leaves the output as it was.
      EXPECT_EQ(out->entity, in->entity);
      EXPECT_EQ(out->numPoints, 0);
      continue;
    }
    const auto got = world(out.get());
    ASSERT_EQ(got.size(), 2u);
    const HxSimplePoint want[] = {{10 + c.dLon, 20 + c.dLat}, {11 + c.dLon, 21 + c.dLat}};
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(got[i].x, want[i].x, 2e-8) << i;
      EXPECT_NEAR(got[i].y, want[i].y, 2e-8) << i;
    }
  }
}

TEST_F(ChangeCoordRef, GeneralRoadRefusesATransformationJoiningNeitherWay) {
  // Joins neither end of the change. Without any transformation the same two projected systems
  // convert successfully in DirectProjectionIsFreeOfTheWorkingGrid, so it is the transformation
  // that causes the refusal.
  Geogtran osgbToOther = offsets(HX_GCS_OSGB36, GCS_OTHER);
  CoordRef src = systemReference(kUtm31), dst = systemReference(kMercator);
  Shape in = generated(src.get(), HX_ENTITY_POINT, {{500000, 5000000}});
  Shape out = emptyShape();
  EXPECT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), osgbToOther.get(), out.get()), HX_E_INCOMPATIBLE_COORDREFS);
  // The fresh output remains nil here, unlike a refused geographic change, which gives it the
  // source's entity.
  EXPECT_EQ(out->entity, HX_ENTITY_NIL);
}

// A shape within 6.48 arc seconds of the antimeridian has nothing left
// after the datum step's clip: an empty answer.
TEST_F(ChangeCoordRef, DatumStepCarriesALinePastTheAntimeridianWhole) {
  // Shifted 36 arc seconds east, both vertices land past 180 degrees: the
  // line comes back whole on the western side, not cut away.
  Geogtran gt = offsets(HX_GCS_WGS84, GCS_OTHER);
  CoordRef src = systemReference(HX_GCS_WGS84), dst = systemReference(GCS_OTHER);
  // Shifted by 0.01, the longitudes become 180.0090 and 180.0095, which must be stored as
  // -179.9910 and -179.9905. Both vertices cross, so the line needs no cut.
  Shape in = generated(src.get(), HX_ENTITY_LINE, {{179.9990, 10}, {179.9995, 11}});
  Shape out = emptyShape();
  ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), gt.get(), out.get()), 0);
  const std::vector<HxSimplePoint> got = world(out.get());
  ASSERT_EQ(got.size(), 2u);
  const double want[][2] = {{179.9990 + 0.01 - 360, 10 - 0.005}, {179.9995 + 0.01 - 360, 11 - 0.005}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(got[i].x, want[i][0], 1e-8) << i;
    EXPECT_NEAR(got[i].y, want[i][1], 1e-8) << i;
  }
}

// A projected line across its projection's antimeridian into geographic
// coordinates: the halves on both sides, each within +-180 degrees.
TEST_F(ChangeCoordRef, LineAcrossTheAntimeridianIntoGeographicKeepsBothHalves) {
  CoordRef src = systemReference(kMercator180), dst = systemReference(HX_GCS_WGS84);
  std::vector<HxSimplePoint> line = {{170, 10}, {175, 12}, {-175, 14}, {-170, 15}};
  std::unique_ptr<qv_coordsys, void (*)(qv_coordsys *)> pcs(qv_coordsys_from_string(kMercator180), qv_coordsys_del);
  // Projects the longitudes and latitudes in place. The cast relies on HxSimplePoint being two
  // adjacent doubles, x then y, and the driver returns how many points it converted.
  ASSERT_EQ(qv_geog_to_proj(pcs.get(), 4, reinterpret_cast<double(*)[2]>(line.data())), 4);
  Shape in = generated(src.get(), HX_ENTITY_LINE, line);
  Shape out = emptyShape();
  ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), nullptr, out.get()), 0);
  // The crossing falls between the vertices at 175 and -175, so the output needs one part for each
  // side of the antimeridian.
  EXPECT_EQ(HxsShapeGetPartCount(out.get()), 2);
  // east ends as the smallest positive longitude and west as the negative one nearest zero, that
  // is, the line's two original ends. The infinities mark "none seen yet": with vertices 170, 175,
  // -175, -170 they settle at 170 and -170. If a half were missing its value would stay infinite
  // and fail the check, while vertices added at the cut near 180 do not disturb the result.
  double east = -INFINITY, west = INFINITY;
  for (const HxSimplePoint &p : world(out.get())) {
    EXPECT_LE(std::fabs(p.x), 180 + 1e-9);
    if (p.x > 0) east = std::fmin(east == -INFINITY ? p.x : east, p.x);
    if (p.x < 0) west = std::fmax(west == INFINITY ? p.x : west, p.x);
  }
  EXPECT_NEAR(east, 170, 1e-7);
  EXPECT_NEAR(west, -170, 1e-7);
}

// An area reaching past the globe on every side into Mercator is the
// Mercator horizon.
TEST_F(ChangeCoordRef, WholeGlobeAreaIsTheTargetHorizon) {
  CoordRef src = systemReference(HX_GCS_WGS84), dst = systemReference(kMercator);
  // Two degrees too far on every side, yet still inside the source grid, which starts at -400. The
  // excess has to be cut by the change, not by the generator.
  const HxEnvelope globe{-182, -92, 182, 92};
  Shape in = emptyShape(src.get());
  ASSERT_EQ(HxShapeGenerateRectangle(&globe, in.get()), 0);
  Shape out = emptyShape();
  ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), nullptr, out.get()), 0);
  std::unique_ptr<qv_horizon, void (*)(qv_horizon *)> h(qv_horizon_pcs_generate(dst->coordsys), qv_horizon_del);
  ASSERT_NE(h, nullptr);
  // The extent checks read points[0] as the lower corner and points[1] as the upper one, which
  // holds for an envelope horizon, so another kind must stop the test.
  ASSERT_EQ(h->kind, QV_HORIZON_ENVELOPE);
  HxEnvelope env;
  ASSERT_EQ(HxShapeGetExtent(out.get(), 0, &env), 0);
  EXPECT_NEAR(env.xmin, h->points[0][0], 1e-3);
  EXPECT_NEAR(env.ymin, h->points[0][1], 1e-3);
  EXPECT_NEAR(env.xmax, h->points[1][0], 1e-3);
  EXPECT_NEAR(env.ymax, h->points[1][1], 1e-3);
  // Four corners and the repeated first one: clipping and projecting must leave no extra vertices
  // along the edges.
  EXPECT_EQ(out->numPoints, 5);
}

// Values cs2cs gives for the same definitions (EPSG:4326 to 3395, 3857 and
// 32631), to the tenth of a millimetre.
TEST_F(ChangeCoordRef, PointsAgreeWithCs2cs) {
  struct Case {
    const char *target;
    double lon, lat, x, y;
  };
  // The first two rows share x, since both scale longitude by the same radius: 6378137 * 10 * pi /
  // 180 = 1113194.9079. Their y differ because one works on the ellipsoid and the other on a
  // sphere.
  const Case cases[] = {
      {kMercator, 10, 50, 1113194.9079, 6413524.5942},
      {kAuxSphere, 10, 50, 1113194.9079, 6446275.8410},
      {kUtm31, 2.35, 48.85, 452314.8912, 5410984.8876},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.target);
    CoordRef src = systemReference(HX_GCS_WGS84), dst = systemReference(c.target);
    Shape in = generated(src.get(), HX_ENTITY_POINT, {{c.lon, c.lat}});
    Shape out = emptyShape();
    ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), nullptr, out.get()), 0);
    const auto got = world(out.get());
    ASSERT_EQ(got.size(), 1u);
    // The target grid has 1e4 units per metre, so the tolerance is two grid steps.
    EXPECT_NEAR(got[0].x, c.x, 2e-4);
    EXPECT_NEAR(got[0].y, c.y, 2e-4);
  }
}

// Between two projections on one system, a shape the geographic clip
// leaves alone goes straight from the source's points: exactly the
// composition of the two point drivers on the target's grid.
TEST_F(ChangeCoordRef, DirectProjectionIsFreeOfTheWorkingGrid) {
  CoordRef src = systemReference(kUtm31), dst = systemReference(kMercator);
  const std::vector<HxSimplePoint> ring = {{400000.123, 5000000.456}, {600000.789, 5000000.321},
                                           {600000.654, 5200000.987}, {400000.111, 5200000.222},
                                           {400000.123, 5000000.456}};
  Shape in = generated(src.get(), HX_ENTITY_AREA, ring);
  Shape out = emptyShape();
  ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), nullptr, out.get()), 0);
  // Starts from the points as stored in the source, not from the ring above, because generating
  // the shape has already rounded them to the source grid.
  std::vector<HxSimplePoint> direct = world(in.get());
  auto *xy = reinterpret_cast<double(*)[2]>(direct.data());
  const int n = static_cast<int>(direct.size());
  // The order matters, as each driver works in place on the other's output: source projection to
  // degrees, then degrees to the target projection. A count below n would mean that some point
  // could not be converted.
  ASSERT_EQ(qv_proj_to_geog(src->coordsys, n, xy), n);
  ASSERT_EQ(qv_geog_to_proj(dst->coordsys, n, xy), n);
  std::vector<HxSimpleIntPoint> want(direct.size());
  ASSERT_EQ(HxsSimplePointsToSystem(dst.get(), n, direct.data(), nullptr, nullptr, want.data(), nullptr, nullptr), 0);
  // Compares stored integers without a tolerance, so a rounding to some grid in between that moved
  // a vertex by one target unit would show.
  std::vector<HxSimpleIntPoint> got(out->points, out->points + out->numPoints);
  auto key = [](const HxSimpleIntPoint &a, const HxSimpleIntPoint &b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
  // Sorting makes the comparison ignore ring direction and vertex order. The repeated closing
  // point still counts twice, so the output must also close at the same vertex.
  std::sort(got.begin(), got.end(), key);
  std::sort(want.begin(), want.end(), key);
  EXPECT_EQ(got, want);
}

// Every entity keeps its kind and parts through the general road, points
// and lines their Z and M too (an area's horizon clip is an overlay with a
// horizon that has none, which drops them).
TEST_F(ChangeCoordRef, GeneralRoadCarriesEveryEntity) {
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimplePoint> pts;
    std::vector<int> offsets;
    int parts;
  };
  // The outer ring runs counterclockwise and the hole clockwise, each closed by repeating its
  // first point.
  const std::vector<HxSimplePoint> outer = {{0, 40}, {4, 40}, {4, 44}, {0, 44}, {0, 40}};
  const std::vector<HxSimplePoint> hole = {{1, 41}, {1, 42}, {2, 42}, {2, 41}, {1, 41}};
  std::vector<HxSimplePoint> holed = outer;
  holed.insert(holed.end(), hole.begin(), hole.end());
  std::vector<HxSimplePoint> twoLines = {{0, 40}, {1, 41}, {2, 40}, {3, 41}};
  // offsets holds the index where each line or ring begins, while parts is the count expected
  // afterwards. The two can differ: every point of a multipoint is a part of its own, and a hole
  // belongs to its outer ring's part, so the area has two offsets but one part.
  const Case cases[] = {
      {"point", HX_ENTITY_POINT, {{2, 42}}, {0}, 1},
      {"multipoint", HX_ENTITY_POINT, {{2, 42}, {3, 43}, {1, 41}}, {0}, 3},
      {"line", HX_ENTITY_LINE, {{0, 40}, {2, 43}, {4, 40}}, {0}, 1},
      {"multipart line", HX_ENTITY_LINE, twoLines, {0, 2}, 2},
      {"holed area", HX_ENTITY_AREA, holed, {0, 5}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CoordRef src = systemReference(HX_GCS_WGS84), dst = systemReference(kUtm31);
    // Both grids hold the test values exactly. Height 12.5 is stored as (12.5 + 1000) * 1000 =
    // 1012500 in the source and (12.5 + 2000) * 100 = 201250 in the target; measure 7.25 becomes
    // 1007250 and 200725. That is why the values can be compared below without a grid tolerance.
    ASSERT_EQ(HxCoordRefSetZ(src.get(), -1000, 1000), 0);
    ASSERT_EQ(HxCoordRefSetM(src.get(), -1000, 1000), 0);
    ASSERT_EQ(HxCoordRefSetZ(dst.get(), -2000, 100), 0);
    ASSERT_EQ(HxCoordRefSetM(dst.get(), -2000, 100), 0);
    Shape in = emptyShape(src.get());
    const int n = static_cast<int>(c.pts.size()), parts = static_cast<int>(c.offsets.size());
    const std::vector<double> z(c.pts.size(), 12.5), m(c.pts.size(), 7.25);
    int rc;
    if (c.entity == HX_ENTITY_POINT)
      rc = HxShapeGeneratePoint(n, c.pts.data(), z.data(), m.data(), in.get());
    else if (c.entity == HX_ENTITY_LINE)
      rc = HxShapeGenerateLine(n, parts, c.offsets.data(), c.pts.data(), z.data(), m.data(), in.get());
    else
      rc = HxShapeGeneratePolygon(n, parts, c.offsets.data(), c.pts.data(), z.data(), m.data(), in.get());
    ASSERT_EQ(rc, 0);
    Shape out = emptyShape();
    ASSERT_EQ(HxShapeChangeCoordRef(in.get(), dst.get(), nullptr, out.get()), 0);
    EXPECT_EQ(out->entity & HX_ENTITY_CLASS_MASK, c.entity);
    EXPECT_EQ(HxsShapeGetPartCount(out.get()), c.parts);
    // Z and M are not checked for the area, whose clip drops them.
    if (c.entity == HX_ENTITY_AREA) continue;
    ASSERT_NE(out->z, nullptr);
    ASSERT_NE(out->m, nullptr);
    std::vector<HxSimplePoint> xy(static_cast<size_t>(out->numPoints));
    std::vector<double> gz(xy.size()), gm(xy.size());
    ASSERT_EQ(HxsSimplePointsToPlane(out->coordRef, out->numPoints, 0, out->points, out->z, out->m, xy.data(),
                                     gz.data(), gm.data()),
              0);
    for (int i = 0; i < out->numPoints; ++i) {
      if (HxsIsSeparator(&out->points[i])) continue;
      EXPECT_DOUBLE_EQ(gz[static_cast<size_t>(i)], 12.5) << i;
      EXPECT_DOUBLE_EQ(gm[static_cast<size_t>(i)], 7.25) << i;
    }
  }
}

// ---- Memory: each allocation failing in turn ------------------------------

class ChangeCoordRefMemory : public hxtest::MemorySession {
 protected:
  void SetUp() override {
    // Comes before the base SetUp so that coordinate-reference blocks allocated there are counted
    // too. A fatal failure in SetUp makes gtest skip the test body.
    ASSERT_TRUE(hxtest::QvMemoryCount::install()) << "run one test per process";
    MemorySession::SetUp();
  }
  void TearDown() override {
    // Disarms any pending failure first, so the base TearDown runs with working allocations. The
    // test's local shapes and references are already destroyed by now, so a live block is a leak.
    hxtest::QvMemoryCount::failNth(0);
    EXPECT_EQ(hxtest::QvMemoryCount::live(), 0) << "coordinate-reference blocks left behind";
    MemorySession::TearDown();
  }

  // The change into a fresh output with the nth allocation of the stand-in
  // (or of the coordinate-reference library) failing, n = 1, 2, ... until
  // the call succeeds: every failure is a status and leaves no block.
  void sweep(HxShape *source, HxCoordRef *target, qv_geogtran *gt, bool qvSide) {
    // If the change makes three allocations, n = 1, 2 and 3 each fail one of them and n = 4
    // succeeds, ending the loop. The same source and target serve every round, so a failed call
    // must leave both fit for use.
    int n = 1;
    for (; n < 5000; ++n) {
      // The baselines are taken before the output exists, so the output has to be gone again
      // before the counts are compared.
      const long long blocks = liveBlocks(), qvBlocks = hxtest::QvMemoryCount::live();
      // Created before the failure is armed, so that n counts the allocations of the change itself
      // and not those of this setup.
      Shape out = emptyShape();
      if (qvSide)
        hxtest::QvMemoryCount::failNth(n);
      else
        failNth(HXP_SVC_MEMORY_ALLOC, n);
      const int rc = HxShapeChangeCoordRef(source, target, gt, out.get());
      // Both kinds of failure are disarmed before the output is freed and the checks run, so
      // neither can strike outside the call under test.
      hxtest::QvMemoryCount::failNth(0);
      hxp_fault_clear();
      out.reset();
      EXPECT_EQ(liveBlocks(), blocks) << "allocation " << n << ", status " << rc;
      EXPECT_EQ(hxtest::QvMemoryCount::live(), qvBlocks) << "allocation " << n << ", status " << rc;
      if (rc == 0) break;
      EXPECT_LT(rc, 0) << n;
    }
    // Success at n = 1 would mean that the armed failure was never reached and the sweep proved
    // nothing. Reaching 5000 means that no round succeeded.
    EXPECT_GT(n, 1) << "nothing was allocated";
    EXPECT_LT(n, 5000);
  }
};

TEST_F(ChangeCoordRefMemory, UnitChangeRoadFailsCleanly) {
  Shape src(hxtest::geographicShape(HX_ENTITY_AREA, hxtest::ccw(degreesToSystem(10), degreesToSystem(10), 1000000000)));
  // No transformation is passed and the target differs in grid origin and step. The sweep runs
  // twice because shape memory and coordinate-reference memory are failed through separate hooks.
  CoordRef target = reference(-300, -300, 1e8, HX_GCS_WGS84);
  sweep(src.get(), target.get(), nullptr, false);
  sweep(src.get(), target.get(), nullptr, true);
}

TEST_F(ChangeCoordRefMemory, GeneralRoadFailsCleanly) {
  // The same pair of projections as in the direct projection test, here with an area so that the
  // clipping and ring handling allocate as well.
  CoordRef src = systemReference(kUtm31), dst = systemReference(kMercator);
  const std::vector<HxSimplePoint> ring = {{400000, 5000000}, {600000, 5000000}, {600000, 5200000},
                                           {400000, 5200000}, {400000, 5000000}};
  Shape in = generated(src.get(), HX_ENTITY_AREA, ring);
  sweep(in.get(), dst.get(), nullptr, false);
  sweep(in.get(), dst.get(), nullptr, true);
}

TEST_F(ChangeCoordRefMemory, GeographicRoadFailsCleanly) {
  // The transformation is created before the sweep and shared by all its rounds, so its own blocks
  // are part of the baseline and do not look like leaks.
  Geogtran gt = offsets(HX_GCS_WGS84, GCS_OTHER);
  CoordRef src = systemReference(HX_GCS_WGS84), dst = systemReference(GCS_OTHER);
  Shape in = generated(src.get(), HX_ENTITY_AREA, {{0, 40}, {4, 40}, {4, 44}, {0, 44}, {0, 40}});
  sweep(in.get(), dst.get(), gt.get(), false);
  sweep(in.get(), dst.get(), gt.get(), true);
}

}  // namespace
