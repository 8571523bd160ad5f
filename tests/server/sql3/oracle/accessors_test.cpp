// CoordDim, GetDimType, Envelope, IsClosed, IsSimple, GetNumValue and
// Verify as the agent calls them, on geometries stored by GeometryFromText.
#include <cmath>

#include "accessor_entry_fixture.hpp"

namespace {

using hxagent::Call;
using hxagent::GeometryIn;
using hxagent::Session;
using hxagent::SpatialRef;

// The helpers each make one call in the given session and turn it into a string through integer()
// or outcome(). A table row can therefore name either the answer or the exact error, and both are
// compared the same way. Rows usually go on after a mismatch, because the helpers use EXPECT and
// not ASSERT.
class AccessorsTest : public hxtest::AccessorEntryTest {
 protected:
  // For the entry points that take only the bare BLOB, with no spatial reference or geometry
  // object. An ind of -1 passes a NULL locator, which is a different error from a BLOB that is
  // present but too short.
  std::string dims(Session &s, const char *entry, const std::string &blob, short ind = 0) {
    Call call(s, entry);
    call.lob("points", blob).indicator("points_ind", ind);
    EXPECT_TRUE(call.invoke(library));
    return integer(call, "result");
  }

  // An entry point of one geometry and a number result.
  std::string ask(Session &s, const char *entry, const GeometryIn &g,
                  const std::function<void(Call &)> &more = {},
                  const SpatialRef &sr = hxtest::plainRef()) {
    Call call(s, entry);
    call.spatial_ref("sr", sr).geometry("g", g);
    // Adds the arguments only some entry points take, such as check_ring or code, before the
    // invoke. The default is an empty function, and calling that would throw
    // std::bad_function_call, hence the test.
    if (more) more(call);
    EXPECT_TRUE(call.invoke(library));
    return integer(call, "result");
  }

  // What a geometry-returning call gave back. The outcome is "ok", "NULL" or the raised text, and
  // the other fields mean something only for "ok". The -1 defaults cannot be mistaken for a real
  // entity or point count.
  struct Rect {
    std::string outcome;
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
    long long entity = -1, numpts = -1;
    short numptsInd = 0;
  };
  // outInd is the indicator of the output object's points on the way in: 0 offers a locator to
  // write to, and -1 makes the call raise 20005.
  Rect result_geometry(Session &s, const char *entry, const GeometryIn &g,
                       const SpatialRef &sr = hxtest::plainRef(), short outInd = 0) {
    Call call(s, entry);
    call.spatial_ref("sr", sr).geometry("g", g).indicator("out.points_ind", outInd);
    EXPECT_TRUE(call.invoke(library));
    Rect r;
    r.outcome = outcome(call, [] { return std::string("ok"); });
    // After an error the output arguments are not read, so the Rect keeps its defaults and only
    // the outcome counts.
    if (!call.raised().empty()) return r;
    r.numptsInd = call.out_indicator("out.numpts_ind");
    // A NULL geometry is recognised by the indicator of its numpts and is not an error, so it gets
    // an outcome of its own, apart from "ok" and "raised".
    if (r.numptsInd == -1) {
      r.outcome = "NULL";
      return r;
    }
    // A missing real becomes NAN, which fails every EXPECT_NEAR since no comparison with NAN
    // holds. A 0 could pass as a true coordinate.
    r.minx = call.out_real("out.minx").value_or(NAN);
    r.miny = call.out_real("out.miny").value_or(NAN);
    r.maxx = call.out_real("out.maxx").value_or(NAN);
    r.maxy = call.out_real("out.maxy").value_or(NAN);
    r.entity = call.out_integer("out.entity").value_or(-1);
    r.numpts = call.out_integer("out.numpts").value_or(-1);
    return r;
  }
};

TEST_F(AccessorsTest, DimensionsComeFromTheStoredHeader) {
  Session s;
  // coordDim is the number of ordinates, while dimType also tells Z from M: POINT Z and POINT M
  // both have 3 ordinates but answer types 2 and 3.
  struct Case {
    const char *text;
    const char *coordDim, *dimType;
  };
  const Case cases[] = {
      {"POINT (1 2)", "2", "1"},
      {"POINT Z (1 2 3)", "3", "2"},
      {"POINT M (1 2 3)", "3", "3"},
      {"POINT ZM (1 2 3 4)", "4", "4"},
      {"LINESTRING M (1 2 3, 4 5 6)", "3", "3"},
  };
  for (const Case &c : cases) {
    const GeometryIn g = stored(s, c.text);
    EXPECT_EQ(dims(s, "CoordDim", g.points), c.coordDim) << c.text;
    EXPECT_EQ(dims(s, "GetDimType", g.points), c.dimType) << c.text;
  }
  // A BLOB without its eight header bytes is refused, never read past.
  for (const char *entry : {"CoordDim", "GetDimType"}) {
    // Lengths 0, 3 and 7 all fall short of the header, 7 by a single byte. The explicit lengths
    // build the strings by byte count.
    for (const std::string &blob : {std::string(), std::string("\x01\x02\x03", 3), std::string(7, '\x7f')})
      EXPECT_EQ(dims(s, entry, blob), "raised 20011: Error generating shape. (SHAPE1)") << entry;
    // With the indicator at -1 the NULL check must answer, with 20005, before the length check can
    // answer with 20011.
    EXPECT_EQ(dims(s, entry, "", -1), "raised 20005: Invalid (NULL) Lob locator (points).");
  }
}

TEST_F(AccessorsTest, EnvelopeIsARectanglePaddedWhenFlat) {
  Session s;
  SpatialRef unit = hxtest::plainRef();
  unit.xy_units = 1;
  // Each case carries its own reference because the padding depends on xy_units: the point at x =
  // 3 spans 2.998 to 3.002 at 1000 units, but 2 to 4 at 1 unit.
  struct Case {
    const char *name, *text;
    const SpatialRef sr;
    double minx, miny, maxx, maxy;
  };
  // Only an axis without extent is padded. The horizontal segment keeps x from 1 to 9 while y = 5
  // widens to 4.998 and 5.002; the polygon, which has extent both ways, keeps its exact bounds.
  const Case cases[] = {
      {"polygon", "POLYGON ((1 2, 9 2, 5 7, 1 2))", hxtest::plainRef(), 1, 2, 9, 7},
      {"point, units 1000", "POINT (3 4)", hxtest::plainRef(), 2.998, 3.998, 3.002, 4.002},
      {"point, units 1", "POINT (3 4)", unit, 2, 3, 4, 5},
      {"horizontal segment", "LINESTRING (1 5, 9 5)", hxtest::plainRef(), 1, 4.998, 9, 5.002},
      {"vertical segment", "LINESTRING (2 1, 2 8)", hxtest::plainRef(), 1.998, 1, 2.002, 8},
  };
  for (const Case &c : cases) {
    // The geometry is stored and read with the same reference, so that the units of the case hold
    // for both steps.
    const Rect r = result_geometry(s, "Envelope", stored(s, c.text, c.sr), c.sr);
    ASSERT_EQ(r.outcome, "ok") << c.name;
    EXPECT_EQ(r.entity, 8) << c.name;
    // Five points are the four corners with the first repeated to close the ring.
    EXPECT_EQ(r.numpts, 5) << c.name;
    EXPECT_NEAR(r.minx, c.minx, 1e-9) << c.name;
    EXPECT_NEAR(r.miny, c.miny, 1e-9) << c.name;
    EXPECT_NEAR(r.maxx, c.maxx, 1e-9) << c.name;
    EXPECT_NEAR(r.maxy, c.maxy, 1e-9) << c.name;
  }
  // A nil geometry has no rectangle: NULL, no error.
  EXPECT_EQ(result_geometry(s, "Envelope", GeometryIn{0, 0, "x"}).outcome, "NULL");
  EXPECT_EQ(result_geometry(s, "Envelope", stored(s, "POINT (1 1)"), hxtest::plainRef(), -1).outcome,
            "raised 20005: Invalid (NULL) Lob locator (points).");
}

TEST_F(AccessorsTest, ClosureAndSimplicity) {
  Session s;
  struct Case {
    const char *text;
    long long entity;  // 0: as stored
    int checkRing;
    const char *closed, *simple;
  };
  // A Z that differs at the ends opens a line, but an M that differs does not. A multi-line is
  // closed only if all its parts are, so the open part is tried both last and first. A repeated
  // point makes a multipoint not simple, again in two orders. The M row is offered as entity 2,
  // and IsSimple then answers 0 although its triangle does not cross itself.
  const Case cases[] = {
      {"LINESTRING (0 0, 4 0, 4 4, 0 0)", 0, 0, "1", "1"},
      {"LINESTRING (0 0, 4 0, 4 4, 0 0)", 0, 1, "1", "1"},
      {"LINESTRING Z (0 0 1, 4 0 1, 4 4 1, 0 0 2)", 0, 0, "0", "1"},
      {"LINESTRING M (0 0 1, 4 0 1, 4 4 1, 0 0 2)", 2, 0, "1", "0"},
      {"LINESTRING (0 0, 4 0, 4 4)", 0, 0, "0", "1"},
      {"MULTILINESTRING ((0 0, 1 0, 1 1, 0 0), (5 5, 6 6))", 0, 0, "0", "1"},
      {"MULTILINESTRING ((5 5, 6 6), (0 0, 1 0, 1 1, 0 0))", 0, 0, "0", "1"},
      {"LINESTRING (0 0, 10 10, 10 0, 0 10)", 0, 0, "0", "0"},
      {"POLYGON ((0 0, 4 0, 4 4, 0 0))", 0, 0, "1", "1"},
      {"MULTIPOLYGON (((0 0, 4 0, 4 4, 0 0)), ((9 9, 9 8, 8 8, 9 9)))", 0, 0, "1", "1"},
      {"POINT (1 1)", 0, 0, "1", "1"},
      {"POINT EMPTY", 0, 0, "1", "1"},
      {"LINESTRING EMPTY", 0, 0, "1", "1"},
      {"GEOMETRYCOLLECTION EMPTY", 0, 0, "1", "1"},
      {"MULTIPOINT (1 1, 2 2, 1 1)", 0, 0, "1", "0"},
      {"MULTIPOINT (2 2, 1 1, 2 2)", 0, 0, "1", "0"},
      {"MULTIPOINT (1 1, 2 2)", 0, 0, "1", "1"},
  };
  for (const Case &c : cases) {
    GeometryIn g = stored(s, c.text);
    // The override changes only the entity sent with the call; the stored points stay as they
    // were.
    if (c.entity != 0) g.entity = c.entity;
    EXPECT_EQ(ask(s, "IsClosed", g, [&](Call &call) { call.number("check_ring", c.checkRing); }), c.closed)
        << c.text;
    EXPECT_EQ(ask(s, "IsSimple", g), c.simple) << c.text;
  }
  // check_ring on a line that does not carry the simple-line kind.
  GeometryIn plain = stored(s, "LINESTRING (0 0, 4 0, 4 4, 0 0)");
  EXPECT_EQ(ask(s, "IsClosed", plain, [](Call &call) { call.number("check_ring", 1); }), "1");
}

TEST_F(AccessorsTest, RingAndPartCounts) {
  Session s;
  struct Case {
    const char *text;
    int code;
    const char *answer;
  };
  // Code 25 counts holes over all parts and leaves out the outer rings: a polygon of three rings
  // gives 2, and so do two polygons with one hole each. Code 26 counts parts. Code 27 shows that
  // another number is refused with an error and not answered with 0.
  const Case cases[] = {
      {"POLYGON ((0 0, 20 0, 20 20, 0 20, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2), (8 8, 8 9, 9 9, 9 8, 8 8))", 25, "2"},
      {"MULTIPOLYGON (((0 0, 9 0, 9 9, 0 9, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), "
       "((20 20, 29 20, 29 29, 20 29, 20 20), (22 22, 22 24, 24 24, 24 22, 22 22)))", 25, "2"},
      {"MULTIPOLYGON (((0 0, 9 0, 9 9, 0 9, 0 0)), ((20 20, 29 20, 29 29, 20 29, 20 20)))", 26, "2"},
      {"LINESTRING (0 0, 4 0, 4 4)", 25, "0"},
      {"MULTILINESTRING ((0 0, 1 0), (5 5, 6 6), (7 7, 8 9))", 26, "3"},
      {"POLYGON ((0 0, 4 0, 4 4, 0 0))", 27, "raised 20010: Invalid Spatial Relation function"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ask(s, "GetNumValue", stored(s, c.text), [&](Call &call) { call.number("code", c.code); }),
              c.answer)
        << c.text;
}

TEST_F(AccessorsTest, VerifyRepairsOrRetriesAsALine) {
  Session s;
  // A self-crossing line offered as a simple line comes back a plain line.
  GeometryIn crossing = stored(s, "LINESTRING (0 0, 10 10, 10 0, 0 10)");
  crossing.entity = 4;
  Rect r = result_geometry(s, "Verify", crossing);
  ASSERT_EQ(r.outcome, "ok");
  EXPECT_EQ(r.entity, 2);
  // The segments cross at (5, 5), yet the count stays at 4: the line changes its entity and gains
  // no vertex at the crossing.
  EXPECT_EQ(r.numpts, 4);
  GeometryIn multi = stored(s, "MULTILINESTRING ((0 0, 10 10, 10 0, 0 10), (20 20, 30 30))");
  // 260 is 256 + 4 and the expected 258 is 256 + 2, so the multi-part line goes through the same
  // change from 4 to 2 and keeps the 256.
  multi.entity = 260;
  EXPECT_EQ(result_geometry(s, "Verify", multi).entity, 258);
  // A clockwise square is repaired.
  r = result_geometry(s, "Verify", stored(s, "POLYGON ((0 0, 0 4, 4 4, 4 0, 0 0))"));
  ASSERT_EQ(r.outcome, "ok");
  EXPECT_EQ(r.entity, 8);
  // Two points cannot be an area.
  GeometryIn two = stored(s, "LINESTRING (0 0, 4 4)");
  // Only the entity is changed, so the two stored points of a line are offered as an area.
  two.entity = 8;
  Call call(s, "Verify");
  call.spatial_ref("sr", hxtest::plainRef()).geometry("g", two).indicator("out.points_ind", 0);
  ASSERT_TRUE(call.invoke(library));
  // ASSERT is needed here, as the next checks index the first error and would read past an empty
  // list.
  ASSERT_EQ(call.raised().size(), 1u);
  EXPECT_EQ(call.raised()[0].number, 20802);
  EXPECT_EQ(call.raised()[0].text, "Error verifying shape.");
}

// Every error row of the seven, in the order the arguments are read.
TEST_F(AccessorsTest, ErrorRows) {
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  GeometryIn nullPoints = square;
  nullPoints.points_null = true;
  GeometryIn cut = square;
  // Only the BLOB is halved. The other attributes still describe the whole square, so the points
  // no longer match them.
  cut.points.resize(cut.points.size() / 2);
  SpatialRef noSrid = hxtest::plainRef();
  noSrid.srid.reset();
  SpatialRef badUnits = hxtest::plainRef();
  badUnits.xy_units = 0;
  struct Case {
    const char *entry;
    std::function<void(Call &)> set;
    const char *raised;
  };
  // Builds the setter of one row: it first gives every argument a good value, then lets more spoil
  // one of them. The capture must be by value, since the setter runs long after with() has
  // returned and its parameter more is gone.
  auto with = [&](const GeometryIn &g, const SpatialRef &sr, std::function<void(Call &)> more = {}) {
    return [=](Call &c) {
      c.spatial_ref("sr", sr).geometry("g", g);
      if (more) more(c);
    };
  };
  auto check = [](Call &c) { c.number("check_ring", 0); };
  auto code25 = [](Call &c) { c.number("code", 25); };
  auto outOk = [](Call &c) { c.indicator("out.points_ind", 0); };
  const auto ref = hxtest::plainRef();
  const std::string nullLob = "raised 20005: Invalid (NULL) Lob locator (points).";
  const std::string noSridText = "raised 20009: Invalid SRID for primary shape.";
  const std::string shape1 = "raised 20011: Error generating shape. (SHAPE1)";
  // Error 20002 comes in two spellings, and the comparison is exact. Zero xy_units gives this one
  // except from Verify, while a NULL xy_units gives the capitalised one from all five.
  const std::string refLower = "raised 20002: Error converting spatial reference (SHAPE1)";
  // The five entry points that take a geometry object, each with the further arguments it needs.
  // IsSimple needs none, so its function is empty and must be tested before it is called.
  const std::vector<std::pair<const char *, std::function<void(Call &)>>> extras = {
      {"Envelope", outOk}, {"Verify", outOk}, {"IsClosed", check}, {"IsSimple", {}}, {"GetNumValue", code25}};
  for (const auto &[entry, extra] : extras) {
    SCOPED_TRACE(entry);
    // A std::string, because == on the const char pointer would compare addresses and not the
    // text.
    const std::string name = entry;
    struct Row {
      std::function<void(Call &)> set;
      std::string raised;
    };
    // The rows are rebuilt for each entry point, so the lambdas that hold extra by reference run
    // while it still exists.
    std::vector<Row> rows = {
        {with(nullPoints, ref, extra), nullLob},
        // A NULL locator under indicator 0 is the same NULL LOB.
        {with(square, ref,
              [&](Call &c) {
                if (extra) extra(c);
                c.null_pointer("g.points");
              }),
         nullLob},
        {with(square, noSrid, extra), noSridText},
        {with(cut, ref, extra), shape1},
        {with(square, badUnits, extra),
         name == "Verify" ? "raised 20002: Error converting Spatial Reference (SHAPE1)" : refLower},
        {with(square, ref,
              [&](Call &c) {
                if (extra) extra(c);
                c.null_pointer("g.numpts");
              }),
         "raised 20003: Error converting OCI datatype (numpts1)"},
        {with(square, ref,
              [&](Call &c) {
                if (extra) extra(c);
                c.null_pointer("g.entity");
              }),
         name == "Envelope"      ? "raised 20003: Error converting OCI datatype (numpts2)"
         : name == "GetNumValue" ? "raised 20003: Error converting OCI datatype (entity1)"
                                 : "raised 20003: Error converting OCI datatype (s1_entity)"},
        {with(square, ref,
              [&](Call &c) {
                if (extra) extra(c);
                c.null_pointer("sr.xy_units");
              }),
         "raised 20002: Error converting Spatial Reference (SHAPE1)"},
    };
    if (name == "IsClosed")
      rows.push_back({with(square, ref, [](Call &c) { c.null_pointer("check_ring"); }),
                      "raised 20003: Error converting OCI datatype (check_ring)"});
    if (name == "GetNumValue")
      rows.push_back({with(square, ref, [](Call &c) { c.null_pointer("code"); }),
                      "raised 20003: Error converting OCI datatype (relation)"});
    // Only the entry points with a number result have this argument; Envelope and Verify answer
    // with a geometry.
    if (name == "IsSimple" || name == "IsClosed" || name == "GetNumValue")
      rows.push_back({with(square, ref,
                           [&](Call &c) {
                             if (extra) extra(c);
                             c.null_pointer("result");
                           }),
                      name == "GetNumValue" ? "raised 20003: Error converting OCI datatype (GetNumValue)"
                                            : "raised 20003: Error converting to OCINumber"});
    for (const Row &r : rows) {
      // A new Call for each row keeps the argument spoiled in one row from reaching the next.
      Call call(s, entry);
      r.set(call);
      ASSERT_TRUE(call.invoke(library));
      // outcome() shows only the last error, so the count is checked as well to catch a second one
      // raised before it.
      EXPECT_EQ(call.raised().size(), 1u) << r.raised;
      EXPECT_EQ(outcome(call, [] { return std::string("no error"); }), r.raised);
    }
  }
}

TEST_F(AccessorsTest, FaultSweeps) {
  // The inputs are stored once in a session outside the sweeps, so the injected faults strike the
  // call under test and not the storing. Each run gets a new session from sweep().
  Session made;
  const GeometryIn square = stored(made, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  const GeometryIn point = stored(made, "POINT (3 4)");
  // The closed part comes first and the open one last, so the first part alone cannot settle the
  // answer.
  const GeometryIn line = stored(made, "MULTILINESTRING ((0 0, 1 0, 1 1, 0 0), (5 5, 6 6))");
  for (const char *entry : {"Envelope", "Verify"}) {
    SCOPED_TRACE(entry);
    // The point takes Envelope through the padding of a flat shape, which the square does not
    // need.
    for (const GeometryIn *g : {&square, &point}) {
      EXPECT_GT(sweep([&](Session &s) {
                  Call call(s, entry);
                  call.spatial_ref("sr", hxtest::plainRef()).geometry("g", *g).indicator("out.points_ind", 0);
                  EXPECT_TRUE(call.invoke(library));
                  // A failure raises; only a clean run answers, never with NULL.
                  if (call.raised().empty()) {
                    EXPECT_EQ(call.out_indicator("out.numpts_ind"), 0);
                  }
                  // sweep() judges this count: it must be 0 in the run without a fault and, apart
                  // from the exempt services, at most 2 in the others.
                  return call.raised().size();
                }),
                5);
    }
  }
  EXPECT_GT(sweep([&](Session &s) {
              Call call(s, "IsClosed");
              call.spatial_ref("sr", hxtest::plainRef()).geometry("g", line).number("check_ring", 0);
              EXPECT_TRUE(call.invoke(library));
              return call.raised().size();
            }),
            5);
  EXPECT_GT(sweep([&](Session &s) {
              Call call(s, "GetNumValue");
              call.spatial_ref("sr", hxtest::plainRef()).geometry("g", square).number("code", 26);
              EXPECT_TRUE(call.invoke(library));
              return call.raised().size();
            }),
            5);
  // CoordDim is called with just a BLOB and no reference or geometry object, and its bound is 3
  // where the others have 5.
  EXPECT_GT(sweep([&](Session &s) {
              Call call(s, "CoordDim");
              call.lob("points", square.points).indicator("points_ind", 0);
              EXPECT_TRUE(call.invoke(library));
              return call.raised().size();
            }),
            3);
}

}  // namespace

namespace {

// A second call of the same entry point keeps no process memory the first
// did not: everything a call makes goes with it.
TEST_F(AccessorsTest, NothingKeptAfterACall) {
  Session s;
  const GeometryIn square = stored(s, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))");
  // A line without height, so that Envelope also has to pad its result here.
  const GeometryIn flat = stored(s, "LINESTRING (1 5, 9 5)");
  const std::vector<std::pair<const char *, std::function<void(Call &)>>> calls = {
      {"Envelope", [&](Call &c) { c.spatial_ref("sr", hxtest::plainRef()).geometry("g", flat).indicator("out.points_ind", 0); }},
      {"Verify", [&](Call &c) { c.spatial_ref("sr", hxtest::plainRef()).geometry("g", square).indicator("out.points_ind", 0); }},
      {"IsClosed", [&](Call &c) { c.spatial_ref("sr", hxtest::plainRef()).geometry("g", square).number("check_ring", 0); }},
      {"IsSimple", [&](Call &c) { c.spatial_ref("sr", hxtest::plainRef()).geometry("g", square); }},
      {"GetNumValue", [&](Call &c) { c.spatial_ref("sr", hxtest::plainRef()).geometry("g", square).number("code", 25); }},
      {"GetFeature", [&](Call &c) { c.spatial_ref("sr", hxtest::plainRef()).geometry("g", square); }},
  };
  for (const auto &[entry, set] : calls) {
    long long blocks = 0;
    // The first call may leave process memory behind that later calls reuse, so the count after it
    // is the baseline. Only growth in the second call would show a leak per call.
    for (int k = 0; k < 2; ++k) {
      Call call(s, entry);
      set(call);
      ASSERT_TRUE(call.invoke(library));
      // An error would end the call early, and the block count would then say nothing about a
      // complete run.
      EXPECT_TRUE(call.raised().empty()) << entry;
      if (k == 0) blocks = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
    }
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).blocks, blocks) << entry;
  }
}

}  // namespace
