// New_Zealand_Map_Grid: the origin both ways exactly, values that PROJ's
// nzmg gives (cs2cs on the International figure), the grid's own text
// through the drivers, the longitude reduction and the inverse's round trip
// over the whole of the 20-degree horizon.
#include <gtest/gtest.h>

#include <cmath>

#include "projection_test_support.h"
#include "qv_geodesic.h"
#include "qv_vectors.h"

namespace {

using hxtest::radians;

const qv_prj_vector &kNzmg = qv_prj_new_zealand_map_grid_vector;
constexpr qv_spheroid_pair kInternational{6378388.0, 0.0067226700223332915};

hxtest::parms::array origin() {
  return hxtest::parms{.lambda0 = radians(173), .phi0 = radians(-41)}.slots();
}

TEST(NewZealandMapGrid, OriginBothWaysExactly) {
  auto p = origin();
  double xy[1][2] = {{radians(173), radians(-41)}};
  ASSERT_EQ(kNzmg.fwd(&kInternational, p.values, 1, xy, nullptr, nullptr), 1);
  EXPECT_EQ(xy[0][0], 0.0);
  EXPECT_EQ(xy[0][1], 0.0);
  ASSERT_EQ(kNzmg.inv(&kInternational, p.values, 1, xy, nullptr, nullptr), 1);
  EXPECT_EQ(xy[0][0], radians(173));
  EXPECT_EQ(xy[0][1], radians(-41));
}

TEST(NewZealandMapGrid, PeerValuesAndLongitudeReduction) {
  auto p = origin();
  // 0.1 rad north of the origin and (175 E, 42 S); PROJ's nzmg less its
  // false origin (2510000, 6023150).
  double xy[3][2] = {{radians(173), radians(-41) + 0.1},
                     {radians(175), radians(-42)},
                     {radians(175) + 2 * M_PI, radians(-42)}};
  ASSERT_EQ(kNzmg.fwd(&kInternational, p.values, 3, xy, nullptr, nullptr), 3);
  EXPECT_NEAR(xy[0][0], 800.3934947, 1e-6);
  EXPECT_NEAR(xy[0][1], 636168.6856226, 1e-6);
  EXPECT_NEAR(xy[1][0], 165700.372757, 1e-6);
  EXPECT_NEAR(xy[1][1], -112966.442045, 1e-6);
  EXPECT_NEAR(xy[2][0], xy[1][0], 1e-6);
  EXPECT_NEAR(xy[2][1], xy[1][1], 1e-6);
}

TEST(NewZealandMapGrid, GridTextThroughTheDrivers) {
  hxtest::coordsys_ptr cs = hxtest::read_cs(
      "PROJCS[\"NZGD_1949_New_Zealand_Map_Grid\",GEOGCS[\"GCS_New_Zealand_1949\","
      "DATUM[\"D_New_Zealand_1949\",SPHEROID[\"International_1924\",6378388.0,297.0]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"New_Zealand_Map_Grid\"],PARAMETER[\"False_Easting\",2510000.0],"
      "PARAMETER[\"False_Northing\",6023150.0],PARAMETER[\"Longitude_Of_Origin\",173.0],"
      "PARAMETER[\"Latitude_Of_Origin\",-41.0],UNIT[\"Meter\",1.0]]");
  ASSERT_TRUE(qv_projcs_p(cs.get()));
  double xy[1][2] = {{175.0, -42.0}};
  ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], 2675700.372757, 1e-5);
  EXPECT_NEAR(xy[0][1], 5910183.557955, 1e-5);
  // Two Newton steps: 1e-10 rad is the grid's promise.
  ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1);
  EXPECT_NEAR(xy[0][0], 175.0, 1e-10 / hxtest::kDegree);
  EXPECT_NEAR(xy[0][1], -42.0, 1e-10 / hxtest::kDegree);
}

// The published inverse estimates drift from the forward's inverse past 7
// degrees (2.4e-3 degrees at 18, and 5 degrees along its edge); refined by
// Newton on the forward's own polynomial and series the inverse comes back
// within 1e-9 degrees (here 1e-13) on circles out to 1e-7 rad inside the
// horizon's 20 degrees, whatever a is.
TEST(NewZealandMapGrid, InverseOfTheForwardOverTheHorizon) {
  auto p = origin();
  for (const qv_spheroid_pair &pair : {kInternational, hxtest::kSpherePair, {1.0, 0.0}}) {
    double worst = 0;
    for (const double radius : {0.1, 3.0, 7.0, 12.0, 16.0, 19.0, 20.0 - 1e-7 / hxtest::kDegree})
      for (int az = 0; az < 360; az += 5) {
        double lam = 0, phi = 0;
        qv_geodesic_coordinate(1.0, 0.0, radians(173), radians(-41), radians(radius),
                               radians(az), &lam, &phi);
        double xy[1][2] = {{lam, phi}};
        kNzmg.fwd(&pair, p.values, 1, xy, nullptr, nullptr);
        kNzmg.inv(&pair, p.values, 1, xy, nullptr, nullptr);
        worst = std::max({worst, std::fabs(std::remainder(xy[0][0] - lam, 2 * M_PI)),
                          std::fabs(xy[0][1] - phi)});
      }
    EXPECT_LE(worst, 1e-13) << pair.a;
  }
}

}  // namespace
