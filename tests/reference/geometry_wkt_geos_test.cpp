// Seeded random geometries on a grid (points, multipoints, lines with Z,
// multilines, polygons with holes, multipolygons), written by GEOS with 8
// fixed decimals, stored through GeometryFromText, written back by AsText
// and read by GEOS again: the two must be topologically equal (GEOS keeps
// no M, so none is used). 300 cases, seed printed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "agent.h"

namespace {

// Sends seeded random WKT through the library and lets GEOS judge what comes back. GeosText holds
// one GEOS context with its reader and writer, and random_text builds input of six kinds. For each
// case GEOS parses that text and writes it out in its own form, GeometryFromText turns this into a
// point count, an entity and a point blob, and AsText takes those three as its input. GEOS then
// reads the returned text and compares it with the geometry it started from.
class GeosText {
 public:
  GeosText() : h_(GEOS_init_r()), r_(GEOSWKTReader_create_r(h_)), w_(GEOSWKTWriter_create_r(h_)) {
    // Untrimmed output at precision 8 gives fixed decimals, so 1000.125 goes out as 1000.12500000.
    // Dimension 3 keeps the Z of the line strings, which 2 would drop.
    GEOSWKTWriter_setTrim_r(h_, w_, 0);
    GEOSWKTWriter_setRoundingPrecision_r(h_, w_, 8);
    GEOSWKTWriter_setOutputDimension_r(h_, w_, 3);
  }
  ~GeosText() {
    GEOSWKTWriter_destroy_r(h_, w_);
    GEOSWKTReader_destroy_r(h_, r_);
    GEOS_finish_r(h_);
  }
  GEOSGeometry *read(const std::string &t) { return GEOSWKTReader_read_r(h_, r_, t.c_str()); }
  std::string write(GEOSGeometry *g) {
    // GEOS allocates this text, so it is copied before GEOSFree_r gives the buffer back.
    char *s = GEOSWKTWriter_write_r(h_, w_, g);
    std::string out = s ? s : "";
    GEOSFree_r(h_, s);
    return out;
  }
  // GEOSEquals_r returns 2 when it fails, so only 1 counts as equal.
  bool equal(GEOSGeometry *a, GEOSGeometry *b) { return GEOSEquals_r(h_, a, b) == 1; }
  void destroy(GEOSGeometry *g) { GEOSGeom_destroy_r(h_, g); }

 private:
  // Declared first because members are initialised in this order and the other two are created
  // from it.
  GEOSContextHandle_t h_;
  GEOSWKTReader *r_;
  GEOSWKTWriter *w_;
};

// A random geometry on a grid of 0.125, written as GEOS would read it.
std::string random_text(std::mt19937_64 &rng, int kind) {
  std::uniform_int_distribution<int> cell(0, 80);
  auto c = [&](int v) { return std::to_string(1000 + v * 0.125); };
  auto pt = [&](int x, int y, bool z) {
    return c(x) + " " + c(y) + (z ? " " + std::to_string(cell(rng)) : "");
  };
  // Repeats the first corner at the end, since a ring must close. Callers ask for shells
  // counter-clockwise and holes clockwise.
  auto box = [&](int x, int y, int w, int h, bool ccw) {
    std::string r = "(" + pt(x, y, false) + ", ";
    r += ccw ? pt(x + w, y, false) + ", " + pt(x + w, y + h, false) + ", " + pt(x, y + h, false)
             : pt(x, y + h, false) + ", " + pt(x + w, y + h, false) + ", " + pt(x + w, y, false);
    return r + ", " + pt(x, y, false) + ")";
  };
  switch (kind) {
    case 0:
      return "POINT (" + pt(cell(rng), cell(rng), false) + ")";
    case 1: {
      std::string t = "MULTIPOINT (";
      for (int i = 0, n = 2 + cell(rng) % 6; i < n; ++i)
        t += (i ? ", " : "") + pt(i * 10 + cell(rng) % 10, cell(rng), false);
      return t + ")";
    }
    case 2: {
      std::string t = "LINESTRING Z (";
      // Each point has its own band of 9 cells, so x grows at every step and the line cannot cross
      // itself.
      for (int i = 0, n = 2 + cell(rng) % 8; i < n; ++i)
        t += (i ? ", " : "") + pt(i * 9 + cell(rng) % 9, cell(rng), true);
      return t + ")";
    }
    case 3: {
      std::string t = "MULTILINESTRING (";
      for (int p = 0; p < 2; ++p) {
        t += p ? ", (" : "(";
        for (int i = 0; i < 3; ++i) t += (i ? ", " : "") + pt(p * 200 + i * 20 + cell(rng) % 20, cell(rng), false);
        t += ")";
      }
      return t + ")";
    }
    case 4: {
      const int x = cell(rng), y = cell(rng);
      // The hole starts 8 to 27 cells in and is 16 wide, so it ends by cell 43 of 64, clear of the
      // shell.
      return "POLYGON (" + box(x, y, 64, 64, true) + ", " + box(x + 8 + cell(rng) % 20, y + 8 + cell(rng) % 20, 16, 16, false) + ")";
    }
    default: {
      std::string t = "MULTIPOLYGON (";
      for (int p = 0; p < 3; ++p) {
        // Polygons are spaced 200 cells apart and end at most 80 + 40 = 120 cells into their slot,
        // so they never touch.
        const int x = p * 200 + cell(rng), y = cell(rng);
        t += std::string(p ? ", " : "") + "(" + box(x, y, 40, 40, true) +
             (p == 1 ? ", " + box(x + 10, y + 10, 10, 10, false) : "") + ")";
      }
      return t + ")";
    }
  }
}

TEST(GeometryWktGeosTest, GeosTextsComeBackTopologicallyEqual300Cases) {
  hxagent::Library library(HX_LIBRARY_PATH);
  ASSERT_TRUE(library.loaded()) << library.error();
  const uint64_t seed = 2025;
  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  std::mt19937_64 rng(seed);
  GeosText geos;
  hxagent::Session session;
  hxagent::SpatialRef sr;
  sr.false_x = sr.false_y = 0;
  // Grid values are multiples of 0.125, which 1000 units make whole: 1000.125 becomes 1000125, and
  // no rounding blurs the comparison.
  sr.xy_units = 1000;
  sr.false_z = 0;
  sr.z_units = 1000;
  for (int i = 0; i < 300; ++i) {
    GEOSGeometry *source = geos.read(random_text(rng, i % 6));
    ASSERT_NE(source, nullptr);
    const std::string text = geos.write(source);
    hxagent::Call in(session, "GeometryFromText");
    in.lob("text", text).indicator("text_ind", 0).spatial_ref("sr", sr).number("out.entity", 0)
        .indicator("out.points_ind", 0);
    ASSERT_TRUE(in.invoke(library));
    ASSERT_TRUE(in.raised().empty()) << text << "\n" << in.raised()[0].text;
    hxagent::GeometryIn g{in.out_integer("out.numpts").value_or(0),
                          in.out_integer("out.entity").value_or(0), in.out_lob("out.points")};
    hxagent::Call out(session, "AsText");
    out.spatial_ref("sr", sr).geometry("g", g).indicator("text_ind", 0);
    ASSERT_TRUE(out.invoke(library));
    ASSERT_TRUE(out.raised().empty()) << out.raised()[0].text;
    const std::string back = out.out_lob("text");
    GEOSGeometry *again = geos.read(back);
    ASSERT_NE(again, nullptr) << back;
    EXPECT_TRUE(geos.equal(source, again)) << text << "\n" << back;
    geos.destroy(again);
    geos.destroy(source);
  }
}

}  // namespace
