// generate_circle, generate_ellipse and generate_wedge through the agent:
// the checks in their order with their exact texts, the library's refusal,
// the centre's Z and M, and the result stored as a parametric area.
#include <cmath>
#include <map>
#include <random>

#include "accessor_entry_fixture.hpp"
#include "server/sql3/oracle/mox_call.h"
#include "zuv_feature.h"

namespace {

using hxagent::Call;
using hxagent::Session;
using hxagent::SpatialRef;

using Values = std::map<std::string, double>;

// Arguments that pass the checks, keyed by the names the entry point expects; the tests change one
// or two at a time. A numpts of 9 is the lowest that passes, since 8 is refused, so this set sits
// right on that limit.
const Values kCircle = {{"center_x", 10}, {"center_y", 20}, {"radius", 5}, {"numpts", 9}};
// The major axis must not be smaller than the minor one, so a semi_minor up to 6 still passes with
// this set.
const Values kEllipse = {{"center_x", 10}, {"center_y", 20}, {"semi_major", 6},
                         {"semi_minor", 3}, {"angle", 30}, {"numpts", 40}};
// The inner radius of 2 leaves a ring segment. Setting it to 0 gives a full slice, and anything
// above the outer 5 is refused.
const Values kWedge = {{"center_x", 10},    {"center_y", 20},     {"start_angle", 0},
                       {"end_angle", 90},  {"outer_radius", 5}, {"inner_radius", 2},
                       {"numpts", 40}};

// Works on a copy, so the shared sets stay unchanged and calls can be nested to alter several
// arguments. A name not yet in the set is added rather than refused, so a misspelt one leaves the
// intended argument as it was.
Values with(Values v, const std::string &name, double value) {
  v[name] = value;
  return v;
}

class GeneratedShapesTest : public hxtest::AccessorEntryTest {
 protected:
  // After a raised error only outcome and raised are filled in, and the other members keep these
  // defaults. Check outcome before relying on the rest.
  struct Made {
    std::string outcome;
    size_t raised = 0;
    long long entity = -1, numpts = 0;
    double minx = 0, maxx = 0, miny = 0, maxy = 0;
    short minzInd = 0, minmInd = 0;
    std::string points;
  };
  // Runs one generator call and gathers its result. The steps build on each other: Z and M start
  // as null, the values are set by name, and the caller's extra step comes last, so it can
  // override anything set before it.
  Made generate(Session &s, const char *entry, const Values &values,
                const std::function<void(Call &)> &more = {},
                const SpatialRef &sr = hxtest::plainRef()) {
    Call call(s, entry);
    call.spatial_ref("sr", sr).indicator("center_z_ind", -1).indicator("center_m_ind", -1);
    for (const auto &[name, value] : values) {
      // The point count is passed as an integer and every other argument as a real, so a further
      // integer argument would need its own branch here.
      if (name == "numpts")
        call.number(name, static_cast<int64_t>(value));
      else
        call.real(name, value);
    }
    // Has to stay after the defaults: callers use it to turn the null Z and M indicators on or to
    // null an argument already given.
    if (more) more(call);
    EXPECT_TRUE(call.invoke(library));
    Made m;
    m.raised = call.raised().size();
    // The lambda supplies the word for a call without errors. Otherwise the outcome reads
    // "raised", the number and the text, which the tables below compare in full.
    m.outcome = outcome(call, [] { return std::string("made"); });
    if (m.raised) return m;
    m.entity = call.out_integer("out.entity").value_or(-1);
    m.numpts = call.out_integer("out.numpts").value_or(0);
    // A missing bound becomes NaN, which fails any EXPECT_NEAR, so an absent output cannot pass as
    // a coordinate.
    m.minx = call.out_real("out.minx").value_or(NAN);
    m.maxx = call.out_real("out.maxx").value_or(NAN);
    m.miny = call.out_real("out.miny").value_or(NAN);
    m.maxy = call.out_real("out.maxy").value_or(NAN);
    m.minzInd = call.out_indicator("out.minz_ind");
    m.minmInd = call.out_indicator("out.minm_ind");
    m.points = call.out_lob("out.points");
    return m;
  }
};

TEST_F(GeneratedShapesTest, ChecksInTheirOrder) {
  Session s;
  struct Case {
    const char *entry;
    Values values;
    const char *outcome;
  };
  // Rows with two bad arguments fix the order of the checks. A circle with radius 0 and numpts 3
  // reports numpts, and an ellipse with semi_minor 7 and angle 400 reports the angle. The other
  // rows probe the limits: angle 0 passes and 360 does not, and a semi_minor equal to semi_major
  // passes while 7 against 6 does not.
  const Case cases[] = {
      {"generate_circle", kCircle, "made"},
      {"generate_circle", with(kCircle, "numpts", 8), "raised 20828: Numpts must be greater than 9. "},
      {"generate_circle", with(kCircle, "radius", 0), "raised 20831: Radius must be greater than 0.0. "},
      {"generate_circle", with(kCircle, "radius", -1), "raised 20831: Radius must be greater than 0.0. "},
      {"generate_circle", with(with(kCircle, "radius", 0), "numpts", 3),
       "raised 20828: Numpts must be greater than 9. "},
      {"generate_ellipse", kEllipse, "made"},
      {"generate_ellipse", with(kEllipse, "semi_minor", 6), "made"},
      {"generate_ellipse", with(kEllipse, "angle", 0), "made"},
      {"generate_ellipse", with(kEllipse, "angle", 360),
       "raised 20829: Angle must be greater than 0.0 and less than 360 degrees. "},
      {"generate_ellipse", with(kEllipse, "angle", -1),
       "raised 20829: Angle must be greater than 0.0 and less than 360 degrees. "},
      {"generate_ellipse", with(kEllipse, "semi_minor", 0),
       "raised 20830: SemiMajorAxis and SemiMinorAxis must be greater than 0.0. "},
      {"generate_ellipse", with(kEllipse, "semi_minor", 7),
       "raised 20830: SemiMajorAxis must be greater than SemiMinorAxis. "},
      {"generate_ellipse", with(with(kEllipse, "semi_minor", 7), "angle", 400),
       "raised 20829: Angle must be greater than 0.0 and less than 360 degrees. "},
      {"generate_wedge", kWedge, "made"},
      {"generate_wedge", with(kWedge, "inner_radius", 0), "made"},
      {"generate_wedge", with(kWedge, "start_angle", 360),
       "raised 20829: StartAngle must be greater than 0.0 and less than 360 degrees. "},
      {"generate_wedge", with(kWedge, "end_angle", 360),
       "raised 20829: EndAngle must be greater than 0.0 and less than 360 degrees. "},
      {"generate_wedge", with(kWedge, "outer_radius", 0), "raised 20831: OuterRadius must be greater than 0.0. "},
      {"generate_wedge", with(kWedge, "inner_radius", -0.5),
       "raised 20831: InnerRadius must be greater than or equal to 0.0. "},
      {"generate_wedge", with(kWedge, "inner_radius", 6), "raised 20831: OuterRadius must be greater than InnerRadius. "},
      {"generate_wedge", with(kWedge, "numpts", 8), "raised 20828: Numpts must be greater than 9. "},
  };
  for (const Case &c : cases) {
    const Made m = generate(s, c.entry, c.values);
    EXPECT_EQ(m.outcome, c.outcome) << c.entry;
    // A refused check must end the call; going on to the next check could raise a second error.
    EXPECT_LE(m.raised, 1u);
  }
  // Equal radii pass the checks; the library answers for the empty ring.
  const Made equal = generate(s, "generate_wedge", with(kWedge, "inner_radius", 5));
  // Either answer is accepted, since a ring with both radii at 5 has no width. The rfind call with
  // position 0 tests for a prefix, so the rest of the library's message is left open.
  EXPECT_TRUE(equal.outcome == "made" || equal.outcome.rfind("raised 20022: Error generating wedge", 0) == 0)
      << equal.outcome;
}

TEST_F(GeneratedShapesTest, ResultIsAParametricArea) {
  Session s;
  const Made circle = generate(s, "generate_circle", kCircle);
  ASSERT_EQ(circle.outcome, "made");
  EXPECT_EQ(circle.entity, 8);
  // The box follows from centre and radius: 10 - 5 = 5 to 15 in x, and 20 - 5 = 15 to 25 in y.
  EXPECT_NEAR(circle.minx, 5, 1e-3);
  EXPECT_NEAR(circle.maxx, 15, 1e-3);
  EXPECT_NEAR(circle.miny, 15, 1e-3);
  EXPECT_NEAR(circle.maxy, 25, 1e-3);
  // Z and M were sent as null, so their ranges have to come back null too.
  EXPECT_EQ(circle.minzInd, -1);
  EXPECT_EQ(circle.minmInd, -1);
  ZuvFeature f{};
  // The feature only points into the bytes held by circle, so circle must outlive it. The cast is
  // there because the field takes a pointer to non-const bytes.
  f.compressed = reinterpret_cast<unsigned char *>(const_cast<char *>(circle.points.data()));
  // Stops the test on a result shorter than 8 bytes before the next call looks into it.
  ASSERT_GE(circle.points.size(), 8u);
  EXPECT_EQ(ZUV_comp_feature_is_parametric(&f), 1);

  // A call keeps nothing: its parametric description is released with it.
  for (const char *entry : {"generate_circle", "generate_ellipse", "generate_wedge"}) {
    const Values &v = std::string(entry) == "generate_circle" ? kCircle
                      : std::string(entry) == "generate_ellipse" ? kEllipse : kWedge;
    // A first call takes whatever the session keeps from first use, so that it is not counted as a
    // leak. Only the second call, measured against the block count taken in between, must leave
    // the count unchanged.
    generate(s, entry, v);
    const long long blocks = hxp_memory_live(OCI_DURATION_PROCESS).blocks;
    EXPECT_EQ(generate(s, entry, v).outcome, "made");
    EXPECT_EQ(hxp_memory_live(OCI_DURATION_PROCESS).blocks, blocks) << entry;
  }

  // The centre's z is taken only with its indicator; with both, Z and M.
  const Made noZ = generate(s, "generate_circle", kCircle, [](Call &c) { c.real("center_z", 7); });
  EXPECT_EQ(noZ.minzInd, -1);
  const Made zm = generate(s, "generate_ellipse", kEllipse, [](Call &c) {
    c.real("center_z", 7).indicator("center_z_ind", 0).real("center_m", 3).indicator("center_m_ind", 0);
  });
  ASSERT_EQ(zm.outcome, "made");
  EXPECT_EQ(zm.minzInd, 0);
  EXPECT_EQ(zm.minmInd, 0);
}

TEST_F(GeneratedShapesTest, ConversionsAndTheLibrarysRefusal) {
  Session s;
  // Two references that fail in different ways: one has no SRID at all, the other has a negative
  // scale. They lead to different error numbers below.
  SpatialRef noSrid = hxtest::plainRef();
  noSrid.srid.reset();
  SpatialRef badUnits = hxtest::plainRef();
  badUnits.xy_units = -5;
  struct Case {
    const char *entry;
    Values values;
    const char *nulled;  // a number argument left unconvertible
    const char *outcome;
  };
  // Switches Z and M on for every row, so that the center_z and center_m rows null an argument
  // that is in use.
  const auto zm = [](Call &c) { c.indicator("center_z_ind", 0).indicator("center_m_ind", 0).real("center_z", 1).real("center_m", 1); };
  // The name in brackets is part of the expected text and is not in each case the nulled argument:
  // a null semi_major answers with center_y, and a circle's numpts with s1_entity. The last row
  // nulls a member of the spatial reference, which gives 20002 instead of 20003.
  const Case cases[] = {
      {"generate_circle", kCircle, "center_x", "raised 20003: Error converting OCI datatype (center_x)"},
      {"generate_circle", kCircle, "center_y", "raised 20003: Error converting OCI datatype (center_y)"},
      {"generate_circle", kCircle, "center_z", "raised 20003: Error converting OCI datatype (center_z)"},
      {"generate_circle", kCircle, "center_m", "raised 20003: Error converting OCI datatype (center_m)"},
      {"generate_circle", kCircle, "radius", "raised 20003: Error converting OCI datatype (radius)"},
      {"generate_circle", kCircle, "numpts", "raised 20003: Error converting OCI datatype (s1_entity)"},
      {"generate_ellipse", kEllipse, "semi_major", "raised 20003: Error converting OCI datatype (center_y)"},
      {"generate_ellipse", kEllipse, "semi_minor", "raised 20003: Error converting OCI datatype (center_y)"},
      {"generate_ellipse", kEllipse, "angle", "raised 20003: Error converting OCI datatype (angle)"},
      {"generate_ellipse", kEllipse, "numpts", "raised 20003: Error converting OCI datatype (s1_entity)"},
      {"generate_wedge", kWedge, "start_angle", "raised 20003: Error converting OCI datatype (StartAngle)"},
      {"generate_wedge", kWedge, "end_angle", "raised 20003: Error converting OCI datatype (EndAngle)"},
      {"generate_wedge", kWedge, "outer_radius", "raised 20003: Error converting OCI datatype (OuterRadius)"},
      {"generate_wedge", kWedge, "inner_radius", "raised 20003: Error converting OCI datatype (InnerRadius)"},
      {"generate_wedge", kWedge, "numpts", "raised 20003: Error converting OCI datatype (NumPts)"},
      {"generate_wedge", kWedge, "sr.z_units", "raised 20002: Error converting Spatial Reference."},
  };
  for (const Case &c : cases) {
    const Made m = generate(s, c.entry, c.values, [&](Call &call) {
      // Z and M are given their values first and the chosen argument is nulled afterwards. In the
      // other order the value would be set again after the null in the center_z and center_m rows.
      zm(call);
      call.null_pointer(c.nulled);
    });
    EXPECT_EQ(m.outcome, c.outcome) << c.entry << " " << c.nulled;
    EXPECT_EQ(m.raised, 1u);
  }
  for (const char *entry : {"generate_circle", "generate_ellipse", "generate_wedge"}) {
    const Values &v = std::string(entry) == "generate_circle" ? kCircle
                      : std::string(entry) == "generate_ellipse" ? kEllipse : kWedge;
    EXPECT_EQ(generate(s, entry, v, {}, noSrid).outcome, "raised 20009: Invalid SRID for primary shape.");
    EXPECT_EQ(generate(s, entry, v, {}, badUnits).outcome, "raised 20002: Error converting Spatial Reference.");
  }
  // A circle reaching below the origin of the grid is refused by the library.
  const Made below = generate(s, "generate_circle", with(with(kCircle, "center_x", -998), "radius", 50));
  // The prefix ends inside the status, so any status beginning with -20 is accepted and the exact
  // one is left open.
  EXPECT_EQ(below.outcome.rfind("raised 20022: Error generating circle (HxShapeGenerateCircle) (-20", 0), 0u)
      << below.outcome;
}

TEST_F(GeneratedShapesTest, FaultSweep) {
  for (const char *entry : {"generate_circle", "generate_wedge"}) {
    SCOPED_TRACE(entry);
    // The lambda builds the whole call anew from the session it is handed and returns how many
    // errors were raised. The lower bound keeps a sweep that did next to nothing from passing.
    EXPECT_GT(sweep([&](Session &s) {
                Call call(s, entry);
                call.spatial_ref("sr", hxtest::plainRef()).indicator("center_z_ind", -1).indicator("center_m_ind", -1);
                for (const auto &[name, value] : std::string(entry) == "generate_circle" ? kCircle : kWedge)
                  name == "numpts" ? (void)call.number(name, static_cast<int64_t>(value)) : (void)call.real(name, value);
                EXPECT_TRUE(call.invoke(library));
                return call.raised().size();
              }),
              5);
  }
}

}  // namespace

namespace {

// What a generator returns passes the library's own checks: Verify and
// AsBinary of generated wedges, circles and ellipses, thin ones among them.
TEST_F(GeneratedShapesTest, GeneratedShapesPassVerifyAndAsBinary) {
  Session s;
  // Four fixed shapes come first, and 2000 random wedges are appended below, which makes 2004 in
  // all.
  std::vector<std::pair<const char *, Values>> shapes = {
      {"generate_wedge", kWedge},
      {"generate_wedge", with(kWedge, "inner_radius", 0)},
      {"generate_circle", kCircle},
      {"generate_ellipse", kEllipse},
  };
  // The fixed seed repeats the same shapes from run to run, so a failure can be reproduced. The
  // standard does not fix how the distributions turn the engine's numbers into reals, so another
  // standard library may give other shapes.
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> angle(1, 359), radius(0.5, 50), width(0.01, 3);
  for (int i = 0; i < 2000; ++i) {
    const double a = angle(rng), outer = radius(rng);
    Values v = kWedge;
    v["start_angle"] = a;
    // The cap keeps the end below 360, which the entry point refuses: 358.5 + 2.5 = 361 becomes
    // 359.9. As the start is drawn below 359, the end still lies after it.
    v["end_angle"] = std::min(359.9, a + width(rng));
    v["outer_radius"] = outer;
    // Odd rounds make full slices and even rounds make rings whose inner radius is half the outer,
    // so 10 gives 5.
    v["inner_radius"] = i % 2 ? 0 : outer * 0.5;
    shapes.push_back({"generate_wedge", v});
  }
  int made = 0;
  for (const auto &[entry, values] : shapes) {
    const Made m = generate(s, entry, values);
    // A wedge the generator refuses is skipped and not counted as a failure, since only returned
    // shapes are under test. The count checked after the loop keeps these skips from emptying the
    // test.
    if (m.outcome != "made") continue;
    ++made;
    // Feeds the generator's count, entity and bytes back in as stored geometry, in the order
    // numpts, entity, points.
    hxagent::GeometryIn g{m.numpts, m.entity, m.points};
    Call verify(s, "Verify");
    verify.spatial_ref("sr", hxtest::plainRef()).geometry("g", g).indicator("out.points_ind", 0);
    ASSERT_TRUE(verify.invoke(library));
    // The condition in the message keeps the first error from being read out of an empty list.
    EXPECT_TRUE(verify.raised().empty()) << entry << " " << (verify.raised().empty() ? "" : verify.raised()[0].text);
    Call wkb(s, "AsBinary");
    // The wkb indicator of 0 hands AsBinary a LOB to write to; with a null one it raises 20005.
    wkb.spatial_ref("sr", hxtest::plainRef()).number("entity", g.entity).number("numpts", g.numpts)
        .indicator("wkb_ind", 0).lob("points", g.points).indicator("points_ind", 0);
    ASSERT_TRUE(wkb.invoke(library));
    EXPECT_TRUE(wkb.raised().empty()) << entry << " " << (wkb.raised().empty() ? "" : wkb.raised()[0].text);
  }
  // More than 1500 of the 2004 shapes must really have been generated and checked.
  EXPECT_GT(made, 1500) << "seed 2024";
}

}  // namespace
