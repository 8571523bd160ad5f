// The oblique Mercator horizons under failed allocations: every routine of
// the Hotine, rectified skew and Laborde vectors, run with its nth
// allocation failing until it succeeds, leaves nothing behind (the working
// rings of the capsule and the constants of the projected copy included).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "allocation_sweep.h"
#include "qv_horizon.h"
#include "qv_parameter.h"
#include "qv_pcsinfo.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

using hxtest::QvMemoryCount;
constexpr double kDeg = M_PI / 180;

using hxtest::made;

// The hooks must be in place before the first sweep, so a failed install() ends the test at once.
// Each lambda may be called many times, once per failing allocation, so it fills its own slot
// array afresh and answers true only when the routine delivered.
TEST(ObliqueHorizonMemory, EveryFailedAllocationLeavesNothing) {
  ASSERT_TRUE(QvMemoryCount::install()) << "run one test per process";
  {
    const qv_spheroid_pair &wgs = hxtest::kWgs84Pair;
    struct Row {
      const char *name;
      const qv_hzn_vector *v;
      double lonc, latc, az;
    };
    // Degrees here, radians once they reach the slots. The band row has its centre on the equator
    // and azimuth 90, so its central line is the equator itself.
    const Row rows[] = {{"hotine capsule", &qv_hzn_hotine_azimuth_center_vector, 10, 45, 30},
                        {"hotine band", &qv_hzn_hotine_azimuth_natorigin_vector, 0, 0, 90},
                        {"rso", &qv_hzn_rso_center_vector, 115, 4, 53.3158},
                        {"laborde", &qv_hzn_laborde_vector, 46.44, -18.9, 18.9},
                        {"laborde polar", &qv_hzn_laborde_vector, 20, 50, 0}};
    for (const Row &r : rows) {
      for (bool geographic : {true, false}) {
        hxtest::sweep_allocations(std::string(r.name) + (geographic ? " gcs" : " pcs"), [&] {
          double p[16] = {};
          p[5] = 1;
          // The angle goes into slots 7 and 14 alike, so that one lambda can serve every row of
          // the table.
          p[7] = r.az * kDeg;
          p[10] = r.lonc * kDeg;
          p[11] = r.latc * kDeg;
          p[14] = r.az * kDeg;
          return made(geographic ? r.v->horizon_gcs(&wgs, p) : r.v->horizon_pcs(&wgs, p));
        });
      }
    }
    hxtest::sweep_allocations("hotine two-point pcs", [&] {
      double p[16] = {};
      p[5] = 1;
      // Slots 3 and 4 take the latitudes of the two points and 8 and 9 their longitudes, as in the
      // two-point equidistant sweep below: (-10, 30) and (20, 50), with the centre at latitude 40.
      p[3] = 30 * kDeg, p[4] = 50 * kDeg, p[8] = -10 * kDeg, p[9] = 20 * kDeg, p[11] = 40 * kDeg;
      return made(qv_hzn_hotine_two_point_center_vector.horizon_pcs(&wgs, p));
    });
    struct Pair {
      const char *name;
      double lon1, lat1, lon2, lat2;
    };
    // The third pair lies on opposite meridians, so the shortest line between its points runs over
    // the north pole and is 180 - 10 - 20 = 150 degrees long. The second has a point at the pole
    // itself, where longitude is arbitrary.
    for (const Pair &t : {Pair{"tpeqd band", 10, 20, 60, 50}, Pair{"tpeqd pole", 0, 90, 30, 10},
                          Pair{"tpeqd opposite", 0, 10, 180, 20}, Pair{"tpeqd pass", 0, 10, 170, 5}}) {
      for (bool geographic : {true, false}) {
        hxtest::sweep_allocations(std::string(t.name) + (geographic ? " gcs" : " pcs"), [&] {
          double p[16] = {};
          p[8] = t.lon1 * kDeg, p[3] = t.lat1 * kDeg, p[9] = t.lon2 * kDeg, p[4] = t.lat2 * kDeg;
          const qv_hzn_vector &v = qv_hzn_two_point_equidistant_vector;
          return made(geographic ? v.horizon_gcs(&wgs, p) : v.horizon_pcs(&wgs, p));
        });
      }
    }
    // Read once, outside the sweep, so that the allocations of the parser are not among those made
    // to fail.
    const auto cs = hxtest::read_cs(
        "PROJCS[\"H\",GEOGCS[\"G\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
        "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
        "PROJECTION[\"Hotine_Oblique_Mercator_Azimuth_Center\"],PARAMETER[\"False_Easting\",0.0],"
        "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Scale_Factor\",1.0],"
        "PARAMETER[\"Azimuth\",30.0],PARAMETER[\"Longitude_Of_Center\",10.0],"
        "PARAMETER[\"Latitude_Of_Center\",45.0],UNIT[\"Meter\",1.0]]");
    ASSERT_NE(cs, nullptr);
    const qv_projcs *pcs = hxtest::as_projcs(cs);
    hxtest::sweep_allocations("hotine info", [&] {
      double p[16] = {};
      p[5] = 1, p[7] = 30 * kDeg, p[10] = 10 * kDeg, p[11] = 45 * kDeg;
      qv_pcsinfo info = {};
      // Here 0 means success, unlike the horizon routines, which answer with a pointer.
      return qv_hzn_hotine_azimuth_center_vector.info(&info, pcs, &wgs, kDeg, p) == 0;
    });
  }
}

}  // namespace
