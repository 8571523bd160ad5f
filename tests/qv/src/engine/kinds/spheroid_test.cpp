// Spheroid constructor, accessors and the quarter-meridian equality.
#include <gtest/gtest.h>

#include <cmath>

#include "qv_spheroid.h"

namespace {

constexpr double kWgs84F = 1 / 298.257223563;

TEST(Spheroid, AccessorsAndDefaults) {
  qv_spheroid *s = qv_spheroid_new("WGS_1984", 6378137.0, kWgs84F);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(qv_spheroid_axis(s), 6378137.0);
  EXPECT_EQ(qv_spheroid_flattening(s), kWgs84F);
  EXPECT_DOUBLE_EQ(qv_spheroid_esquared(s), 0.0066943799901413165);   // GRS 80 / WGS 84 e^2
  EXPECT_NEAR(qv_spheroid_semiminor_axis(s), 6356752.314245179, 1e-8);  // published b of WGS 84
  EXPECT_EQ(qv_spheroid_type(s), QV_TYPE_SPHEROID);
  qv_spheroid_del(s);
  EXPECT_EQ(qv_spheroid_axis(nullptr), 1.0);
  EXPECT_EQ(qv_spheroid_flattening(nullptr), 0.0);
  EXPECT_EQ(qv_spheroid_esquared(nullptr), 0.0);
  EXPECT_EQ(qv_spheroid_semiminor_axis(nullptr), 1.0);
}

TEST(Spheroid, RefusedArguments) {
  struct Case {
    double axis, f;
  } refused[] = {{0, 0.003}, {-1, 0.003}, {NAN, 0.003}, {6378137, -0.1}, {6378137, 1.5},
                 // f = 1 would give e^2 = 1 and a semi-minor axis of 0.
                 {6378137, 1.0}, {6378137, NAN}};
  for (const Case &c : refused) EXPECT_EQ(qv_spheroid_new("X", c.axis, c.f), nullptr) << c.axis << " " << c.f;
  qv_spheroid *sphere = qv_spheroid_new("Sphere", 6371000, 0);
  EXPECT_NE(sphere, nullptr);
  EXPECT_EQ(qv_spheroid_semiminor_axis(sphere), 6371000.0);
  qv_spheroid_del(sphere);
}

TEST(Spheroid, EqualityByQuarterMeridian) {
  struct Case {
    const char *name2;
    double axis2, f2;
    int equal;
  } cases[] = {
      {"WGS_1984", 6378137, kWgs84F, 1},
      {"wgs 1984", 6378137, kWgs84F, 1},
      {"WGS_1984", 6378137, kWgs84F + 1e-13, 1},  // quarter meridians ~5e-7 m apart
      {"WGS_1984", 6378137, kWgs84F + 1e-12, 0},  // ~5e-6 m apart
      {"WGS_1984", 6378137.001, kWgs84F, 0},
      {"GRS_1980", 6378137, kWgs84F, 0},
  };
  qv_spheroid *a = qv_spheroid_new("WGS_1984", 6378137, kWgs84F);
  for (const Case &c : cases) {
    qv_spheroid *b = qv_spheroid_new(c.name2, c.axis2, c.f2);
    EXPECT_EQ(qv_spheroid_eq(a, b), c.equal) << c.name2 << " " << c.f2;
    EXPECT_EQ(qv_spheroid_eq(b, a), c.equal);
    qv_spheroid_del(b);
  }
  EXPECT_EQ(qv_spheroid_eq(a, nullptr), 0);
  qv_spheroid_del(a);
}

TEST(Spheroid, CloneKeepsIdentity) {
  qv_spheroid *a = qv_spheroid_new("Clarke_1866", 6378206.4, 1 / 294.9786982);
  qv_spheroid_code_set(a, 7008, 1, "EPSG", nullptr);
  qv_spheroid_status_set(a, QV_STATUS_CODE);
  qv_spheroid *b = qv_spheroid_clone(a);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(qv_spheroid_eq(a, b), 1);
  EXPECT_EQ(qv_spheroid_code(b), 7008);
  EXPECT_EQ(qv_spheroid_dbid(b), 1);
  EXPECT_EQ(qv_spheroid_status(b), QV_STATUS_CODE);
  qv_spheroid_del(a);
  EXPECT_EQ(qv_spheroid_axis(b), 6378206.4);
  qv_spheroid_del(b);
}

}  // namespace
