// Prime meridian constructor, accessor, equality and clone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "qv_err.h"
#include "qv_primem.h"

namespace {

TEST(Primem, LongitudeRange) {
  // Both limits are inclusive. NaN needs its own row: it compares false with either limit, so a
  // test for "below -180 or above 180" alone would let it through.
  struct Case {
    double longitude;
    bool built;
  } cases[] = {{0, true},     {2.33722917, true}, {-180, true}, {180, true}, {180.0000001, false},
               {-181, false}, {NAN, false}};
  for (const Case &c : cases) {
    qv_primem *p = qv_primem_new("Paris", c.longitude);
    EXPECT_EQ(p != nullptr, c.built) << c.longitude;
    if (p) {
      EXPECT_EQ(qv_primem_longitude(p), c.longitude);
    }
    qv_primem_del(p);
  }
  // A null object reads as 0.0, the same as a real meridian at longitude 0, so the value alone
  // cannot tell them apart.
  EXPECT_EQ(qv_primem_longitude(nullptr), 0.0);
}

TEST(Primem, EqualityCloneAndLongName) {
  // Both long names are cut to the same 79 characters, so the step of 1e-8 in the longitude is all
  // that separates a from c.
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

TEST(PrimemText, ReadWriteAndErrors) {
  qv_primem *p = qv_primem_from_string("PRIMEM[\"Paris\",2.33722917]");
  ASSERT_NE(p, nullptr);
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_STREQ(qv_primem_to_string(p, buf), "PRIMEM[\"Paris\",2.33722917]");
  qv_primem_del(p);
  struct Case {
    const char *text;
    int code;
    const char *message;
  } cases[] = {
      {"PRIMEM[\"Paris\",180.0000001]", 419,
       "Longitude in WKT string is < -180 or > 180: 180.0000001"},
      {"PRIMEM[\"Paris\"]", 459, "Insufficient tokens in WKT string"},
      {"PRIMEM[Paris[0],1]", 449, "Missing longitude value in WKT string"},
  };
  // A failed read returns null and gives the reason in the record; the range message repeats the
  // number as it stood in the text.
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_primem_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_STREQ(err.message, c.message) << c.text;
  }
  // The range rule is the same for both ways in, but the constructor reports 301 and the reader
  // 419.
  qv_err err{};
  EXPECT_EQ(qv_primem_new_errext("X", -190, &err), nullptr);
  EXPECT_EQ(err.code, 301);
  EXPECT_STREQ(err.message, "Longitude argument is < -180 or > 180: -190.0");
}

}  // namespace
