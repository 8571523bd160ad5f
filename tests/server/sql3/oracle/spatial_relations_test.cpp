// SpatialRelations2 as the agent calls it: the predicates and ST_Relate of
// stored geometries made by GeometryFromText, the errors in their order,
// the NULL result of every exit without an answer, and every service call
// of a run made to fail in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "agent.h"
#include "relation_matrix.hpp"
#include "stored_geometry.hpp"
#include "wgs84_systems.hpp"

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

  std::optional<GeometryIn> stored(Session &s, const std::string &text, const SpatialRef &sr = hxtest::plainRef()) {
    return hxtest::storedFromText(s, library, text, sr);
  }

  // The answer, "NULL" for an answer left out, or "raised <number>: <text>"
  // of the last error raised.
  std::string outcome(Call &call, size_t *raisedCount) {
    EXPECT_TRUE(call.invoke(library));
    if (raisedCount) *raisedCount = call.raised().size();
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised().back().number) + ": " + call.raised().back().text;
    if (call.out_indicator("result_ind") == -1) return "NULL";
    EXPECT_EQ(call.out_indicator("result_ind"), 0);
    if (auto value = call.out_integer("result")) return std::to_string(*value);
    return "real " + std::to_string(call.out_real("result").value_or(-99));
  }
  static void matrix_arg(Call &call, const std::optional<std::string> &matrix) {
    if (matrix)
      call.text("matrix", *matrix).indicator("matrix_ind", 0);
    else
      call.indicator("matrix_ind", -1);
  }

  std::string relate(Session &s, int code, const GeometryIn &g1, const GeometryIn &g2,
                     const std::optional<std::string> &matrix = std::nullopt, size_t *raisedCount = nullptr) {
    Call call(s, "SpatialRelations2");
    call.number("relation", code).spatial_ref("sr", hxtest::plainRef()).geometry("g1", g1).geometry("g2", g2);
    matrix_arg(call, matrix);
    return outcome(call, raisedCount);
  }

  // SpatialRelations1: each geometry in its own reference.
  std::string relate1(Session &s, int code, const SpatialRef &sr1, const GeometryIn &g1, const SpatialRef &sr2,
                      const GeometryIn &g2, const std::optional<std::string> &matrix = std::nullopt,
                      size_t *raisedCount = nullptr) {
    Call call(s, "SpatialRelations1");
    call.number("relation", code).spatial_ref("sr1", sr1).geometry("g1", g1).spatial_ref("sr2", sr2).geometry("g2", g2);
    matrix_arg(call, matrix);
    return outcome(call, raisedCount);
  }

  static long long process_blocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }

  hxagent::Library library{HX_LIBRARY_PATH};
};

constexpr const char *kSquare = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))";
constexpr const char *kShifted = "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))";
constexpr const char *kInner = "POLYGON ((2 2, 4 2, 4 4, 2 4, 2 2))";
constexpr const char *kBeside = "POLYGON ((10 0, 20 0, 20 10, 10 10, 10 0))";
constexpr const char *kFar = "POLYGON ((30 30, 40 30, 40 40, 30 40, 30 30))";
constexpr const char *kLine = "LINESTRING (-5 5, 15 5)";

// Answers of simple pairs, as GEOS gives them for the same geometries.
struct PairCase {
  const char *name;
  const char *g1, *g2;
  int code;
  const char *answer;
};
const PairCase kPairs[] = {
    {"overlapping intersect", kSquare, kShifted, 1, "1"},
    {"apart do not intersect", kSquare, kFar, 1, "0"},
    {"inner within", kInner, kSquare, 2, "1"},
    {"square not within inner", kSquare, kInner, 2, "0"},
    {"overlapping overlap", kSquare, kShifted, 3, "1"},
    {"adjacent touch", kSquare, kBeside, 4, "1"},
    {"overlapping do not touch", kSquare, kShifted, 4, "0"},
    {"square contains inner", kSquare, kInner, 5, "1"},
    {"line crosses square", kLine, kSquare, 6, "1"},
    {"equal", kSquare, kSquare, 7, "1"},
    {"equal, second code", kSquare, kShifted, 8, "0"},
    {"apart disjoint", kSquare, kFar, 9, "1"},
    {"adjacent not disjoint", kSquare, kBeside, 9, "0"},
};

TEST_F(SpatialRelationsTest, PredicatesOfStoredGeometries) {
  Session s;
  for (const PairCase &c : kPairs) {
    const auto g1 = stored(s, c.g1), g2 = stored(s, c.g2);
    ASSERT_TRUE(g1 && g2) << c.name;
    EXPECT_EQ(relate(s, c.code, *g1, *g2), c.answer) << c.name;
  }
  const auto square = stored(s, kSquare), shifted = stored(s, kShifted), far = stored(s, kFar);
  ASSERT_TRUE(square && shifted && far);

  // ST_Relate: GEOS gives "212101212" for the overlapping squares.
  EXPECT_EQ(relate(s, 11, *square, *shifted, "212101212"), "1");
  EXPECT_EQ(relate(s, 11, *square, *shifted, "t*t***t**"), "1");
  EXPECT_EQ(relate(s, 11, *square, *far, "T********"), "0");
  // Nil and empty geometries meet nothing: not even each other, yet two
  // of them are equal (GEOS answers so for POINT EMPTY and LINESTRING
  // EMPTY).
  const GeometryIn nil{0, 0, ""};
  const auto emptyPoint = stored(s, "POINT EMPTY"), emptyLine = stored(s, "LINESTRING EMPTY");
  ASSERT_TRUE(emptyPoint && emptyLine);
  struct EmptyCase {
    const char *name;
    const GeometryIn &g1, &g2;
    int code;
    std::optional<std::string> matrix;
    const char *answer;
  };
  const EmptyCase empties[] = {
      {"nil intersects nothing", nil, *square, 1, std::nullopt, "0"},
      {"nil is disjoint", nil, *square, 9, std::nullopt, "1"},
      {"empty is disjoint from empty", *emptyPoint, *emptyLine, 9, std::nullopt, "1"},
      {"empty is not within", *emptyPoint, *square, 2, std::nullopt, "0"},
      {"empty does not touch", *square, *emptyLine, 4, std::nullopt, "0"},
      {"square contains no empty", *square, *emptyPoint, 5, std::nullopt, "0"},
      {"empties are equal", *emptyPoint, *emptyLine, 7, std::nullopt, "1"},
      {"nil equals an empty", nil, *emptyPoint, 8, std::nullopt, "1"},
      {"an empty does not equal a square", *emptyPoint, *square, 7, std::nullopt, "0"},
      {"any matrix", *emptyPoint, *emptyPoint, 11, "*********", "1"},
      {"the empty matrix", *emptyPoint, nil, 11, "FFFFFFFF2", "1"},
      {"the square in the exterior", *square, *emptyLine, 11, "FF2FF1FF2", "1"},
      {"no interior meets", *emptyPoint, *square, 11, "T********", "0"},
  };
  for (const EmptyCase &c : empties) EXPECT_EQ(relate(s, c.code, c.g1, c.g2, c.matrix), c.answer) << c.name;
}

// The matrix GEOS gives the pair with the operands exchanged.
std::string transposed(const std::string &m) {
  std::string t(9, '?');
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[static_cast<size_t>(3 * c + r)] = m[static_cast<size_t>(3 * r + c)];
  return t;
}

// Pairs whose matrix once came out wrong, each as GEOS 3.11 gives it, read
// in both orders: holes whose vertices another area's boundary passes
// through, rings touching at a vertex that the other's boundary passes,
// the ends of a line by the mod 2 rule (parts meeting end to end join,
// three ending together leave an end), and empty geometries, which meet
// nothing.
TEST_F(SpatialRelationsTest, MatrixOfEachPairAndItsMirror) {
  constexpr const char *kHoled = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (4 4, 4 6, 6 6, 6 4, 4 4))";
  constexpr const char *kVee = "MULTILINESTRING ((0 0, 5 5), (5 5, 10 0))";
  struct Case {
    const char *name;
    const char *g1, *g2;
    const char *matrix;
  };
  const Case cases[] = {
      {"area through every vertex of a hole", kHoled, "POLYGON ((4 4, 5 3, 6 4, 7 5, 6 6, 5 7, 4 6, 3 5, 4 4))",
       "2121012F2"},
      {"hole vertices inside the other's edges", kHoled, "POLYGON ((5 3, 7 5, 5 7, 3 5, 5 3))", "2121012F2"},
      {"hole touching its shell where the other's boundary passes",
       "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 5, 0 0), (0 5, 5 8, 5 2, 0 5))", "POLYGON ((0 5, 5 2, 6 5, 5 8, 0 5))",
       "2121112F2"},
      {"area over parts touching at its vertices", "POLYGON ((100 60, 140 100, 100 140, 60 100, 100 60))",
       "MULTIPOLYGON (((80 40, 120 40, 120 80, 80 80, 80 40)), ((120 80, 160 80, 160 120, 120 120, 120 80)), "
       "((80 120, 120 120, 120 160, 80 160, 80 120)), ((40 80, 80 80, 80 120, 40 120, 40 80)))",
       "21210F212"},
      {"line through the vertex where two parts touch",
       "MULTIPOLYGON (((0 0, 5 0, 5 5, 0 5, 0 0)), ((5 5, 10 5, 10 10, 5 10, 5 5)))", "LINESTRING (0 10, 10 0)",
       "FF20F1102"},
      {"point where two line parts meet", kVee, "POINT (5 5)", "0F1FF0FF2"},
      {"line from where two line parts meet", kVee, "LINESTRING (5 5, 5 10)", "F01FF0102"},
      {"point where three line parts end", "MULTILINESTRING ((0 0, 5 5), (5 5, 10 0), (5 5, 5 10))", "POINT (5 5)",
       "FF10F0FF2"},
      {"the same line, one part reversed", kVee, "MULTILINESTRING ((0 0, 5 5), (10 0, 5 5))", "1FFF0FFF2"},
      {"closed line and its closing point", "LINESTRING (0 0, 10 0, 10 10, 0 0)", "POINT (0 0)", "0F1FFFFF2"},
      {"parts closing a loop round an area", "MULTILINESTRING ((0 0, 10 0), (10 0, 10 10), (10 10, 0 0))",
       "POLYGON ((0 0, 10 0, 10 10, 0 0))", "F1FFFF2F2"},
      {"two empty points", "POINT EMPTY", "POINT EMPTY", "FFFFFFFF2"},
      {"empty area and an area", "POLYGON EMPTY", "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "FFFFFF212"},
      {"empty line and a line", "LINESTRING EMPTY", "LINESTRING (0 0, 10 0)", "FFFFFF102"},
  };
  Session s;
  for (const Case &c : cases) {
    const auto g1 = stored(s, c.g1), g2 = stored(s, c.g2);
    ASSERT_TRUE(g1 && g2) << c.name;
    EXPECT_EQ(hxtest::relationMatrix(s, library, *g1, *g2), c.matrix) << c.name;
    EXPECT_EQ(hxtest::relationMatrix(s, library, *g2, *g1), transposed(c.matrix)) << c.name << ", exchanged";
  }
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

SpatialRef grid(std::int64_t srid, double origin, double units, const char *description = "") {
  SpatialRef r = hxtest::plainRef();
  r.srid = srid;
  r.false_x = r.false_y = origin;
  r.xy_units = units;
  r.description = description;
  return r;
}

// SpatialRelations1 answers as SpatialRelations2 on the same world
// geometries, whatever grid each is stored on, as long as both lie in one
// coordinate system: the same block twice, another srid and grid, the same
// srid with another grid (which once skipped the move and read the refused
// test as "intersects"), and a projected system differing only in its name.
TEST_F(SpatialRelationsTest, SecondGeometryInItsOwnReference) {
  Session s;
  std::string renamed = hxtest::kUtm31Text;
  renamed.replace(renamed.find("WGS_1984_UTM_Zone_31N"), 21, "Another_name");
  struct Refs {
    const char *name;
    SpatialRef sr1, sr2;
  };
  const Refs refs[] = {
      {"one block twice", hxtest::plainRef(), hxtest::plainRef()},
      {"other srid and grid", hxtest::plainRef(), grid(7, -500, 100)},
      {"same srid, other grid", hxtest::plainRef(), grid(4, -2000, 10)},
      {"renamed projected system", grid(9, -1000, 1000, hxtest::kUtm31Text), grid(10, -3000, 100, renamed.c_str())},
  };
  for (const Refs &r : refs) {
    for (const PairCase &c : kPairs) {
      const auto g1 = stored(s, c.g1, r.sr1), g2 = stored(s, c.g2, r.sr2);
      ASSERT_TRUE(g1 && g2) << r.name << ": " << c.name;
      EXPECT_EQ(relate1(s, c.code, r.sr1, *g1, r.sr2, *g2), c.answer) << r.name << ": " << c.name;
    }
    const auto square = stored(s, kSquare, r.sr1), shifted = stored(s, kShifted, r.sr2);
    ASSERT_TRUE(square && shifted);
    EXPECT_EQ(relate1(s, 11, r.sr1, *square, r.sr2, *shifted, "212101212"), "1") << r.name;
    EXPECT_EQ(relate1(s, 11, r.sr1, *square, r.sr2, *shifted, "FF*FF****"), "0") << r.name;
  }
}

// A second geometry of another coordinate system goes through the
// reprojection, which refuses a system on one side only; a point the
// target grid cannot hold ends the call without an answer.
TEST_F(SpatialRelationsTest, MovesThatFail) {
  Session s;
  const SpatialRef geographic = grid(11, -400, 1000000,
                                     "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
                                     "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
                                     "UNIT[\"Degree\",0.0174532925199433]]");
  const auto square = stored(s, kSquare), point = stored(s, "POINT (3 5)", geographic);
  ASSERT_TRUE(square && point);
  EXPECT_EQ(relate1(s, 1, hxtest::plainRef(), *square, geographic, *point),
            "raised 20012: Error changing coordref (SHAPE2)");

  // Below the false origin of G1's grid: not a stored value.
  const SpatialRef wide = grid(12, -100000, 1);
  const auto below = stored(s, "POLYGON ((-50000 0, -40000 0, -40000 10, -50000 0))", wide);
  ASSERT_TRUE(below);
  EXPECT_EQ(relate1(s, 1, hxtest::plainRef(), *square, wide, *below), "NULL");
}

// The distance is a real in world units (GEOS gives 5 for the square and
// the point, 2 for the square and the far square's corner distance
// sqrt(800), 0 for a point inside); to a nil or empty geometry there is
// none and the answer is NULL.
TEST_F(SpatialRelationsTest, DistanceIsAReal) {
  Session s;
  const auto square = stored(s, kSquare), point = stored(s, "POINT (15 5)"), inner = stored(s, "POINT (3 3)");
  const auto far = stored(s, kFar), line = stored(s, "LINESTRING (12 -4, 12 20)");
  ASSERT_TRUE(square && point && inner && far && line);
  struct Case {
    const char *name;
    const GeometryIn &g1, &g2;
    double distance;
  };
  const GeometryIn nil{0, 0, ""};
  const Case cases[] = {
      {"square to point", *square, *point, 5},  {"point to square", *point, *square, 5},
      {"point inside", *inner, *square, 0},     {"square to far square", *square, *far, std::sqrt(800.0)},
      {"square to line", *square, *line, 2},
  };
  const auto emptyArea = stored(s, "POLYGON EMPTY");
  ASSERT_TRUE(emptyArea);
  for (const auto &[g1, g2] : {std::pair{&nil, &*square}, std::pair{&*point, &*emptyArea}}) {
    Call call(s, "SpatialRelations2");
    call.number("relation", 10).spatial_ref("sr", hxtest::plainRef()).geometry("g1", *g1).geometry("g2", *g2)
        .indicator("matrix_ind", -1);
    EXPECT_EQ(outcome(call, nullptr), "NULL");
  }
  for (const Case &c : cases) {
    Call call(s, "SpatialRelations2");
    call.number("relation", 10).spatial_ref("sr", hxtest::plainRef()).geometry("g1", c.g1).geometry("g2", c.g2)
        .indicator("matrix_ind", -1);
    const long long reals = hxp_service_calls(HXP_SVC_NUMBER_FROM_REAL);
    const long long integers = hxp_service_calls(HXP_SVC_NUMBER_FROM_INT);
    ASSERT_TRUE(call.invoke(library));
    ASSERT_TRUE(call.raised().empty()) << c.name;
    EXPECT_EQ(call.out_indicator("result_ind"), 0) << c.name;
    EXPECT_EQ(hxp_service_calls(HXP_SVC_NUMBER_FROM_REAL) - reals, 1) << c.name;
    EXPECT_EQ(hxp_service_calls(HXP_SVC_NUMBER_FROM_INT) - integers, 0) << c.name;
    EXPECT_NEAR(call.out_real("result").value_or(-1), c.distance, 1e-9) << c.name;
  }
}

// Within distance reads d from the result and tests G1 against the buffer
// of G2: GEOS gives 5 from the square to the point (15, 5), so a buffer of
// 6 meets the square and one of 4 does not. A buffer that removes G2 is
// met by nothing, and nothing is within any distance of a nil G2.
TEST_F(SpatialRelationsTest, WithinDistance) {
  Session s;
  const auto square = stored(s, kSquare), point = stored(s, "POINT (15 5)"), inner = stored(s, kInner);
  const auto far = stored(s, kFar);
  ASSERT_TRUE(square && point && inner && far);
  const GeometryIn nil{0, 0, ""};
  struct Case {
    const char *name;
    const GeometryIn &g1, &g2;
    double d;
    const char *answer;
  };
  const Case cases[] = {
      {"point 5 away, d 6", *square, *point, 6, "1"},
      {"point 5 away, d 4", *square, *point, 4, "0"},
      {"square to point, d 6", *point, *square, 6, "1"},
      {"far square, d 25", *square, *far, 25, "0"},   // sqrt(800) = 28.3 apart
      {"far square, d 30", *square, *far, 30, "1"},
      {"inner square shrunk away", *square, *inner, -2, "0"},
      {"inner square shrunk, still there", *square, *inner, -0.5, "1"},
      {"nil G2", *square, nil, 100, "0"},
  };
  for (const Case &c : cases) {
    Call call(s, "SpatialRelations2");
    call.number("relation", 12).spatial_ref("sr", hxtest::plainRef()).geometry("g1", c.g1).geometry("g2", c.g2)
        .indicator("matrix_ind", -1).real("result", c.d);
    EXPECT_EQ(outcome(call, nullptr), c.answer) << c.name;
  }
  // SpatialRelations1 buffers G2 after its move, in G1's units.
  const SpatialRef other = grid(7, -500, 100);
  const auto movedPoint = stored(s, "POINT (15 5)", other);
  ASSERT_TRUE(movedPoint);
  for (const auto &[d, answer] : {std::pair{6.0, "1"}, std::pair{4.0, "0"}}) {
    Call call(s, "SpatialRelations1");
    call.number("relation", 12).spatial_ref("sr1", hxtest::plainRef()).geometry("g1", *square)
        .spatial_ref("sr2", other).geometry("g2", *movedPoint).indicator("matrix_ind", -1).real("result", d);
    EXPECT_EQ(outcome(call, nullptr), answer) << d;
  }
}

TEST_F(SpatialRelationsTest, ErrorsInTheirOrder) {
  Session s;
  const auto square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  ASSERT_TRUE(square);
  GeometryIn nullPoints = *square;
  nullPoints.points_null = true;
  GeometryIn cut = *square;
  cut.points.resize(cut.points.size() / 2);
  GeometryIn unjudged = *square;
  unjudged.entity = 16;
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
      // Once written as the answer (or read as "does not intersect").
      {"G2 of no known kind", 2, *square, unjudged, std::nullopt, "raised 20824: Invalid entity type"},
      {"G2 of no known kind, intersects", 1, *square, unjudged, std::nullopt, "raised 20824: Invalid entity type"},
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

// A number that cannot be converted raises the entry point's own 20003 for
// it, in argument order; a block that cannot be converted 20002, and one
// that builds no reference the lower-case 20002.
TEST_F(SpatialRelationsTest, ConversionErrors) {
  Session s;
  const auto square = stored(s, kSquare);
  ASSERT_TRUE(square);
  struct Case {
    const char *entry;
    const char *nulled;  // the argument passed as a NULL number
    const char *raised;
  };
  const Case cases[] = {
      {"SpatialRelations2", "g1.numpts", "raised 20003: Error converting OCI datatype (numpts1)"},
      {"SpatialRelations2", "g2.numpts", "raised 20003: Error converting OCI datatype (numpts2)"},
      {"SpatialRelations2", "relation", "raised 20003: Error converting OCI datatype (relation)"},
      {"SpatialRelations2", "g1.entity", "raised 20003: Error converting OCI datatype (entity1)"},
      {"SpatialRelations2", "g2.entity", "raised 20003: Error converting OCI datatype (entity2)"},
      {"SpatialRelations2", "sr.xy_units", "raised 20002: Error converting Spatial Reference (SHAPE1)"},
      {"SpatialRelations1", "sr1.false_x", "raised 20002: Error converting Spatial Reference (SHAPE1)"},
      {"SpatialRelations1", "sr2.false_x", "raised 20002: Error converting Spatial Reference (SHAPE2)"},
      {"SpatialRelations1", "g2.entity", "raised 20003: Error converting OCI datatype (entity2)"},
  };
  for (const Case &c : cases) {
    Call call(s, c.entry);
    call.number("relation", 1).indicator("matrix_ind", -1).geometry("g1", *square).geometry("g2", *square);
    if (std::string(c.entry) == "SpatialRelations1")
      call.spatial_ref("sr1", hxtest::plainRef()).spatial_ref("sr2", hxtest::plainRef());
    else
      call.spatial_ref("sr", hxtest::plainRef());
    call.null_pointer(c.nulled);
    EXPECT_EQ(outcome(call, nullptr), c.raised) << c.entry << " " << c.nulled;
  }
  // Units below 1 build no reference.
  SpatialRef coarse = hxtest::plainRef();
  coarse.xy_units = 0.5;
  EXPECT_EQ(relate1(s, 1, hxtest::plainRef(), *square, coarse, *square),
            "raised 20002: Error converting spatial reference (SHAPE2)");
  EXPECT_EQ(relate1(s, 1, coarse, *square, hxtest::plainRef(), *square),
            "raised 20002: Error converting spatial reference (SHAPE1)");
}

// A star of the given spikes around (cx, cy): every spike makes monotone
// paths of its own.
std::string star(int spikes, double cx, double cy) {
  std::string t = "POLYGON ((";
  char b[64];
  for (int i = 0; i <= 2 * spikes; ++i) {
    const double a = M_PI * (i % (2 * spikes)) / spikes, r = i % 2 ? 5 : 10;
    std::snprintf(b, sizeof b, "%s%.4f %.4f", i ? ", " : "", cx + r * std::cos(a), cy + r * std::sin(a));
    t += b;
  }
  return t + "))";
}

// The relation test of small shapes takes its work memory from the call's
// frame: no call of the memory service once the session's context is
// made. Large shapes pass that and free every block they took.
TEST_F(SpatialRelationsTest, SmallShapesTakeNoMemoryAndLargeOnesLeaveNone) {
  Session s;
  const auto square = stored(s, kSquare), shifted = stored(s, kShifted), line = stored(s, kLine);
  const auto star1 = stored(s, star(400, 20, 20)), star2 = stored(s, star(400, 24, 20));
  ASSERT_TRUE(square && shifted && line && star1 && star2);
  const long long allocations = hxp_service_calls(HXP_SVC_MEMORY_ALLOC);
  EXPECT_EQ(relate(s, 1, *square, *shifted), "1");
  EXPECT_EQ(relate(s, 3, *square, *shifted), "1");
  EXPECT_EQ(relate(s, 6, *line, *square), "1");
  EXPECT_EQ(relate(s, 11, *square, *shifted, "212101212"), "1");
  EXPECT_EQ(hxp_service_calls(HXP_SVC_MEMORY_ALLOC), allocations);

  const long long blocks = process_blocks();
  EXPECT_EQ(relate(s, 1, *star1, *star2), "1");
  EXPECT_EQ(relate(s, 3, *star1, *star2), "1");
  EXPECT_EQ(relate(s, 9, *star1, *square), "1");
  EXPECT_GT(hxp_service_calls(HXP_SVC_MEMORY_ALLOC), allocations) << "the stars' blocks pass the frame's";
  EXPECT_EQ(process_blocks(), blocks);
}

// Every service call of a run fails in turn: the answer, or at most one
// error of the entry point's own, no call memory left, and never more
// process blocks than the clean run keeps.
TEST_F(SpatialRelationsTest, FaultSweep) {
  Session made;
  const SpatialRef other = grid(7, -500, 100);
  const auto square = stored(made, kSquare);
  const auto line = stored(made, kLine), movedLine = stored(made, kLine, other);
  ASSERT_TRUE(square && line && movedLine);
  // SpatialRelations2, then SpatialRelations1 with G2 on another grid.
  for (const bool second : {false, true}) {
    long long clean_left = -1;
    const long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
      SCOPED_TRACE(std::string(second ? "SpatialRelations1 " : "SpatialRelations2 ") +
                   (fault ? std::string(hxp_service_name(fault->service)) + " #" + std::to_string(fault->nth)
                          : "no fault"));
      const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
      const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
      const long long blocks = process_blocks();
      Session s;
      size_t raised = 0;
      const std::string answer =
          second ? relate1(s, 6, other, *movedLine, hxtest::plainRef(), *square, std::nullopt, &raised)
                 : relate(s, 6, *line, *square, std::nullopt, &raised);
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
}

}  // namespace
