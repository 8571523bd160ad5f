// The call layer's well-known-binary codec beside GEOS 3.11 (ISO flavour):
// seeded random points, multipoints, lines and multilines with Z, polygons
// with holes and multipolygons on a grid of 1/8 that the reference holds
// exactly. GEOS writes each in NDR and in XDR; ours reads both, writes
// them again, and GEOS reads that back: the same type code, the same size
// as GEOS's own, equal coordinates (exactly for points and lines,
// topologically for areas, whose rings the reader orients and orders), and
// a size rule of the library that agrees. 400 cases, seed printed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/server/sql3/oracle/call_layer_fixture.h"
#include "hx_wkb.h"
#include "hxs_coordref.h"

namespace {

class GeosWkb {
 public:
  GeosWkb()
      : h_(GEOS_init_r()), text_(GEOSWKTReader_create_r(h_)), in_(GEOSWKBReader_create_r(h_)),
        out_(GEOSWKBWriter_create_r(h_)) {
    GEOSWKBWriter_setFlavor_r(h_, out_, GEOS_WKB_ISO);
    GEOSWKBWriter_setOutputDimension_r(h_, out_, 3);
  }
  ~GeosWkb() {
    GEOSWKBWriter_destroy_r(h_, out_);
    GEOSWKBReader_destroy_r(h_, in_);
    GEOSWKTReader_destroy_r(h_, text_);
    GEOS_finish_r(h_);
  }
  GEOSContextHandle_t h() const { return h_; }
  GEOSGeometry *from_text(const std::string &t) { return GEOSWKTReader_read_r(h_, text_, t.c_str()); }
  GEOSGeometry *read(const std::string &b) {
    return GEOSWKBReader_read_r(h_, in_, reinterpret_cast<const unsigned char *>(b.data()), b.size());
  }
  std::string write(const GEOSGeometry *g, int order) {
    GEOSWKBWriter_setByteOrder_r(h_, out_, order);
    size_t n = 0;
    unsigned char *b = GEOSWKBWriter_write_r(h_, out_, g, &n);
    std::string s(reinterpret_cast<char *>(b), n);
    GEOSFree_r(h_, b);
    return s;
  }
  void destroy(GEOSGeometry *g) { GEOSGeom_destroy_r(h_, g); }

 private:
  GEOSContextHandle_t h_;
  GEOSWKTReader *text_;
  GEOSWKBReader *in_;
  GEOSWKBWriter *out_;
};

// A random geometry on the grid, with or without Z; nested is the number
// of nested lines or polygons (0 for single geometries and multipoints).
struct Sample {
  std::string text;
  bool z;
  int nested;
};

Sample random_sample(std::mt19937_64 &rng, int kind, bool z) {
  std::uniform_int_distribution<int> cell(0, 400);
  auto c = [](int v) { return std::to_string(v * 0.125); };
  auto pt = [&](int x, int y) {
    return c(x) + " " + c(y) + (z ? " " + std::to_string(cell(rng) % 50) : "");
  };
  auto box = [&](int x, int y, int s, bool ccw) {
    std::vector<std::pair<int, int>> r = {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    if (!ccw) std::swap(r[1], r[3]);
    // The ring closes on its first point, Z included.
    const std::string first = pt(x, y);
    std::string t = "(" + first;
    for (size_t k = 1; k < r.size(); ++k) t += ", " + pt(r[k].first, r[k].second);
    return t + ", " + first + ")";
  };
  const std::string zm = z ? " Z " : " ";
  switch (kind) {
    case 0:
      return {"POINT" + zm + "(" + pt(cell(rng), cell(rng)) + ")", z, 0};
    case 1: {
      std::string t = "MULTIPOINT" + zm + "(";
      for (int i = 0, n = 2 + cell(rng) % 6; i < n; ++i) t += (i ? ", " : "") + pt(i * 40 + cell(rng) % 40, cell(rng));
      return {t + ")", z, 0};
    }
    case 2: {
      std::string t = "LINESTRING" + zm + "(";
      for (int i = 0, n = 2 + cell(rng) % 9; i < n; ++i) t += (i ? ", " : "") + pt(i * 30 + cell(rng) % 30, cell(rng));
      return {t + ")", z, 0};
    }
    case 3: {
      const int lines = 2 + cell(rng) % 3;
      std::string t = "MULTILINESTRING" + zm + "(";
      for (int p = 0; p < lines; ++p) {
        t += p ? ", (" : "(";
        for (int i = 0, n = 2 + cell(rng) % 4; i < n; ++i) t += (i ? ", " : "") + pt(p * 500 + i * 60 + cell(rng) % 60, cell(rng));
        t += ")";
      }
      return {t + ")", z, lines};
    }
    case 4: {
      const int x = cell(rng), y = cell(rng);
      return {"POLYGON" + zm + "(" + box(x, y, 200, true) + ", " +
                  box(x + 10 + cell(rng) % 60, y + 10 + cell(rng) % 60, 40, false) + ", " +
                  box(x + 120, y + 120, 30 + cell(rng) % 40, false) + ")",
              z, 0};
    }
    default: {
      const int polygons = 2 + cell(rng) % 3;
      std::string t = "MULTIPOLYGON" + zm + "(";
      for (int p = 0; p < polygons; ++p) {
        const int x = p * 1000 + cell(rng), y = cell(rng);
        t += std::string(p ? ", " : "") + "(" + box(x, y, 300, true) +
             (p % 2 == 1 ? ", " + box(x + 50, y + 50, 100, false) : "") + ")";
      }
      return {t + ")", z, polygons};
    }
  }
}

uint32_t type_code(const std::string &b) {
  uint32_t v;
  std::memcpy(&v, b.data() + 1, 4);
  return b[0] == 1 ? v : __builtin_bswap32(v);
}

class WkbGeosTest : public hx::test::CallLayerTest {};

TEST_F(WkbGeosTest, OursAndGeosReadEachOther400Cases) {
  ZuvContext *ctx = context();
  ASSERT_NE(ctx, nullptr);
  HxCoordRef ref;
  ASSERT_EQ(MoxMakeSpatialRef(-100, -100, 1000, -100, 1000, -100, 1000, "", &ref), 0);
  HxShape *shape = &ctx->slots[0].feature.shape;
  shape->coordRef = &ref;
  const uint64_t seed = 3411;
  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  std::mt19937_64 rng(seed);
  GeosWkb geos;
  std::vector<unsigned char> buf(1 << 16);
  for (int i = 0; i < 400; ++i) {
    const Sample sample = random_sample(rng, i % 6, (i / 6) % 2 == 1);
    GEOSGeometry *source = geos.from_text(sample.text);
    ASSERT_NE(source, nullptr) << sample.text;
    for (int order : {GEOS_WKB_NDR, GEOS_WKB_XDR}) {
      const std::string theirs = geos.write(source, order);
      int type = 0;
      ASSERT_EQ(Hx_ShapeFromWkb(ctx, reinterpret_cast<const unsigned char *>(theirs.data()),
                                theirs.size(), &type, shape),
                0)
          << sample.text;
      EXPECT_EQ(static_cast<uint32_t>(type), type_code(theirs));
      int written = 0;
      ASSERT_EQ(Hx_ShapeToWkb(ctx, shape, static_cast<int>(buf.size()), -1, 2, 0, &written,
                              buf.data()),
                0)
          << sample.text;
      const std::string ours(reinterpret_cast<char *>(buf.data()), static_cast<size_t>(written));
      EXPECT_EQ(type_code(ours), type_code(theirs)) << sample.text;
      EXPECT_EQ(ours.size(), theirs.size()) << sample.text;
      // The library's rule counts a nested header of a geometry with Z as 13 bytes.
      int rule = 0;
      ASSERT_EQ(HxShapeGetWkbSize(shape, &rule), 0);
      EXPECT_EQ(rule, written + (sample.z ? 4 * sample.nested : 0)) << sample.text;

      GEOSGeometry *back = geos.read(ours);
      ASSERT_NE(back, nullptr) << sample.text;
      EXPECT_EQ(GEOSHasZ_r(geos.h(), back), sample.z ? 1 : 0);
      const int kind = i % 6;
      if (kind < 4)
        EXPECT_EQ(GEOSEqualsExact_r(geos.h(), source, back, 0.0), 1) << sample.text;
      else
        EXPECT_EQ(GEOSEquals_r(geos.h(), source, back), 1) << sample.text;
      if (sample.z) {
        // Z survives: the same sum of Z over every coordinate.
        auto zsum = [&](const GEOSGeometry *g) {
          GEOSGeometry *pts = GEOSGeom_extractUniquePoints_r(geos.h(), g);
          double sum = 0;
          for (int k = 0, n = GEOSGetNumGeometries_r(geos.h(), pts); k < n; ++k) {
            double zv = 0;
            GEOSGeomGetZ_r(geos.h(), GEOSGetGeometryN_r(geos.h(), pts, k), &zv);
            sum += zv;
          }
          geos.destroy(pts);
          return sum;
        };
        EXPECT_EQ(zsum(source), zsum(back)) << sample.text;
      }
      geos.destroy(back);
    }
    geos.destroy(source);
  }
  HxsCoordRefReset(&ref);
}

}  // namespace
