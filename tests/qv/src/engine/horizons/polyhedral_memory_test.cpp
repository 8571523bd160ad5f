// Every routine of the cube and Fuller horizons under allocation failure:
// the nth allocation fails for n = 1, 2, ... until the call succeeds; each
// failed call answers NULL (or 0) and leaves no block behind. Needs its own
// process (the hooks).
#include <gtest/gtest.h>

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

using hxtest::made;

TEST(PolyhedralHorizonMemory, EveryFailedAllocationLeavesNothing) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    struct Member {
      const qv_hzn_vector &v;
      const char *projection;
      std::vector<double> options;
    };
    const Member members[] = {
        {qv_hzn_cube_vector, "Cube", {0, 1, 2, 901}},
        {qv_hzn_fuller_vector, "Fuller", {0, 1, 6, 10, 15, 117}},
    };
    std::vector<hxtest::coordsys_ptr> systems;
    int swept = 0;
    for (const Member &m : members) {
      const qv_hzn_vector *v = &m.v;
      for (const double option : m.options) {
        for (const qv_hzn_horizon_fn fn : {v->horizon_gcs, v->horizon_pcs, v->horizon_gcs_raster,
                                           v->horizon_pcs_raster}) {
          if (!fn) continue;
          const std::string what = std::string(m.projection) + " " + std::to_string(option);
          double p[16] = {};
          p[15] = option;
          if (!made(fn(&hxtest::kSpherePair, p))) continue;  // no raster for this option
          ++swept;
          hxtest::sweep_allocations(what, [fn, option] {
            double q[16] = {};
            q[15] = option;
            return made(fn(&hxtest::kSpherePair, q));
          });
        }
        const bool cube = &m.v == &qv_hzn_cube_vector;
        systems.push_back(hxtest::read_cs(
            cube ? hxtest::pcs_text(m.projection, 6378137, 0,
                                    {{"False_Easting", 10}, {"False_Northing", 0},
                                     {"Central_Meridian", 20}, {"Option", option}})
                 : hxtest::pcs_text(m.projection, 6378137, 0,
                                    {{"False_Easting", 10}, {"False_Northing", 0},
                                     {"Option", option}})));
        ASSERT_NE(systems.back(), nullptr) << m.projection;
        const qv_projcs *pcs = hxtest::as_projcs(systems.back());
        hxtest::sweep_allocations(std::string(m.projection) + " extent", [v, pcs] {
          double min[2], max[2];
          return v->pcsminmax(pcs, min, max) == 1;
        });
      }
      hxtest::sweep_allocations(std::string(m.projection) + " defaults", [v] {
        qv_parameter *slots[16] = {};
        const int n = v->dflts(slots);
        for (qv_parameter *p : slots) qv_parameter_del(p);
        return n > 0;
      });
    }
    // Cube: 4 options x 2, raster for option 1 x 2; Fuller: 6 x 2 and 6 x 2 raster.
    EXPECT_EQ(swept, 10 + 24);
  }
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
