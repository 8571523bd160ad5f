// Shapes moved between coordinate references against PROJ: fixed-seed
// polygons inside the valid areas, every vertex of our result against PROJ's
// proj_trans of the source vertex (the same definitions), within one
// target system unit plus 1e-6 m; and polygons that cross a horizon against
// GEOS's intersection with the same densified horizon in longitude and
// latitude, projected by PROJ vertex by vertex (Hausdorff distance within
// one system unit, our result valid by GEOS).
#include <geos_c.h>
#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geos_shapes.hpp"
#include "hx_generate.h"
#include "hx_reproject.h"
#include "hx_status.h"
#include "hxs_convert.h"
#include "hxs_parts.h"
#include "memory_session.hpp"
#include "qv_coordsys.h"
#include "qv_geogtran.h"
#include "qv_horizon.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

// The first test restarts its generator from this seed for every road, and the horizon test starts
// from it once. The seed and the count of 20 are also spelled out in the names of those two tests,
// so a change here means renaming them.
constexpr unsigned kSeed = 20260074;
constexpr int kShapes = 20;
constexpr int kVertices = 40;
// Slack for rounding in the projection arithmetic itself, on top of one target unit. It is in
// metres and must be divided by metresPerUnit before it is added to a tolerance in degrees.
constexpr double kExtraMetres = 1e-6;

#define GCS_ED50                                                                                   \
  "GEOGCS[\"GCS_European_1950\",DATUM[\"D_European_1950\",SPHEROID[\"International_1924\","     \
  "6378388.0,297.0]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"
// The tail of a PROJCS text: it starts with the comma after the GEOGCS and its last bracket closes
// the PROJCS, so it can only follow a name and a complete GEOGCS.
#define PCS_PARAMETERS_UTM31                                                                       \
  ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"                   \
  "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],PARAMETER[\"Scale_"       \
  "Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]"

const char kMercator[] =
    "PROJCS[\"WGS_1984_World_Mercator\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]";
const char kAuxSphere[] =
    "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\"," HX_GCS_WGS84
    ",PROJECTION[\"Mercator_Auxiliary_Sphere\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
    "PARAMETER[\"Standard_Parallel_1\",0.0],PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";
const char kEd50Utm31[] = "PROJCS[\"ED_1950_UTM_Zone_31N\"," GCS_ED50 PCS_PARAMETERS_UTM31;

const char kEd50ToWgs84Translation[] =
    "GEOGTRAN[\"ED50_To_WGS84_T\"," GCS_ED50 "," HX_GCS_WGS84
    ",METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",-87.0],"
    "PARAMETER[\"Y_Axis_Translation\",-98.0],PARAMETER[\"Z_Axis_Translation\",-121.0]]";
// These seven numbers must equal the ones in PROJ_BURSA_WOLF, just as those of the translation
// above must equal PROJ_TRANSLATION. A change on one side only would show up as a datum shift
// error in every vertex.
const char kEd50ToWgs84BursaWolf[] =
    "GEOGTRAN[\"ED50_To_WGS84_BW\"," GCS_ED50 "," HX_GCS_WGS84
    ",METHOD[\"Bursa_Wolf\"],PARAMETER[\"X_Axis_Translation\",-89.5],"
    "PARAMETER[\"Y_Axis_Translation\",-93.8],PARAMETER[\"Z_Axis_Translation\",-123.1],"
    "PARAMETER[\"X_Axis_Rotation\",0.0],PARAMETER[\"Y_Axis_Rotation\",0.0],"
    "PARAMETER[\"Z_Axis_Rotation\",-0.156],PARAMETER[\"Scale_Difference\",1.2]]";

#define PROJ_DEG_TO_RAD " +step +proj=unitconvert +xy_in=deg +xy_out=rad"
#define PROJ_RAD_TO_DEG " +step +proj=unitconvert +xy_in=rad +xy_out=deg"
#define PROJ_WGS84 " +a=6378137 +rf=298.257223563"
#define PROJ_INTL " +a=6378388 +rf=297"
#define PROJ_TRANSLATION " +step +proj=helmert +x=-87 +y=-98 +z=-121"
// The convention fixes the sign of the rotation: with position_vector the same rz of -0.156 would
// turn the other way. The exact flag asks PROJ for the full rotation matrix instead of the
// small-angle approximation.
#define PROJ_BURSA_WOLF                                                                     \
  " +step +proj=helmert +x=-89.5 +y=-93.8 +z=-123.1 +rx=0 +ry=0 +rz=-0.156 +s=1.2 "         \
  "+convention=coordinate_frame +exact"
// Goes from longitude and latitude on the International ellipsoid to geocentric metres, applies
// the shift there, and returns to longitude and latitude on WGS84. Both ends are in radians, so a
// pipeline that starts or ends in degrees has to add its own unit conversion. The shift argument
// brings its own leading step keyword.
#define PROJ_DATUM(shift) " +step +proj=cart" PROJ_INTL shift " +step +inv +proj=cart" PROJ_WGS84

// One way between two references: our systems and transformation, PROJ's
// pipeline from source world values to target world values, where the
// shapes are drawn (longitude and latitude in degrees) and, for a projected
// source, PROJ's projection that draws them in the source system.
struct Road {
  const char *name;
  // The geogtran is null when source and target share a datum. Otherwise it runs from the source's
  // datum to the target's, the same direction as the pipeline.
  const char *source, *target, *geogtran;
  const char *pipeline;
  double lon0, lon1, lat0, lat1;
  // Left at null for a geographic source, where the drawn degrees already are source values.
  const char *intoSource = nullptr;
};

// The antimeridian test takes its target from entry 0, so the plain Mercator road has to stay
// first.
const Road kRoads[] = {
    {"WGS84 to Mercator", HX_GCS_WGS84, kMercator, nullptr,
     "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=merc" PROJ_WGS84, -170, 170, -75, 75},
    {"WGS84 to Mercator auxiliary sphere", HX_GCS_WGS84, kAuxSphere, nullptr,
     "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=merc +R=6378137", -170, 170, -75, 75},
    {"WGS84 to UTM 31N", HX_GCS_WGS84, kUtm31, nullptr,
     "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=utm +zone=31" PROJ_WGS84, -1, 7, 1, 80},
    {"UTM 31N to Mercator", kUtm31, kMercator, nullptr,
     "+proj=pipeline +step +inv +proj=utm +zone=31" PROJ_WGS84 " +step +proj=merc" PROJ_WGS84, -1, 7, 1, 80,
     "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=utm +zone=31" PROJ_WGS84},
    {"Mercator to WGS84", kMercator, HX_GCS_WGS84, nullptr,
     "+proj=pipeline +step +inv +proj=merc" PROJ_WGS84 PROJ_RAD_TO_DEG, -170, 170, -75, 75,
     "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=merc" PROJ_WGS84},
    {"ED50 to WGS84 geocentric translation", GCS_ED50, HX_GCS_WGS84, kEd50ToWgs84Translation,
     "+proj=pipeline" PROJ_DEG_TO_RAD PROJ_DATUM(PROJ_TRANSLATION) PROJ_RAD_TO_DEG, -10, 30, 35, 70},
    {"ED50 to WGS84 Bursa_Wolf", GCS_ED50, HX_GCS_WGS84, kEd50ToWgs84BursaWolf,
     "+proj=pipeline" PROJ_DEG_TO_RAD PROJ_DATUM(PROJ_BURSA_WOLF) PROJ_RAD_TO_DEG, -10, 30, 35, 70},
    {"ED50 UTM 31N to WGS84 UTM 31N Bursa_Wolf", kEd50Utm31, kUtm31, kEd50ToWgs84BursaWolf,
     "+proj=pipeline +step +inv +proj=utm +zone=31" PROJ_INTL PROJ_DATUM(PROJ_BURSA_WOLF)
     " +step +proj=utm +zone=31" PROJ_WGS84,
     -1, 7, 40, 60, "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=utm +zone=31" PROJ_INTL},
};

struct PjDeleter {
  void operator()(PJ *pj) const { proj_destroy(pj); }
};
using Pj = std::unique_ptr<PJ, PjDeleter>;

// Transforms the points in place, so a caller that still needs the old values must copy them
// first. The stride lets PROJ walk the x and y members inside the array of structs; z and time are
// passed as absent. The vector must not be empty, because the address of its first element is
// taken.
void projTrans(PJ *pj, PJ_DIRECTION direction, std::vector<HxSimplePoint> &pts) {
  const size_t stride = sizeof(HxSimplePoint);
  proj_trans_generic(pj, direction, &pts[0].x, stride, pts.size(), &pts[0].y, stride, pts.size(), nullptr, 0, 0,
                     nullptr, 0, 0);
}

// Tests the prefix only. A PROJCS text also contains a GEOGCS further in, so a search through the
// whole text would call every projected system geographic.
bool isGeographic(const char *cs) { return std::string(cs).rfind("GEOGCS", 0) == 0; }

// Geographic references in degrees at 1e9 units each; projected ones in
// millimetres.
struct Reference {
  HxCoordRef *ref = nullptr;
  explicit Reference(const char *cs) {
    // The checks here are EXPECT and not ASSERT because a fatal assertion returns from its
    // function, which a constructor does not allow.
    EXPECT_EQ(HxCoordRefCreate(&ref), 0);
    EXPECT_EQ(HxCoordRefSetPrecision(ref, 64), 0);
    const bool geographic = isGeographic(cs);
    // The origin of -400 degrees leaves room for longitudes beyond a half turn, such as the -355
    // and 190 used below. At 1e9 units a degree, 185 lies 585e9 units from the origin, far more
    // than 32 bits hold, hence the precision of 64 set above.
    EXPECT_EQ(HxCoordRefSetXY(ref, geographic ? -400 : -4e7, geographic ? -400 : -4e7, geographic ? 1e9 : 1000), 0);
    EXPECT_EQ(HxCoordRefSetByDescription(ref, cs), 0);
  }
  ~Reference() { HxCoordRefFree(ref); }
  // World values are stored in steps of 1 / units(): 1e-9 degrees for a geographic reference,
  // 0.001 m for a projected one. The tolerances are built from this step.
  double units() const { return ref->xyUnits; }
};

struct Owned {
  // Owns the shape and frees it at the end of the scope. Declare it after its Reference, as the
  // tests do: destruction runs in reverse, and worldPoints and worldParts read the reference
  // through the shape.
  HxShape *shape = nullptr;
  explicit Owned(HxCoordRef *ref) { EXPECT_EQ(HxShapeCreate(ref, &shape), 0); }
  ~Owned() { HxShapeFree(shape); }
};

// Metres per world unit of a target, for the tolerance.
double metresPerUnit(const char *cs) { return isGeographic(cs) ? 111320.0 : 1.0; }

// A star-shaped ring around a centre, counter-clockwise, closed.
std::vector<HxSimplePoint> starRing(std::mt19937 &rng, double cx, double cy, double rx, double ry, int n) {
  // The angles grow evenly and the radius stays above zero, so the ring cannot cross itself
  // whatever radii are drawn. With rx = 2 a vertex lies between 0.8 and 2 from the centre along
  // the x axis.
  std::uniform_real_distribution<double> radius(0.4, 1.0);
  std::vector<HxSimplePoint> ring;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = radius(rng);
    ring.push_back({cx + rx * r * std::cos(a), cy + ry * r * std::sin(a)});
  }
  // The exact copy of the first vertex closes the ring, so 40 vertices give 41 points. GEOS
  // refuses a linear ring that is not closed.
  ring.push_back(ring.front());
  return ring;
}

std::vector<HxSimplePoint> worldPoints(HxShape *shape) {
  // One slot for every stored point, separators included, so that out and shape->points share an
  // index. The separators are dropped in a second pass, and closing vertices are kept.
  std::vector<HxSimplePoint> out(static_cast<size_t>(shape->numPoints));
  EXPECT_EQ(HxsSimplePointsToPlane(shape->coordRef, shape->numPoints, 0, shape->points, nullptr, nullptr,
                                   out.data(), nullptr, nullptr),
            0);
  std::vector<HxSimplePoint> kept;
  for (int i = 0; i < shape->numPoints; ++i)
    if (!HxsIsSeparator(&shape->points[i])) kept.push_back(out[static_cast<size_t>(i)]);
  return kept;
}

// The rings of a shape's parts as world values.
std::vector<std::vector<HxSimplePoint>> worldParts(HxShape *shape) {
  std::vector<HxSimplePoint> all(static_cast<size_t>(shape->numPoints));
  EXPECT_EQ(HxsSimplePointsToPlane(shape->coordRef, shape->numPoints, 0, shape->points, nullptr, nullptr,
                                   all.data(), nullptr, nullptr),
            0);
  // Begins with one open part because separators stand between parts: one separator gives two
  // parts. A shape without points therefore still yields a single empty part, which matters where
  // the parts are counted.
  std::vector<std::vector<HxSimplePoint>> parts(1);
  for (int i = 0; i < shape->numPoints; ++i) {
    if (HxsIsSeparator(&shape->points[i]))
      parts.emplace_back();
    else
      parts.back().push_back(all[static_cast<size_t>(i)]);
  }
  return parts;
}

class ReprojectProj : public hxtest::MemorySession {};

TEST_F(ReprojectProj, EveryVertexWithinOneUnitOfProj_20PolygonsPerRoad_Seed20260074) {
  std::printf("seed %u, %d polygons of %d vertices per road\n", kSeed, kShapes, kVertices);
  PJ_CONTEXT *ctx = proj_context_create();
  for (const Road &road : kRoads) {
    SCOPED_TRACE(road.name);
    Pj pipeline(proj_create(ctx, road.pipeline));
    ASSERT_NE(pipeline, nullptr) << road.pipeline;
    Reference src(road.source), dst(road.target);
    qv_geogtran *gt = road.geogtran ? qv_geogtran_from_string(road.geogtran) : nullptr;
    if (road.geogtran) {
      ASSERT_NE(gt, nullptr);
    }
    // A projected source's shapes are drawn in longitude and latitude and
    // projected by PROJ into the source system.
    Pj sourceForward;
    if (road.intoSource) {
      sourceForward.reset(proj_create(ctx, road.intoSource));
      ASSERT_NE(sourceForward, nullptr) << road.intoSource;
    }
    // For a Mercator target this is 0.001 + 0.000001 = 0.001001 m. For a WGS84 target it is 1e-9 +
    // 1e-6 / 111320, about 1.009e-9 degrees.
    const double tol = 1 / dst.units() + kExtraMetres / metresPerUnit(road.target);
    // A fresh generator for each road keeps its shapes independent of the roads before it, so
    // adding or removing a road does not change the others' polygons.
    std::mt19937 rng(kSeed);
    std::uniform_real_distribution<double> lon(road.lon0, road.lon1), lat(road.lat0, road.lat1);
    double worst = 0;
    for (int k = 0; k < kShapes; ++k) {
      const double cx = lon(rng), cy = lat(rng);
      // Shrinks the radius near the border so that no vertex leaves the road's box. On a road from
      // -1 to 7 degrees a centre at 6.5 gets min(2, 7.5, 0.5) = 0.5, and the ring reaches 7 at
      // most.
      const double rx = std::min({2.0, cx - road.lon0, road.lon1 - cx}), ry = std::min({2.0, cy - road.lat0, road.lat1 - cy});
      std::vector<HxSimplePoint> ring = starRing(rng, cx, cy, rx, ry, kVertices);
      if (sourceForward) projTrans(sourceForward.get(), PJ_FWD, ring);
      Owned in(src.ref), out(dst.ref);
      ASSERT_EQ(HxShapeGeneratePolygon(static_cast<int>(ring.size()), 1, nullptr, ring.data(), nullptr, nullptr,
                                       in.shape),
                0);
      // The stored source vertices, as our side reads them.
      std::vector<HxSimplePoint> expected = worldPoints(in.shape);
      ASSERT_EQ(HxShapeChangeCoordRef(in.shape, dst.ref, gt, out.shape), 0) << k;
      // Overwrites the expected vertices with PROJ's target values. They were read back from the
      // stored shape and not taken from the drawn ring, so rounding to the source grid is not
      // counted as an error of the projection.
      projTrans(pipeline.get(), PJ_FWD, expected);
      const std::vector<HxSimplePoint> got = worldPoints(out.shape);
      // The shapes stay inside the valid area, so nothing may be cut: an added or lost vertex
      // fails here, before distances are compared.
      ASSERT_EQ(got.size(), expected.size()) << k;
      for (const HxSimplePoint &g : got) {
        // Compares with the nearest expected vertex and not with the one at the same index, so the
        // result may start its ring elsewhere or run the other way round.
        double best = INFINITY;
        for (const HxSimplePoint &e : expected) best = std::min(best, std::hypot(g.x - e.x, g.y - e.y));
        worst = std::max(worst, best);
        EXPECT_LE(best, tol) << k << ": (" << g.x << ", " << g.y << ")";
      }
    }
    std::printf("%-45s worst %.3g (tolerance %.3g)\n", road.name, worst, tol);
    qv_geogtran_del(gt);
  }
  proj_context_destroy(ctx);
}

// Polygons across the Mercator horizon's northern limit: ours against GEOS's
// intersection in longitude and latitude with the same horizon densified one
// vertex per degree, projected by PROJ vertex by vertex.
TEST_F(ReprojectProj, HorizonCrossingWithinOneUnitOfGeosAndProj_20Polygons_Seed20260074) {
  hxtest::GeosContext geos;
  GEOSContextHandle_t ctx = geos.get();
  PJ_CONTEXT *pc = proj_context_create();
  Pj merc(proj_create(pc, "+proj=pipeline" PROJ_DEG_TO_RAD " +step +proj=merc" PROJ_WGS84));
  ASSERT_NE(merc, nullptr);
  Reference src(HX_GCS_WGS84), dst(kMercator);
  std::unique_ptr<qv_horizon, void (*)(qv_horizon *)> h(qv_generate_horizon(dst.ref->coordsys), qv_horizon_del);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->kind, QV_HORIZON_ENVELOPE);
  // The envelope is held as two corners in longitude and latitude, the lower left first and the
  // upper right second.
  const double x0 = h->points[0][0], y0 = h->points[0][1], x1 = h->points[1][0], y1 = h->points[1][1];
  // The horizon densified one vertex per degree, counter-clockwise.
  std::vector<HxSimplePoint> box;
  // Each loop starts on a corner and stops short of the next, which the following loop adds, so no
  // corner is doubled. An edge from 0 to 2.5 gives 0, 1 and 2, and 2.5 comes from the next loop;
  // the last step may thus be shorter than a degree.
  for (double x = x0; x < x1; x += 1) box.push_back({x, y0});
  for (double y = y0; y < y1; y += 1) box.push_back({x1, y});
  for (double x = x1; x > x0; x -= 1) box.push_back({x, y1});
  for (double y = y1; y > y0; y -= 1) box.push_back({x0, y});
  box.push_back(box.front());
  // Ownership passes along: the ring takes the sequence, the polygon takes the ring, and the
  // returned handle owns the polygon. The points must already form a closed ring.
  auto polygon = [&](const std::vector<HxSimplePoint> &ring) {
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size()), 2);
    for (unsigned i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, ring[i].x, ring[i].y);
    return hxtest::GeosGeometry(GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0),
                                hxtest::GeosDeleter{ctx});
  };
  hxtest::GeosGeometry horizon = polygon(box);
  std::mt19937 rng(kSeed);
  std::uniform_real_distribution<double> lon(-170, 170), dlat(-1.5, 1.5);
  double worst = 0;
  for (int k = 0; k < kShapes; ++k) {
    // The centre lies within 1.5 degrees of the northern limit and the radii run from 1.2 to 3
    // degrees, so a star normally has vertices on both sides of it. Longitudes stay within 173
    // degrees of zero, which keeps the antimeridian out of this test.
    const std::vector<HxSimplePoint> ring = starRing(rng, lon(rng), y1 + dlat(rng), 3, 3, kVertices);
    Owned in(src.ref), out(dst.ref);
    ASSERT_EQ(HxShapeGeneratePolygon(static_cast<int>(ring.size()), 1, nullptr, ring.data(), nullptr, nullptr,
                                     in.shape),
              0);
    ASSERT_EQ(HxShapeChangeCoordRef(in.shape, dst.ref, nullptr, out.shape), 0) << k;
    // GEOS in longitude and latitude on the stored source, then PROJ on
    // every vertex of every piece.
    hxtest::GeosGeometry clipped(GEOSIntersection_r(ctx, polygon(worldPoints(in.shape)).get(), horizon.get()),
                                 hxtest::GeosDeleter{ctx});
    ASSERT_NE(clipped, nullptr);
    std::vector<GEOSGeometry *> theirPieces;
    // GEOS counts a single polygon as one geometry and returns the polygon itself for index 0, so
    // the loop serves both a polygon and a multipolygon. The pieces are borrowed from clipped and
    // must not be freed.
    for (int g = 0; g < GEOSGetNumGeometries_r(ctx, clipped.get()); ++g) {
      const GEOSGeometry *piece = GEOSGetGeometryN_r(ctx, clipped.get(), g);
      ASSERT_EQ(GEOSGeomTypeId_r(ctx, piece), GEOS_POLYGON) << k;
      // Only the exterior ring is copied below, so a hole would silently drop out of the
      // comparison if it were let through.
      ASSERT_EQ(GEOSGetNumInteriorRings_r(ctx, piece), 0) << k;
      const GEOSCoordSequence *cs = GEOSGeom_getCoordSeq_r(ctx, GEOSGetExteriorRing_r(ctx, piece));
      unsigned m = 0;
      GEOSCoordSeq_getSize_r(ctx, cs, &m);
      // The coordinates are copied out because projTrans writes in place and the sequence belongs
      // to the clipped geometry.
      std::vector<HxSimplePoint> peer(m);
      for (unsigned i = 0; i < m; ++i) GEOSCoordSeq_getXY_r(ctx, cs, i, &peer[i].x, &peer[i].y);
      projTrans(merc.get(), PJ_FWD, peer);
      // Released because the collection built below takes ownership of every piece; keeping the
      // handle as well would free the polygon twice.
      theirPieces.push_back(polygon(peer).release());
    }
    // Ours: each part one ring (a star cut by a straight edge has no holes).
    std::vector<GEOSGeometry *> ourPieces;
    for (const std::vector<HxSimplePoint> &ring : worldParts(out.shape)) ourPieces.push_back(polygon(ring).release());
    EXPECT_EQ(ourPieces.size(), theirPieces.size()) << k;
    hxtest::GeosGeometry theirs(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, theirPieces.data(),
                                                            static_cast<unsigned>(theirPieces.size())),
                                hxtest::GeosDeleter{ctx});
    hxtest::GeosGeometry ours(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, ourPieces.data(),
                                                          static_cast<unsigned>(ourPieces.size())),
                              hxtest::GeosDeleter{ctx});
    // Checked apart from the distance, since a ring that touches or crosses itself can still lie
    // very close to GEOS's outline.
    EXPECT_EQ(GEOSisValid_r(ctx, ours.get()), 1) << k;
    double d = 0;
    // GEOS measures from the vertices of each shape to the nearest point on the other's edges.
    // Extra vertices along the straight cut, such as the one per degree on GEOS's side, therefore
    // add no distance.
    ASSERT_EQ(GEOSHausdorffDistance_r(ctx, ours.get(), theirs.get(), &d), 1);
    worst = std::max(worst, d);
    EXPECT_LE(d, 1 / dst.units()) << k;
  }
  std::printf("horizon crossing: worst Hausdorff %.3g m (tolerance %.3g)\n", worst, 1 / dst.units());
  // The transformation has to go before the context it was created in. Left to the end of the
  // scope, it would be destroyed after the context.
  merc.reset();
  proj_context_destroy(pc);
}

// A geographic shape reaching past the antimeridian, moved with a datum
// step into the Mercator: nothing of it is lost. Each source vertex comes
// back where PROJ's pipeline puts it (PROJ takes longitudes modulo a turn),
// and a line or an area across 180 degrees is split there, its extra
// vertices on the Mercator's edges (its horizon stops 1.3 m short of them).
TEST_F(ReprojectProj, PastTheAntimeridianEveryVertexKept) {
  const Road &road = kRoads[0];
  // The datum step ends in radians, which is what the projection takes, so no conversion to
  // degrees stands between them.
  const char *pipelineText =
      "+proj=pipeline" PROJ_DEG_TO_RAD PROJ_DATUM(PROJ_TRANSLATION) " +step +proj=merc" PROJ_WGS84;
  struct Case {
    const char *what;
    int entity;
    std::vector<HxSimplePoint> points;
    // Counted as worldParts does, by separators, so two separate points are still one part.
    int parts;
  };
  // A longitude of 185 comes out at -175, near x = -19.48 million metres, and -355 comes out at 5.
  // Only a line or an area that runs through 180 itself becomes two parts; one wholly beyond it
  // moves as a whole.
  const Case cases[] = {
      {"a point past 180", HX_ENTITY_POINT, {{185, 40}}, 1},
      {"a point a turn west", HX_ENTITY_POINT, {{-355, -30}}, 1},
      {"points either side of 180", HX_ENTITY_POINT, {{185, 40}, {10, 40}}, 1},
      {"a line across 180", HX_ENTITY_LINE, {{175, 40}, {185, 41}}, 2},
      {"a line wholly past 180", HX_ENTITY_LINE, {{185, 40}, {190, 41}}, 1},
      {"an area across 180", HX_ENTITY_AREA, {{175, 30}, {185, 30}, {185, 40}, {175, 40}, {175, 30}}, 2},
  };
  PJ_CONTEXT *ctx = proj_context_create();
  Pj pipeline(proj_create(ctx, pipelineText));
  ASSERT_NE(pipeline, nullptr);
  Reference src(GCS_ED50), dst(road.target);
  qv_geogtran *gt = qv_geogtran_from_string(kEd50ToWgs84Translation);
  ASSERT_NE(gt, nullptr);
  // The edge is half the equator's length, about 20037508.34 m. The inset allows for cuts made on
  // the horizon, which lies 1.3 m inside that edge, and leaves 0.2 m to spare.
  const double tol = 1 / dst.units() + kExtraMetres, edge = M_PI * 6378137.0, kInset = 1.5;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Owned in(src.ref), out(dst.ref);
    const int n = static_cast<int>(c.points.size());
    // The generator follows the entity: points take no part arguments, while a line or polygon is
    // given as a single part.
    const int rc = c.entity == HX_ENTITY_POINT  ? HxShapeGeneratePoint(n, c.points.data(), nullptr, nullptr, in.shape)
                   : c.entity == HX_ENTITY_LINE ? HxShapeGenerateLine(n, 1, nullptr, c.points.data(), nullptr, nullptr, in.shape)
                                                : HxShapeGeneratePolygon(n, 1, nullptr, c.points.data(), nullptr, nullptr, in.shape);
    ASSERT_EQ(rc, 0);
    std::vector<HxSimplePoint> expected = worldPoints(in.shape);
    projTrans(pipeline.get(), PJ_FWD, expected);
    ASSERT_EQ(HxShapeChangeCoordRef(in.shape, dst.ref, gt, out.shape), 0);
    EXPECT_EQ(static_cast<int>(worldParts(out.shape).size()), c.parts);
    const std::vector<HxSimplePoint> got = worldPoints(out.shape);
    // Every source vertex is in the result; every other vertex is a cut on
    // an edge of the map.
    for (const HxSimplePoint &e : expected) {
      double best = INFINITY;
      for (const HxSimplePoint &g : got) best = std::min(best, std::hypot(g.x - e.x, g.y - e.y));
      EXPECT_LE(best, tol) << "(" << e.x << ", " << e.y << ") is missing";
    }
    for (const HxSimplePoint &g : got) {
      double best = INFINITY;
      for (const HxSimplePoint &e : expected) best = std::min(best, std::hypot(g.x - e.x, g.y - e.y));
      // A vertex that matches no source vertex is accepted only as a cut. The line across 180 has
      // two source vertices and gains one cut on each side of the map, hence the absolute value of
      // x.
      if (best > tol) {
        EXPECT_NEAR(std::fabs(g.x), edge, kInset) << "(" << g.x << ", " << g.y << ")";
      }
    }
  }
  qv_geogtran_del(gt);
  proj_context_destroy(ctx);
}

}  // namespace
