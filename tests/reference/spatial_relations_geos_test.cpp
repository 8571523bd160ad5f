// The relation entry points through the agent against GEOS on seeded
// random integer-grid points, lines and rectangles: SpatialRelations2's
// predicates of codes 1-9, the distance (code 10, within one grid unit),
// within distance (code 12, away from the buffer's tolerance band) and
// ST_Relate (code 11) with fixed patterns,
// SpatialRelations1 with the second geometry stored on another grid, and
// the RIDs Test_Features keeps. Seeds and counts printed.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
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

struct Geos {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSWKTReader *reader = GEOSWKTReader_create_r(h);
  ~Geos() {
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
  }
};

std::string randomWkt(std::mt19937 &rng, int kind) {
  std::uniform_int_distribution<int> c(0, 12), size(1, 6);
  auto pt = [&] { return std::to_string(c(rng)) + " " + std::to_string(c(rng)); };
  if (kind == 0) return "POINT (" + pt() + ")";
  if (kind == 1) {
    std::string a = pt(), b = pt();
    while (b == a) b = pt();
    return "LINESTRING (" + a + ", " + b + ")";
  }
  const int x = c(rng), y = c(rng), w = size(rng), h = size(rng);
  auto p = [](int u, int v) { return std::to_string(u) + " " + std::to_string(v); };
  return "POLYGON ((" + p(x, y) + ", " + p(x + w, y) + ", " + p(x + w, y + h) + ", " + p(x, y + h) + ", " +
         p(x, y) + "))";
}

class SpatialRelationsGeos : public ::testing::Test {
 protected:
  std::optional<GeometryIn> stored(Session &s, const std::string &text) {
    return hxtest::storedFromText(s, library, text);
  }
  int relate(Session &s, int code, const GeometryIn &g1, const GeometryIn &g2, const char *matrix = nullptr) {
    Call call(s, "SpatialRelations2");
    call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).geometry("g1", g1).geometry("g2", g2);
    if (matrix)
      call.text("matrix", matrix).indicator("matrix_ind", 0);
    else
      call.indicator("matrix_ind", -1);
    EXPECT_TRUE(call.invoke(library));
    EXPECT_TRUE(call.raised().empty()) << call.raised()[0].text;
    EXPECT_EQ(call.out_indicator("result_ind"), 0);
    return static_cast<int>(call.out_integer("result").value_or(-99));
  }
  hxagent::Library library{HX_LIBRARY_PATH};
};

TEST_F(SpatialRelationsGeos, PredicatesOnRandomGridPairs) {
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20261227;
  constexpr int kPairs = 2000;
  std::printf("seed %u, %d pairs\n", kSeed, kPairs);
  std::mt19937 rng(kSeed);
  Geos geos;
  Session s;
  using Pred = char (*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);
  struct Code {
    int code;
    Pred pred;
  };
  const Code codes[] = {{1, GEOSIntersects_r}, {2, GEOSWithin_r},   {3, GEOSOverlaps_r},
                        {4, GEOSTouches_r},    {5, GEOSContains_r}, {6, GEOSCrosses_r},
                        {7, GEOSEquals_r},     {8, GEOSEquals_r},   {9, GEOSDisjoint_r}};
  const char *const patterns[] = {"T*F**F***", "FF*FF****", "T********", "*T*******", "F**T*****", "212101212"};
  int mismatches = 0, truths = 0, asked = 0;
  for (int i = 0; i < kPairs; ++i) {
    const std::string t1 = randomWkt(rng, i % 3), t2 = randomWkt(rng, (i / 3) % 3);
    const auto g1 = stored(s, t1), g2 = stored(s, t2);
    ASSERT_TRUE(g1 && g2) << t1 << " / " << t2;
    GEOSGeometry *a = GEOSWKTReader_read_r(geos.h, geos.reader, t1.c_str());
    GEOSGeometry *b = GEOSWKTReader_read_r(geos.h, geos.reader, t2.c_str());
    for (const Code &c : codes) {
      const int expected = c.pred(geos.h, a, b);
      const int got = relate(s, c.code, *g1, *g2);
      truths += expected == 1;
      ++asked;
      if (got != expected && ++mismatches <= 20)
        ADD_FAILURE() << "code " << c.code << ": " << t1 << " / " << t2 << " gave " << got << ", GEOS " << expected;
    }
    {
      // Code 10: the distance as a real, within one system unit of the
      // grid (1e-3 at 1000 units a world unit) of GEOS's: the distance
      // service measures to the foot point placed on the grid.
      double expected = -1;
      GEOSDistance_r(geos.h, a, b, &expected);
      Call call(s, "SpatialRelations2");
      call.number("relation", 10).spatial_ref("sr", hxtest::plainRef()).geometry("g1", *g1).geometry("g2", *g2)
          .indicator("matrix_ind", -1);
      EXPECT_TRUE(call.invoke(library));
      const double got = call.out_real("result").value_or(-99);
      ++asked;
      if (std::fabs(got - expected) > 1e-3 && ++mismatches <= 20)
        ADD_FAILURE() << "distance: " << t1 << " / " << t2 << " gave " << got << ", GEOS " << expected;
    }
    {
      // Code 12 with d away from the band where the buffer's chords (96 to
      // a circle) and the grid decide: within when GEOS's distance is below d.
      std::uniform_real_distribution<double> within(0.5, 6);
      double distance = 0;
      GEOSDistance_r(geos.h, a, b, &distance);
      const double d = within(rng);
      if (std::fabs(distance - d) > 0.01 * d + 0.01) {
        Call call(s, "SpatialRelations2");
        call.number("relation", 12).spatial_ref("sr", hxtest::plainRef()).geometry("g1", *g1).geometry("g2", *g2)
            .indicator("matrix_ind", -1).real("result", d);
        EXPECT_TRUE(call.invoke(library));
        const int got = call.out_indicator("result_ind") == 0 ? int(call.out_integer("result").value_or(-99)) : -98;
        const int expected = distance < d ? 1 : 0;
        ++asked;
        truths += expected;
        if (got != expected && ++mismatches <= 20)
          ADD_FAILURE() << "within " << d << ": " << t1 << " / " << t2 << " gave " << got << ", GEOS distance "
                        << distance;
      }
    }
    for (const char *p : patterns) {
      const int expected = GEOSRelatePattern_r(geos.h, a, b, p);
      const int got = relate(s, 11, *g1, *g2, p);
      truths += expected == 1;
      ++asked;
      if (got != expected && ++mismatches <= 20)
        ADD_FAILURE() << "pattern " << p << ": " << t1 << " / " << t2 << " gave " << got << ", GEOS " << expected;
    }
    GEOSGeom_destroy_r(geos.h, a);
    GEOSGeom_destroy_r(geos.h, b);
  }
  std::printf("%d answers compared, %d of them true\n", asked, truths);
  EXPECT_GT(truths, asked / 10);
  EXPECT_EQ(mismatches, 0);
}


using Pred = char (*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);
struct GeosCode {
  int code;
  Pred pred;
};
const GeosCode kCodes[] = {{1, GEOSIntersects_r}, {2, GEOSWithin_r},   {3, GEOSOverlaps_r},
                           {4, GEOSTouches_r},    {5, GEOSContains_r}, {6, GEOSCrosses_r},
                           {7, GEOSEquals_r},     {8, GEOSEquals_r},   {9, GEOSDisjoint_r}};

// The same world geometry on a grid of another srid, origin and unit.
SpatialRef otherGrid() {
  SpatialRef r = hxtest::plainRef();
  r.srid = 21;
  r.false_x = r.false_y = -250;
  r.xy_units = 40;
  return r;
}

TEST_F(SpatialRelationsGeos, SecondGeometryOnAnotherGridOnRandomPairs) {
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20261228;
  constexpr int kPairs = 600;
  std::printf("seed %u, %d pairs\n", kSeed, kPairs);
  std::mt19937 rng(kSeed);
  Geos geos;
  Session s;
  const SpatialRef sr1 = hxtest::plainRef(), sr2 = otherGrid();
  int mismatches = 0, asked = 0;
  for (int i = 0; i < kPairs; ++i) {
    const std::string t1 = randomWkt(rng, i % 3), t2 = randomWkt(rng, (i / 3) % 3);
    const auto g1 = hxtest::storedFromText(s, library, t1, sr1), g2 = hxtest::storedFromText(s, library, t2, sr2);
    ASSERT_TRUE(g1 && g2) << t1 << " / " << t2;
    GEOSGeometry *a = GEOSWKTReader_read_r(geos.h, geos.reader, t1.c_str());
    GEOSGeometry *b = GEOSWKTReader_read_r(geos.h, geos.reader, t2.c_str());
    for (const GeosCode &c : kCodes) {
      Call call(s, "SpatialRelations1");
      call.number("relation", c.code).spatial_ref("sr1", sr1).geometry("g1", *g1).spatial_ref("sr2", sr2)
          .geometry("g2", *g2).indicator("matrix_ind", -1);
      ASSERT_TRUE(call.invoke(library));
      ASSERT_TRUE(call.raised().empty()) << call.raised()[0].text;
      const int got = call.out_indicator("result_ind") == 0 ? int(call.out_integer("result").value_or(-99)) : -98;
      const int expected = c.pred(geos.h, a, b);
      ++asked;
      if (got != expected && ++mismatches <= 20)
        ADD_FAILURE() << "code " << c.code << ": " << t1 << " / " << t2 << " gave " << got << ", GEOS " << expected;
    }
    GEOSGeom_destroy_r(geos.h, a);
    GEOSGeom_destroy_r(geos.h, b);
  }
  std::printf("%d answers compared\n", asked);
  EXPECT_EQ(mismatches, 0);
}

// Test_Features keeps, in candidate order, the RIDs of the candidates for
// which GEOS holds the code's predicate (code 2: the candidate within the
// query).
TEST_F(SpatialRelationsGeos, FeatureSetsOnRandomCandidates) {
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20261229;
  constexpr int kQueries = 60, kCandidates = 40;
  std::printf("seed %u, %d queries of %d candidates\n", kSeed, kQueries, kCandidates);
  std::mt19937 rng(kSeed);
  Geos geos;
  Session s;
  int mismatches = 0, kept = 0, asked = 0;
  for (int q = 0; q < kQueries; ++q) {
    const std::string tq = randomWkt(rng, 2 - q % 2);
    const auto query = stored(s, tq);
    ASSERT_TRUE(query) << tq;
    std::vector<std::string> texts;
    std::vector<std::int64_t> entities, counts, rids;
    std::vector<std::string> points;
    for (int i = 0; i < kCandidates; ++i) {
      texts.push_back(randomWkt(rng, i % 3));
      const auto g = stored(s, texts.back());
      ASSERT_TRUE(g) << texts.back();
      entities.push_back(g->entity);
      counts.push_back(g->numpts);
      points.push_back(g->points);
      rids.push_back(1000 + i);
    }
    GEOSGeometry *a = GEOSWKTReader_read_r(geos.h, geos.reader, tq.c_str());
    for (int code = 1; code <= 8; ++code) {
      Call call(s, "Test_Features");
      call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).number("q.numpts", query->numpts)
          .number("q.entity", query->entity).real("q.minx", 0).real("q.miny", 0).real("q.maxx", 0).real("q.maxy", 0)
          .lob("q.points", query->points).indicator("q.points_ind", 0).indicator("distance_ind", -1)
          .number("candidates", kCandidates).numbers("entities", entities).numbers("numpts", counts)
          .blobs("points", points).numbers("rids", rids);
      ASSERT_TRUE(call.invoke(library));
      ASSERT_TRUE(call.raised().empty()) << call.raised()[0].text;
      std::vector<std::int64_t> got, expected;
      for (const hxp_number_value &v : call.out_list("result")) got.push_back(hxagent::as_integer(v).value_or(-1));
      for (int i = 0; i < kCandidates; ++i) {
        GEOSGeometry *b = GEOSWKTReader_read_r(geos.h, geos.reader, texts[i].c_str());
        const bool holds = code == 2 ? GEOSWithin_r(geos.h, b, a) == 1 : kCodes[code - 1].pred(geos.h, a, b) == 1;
        if (holds) expected.push_back(1000 + i);
        GEOSGeom_destroy_r(geos.h, b);
      }
      kept += static_cast<int>(expected.size());
      ++asked;
      if (got != expected && ++mismatches <= 20)
        ADD_FAILURE() << "code " << code << ", query " << tq << ": " << got.size() << " RIDs, GEOS " << expected.size();
    }
    GEOSGeom_destroy_r(geos.h, a);
  }
  std::printf("%d calls compared, %d RIDs kept\n", asked, kept);
  EXPECT_GT(kept, asked);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
