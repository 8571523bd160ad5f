// The shape text against GEOS 3.11's WKT reader and writer. Every text the
// writer makes of seeded shapes of every entity, plain, Z, M and ZM, is
// read by GEOS to a geometry of the same kind with the same x and y in the
// same order (GEOS reads M as a third ordinate: x and y are compared);
// and the reader takes GEOS's trimmed WKT of seeded geometries of the six
// kinds on a grid of 1/8 to the coordinates of GEOS's sequences, exactly.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../shape/src/formats/format_fixture.hpp"
#include "../shape/src/formats/random_shapes.hpp"
#include "geos_shapes.hpp"
#include "hx_shape_text.h"

namespace {

using XY = std::pair<double, double>;

// Every coordinate of g in the order of its sequences.
void collect(GEOSContextHandle_t ctx, const GEOSGeometry *g, std::vector<XY> *out) {
  const int type = GEOSGeomTypeId_r(ctx, g);
  if (type == GEOS_POLYGON) {
    collect(ctx, GEOSGetExteriorRing_r(ctx, g), out);
    for (int i = 0; i < GEOSGetNumInteriorRings_r(ctx, g); ++i) collect(ctx, GEOSGetInteriorRingN_r(ctx, g, i), out);
    return;
  }
  if (type >= GEOS_MULTIPOINT) {
    for (int i = 0; i < GEOSGetNumGeometries_r(ctx, g); ++i) collect(ctx, GEOSGetGeometryN_r(ctx, g, i), out);
    return;
  }
  const GEOSCoordSequence *seq = GEOSGeom_getCoordSeq_r(ctx, g);
  unsigned n = 0;
  GEOSCoordSeq_getSize_r(ctx, seq, &n);
  for (unsigned i = 0; i < n; ++i) {
    double x, y;
    GEOSCoordSeq_getXY_r(ctx, seq, i, &x, &y);
    out->push_back({x, y});
  }
}

// The world x and y of the shape in stored order, without separators.
std::vector<XY> worldPoints(HxShape *s) {
  int n = 0;
  EXPECT_EQ(HxShapeGetNumPoints(s, 0, 0, &n), 0);
  std::vector<HxSimplePoint> pts(static_cast<size_t>(std::max(n, 1)));
  EXPECT_EQ(HxShapeGetAllPoints(s, 1, nullptr, nullptr, pts.data(), nullptr, nullptr), 0);
  std::vector<XY> out;
  for (int i = 0; i < n; ++i) out.push_back({pts[static_cast<size_t>(i)].x, pts[static_cast<size_t>(i)].y});
  return out;
}

int geosTypeOf(int entity) {
  switch (entity) {
    case HX_ENTITY_POINT: return GEOS_POINT;
    case HX_ENTITY_POINT | HX_ENTITY_MULTIPART: return GEOS_MULTIPOINT;
    case HX_ENTITY_LINE:
    case HX_ENTITY_SIMPLE_LINE: return GEOS_LINESTRING;
    case HX_ENTITY_AREA: return GEOS_POLYGON;
    case HX_ENTITY_AREA | HX_ENTITY_MULTIPART: return GEOS_MULTIPOLYGON;
    default: return GEOS_MULTILINESTRING;
  }
}

class ShapeTextGeos : public hxtest::FormatFixture {
 protected:
  void SetUp() override {
    FormatFixture::SetUp();
    reader = GEOSWKTReader_create_r(geos.get());
    writer = GEOSWKTWriter_create_r(geos.get());
    GEOSWKTWriter_setTrim_r(geos.get(), writer, 1);
  }
  void TearDown() override {
    GEOSWKTWriter_destroy_r(geos.get(), writer);
    GEOSWKTReader_destroy_r(geos.get(), reader);
    FormatFixture::TearDown();
  }
  hxtest::GeosGeometry read(const std::string &text) {
    return hxtest::GeosGeometry(GEOSWKTReader_read_r(geos.get(), reader, text.c_str()), hxtest::GeosDeleter{geos.get()});
  }
  std::string write(const GEOSGeometry *g) {
    char *s = GEOSWKTWriter_write_r(geos.get(), writer, g);
    std::string out = s ? s : "";
    GEOSFree_r(geos.get(), s);
    return out;
  }

  hxtest::GeosContext geos;
  GEOSWKTReader *reader = nullptr;
  GEOSWKTWriter *writer = nullptr;
};

TEST_F(ShapeTextGeos, GeosReadsEveryWrittenText280Exact) {
  const unsigned seed = 4926;
  std::mt19937_64 rng(seed);
  int cases = 0;
  for (int round = 0; round < 10; ++round) {
    for (const hxtest::RandomKind &k : hxtest::kRandomKinds) {
      for (int flavour = 0; flavour < 4; ++flavour, ++cases) {
        ASSERT_EQ(hxtest::makeRandomShape(rng, k.entity, flavour & 1, flavour & 2, false, shape), 0) << k.name;
        int size = 0;
        ASSERT_EQ(HxShapeGetTextSize(shape, &size), 0);
        std::vector<char> text(static_cast<size_t>(size));
        ASSERT_EQ(HxShapeToText(shape, 0, size, text.data()), 0);
        const auto g = read(text.data());
        ASSERT_TRUE(g) << text.data() << " seed " << seed;
        EXPECT_EQ(GEOSGeomTypeId_r(geos.get(), g.get()), geosTypeOf(shape->entity)) << text.data();
        std::vector<XY> theirs;
        collect(geos.get(), g.get(), &theirs);
        EXPECT_EQ(theirs, worldPoints(shape)) << text.data() << " seed " << seed;
      }
    }
  }
  EXPECT_EQ(cases, 280);
}

TEST_F(ShapeTextGeos, ReadsGeosWktOfTheSixKinds120Exact) {
  // Eight system units per world unit: GEOS's grid of 1/8 is exact in both.
  ASSERT_EQ(HxCoordRefSetXY(&ref, 0, 0, 8), 0);
  ASSERT_EQ(HxShapeSetCoordRef(shape, &ref), 0);
  const unsigned seed = 1344;
  std::mt19937_64 rng(seed);
  const GEOSContextHandle_t ctx = geos.get();
  // The integer builders' coordinates k taken as k / 8.
  auto eighths = [&](hxtest::GeosGeometry g) {
    const auto scale = [](double *x, double *y, void *) {
      *x /= 8;
      *y /= 8;
      return 1;
    };
    return hxtest::GeosGeometry(GEOSGeom_transformXY_r(ctx, g.get(), scale, nullptr), hxtest::GeosDeleter{ctx});
  };
  int cases = 0;
  for (int round = 0; round < 20; ++round) {
    const hxtest::Run walk = hxtest::randomWalk(rng, 8, 40, 8001, 40000);
    const hxtest::Polygon a = hxtest::starPolygon(rng, 24, 2, 80000, 80000, 30000);
    const hxtest::Polygon b = hxtest::starPolygon(rng, 16, 0, 160000, 80000, 30000);
    std::vector<hxtest::GeosGeometry> geoms;
    geoms.push_back(eighths(hxtest::GeosGeometry(
        GEOSGeom_createPointFromXY_r(ctx, double(walk[0].x), double(walk[0].y)), hxtest::GeosDeleter{ctx})));
    geoms.push_back(eighths(hxtest::geosMultiPoint(ctx, walk)));
    geoms.push_back(eighths(hxtest::geosLine(ctx, {walk})));
    geoms.push_back(eighths(hxtest::geosLine(ctx, {walk, hxtest::randomWalk(rng, 5, 40, 50000, 90000)})));
    geoms.push_back(eighths(hxtest::geosArea(ctx, {a})));
    geoms.push_back(eighths(hxtest::geosArea(ctx, {a, b})));
    for (const hxtest::GeosGeometry &g : geoms) {
      ASSERT_TRUE(g);
      const std::string wkt = write(g.get());
      ASSERT_EQ(wkt.find_first_of("eE", wkt.find('(')), std::string::npos) << wkt;
      std::vector<XY> theirs;
      collect(ctx, g.get(), &theirs);
      int code = 0;
      ASSERT_EQ(HxShapeFromText(0, wkt.c_str(), &code, shape), 0) << wkt << " seed " << seed;
      EXPECT_EQ(GEOSGeomTypeId_r(ctx, g.get()), geosTypeOf(shape->entity)) << wkt;
      EXPECT_EQ(worldPoints(shape), theirs) << wkt << " seed " << seed;
      ++cases;
    }
  }
  EXPECT_EQ(cases, 120);
}

}  // namespace
