// The accessor entry points and Gen_Cell_Array through the agent against
// GEOS on seeded random integer-grid geometries (units 1, origin 0, so the
// stored integers are the world values): Envelope, IsSimple and IsClosed
// answer as GEOS does, and every cell and sub-cell record is what a
// brute-force test of each rectangle with GEOS gives. Seed and counts are
// printed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "agent.h"
#include "stored_geometry.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

constexpr unsigned kSeed = 48106;

SpatialRef gridRef() {
  SpatialRef r;
  r.srid = 1;
  r.false_x = r.false_y = r.false_z = r.false_m = 0;
  r.xy_units = r.z_units = r.m_units = 1;
  return r;
}

struct Geos {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSWKTReader *reader = GEOSWKTReader_create_r(h);
  ~Geos() {
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
  }
  GEOSGeometry *read(const std::string &wkt) { return GEOSWKTReader_read_r(h, reader, wkt.c_str()); }
  GEOSGeometry *rect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    GEOSCoordSequence *s = GEOSCoordSeq_create_r(h, 5, 2);
    const double xs[5] = {double(x0), double(x1), double(x1), double(x0), double(x0)};
    const double ys[5] = {double(y0), double(y0), double(y1), double(y1), double(y0)};
    for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(h, s, i, xs[i], ys[i]);
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, s), nullptr, 0);
  }
};

class SqlAccessorsGeosTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.loaded()) << library.error(); }
  std::string answer(Session &s, const char *entry, const GeometryIn &g, bool checkRing = false) {
    Call call(s, entry);
    call.spatial_ref("sr", gridRef()).geometry("g", g);
    if (checkRing) call.number("check_ring", 0);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty()) return "raised " + call.raised()[0].text;
    return std::to_string(call.out_integer("result").value_or(-1));
  }
  hxagent::Library library{HX_LIBRARY_PATH};
  Geos geos;
};

std::string point(std::mt19937 &rng, int lo, int hi) {
  std::uniform_int_distribution<int> c(lo, hi);
  return std::to_string(c(rng)) + " " + std::to_string(c(rng));
}

std::string randomWkt(std::mt19937 &rng, int kind) {
  std::uniform_int_distribution<int> count(2, 6);
  auto run = [&](int n, int lo, int hi) {
    std::string s = point(rng, lo, hi);
    for (int i = 1; i < n; ++i) s += ", " + point(rng, lo, hi);
    return s;
  };
  switch (kind) {
    case 0: return "LINESTRING (" + run(count(rng), 1, 12) + ")";
    case 1: {  // a closed line, often
      const std::string first = point(rng, 1, 12);
      return "LINESTRING (" + first + ", " + run(count(rng), 1, 12) + ", " + first + ")";
    }
    case 2: return "MULTIPOINT (" + run(count(rng), 1, 3) + ")";
    case 3: return "MULTILINESTRING ((" + run(count(rng), 1, 12) + "), (" + run(count(rng), 20, 30) + "))";
    default: {
      std::uniform_int_distribution<int> c(1, 30), w(1, 9);
      const int x = c(rng), y = c(rng), a = w(rng), b = w(rng);
      return "POLYGON ((" + std::to_string(x) + " " + std::to_string(y) + ", " + std::to_string(x + a) + " " +
             std::to_string(y) + ", " + std::to_string(x) + " " + std::to_string(y + b) + ", " + std::to_string(x) +
             " " + std::to_string(y) + "))";
    }
  }
}

TEST_F(SqlAccessorsGeosTest, EnvelopeSimpleAndClosedAsGeos_600Samples) {
  std::mt19937 rng(kSeed);
  Session s;
  int compared = 0, skipped = 0;
  for (int n = 0; n < 600; ++n) {
    const int kind = n % 5;
    const std::string wkt = randomWkt(rng, kind);
    SCOPED_TRACE(wkt);
    const auto g = hxtest::storedFromText(s, library, wkt, gridRef());
    GEOSGeometry *ref = geos.read(wkt);
    ASSERT_NE(ref, nullptr);
    if (!g) {
      // Refused by the library (for instance a line of one distinct point).
      ++skipped;
      GEOSGeom_destroy_r(geos.h, ref);
      continue;
    }
    ++compared;
    double x0, y0, x1, y1;
    GEOSGeom_getXMin_r(geos.h, ref, &x0);
    GEOSGeom_getYMin_r(geos.h, ref, &y0);
    GEOSGeom_getXMax_r(geos.h, ref, &x1);
    GEOSGeom_getYMax_r(geos.h, ref, &y1);
    if (x0 < x1 && y0 < y1) {
      Call call(s, "Envelope");
      call.spatial_ref("sr", gridRef()).geometry("g", *g).indicator("out.points_ind", 0);
      ASSERT_TRUE(call.invoke(library));
      ASSERT_TRUE(call.raised().empty());
      EXPECT_EQ(call.out_real("out.minx"), x0);
      EXPECT_EQ(call.out_real("out.miny"), y0);
      EXPECT_EQ(call.out_real("out.maxx"), x1);
      EXPECT_EQ(call.out_real("out.maxy"), y1);
      EXPECT_EQ(call.out_integer("out.entity"), 8);
    }
    EXPECT_EQ(answer(s, "IsSimple", *g), std::to_string(GEOSisSimple_r(geos.h, ref))) << g->entity;
    if (kind == 0 || kind == 1 || kind == 3) {
      EXPECT_EQ(answer(s, "IsClosed", *g, true), std::to_string(GEOSisClosed_r(geos.h, ref)));
    }
    GEOSGeom_destroy_r(geos.h, ref);
  }
  std::printf("seed %u: %d compared, %d refused by the library\n", kSeed, compared, skipped);
  EXPECT_GT(compared, 500);
}

// IsSimple of every kind the stored types hold, empties included, as GEOS
// answers it (lines without Z, which GEOS reads in the plane).
TEST_F(SqlAccessorsGeosTest, IsSimpleOfEveryKindAsGeos) {
  const char *texts[] = {
      "POINT (3 4)",
      "POINT EMPTY",
      "MULTIPOINT ((1 1), (2 2))",
      "MULTIPOINT ((1 1), (2 2), (1 1))",
      "LINESTRING (0 0, 4 0, 4 4)",
      "LINESTRING (0 0, 4 0, 4 4, 0 0)",
      "LINESTRING (0 0, 10 10, 10 0, 0 10)",
      "LINESTRING (0 0, 4 0, 4 4, 2 0)",
      "LINESTRING EMPTY",
      "MULTILINESTRING ((0 0, 4 0), (4 0, 4 4))",
      "MULTILINESTRING ((0 0, 4 4), (0 4, 4 0))",
      "MULTILINESTRING ((0 0, 4 0), (2 0, 2 4))",
      "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))",
      "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
      "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (0 0, 2 4, 4 4, 0 0))",
      "POLYGON EMPTY",
      "MULTIPOLYGON (((0 0, 4 0, 4 4, 0 0)), ((9 9, 9 8, 8 8, 9 9)))",
      "MULTIPOLYGON (((0 0, 4 0, 4 4, 0 4, 0 0)), ((4 4, 8 4, 8 8, 4 8, 4 4)))",
      "MULTIPOLYGON EMPTY",
  };
  Session s;
  for (const char *wkt : texts) {
    SCOPED_TRACE(wkt);
    const auto g = hxtest::storedFromText(s, library, wkt, gridRef());
    ASSERT_TRUE(g.has_value());
    GEOSGeometry *ref = geos.read(wkt);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(answer(s, "IsSimple", *g), std::to_string(GEOSisSimple_r(geos.h, ref)));
    GEOSGeom_destroy_r(geos.h, ref);
  }
}

// A star of n vertices around (cx, cy), radii between r0 and r1, odd
// integers so that no vertex lies on a grid line.
std::string star(std::mt19937 &rng, int cx, int cy, int r0, int r1, int n, bool clockwise) {
  std::uniform_real_distribution<double> radius(r0, r1);
  std::string s = "(";
  std::string first;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (clockwise ? n - i : i) / n;
    const double r = radius(rng);
    int x = int(std::lround(cx + r * std::cos(a))) | 1, y = int(std::lround(cy + r * std::sin(a))) | 1;
    const std::string p = std::to_string(x) + " " + std::to_string(y);
    if (i == 0) first = p;
    s += p + ", ";
  }
  return s + first + ")";
}

std::vector<int64_t> ints(const std::vector<hxp_number_value> &list) {
  std::vector<int64_t> out;
  for (const auto &v : list) out.push_back(hxagent::as_integer(v).value_or(INT64_MIN));
  return out;
}

// What GEOS says of one rectangle against the part: the library decides on
// the integer grid, rounding where segments meet, so a rectangle whose
// contact with the part lies within one system unit of its sides may go
// either way. Certain contact is contact with the rectangle shrunk by one
// unit, certain absence none with it grown by one unit.
enum class Contact { Certain, Absent, Either };

Contact contact(Geos &geos, const GEOSGeometry *part, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  GEOSGeometry *inner = geos.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1);
  GEOSGeometry *outer = geos.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
  const bool in = GEOSIntersects_r(geos.h, part, inner) == 1, out = GEOSIntersects_r(geos.h, part, outer) == 1;
  GEOSGeom_destroy_r(geos.h, inner);
  GEOSGeom_destroy_r(geos.h, outer);
  return in ? Contact::Certain : out ? Contact::Either : Contact::Absent;
}

struct Tally {
  long long cells = 0, subcells = 0, either = 0;
};

// Checks the records of one part spanning several cells (no hole inside a
// single cell) against a brute-force test of every cell and sub-cell
// rectangle of its envelope.
void check_records(Geos &geos, const GEOSGeometry *part, bool area, int64_t g, const std::vector<int64_t> &cells,
                   const std::vector<int64_t> &subcells, Tally *t) {
  ASSERT_EQ(cells.size() % 5, 0u);
  ASSERT_EQ(subcells.size() % 7, 0u);
  double x0, y0, x1, y1;
  GEOSGeom_getXMin_r(geos.h, part, &x0);
  GEOSGeom_getYMin_r(geos.h, part, &y0);
  GEOSGeom_getXMax_r(geos.h, part, &x1);
  GEOSGeom_getYMax_r(geos.h, part, &y1);
  const int64_t s = g / 8;
  GEOSGeometry *boundary = GEOSBoundary_r(geos.h, part);
  size_t r = 0;  // the next cell record, in the order cells are visited
  for (int64_t cx = int64_t(x0) / g; cx <= int64_t(x1) / g; ++cx)
    for (int64_t cy = int64_t(y0) / g; cy <= int64_t(y1) / g; ++cy) {
      const bool listed = r < cells.size() && cells[r] == cx && cells[r + 1] == cy;
      const Contact c = contact(geos, part, cx * g, cy * g, cx * g + g, cy * g + g);
      if (c == Contact::Either) ++t->either;
      if (c == Contact::Certain) {
        EXPECT_TRUE(listed) << "cell " << cx << " " << cy;
      }
      if (c == Contact::Absent) {
        EXPECT_FALSE(listed) << "cell " << cx << " " << cy;
      }
      if (!listed) continue;
      ++t->cells;
      const int64_t code = cells[r + 2], first = cells[r + 3], end = cells[r + 4];
      r += 5;
      // Inside: no boundary of the part within a unit of the cell.
      const Contact edge = contact(geos, boundary, cx * g, cy * g, cx * g + g, cy * g + g);
      if (area && edge == Contact::Absent) {
        EXPECT_EQ(code, 2) << "cell " << cx << " " << cy;
      }
      if (!area || edge == Contact::Certain) {
        EXPECT_EQ(code, 1) << "cell " << cx << " " << cy;
      }
      if (code == 2) continue;
      size_t k = size_t(first) * 7;
      for (int64_t sx = cx * g / s; sx <= (cx * g + g) / s; ++sx)
        for (int64_t sy = cy * g / s; sy <= (cy * g + g) / s; ++sy) {
          const bool sub = k < size_t(end) * 7 && subcells[k + 3] == sx * s && subcells[k + 4] == sy * s;
          const Contact d = contact(geos, part, sx * s, sy * s, sx * s + s, sy * s + s);
          if (d == Contact::Either) ++t->either;
          if (d == Contact::Certain) {
            EXPECT_TRUE(sub) << "sub-cell " << sx << " " << sy;
          }
          if (d == Contact::Absent) {
            EXPECT_FALSE(sub) << "sub-cell " << sx << " " << sy;
          }
          if (!sub) continue;
          EXPECT_EQ(subcells[k], cx);
          EXPECT_EQ(subcells[k + 1], cy);
          EXPECT_EQ(subcells[k + 2], 1);
          EXPECT_EQ(subcells[k + 5], sx * s + s);
          EXPECT_EQ(subcells[k + 6], sy * s + s);
          ++t->subcells;
          k += 7;
        }
      EXPECT_EQ(k, size_t(end) * 7) << "every sub-cell record of the cell visited";
    }
  EXPECT_EQ(r, cells.size()) << "every cell record visited";
  GEOSGeom_destroy_r(geos.h, boundary);
}

TEST_F(SqlAccessorsGeosTest, CellRecordsAsBruteForceGeos_60Shapes) {
  std::mt19937 rng(kSeed + 1);
  Session s;
  std::uniform_int_distribution<int> centre(150, 250), vertices(8, 40);
  constexpr int64_t kGrid = 32;  // sub-cells of 4 units
  Tally tally;
  for (int n = 0; n < 60; ++n) {
    const int cx = centre(rng), cy = centre(rng);
    std::string wkt;
    bool area = true;
    if (n % 3 == 0) {
      wkt = "POLYGON (" + star(rng, cx, cy, 60, 120, vertices(rng), false) + ")";
    } else if (n % 3 == 1) {  // a hole wider than a cell
      wkt = "POLYGON (" + star(rng, cx, cy, 90, 130, vertices(rng), false) + ", " +
            star(rng, cx, cy, 30, 60, vertices(rng), true) + ")";
    } else {
      area = false;
      wkt = "LINESTRING (" + point(rng, 11, 391);
      for (int k = vertices(rng) / 4; k > 0; --k) wkt += ", " + point(rng, 11, 391);
      wkt += ")";
    }
    SCOPED_TRACE(wkt);
    const auto g = hxtest::storedFromText(s, library, wkt, gridRef());
    if (!g) continue;  // a line that crosses itself is stored as a plain line; a refused area is skipped
    Call call(s, "Gen_Cell_Array");
    call.spatial_ref("sr", gridRef()).geometry("g", *g);
    for (const char *v : {"g.minx", "g.miny", "g.maxx", "g.maxy", "distance", "grid2", "grid3"}) call.real(v, 0);
    call.number("operation", 0).real("grid1", double(kGrid));
    ASSERT_TRUE(call.invoke(library));
    ASSERT_TRUE(call.raised().empty()) << call.raised()[0].text;
    GEOSGeometry *part = geos.read(wkt);
    check_records(geos, part, area, kGrid, ints(call.out_list("cells")), ints(call.out_list("subcells")), &tally);
    GEOSGeom_destroy_r(geos.h, part);
  }
  std::printf("seed %u: %lld cell and %lld sub-cell records checked, %lld rectangles within a unit of the part\n",
              kSeed + 1, tally.cells, tally.subcells, tally.either);
  EXPECT_GT(tally.cells, 300);
}

}  // namespace
