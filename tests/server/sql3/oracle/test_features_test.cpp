// Test_Features and Test_Features2 as the agent calls them: the RIDs of the
// matching candidates in candidate order against a loop of
// SpatialRelations2, the NULL result of a call without matches, the errors
// in their order, the move into the candidates' reference, and every
// service call of a run made to fail in turn.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "agent.h"
#include "stored_geometry.hpp"

namespace {

using hxagent::Call;
using hxagent::Fault;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

// What one call gave: the last error, or the RIDs, indicator and count.
struct Outcome {
  std::string raised;
  size_t raisedCount = 0;
  short indicator = 0;
  std::optional<std::int64_t> count;
  std::vector<std::int64_t> rids;
};

struct Request {
  int code = 1;
  GeometryIn query;
  std::vector<GeometryIn> candidates;
  std::optional<double> distance;
  std::optional<std::int64_t> n;  // the candidates' number when not set
  const SpatialRef *candidateRef = nullptr;  // Test_Features2 when set
  SpatialRef queryRef = hxtest::plainRef();
};

class TestFeaturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  std::optional<GeometryIn> stored(Session &s, const std::string &text, const SpatialRef &sr = hxtest::plainRef()) {
    return hxtest::storedFromText(s, library, text, sr);
  }

  // RIDs are 100 + the candidate's index.
  Outcome features(Session &s, const Request &r) {
    Call call(s, r.candidateRef ? "Test_Features2" : "Test_Features");
    call.number("relation", r.code).spatial_ref("sr", r.queryRef);
    if (r.candidateRef) call.spatial_ref("sr2", *r.candidateRef);
    call.number("q.numpts", r.query.numpts).number("q.entity", r.query.entity).real("q.minx", 0).real("q.miny", 0)
        .real("q.maxx", 10).real("q.maxy", 10).lob("q.points", r.query.points)
        .indicator("q.points_ind", r.query.points_null ? -1 : 0);
    if (r.distance)
      call.real("distance", *r.distance).indicator("distance_ind", 0);
    else
      call.indicator("distance_ind", -1);
    std::vector<std::int64_t> entities, counts, rids;
    std::vector<std::string> points;
    for (size_t i = 0; i < r.candidates.size(); ++i) {
      entities.push_back(r.candidates[i].entity);
      counts.push_back(r.candidates[i].numpts);
      points.push_back(r.candidates[i].points);
      rids.push_back(100 + static_cast<std::int64_t>(i));
    }
    call.number("candidates", r.n.value_or(static_cast<std::int64_t>(r.candidates.size())))
        .numbers("entities", entities).numbers("numpts", counts).blobs("points", points).numbers("rids", rids);
    EXPECT_TRUE(call.invoke(library));
    Outcome o;
    o.raisedCount = call.raised().size();
    if (!call.raised().empty()) {
      o.raised = std::to_string(call.raised().back().number) + ": " + call.raised().back().text;
      return o;
    }
    o.indicator = call.out_indicator("result_ind");
    o.count = call.out_integer("count");
    for (const hxp_number_value &v : call.out_list("result")) o.rids.push_back(hxagent::as_integer(v).value_or(-1));
    return o;
  }

  // The answer of SpatialRelations2 for one pair, -1 when it gave none.
  int relate(Session &s, int code, const GeometryIn &g1, const GeometryIn &g2) {
    Call call(s, "SpatialRelations2");
    call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).geometry("g1", g1).geometry("g2", g2)
        .indicator("matrix_ind", -1);
    EXPECT_TRUE(call.invoke(library));
    EXPECT_TRUE(call.raised().empty());
    return call.out_indicator("result_ind") == 0 ? static_cast<int>(call.out_integer("result").value_or(-1)) : -1;
  }

  std::vector<GeometryIn> shapes(Session &s, const std::vector<std::string> &texts,
                                 const SpatialRef &sr = hxtest::plainRef()) {
    std::vector<GeometryIn> out;
    for (const std::string &t : texts) {
      auto g = stored(s, t, sr);
      EXPECT_TRUE(g) << t;
      out.push_back(g.value_or(GeometryIn{}));
    }
    return out;
  }

  static long long process_blocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }

  hxagent::Library library{HX_LIBRARY_PATH};
};

const std::vector<std::string> kCandidates = {
    "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))",      // overlaps the query
    "POLYGON ((2 2, 4 2, 4 4, 2 4, 2 2))",          // inside it
    "POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))",   // touches it
    "POLYGON ((30 30, 40 30, 40 40, 30 40, 30 30))",  // apart
    "LINESTRING (-5 5, 15 5)",                      // crosses it
    "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))",      // equal to it
    "POINT (3 3)",                                  // inside it
    "POINT (12 3)",                                 // apart, 2 away
};
constexpr const char *kQuery = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))";

// Every code gives the RIDs a loop of SpatialRelations2 gives, in candidate
// order; code 2 asks whether the candidate lies in the query. A nil
// candidate is never appended.
TEST_F(TestFeaturesTest, EqualsALoopOfSpatialRelations2) {
  Session s;
  Request r;
  r.query = *stored(s, kQuery);
  r.candidates = shapes(s, kCandidates);
  r.candidates.insert(r.candidates.begin() + 3, GeometryIn{0, 0, ""});
  for (int code = 1; code <= 8; ++code) {
    std::vector<std::int64_t> expected;
    for (size_t i = 0; i < r.candidates.size(); ++i) {
      const int answer = code == 2 ? relate(s, 2, r.candidates[i], r.query) : relate(s, code, r.query, r.candidates[i]);
      if (answer == 1) expected.push_back(100 + static_cast<std::int64_t>(i));
    }
    r.code = code;
    const Outcome o = features(s, r);
    ASSERT_EQ(o.raised, "") << code;
    EXPECT_EQ(o.rids, expected) << code;
    EXPECT_EQ(o.indicator, expected.empty() ? -1 : 0) << code;
    if (!expected.empty()) {
      EXPECT_EQ(o.count, static_cast<std::int64_t>(expected.size())) << code;
    }
  }
  // Fixed points of the loop: intersects takes all but the two apart and
  // the nil; "G2 IN G1" the inner square, the equal square and the inner
  // point.
  r.code = 1;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{100, 101, 102, 105, 106, 107}));
  r.code = 2;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{101, 106, 107}));
}

// Calls that append nothing leave the count unwritten and the result NULL.
TEST_F(TestFeaturesTest, NoMatchIsANullResult) {
  Session s;
  Request r;
  r.query = *stored(s, kQuery);
  r.candidates = shapes(s, kCandidates);
  struct Case {
    const char *name;
    int code;
    std::int64_t n;
  };
  const Case cases[] = {{"no candidates", 1, 0}, {"negative count", 1, -3}, {"code 9 tests nothing", 9, 8},
                        {"code 0 tests nothing", 0, 8}, {"only the apart one", 1, 4}};
  r.candidates[0] = r.candidates[3];
  r.candidates[1] = r.candidates[3];
  r.candidates[2] = r.candidates[3];
  for (const Case &c : cases) {
    r.code = c.code;
    r.n = c.n;
    const Outcome o = features(s, r);
    ASSERT_EQ(o.raised, "") << c.name;
    EXPECT_EQ(o.indicator, -1) << c.name;
    EXPECT_FALSE(o.count) << c.name;
    EXPECT_TRUE(o.rids.empty()) << c.name;
  }
}

TEST_F(TestFeaturesTest, ErrorsInTheirOrder) {
  Session s;
  const auto query = stored(s, kQuery);
  ASSERT_TRUE(query);
  const std::vector<GeometryIn> candidates = shapes(s, kCandidates);
  GeometryIn nullPoints = *query;
  nullPoints.points_null = true;
  GeometryIn cut = *query;
  cut.points.resize(cut.points.size() / 2);
  GeometryIn unjudged = candidates[1];
  unjudged.entity = 16;  // no kind the relation test knows
  struct Case {
    const char *name;
    GeometryIn query;
    std::vector<GeometryIn> candidates;
    std::optional<std::int64_t> n;
    std::optional<double> distance;
    const char *raised;
  };
  const Case cases[] = {
      {"NULL query points", nullPoints, candidates, {}, {}, "20005: Invalid (NULL) Lob locator (points)."},
      {"more candidates than collected", *query, candidates, 9, {}, "20003: Error converting OCI datatype (boundary_rids_cnt)"},
      {"cut query", cut, candidates, {}, {}, "20011: Error generating shape. (SHAPE1)"},
      {"cut candidate", *query, {candidates[0], cut}, {}, {}, "20011: Error generating shape. (SHAPE2)"},
      // Counted as a match once; now the status is raised.
      {"candidate of no known kind", *query, {candidates[0], unjudged}, {}, {}, "20824: Invalid entity type"},
  };
  for (const Case &c : cases) {
    Request r;
    r.code = 3;
    r.query = c.query;
    r.candidates = c.candidates;
    r.n = c.n;
    r.distance = c.distance;
    const Outcome o = features(s, r);
    EXPECT_EQ(o.raised, c.raised) << c.name;
    EXPECT_EQ(o.raisedCount, 1u) << c.name;
  }
  Request r;
  r.query = *query;
  r.queryRef.srid.reset();
  EXPECT_EQ(features(s, r).raised, "20009: Invalid SRID for primary shape.");

  // Numbers that cannot be converted, in argument order.
  struct Nulled {
    const char *name;
    const char *raised;
  };
  const Nulled nulled[] = {
      {"relation", "20003: Error converting OCI datatype (s1_numpts)"},
      {"q.numpts", "20003: Error converting OCI datatype (s1_numpts)"},
      {"q.entity", "20003: Error converting OCI datatype (s1_entity)"},
      {"q.minx", "20003: Error converting OCI datatype (s1_minx)"},
      {"q.miny", "20003: Error converting OCI datatype (s1_miny)"},
      {"q.maxx", "20003: Error converting OCI datatype (s1_maxx)"},
      {"q.maxy", "20003: Error converting OCI datatype (s1_maxy)"},
      {"candidates", "20003: Error converting OCI datatype (boundary_rids_cnt)"},
      {"distance", "20003: Error converting OCI datatype (dist)"},
      {"sr.false_y", "20002: Error converting Spatial Reference (SHAPE1)"},
  };
  for (const Nulled &c : nulled) {
    Call call(s, "Test_Features");
    call.number("relation", 1).spatial_ref("sr", hxtest::plainRef()).number("q.numpts", query->numpts)
        .number("q.entity", query->entity).real("q.minx", 0).real("q.miny", 0).real("q.maxx", 0).real("q.maxy", 0)
        .lob("q.points", query->points).indicator("q.points_ind", 0).real("distance", 1)
        .indicator("distance_ind", 0).number("candidates", 0).null_pointer(c.name);
    ASSERT_TRUE(call.invoke(library));
    ASSERT_EQ(call.raised().size(), 1u) << c.name;
    EXPECT_EQ(std::to_string(call.raised()[0].number) + ": " + call.raised()[0].text, c.raised) << c.name;
  }
}

// With a distance the query's buffer is tested: the point 2 away is kept
// for code 1 from d = 3 on, not at d = 1; a distance that removes the query
// keeps nothing.
TEST_F(TestFeaturesTest, BufferedQuery) {
  Session s;
  Request r;
  r.query = *stored(s, kQuery);
  r.candidates = shapes(s, kCandidates);
  r.code = 1;
  r.distance = 3;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{100, 101, 102, 104, 105, 106, 107}));
  r.distance = 1;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{100, 101, 102, 104, 105, 106}));
  r.distance = -6;
  const Outcome removed = features(s, r);
  EXPECT_EQ(removed.raised, "");
  EXPECT_TRUE(removed.rids.empty());
  EXPECT_EQ(removed.indicator, -1);
  // In Test_Features2 the distance is in the candidates' units.
  SpatialRef other = hxtest::plainRef();
  other.false_x = other.false_y = -300;
  other.xy_units = 10;
  r.candidates = shapes(s, kCandidates, other);
  r.candidateRef = &other;
  r.distance = 3;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{100, 101, 102, 104, 105, 106, 107}));
}

// Test_Features2 brings the query into the candidates' reference: another
// grid of the same system converts it; another system goes through the
// reprojection, which refuses a system on one side only.
TEST_F(TestFeaturesTest, QueryMovedIntoTheCandidatesReference) {
  Session s;
  SpatialRef other = hxtest::plainRef();
  other.srid = 4;
  other.false_x = other.false_y = -300;
  other.xy_units = 10;
  Request r;
  r.query = *stored(s, kQuery);
  r.candidates = shapes(s, kCandidates, other);
  r.candidateRef = &other;
  r.code = 1;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{100, 101, 102, 104, 105, 106}));
  const SpatialRef same = hxtest::plainRef();
  r.candidates = shapes(s, kCandidates);
  r.candidateRef = &same;
  EXPECT_EQ(features(s, r).rids, (std::vector<std::int64_t>{100, 101, 102, 104, 105, 106}));

  SpatialRef geographic = hxtest::plainRef();
  geographic.description =
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  r.candidates = shapes(s, kCandidates, geographic);
  r.candidateRef = &geographic;
  EXPECT_EQ(features(s, r).raised, "20012: Error changing coordref (SHAPE2)");
}

// Every service call of a run fails in turn: the RIDs, or one error of the
// entry point's own after at most one of a service, no call memory or
// iterator left, and never more process blocks than the clean run keeps.
TEST_F(TestFeaturesTest, FaultSweep) {
  Session made;
  SpatialRef other = hxtest::plainRef();
  other.false_x = other.false_y = -300;
  other.xy_units = 10;
  Request plain, moved, buffered;
  plain.query = moved.query = *stored(made, kQuery);
  plain.candidates = shapes(made, {kCandidates[0], kCandidates[3], kCandidates[4]});
  moved.candidates = shapes(made, {kCandidates[0], kCandidates[3], kCandidates[4]}, other);
  moved.candidateRef = &other;
  buffered = plain;
  buffered.distance = 3;
  for (const Request *r : {&plain, &moved, &buffered}) {
    long long clean_left = -1;
    const long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
      SCOPED_TRACE(std::string(r->candidateRef ? "Test_Features2 " : "Test_Features ") +
                   (fault ? std::string(hxp_service_name(fault->service)) + " #" + std::to_string(fault->nth)
                          : "no fault"));
      const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
      const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
      // A refused iterator delete leaves that iterator with the service.
      const bool refused_delete = fault && fault->service == HXP_SVC_ITER_DELETE;
      const long long blocks = process_blocks(), iterators = hxp_iterators_live();
      Outcome o;
      {
        Session s;
        o = features(s, *r);
      }
      if (o.raisedCount == 0) {
        const bool answered = o.rids == std::vector<std::int64_t>{100, 102} && o.indicator == 0 && o.count == 2;
        EXPECT_TRUE(answered || (o.indicator == -1 && !o.count)) << o.rids.size();
        if (!fault) {
          EXPECT_TRUE(answered);
        }
      }
      if (!exempt) {
        EXPECT_LE(o.raisedCount, 2u);
      }
      const long long left = process_blocks() - blocks;
      if (!fault) clean_left = left;
      if (!refused_free) {
        EXPECT_LE(left, clean_left);
      }
      EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
      EXPECT_EQ(hxp_iterators_live() - iterators, refused_delete ? 1 : 0);
    });
    EXPECT_GT(runs, 5);
  }
}

}  // namespace
