// SpatialRelations2 as the agent calls it: the predicates and ST_Relate of
// stored geometries made by GeometryFromText, the errors in their order,
// the NULL result of every exit without an answer, and every service call
// of a run made to fail in turn.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "agent.h"
#include "stored_geometry.hpp"

namespace {

using hxagent::Call;
using hxagent::Fault;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

class SpatialRelationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  std::optional<GeometryIn> stored(Session &s, const std::string &text) {
    return hxtest::storedFromText(s, library, text);
  }

  // The answer, "NULL" for an answer left out, or "raised <number>: <text>"
  // of the last error raised.
  std::string relate(Session &s, int code, const GeometryIn &g1, const GeometryIn &g2,
                     const std::optional<std::string> &matrix = std::nullopt, size_t *raisedCount = nullptr) {
    Call call(s, "SpatialRelations2");
    call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).geometry("g1", g1).geometry("g2", g2);
    if (matrix)
      call.text("matrix", *matrix).indicator("matrix_ind", 0);
    else
      call.indicator("matrix_ind", -1);
    EXPECT_TRUE(call.invoke(library));
    if (raisedCount) *raisedCount = call.raised().size();
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised().back().number) + ": " + call.raised().back().text;
    if (call.out_indicator("result_ind") == -1) return "NULL";
    EXPECT_EQ(call.out_indicator("result_ind"), 0);
    return std::to_string(call.out_integer("result").value_or(-99));
  }

  static long long process_blocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }

  hxagent::Library library{HX_LIBRARY_PATH};
};

// Answers of simple pairs, as GEOS gives them for the same geometries.
TEST_F(SpatialRelationsTest, PredicatesOfStoredGeometries) {
  Session s;
  const auto square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  const auto shifted = stored(s, "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))");
  const auto inner = stored(s, "POLYGON ((2 2, 4 2, 4 4, 2 4, 2 2))");
  const auto beside = stored(s, "POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))");
  const auto far = stored(s, "POLYGON ((30 30, 40 30, 40 40, 30 40, 30 30))");
  const auto line = stored(s, "LINESTRING (-5 5, 15 5)");
  ASSERT_TRUE(square && shifted && inner && beside && far && line);
  struct Case {
    const char *name;
    const GeometryIn &g1, &g2;
    int code;
    const char *answer;
  };
  const Case cases[] = {
      {"overlapping intersect", *square, *shifted, 1, "1"},
      {"apart do not intersect", *square, *far, 1, "0"},
      {"inner within", *inner, *square, 2, "1"},
      {"square not within inner", *square, *inner, 2, "0"},
      {"overlapping overlap", *square, *shifted, 3, "1"},
      {"adjacent touch", *square, *beside, 4, "1"},
      {"overlapping do not touch", *square, *shifted, 4, "0"},
      {"square contains inner", *square, *inner, 5, "1"},
      {"line crosses square", *line, *square, 6, "1"},
      {"equal", *square, *square, 7, "1"},
      {"equal, second code", *square, *shifted, 8, "0"},
      {"apart disjoint", *square, *far, 9, "1"},
      {"adjacent not disjoint", *square, *beside, 9, "0"},
  };
  for (const Case &c : cases) EXPECT_EQ(relate(s, c.code, c.g1, c.g2), c.answer) << c.name;

  // ST_Relate: GEOS gives "212101212" for the overlapping squares.
  EXPECT_EQ(relate(s, 11, *square, *shifted, "212101212"), "1");
  EXPECT_EQ(relate(s, 11, *square, *shifted, "t*t***t**"), "1");
  EXPECT_EQ(relate(s, 11, *square, *far, "T********"), "0");
  // Nil geometries: intersects answers 0 without the test, disjoint runs it.
  const GeometryIn nil{0, 0, ""};
  EXPECT_EQ(relate(s, 1, nil, *square), "0");
  EXPECT_EQ(relate(s, 9, nil, *square), "0");
}

// Patterns that are not nine cells of T F * 0 1 2 answer nothing; a quote
// never reaches the compiled text.
TEST_F(SpatialRelationsTest, PatternsOtherThanAMatrixAnswerNothing) {
  Session s;
  const auto square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  ASSERT_TRUE(square);
  for (const char *pattern : {"", "T*******", "T*********", "T*F**F**X", "T*'),G1 ", "T*F**F***') OR ('T"})
    EXPECT_EQ(relate(s, 11, *square, *square, std::string(pattern)), "NULL") << pattern;
}

TEST_F(SpatialRelationsTest, ErrorsInTheirOrder) {
  Session s;
  const auto square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  ASSERT_TRUE(square);
  GeometryIn nullPoints = *square;
  nullPoints.points_null = true;
  GeometryIn cut = *square;
  cut.points.resize(cut.points.size() / 2);
  struct Case {
    const char *name;
    int code;
    GeometryIn g1, g2;
    std::optional<std::string> matrix;
    const char *raised;
  };
  const Case cases[] = {
      {"NULL points", 1, nullPoints, *square, std::nullopt, "raised 20005: Invalid (NULL) Lob locator (points)."},
      {"NULL points of G2", 1, *square, nullPoints, std::nullopt, "raised 20005: Invalid (NULL) Lob locator (points)."},
      {"NULL matrix", 11, *square, *square, std::nullopt, "raised 20019: ST_Relate matrix is NULL."},
      {"code 0", 0, *square, *square, std::nullopt, "raised 20010: Invalid Spatial Relation function"},
      {"code 13", 13, *square, *square, std::nullopt, "raised 20010: Invalid Spatial Relation function"},
      {"code -1", -1, *square, *square, std::nullopt, "raised 20010: Invalid Spatial Relation function"},
      {"cut G2", 1, *square, cut, std::nullopt, "raised 20011: Error generating shape. (SHAPE2)"},
  };
  for (const Case &c : cases) EXPECT_EQ(relate(s, c.code, c.g1, c.g2, c.matrix), c.raised) << c.name;

  Call call(s, "SpatialRelations2");
  call.number("relation", 1).spatial_ref("sr", [] {
    SpatialRef r = hxtest::plainRef();
    r.srid.reset();
    return r;
  }()).geometry("g1", *square).geometry("g2", *square).indicator("matrix_ind", -1);
  ASSERT_TRUE(call.invoke(library));
  ASSERT_EQ(call.raised().size(), 1u);
  EXPECT_EQ(call.raised()[0].number, 20009);
  EXPECT_EQ(call.raised()[0].text, "Invalid SRID for primary shape.");
}

// Every service call of a run fails in turn: the answer, or at most one
// error of the entry point's own, no call memory left, and never more
// process blocks than the clean run keeps.
TEST_F(SpatialRelationsTest, FaultSweep) {
  Session made;
  const auto square = stored(made, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  const auto line = stored(made, "LINESTRING (-5 5, 15 5)");
  ASSERT_TRUE(square && line);
  long long clean_left = -1;
  const long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
    SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" + std::to_string(fault->nth)
                       : "no fault");
    const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
    const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
    const long long blocks = process_blocks();
    Session s;
    size_t raised = 0;
    const std::string answer = relate(s, 6, *line, *square, std::nullopt, &raised);
    if (raised == 0) {
      EXPECT_TRUE(answer == "1" || answer == "NULL") << answer;
      if (!fault) {
        EXPECT_EQ(answer, "1");
      }
    }
    if (!exempt) {
      EXPECT_LE(raised, 2u);  // a service's own error, then the entry point's
    }
    const long long left = process_blocks() - blocks;
    if (!fault) clean_left = left;
    if (!refused_free) {
      EXPECT_LE(left, clean_left);
    }
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
  });
  EXPECT_GT(runs, 5);
}

}  // namespace
