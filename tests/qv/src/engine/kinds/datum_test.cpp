// Datum construction with ownership of its spheroid, equality and clone.
#include <gtest/gtest.h>

#include "qv_datum.h"
#include "qv_primem.h"

namespace {

TEST(Datum, AdoptsItsSpheroidOnSuccessOnly) {
  qv_spheroid *s = qv_spheroid_new("WGS_1984", 6378137, 1 / 298.257223563);
  qv_datum *d = qv_datum_new("D_WGS_1984", s);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(qv_datum_spheroid(d), s);
  EXPECT_EQ(qv_datum_new("D_X", nullptr), nullptr);
  qv_primem *not_a_spheroid = qv_primem_new("Greenwich", 0);
  EXPECT_EQ(qv_datum_new("D_X", reinterpret_cast<qv_spheroid *>(not_a_spheroid)), nullptr);
  qv_primem_del(not_a_spheroid);
  EXPECT_EQ(qv_spheroid_p(s), 1);
  qv_datum_del(d);  // deletes the spheroid too (ASan would report a leak otherwise)
  EXPECT_EQ(qv_datum_spheroid(nullptr), nullptr);
}

TEST(Datum, EqualityComparesSpheroidsByName) {
  qv_datum *a = qv_datum_new("D_WGS_1984", qv_spheroid_new("WGS_1984", 6378137, 1 / 298.257223563));
  qv_datum *b = qv_datum_new("d wgs 1984", qv_spheroid_new("wgs_1984", 6378137, 1 / 298.257223563));
  qv_datum *c = qv_datum_new("D_WGS_1984", qv_spheroid_new("Other", 6378137, 1 / 298.257223563));
  qv_datum *k = qv_datum_clone(a);
  EXPECT_EQ(qv_datum_eq(a, b), 1);
  EXPECT_EQ(qv_datum_eq(a, c), 0);
  EXPECT_EQ(qv_datum_eq(a, k), 1);
  EXPECT_NE(qv_datum_spheroid(k), qv_datum_spheroid(a));
  for (auto *d : {a, b, c, k}) qv_datum_del(d);
}

}  // namespace
