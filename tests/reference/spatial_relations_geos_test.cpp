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
#include <iterator>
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

// Owns one GEOS context and a WKT reader made in it. The handle is declared first because members
// are initialised in that order and the reader needs it; the destructor goes the other way. A copy
// would release both twice, so each test keeps a single object and passes it by reference.
struct Geos {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSWKTReader *reader = GEOSWKTReader_create_r(h);
  ~Geos() {
    GEOSWKTReader_destroy_r(h, reader);
    GEOS_finish_r(h);
  }
};

// Makes a point for kind 0, a two-point line for kind 1 and an upright rectangle for any other
// kind. Coordinates come from a small whole-number grid, so shared corners, edges and equal shapes
// turn up often instead of almost never.
std::string randomWkt(std::mt19937 &rng, int kind) {
  std::uniform_int_distribution<int> c(0, 12), size(1, 6);
  auto pt = [&] { return std::to_string(c(rng)) + " " + std::to_string(c(rng)); };
  if (kind == 0) return "POINT (" + pt() + ")";
  if (kind == 1) {
    // The second end is drawn again until it differs from the first, so no line has zero length.
    std::string a = pt(), b = pt();
    while (b == a) b = pt();
    return "LINESTRING (" + a + ", " + b + ")";
  }
  // Sides are at least 1, so no rectangle collapses. A corner at 12 with a side of 6 reaches 18,
  // the largest coordinate made here.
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
  // Asks for one relation of two geometries on the plain reference and returns its integer answer.
  // A result that can't be read as an integer becomes -99, which no predicate returns, so the
  // caller counts it as a mismatch. Without a matrix the argument is marked null by its indicator.
  int relate(Session &s, int code, const GeometryIn &g1, const GeometryIn &g2, const char *matrix = nullptr) {
    Call call(s, "SpatialRelations2");
    call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).geometry("g1", g1).geometry("g2", g2);
    if (matrix)
      call.text("matrix", matrix).indicator("matrix_ind", 0);
    else
      call.indicator("matrix_ind", -1);
    EXPECT_TRUE(call.invoke(library));
    // The message is evaluated only when the check fails, so element 0 is read only if the list
    // has one.
    EXPECT_TRUE(call.raised().empty()) << call.raised()[0].text;
    EXPECT_EQ(call.out_indicator("result_ind"), 0);
    return static_cast<int>(call.out_integer("result").value_or(-99));
  }
  hxagent::Library library{HX_LIBRARY_PATH};
};

// Puts each random pair to every predicate code, the distance, the within-distance test and the
// matrix patterns, and tallies disagreements. Both sides start from the same WKT text, so a
// difference comes from storing or relating it and not from the input.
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
  // Codes 7 and 8 are both held to GEOS's equality.
  const Code codes[] = {{1, GEOSIntersects_r}, {2, GEOSWithin_r},   {3, GEOSOverlaps_r},
                        {4, GEOSTouches_r},    {5, GEOSContains_r}, {6, GEOSCrosses_r},
                        {7, GEOSEquals_r},     {8, GEOSEquals_r},   {9, GEOSDisjoint_r}};
  // The nine cells cross the interior, boundary and exterior of the first geometry with those of
  // the second. The last pattern fixes every dimension: it holds for two rectangles whose
  // boundaries cross at points, and fails if just one cell is wrong.
  const char *const patterns[] = {"T*F**F***", "FF*FF****", "T********", "*T*******", "F**T*****", "212101212"};
  int mismatches = 0, truths = 0, asked = 0;
  for (int i = 0; i < kPairs; ++i) {
    // The two indexes step through all nine pairings of kinds every nine rounds: i = 5 gives a
    // rectangle and a line.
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
      // The counter moves only on a disagreement, because && stops early otherwise. The first 20
      // are printed; later ones still count and fail the check at the end.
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
      // The fallback of -99 lies far from any distance, so a missing result counts as a mismatch.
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
      // Drawn before the band check, so a skipped pair uses up the same random numbers as a
      // compared one.
      const double d = within(rng);
      // For d = 5 the band is 0.06 on each side: a distance of 4.95 is skipped, one of 4.9 is
      // asked and expected to be within.
      if (std::fabs(distance - d) > 0.01 * d + 0.01) {
        Call call(s, "SpatialRelations2");
        // The limit d goes in through the same argument, result, that the answer comes back in.
        call.number("relation", 12).spatial_ref("sr", hxtest::plainRef()).geometry("g1", *g1).geometry("g2", *g2)
            .indicator("matrix_ind", -1).real("result", d);
        EXPECT_TRUE(call.invoke(library));
        // A null answer becomes -98 and one that isn't an integer -99, so a failure message tells
        // them apart.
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
  // Guards against a pass on nearly all false answers: over a tenth of the questions must be ones
  // that GEOS answers with true.
  EXPECT_GT(truths, asked / 10);
  EXPECT_EQ(mismatches, 0);
}


using Pred = char (*)(GEOSContextHandle_t, const GEOSGeometry *, const GEOSGeometry *);
struct GeosCode {
  int code;
  Pred pred;
};
// Must stay in code order from 1 without gaps, since geosKept() finds an entry at code - 1.
const GeosCode kCodes[] = {{1, GEOSIntersects_r}, {2, GEOSWithin_r},   {3, GEOSOverlaps_r},
                           {4, GEOSTouches_r},    {5, GEOSContains_r}, {6, GEOSCrosses_r},
                           {7, GEOSEquals_r},     {8, GEOSEquals_r},   {9, GEOSDisjoint_r}};

// The same world geometry on a grid of another srid, origin and unit.
SpatialRef otherGrid() {
  // Forty units to a world unit from an origin of -250 still puts whole numbers exactly on the
  // grid: 3 is (3 + 250) * 40 = 10,120. The change of grid therefore doesn't move the test
  // geometries, and GEOS's answers for the plain texts still apply.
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
    // Each geometry is stored on its own grid, and the call below must pass the matching reference
    // with each one.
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

// The candidates of one Test_Features call, stored, with their texts.
struct CandidateSet {
  // The vectors run in parallel, one entry per candidate at the same index. GEOS reads the texts,
  // the pairwise loop uses the geometries, and the others are bound as the arrays of the call.
  std::vector<std::string> texts;
  std::vector<std::int64_t> entities, counts, rids;
  std::vector<std::string> points;
  std::vector<GeometryIn> geometries;
};

class FeatureSetsGeos : public SpatialRelationsGeos {
 protected:
  // Adds one candidate to every vector, or to none if storing it fails. The assertion only leaves
  // this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void add(Session &s, CandidateSet &c, const std::string &text) {
    const auto g = stored(s, text);
    ASSERT_TRUE(g) << text;
    c.texts.push_back(text);
    c.geometries.push_back(*g);
    c.entities.push_back(g->entity);
    c.counts.push_back(g->numpts);
    c.points.push_back(g->points);
    // Numbers the candidates 1000, 1001 and so on. As these differ from the positions, a call that
    // returned indexes would be noticed.
    c.rids.push_back(1000 + static_cast<std::int64_t>(c.rids.size()));
  }
  // The RIDs Test_Features keeps for the code; an error fails the test.
  std::vector<std::int64_t> kept(Session &s, int code, const GeometryIn &query, const CandidateSet &c) {
    Call call(s, "Test_Features");
    // The query's envelope is sent as four zeros, so the expected answers hold only if the call
    // doesn't filter by these values. The distance is marked null.
    call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).number("q.numpts", query.numpts)
        .number("q.entity", query.entity).real("q.minx", 0).real("q.miny", 0).real("q.maxx", 0).real("q.maxy", 0)
        .lob("q.points", query.points).indicator("q.points_ind", 0).indicator("distance_ind", -1)
        .number("candidates", static_cast<std::int64_t>(c.rids.size())).numbers("entities", c.entities)
        .numbers("numpts", c.counts).blobs("points", c.points).numbers("rids", c.rids);
    EXPECT_TRUE(call.invoke(library));
    EXPECT_TRUE(call.raised().empty()) << call.raised()[0].text;
    std::vector<std::int64_t> got;
    // Keeps the order of the returned list, which the callers compare too; an entry that isn't an
    // integer becomes -1, which is no candidate's RID.
    for (const hxp_number_value &v : call.out_list("result")) got.push_back(hxagent::as_integer(v).value_or(-1));
    return got;
  }
  // The RIDs of the candidates for which GEOS holds the code's predicate
  // (code 2: the candidate within the query).
  std::vector<std::int64_t> geosKept(Geos &geos, int code, const GEOSGeometry *a, const CandidateSet &c) {
    std::vector<std::int64_t> out;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      GEOSGeometry *b = GEOSWKTReader_read_r(geos.h, geos.reader, c.texts[i].c_str());
      // Code 2 turns the operands round, candidate first, while the other codes take the query
      // first.
      const bool holds = code == 2 ? GEOSWithin_r(geos.h, b, a) == 1 : kCodes[code - 1].pred(geos.h, a, b) == 1;
      if (holds) out.push_back(c.rids[i]);
      GEOSGeom_destroy_r(geos.h, b);
    }
    return out;
  }
};

// Test_Features keeps, in candidate order, the RIDs of the candidates for
// which GEOS holds the code's predicate.
TEST_F(FeatureSetsGeos, FeatureSetsOnRandomCandidates) {
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20261229;
  constexpr int kQueries = 60, kCandidates = 40;
  std::printf("seed %u, %d queries of %d candidates\n", kSeed, kQueries, kCandidates);
  std::mt19937 rng(kSeed);
  Geos geos;
  Session s;
  int mismatches = 0, keptCount = 0, asked = 0;
  for (int q = 0; q < kQueries; ++q) {
    // Queries alternate between rectangles for even q and lines for odd q; points appear only as
    // candidates.
    const std::string tq = randomWkt(rng, 2 - q % 2);
    const auto query = stored(s, tq);
    ASSERT_TRUE(query) << tq;
    CandidateSet c;
    for (int i = 0; i < kCandidates; ++i) ASSERT_NO_FATAL_FAILURE(add(s, c, randomWkt(rng, i % 3)));
    GEOSGeometry *a = GEOSWKTReader_read_r(geos.h, geos.reader, tq.c_str());
    for (int code = 1; code <= 8; ++code) {
      // Comparing the vectors checks order as well as content, as geosKept() lists RIDs in
      // candidate order.
      const std::vector<std::int64_t> got = kept(s, code, *query, c), expected = geosKept(geos, code, a, c);
      keptCount += static_cast<int>(expected.size());
      ++asked;
      if (got != expected && ++mismatches <= 20)
        ADD_FAILURE() << "code " << code << ", query " << tq << ": " << got.size() << " RIDs, GEOS " << expected.size();
    }
    GEOSGeom_destroy_r(geos.h, a);
  }
  std::printf("%d calls compared, %d RIDs kept\n", asked, keptCount);
  // Asks for more than one kept RID a call on average over the 480 calls, so empty lists matching
  // empty lists can't carry the test.
  EXPECT_GT(keptCount, asked);
  EXPECT_EQ(mismatches, 0);
}

// A star with a hole, two parts one of them holed, and a zigzag line as
// queries of many small candidates scattered over and around them, most
// wholly inside or outside, some on a boundary: the intersects test
// against GEOS, and every code against a loop of SpatialRelations2 on the
// same pairs.
TEST_F(FeatureSetsGeos, ManySmallCandidatesOfLargeQueries) {
  ASSERT_TRUE(library.loaded()) << library.error();
  constexpr unsigned kSeed = 20261230;
  constexpr int kCandidates = 300;
  std::string star = "POLYGON ((";
  // Runs to 48 inclusive, with k % 48 in the angle, so the last vertex prints exactly as the first
  // and closes the ring. Even vertices lie 40 from the centre and odd ones 24, well outside the
  // hole, whose corners are about 8.5 away.
  for (int k = 0; k <= 48; ++k) {
    const double a = 2 * M_PI * (k % 48) / 48, r = k % 2 ? 24 : 40;
    char b[48];
    std::snprintf(b, sizeof b, "%s%.1f %.1f", k ? ", " : "", 50 + r * std::cos(a), 50 + r * std::sin(a));
    star += b;
  }
  star += "), (44 44, 44 56, 56 56, 56 44, 44 44))";
  struct Query {
    const char *name;
    std::string text;
  };
  const Query queries[] = {
      {"holed star", star},
      {"two parts", "MULTIPOLYGON (((10 10, 45 10, 45 45, 10 45, 10 10), (20 20, 20 35, 35 35, 35 20, 20 20)), "
      "((60 55, 90 60, 85 90, 55 85, 60 55)))"},
      {"zigzag", "LINESTRING (5 5, 30 80, 50 20, 70 90, 95 10)"},
  };
  std::printf("seed %u, %d candidates for each of %zu queries\n", kSeed, kCandidates, std::size(queries));
  std::mt19937 rng(kSeed);
  // Values are tenths of a world unit, which p() prints with one decimal: 123 becomes 12.3.
  // Corners fall in 0 to 100 and sides measure 0.5 to 6, small beside the queries.
  std::uniform_int_distribution<int> at(0, 1000), size(5, 60);
  auto p = [](int u, int v) {
    char b[48];
    std::snprintf(b, sizeof b, "%.1f %.1f", u / 10.0, v / 10.0);
    return std::string(b);
  };
  Geos geos;
  Session s;
  int mismatches = 0, geosTrue = 0;
  for (const Query &q : queries) {
    const auto query = stored(s, q.text);
    ASSERT_TRUE(query) << q.text;
    CandidateSet c;
    for (int i = 0; i < kCandidates; ++i) {
      const int x = at(rng), y = at(rng), w = size(rng), h = size(rng);
      const std::string t = i % 3 == 0   ? "POINT (" + p(x, y) + ")"
                            : i % 3 == 1 ? "LINESTRING (" + p(x, y) + ", " + p(x + w, y + h) + ")"
                                         : "POLYGON ((" + p(x, y) + ", " + p(x + w, y) + ", " + p(x + w, y + h) +
                                               ", " + p(x, y + h) + ", " + p(x, y) + "))";
      ASSERT_NO_FATAL_FAILURE(add(s, c, t));
    }
    GEOSGeometry *a = GEOSWKTReader_read_r(geos.h, geos.reader, q.text.c_str());
    // Only intersects is held to GEOS here; the loop below checks all eight codes against single
    // calls.
    const std::vector<std::int64_t> intersecting = geosKept(geos, 1, a, c);
    geosTrue += static_cast<int>(intersecting.size());
    if (kept(s, 1, *query, c) != intersecting && ++mismatches <= 20)
      ADD_FAILURE() << "intersects of the " << q.name << " differs from GEOS";
    for (int code = 1; code <= 8; ++code) {
      std::vector<std::int64_t> loop;
      // The operands are swapped for code 2 just as in geosKept(), since the batch call asks
      // whether the candidate is within the query. Candidates are visited in order, so the list
      // can be compared directly.
      for (size_t i = 0; i < c.geometries.size(); ++i)
        if ((code == 2 ? relate(s, 2, c.geometries[i], *query) : relate(s, code, *query, c.geometries[i])) == 1)
          loop.push_back(c.rids[i]);
      if (kept(s, code, *query, c) != loop && ++mismatches <= 20)
        ADD_FAILURE() << "code " << code << " of the " << q.name << " differs from SpatialRelations2";
    }
    GEOSGeom_destroy_r(geos.h, a);
  }
  std::printf("%d candidates intersect their query\n", geosTrue);
  // Over 150 of the 900 candidates must intersect their query, so the comparisons include real
  // hits.
  EXPECT_GT(geosTrue, kCandidates / 2);
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
