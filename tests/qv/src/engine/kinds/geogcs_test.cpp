// Geographic coordinate system: construction and ownership of its
// children, equality, clone and the unit-changing clone.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "qv_geogcs.h"

namespace {

constexpr double kPi = std::numbers::pi;

qv_datum *wgs84_datum(const char *name = "D_WGS_1984") {
  return qv_datum_new(name, qv_spheroid_new("WGS_1984", 6378137, 1 / 298.257223563));
}

qv_geogcs *wgs84(const char *name = "GCS_WGS_1984", double unit = kPi / 180) {
  return qv_geogcs_new(name, wgs84_datum(), qv_primem_new("Greenwich", 0),
                       qv_angunit_new(unit == kPi / 180 ? "Degree" : "Grad", unit));
}

TEST(Geogcs, ChildrenAndAccessors) {
  qv_geogcs *g = wgs84();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qv_geogcs_type(g), QV_TYPE_GEOGCS);
  EXPECT_EQ(qv_angunit_factor(qv_geogcs_unit(g)), kPi / 180);
  EXPECT_EQ(qv_primem_longitude(qv_geogcs_primem(g)), 0.0);
  EXPECT_EQ(qv_spheroid_axis(qv_datum_spheroid(qv_geogcs_datum(g))), 6378137.0);
  EXPECT_EQ(qv_geogcs_metadata(g), nullptr);
  qv_geogcs_del(g);
  EXPECT_EQ(qv_geogcs_datum(nullptr), nullptr);
  EXPECT_EQ(qv_geogcs_unit(nullptr), nullptr);
}

TEST(Geogcs, FailedConstructorLeavesChildrenToTheCaller) {
  qv_datum *d = wgs84_datum();
  qv_angunit *u = qv_angunit_new("Degree", kPi / 180);
  // Valid datum, missing prime meridian, and a linear unit where an angular one belongs.
  qv_linunit *wrong = qv_linunit_new("Meter", 1);
  EXPECT_EQ(qv_geogcs_new("G", d, nullptr, wrong), nullptr);
  EXPECT_EQ(qv_geogcs_new("G", d, qv_geogcs_primem(nullptr), u), nullptr);
  EXPECT_EQ(qv_datum_p(d), 1);
  EXPECT_EQ(qv_angunit_p(u), 1);
  qv_datum_del(d);
  qv_angunit_del(u);
  qv_linunit_del(wrong);
}

TEST(Geogcs, LongNameIsCut) {
  std::string long_name(100, 'G');
  qv_geogcs *g = wgs84(long_name.c_str());
  char name[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_geogcs_name(g, name)), std::string(79, 'G'));
  qv_geogcs_del(g);
}

TEST(Geogcs, Equality) {
  qv_geogcs *a = wgs84();
  qv_geogcs *b = wgs84("gcs wgs 1984");
  qv_geogcs_code_set(b, 4326, 0, "EPSG", nullptr);
  qv_geogcs_status_set(b, QV_STATUS_CODE);
  qv_geogcs *grad = wgs84("GCS_WGS_1984", kPi / 200);
  qv_geogcs *other_datum =
      qv_geogcs_new("GCS_WGS_1984", wgs84_datum("D_Other"), qv_primem_new("Greenwich", 0), qv_angunit_new("Degree", kPi / 180));
  qv_geogcs *paris = qv_geogcs_new("GCS_WGS_1984", wgs84_datum(), qv_primem_new("Greenwich", 2.33722917),
                                   qv_angunit_new("Degree", kPi / 180));
  EXPECT_EQ(qv_geogcs_eq(a, b), 1);
  EXPECT_EQ(qv_geogcs_eq(a, grad), 0);
  EXPECT_EQ(qv_geogcs_eq(a, other_datum), 0);
  EXPECT_EQ(qv_geogcs_eq(a, paris), 0);
  for (auto *g : {a, b, grad, other_datum, paris}) qv_geogcs_del(g);
}

TEST(Geogcs, CloneIsDeepWithMetadata) {
  qv_geogcs *a = wgs84();
  qv_gcs_extent world{-180, -90, 180, 90, 0, kPi / 180};
  qv_geogcs_metadata_set(a, qv_metadata_new("World", &world, 999, 1262));
  qv_geogcs_code_set(a, 4326, 0, "EPSG", "9.8");
  qv_geogcs_status_set(a, QV_STATUS_STRING);
  qv_geogcs *b = qv_geogcs_clone(a);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(qv_geogcs_eq(a, b), 1);
  EXPECT_NE(qv_geogcs_datum(a), qv_geogcs_datum(b));
  EXPECT_EQ(qv_geogcs_code(b), 4326);
  EXPECT_EQ(qv_geogcs_status(b), QV_STATUS_STRING);
  qv_geogcs_metadata_set(b, nullptr);  // deletes the stored one
  EXPECT_EQ(qv_geogcs_metadata(b), nullptr);
  qv_geogcs_del(a);
  qv_geogcs_del(b);
}

TEST(Geogcs, CloneAlterUnits) {
  qv_geogcs *a = wgs84();
  qv_geogcs_code_set(a, 4326, 0, "EPSG", nullptr);
  qv_geogcs_status_set(a, QV_STATUS_STRING);
  qv_angunit *grad = qv_angunit_new("Grad", kPi / 200);
  qv_geogcs *b = qv_geogcs_clone_alterunits(a, grad);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(qv_geogcs_unit(b), grad);  // a clone; the caller keeps its unit
  EXPECT_EQ(qv_angunit_factor(qv_geogcs_unit(b)), kPi / 200);
  EXPECT_EQ(qv_geogcs_code(b), -1);
  EXPECT_EQ(qv_geogcs_status(b), QV_STATUS_NEW);
  qv_geogcs *c = qv_geogcs_clone_alterunits(a, nullptr);
  EXPECT_EQ(qv_geogcs_code(c), 4326);
  EXPECT_EQ(qv_geogcs_eq(a, c), 1);
  EXPECT_EQ(qv_geogcs_clone_alterunits(nullptr, grad), nullptr);
  qv_angunit_del(grad);
  for (auto *g : {a, b, c}) qv_geogcs_del(g);
}

}  // namespace
