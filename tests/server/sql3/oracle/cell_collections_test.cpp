// What Gen_Cell_Array and GetFeature leave in the database's collections
// when a service fails mid-way, seen from the stand-in itself (the agent
// shows no out-argument of a call that raised): one error, and no element
// of a partial list.
#include <gtest/gtest.h>

#include <string>

#include "agent.h"
#include "server/sql3/oracle/mox_cell_array.h"
#include "server/sql3/oracle/mox_feature.h"
#include "standin_numbers.hpp"
#include "stored_geometry.hpp"

namespace {

using hxtest::integerNumber;
using hxtest::realNumber;

// The arguments of one call, owned here.
struct Args {
  // The reference puts world 0 at system (0 + 1000) * 1000 = 1,000,000.
  OCINumber srid = integerNumber(4), fx = realNumber(-1000), fy = realNumber(-1000), xy = realNumber(1000), fz = realNumber(-1000),
            zu = realNumber(1000), fm = realNumber(-1000), mu = realNumber(1000), unread{};
  OCINumber numpts, entity, env = realNumber(0), op = integerNumber(0), dist = realNumber(0), grid = realNumber(10), none = realNumber(0);
  OCINumber outNumbers[12]{};
  short inds[16]{};
  // The locator and the collections are raw handles that the destructor frees, so an Args must
  // stay their only owner and not be copied.
  OCILobLocator *points = hxp_lob_create(HXP_BLOB);
  OCIColl *colls[6] = {};
  Args(const hxagent::GeometryIn &g) : numpts(integerNumber(g.numpts)), entity(integerNumber(g.entity)) {
    hxp_lob_set(points, g.points.data(), g.points.size());
    for (OCIColl *&c : colls) c = hxp_coll_create(HXP_COLL_NUMBER);
  }
  ~Args() {
    hxp_lob_free(points);
    for (OCIColl *c : colls) hxp_coll_free(c);
  }
  // Adds up all six collections, also those an entry point is not given. These stay empty, so one
  // total serves both entry points.
  size_t elements() const {
    size_t n = 0;
    for (OCIColl *c : colls) n += hxp_coll_size(c);
    return n;
  }
};

// Plain numbers, so they outlive the call and the collections they were read from.
struct Outcome {
  int raised;
  size_t elements;
};

// Runs Gen_Cell_Array directly, with no agent between, so the collections can be inspected even
// after an error.
Outcome cells(hxp_session *session, const hxagent::GeometryIn &g) {
  Args a(g);
  OCIExtProcContext *call = hxp_call_begin(session);
  char description[] = "";
  Gen_Cell_Array(call, &a.srid, &a.fx, &a.fy, &a.xy, &a.fz, &a.zu, &a.fm, &a.mu, description, -1, &a.unread,
                 &a.numpts, &a.entity, &a.env, &a.env, &a.env, &a.env, a.points, 0, &a.op, &a.dist, &a.grid,
                 &a.none, &a.none, &a.outNumbers[0], &a.inds[0], &a.colls[0], &a.inds[1], &a.outNumbers[1],
                 &a.inds[2], &a.colls[1], &a.unread, &a.outNumbers[2], &a.inds[3], &a.outNumbers[3],
                 &a.inds[4], &a.outNumbers[4], &a.inds[5]);
  // Read before the call ends and before the Args release the collections.
  const Outcome out{hxp_call_raised_count(call), a.elements()};
  hxp_call_end(call);
  return out;
}

// Has the signature of cells, so the test can run both through one pointer type. GetFeature fills
// all six collections.
Outcome feature(hxp_session *session, const hxagent::GeometryIn &g) {
  Args a(g);
  OCIExtProcContext *call = hxp_call_begin(session);
  char description[] = "";
  GetFeature(call, &a.srid, &a.fx, &a.fy, &a.xy, &a.fz, &a.zu, &a.fm, &a.mu, description, -1, &a.unread,
             &a.numpts, &a.entity, a.points, 0, &a.outNumbers[0], &a.inds[0], &a.outNumbers[1], &a.outNumbers[2],
             &a.colls[0], &a.inds[1], &a.outNumbers[3], &a.colls[1], &a.inds[2], &a.outNumbers[4], &a.colls[2],
             &a.inds[3], &a.colls[3], &a.inds[4], &a.colls[4], &a.inds[5], &a.colls[5], &a.inds[6]);
  const Outcome out{hxp_call_raised_count(call), a.elements()};
  hxp_call_end(call);
  return out;
}

class CellCollectionsTest : public ::testing::Test {
 protected:
  // An armed fault is shared state of the process. Clearing it on both sides keeps one test's
  // fault from striking another.
  void SetUp() override { hxp_fault_clear(); }
  void TearDown() override { hxp_fault_clear(); }
  hxagent::Library library{HX_LIBRARY_PATH};
};

TEST_F(CellCollectionsTest, AFailedServiceLeavesNoPartialList) {
  hxagent::Session made;
  const auto holed = hxtest::storedFromText(
      made, library, "POLYGON ((0.5 0.5, 29.5 0.5, 29.5 29.5, 0.5 29.5, 0.5 0.5), (12 12, 12 14, 14 14, 14 12, 12 12))");
  ASSERT_TRUE(holed);
  using Entry = Outcome (*)(hxp_session *, const hxagent::GeometryIn &);
  for (Entry entry : {&cells, &feature}) {
    hxagent::Session counting;
    const long long before = hxp_service_calls(HXP_SVC_COLL_APPEND);
    // The run without a fault shows how many appends there are, which limits the sweep below. One
    // append for each element also proves that nothing is added by another way.
    const Outcome clean = entry(counting.raw(), *holed);
    const long long appends = hxp_service_calls(HXP_SVC_COLL_APPEND) - before;
    ASSERT_EQ(clean.raised, 0);
    ASSERT_GT(clean.elements, 20u);
    ASSERT_EQ(static_cast<long long>(clean.elements), appends);
    int failed = 0;
    // The n-th calls tried are 1 to 16, then 53, 90 and so on. The append count limits the number
    // services too, so some faults may lie past their last call.
    for (hxp_service service : {HXP_SVC_COLL_APPEND, HXP_SVC_NUMBER_FROM_INT, HXP_SVC_NUMBER_FROM_REAL}) {
      // Every early append, and a stride through the rest.
      for (long long nth = 1; nth <= appends; nth += nth < 16 ? 1 : 37) {
        SCOPED_TRACE(std::string(hxp_service_name(service)) + " #" + std::to_string(nth));
        // A new session for each run makes it a first call, like the clean run that was counted.
        hxagent::Session s;
        const long long blocks = hxp_memory_live(OCI_DURATION_CALL).blocks;
        hxp_fault_arm(service, nth);
        const Outcome o = entry(s.raw(), *holed);
        // Has to be asked before the fault is cleared. A fault that never fired tells nothing
        // about cleaning up, so that run is skipped.
        const bool fired = hxp_fault_fired();
        hxp_fault_clear();
        if (!fired) continue;
        ++failed;
        EXPECT_EQ(o.raised, 1);
        // Elements appended before the failure must be gone again, from every list and not just
        // the one being filled.
        EXPECT_EQ(o.elements, 0u);
        EXPECT_EQ(hxp_memory_live(OCI_DURATION_CALL).blocks, blocks);
      }
    }
    // Keeps the test from passing because most faults never fired; the count starts again for each
    // entry point.
    EXPECT_GT(failed, 30);
  }
}

}  // namespace
