// The conic, cylindrical, Ney and Krovak horizon routines under allocation
// failure: the nth allocation fails for n = 1, 2, ... until the call
// succeeds; each failed call answers NULL (or 0) and leaves no block
// behind. Needs its own process (the hooks).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "allocation_sweep.h"
#include "qv_horizon.h"
#include "qv_memory_count.hpp"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::QvMemoryCount;
// Slots of the parameter arrays take angles in radians, so degree values are scaled by this. The
// PROJCS text takes plain degrees.
constexpr double kDeg = M_PI / 180;

using Call = hxtest::SweepCall;

using hxtest::made;

// Both parallels are given in degrees, the unit the text declares, and %.17g carries a double
// through the text without loss.
std::string conic_text(const char *projection, double sp1, double sp2) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "PROJCS[\"C\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"%s\"],"
                "PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
                "PARAMETER[\"Central_Meridian\",10.0],PARAMETER[\"Standard_Parallel_1\",%.17g],"
                "PARAMETER[\"Standard_Parallel_2\",%.17g],PARAMETER[\"Scale_Factor\",1.0],"
                "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
                projection, sp1, sp2);
  // The characters are copied into the returned string before the local buffer goes.
  return text;
}

TEST(ConicHorizonMemory, EveryFailedAllocationLeavesNothing) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    // The inner block ends before the final live count, so the coordinate systems and closures
    // held here are gone when that count is read.
    const qv_spheroid_pair &wgs = hxtest::kWgs84Pair;
    const qv_spheroid_pair bessel{6377397.155, 0.006674372230614};
    // Owns the coordinate systems whose raw qv_projcs pointers the extent calls capture, so it has
    // to last until the sweep is over.
    std::vector<hxtest::coordsys_ptr> keep;
    std::vector<Call> calls;
    // Every horizon slot of the vectors, on one parameter set each.
    struct Row {
      const char *name;
      const qv_hzn_vector *v;
      // Pairs of slot index and value. A slot not listed stays 0, except slot 5, which starts at
      // 1.
      std::vector<std::pair<int, double>> set;
      const qv_spheroid_pair *pair;
    };
    const Row rows[] = {
        {"albers", &qv_hzn_albers_vector, {{3, 20 * kDeg}, {4, 60 * kDeg}}, &wgs},
        {"eqdc", &qv_hzn_equidistant_conic_vector, {{3, 20 * kDeg}, {4, 60 * kDeg}}, &wgs},
        {"lcc", &qv_hzn_lambert_conformal_conic_vector, {{3, 33 * kDeg}, {4, 45 * kDeg}}, &wgs},
        {"lcc polar", &qv_hzn_lambert_conformal_conic_vector, {{3, M_PI / 2}, {4, M_PI / 2}}, &wgs},
        {"lcc cylinder", &qv_hzn_lambert_conformal_conic_vector, {{3, 0.5}, {4, -0.5}}, &wgs},
        {"ney", &qv_hzn_ney_vector, {{3, 71 * kDeg}, {4, 89 * kDeg}}, &wgs},
        {"ney polar", &qv_hzn_ney_vector, {{3, -M_PI / 2}, {4, -M_PI / 2}}, &wgs},
        {"krovak", &qv_hzn_krovak_vector,
         {{3, 78.5 * kDeg}, {7, 30.29 * kDeg}, {10, 24.83 * kDeg}, {11, 49.5 * kDeg}, {12, 1}, {13, 1}},
         &bessel},
        {"krovak sphere", &qv_hzn_krovak_vector,
         {{3, 45 * kDeg}, {7, -30 * kDeg}, {11, 40 * kDeg}, {12, 1}, {13, 1}}, &hxtest::kSpherePair},
        {"krovak polar", &qv_hzn_krovak_vector, {{3, 45 * kDeg}, {12, 1}, {13, 1}}, &bessel},
        {"plate carree", &qv_hzn_plate_carree_vector, {}, &wgs},
        {"cylindrical equal area", &qv_hzn_cylindrical_eqarea_vector, {{3, 0.5}}, &wgs},
        {"miller auxiliary", &qv_hzn_miller_cylindrical_auxs_vector, {{12, 2}}, &wgs},
    };
    // Each row gives three calls and each extent one, so 13 rows and 3 extents make 42 calls. They
    // are only gathered here and run in the sweep below.
    for (const Row &r : rows) {
      for (const qv_hzn_horizon_fn fn : {r.v->horizon_gcs, r.v->horizon_pcs}) {
        // Capturing by value copies the whole Row and the function pointer, so the closure does
        // not depend on the loop variables when it runs later.
        calls.push_back({std::string(r.name) + (fn == r.v->horizon_gcs ? " gcs" : " pcs"), [=] {
                           // The array is filled afresh on each run because a sweep repeats the
                           // call and a routine may write to its parameters: the conic outlines
                           // reset the central meridian to 0.
                           double parms[16] = {};
                           parms[5] = 1;
                           for (const auto &[k, value] : r.set) parms[k] = value;
                           return made(fn(r.pair, parms));
                         }});
      }
      calls.push_back({std::string(r.name) + " defaults", [=] {
                         qv_parameter *slots[16] = {};
                         const int n = r.v->dflts(slots);
                         // Counting the filled slots and deleting them in one pass leaves nothing
                         // behind on a failed run either. There the count and the filled slots
                         // should both be 0, and the closure answers false.
                         int seen = 0;
                         for (qv_parameter *p : slots) {
                           seen += p != nullptr;
                           qv_parameter_del(p);
                         }
                         EXPECT_EQ(n, seen) << r.name << ": the count is of parameters made";
                         return n > 0 && n == seen && slots[0] != nullptr;
                       }});
    }
    // The extents on a clone, with the constants loaded where they need them.
    struct Extent {
      const char *projection;
      const qv_hzn_vector *v;
      // In degrees, unlike the radians of Row, because they go into the text.
      double sp1, sp2;
    };
    for (const Extent &e : {Extent{"Lambert_Conformal_Conic", &qv_hzn_lambert_conformal_conic_vector, 33, 45},
                            Extent{"Equidistant_Conic", &qv_hzn_equidistant_conic_vector, 20, 60},
                            Extent{"Ney_Modified_Conic", &qv_hzn_ney_vector, 71, 89}}) {
      keep.push_back(hxtest::read_cs(conic_text(e.projection, e.sp1, e.sp2)));
      ASSERT_NE(keep.back(), nullptr) << e.projection;
      const qv_projcs *pcs = hxtest::as_projcs(keep.back());
      const qv_hzn_pcsminmax_fn fn = e.v->pcsminmax;
      // Captures copies of the two pointers and not e, whose list is gone once the loop ends.
      calls.push_back({std::string(e.projection) + " extent", [pcs, fn] {
                         double min[2], max[2];
                         return fn(pcs, min, max) == 1;
                       }});
    }
    // Sums the failed runs over all calls. With 42 calls the total has to reach at least 42.
    size_t failed_calls = 0;
    for (const Call &c : calls) {
      failed_calls += hxtest::sweep_allocations(c.what, c.run);
    }
    // Every call allocates, so each failed at least once before it succeeded.
    EXPECT_GE(failed_calls, calls.size());
    std::printf("%zu calls, %zu failed under the sweep\n", calls.size(), failed_calls);
  }
  EXPECT_EQ(QvMemoryCount::live(), 0);
}

}  // namespace
