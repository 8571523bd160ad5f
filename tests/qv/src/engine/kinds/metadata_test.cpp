// Metadata construction, accessors, equality and clone.
#include <gtest/gtest.h>

#include <numbers>

#include "qv_metadata.h"

namespace {

const qv_gcs_extent kWorld{-180, -90, 180, 90, 0, std::numbers::pi / 180};

TEST(Metadata, ConstructorChecks) {
  EXPECT_EQ(qv_metadata_new("x", nullptr, 999, 1262), nullptr);
  EXPECT_EQ(qv_metadata_new("x", &kWorld, -1, 1262), nullptr);
  qv_metadata *m = qv_metadata_new("x", &kWorld, 0, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(qv_metadata_type(m), QV_TYPE_METADATA);
  qv_metadata_del(m);
}

TEST(Metadata, AccessorsAndDefaults) {
  qv_metadata *m = qv_metadata_new("x", &kWorld, 2.5, 1262);
  EXPECT_EQ(qv_metadata_accuracy(m), 2.5);
  EXPECT_EQ(qv_metadata_areacode(m), 1262);
  qv_gcs_extent copy;
  EXPECT_EQ(qv_metadata_gcs_extent(m, &copy), &copy);
  EXPECT_EQ(qv_gcs_extent_eq(&copy, &kWorld), 1);
  ASSERT_NE(qv_metadata_gcs_extent_ptr(m), nullptr);
  qv_metadata_gcs_extent_ptr(m)->xmin = -170;  // the object's own box
  EXPECT_EQ(qv_metadata_gcs_extent(m, &copy)->xmin, -170);
  qv_metadata_del(m);

  EXPECT_EQ(qv_metadata_accuracy(nullptr), 999.0);
  EXPECT_EQ(qv_metadata_areacode(nullptr), 0);
  EXPECT_EQ(qv_metadata_gcs_extent_ptr(nullptr), nullptr);
  qv_gcs_extent junk{1, 2, 3, 4, 5, 6};
  qv_metadata_gcs_extent(nullptr, &junk);
  EXPECT_EQ(junk.xmin, 0);
  EXPECT_EQ(junk.unit_factor, 0);
}

TEST(Metadata, EqualityIgnoresCodeAndAuthority) {
  qv_metadata *a = qv_metadata_new("Area", &kWorld, 999, 1262);
  qv_metadata *b = qv_metadata_clone(a);
  qv_metadata_code_set(b, 1262, 3, "EPSG", "10");
  EXPECT_EQ(qv_metadata_eq(a, b), 1);
  EXPECT_EQ(qv_metadata_code(b), 1262);
  qv_gcs_extent other = kWorld;
  other.xmax = 179;
  qv_metadata *c = qv_metadata_new("Area", &other, 999, 1262);
  qv_metadata *d = qv_metadata_new("Area", &kWorld, 999, 1263);
  qv_metadata *e = qv_metadata_new("Area", &kWorld, 998, 1262);
  EXPECT_EQ(qv_metadata_eq(a, c), 0);
  EXPECT_EQ(qv_metadata_eq(a, d), 0);
  EXPECT_EQ(qv_metadata_eq(a, e), 0);
  for (auto *m : {a, b, c, d, e}) qv_metadata_del(m);
}

}  // namespace
