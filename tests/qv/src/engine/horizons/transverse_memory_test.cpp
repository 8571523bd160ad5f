// The transverse cylindrical horizons under allocation failure: the nth
// allocation fails for n = 1, 2, ... until the call succeeds; each failed
// call answers NULL (or 0) and leaves no block behind, the circles' scratch
// arrays and the forward's own constants included. Needs its own process
// (the hooks).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "allocation_sweep.h"
#include "qv_horizon.h"
#include "qv_memory_count.hpp"
#include "qv_parameter.h"
#include "transverse_support.h"

namespace {

using hxtest::QvMemoryCount;

using Call = hxtest::SweepCall;

// Collects nine calls for each of the four projections, 36 in all, then sweeps them. Each returns
// true only on full success and deletes what it was handed, so a block left after a failed attempt
// belongs to the routine under test.
TEST(TransverseHorizonMemory, EveryFailedAllocationLeavesNothing) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    const qv_hzn_vector *vectors[] = {&qv_hzn_cassini_vector, &qv_hzn_gauss_kruger_vector,
                                      &qv_hzn_transverse_mercator_vector,
                                      &qv_hzn_transverse_mercator_complex_vector};
    const char *names[] = {"Cassini", "Gauss_Kruger", "Transverse_Mercator",
                           "Transverse_Mercator_Complex"};
    // The extent and driver calls keep raw pointers into these coordinate systems, so the systems
    // have to outlive the sweep.
    std::vector<hxtest::coordsys_ptr> systems;
    std::vector<Call> calls;
    for (int i = 0; i < 4; ++i) {
      const qv_hzn_vector &v = *vectors[i];
      for (const qv_spheroid_pair &pair : {hxtest::kSpherePair, hxtest::kWgs84Pair}) {
        const std::string what = std::string(names[i]) + (pair.e2 == 0 ? " sphere" : " ellipsoid");
        for (auto slot : {&qv_hzn_vector::horizon_gcs, &qv_hzn_vector::horizon_pcs}) {
          const qv_hzn_horizon_fn fn = v.*slot;
          const bool projected = slot == &qv_hzn_vector::horizon_pcs;
          calls.push_back({what + (projected ? " pcs" : " gcs"), [fn, pair, projected, what] {
                             // Made anew on each attempt, because a projected horizon may
                             // overwrite the central meridian in the array it is given.
                             hxtest::transverse_parms p(0.3, 0.9996, 0.2);
                             qv_horizon *h = fn(&pair, p.v);
                             // A forward that failed for want of memory
                             // must not pass its radians off as metres.
                             if (h && projected) {
                               // Longitudes in radians stay in single digits while these outlines
                               // reach millions of metres, so 1e6 tells the two apart.
                               double widest = 0;
                               for (int j = 0; j < h->npts; ++j)
                                 widest = std::fmax(widest, std::fabs(h->points[j][0]));
                               EXPECT_GT(widest, 1e6) << what;
                             }
                             qv_horizon_del(h);
                             return h != nullptr;
                           }});
        }
        systems.push_back(hxtest::read_cs(hxtest::transverse_text(
            names[i], 6378137.0, pair.e2 == 0 ? 0 : 298.257223563, 20, 500000)));
        ASSERT_NE(systems.back(), nullptr);
        const qv_projcs *pcs = hxtest::as_projcs(systems.back());
        // The complex form has NULL in this slot, so the default extent is swept in its place.
        const qv_hzn_pcsminmax_fn extent = v.pcsminmax ? v.pcsminmax : qv_horizon_default_pcsminmax;
        calls.push_back({what + " extent", [pcs, extent] {
                           double min[2], max[2];
                           return extent(pcs, min, max) == 1;
                         }});
        calls.push_back({what + " drivers", [pcs] {
                           qv_horizon *g = qv_horizon_gcs_generate(pcs);
                           qv_horizon *h = qv_horizon_pcs_generate(pcs);
                           // The second driver runs even when the first has failed, so one attempt
                           // can hold one horizon and one NULL; success needs both.
                           const bool both = g && h;
                           qv_horizon_del(g);
                           qv_horizon_del(h);
                           return both;
                         }});
      }
      calls.push_back({std::string(names[i]) + " defaults", [&v] {
                         // Zeroed so that a slot the routine leaves alone reads as NULL. The loop
                         // can then count and delete whatever was made, on failed attempts too.
                         qv_parameter *slots[16] = {};
                         const int n = v.dflts(slots);
                         int seen = 0;
                         for (qv_parameter *p : slots) {
                           seen += p != nullptr;
                           qv_parameter_del(p);
                         }
                         EXPECT_EQ(n, seen) << "the count is of parameters made";
                         return n == 5;
                       }});
    }
    // All the coordinate systems have been read by now, so the setup is not part of any swept
    // call.
    for (const Call &c : calls) hxtest::sweep_allocations(c.what, c.run);
  }
  // Read after the inner block has closed, since the coordinate systems are released only there.
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
