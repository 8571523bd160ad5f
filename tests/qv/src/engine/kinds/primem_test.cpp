// Prime meridian constructor, accessor, equality and clone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qv_primem.h"

namespace {

TEST(Primem, LongitudeRange) {
  struct Case {
    double longitude;
    bool built;
  } cases[] = {{0, true}, {2.33722917, true}, {-180, true}, {180, true},
               {180.0000001, false}, {-181, false}, {NAN, false}};
  for (const Case &c : cases) {
    qv_primem *p = qv_primem_new("Paris", c.longitude);
    EXPECT_EQ(p != nullptr, c.built) << c.longitude;
    if (p) {
      EXPECT_EQ(qv_primem_longitude(p), c.longitude);
    }
    qv_primem_del(p);
  }
  EXPECT_EQ(qv_primem_longitude(nullptr), 0.0);
}

TEST(Primem, EqualityCloneAndLongName) {
  std::string long_name(100, 'P');
  qv_primem *a = qv_primem_new(long_name.c_str(), 2.33722917);
  char name[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_primem_name(a, name)), std::string(79, 'P'));
  qv_primem *b = qv_primem_clone(a);
  qv_primem *c = qv_primem_new(long_name.c_str(), 2.33722918);
  EXPECT_EQ(qv_primem_eq(a, b), 1);
  EXPECT_EQ(qv_primem_eq(a, c), 0);
  for (auto *p : {a, b, c}) qv_primem_del(p);
}

}  // namespace
