// Transverse_Mercator: Gauss_Kruger under its own code and name, one block
// serving both; EPSG grids end to end through the drivers (values from
// PROJ's cs2cs 9.1.1, the British grid with its rounded scale factor made
// exact by the reader); the convergence angle on a transverse Mercator
// system (GeographicLib's gamma).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "projection_test_support.h"
#include "qv_constants.h"
#include "qv_spheroid_measures.h"
#include "qv_vectors.h"
#include "tests/qv/src/engine/kinds/crs_texts.h"

namespace {

using hxtest::radians;

constexpr qv_spheroid_pair kWgs84{6378137.0, 0.0066943799901413165};

// Each projection builds a constants block from the same parameters. The blocks are compared byte
// for byte, then swapped between the two, so changing the layout or arithmetic of just one of them
// breaks the test.
TEST(TransverseMercator, IsGaussKrugerAndSharesItsBlock) {
  // Slots left unset stay zero; the angles go in as radians.
  double parms[QV_PARM_SLOTS] = {};
  parms[2] = radians(-2);
  parms[5] = 0.9996012717;
  parms[6] = radians(49);
  // An e2 of zero exercises the sphere, the second pair the ellipsoid.
  for (const qv_spheroid_pair &pair : {qv_spheroid_pair{6378137.0, 0.0}, kWgs84}) {
    qv_constants *from_tm = qv_constants_new(), *from_gk = qv_constants_new();
    const int count = qv_prj_transverse_mercator_vector.constants(from_tm, &pair, parms);
    ASSERT_EQ(qv_prj_gauss_kruger_vector.constants(from_gk, &pair, parms), count);
    // The counts were asserted equal first, so this length covers both blocks in full.
    EXPECT_EQ(std::memcmp(qv_constants_dvals(from_tm), qv_constants_dvals(from_gk),
                          sizeof(double) * static_cast<size_t>(count)),
              0);
    // One point lies east of the central meridian, one in the southern hemisphere, and one on the
    // meridian itself, a degree from the pole.
    const double points[3][2] = {
        {radians(1), radians(52)}, {radians(-5), radians(-10)}, {radians(-2), radians(89)}};
    double tm[3][2], gk[3][2], own[3][2];
    std::memcpy(tm, points, sizeof tm);
    std::memcpy(gk, points, sizeof gk);
    std::memcpy(own, points, sizeof own);
    // Each through the other's block, and one with none.
    ASSERT_EQ(qv_prj_transverse_mercator_vector.fwd(&pair, parms, 3, tm, nullptr,
                                                    qv_constants_dvals(from_gk)),
              3);
    ASSERT_EQ(
        qv_prj_gauss_kruger_vector.fwd(&pair, parms, 3, gk, nullptr, qv_constants_dvals(from_tm)),
        3);
    ASSERT_EQ(qv_prj_transverse_mercator_vector.fwd(&pair, parms, 3, own, nullptr, nullptr), 3);
    EXPECT_TRUE(hxtest::same_bits(tm, gk, 3));
    // A call without a block must reach the same bits as one given a block, not merely close
    // values.
    EXPECT_TRUE(hxtest::same_bits(tm, own, 3));
    // The forward results, already known to be bit-identical, are overwritten in place, so both
    // inverses start from the same input.
    qv_prj_transverse_mercator_vector.inv(&pair, parms, 3, tm, nullptr,
                                          qv_constants_dvals(from_gk));
    qv_prj_gauss_kruger_vector.inv(&pair, parms, 3, gk, nullptr, qv_constants_dvals(from_tm));
    EXPECT_TRUE(hxtest::same_bits(tm, gk, 3));
    qv_constants_del(from_tm);
    qv_constants_del(from_gk);
  }
}

// The false northing keeps southern y values positive: the case at 33.9 S lies about 3754112 m
// below the equator and comes out as 6245888.
constexpr const char kUtm34S[] =
    "PROJCS[\"WGS_1984_UTM_Zone_34S\"," HX_GCS_WGS84
    ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
    "PARAMETER[\"False_Northing\",10000000.0],PARAMETER[\"Central_Meridian\",21.0],"
    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]";

TEST(TransverseMercator, EpsgGridsThroughTheDriversWithin1mm) {
  struct Case {
    const char *what, *text;
    double lon, lat, x, y;
  };
  const Case cases[] = {
      {"EPSG:32631", kUtm31, 5, 52, 637294.365894, 5762926.812914},
      {"EPSG:32734", kUtm34S, 18.4, -33.9, 259583.221660, 6245888.045441},
      {"EPSG:27700", kBritishNationalGrid, 0.5, 50.5, 577274.983813, 69740.492267},
  };
  for (const Case &c : cases) {
    hxtest::coordsys_ptr cs = hxtest::read_cs(c.text);
    ASSERT_TRUE(qv_projcs_p(cs.get())) << c.what;
    double xy[1][2] = {{c.lon, c.lat}};
    // The drivers take and return degrees, unlike the projection vectors above, which work in
    // radians.
    ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1) << c.what;
    EXPECT_NEAR(xy[0][0], c.x, 1e-3) << c.what;
    EXPECT_NEAR(xy[0][1], c.y, 1e-3) << c.what;
    // The inverse starts from the computed coordinates, not the table's, so its tolerance in
    // degrees is independent of the 1 mm allowed above.
    ASSERT_EQ(qv_proj_to_geog(cs.get(), 1, xy), 1) << c.what;
    EXPECT_NEAR(xy[0][0], c.lon, 1e-12) << c.what;
    EXPECT_NEAR(xy[0][1], c.lat, 1e-12) << c.what;
  }
}

// WGS 84, k0 0.9996, central meridian 0: GeographicLib's gamma at 3E 45N
// is 2.1222997 degrees; on the central meridian the angle is 0.
TEST(TransverseMercator, ConvergenceAngle) {
  // The 21 characters replaced are the parameter name, its closing quote, the comma and 3.0. If
  // the text of kUtm31 changes and the search finds nothing, replace throws.
  hxtest::coordsys_ptr cs = hxtest::read_cs(std::string(kUtm31).replace(
      std::string(kUtm31).find("Central_Meridian\",3.0"), 21, "Central_Meridian\",0.0"));
  ASSERT_TRUE(qv_projcs_p(cs.get()));
  const double gamma = radians(2.1222997);
  // The reference has seven decimals of a degree, so its own rounding is at most about 9e-10 rad,
  // well inside the tolerance.
  EXPECT_NEAR(qv_convergence_angle(cs.get(), QV_COORD_GEOGRAPHIC, 3, 45, 1, 0, nullptr), gamma,
              1e-8);
  double xy[1][2] = {{3, 45}};
  ASSERT_EQ(qv_geog_to_proj(cs.get(), 1, xy), 1);
  // The same point given in metres must yield the same angle.
  EXPECT_NEAR(qv_convergence_angle(cs.get(), QV_COORD_PROJECTED, xy[0][0], xy[0][1], 0, 0, nullptr),
              gamma, 1e-8);
  for (double lat : {-60.0, 0.0, 30.0, 80.0}) {
    EXPECT_NEAR(qv_convergence_angle(cs.get(), QV_COORD_GEOGRAPHIC, 0, lat, 1, 0, nullptr), 0,
                1e-15)
        << lat;
    // An x of 500000 is the false easting, hence the central meridian; lat only spreads y here,
    // from -6000000 to 8000000 m.
    EXPECT_NEAR(
        qv_convergence_angle(cs.get(), QV_COORD_PROJECTED, 500000, lat * 1e5, 1, 0, nullptr), 0,
        1e-15)
        << lat;
  }
}

}  // namespace
