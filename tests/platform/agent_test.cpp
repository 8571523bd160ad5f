// The agent harness: entry points called by name through dlopen, with the
// argument blocks of the table, out-values, indicators and raised errors.
#include "agent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using hxagent::ArgKind;
using hxagent::Block;

// The entry point is found by name at run time, so no compiler compares this list with the
// function's parameters; the order and kinds here must be kept in step with it by hand. A block's
// name becomes the prefix of its arguments, as in "out.numpts". The static lives until the program
// ends, so the returned reference stays valid for the calls built on it.
const hxagent::EntryPoint &echo_entry() {
  static const hxagent::EntryPoint entry = hxagent::make_entry_point(
      "HxTestEcho", hxagent::Returns::Nothing,
      {hxagent::arg("mode", ArgKind::Number), hxagent::block("sr", Block::SpatialRef),
       hxagent::block("g", Block::GeometryIn), hxagent::block("out", Block::GeometryOut)});
  return entry;
}

// The numbers all differ, so two arguments passed in swapped order would show up in the echoed
// results.
hxagent::SpatialRef sample_ref() {
  hxagent::SpatialRef ref;
  ref.srid = 4326;
  ref.false_x = -400.25;
  ref.false_y = -300.5;
  ref.xy_units = 1e9;
  ref.false_z = -100000;
  ref.z_units = 1000;
  ref.false_m = -0.125;
  ref.m_units = 0.001;
  ref.description = "GEOGCS[\"x\"]";
  return ref;
}

// Each test gets its own library handle and session. A load that fails does not throw from the
// constructor, which is why the tests first assert loaded().
class AgentTest : public ::testing::Test {
 protected:
  hxagent::Library entries{HX_TEST_ENTRY_LIBRARY};
  hxagent::Session session;
};

TEST_F(AgentTest, EchoEntryReturnsEveryOutValueAndIndicator) {
  ASSERT_TRUE(entries.loaded()) << entries.error();
  hxagent::Call call(session, echo_entry());
  const std::int64_t numpts = (std::int64_t(1) << 40) + 3;  // needs the 8-byte conversion
  call.number("mode", 0).spatial_ref("sr", sample_ref()).geometry("g", {numpts, 264, "abcdef"});
  // The counter is read before the call because it runs on across tests. If the library had its
  // own copy of the services, its read would be counted there and this number would not move.
  long long lob_reads = hxp_service_calls(HXP_SVC_LOB_READ);
  ASSERT_TRUE(call.invoke(entries));
  EXPECT_TRUE(call.raised().empty());
  EXPECT_EQ(hxp_service_calls(HXP_SVC_LOB_READ), lob_reads + 1) << "one instance of the services";

  // The echo adds one to the point count and the entity, 264 becoming 265, so a result it wrote
  // can be told from an input that merely passed through.
  EXPECT_EQ(call.out_integer("out.numpts"), numpts + 1);
  EXPECT_EQ(call.out_indicator("out.numpts_ind"), 0);
  EXPECT_EQ(call.out_integer("out.entity"), 265);
  struct Expected {
    const char *name;
    double value;
    const char *indicator;
  };
  // The envelope brings back the reference: the minima are the false origins, the maxima the
  // units, and maxy the srid. Area 11 matches the length of the description and len 6 that of the
  // points. A null indicator name marks a value for which no indicator is checked.
  const Expected expected[] = {
      {"out.minx", -400.25, nullptr},
      {"out.miny", -300.5, nullptr},
      {"out.maxx", 1e9, nullptr},
      {"out.maxy", 4326, nullptr},
      {"out.minz", -100000, "out.minz_ind"},
      {"out.maxz", 1000, "out.maxz_ind"},
      {"out.minm", -0.125, "out.minm_ind"},
      {"out.maxm", 0.001, "out.maxm_ind"},
      {"out.area", 11, nullptr},
      {"out.len", 6, nullptr},
  };
  for (const Expected &e : expected) {
    // The comparison is exact, so even 0.001, which has no exact binary form, must come back
    // through the number conversions as the same double.
    EXPECT_EQ(call.out_real(e.name), e.value) << e.name;
    if (e.indicator) {
      EXPECT_EQ(call.out_indicator(e.indicator), 0) << e.indicator;
    }
  }
  // The points return reversed, which shows that the entry point read the bytes and wrote new
  // ones.
  EXPECT_EQ(call.out_lob("out.points"), "fedcba");
  EXPECT_EQ(call.out_indicator("out.points_ind"), 0);
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0);
}

TEST_F(AgentTest, NullIndicatorsAndUnwrittenOutValuesShow) {
  ASSERT_TRUE(entries.loaded()) << entries.error();
  hxagent::SpatialRef ref = sample_ref();
  ref.description_null = true;
  ref.description.clear();
  hxagent::Call call(session, echo_entry());
  call.number("mode", 0).spatial_ref("sr", ref).geometry("g", {0, 0, ""});
  ASSERT_TRUE(call.invoke(entries));
  // The null description shows up as null M results: the indicators are -1 and the number was
  // never set. The empty points likewise give an indicator of -1, and the area falls to 0.
  EXPECT_EQ(call.out_indicator("out.minm_ind"), -1);
  EXPECT_EQ(call.out_indicator("out.maxm_ind"), -1);
  EXPECT_EQ(call.out_number("out.minm").kind, HXP_NUMBER_UNSET);
  EXPECT_EQ(call.out_indicator("out.points_ind"), -1);
  EXPECT_EQ(call.out_lob("out.points"), "");
  EXPECT_EQ(call.out_real("out.area"), 0.0);
}

TEST_F(AgentTest, RaisedApplicationErrorIsReadBack) {
  ASSERT_TRUE(entries.loaded()) << entries.error();
  hxagent::Call call(session, echo_entry());
  call.number("mode", 1).spatial_ref("sr", sample_ref()).geometry("g", {1, 1, "p"});
  // A raised error does not make invoke fail. It returns true because the entry point ran, and the
  // error has to be looked for in raised().
  ASSERT_TRUE(call.invoke(entries));
  // The size is asserted, not just expected, because the lines below index the first error.
  ASSERT_EQ(call.raised().size(), 1u);
  EXPECT_EQ(call.raised()[0].number, 20999);
  EXPECT_EQ(call.raised()[0].text, "test entry refused: GEOGCS[\"x\"]");
  EXPECT_EQ(call.out_number("out.numpts").kind, HXP_NUMBER_UNSET);
  // The untouched value differs from the 0 of a written result, so "never written" can be told
  // from "written and not null".
  EXPECT_EQ(call.out_indicator("out.numpts_ind"), hxagent::kIndicatorUntouched);
}

TEST_F(AgentTest, ACallThatRaisedAssignsNoOutValues) {
  // Mode 2 writes every result and then raises: the database assigns none.
  ASSERT_TRUE(entries.loaded()) << entries.error();
  hxagent::Call call(session, echo_entry());
  call.number("mode", 2).spatial_ref("sr", sample_ref()).geometry("g", {4, 2, "pts"});
  ASSERT_TRUE(call.invoke(entries));
  ASSERT_EQ(call.raised().size(), 1u);
  EXPECT_EQ(call.raised()[0].text, "raised after writing");
  EXPECT_EQ(call.out_number("out.entity").kind, HXP_NUMBER_UNSET);
  // The readers show an unassigned result in their own ways: out_number by its kind, out_integer
  // and out_real by an empty optional, and out_lob by an empty string.
  EXPECT_EQ(call.out_integer("out.numpts"), std::nullopt);
  EXPECT_EQ(call.out_real("out.minx"), std::nullopt);
  EXPECT_EQ(call.out_indicator("out.points_ind"), hxagent::kIndicatorUntouched);
  EXPECT_EQ(call.out_lob("out.points"), "");
  EXPECT_EQ(call.out_integer("mode"), 2) << "an IN argument stays readable";

  // A second call on the same session shows that the raised error does not carry over: the entity
  // is 2 + 1 and the points are reversed as usual.
  hxagent::Call clean(session, echo_entry());
  clean.number("mode", 0).spatial_ref("sr", sample_ref()).geometry("g", {4, 2, "pts"});
  ASSERT_TRUE(clean.invoke(entries));
  EXPECT_EQ(clean.out_integer("out.entity"), 3);
  EXPECT_EQ(clean.out_lob("out.points"), "stp");
}

TEST_F(AgentTest, ANumberReturnedInCallMemoryIsTakenBeforeTheCallEnds) {
  ASSERT_TRUE(entries.loaded()) << entries.error();
  const hxagent::EntryPoint entry = hxagent::make_entry_point(
      "HxTestNumber", hxagent::Returns::Number,
      {hxagent::arg("n", ArgKind::Integer), hxagent::arg("ind", ArgKind::IndicatorOut)});
  hxagent::Call call(session, entry);
  call.integer("n", 41);
  ASSERT_TRUE(call.invoke(entries));
  EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, 0) << "the call's memory is released";
  // The call's memory is already gone here, so returned() must refer to a number taken out of it
  // before the release; the value is still 41 + 1.
  ASSERT_NE(call.returned(), nullptr);
  EXPECT_EQ(hxagent::as_integer(hxp_number_get(call.returned())), 42);
  // The count of 1 fails the next request for call memory. The same call object is invoked again,
  // and its earlier number must not remain visible.
  hxp_fault_arm(HXP_SVC_EXTPROC_CALL_MEMORY, 1);
  ASSERT_TRUE(call.invoke(entries));
  EXPECT_EQ(call.returned(), nullptr) << "no memory, no number";
  // Arming takes no session, so the fault state belongs to the process and must be cleared before
  // other tests run.
  hxp_fault_clear();
}

TEST_F(AgentTest, AnInjectedFaultReachesTheEntryPoint) {
  ASSERT_TRUE(entries.loaded()) << entries.error();
  hxagent::Call call(session, echo_entry());
  call.number("mode", 0).spatial_ref("sr", sample_ref()).geometry("g", {1, 1, "p"});
  // With a count of 2 the first real conversion succeeds and the second fails, so the fault
  // strikes in the middle of the entry point's work.
  hxp_fault_arm(HXP_SVC_NUMBER_TO_REAL, 2);
  ASSERT_TRUE(call.invoke(entries));
  EXPECT_TRUE(hxp_fault_fired());
  // The echo stops at its first failed conversion, before writing anything.
  EXPECT_EQ(call.out_number("out.numpts").kind, HXP_NUMBER_UNSET);
  hxp_fault_clear();
}

TEST_F(AgentTest, FaultSweepFailsEveryServiceCallOfARunInTurn) {
  ASSERT_TRUE(entries.loaded()) << entries.error();
  long long echo_calls = 0, stopped_early = 0;
  // The sweep runs the body once more than the number of faulted runs it returns, and in that
  // extra run the optional is empty.
  long long runs = hxagent::sweep_faults([&](const std::optional<hxagent::Fault> &fault) {
    hxagent::Accounting before = hxagent::Accounting::now();
    hxagent::Call call(session, echo_entry());
    call.number("mode", 0).spatial_ref("sr", sample_ref()).geometry("g", {4, 2, "pts"});
    // An ASSERT inside the lambda leaves only the lambda, and the sweep goes on. The increment
    // below is then skipped, so the final count of echo calls would also come out wrong.
    ASSERT_TRUE(call.invoke(entries));
    ++echo_calls;
    if (fault && !hxp_fault_fired()) ADD_FAILURE() << "fault did not fire";
    // A failed read leaves the result unwritten; every run frees its call memory.
    stopped_early += call.out_indicator("out.numpts_ind") == hxagent::kIndicatorUntouched;
    hxagent::Accounting after = hxagent::Accounting::now();
    EXPECT_EQ(after.call.blocks, 0);
    // Process memory is compared with its level before the run rather than with zero, since the
    // process may hold blocks from earlier on.
    EXPECT_EQ(after.process.blocks, before.process.blocks);
  });
  // ociepgoe, 4 integer and 7 real conversions and the LOB length and read
  // come before the first write; each of those faults stops the echo.
  EXPECT_EQ(stopped_early, 1 + 4 + 7 + 2);
  EXPECT_EQ(echo_calls, runs + 1);
  EXPECT_GT(runs, stopped_early) << "the conversions of the results fail too";
}

TEST(AgentTable, ArgumentCountsAreThoseTheWrapperPasses) {
  // Argument counts, call context included, as the database wrapper declares them.
  struct Case {
    const char *name;
    std::size_t count;
  };
  const Case cases[] = {
      {"getVersion", 3},      {"MOXXML_To_Text", 5},       {"GeometryFromText", 34},
      {"AsText", 18},         {"GeomFromShape", 33},       {"GetShape", 18},
      {"AsBinary", 18},       {"SpatialRelations2", 26},   {"SpatialRelations1", 37},
      {"Geom_Operation", 39}, {"Spatial_Operations2", 40}, {"Spatial_Operations1", 51},
      {"Test_Features", 37},  {"Test_Features2", 48},      {"GetFeature", 34},
      {"Gen_Cell_Array", 39},
      {"CoordDim", 4},        {"GetDimType", 4},           {"Envelope", 35},
      {"IsClosed", 18},       {"IsSimple", 17},            {"GetNumValue", 19},
      {"Verify", 35},         {"generate_circle", 39},     {"generate_ellipse", 41},
      {"generate_wedge", 42}, {"Transform", 63},
  };
  // Equal sizes, together with finding each distinct name below, mean that the table holds these
  // entry points and no others.
  ASSERT_EQ(hxagent::entry_points().size(), std::size(cases));
  for (const Case &c : cases) {
    const hxagent::EntryPoint *entry = hxagent::find_entry_point(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    // The call context is counted by the wrapper but is not in args, hence the added one.
    EXPECT_EQ(entry->args.size() + 1, c.count) << c.name;
  }
  // Positions the Parts fix, counted after the call context from 1.
  const hxagent::EntryPoint &relate = *hxagent::find_entry_point("SpatialRelations2");
  EXPECT_EQ(relate.args[24 - 1].name, "result");
  EXPECT_EQ(relate.args[24 - 1].kind, ArgKind::NumberOut);
  EXPECT_EQ(relate.args[16 - 1].name, "g1.numpts");
  const hxagent::EntryPoint &features = *hxagent::find_entry_point("Test_Features2");
  EXPECT_EQ(features.args[45 - 1].kind, ArgKind::NumberListOut);
  EXPECT_EQ(features.args[41 - 1].kind, ArgKind::BlobList);
  const hxagent::EntryPoint &shape = *hxagent::find_entry_point("GeomFromShape");
  EXPECT_EQ(shape.args[15 - 1].name, "out.numpts");
  EXPECT_EQ(shape.args[16 - 1].name, "out.entity") << "no point-count indicator";
}

TEST(AgentTable, UnknownNamesAndMissingSymbolsAreReported) {
  hxagent::Session session;
  // An unknown entry point is reported when the call is built, before any argument is set.
  EXPECT_THROW(hxagent::Call(session, "NoSuchEntry"), std::out_of_range);
  hxagent::Call call(session, "GetShape");
  EXPECT_THROW(call.number("no.such.argument", 1), std::out_of_range);
  // An argument that exists but has another kind is refused with the same exception as an unknown
  // name.
  EXPECT_THROW(call.text("numpts", "a number, not a text"), std::out_of_range);
  // The library itself must load first, so that the later false from invoke can only mean the
  // missing symbol.
  hxagent::Library library(HX_LIBRARY_PATH);
  ASSERT_TRUE(library.loaded()) << library.error();
  const hxagent::EntryPoint absent =
      hxagent::make_entry_point("HxNoSuchEntryPoint", hxagent::Returns::Nothing, {});
  hxagent::Call missing(session, absent);
  // The service count stays level across the failed invoke, which shows that no error was raised
  // through the services. The false result alone reports the missing symbol, unlike a raised
  // error, where invoke returns true.
  long long raises = hxp_service_calls(HXP_SVC_EXTPROC_GET_ENV);
  EXPECT_FALSE(missing.invoke(library));
  EXPECT_EQ(hxp_service_calls(HXP_SVC_EXTPROC_GET_ENV), raises);
  EXPECT_FALSE(hxagent::Library("/nonexistent/libnothing.so").loaded());
}

}  // namespace
