// Transform as the agent calls it: stored geometries made by
// GeometryFromText, moved into a second spatial reference, read back by
// AsText; the entry point's errors in order, its two roads, the simple-line
// retry, Z and M under the same system, and every service call failing in
// turn. Expected coordinates are cs2cs's on the same definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

// Source system of nearly all the moves. The text repeats word for word as the geographic part of
// utm31 and kAuxiliarySphere, so going between them needs a projection only and no change of
// datum.
const char kWgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// A different datum on a different ellipsoid. Moving from kWgs84 to it needs a datum
// transformation, which code 0 does not supply, so the error cases use this pair to provoke 20603.
const char kEd50[] =
    "GEOGCS[\"GCS_European_1950\",DATUM[\"D_European_1950\",SPHEROID[\"International_1924\","
    "6378388.0,297.0]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// Only the PROJCS name depends on the argument; every parameter is fixed. Two names therefore give
// two different texts for one and the same system, which the same-system test relies on.
std::string utm31(const char *name) {
  return std::string("PROJCS[\"") + name +
         "\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
         "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
         "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
         "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",3.0],"
         "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],"
         "UNIT[\"Meter\",1.0]]";
}
const std::string kUtm31 = utm31("WGS_1984_UTM_Zone_31N");
const char kAuxiliarySphere[] =
    "PROJCS[\"WGS_1984_Web_Mercator_Auxiliary_Sphere\",GEOGCS[\"GCS_WGS_1984\",DATUM["
    "\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Mercator_Auxiliary_Sphere\"],"
    "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",0.0],PARAMETER[\"Standard_Parallel_1\",0.0],"
    "PARAMETER[\"Auxiliary_Sphere_Type\",0.0],UNIT[\"Meter\",1.0]]";

// The grid step is 1e-9 degree, and the origin of -400 keeps ordinary longitudes and latitudes
// positive once it is subtracted: longitude 2 becomes 402.
SpatialRef geographic(const char *description, std::int64_t srid = 4326) {
  SpatialRef r;
  r.srid = srid;
  r.false_x = -400;
  r.false_y = -400;
  r.xy_units = 1e9;
  r.false_z = r.false_m = -100000;
  r.z_units = r.m_units = 10000;
  r.description = description;
  return r;
}

// 10000 units to the metre make one grid step 0.0001 m, which is where the 1e-4 tolerance of the
// point test comes from.
SpatialRef projected(const std::string &description, std::int64_t srid = 32631) {
  SpatialRef r;
  r.srid = srid;
  r.false_x = r.false_y = -5123200;
  r.xy_units = 10000;
  r.false_z = r.false_m = -100000;
  r.z_units = r.m_units = 10000;
  r.description = description;
  return r;
}

// What one Transform call left behind. When raised is not empty, geometry and numpts_ind still
// hold their defaults and say nothing about the result.
struct Moved {
  std::vector<hxagent::RaisedError> raised;
  GeometryIn geometry;
  short numpts_ind = 0;
};

// Needs at least one raised error, since it reads element 0 unchecked. Using it as an assertion
// message on an empty list is fine: gtest evaluates the message only after the check has failed.
std::string raised_text(const std::vector<hxagent::RaisedError> &raised) {
  return "raised " + std::to_string(raised[0].number) + ": " + raised[0].text;
}

class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared here and again in TearDown, so a fault left armed by a test that stopped early
    // cannot reach the next one.
    hxp_fault_clear();
    // A fatal failure in SetUp makes gtest skip the test body, so no test calls into a library
    // that did not load.
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void TearDown() override { hxp_fault_clear(); }

  // The stored form of a text, which GeometryFromText must accept.
  GeometryIn stored(Session &s, const std::string &text, const SpatialRef &sr) {
    // A refused text marks the test as failed but does not stop it: the caller goes on with a
    // default GeometryIn, and later failures in that test may only be consequences.
    const std::optional<GeometryIn> g = hxtest::storedFromText(s, library, text, sr);
    EXPECT_TRUE(g) << text;
    return g.value_or(GeometryIn{});
  }

  // The two indicators stand for the source and the result LOB: 0 is present, -1 is NULL. Code 0
  // names no particular transformation.
  Moved transform(Session &s, const GeometryIn &g, const SpatialRef &from, const SpatialRef &to,
                  std::int64_t code = 0, short points_ind = 0, short out_points_ind = 0) {
    Call call(s, "Transform");
    call.number("code", code).spatial_ref("sr1", from).spatial_ref("sr2", to);
    call.number("numpts", g.numpts).number("entity", g.entity);
    call.lob("points", g.points).indicator("points_ind", points_ind);
    call.indicator("out.points_ind", out_points_ind);
    EXPECT_TRUE(call.invoke(library));
    Moved out;
    out.raised = call.raised();
    // After a raise the out-arguments are not read, so a caller has to look at raised before it
    // uses geometry.
    if (!out.raised.empty()) return out;
    out.numpts_ind = call.out_indicator("out.numpts_ind");
    // A count without a value reads as 0 and an entity without a value as -1, which keeps a
    // missing entity apart from entity 0.
    out.geometry.numpts = call.out_integer("out.numpts").value_or(0);
    out.geometry.entity = call.out_integer("out.entity").value_or(-1);
    out.geometry.points = call.out_lob("out.points");
    return out;
  }

  std::string as_text(Session &s, const GeometryIn &g, const SpatialRef &sr) {
    Call call(s, "AsText");
    call.spatial_ref("sr", sr).geometry("g", g).indicator("text_ind", 0);
    EXPECT_TRUE(call.invoke(library));
    // The error is returned in place of the text, so a failed comparison in a test prints the
    // error itself.
    if (!call.raised().empty()) return raised_text(call.raised());
    return call.out_lob("text");
  }

  // GeometryFromText, Transform, AsText; or the first raise.
  std::string moved_text(const std::string &text, const SpatialRef &from, const SpatialRef &to,
                         std::int64_t code = 0) {
    Session s;
    const GeometryIn g = stored(s, text, from);
    const Moved m = transform(s, g, from, to, code);
    if (!m.raised.empty()) return raised_text(m.raised);
    // The moved points lie on the target's grid and must be read with the target's reference; from
    // would apply the wrong origin and units.
    return as_text(s, m.geometry, to);
  }

  // The numbers of a text, in order.
  static std::vector<double> numbers(const std::string &text) {
    std::vector<double> out;
    const char *p = text.c_str();
    while (*p != 0) {
      char *end = nullptr;
      const double v = std::strtod(p, &end);
      // strtod skips leading blanks and also accepts words such as inf and nan, so a value counts
      // only if the current character itself can begin a number. In "POINT (2 49)" the blank
      // before 49 is stepped over first and 49 is then read from its own first digit.
      if (end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.')) {
        out.push_back(v);
        p = end;
      } else {
        ++p;
      }
    }
    return out;
  }

  hxagent::Library library{HX_LIBRARY_PATH};
};

// Moves points through all three entry points and compares the numbers in the final text, then
// takes the UTM result back to degrees.
TEST_F(TransformTest, PointsMoveAsCs2csMovesThem) {
  struct Case {
    const char *what;
    const char *text;
    SpatialRef to;
    double x, y;
  };
  // On the sphere x is the longitude in radians times the radius: 10 degrees give 0.1745329 *
  // 6378137 = 1113194.9079. In the UTM case 2.35 lies west of the central meridian 3, so the
  // easting falls below the false easting of 500000.
  const Case cases[] = {
      {"auxiliary sphere", "POINT (10 50)", projected(kAuxiliarySphere, 3857), 1113194.9079,
       6446275.8410},
      {"UTM 31N", "POINT (2.35 48.85)", projected(kUtm31), 452314.8912, 5410984.8876},
  };
  for (const Case &c : cases) {
    const std::string text = moved_text(c.text, geographic(kWgs84), c.to);
    const std::vector<double> xy = numbers(text);
    // Fatal, because xy[0] and xy[1] are read next. A raise such as "raised 20603: Spatial
    // References are not compatible." yields one number only and stops here with its text shown.
    ASSERT_EQ(xy.size(), 2u) << c.what << ": " << text;
    // Within one system unit of the target grid.
    EXPECT_NEAR(xy[0], c.x, 1e-4) << c.what;
    EXPECT_NEAR(xy[1], c.y, 1e-4) << c.what;
  }
  // And back: UTM to the geographic system.
  const std::vector<double> lonlat =
      numbers(moved_text("POINT (452314.8912 5410984.8876)", projected(kUtm31), geographic(kWgs84)));
  // The message repeats the whole conversion to show its text, but only if the check fails.
  ASSERT_EQ(lonlat.size(), 2u) << moved_text("POINT (452314.8912 5410984.8876)", projected(kUtm31), geographic(kWgs84));
  // 1e-8 degree is about a millimetre on the ground and ten steps of the geographic grid, enough
  // to absorb the rounding of the input to 0.0001 m.
  EXPECT_NEAR(lonlat[0], 2.35, 1e-8);
  EXPECT_NEAR(lonlat[1], 48.85, 1e-8);
}

// Each case spoils one argument of a call that is otherwise valid, so the number and text that
// come back belong to that argument alone.
TEST_F(TransformTest, ErrorsInTheirOrder) {
  Session s;
  const GeometryIn g = stored(s, "POINT (2 49)", geographic(kWgs84));
  // An srid of -1 converts well and is then rejected by value with 20009, while an srid without a
  // value fails in the conversion of the block with 20002.
  SpatialRef no_srid = geographic(kWgs84);
  no_srid.srid = -1;
  SpatialRef null_srid = geographic(kWgs84);
  null_srid.srid.reset();
  // Keeps the count and entity of the valid point, so only decoding the bytes can fail.
  GeometryIn garbage = g;
  garbage.points = "not stored points";
  struct Case {
    const char *what;
    GeometryIn g;
    SpatialRef from, to;
    short points_ind, out_points_ind;
    int number;
    const char *text;
  };
  // Both reference blocks raise the same number and text, SHAPE1 included, so only the what field
  // tells a source failure from a target failure in the output.
  const Case cases[] = {
      {"source points NULL", g, geographic(kWgs84), projected(kUtm31), -1, 0, 20005,
       "Invalid (NULL) Lob locator (points)."},
      {"result points NULL", g, geographic(kWgs84), projected(kUtm31), 0, -1, 20005,
       "Invalid (NULL) Lob locator (points)."},
      {"source srid -1", g, no_srid, projected(kUtm31), 0, 0, 20009,
       "Invalid SRID for primary shape."},
      {"source block", g, null_srid, projected(kUtm31), 0, 0, 20002,
       "Error converting Spatial Reference (SHAPE1)"},
      {"target block", g, geographic(kWgs84), null_srid, 0, 0, 20002,
       "Error converting Spatial Reference (SHAPE1)"},
      {"undecodable points", garbage, geographic(kWgs84), projected(kUtm31), 0, 0, 20011,
       "Error generating shape. (SHAPE1)"},
      {"datums without a transformation", g, geographic(kWgs84), geographic(kEd50), 0, 0, 20603,
       "Spatial References are not compatible."},
  };
  for (const Case &c : cases) {
    const Moved m = transform(s, c.g, c.from, c.to, 0, c.points_ind, c.out_points_ind);
    // Exactly one error is required, and the check is fatal because element 0 is read next.
    ASSERT_EQ(m.raised.size(), 1u) << c.what;
    EXPECT_EQ(m.raised[0].number, c.number) << c.what;
    EXPECT_EQ(m.raised[0].text, c.text) << c.what;
  }
  // A code the factory does not know makes no transformation: still 20603.
  const Moved unknown = transform(s, g, geographic(kWgs84), geographic(kEd50), 987654);
  ASSERT_EQ(unknown.raised.size(), 1u);
  EXPECT_EQ(unknown.raised[0].number, 20603);
  // Only the source srid is checked.
  SpatialRef target = projected(kUtm31);
  // The same value that raises 20009 in the source is accepted in the target.
  target.srid = -1;
  EXPECT_TRUE(transform(s, g, geographic(kWgs84), target).raised.empty());
}

TEST_F(TransformTest, CountAndEntityConversionsRaiseTheirOwnText) {
  Session s;
  const GeometryIn g = stored(s, "POINT (2 49)", geographic(kWgs84));
  for (const char *name : {"numpts", "entity"}) {
    Call call(s, "Transform");
    call.number("code", 0).spatial_ref("sr1", geographic(kWgs84)).spatial_ref("sr2", projected(kUtm31));
    // The valid values go in first, then the argument under test is replaced by a null pointer.
    // The other one stays valid, so each round can fail in one place only.
    call.number("numpts", g.numpts).number("entity", g.entity).null_pointer(name);
    call.lob("points", g.points).indicator("points_ind", 0).indicator("out.points_ind", 0);
    ASSERT_TRUE(call.invoke(library));
    ASSERT_EQ(call.raised().size(), 1u) << name;
    EXPECT_EQ(call.raised()[0].number, 20003);
    // The text names the count numpts1 although the argument is numpts; the entity keeps its name.
    // Wrapping the literal in std::string makes this a comparison of characters, not of pointers.
    EXPECT_EQ(call.raised()[0].text, std::string("Error converting OCI datatype (") +
                                         (name == std::string("numpts") ? "numpts1" : "entity") +
                                         ")");
  }
}

TEST_F(TransformTest, TheSameSystemMovesOnlyTheGrid) {
  Session s;
  const SpatialRef utm = projected(kUtm31);
  const GeometryIn g = stored(s, "LINESTRING ZM (500000 5000000 10 1, 500100 5000200 20 2)", utm);
  // Identical grid: the stored points come back as they went.
  const Moved same = transform(s, g, utm, utm);
  ASSERT_TRUE(same.raised.empty()) << raised_text(same.raised);
  // Compares the stored bytes and not the coordinates, so even a harmless re-encoding would fail
  // here.
  EXPECT_EQ(same.geometry.points, g.points);
  // Names aside the systems are one: the same road, no error.
  SpatialRef renamed = projected(utm31("Another_Name"));
  const Moved named = transform(s, g, utm, renamed);
  ASSERT_TRUE(named.raised.empty()) << raised_text(named.raised);
  EXPECT_EQ(named.geometry.points, g.points);
  // Another Z and M origin: the values are kept as world values, not
  // reinterpreted under the target's origin.
  SpatialRef other_zm = utm;
  // With a grid value of (value - origin) * units, Z 10 is (10 + 100000) * 10000 = 1000100000 in
  // the source and (10 + 5000) * 100 = 501000 in the target. Left unconverted, the source value
  // would read back as 9996000.
  other_zm.false_z = other_zm.false_m = -5000;
  other_zm.z_units = other_zm.m_units = 100;
  const Moved zm = transform(s, g, utm, other_zm);
  ASSERT_TRUE(zm.raised.empty()) << raised_text(zm.raised);
  const std::vector<double> v = numbers(as_text(s, zm.geometry, other_zm));
  // Order of the text: x, y, z, m for each vertex. All are whole numbers, so they fall exactly on
  // both grids and the coarser Z and M step of 0.01 loses nothing.
  const std::vector<double> expected = {500000, 5000000, 10, 1, 500100, 5000200, 20, 2};
  ASSERT_EQ(v.size(), expected.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], expected[i], 1e-6) << i;
}

TEST_F(TransformTest, NilGivesAnEmptyResult) {
  // The point type does not survive: an empty point comes back as an empty collection. A raise
  // would also show here, as moved_text returns its text.
  EXPECT_EQ(moved_text("POINT EMPTY", geographic(kWgs84), projected(kUtm31)),
            "GEOMETRYCOLLECTION EMPTY");
}

// Every service call of a call fails in turn: the clean result and no
// error, or exactly one error; no call memory left.
TEST_F(TransformTest, FaultSweep) {
  // The polygon is stored before the sweep begins, so no injected fault can spoil the input that
  // all runs share.
  Session setup;
  const GeometryIn g =
      stored(setup, "POLYGON ((2 48, 3 48, 3 49, 2 49, 2 48))", geographic(kWgs84));
  const long long runs = hxagent::sweep_faults([&](const std::optional<Fault> &fault) {
    SCOPED_TRACE(fault ? std::string(hxp_service_name(fault->service)) + " #" +
                             std::to_string(fault->nth)
                       : "no fault");
    // With a failing free or a failing raise the number of errors is not checked; the memory check
    // below still applies to these runs.
    const bool exempt = fault && (fault->service == HXP_SVC_MEMORY_FREE ||
                                  fault->service == HXP_SVC_EXTPROC_RAISE);
    Session s;
    const Moved m = transform(s, g, geographic(kWgs84), projected(kUtm31));
    if (!exempt) {
      EXPECT_LE(m.raised.size(), 1u);
    }
    // A result is demanded only of the run without a fault. Under a fault it is enough that no
    // more than one error was raised.
    if (m.raised.empty() && !fault) {
      EXPECT_GT(m.geometry.numpts, 0);
    }
    // The session is still alive at this point, so the blocks must have been released by the call
    // itself and not by the session's end.
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
  });
  // Guards against a sweep that passes because it hardly reached a service call.
  EXPECT_GT(runs, 10);
}

}  // namespace
