// GeometryFromText and AsText as the agent calls them: texts into stored
// geometries and back under real spatial references, the codec's errors
// and messages, and every service call of a run made to fail in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "agent.h"
#include "wgs84_systems.hpp"

namespace {

using hxagent::Call;
using hxagent::Fault;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

// The grid starts at -1000 and has 10000 steps to the unit, so x and y are kept to 0.0001. For
// example, 1.23456789 becomes (1.23456789 + 1000) * 10000 = 10012345.6789, is rounded to 10012346
// and comes back as 1.2346. The expected texts below depend on these numbers.
SpatialRef utm31() {
  SpatialRef r;
  r.srid = 32631;
  r.false_x = r.false_y = -1000;
  r.xy_units = 10000;
  r.false_z = r.false_m = -100000;
  r.z_units = r.m_units = 10000;
  r.description = hxtest::kUtm31Text;
  return r;
}

// What a stored geometry's out-arguments held after GeometryFromText.
struct Stored {
  // If this is not empty, from_text returned before it read the out-arguments, and the members
  // below still hold their defaults. Check it before using them.
  std::vector<hxagent::RaisedError> raised;
  GeometryIn geometry;
  // An optional without a value compares unequal to any number, so EXPECT_EQ against a plain
  // double also fails when no value came back.
  std::optional<double> minx, miny, maxx, maxy, minz, maxz, area, len;
  short minzInd = 0;
};

// Takes a geometry through the library in two steps: from_text turns a text into a Stored, and
// as_text passes its geometry back in. Both get the Session from the caller, so a test decides
// whether its calls share one session or start afresh.
class GeometryTextTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the helpers can count on a loaded
  // library.
  void SetUp() override {
    hxp_fault_clear();
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  // The requested type goes in through out.entity, the same argument that brings the stored entity
  // back. Tests that do not ask for a certain type leave it at 0.
  Stored from_text(Session &s, const std::string &text, const SpatialRef &sr, int requested = 0,
                   bool text_null = false) {
    Call call(s, "GeometryFromText");
    // A NULL text is marked by the indicator -1 alone; no lob is put in the call and the text
    // argument is ignored.
    if (text_null)
      call.indicator("text_ind", -1);
    else
      call.lob("text", text).indicator("text_ind", 0);
    call.spatial_ref("sr", sr).number("out.entity", requested).indicator("out.points_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    Stored out;
    out.raised = call.raised();
    if (!out.raised.empty()) return out;
    // A nil geometry's count is NULL, which the database passes back as 0.
    out.geometry.numpts = call.out_integer("out.numpts").value_or(0);
    // A missing entity becomes -1 because 0 is a real answer: it is the entity of
    // GEOMETRYCOLLECTION EMPTY.
    out.geometry.entity = call.out_integer("out.entity").value_or(-1);
    out.geometry.points = call.out_lob("out.points");
    out.minx = call.out_real("out.minx");
    out.miny = call.out_real("out.miny");
    out.maxx = call.out_real("out.maxx");
    out.maxy = call.out_real("out.maxy");
    out.minz = call.out_real("out.minz");
    out.maxz = call.out_real("out.maxz");
    out.minzInd = call.out_indicator("out.minz_ind");
    out.area = call.out_real("out.area");
    out.len = call.out_real("out.len");
    return out;
  }

  // The text, or "raised <number>: <text>".
  std::string as_text(Session &s, const GeometryIn &g, const SpatialRef &sr, short text_ind = 0) {
    // An error comes back as a string, so a single EXPECT_EQ can check a good text or an expected
    // failure. It holds the first error alone; a test that must count them makes the call itself,
    // as the fault sweep does.
    Call call(s, "AsText");
    call.spatial_ref("sr", sr).geometry("g", g).indicator("text_ind", text_ind);
    EXPECT_TRUE(call.invoke(library));
    if (!call.raised().empty())
      return "raised " + std::to_string(call.raised()[0].number) + ": " + call.raised()[0].text;
    return call.out_lob("text");
  }

  // Stops at the first step that raises, so AsText is not given a geometry that was not stored.
  // The failure string has the same form as that of as_text, so it does not tell which of the two
  // calls raised.
  std::string round_trip(Session &s, const std::string &text, const SpatialRef &sr) {
    const Stored g = from_text(s, text, sr);
    if (!g.raised.empty())
      return "raised " + std::to_string(g.raised[0].number) + ": " + g.raised[0].text;
    return as_text(s, g.geometry, sr);
  }

  // This is a running total, so the fault sweep takes it before and after a run and works with the
  // difference.
  static long long process_blocks() { return hxp_memory_live(OCI_DURATION_PROCESS).blocks; }

  // Built together with the fixture, before SetUp asks whether it loaded. GoogleTest makes a new
  // fixture object for each test, so this is a new object each time too.
  hxagent::Library library{HX_LIBRARY_PATH};
};

// A geometry without Z or M has two blanks before the bracket, as if the marker were empty, while
// POINT EMPTY has one. MZ is read like ZM, with the ordinates in the same order: in (1 2 3 4) the
// 3 is Z and the 4 is M.
TEST_F(GeometryTextTest, TextsRoundTripUnderUtm31) {
  struct Case {
    const char *in, *out;
  };
  const Case cases[] = {
      {"POINT (500000 5000000)", "POINT  ( 500000.00000000 5000000.00000000)"},
      {"POINT (1.23456789 2)", "POINT  ( 1.23460000 2.00000000)"},
      {"point empty", "POINT EMPTY"},
      {"LINESTRING Z (1 1 1, 2 2 2)",
       "LINESTRING Z ( 1.00000000 1.00000000 1.00000000, 2.00000000 2.00000000 2.00000000)"},
      {"POINT ZM (1 2 3 4)", "POINT ZM ( 1.00000000 2.00000000 3.00000000 4.00000000)"},
      {"POINT MZ (1 2 3 4)", "POINT ZM ( 1.00000000 2.00000000 3.00000000 4.00000000)"},
      {"point m (1 2 4)", "POINT M ( 1.00000000 2.00000000 4.00000000)"},
      {"MULTIPOINT (1 2, 3 4)", "MULTIPOINT  ( 1.00000000 2.00000000, 3.00000000 4.00000000)"},
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2))",
       "POLYGON  (( 0.00000000 0.00000000, 10.00000000 0.00000000, 10.00000000 10.00000000, "
       "0.00000000 10.00000000, 0.00000000 0.00000000),( 2.00000000 2.00000000, 2.00000000 "
       "4.00000000, 4.00000000 4.00000000, 4.00000000 2.00000000, 2.00000000 2.00000000))"},
      {"MULTILINESTRING ((0 0, 1 1), (5 5, 6 7))",
       "MULTILINESTRING  (( 0.00000000 0.00000000, 1.00000000 1.00000000),( 5.00000000 "
       "5.00000000, 6.00000000 7.00000000))"},
      {"MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)),((5 5, 6 5, 6 6, 5 5)))",
       "MULTIPOLYGON  ((( 0.00000000 0.00000000, 1.00000000 0.00000000, 1.00000000 1.00000000, "
       "0.00000000 0.00000000)),(( 5.00000000 5.00000000, 6.00000000 5.00000000, 6.00000000 "
       "6.00000000, 5.00000000 5.00000000)))"},
  };
  // One session serves the whole table, so the rows after the first also show that an earlier call
  // does not disturb a later one.
  Session s;
  for (const Case &c : cases) EXPECT_EQ(round_trip(s, c.in, utm31()), c.out) << c.in;
}

// Every text type from 4 to 27: the text written back names the type and
// reads back to itself.
TEST_F(GeometryTextTest, EveryTypeRoundTrips) {
  struct Base {
    const char *keyword, *body;  // body of "x y" pairs; "%" takes the extra ordinates
  };
  // Six keywords with four markers give the 24 types. The second parts and the hole make the codec
  // handle part and ring boundaries in every dimension. The hole has y below x at its corners and
  // so lies inside the triangle (0 0, 10 0, 10 10).
  const Base bases[] = {
      {"POINT", "(1 2%)"},
      {"MULTIPOINT", "(1 2%, 3 4%)"},
      {"LINESTRING", "(0 0%, 5 5%, 9 2%)"},
      {"POLYGON", "((0 0%, 10 0%, 10 10%, 0 0%), (6 2%, 8 2%, 8 4%, 6 2%))"},
      {"MULTILINESTRING", "((0 0%, 1 1%), (5 5%, 6 7%))"},
      {"MULTIPOLYGON", "(((0 0%, 1 0%, 1 1%, 0 0%)),((5 5%, 6 5%, 6 6%, 5 5%)))"},
  };
  // Indexed by zm in step with extras: bit 0 adds M and bit 1 adds Z. M brings 7, Z brings 3, and
  // ZM brings 3 before 7, so the two arrays must be changed together.
  const char *markers[] = {"", "M", "Z", "ZM"};
  const char *extras[] = {"", " 7", " 3", " 3 7"};
  Session s;
  for (const Base &b : bases) {
    for (int zm = 0; zm < 4; ++zm) {
      std::string body;
      // With zm = 3 the body (1 2%) becomes (1 2 3 7); with zm = 0 the percent sign just
      // disappears.
      for (const char *p = b.body; *p; ++p) body += *p == '%' ? extras[zm] : std::string(1, *p);
      const std::string text = std::string(b.keyword) + " " + markers[zm] + " " + body;
      const std::string once = round_trip(s, text, utm31());
      const std::string header = std::string(b.keyword) + " " + markers[zm] + " (";
      // With start position 0, rfind can match at the front only, so this is a prefix test. The
      // string of a raised error fails it as well.
      EXPECT_EQ(once.rfind(header, 0), 0u) << text << " -> " << once;
      // The first output may differ from the input, which has no decimals; from then on the text
      // must not change.
      EXPECT_EQ(round_trip(s, once, utm31()), once) << text;
    }
  }
}

// The stored entity and the text written back: an empty geometry is stored
// without points under its own type and dimensions and written as the same
// empty text (the empty collection is the nil geometry); a multi geometry of
// one part stays multi; GEOS's and the OGC forms, any blanks, exponents and
// EMPTY members are read, and so is "nan" for a missing measure. Every text
// written reads back to itself.
TEST_F(GeometryTextTest, StoredTypesAndTheTextsWrittenBack) {
  struct Case {
    const char *in;
    int entity, numpts;
    const char *out;
  };
  // The entity of a multi type is 256 plus that of its part: 1, 4 and 8 become 257, 260 and 264.
  // EMPTY members add no points, so MULTIPOINT ((10 0), EMPTY) counts 1, and the ring of a
  // multipolygon counts 4 with its closing point.
  const Case cases[] = {
      {"point empty", 1, 0, "POINT EMPTY"},
      {"POINT Z EMPTY", 1, 0, "POINT Z EMPTY"},
      {"LINESTRING M EMPTY", 4, 0, "LINESTRING M EMPTY"},
      {"POLYGON ZM EMPTY", 8, 0, "POLYGON ZM EMPTY"},
      {"MULTIPOINT EMPTY", 257, 0, "MULTIPOINT EMPTY"},
      {"MULTIPOINT (EMPTY, EMPTY)", 257, 0, "MULTIPOINT EMPTY"},
      {"MULTILINESTRING Z EMPTY", 260, 0, "MULTILINESTRING Z EMPTY"},
      {"MULTIPOLYGON (EMPTY)", 264, 0, "MULTIPOLYGON EMPTY"},
      {"GEOMETRYCOLLECTION EMPTY", 0, 0, "GEOMETRYCOLLECTION EMPTY"},
      {"MULTIPOINT (1 2)", 257, 1, "MULTIPOINT  ( 1.00000000 2.00000000)"},
      {"MULTIPOINT ((40 90), (20 20))", 257, 2,
       "MULTIPOINT  ( 40.00000000 90.00000000, 20.00000000 20.00000000)"},
      {"MULTIPOINT ((10 0), EMPTY)", 257, 1, "MULTIPOINT  ( 10.00000000 0.00000000)"},
      {"MULTILINESTRING ((0 0, 1 1))", 260, 2,
       "MULTILINESTRING  (( 0.00000000 0.00000000, 1.00000000 1.00000000))"},
      {"MULTIPOLYGON( ( (0 0, 1 0, 1 1, 0 0) ) )", 264, 4,
       "MULTIPOLYGON  ((( 0.00000000 0.00000000, 1.00000000 0.00000000, 1.00000000 1.00000000, "
       "0.00000000 0.00000000)))"},
      {"MULTIPOLYGON (EMPTY, ((0 0, 1 0, 1 1, 0 0)))", 264, 4,
       "MULTIPOLYGON  ((( 0.00000000 0.00000000, 1.00000000 0.00000000, 1.00000000 1.00000000, "
       "0.00000000 0.00000000)))"},
      {"LINESTRING(1e1 2,3 4E-1)", 4, 2, "LINESTRING  ( 10.00000000 2.00000000, 3.00000000 0.40000000)"},
      // A missing measure is written "nan", and read so.
      {"POINT M (1 2 NaN)", 1, 1, "POINT M ( 1.00000000 2.00000000 nan)"},
      {"LINESTRING ZM (0 0 1 nan, 1 1 2 5)", 4, 2,
       "LINESTRING ZM ( 0.00000000 0.00000000 1.00000000 nan, 1.00000000 1.00000000 2.00000000 5.00000000)"},
  };
  Session s;
  for (const Case &c : cases) {
    const Stored g = from_text(s, c.in, utm31());
    // The streamed message is evaluated when the assertion fails, which is when raised has an
    // entry, so raised[0] is not read from an empty list.
    ASSERT_TRUE(g.raised.empty()) << c.in << ": " << g.raised[0].text;
    EXPECT_EQ(g.geometry.entity, c.entity) << c.in;
    EXPECT_EQ(g.geometry.numpts, c.numpts) << c.in;
    // Entity 4 with no points fits LINESTRING EMPTY and LINESTRING M EMPTY alike. The two checks
    // above cannot notice a lost dimension; the written text can.
    EXPECT_EQ(as_text(s, g.geometry, utm31()), c.out) << c.in;
    EXPECT_EQ(round_trip(s, c.out, utm31()), c.out) << c.in;
  }
}

// Under a grid finer than eight decimals every digit the grid keeps is
// written, so the text reads back to the stored value.
TEST_F(GeometryTextTest, NumbersKeepEveryDigitOfTheGrid) {
  SpatialRef fine = utm31();
  fine.false_x = fine.false_y = 0;
  // A grid of 1e9 steps to the unit needs nine decimals, and 3.5 gets them too. The largest value
  // here, 4193690.4, is 4193690400000000 steps, still below 2^53, so a double can hold the step
  // count exactly.
  fine.xy_units = 1e9;
  fine.description = "";
  Session s;
  EXPECT_EQ(round_trip(s, "POINT (2.123456789 3.5)", fine),
            "POINT  ( 2.123456789 3.500000000)");
  const std::string once = round_trip(s, "LINESTRING (1.000000001 2, 4193690.4 7.25)", fine);
  EXPECT_EQ(once, "LINESTRING  ( 1.000000001 2.000000000, 4193690.400000000 7.250000000)");
  EXPECT_EQ(round_trip(s, once, fine), once);
}

// The length is planar: from (1 1) to (2 2) it is the square root of 2, about 1.4142, while
// counting Z would give about 1.7321. The tolerance 1e-4 is one step of the grid.
TEST_F(GeometryTextTest, AttributesOfALineWithZ) {
  Session s;
  const Stored g = from_text(s, "LINESTRING Z (1 1 1, 2 2 2)", utm31());
  ASSERT_TRUE(g.raised.empty()) << g.raised[0].text;
  EXPECT_EQ(g.geometry.entity, 4);
  EXPECT_EQ(g.geometry.numpts, 2);
  EXPECT_EQ(g.minz, 1.0);
  EXPECT_EQ(g.maxz, 2.0);
  EXPECT_EQ(g.minzInd, 0);
  EXPECT_EQ(g.area, 0.0);
  EXPECT_NEAR(*g.len, std::sqrt(2.0), 1e-4);
}

TEST_F(GeometryTextTest, ParseFailuresRaiseOneErrorWithTheCode) {
  struct Case {
    const char *text;
    int requested;
    const char *message;
  };
  // A null message stands for code -1, whose message repeats the text and is built in the loop.
  // The others are -3 for a type word that is not accepted, -4 for a bracket left open, -5 for too
  // many parts and -6 for a type other than the requested one. A requested 4 refuses a line
  // although a stored line has entity 4, so the two numberings differ.
  const Case cases[] = {
      {"MULTIPOINT ((1 2, 3 4))", 0,
       "Error generating shape from text: Invalid text used to construct geometry (-1).\n \nText: "
       "MULTIPOINT ((1 2, 3 4))\n"},
      {"POINT (1 2, 3 4)", 0, "Error generating shape from text: Shape has too many parts (-5).\n"},
      {"POLYGON ((0 0, 1 0, 1 1, 0 0)", 0, "Error generating shape from text:   (-4).\n"},
      {"LINESTRING (1.5.3 2, 3 4)", 0, nullptr},
      {"POINTLESS (1 2)", 0, "Error generating shape from text:   (-3).\n"},
      {"POLYGONAL ((0 0, 1 0, 1 1, 0 0))", 0, "Error generating shape from text:   (-3).\n"},
      {"POINT M (nan 2 3)", 0, nullptr},
      {"POINT ZM (1 2 nan 3)", 0, nullptr},
      {"EMPTY", 0, "Error generating shape from text:   (-3).\n"},
      {"GEOMETRYCOLLECTION (POINT (1 2))", 0, "Error generating shape from text:   (-3).\n"},
      {"CIRCLE (1 2)", 0, "Error generating shape from text:   (-3).\n"},
      {"LINESTRING (0 0, 1 1)", 4, "Error generating shape from text:   (-6).\n"},
      {"POINT (1 2 3)", 0, nullptr},
      {"POINT (1 2) 3", 0, nullptr},
      {"POINT (1 -+2)", 0, nullptr},
      {"LINESTRING ((0 0, 1 1)", 0, "Error generating shape from text:   (-4).\n"},
      {"MULTILINESTRING ((0 0, 1 1), ((2 2, 3 3)))", 0, nullptr},
  };
  Session s;
  for (const Case &c : cases) {
    const Stored g = from_text(s, c.text, utm31(), c.requested);
    ASSERT_EQ(g.raised.size(), 1u) << c.text;
    EXPECT_EQ(g.raised[0].number, 20004) << c.text;
    const std::string echo = std::string("Error generating shape from text: Invalid text used to "
                                         "construct geometry (-1).\n \nText: ") +
                             c.text + "\n";
    EXPECT_EQ(g.raised[0].text, c.message ? c.message : echo.c_str()) << c.text;
  }
  // Text after an embedded NUL is not dropped unread.
  const Stored g = from_text(s, std::string("POINT (1 2)\0POINT (3 4)", 23), utm31());
  // The length 23 is 11 characters, the NUL and 11 more. It has to be given, since a string built
  // from the literal alone would end at the NUL and be a valid point.
  ASSERT_EQ(g.raised.size(), 1u);
  EXPECT_EQ(g.raised[0].number, 20004);
}

TEST_F(GeometryTextTest, OnlyTextsBelow1500CharactersAreEchoed) {
  Session s;
  for (size_t n : {1499u, 1500u}) {
    // A good point is padded with blanks to n - 1 characters and the final x spoils it. Both texts
    // thus fail in the same way and differ in length alone.
    std::string text = "POINT (1 2)";
    text.resize(n - 1, ' ');
    text += "x";
    const Stored g = from_text(s, text, utm31());
    ASSERT_EQ(g.raised.size(), 1u);
    EXPECT_EQ(g.raised[0].text.find("\nText: ") != std::string::npos, n == 1499) << n;
  }
}

// Both entry points raise 20005 for a missing locator but name it differently. A default
// GeometryIn is enough for AsText, because the expected errors concern the locator or the
// reference and not the geometry.
TEST_F(GeometryTextTest, NullLobsAndBadReferences) {
  Session s;
  Stored g = from_text(s, "", utm31(), 0, true);
  ASSERT_EQ(g.raised.size(), 1u);
  EXPECT_EQ(g.raised[0].number, 20005);
  EXPECT_EQ(g.raised[0].text, "Invalid (NULL) Lob locator (geometry_str).");
  EXPECT_EQ(as_text(s, GeometryIn{}, utm31(), -1),
            "raised 20005: Invalid (NULL) Lob locator (shptext).");
  SpatialRef half = utm31();
  half.xy_units = 0.5;
  g = from_text(s, "POINT (1 2)", half);
  ASSERT_EQ(g.raised.size(), 1u);
  EXPECT_EQ(g.raised[0].number, 20002);
  EXPECT_EQ(g.raised[0].text, "Error converting spatial reference (SHAPE1)");
  EXPECT_EQ(as_text(s, GeometryIn{}, half), "raised 20002: Error converting spatial reference (SHAPE1)");
}

// The corners lie at plus and minus 1e30. Instead of raising an error, the library pulls this
// rectangle in to 1 and 9007199254740991, which is 2^53 - 1 and exact in a double, so plain
// equality can be used.
TEST_F(GeometryTextTest, AHugeRectangleIsClampedToTheSystemExtent) {
  SpatialRef r;
  r.description = "";
  const std::string big = "1" + std::string(30, '0');
  const std::string text = "POLYGON ((-" + big + " -" + big + ", " + big + " -" + big + ", " +
                           big + " " + big + ", -" + big + " " + big + ", -" + big + " -" + big +
                           "))";
  Session s;
  const Stored g = from_text(s, text, r);
  ASSERT_TRUE(g.raised.empty()) << g.raised[0].text;
  EXPECT_EQ(g.minx, 1.0);
  EXPECT_EQ(g.miny, 1.0);
  // A reference whose precision is not set takes the 64-bit grid.
  EXPECT_EQ(g.maxx, 9007199254740991.0);
  EXPECT_EQ(g.maxy, 9007199254740991.0);
}

TEST_F(GeometryTextTest, LargeTextThenASecondCall) {
  std::string text = "LINESTRING (";
  for (int i = 0; i < 20000; ++i) {
    if (i) text += ", ";
    // An even i gives y = 0.5 and an odd one 1.5, so the last point is 19999 1.5. The search below
    // includes its closing bracket and so shows that the end was not cut off.
    text += std::to_string(i) + " " + std::to_string(i % 2 == 0 ? 0 : 1) + ".5";
  }
  text += ")";
  Session s;
  const std::string out = round_trip(s, text, utm31());
  ASSERT_EQ(out.rfind("LINESTRING  ( 0.00000000 0.50000000, 1.00000000 1.50000000,", 0), 0u)
      << out.substr(0, 200);
  EXPECT_NE(out.find(" 19999.00000000 1.50000000)"), std::string::npos);
  EXPECT_EQ(round_trip(s, "POINT (3 4)", utm31()), "POINT  ( 3.00000000 4.00000000)");
  EXPECT_EQ(hxp_memory_bad_frees(), 0);
}

// Every service call of a first and of a later call of a session fails in
// turn: the clean result and no error, or exactly one error, no call memory
// left and never more process blocks than the clean run keeps.
TEST_F(GeometryTextTest, FaultSweepOverBothEntryPoints) {
  const std::string clean_text = "POLYGON  (( 0.00000000 0.00000000, 10.00000000 0.00000000, "
                                 "10.00000000 10.00000000, 0.00000000 0.00000000))";
  for (bool later : {false, true}) {
    SCOPED_TRACE(later ? "later call" : "first call");
    // Declared outside the lambda because the later pass uses one session for all its runs. The
    // round trip primes it, so the sweep does not meet the work of a first call.
    std::optional<Session> kept;
    if (later) {
      kept.emplace();
      ASSERT_EQ(round_trip(*kept, "POINT (1 1)", utm31()), "POINT  ( 1.00000000 1.00000000)");
    }
    // Set by the run without a fault and then the upper limit for the others, so that run has to
    // come first.
    long long clean_left = -1;
    const long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
      SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" +
                               std::to_string(fault->nth)
                         : "no fault");
      const bool refused_free = fault && fault->service == HXP_SVC_MEMORY_FREE;
      const bool exempt = refused_free || (fault && fault->service == HXP_SVC_EXTPROC_RAISE);
      const long long blocks = process_blocks();
      const long long bad_frees = hxp_memory_bad_frees();
      std::optional<Session> fresh;
      // In the first pass each run builds its own session, which lives until the lambda ends and
      // so still exists when the blocks are counted. In the later pass fresh stays empty.
      Session &s = later ? *kept : fresh.emplace();
      const Stored g = from_text(s, "POLYGON ((0 0, 10 0, 10 10, 0 0))", utm31());
      size_t raised = g.raised.size();
      // AsText runs only if the first call raised nothing, so raised holds the errors of one call
      // and not a sum. The call is written out here because as_text would hide their number.
      if (raised == 0) {
        Call call(s, "AsText");
        call.spatial_ref("sr", utm31()).geometry("g", g.geometry).indicator("text_ind", 0);
        // A failing ASSERT leaves the lambda and not the test: the memory checks of this run are
        // skipped.
        ASSERT_TRUE(call.invoke(library));
        raised = call.raised().size();
        if (raised == 0) {
          // A fault that raises no error must not alter the result either.
          EXPECT_EQ(call.out_lob("text"), clean_text);
        }
      }
      if (!exempt) {
        EXPECT_LE(raised, 1u);
      }
      const long long left = process_blocks() - blocks;
      if (!fault) clean_left = left;
      // A refused free leaves its block live, and must only not crash.
      if (!refused_free) {
        EXPECT_LE(left, clean_left);
      }
      // A context that was never filed is released whole.
      if (!later && s.values_set() == 0) {
        EXPECT_EQ(left, 0);
      }
      // Both Call objects are gone by now. Unlike the process blocks, call memory must be back at
      // zero even after a refused free.
      EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
      EXPECT_EQ(hxp_memory_bad_frees(), bad_frees);
    });
    // Guards against a sweep that ends at once and would pass without having made anything fail.
    EXPECT_GT(runs, 10);
  }
}

}  // namespace
