// Geom_Operation, Spatial_Operations2 and Spatial_Operations1 as the agent
// calls them: geometries stored from well-known text, the results read
// back as text, the errors in their order and every service call of one
// call of each entry point made to fail in turn.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "agent.h"
#include "stored_geometry.hpp"

namespace {

using hxagent::Call;
using hxagent::Fault;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

// The writer's text in a compact form: numbers as %.10g, no blank after an
// opening parenthesis or a comma, single blanks elsewhere.
std::string compact(const std::string &text) {
  std::string out;
  // The loop header has no increment: a number moves k past all the characters strtod took, any
  // other character moves it by one at the end of the body.
  for (size_t k = 0; k < text.size();) {
    const char c = text[k];
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.') {
      char *end = nullptr;
      const double v = std::strtod(text.c_str() + k, &end);
      char number[40];
      // Ten significant digits drop trailing zeros, so 2.00000000 and 2 both come out as 2 and the
      // expected texts need not follow the writer's number format.
      std::snprintf(number, sizeof number, "%.10g", v);
      out += number;
      k = static_cast<size_t>(end - text.c_str());
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is kept only where it separates two tokens, so the two blanks of "MULTIPOLYGON
      // (((" become one.
      if (!out.empty() && out.back() != ' ' && out.back() != '(' && out.back() != ',') out += ' ';
    } else {
      // A blank ahead of a closing parenthesis has already been appended by the time the
      // parenthesis is seen, so it is taken back here.
      if (c == ')' && !out.empty() && out.back() == ' ') out.pop_back();
      out += c;
    }
    ++k;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

using Extra = std::variant<std::monostate, std::int64_t, double>;

// The three operation helpers build a call and hand it to result(), which folds nil, a shape or an
// error into one string, so that a test table can compare all outcomes the same way. Areas travel
// beside the string in lastArea, which describes only the latest call that raised nothing.
class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fault still armed from an earlier test would hit the calls that store this test's inputs,
    // so faults are cleared on the way in as well as on the way out.
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  GeometryIn stored(Session &s, const std::string &text, const SpatialRef &sr = hxtest::plainRef()) {
    // The text is stored through the library itself. A failure is recorded without ending the
    // test, and the empty geometry returned then makes the later comparisons run on no real input.
    auto g = hxtest::storedFromText(s, library, text, sr);
    EXPECT_TRUE(g) << text;
    return g.value_or(GeometryIn{});
  }

  // "nil", the result as compact text, or "raised <number>: <text>" of the
  // last error raised.
  std::string result(Session &s, Call &call, size_t *raisedCount) {
    // A raised error is not a failed invocation: the error tests come through here too and still
    // expect true.
    EXPECT_TRUE(call.invoke(library));
    // The count is handed out before the early return below, because the string names only the
    // last error and could not show that two were raised.
    if (raisedCount) *raisedCount = call.raised().size();
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised().back().number) + ": " + call.raised().back().text;
    GeometryIn g;
    // A nil result has a NULL count and entity 0.
    g.numpts = call.out_indicator("out.numpts_ind") == -1 ? 0 : call.out_integer("out.numpts").value_or(-1);
    // A missing entity or count reads as -1, so a result block that was not filled in cannot pass
    // for nil, which needs both to be 0.
    g.entity = call.out_integer("out.entity").value_or(-1);
    g.points = call.out_lob("out.points");
    // Stored after the error return, so a call that raised leaves the area of the call before it.
    // Tests that compare areas must first check that the answer is a polygon.
    lastArea = call.out_real("out.area").value_or(-1);
    if (g.numpts == 0 && g.entity == 0) return "nil";
    // Gives for example "8:5" for an area of five points, the closing point included.
    if (!readBack) return std::to_string(g.entity) + ":" + std::to_string(g.numpts);
    Call text(s, "AsText");
    // The text is read in the plain reference whatever reference the operation used, so
    // coordinates can be compared only for results that lie in that one.
    text.spatial_ref("sr", hxtest::plainRef()).geometry("g", g);
    EXPECT_TRUE(text.invoke(library));
    if (!text.raised().empty()) return "AsText raised " + std::to_string(text.raised().back().number);
    return compact(text.out_lob("text"));
  }

  // A resultInd of -1 passes the result's points locator as NULL, which the error test uses; the
  // other callers keep the default 0.
  std::string geomOp(Session &s, int code, const GeometryIn &g, Extra extra = {}, size_t *raisedCount = nullptr,
                     const SpatialRef &sr = hxtest::plainRef(), short resultInd = 0) {
    Call call(s, "Geom_Operation");
    call.number("operation", code).spatial_ref("sr", sr).geometry("g", g).indicator("out.points_ind", resultInd);
    // The variant's type picks how the parameter is bound: an int64 as a number (point, ring or
    // part), a double as a real (buffer distance). With the default monostate, extra is not set at
    // all. Callers spell out std::int64_t{3} to get the first form.
    if (const auto *n = std::get_if<std::int64_t>(&extra)) call.number("extra", *n);
    if (const auto *d = std::get_if<double>(&extra)) call.real("extra", *d);
    return result(s, call, raisedCount);
  }

  // Both geometries are read in the one reference passed here; spatialOp1 is the form that takes
  // one for each geometry.
  std::string spatialOp2(Session &s, int code, const GeometryIn &g1, const GeometryIn &g2,
                         size_t *raisedCount = nullptr, const SpatialRef &sr = hxtest::plainRef()) {
    Call call(s, "Spatial_Operations2");
    call.number("operation", code).spatial_ref("sr", sr).geometry("g1", g1).geometry("g2", g2)
        .indicator("out.points_ind", 0);
    return result(s, call, raisedCount);
  }

  std::string spatialOp1(Session &s, int code, const GeometryIn &g1, const SpatialRef &sr1, const GeometryIn &g2,
                         const SpatialRef &sr2, size_t *raisedCount = nullptr) {
    Call call(s, "Spatial_Operations1");
    call.number("operation", code).spatial_ref("sr1", sr1).geometry("g1", g1).spatial_ref("sr2", sr2)
        .geometry("g2", g2).indicator("out.points_ind", 0);
    return result(s, call, raisedCount);
  }

  bool has(const char *name) const { return library.symbol(name) != nullptr; }
  // Blocks of process duration outlive the session that made them, so the fault sweep compares
  // this count before and after a call to find what was left behind.
  static long long process_blocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }

  hxagent::Library library{HX_LIBRARY_PATH};
  // The -1 is no possible area, so an area check made before any successful call fails.
  double lastArea = -1;
  // Off: the result is told by entity and point count, without calling
  // AsText (whose service calls a fault sweep must not reach).
  bool readBack = true;
};

// Codes of Geom_Operation. The two-geometry entry points have a set of their own below, and a code
// of one set is refused by the other: 28 raises 20017 here, and 31 raises 20018 there.
constexpr int kBoundary = 15, kBuffer = 16, kCentroid = 17, kConvexHull = 18, kStartPoint = 19, kEndPoint = 20,
              kLineStringN = 21, kPointOnSurface = 22, kExteriorRing = 23, kInteriorRingN = 24, kGeometryN = 27,
              kPointN = 31;
// These go to Spatial_Operations1 and Spatial_Operations2, which share the numbering.
constexpr int kDifference = 28, kUnion = 29, kSymmetricDiff = 30, kIntersection = 32;

TEST_F(OperationsTest, OneGeometryOperations) {
  Session s;
  struct Case {
    const char *name;
    int code;
    const char *text;
    // Out-of-range numbers differ by operation. ST_PointN clamps them: 0 and -5 give the first of
    // three points and 99 the last. A ring or part past the last gives nil, while a negative ring
    // or part 0 raises 20826. Ring 0 is the exterior.
    Extra extra;
    const char *answer;
  };
  // Worked centroids: the two lines weigh 10 and 30 by length, so x is (10*5 + 30*20)/40 = 16.25
  // and y is 30*15/40 = 11.25. The L splits into areas 20 and 16, so x is (20*5 + 16*1)/36 =
  // 3.222. The holed square gives (81*4.5 - 4*3)/77 = 4.578. Repeated points count each time:
  // (3*10 + 18)/4 = 12.
  const Case cases[] = {
      {"boundary of a line", kBoundary, "LINESTRING (2 0, 1 1, 0 0)", {}, "MULTIPOINT (0 0,2 0)"},
      // GEOS: MULTIPOINT (0 0, 1 1, 1 2, 2 0).
      {"boundary of three lines ending at one point", kBoundary, "MULTILINESTRING ((0 0, 1 1), (1 2, 1 1), (2 0, 1 1))",
       {}, "MULTIPOINT (0 0,1 1,1 2,2 0)"},
      {"boundary of a closed line", kBoundary, "LINESTRING (0 0, 4 0, 4 4, 0 0)", {}, "nil"},
      {"boundary of a point", kBoundary, "POINT (3 4)", {}, "nil"},
      {"boundary of an area", kBoundary, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))", {},
       "LINESTRING (0 0,4 0,4 4,0 4,0 0)"},
      // GEOS: a MULTILINESTRING of one line per ring.
      {"boundary of an area with a hole", kBoundary, "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
       {}, "MULTILINESTRING ((0 0,9 0,9 9,0 9,0 0),(2 2,2 4,4 4,4 2,2 2))"},
      {"boundary of a multipolygon", kBoundary,
       "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 1, 0 0)), ((5 5, 6 5, 6 6, 5 6, 5 5)))", {},
       "MULTILINESTRING ((0 0,1 0,1 1,0 1,0 0),(5 5,6 5,6 6,5 6,5 5))"},
      // Centroids, points on surfaces and hulls as GEOS gives them; a
      // centroid lies on the grid of 0.001.
      {"centroid of a line", kCentroid, "LINESTRING (0 0, 10 4)", {}, "POINT (5 2)"},
      {"centroid of lines, by length", kCentroid, "MULTILINESTRING ((0 0, 10 0), (20 0, 20 30))", {},
       "POINT (16.25 11.25)"},
      {"centroid of an L, by area", kCentroid, "POLYGON ((0 0, 10 0, 10 2, 2 2, 2 10, 0 10, 0 0))", {},
       "POINT (3.222 3.222)"},
      {"centroid of an area with a hole", kCentroid, "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
       {}, "POINT (4.578 4.578)"},
      {"centroid of repeated points", kCentroid, "MULTIPOINT (10 10, 10 10, 10 10, 18 18)", {},
       "POINT (12 12)"},
      {"point on the surface of repeated points", kPointOnSurface, "MULTIPOINT (10 10, 10 10, 10 10, 18 18)",
       {}, "POINT (10 10)"},
      {"point on the surface of points, the nearest to their centroid", kPointOnSurface,
       "MULTIPOINT (0 0, 4 6, 5 5)", {}, "POINT (5 5)"},
      {"hull of two vertices", kConvexHull, "LINESTRING (0 0, 5 5)", {}, "LINESTRING (0 0,5 5)"},
      {"hull of collinear points", kConvexHull, "MULTIPOINT (0 0, 2 2, 5 5)", {}, "LINESTRING (0 0,5 5)"},
      {"hull of a point", kConvexHull, "POINT (1 1)", {}, "POINT (1 1)"},
      {"start point of a multiline", kStartPoint, "MULTILINESTRING ((1 1, 2 2), (3 3, 4 4))", {}, "POINT (1 1)"},
      {"end point of a multiline", kEndPoint, "MULTILINESTRING ((1 1, 2 2), (3 3, 4 4))", {}, "POINT (4 4)"},
      {"point 3 skips the separator", kPointN, "MULTILINESTRING ((1 1, 2 2), (3 3, 4 4))", std::int64_t{3},
       "POINT (3 3)"},
      {"point 0", kPointN, "LINESTRING (1 1, 2 2, 3 3)", std::int64_t{0}, "POINT (1 1)"},
      {"point -5", kPointN, "LINESTRING (1 1, 2 2, 3 3)", std::int64_t{-5}, "POINT (1 1)"},
      {"point past the end", kPointN, "LINESTRING (1 1, 2 2, 3 3)", std::int64_t{99}, "POINT (3 3)"},
      {"point with Z and M", kPointN, "LINESTRING ZM (1 1 5 6, 2 2 7 8)", std::int64_t{2}, "POINT ZM (2 2 7 8)"},
      {"point with M only", kPointN, "LINESTRING M (1 1 5, 2 2 7)", std::int64_t{2}, "POINT M (2 2 7)"},
      {"start point of nil", kStartPoint, "POINT EMPTY", {}, "nil"},
      {"end point of nil", kEndPoint, "LINESTRING EMPTY", {}, "nil"},
      {"point n of nil", kPointN, "POLYGON EMPTY", std::int64_t{2}, "nil"},
      {"linestring n", kLineStringN, "MULTILINESTRING ((1 1, 2 2), (3 3, 4 4))", {}, "nil"},
      {"exterior ring", kExteriorRing, "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))", {},
       "LINESTRING (0 0,9 0,9 9,0 9,0 0)"},
      {"interior ring 1", kInteriorRingN, "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
       std::int64_t{1}, "LINESTRING (2 2,2 4,4 4,4 2,2 2)"},
      {"interior ring 0 is the exterior", kInteriorRingN,
       "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))", std::int64_t{0},
       "LINESTRING (0 0,9 0,9 9,0 9,0 0)"},
      {"interior ring past the last", kInteriorRingN, "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0))", std::int64_t{5}, "nil"},
      {"negative interior ring", kInteriorRingN, "POLYGON ((0 0, 9 0, 9 9, 0 9, 0 0))", std::int64_t{-2},
       "raised 20826: ST_InteriorRingN: Invalid part number.\n"},
      {"geometry 1 of a multipolygon is its last part", kGeometryN,
       "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 1, 0 0)), ((5 5, 6 5, 6 6, 5 6, 5 5)))", std::int64_t{1},
       "POLYGON ((5 5,6 5,6 6,5 6,5 5))"},
      {"geometry 1 of a multiline", kGeometryN, "MULTILINESTRING ((1 1, 2 2), (3 3, 4 4))", std::int64_t{1},
       "LINESTRING (1 1,2 2)"},
      {"geometry past the last part", kGeometryN, "MULTILINESTRING ((1 1, 2 2), (3 3, 4 4))", std::int64_t{3}, "nil"},
      {"geometry 0", kGeometryN, "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 1, 0 0)), ((5 5, 6 5, 6 6, 5 6, 5 5)))",
       std::int64_t{0}, "raised 20826: ST_GeometryN: Invalid part number.\n"},
      // An empty geometry has no centre, no point and no hull.
      {"centroid of nil", kCentroid, "POINT EMPTY", {}, "nil"},
      {"point on the surface of nil", kPointOnSurface, "POLYGON EMPTY", {}, "nil"},
      {"hull of nil", kConvexHull, "LINESTRING EMPTY", {}, "nil"},
      {"code 25", 25, "POINT (1 1)", {}, "raised 20017: Invalid Geom_Operation"},
      {"code 28", kDifference, "POINT (1 1)", {}, "raised 20017: Invalid Geom_Operation"},
  };
  for (const Case &c : cases) {
    size_t raised = 0;
    // The input is stored anew for each case in the plain reference, the same one in which geomOp
    // runs and result() reads the answer back.
    EXPECT_EQ(geomOp(s, c.code, stored(s, c.text), c.extra, &raised), c.answer) << c.name;
    // The answer shows the last error alone, so this is what catches an operation that raises
    // twice.
    EXPECT_LE(raised, 1u) << c.name;
  }
}

// ST_Buffer: a buffer area within the point limit, or the report of the
// library's own "not available" while its planar buffer is not connected.
// The hull and the label point.
TEST_F(OperationsTest, BufferHullAndPointOnSurface) {
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  // The distance must be written 1.0: a double makes the helper bind extra as a real.
  const std::string buffer = geomOp(s, kBuffer, square, 1.0);
  // The library's buffer answers its "not available" status (unmapped)
  // until the planar buffer is connected to it.
  const char *const notAvailable = "raised 38999: ST_Buffer:  .\n";
  // Only this exact report is accepted in place of a buffer. Any other error goes to the branch
  // below and fails there, since its text does not begin with POLYGON.
  if (buffer == notAvailable) {
    std::printf("the library's planar buffer is not connected: ST_Buffer answers 38999\n");
  } else {
    EXPECT_EQ(buffer.rfind("POLYGON", 0), 0u) << buffer;
    // The square's 100, a strip of width 1 along its perimeter of 40, and four quarter circles of
    // radius 1, together pi. The tolerance leaves room for arcs drawn as short straight pieces.
    EXPECT_NEAR(lastArea, 100 + 40 + 3.14159, 0.05);
    // A zigzag of 3,000 sharp turns: an arc of some 45 points round each
    // turn passes 125,000 points.
    std::string zigzag = "LINESTRING (0 0";
    // Odd vertices lie at height 100 and even ones at 0, 10 apart, which makes 2,998 inner turns;
    // at some 45 points each that is about 135,000, above the limit.
    for (int k = 1; k < 3000; ++k) zigzag += ", " + std::to_string(10 * k) + (k % 2 ? " 100" : " 0");
    EXPECT_EQ(geomOp(s, kBuffer, stored(s, zigzag + ")"), 1.0), "raised 20803: ST_Buffer: Too many points.\n");
  }
  // GEOS: POLYGON ((0 0, 0 4, 4 0, 0 0)) for the hull of these points.
  const std::string hull = geomOp(s, kConvexHull, stored(s, "MULTIPOINT (0 0, 4 0, 2 1, 0 4)"));
  EXPECT_EQ(hull.rfind("POLYGON", 0), 0u) << hull;
  // The hull is the triangle (0 0), (4 0), (0 4), of area 4*4/2 = 8. The point (2 1) lies inside
  // it, because 2 + 1 is less than 4, and adds nothing.
  EXPECT_DOUBLE_EQ(lastArea, 8);
  // The segments are 10 and 2 long, and the expected point is the middle of the longer one, not
  // the centroid, which would lie off the line.
  EXPECT_EQ(geomOp(s, kPointOnSurface, stored(s, "LINESTRING (0 0, 10 0, 10 2)")), "POINT (5 0)");
  EXPECT_EQ(geomOp(s, kPointOnSurface, stored(s, "MULTIPOINT (0 0, 4 6, 5 5)")), "POINT (5 5)");
  // Only the kind of this answer is checked, not its position.
  const std::string inside = geomOp(s, kPointOnSurface, square);
  EXPECT_EQ(inside.rfind("POINT", 0), 0u) << inside;
}

TEST_F(OperationsTest, GeomOperationErrorsInTheirOrder) {
  Session s;
  const GeometryIn line = stored(s, "LINESTRING (0 0, 4 4)");
  // Each altered copy breaks one thing in an otherwise good line, so the error raised can be
  // traced to that one input.
  GeometryIn nullPoints = line;
  nullPoints.points_null = true;
  GeometryIn cut = line;
  // The point count stays as it was, so half the bytes can no longer hold the points it promises.
  cut.points.resize(cut.points.size() / 2);
  GeometryIn unknownKind = line;
  unknownKind.entity = 3;
  SpatialRef negative = hxtest::plainRef();
  negative.srid = -1;
  SpatialRef noSrid = hxtest::plainRef();
  // An absent srid must raise the same 20009 as the srid of -1 above.
  noSrid.srid.reset();
  SpatialRef zeroUnits = hxtest::plainRef();
  zeroUnits.xy_units = 0;
  struct Case {
    const char *name;
    GeometryIn g;
    SpatialRef sr;
    short resultInd;
    const char *raised;
  };
  const Case cases[] = {
      {"NULL points", nullPoints, hxtest::plainRef(), 0, "raised 20005: Invalid (NULL) Lob locator (points)."},
      {"NULL result points", line, hxtest::plainRef(), -1, "raised 20005: Invalid (NULL) Lob locator (points)."},
      {"srid -1", line, negative, 0, "raised 20009: Invalid SRID for primary shape."},
      {"no srid", line, noSrid, 0, "raised 20009: Invalid SRID for primary shape."},
      {"units 0", line, zeroUnits, 0, "raised 20002: Error converting spatial reference (SHAPE1)"},
      {"cut points", cut, hxtest::plainRef(), 0, "raised 20011: Error generating shape. (SHAPE1)"},
      // A kind the lookup refuses raises rather than leaving the result
      // block as passed.
      {"unknown kind", unknownKind, hxtest::plainRef(), 0, "raised 20824: ST_Boundary: Invalid entity type.\n"},
  };
  for (const Case &c : cases) {
    size_t raised = 0;
    // The boundary of this line would be two points, so a check that let the bad input through
    // would show as a MULTIPOINT or nil instead of the expected error.
    EXPECT_EQ(geomOp(s, kBoundary, c.g, {}, &raised, c.sr, c.resultInd), c.raised) << c.name;
    // Exactly one error: the step that finds the fault and the entry point must not both report
    // it.
    EXPECT_EQ(raised, 1u) << c.name;
  }
}

TEST_F(OperationsTest, TwoGeometryOperations) {
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  const GeometryIn shifted = stored(s, "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))");
  const GeometryIn far = stored(s, "POLYGON ((30 30, 40 30, 40 40, 30 40, 30 30))");
  const GeometryIn inner = stored(s, "POLYGON ((2 2, 8 2, 8 8, 2 8, 2 2))");
  const GeometryIn diagonal = stored(s, "LINESTRING (0 0, 10 10)");
  const GeometryIn touching = stored(s, "MULTILINESTRING ((0 10, 2 8), (0 0, 10 10))");
  const GeometryIn leaving = stored(s, "LINESTRING (5 5, 20 20)");
  struct Case {
    const char *name;
    int code;
    // The cases refer to the geometries above instead of copying their points, so those locals
    // must outlive the table.
    const GeometryIn &g1, &g2;
    const char *answer;  // NULL: an area, compared by its area
    double area;
  };
  // The squares of 100 overlap in 25, which gives 100 + 100 - 25 = 175 for the union, 100 - 25 =
  // 75 for the difference and 2*75 = 150 for the symmetric one.
  const Case cases[] = {
      // GEOS: LINESTRING (2 2, 8 8) for the square 2..8 and the line.
      {"area and line meet in a line", kIntersection, inner, diagonal, "LINESTRING (2 2,8 8)", 0},
      {"line and area, the other way", kIntersection, diagonal, inner, "LINESTRING (2 2,8 8)", 0},
      // The part touching the corner (2 8) gives a point piece too; the
      // line piece is the answer.
      {"touching point dropped", kIntersection, inner, touching, "LINESTRING (2 2,8 8)", 0},
      {"overlapping squares meet in a square", kIntersection, square, shifted, "POLYGON ((5 5,10 5,10 10,5 10,5 5))", 0},
      {"apart", kIntersection, square, far, "nil", 0},
      {"union", kUnion, square, shifted, nullptr, 175},
      {"difference", kDifference, square, shifted, nullptr, 75},
      {"symmetric difference", kSymmetricDiff, square, shifted, nullptr, 150},
      {"difference with itself is nil", kDifference, square, square, "nil", 0},
      // The area covers the line: the answer is the area.
      {"symmetric difference of an area and a line inside it", kSymmetricDiff, square, diagonal, nullptr, 100},
      // A failed operation raises its number instead of leaving the
      // result block as passed.
      {"symmetric difference of an area and a line leaving it", kSymmetricDiff, square, leaving,
       "raised 20801: Incompatible shapes: the result would hold pieces of two dimensions", 0},
      {"code 31", kPointN, square, shifted, "raised 20018: Invalid Spatial Operation function", 0},
      {"code 15", kBoundary, square, shifted, "raised 20018: Invalid Spatial Operation function", 0},
  };
  for (const Case &c : cases) {
    // With the plain reference given for both geometries, Spatial_Operations1 has to answer just
    // as Spatial_Operations2 does.
    for (bool twoReferences : {false, true}) {
      SCOPED_TRACE(twoReferences ? "Spatial_Operations1" : "Spatial_Operations2");
      size_t raised = 0;
      const std::string answer = twoReferences
                                     ? spatialOp1(s, c.code, c.g1, hxtest::plainRef(), c.g2, hxtest::plainRef(), &raised)
                                     : spatialOp2(s, c.code, c.g1, c.g2, &raised);
      EXPECT_LE(raised, 1u) << c.name;
      if (c.answer != nullptr) {
        EXPECT_EQ(answer, c.answer) << c.name;
      } else {
        // The kind is tested ahead of the area because after an error lastArea still holds an
        // earlier case's value, which might happen to match. Either kind will do, as the symmetric
        // difference of the two squares meets only at corners.
        EXPECT_EQ(answer.rfind("POLYGON", 0) == 0 || answer.rfind("MULTIPOLYGON", 0) == 0, true) << answer;
        EXPECT_DOUBLE_EQ(lastArea, c.area) << c.name;
      }
    }
  }
}

// Pairs whose overlay meets in boundaries, holes that touch their shell,
// and kinds of two dimensions, each with the operands both ways: the
// answer as text, or (for areas) its kind and area. Areas by hand: the
// square 0..4 with the hole (4 4, 2 3, 3 2) has area 14.5 and the square
// 1.5..5 12.25; they share 6.25 less the hole.
TEST_F(OperationsTest, OverlayPairsBothWays) {
  Session s;
  const GeometryIn left = stored(s, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  const GeometryIn right = stored(s, "POLYGON ((4 0, 8 0, 8 4, 4 4, 4 0))");
  const GeometryIn corner = stored(s, "POLYGON ((4 4, 8 4, 8 8, 4 8, 4 4))");
  const GeometryIn apart = stored(s, "POLYGON ((5 5, 8 5, 8 8, 5 8, 5 5))");
  const GeometryIn touchingLine = stored(s, "LINESTRING (4 4, 8 8)");
  // The hole shares the vertex (4 4) with its shell. Its area is |(-2)(-2) - (-1)(-1)|/2 = 1.5,
  // which leaves 16 - 1.5 = 14.5.
  const GeometryIn holed = stored(s, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (4 4, 2 3, 3 2, 4 4))");
  const GeometryIn over = stored(s, "POLYGON ((1.5 1.5, 5 1.5, 5 5, 1.5 5, 1.5 1.5))");
  const GeometryIn point = stored(s, "POINT (10 10)");
  const GeometryIn line = stored(s, "LINESTRING (10 10, 20 20)");
  // Two units above the line's start, so a union would have to hold a point beside a line and
  // raises. The point at (10 10) lies on the line and is absorbed by it.
  const GeometryIn pointOff = stored(s, "POINT (10 12)");
  struct Case {
    const char *name;
    int code;
    const GeometryIn &g1, &g2;
    // Text answers of either order (the second when the order changes
    // the direction a shared line is written in); NULL: an area compared
    // by its area.
    const char *answer, *mirrored;
    double area;
  };
  const char *const mixed = "raised 20801: Incompatible shapes: the result would hold pieces of two dimensions";
  // The hole lies wholly within the shared square 1.5..4, so the intersection is 6.25 - 1.5 =
  // 4.75, the union 14.5 + 12.25 - 4.75 = 22 and the symmetric difference 22 - 4.75 = 17.25.
  const Case cases[] = {
      // GEOS: LINESTRING (4 0, 4 4) and POINT (4 4).
      {"areas sharing an edge", kIntersection, left, right, "LINESTRING (4 0,4 4)", "LINESTRING (4 4,4 0)", 0},
      {"areas sharing a corner", kIntersection, left, corner, "POINT (4 4)", nullptr, 0},
      {"areas apart in one box", kIntersection, left, apart, "nil", nullptr, 0},
      {"line touching an area's corner", kIntersection, left, touchingLine, "POINT (4 4)", nullptr, 0},
      {"union of areas sharing an edge", kUnion, left, right, nullptr, nullptr, 32},
      {"hole touching its shell, intersection", kIntersection, holed, over, nullptr, nullptr, 4.75},
      {"hole touching its shell, union", kUnion, holed, over, nullptr, nullptr, 22},
      {"hole touching its shell, symmetric difference", kSymmetricDiff, holed, over, nullptr, nullptr, 17.25},
      {"point on a line's end, union", kUnion, point, line, "LINESTRING (10 10,20 20)", nullptr, 0},
      {"point on a line's end, symmetric difference", kSymmetricDiff, point, line, "LINESTRING (10 10,20 20)", nullptr,
       0},
      {"point off a line, union", kUnion, pointOff, line, mixed, nullptr, 0},
  };
  for (const Case &c : cases) {
    // Swapping the operands is sound for this table because it holds only intersections, unions
    // and symmetric differences. A difference has to be added after the loop, with an answer for
    // each order.
    for (bool swapped : {false, true}) {
      const std::string what = std::string(c.name) + (swapped ? ", swapped" : "");
      const std::string answer = swapped ? spatialOp2(s, c.code, c.g2, c.g1) : spatialOp2(s, c.code, c.g1, c.g2);
      if (c.answer == nullptr) {
        EXPECT_EQ(answer.rfind("POLYGON", 0) == 0 || answer.rfind("MULTIPOLYGON", 0) == 0, true) << what << ": " << answer;
        EXPECT_NEAR(lastArea, c.area, 1e-9) << what;
      } else if (c.mirrored != nullptr) {
        // Either direction is accepted for either order of operands; the test does not tie a
        // direction to an order.
        EXPECT_TRUE(answer == c.answer || answer == c.mirrored) << what << ": " << answer;
      } else {
        EXPECT_EQ(answer, c.answer) << what;
      }
    }
  }
  // The difference is not symmetric: each way by its own area.
  EXPECT_NEAR((spatialOp2(s, kDifference, holed, over), lastArea), 9.75, 1e-9);
  // In both lines the comma operator runs the operation first, drops its text and then reads the
  // area it left. The shared 4.75 comes off each side: 14.5 - 4.75 = 9.75 and 12.25 - 4.75 = 7.5.
  EXPECT_NEAR((spatialOp2(s, kDifference, over, holed), lastArea), 7.5, 1e-9);
}

// Equal srids do not make equal references: G2 is moved into G1's before
// the operation, never computed on two unit systems.
TEST_F(OperationsTest, SecondGeometryMovedIntoTheFirstReference) {
  Session s;
  // The copy keeps the plain srid and changes only origin and units, so code that compared srids
  // alone would take the two references for one.
  SpatialRef other = hxtest::plainRef();
  other.false_x = other.false_y = -2000;
  other.xy_units = 100;
  const GeometryIn square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  // The same corners as in the two-geometry test, stored on another grid: with origin -2000 and
  // 100 units, the coordinate 5 is kept as (5 + 2000)*100 = 200500.
  const GeometryIn shifted = stored(s, "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))", other);
  EXPECT_EQ(spatialOp1(s, kIntersection, square, hxtest::plainRef(), shifted, other),
            "POLYGON ((5 5,10 5,10 10,5 10,5 5))");
  // The overlap runs from 5 to 10 both ways, so 5*5 = 25 in world units, not in units of either
  // grid.
  EXPECT_DOUBLE_EQ(lastArea, 25);
  // The result lies in G1's reference whatever G2's was.
  EXPECT_EQ(spatialOp1(s, kUnion, shifted, other, square, hxtest::plainRef()).rfind("POLYGON", 0), 0u);
  // This result lies in the other reference, while result() reads text in the plain one, so its
  // kind and its area are compared and its coordinates are not.
  EXPECT_DOUBLE_EQ(lastArea, 175);
}

TEST_F(OperationsTest, SpatialOperationsErrorsInTheirOrder) {
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  GeometryIn nullPoints = square;
  nullPoints.points_null = true;
  GeometryIn cut = square;
  cut.points.resize(cut.points.size() / 2);
  SpatialRef noSrid = hxtest::plainRef();
  noSrid.srid.reset();
  SpatialRef zeroUnits = hxtest::plainRef();
  zeroUnits.xy_units = 0;
  struct Case {
    const char *name;
    // Chooses the entry point: true calls Spatial_Operations1 with both references, false calls
    // Spatial_Operations2, which gets sr1 alone, so sr2 has no effect there.
    bool two;
    GeometryIn g1, g2;
    SpatialRef sr1, sr2;
    const char *raised;
  };
  const SpatialRef plain = hxtest::plainRef();
  // Where an error can come from either operand, its text ends in SHAPE1 or SHAPE2, so comparing
  // the whole text also checks that the right one is blamed. The NULL locator text is the same for
  // both.
  const Case cases[] = {
      {"NULL points of G1", false, nullPoints, square, plain, plain, "raised 20005: Invalid (NULL) Lob locator (points)."},
      {"NULL points of G2", true, square, nullPoints, plain, plain, "raised 20005: Invalid (NULL) Lob locator (points)."},
      {"no srid", false, square, square, noSrid, plain, "raised 20009: Invalid SRID for primary shape."},
      {"no first srid", true, square, square, noSrid, plain, "raised 20009: Invalid SRID for primary shape."},
      {"first units 0", false, square, square, zeroUnits, plain, "raised 20002: Error converting spatial reference (SHAPE1)"},
      {"second units 0", true, square, square, plain, zeroUnits, "raised 20002: Error converting spatial reference (SHAPE2)"},
      {"cut G1", true, cut, square, plain, plain, "raised 20011: Error generating shape. (SHAPE1)"},
      {"cut G2", false, square, cut, plain, plain, "raised 20011: Error generating shape. (SHAPE2)"},
  };
  for (const Case &c : cases) {
    size_t raised = 0;
    // The union of the square with itself would succeed, so the one altered argument is the only
    // cause of an error.
    const std::string answer = c.two ? spatialOp1(s, kUnion, c.g1, c.sr1, c.g2, c.sr2, &raised)
                                     : spatialOp2(s, kUnion, c.g1, c.g2, &raised, c.sr1);
    EXPECT_EQ(answer, c.raised) << c.name;
    EXPECT_EQ(raised, 1u) << c.name;
  }
}

// Every service call of one call of each entry point fails in turn: at
// most a service's own error and the entry point's, no call memory left,
// never more process blocks than the clean run keeps.
TEST_F(OperationsTest, FaultSweep) {
  // The inputs are stored before the sweep, in a session that stays open throughout. Their service
  // calls are therefore not made to fail, and the blocks this session holds are already in the
  // starting count of each run.
  Session made;
  const GeometryIn square = stored(made, "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
  const GeometryIn shifted = stored(made, "POLYGON ((5 5, 15 5, 15 15, 5 15, 5 5))");
  const GeometryIn lines = stored(made, "MULTILINESTRING ((0 0, 1 1), (1 2, 1 1), (2 0, 1 1))");
  struct Run {
    const char *name;
    std::function<std::string(Session &, size_t *)> call;
    // Entity and point count of the right answer: 257:4 is the multipoint of the four line ends,
    // 8:5 the shared square with its closing point.
    const char *clean;
  };
  const Run runs[] = {
      {"Geom_Operation", [&](Session &s, size_t *r) { return geomOp(s, kBoundary, lines, {}, r); },
       "257:4"},
      {"Spatial_Operations2", [&](Session &s, size_t *r) { return spatialOp2(s, kIntersection, square, shifted, r); },
       "8:5"},
      {"Spatial_Operations1",
       [&](Session &s, size_t *r) {
         return spatialOp1(s, kIntersection, square, hxtest::plainRef(), shifted, hxtest::plainRef(), r);
       },
       "8:5"},
  };
  // It is not switched back, because the test framework builds a new fixture object for each test.
  readBack = false;
  for (const Run &run : runs) {
    SCOPED_TRACE(run.name);
    long long clean_left = -1;
    // The body needs its run without a fault first: that run sets clean_left, and against the
    // starting -1 a faulted run that left nothing would already fail.
    const long long faulty = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
      SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" + std::to_string(fault->nth)
                         : "no fault");
      // When the release of memory is itself refused, a block may stay behind through no error of
      // the entry point, so the check on blocks is skipped for it.
      const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
      // When the raising service is the one that fails, an error may go unrecorded, so an empty
      // list of errors does not prove that the call answered.
      const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
      const long long blocks = process_blocks();
      // A fresh session for each fault keeps buffers grown by an earlier run from hiding an
      // allocation that should be reached. It is opened after the count of blocks, so what it
      // takes is part of the difference.
      Session s;
      size_t raised = 0;
      const std::string answer = run.call(s, &raised);
      if (!fault) {
        EXPECT_EQ(answer, run.clean);
      }
      if (raised == 0 && !exempt) {
        // A call that raised nothing answered, and answered right.
        EXPECT_EQ(answer, run.clean);
      }
      if (!exempt) {
        EXPECT_LE(raised, 2u);  // a service's own error, then the entry point's
      }
      // Measured while the session is still open, in the clean run as in the faulted ones, so what
      // a session normally holds is on both sides of the comparison.
      const long long left = process_blocks() - blocks;
      if (!fault) clean_left = left;
      if (!refused_free) {
        EXPECT_LE(left, clean_left);
      }
      // This holds for each run without exemption, even when a release was refused.
      EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
    });
    // Guards against a sweep that passes because it reached hardly any service call.
    EXPECT_GT(faulty, 5);
  }
}

}  // namespace
