// The cut strips of the interrupted world maps through the drivers: a point
// 1e-7 rad inside a Goode sliver or a Berghaus cut is outside the valid
// area, one beside the strip inside, also on the copy of a cut that lies
// past the antimeridian.
#include <gtest/gtest.h>

#include <string>

#include "qv_horizon.h"
#include "qv_spheroid_measures.h"
#include "tests/qv/src/engine/horizons/cap_checks.h"
#include "tests/qv/src/engine/projections/projection_test_support.h"

namespace {

constexpr double kRadToDeg = 180.0 / M_PI;

TEST(WorldHorizonBoundary, PointsInACutAreOutside) {
  struct Case {
    const char *what;
    std::string text;
    double lon, lat;  // degrees, on the cut's centre line
    double beside;    // radians off the centre line to be inside
  };
  using hxtest::pcs_text;
  const Case cases[] = {
      {"goode 1, northern cut", pcs_text("Goode_Homolosine", 6378137, 0, {{"Central_Meridian", 0}, {"Option", 1}}), -40, 30, 1e-5},
      {"goode 1, southern cut", pcs_text("Goode_Homolosine", 6378137, 0, {{"Central_Meridian", 0}, {"Option", 1}}), 80, -30, 1e-5},
      {"goode 2, cut past 180", pcs_text("Goode_Homolosine", 6378137, 0, {{"Central_Meridian", 170}, {"Option", 2}}), -130, 30, 1e-5},
      {"berghaus north pole", pcs_text("Berghaus_Star", 6378137, 0, {{"Central_Meridian", 10}, {"Latitude_Of_Origin", 90}, {"XY_Plane_Rotation", 0}}), 46, -30, 1e-5},
      {"berghaus south pole", pcs_text("Berghaus_Star", 6378137, 0, {{"Central_Meridian", 0}, {"Latitude_Of_Origin", -90}, {"XY_Plane_Rotation", 0}}), 72, 30, 1e-5},
      // The oblique strips are 1e-5 R either side of the geodesic.
      {"berghaus 40, part 0", pcs_text("Berghaus_Star", 6378137, 0, {{"Central_Meridian", 10}, {"Latitude_Of_Origin", 40}, {"XY_Plane_Rotation", 0}}), -170, 0, 5e-5},
      {"berghaus 40, part 0 at 190", pcs_text("Berghaus_Star", 6378137, 0, {{"Central_Meridian", 10}, {"Latitude_Of_Origin", 40}, {"XY_Plane_Rotation", 0}}), 190, 0, 5e-5},
  };
  for (const Case &c : cases) {
    const auto cs = hxtest::read_cs(c.text);
    ASSERT_NE(cs, nullptr) << c.what;
    const double in = 1e-7 * kRadToDeg, out = c.beside * kRadToDeg;
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), nullptr, QV_COORD_GEOGRAPHIC, c.lon + in, c.lat),
              QV_POINT_OUTSIDE)
        << c.what;
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), nullptr, QV_COORD_GEOGRAPHIC, c.lon - in, c.lat),
              QV_POINT_OUTSIDE)
        << c.what;
    EXPECT_EQ(qv_point_to_horizon_relation(cs.get(), nullptr, QV_COORD_GEOGRAPHIC, c.lon + out, c.lat),
              QV_POINT_INSIDE)
        << c.what;
  }
}

}  // namespace
