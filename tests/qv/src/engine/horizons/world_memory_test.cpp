// Every routine of the world map horizons (the 26 members, Goode, Bonne and
// Berghaus, each Berghaus part kind) under allocation failure: the nth
// allocation fails for n = 1, 2, ... until the call succeeds; each failed
// call answers NULL (or 0) and leaves no block behind. Needs its own
// process (the hooks).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "allocation_sweep.h"
#include "cap_checks.h"
#include "qv_horizon.h"
#include "qv_memory_count.hpp"
#include "qv_parameter.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::QvMemoryCount;
constexpr double kDeg = M_PI / 180;

using Call = hxtest::SweepCall;

using hxtest::made;

// The calls are only queued at first; the loop at the end runs them. Every CS an extent needs is
// therefore read before any allocation is made to fail, and a failure can only fall inside the
// call under test.
TEST(WorldHorizonMemory, EveryFailedAllocationLeavesNothing) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    const qv_hzn_vector *vectors[] = {
        &qv_hzn_aitoff_vector, &qv_hzn_craster_parabolic_vector, &qv_hzn_eckert_i_vector,
        &qv_hzn_eckert_ii_vector, &qv_hzn_eckert_iii_vector, &qv_hzn_eckert_iv_vector,
        &qv_hzn_eckert_iv_auxs_vector, &qv_hzn_eckert_v_vector, &qv_hzn_eckert_vi_vector,
        &qv_hzn_eckert_vi_auxs_vector, &qv_hzn_flat_polar_quartic_vector,
        &qv_hzn_hammer_aitoff_vector, &qv_hzn_loximuthal_vector, &qv_hzn_mollweide_vector,
        &qv_hzn_mollweide_auxs_vector, &qv_hzn_polyconic_vector, &qv_hzn_quartic_authalic_vector,
        &qv_hzn_robinson_vector, &qv_hzn_robinson_orbex_vector, &qv_hzn_sinusoidal_vector,
        &qv_hzn_times_vector, &qv_hzn_van_der_grinten_i_vector,
        &qv_hzn_van_der_grinten_i_auxs_vector, &qv_hzn_winkel_i_vector, &qv_hzn_winkel_ii_vector,
        &qv_hzn_winkel_tripel_vector, &qv_hzn_goode_homolosine_vector, &qv_hzn_bonne_vector,
        &qv_hzn_berghaus_star_vector};
    // Options 0 and 1 (Goode), parallels 45 and 0 (Bonne), and the polar,
    // northern and southern oblique centres (Berghaus).
    const double variants[][2] = {{0, 90 * kDeg}, {1, 45 * kDeg}, {2, 40 * kDeg}, {0, -40 * kDeg}};
    std::vector<Call> calls;
    for (const qv_hzn_vector *v : vectors) {
      for (const auto &c : variants) {
        for (const qv_hzn_horizon_fn fn : {v->horizon_gcs, v->horizon_pcs}) {
          calls.push_back({std::to_string(v->code) + " horizon", [fn, c] {
                             // The array is built anew inside the call because horizon_pcs writes
                             // to slot 2, and each attempt of a sweep has to start from the same
                             // input. The capture copies fn and the pair c, so the call outlives
                             // these loops. For {1, 45 degrees}, slot 15 gets 1 and slots 3 and 6
                             // both get 45 degrees.
                             hxtest::slot_array p{{2, 0.3}, {3, c[1]}, {6, c[1]}, {15, c[0]}, {5, 1}};
                             return made(fn(&hxtest::kWgs84Pair, p.values));
                           }});
        }
      }
      calls.push_back({std::to_string(v->code) + " defaults", [v] {
                         qv_parameter *slots[16] = {};
                         const int n = v->dflts(slots);
                         int seen = 0;
                         // Whatever was stored is released even when the call failed halfway, so a
                         // block still live afterwards was lost by the routine itself.
                         for (qv_parameter *p : slots) {
                           seen += p != nullptr;
                           qv_parameter_del(p);
                         }
                         // A failed call that returns 0 with no slot filled would satisfy n ==
                         // seen, so n >= 3 is what marks it as failed.
                         return n >= 3 && n == seen;
                       }});
    }
    struct Extent {
      const qv_hzn_vector &v;
      const char *projection;
      std::initializer_list<std::pair<const char *, double>> parameters;
    };
    // Robinson goes through the oval extent that world_test.cpp expects of most members;
    // Loximuthal is one of the exceptions there.
    const Extent extents[] = {
        {qv_hzn_robinson_vector, "Robinson", {{"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20}}},
        {qv_hzn_loximuthal_vector, "Loximuthal", {{"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20}, {"Central_Parallel", 40}}},
        {qv_hzn_goode_homolosine_vector, "Goode_Homolosine", {{"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20}, {"Option", 1}}},
        {qv_hzn_berghaus_star_vector, "Berghaus_Star", {{"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20}, {"Latitude_Of_Origin", 30}, {"XY_Plane_Rotation", 0}}},
    };
    // Owns the CS objects that the queued calls reach through plain pointers, so it has to live
    // until the sweep is over. The enclosing block ends before the final count, which can then ask
    // for exactly 0.
    std::vector<hxtest::coordsys_ptr> systems;
    for (const Extent &e : extents) {
      systems.push_back(hxtest::read_cs(hxtest::pcs_text(e.projection, 6378137, 298.257223563, e.parameters)));
      ASSERT_NE(systems.back(), nullptr) << e.projection;
      const qv_projcs *pcs = hxtest::as_projcs(systems.back());
      const qv_hzn_pcsminmax_fn fn = e.v.pcsminmax;
      calls.push_back({std::string(e.projection) + " extent", [pcs, fn] {
                         double min[2], max[2];
                         return fn(pcs, min, max) == 1;
                       }});
      calls.push_back({std::string(e.projection) + " driver",
                       [pcs] { return made(qv_horizon_pcs_generate(pcs)); }});
    }
    int swept = 0;
    for (const Call &c : calls) {
      // The systems stay alive during the loop, so the count is compared with its value before the
      // call and not with 0.
      const long long before = QvMemoryCount::live();
      const bool possible = c.run();
      EXPECT_EQ(QvMemoryCount::live(), before) << c.what;
      // The sweep goes on until its call succeeds, so a call that fails with no allocation refused
      // has to end the test here.
      ASSERT_TRUE(possible) << c.what;
      ++swept;
      hxtest::sweep_allocations(c.what, c.run);
    }
    // The lists give 29 vectors * 4 variants * 2 routines = 232 horizons, 29 defaults and 4 * 2
    // extent and driver calls, 269 in all. The floor catches a list that has lost a large share of
    // its entries.
    EXPECT_GT(swept, 240);
  }
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
