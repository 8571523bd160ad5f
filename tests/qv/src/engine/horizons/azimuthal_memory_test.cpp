// Every routine of the azimuthal and small-circle horizons under allocation
// failure: the nth allocation fails for n = 1, 2, ... until the call
// succeeds; each failed call answers NULL (or 0) and leaves no block
// behind. Needs its own process (the hooks).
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

TEST(AzimuthalHorizonMemory, EveryFailedAllocationLeavesNothing) {
  // The hooks must be in place before the first block is counted, and without them the sweeps
  // below would prove nothing, so a failure ends the test.
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    const qv_hzn_vector *vectors[] = {
        &qv_hzn_orthographic_vector, &qv_hzn_gnomonic_vector, &qv_hzn_stereographic_vector,
        &qv_hzn_double_stereographic_vector, &qv_hzn_azimuthal_equidistant_vector,
        &qv_hzn_lambert_azimuthal_eqarea_vector, &qv_hzn_orthographic_auxs_vector,
        &qv_hzn_gnomonic_auxs_vector, &qv_hzn_stereographic_auxs_vector,
        &qv_hzn_azimuthal_equidistant_auxs_vector, &qv_hzn_lambert_azimuthal_eqarea_auxs_vector,
        &qv_hzn_stereographic_north_pole_vector, &qv_hzn_stereographic_south_pole_vector,
        &qv_hzn_vertical_near_side_perspective_vector, &qv_hzn_local_vector,
        &qv_hzn_new_zealand_map_grid_vector, &qv_hzn_igac_plano_cartesiano_vector};
    // Type 3 on the ellipsoid, caps both small and wide, and polar aspects.
    const double centres[][2] = {{0.3, 40 * kDeg}, {0.3, M_PI / 2}, {-1.3, 4.6 * kDeg}};
    std::vector<Call> calls;
    for (const qv_hzn_vector *v : vectors) {
      for (const auto &c : centres) {
        // Both the geographic and the projected routine are swept. The lambda takes copies of the
        // function pointer and the centre, because it runs only after these loops have ended.
        for (const qv_hzn_horizon_fn fn : {v->horizon_gcs, v->horizon_pcs}) {
          calls.push_back({std::to_string(v->code) + " horizon", [fn, c] {
                             // The centre is written to every longitude and latitude slot the
                             // members may read, so one list fits all vectors. The array is built
                             // anew in each run because the projected routine may overwrite it in
                             // the authalic case.
                             hxtest::slot_array p{{2, c[0]},  {6, c[1]},  {10, c[0]}, {11, c[1]},
                                                  {3, c[1]},  {12, 3},    {15, 1e6},  {5, 1.2}};
                             return made(fn(&hxtest::kWgs84Pair, p.values));
                           }});
        }
      }
      calls.push_back({std::to_string(v->code) + " defaults", [v] {
                         qv_parameter *slots[16] = {};
                         // The run frees whatever was made, even after a failed allocation, so
                         // that the sweep's count of live blocks balances. Asking for at least 4
                         // parameters keeps a short set from passing as success.
                         const int n = v->dflts(slots);
                         int seen = 0;
                         for (qv_parameter *p : slots) {
                           seen += p != nullptr;
                           qv_parameter_del(p);
                         }
                         EXPECT_EQ(n, seen) << v->code << ": the count is of parameters made";
                         return n > 0 && n == seen && n >= 4;
                       }});
    }
    // The extents on a clone, or straight from the parameter objects.
    struct Extent {
      const qv_hzn_vector &v;
      const char *projection;
      std::initializer_list<std::pair<const char *, double>> parameters;
    };
    const std::initializer_list<std::pair<const char *, double>> centre = {
        {"False_Easting", 10}, {"False_Northing", 0}, {"Longitude_Of_Center", 20},
        {"Latitude_Of_Center", 30}, {"Auxiliary_Sphere_Type", 3}};
    const std::initializer_list<std::pair<const char *, double>> origin = {
        {"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20},
        {"Latitude_Of_Origin", 30}, {"Auxiliary_Sphere_Type", 3}};
    const std::initializer_list<std::pair<const char *, double>> polar = {
        {"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20},
        {"Standard_Parallel_1", 70}};
    const Extent extents[] = {
        {qv_hzn_orthographic_vector, "Orthographic", {{"False_Easting", 10}, {"False_Northing", 0}, {"Longitude_Of_Center", 20}, {"Latitude_Of_Center", 30}}},
        {qv_hzn_gnomonic_vector, "Gnomonic", {{"False_Easting", 10}, {"False_Northing", 0}, {"Longitude_Of_Center", 20}, {"Latitude_Of_Center", 30}}},
        {qv_hzn_lambert_azimuthal_eqarea_vector, "Lambert_Azimuthal_Equal_Area", {{"False_Easting", 10}, {"False_Northing", 0}, {"Central_Meridian", 20}, {"Latitude_Of_Origin", 30}}},
        {qv_hzn_orthographic_auxs_vector, "Orthographic_Auxiliary_Sphere", centre},
        {qv_hzn_gnomonic_auxs_vector, "Gnomonic_Auxiliary_Sphere", centre},
        {qv_hzn_stereographic_auxs_vector, "Stereographic_Auxiliary_Sphere", origin},
        {qv_hzn_azimuthal_equidistant_auxs_vector, "Azimuthal_Equidistant_Auxiliary_Sphere", origin},
        {qv_hzn_lambert_azimuthal_eqarea_auxs_vector, "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere", origin},
        {qv_hzn_stereographic_north_pole_vector, "Stereographic_North_Pole", polar},
        {qv_hzn_stereographic_south_pole_vector, "Stereographic_South_Pole", polar},
    };
    // Owns the coordinate systems while the calls keep bare pointers into them, so it has to
    // outlive the last sweep.
    std::vector<hxtest::coordsys_ptr> systems;
    for (const Extent &e : extents) {
      systems.push_back(hxtest::read_cs(hxtest::pcs_text(e.projection, 6378137, 298.257223563, e.parameters)));
      ASSERT_NE(systems.back(), nullptr) << e.projection;
      const qv_projcs *pcs = hxtest::as_projcs(systems.back());
      const qv_hzn_pcsminmax_fn fn = e.v.pcsminmax;
      ASSERT_NE(fn, nullptr) << e.projection;
      // Each system is used twice: by the member's own extent routine, and by the general driver,
      // which makes a projected horizon that is released at once.
      calls.push_back({std::string(e.projection) + " extent", [pcs, fn] {
                         double min[2], max[2];
                         return fn(pcs, min, max) == 1;
                       }});
      calls.push_back({std::string(e.projection) + " driver",
                       [pcs] { return made(qv_horizon_pcs_generate(pcs)); }});
    }
    int swept = 0;
    for (const Call &c : calls) {
      // A call with no horizon for its parameters (the IGAC cap at a pole)
      // has nothing to sweep.
      const long long before = QvMemoryCount::live();
      // Runs with no failure armed, to learn whether the call can succeed at all. Swept anyway, an
      // impossible call would use up all 999 tries and be reported as an error.
      const bool possible = c.run();
      EXPECT_EQ(QvMemoryCount::live(), before) << c.what;
      if (!possible) continue;
      ++swept;
      hxtest::sweep_allocations(c.what, c.run);
    }
    // There are 139 calls: 17 vectors with 3 centres, 2 routines and 1 set of defaults make 119,
    // and 10 systems with 2 calls each add 20. The bound catches a change that makes many of them
    // skip unnoticed.
    EXPECT_GT(swept, 90);
  }
  // Checked outside the inner block, once the systems and the list of calls have been destroyed,
  // so that nothing may remain.
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
