// Every horizon routine under allocation failure: the nth allocation fails
// for n = 1, 2, ... until the call succeeds; each failed call answers NULL
// (or 0) and leaves no block behind. Needs its own process (the hooks).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "allocation_sweep.h"
#include "qv_horizon.h"
#include "qv_memory_count.hpp"
#include "qv_parameter.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::QvMemoryCount;
constexpr double kDeg = M_PI / 180;

// A call that reports whether it succeeded and releases what it made.
struct Call {
  const char *what;
  // Runs once per round of a sweep, so it must build its own inputs and outputs afresh, return
  // true only on full success, and free its result even in a round that fails partway.
  std::function<bool()> run;
};

using hxtest::made;

TEST(HorizonMemory, EveryFailedAllocationLeavesNothing) {
  // Stops the test here if the hooks are not in place, since the sweeps could then neither fail an
  // allocation nor count blocks.
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    // Both systems are read before any sweep starts, so building them is not part of what is made
    // to fail.
    const auto gcs = hxtest::read_cs(
        "GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\","
        "0.0],UNIT[\"Degree\",0.0174532925199433]]");
    const auto merc = hxtest::read_cs(
        hxtest::mercator_text("Degree", 0.017453292519943295, "Foot", 0.3048, 100, 40));
    ASSERT_TRUE(gcs && merc);
    const qv_projcs *pcs = hxtest::as_projcs(merc);
    const qv_spheroid_pair &wgs = hxtest::kWgs84Pair;
    // Extents land in stack arrays, so there is nothing to release and success is simply a return
    // of 1. The inner lambda copies fn because the parameter is gone by the time it runs.
    auto extent = [pcs](qv_hzn_pcsminmax_fn fn) {
      return [pcs, fn] {
        double min[2], max[2];
        return fn(pcs, min, max) == 1;
      };
    };
    auto slot = [&wgs](qv_hzn_horizon_fn fn) {
      return [&wgs, fn] {
        // Rebuilt on each run because a routine gets a writable array and may change its slots.
        double parms[16] = {0, 0, 0.5, 0.3, 0.3, 1};
        return made(fn(&wgs, parms));
      };
    };
    // The circles differ in how centre latitude plus radius compares with 90 degrees: 0.2 + 1
    // radians stays short of the pole, 60 + 75 = 135 encloses it, 45 + 45 = 90 passes through it.
    const std::vector<Call> calls = {
        {"gcs driver, geographic", [&] { return made(qv_horizon_gcs_generate(gcs.get())); }},
        {"gcs driver, projected", [&] { return made(qv_horizon_gcs_generate(merc.get())); }},
        {"pcs driver", [&] { return made(qv_horizon_pcs_generate(merc.get())); }},
        {"cylindrical", slot(qv_horizon_gcs_normal_cylindrical)},
        {"conic", slot(qv_horizon_pcs_conic1)},
        {"gcs circle small", [] { return made(qv_horizon_gcs_circle_setup(6e6, 0.006, 0, 0.2, 1, 1)); }},
        {"gcs circle around pole",
         [] { return made(qv_horizon_gcs_circle_setup(6e6, 0.006, 0, 60 * kDeg, 75 * kDeg, 1)); }},
        {"gcs circle cap", [] { return made(qv_horizon_gcs_circle_setup(6e6, 0, 0, M_PI / 2, 1, 1)); }},
        {"pcs circle around pole",
         [] { return made(qv_horizon_pcs_circle_setup(6e6, 0, 0, 60 * kDeg, 75 * kDeg, 1)); }},
        {"pcs circle through pole",
         [] { return made(qv_horizon_pcs_circle_setup(6e6, 0, 0, 45 * kDeg, 45 * kDeg, 1)); }},
        {"point poles", [] { return made(qv_horizon_pcs_world_point_poles_setup(1, 2e-13)); }},
        {"straight poles",
         [] { return made(qv_horizon_pcs_world_straight_line_poles_setup(1, 0.1, 89, 2e-13)); }},
        {"curved poles", [] { return made(qv_horizon_pcs_world_curved_line_poles_setup(1, 0)); }},
        {"default extent", extent(qv_horizon_default_pcsminmax)},
        {"box extent", extent(qv_horizon_world_box_pcsminmax)},
        {"oval extent", extent(qv_horizon_world_oval_pcsminmax)},
        {"mercator extent", extent(qv_hzn_mercator_vector.pcsminmax)},
        {"mercator gcs", slot(qv_hzn_mercator_vector.horizon_gcs)},
        {"mercator pcs", slot(qv_hzn_mercator_vector.horizon_pcs)},
        {"auxiliary pcs", slot(qv_hzn_mercator_auxs_vector.horizon_pcs)},
        {"mercator defaults",
         [] {
           qv_parameter *slots[16] = {};
           const int n = qv_hzn_mercator_auxs_vector.dflts(slots);
           int seen = 0;
           // Walks all 16 slots whatever n says, so a set left half made by a failure is still
           // freed.
           for (qv_parameter *p : slots) {
             seen += p != nullptr;
             qv_parameter_del(p);
           }
           EXPECT_EQ(n, seen) << "the count is of parameters made";
           // Fewer than five means an allocation failed, so the sweep moves on to the next one.
           return n == 5;
         }},
    };
    for (const Call &c : calls) {
      hxtest::sweep_allocations(c.what, c.run);
    }
  }
  // Checked after the inner block ends, because the two coordinate systems live until then.
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
