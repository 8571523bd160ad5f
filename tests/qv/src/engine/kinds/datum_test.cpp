// Datum construction with ownership of its spheroid, equality and clone.
#include <gtest/gtest.h>

#include <string>

#include "qv_datum.h"
#include "qv_err.h"
#include "qv_primem.h"
#include "qv_wkt.h"

namespace {

// Checks a datum and the spheroid it owns, first built by constructor and then read from text. A
// successful constructor takes over the spheroid and a failed one leaves it with the caller, which
// decides what each test has to delete. The text tests cover error codes, the difference between
// reading with and without an error record, and a datum name that changes on reading.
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

// Names match without regard to case and with blanks for underscores, so b equals a. Only the
// spheroid's name differs in c, and that is enough to make it unequal. The clone must hold a
// spheroid of its own, because all four datums are deleted at the end and a shared one would be
// freed twice.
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

// Returns a std::string copy, so the local buffer may go away; a failed write is reported as a
// test failure here.
std::string text_of(qv_datum *d) {
  char buf[QV_WKT_DEFAULT_SIZE];
  EXPECT_EQ(qv_datum_to_string_len(d, 0, sizeof buf, buf), 0);
  return buf;
}

TEST(DatumText, ReadWriteAndErrors) {
  const char *wgs84 = "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]";
  qv_datum *d = qv_datum_from_string(wgs84);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(text_of(d), wgs84);
  EXPECT_EQ(qv_spheroid_status(qv_datum_spheroid(d)), QV_STATUS_STRING);
  qv_datum_del(d);
  // In order: no spheroid, two spheroids, a spheroid with a zero axis, two display names, and an
  // empty clause.
  struct Case {
    const char *text;
    int code;
  } cases[] = {
      {"DATUM[\"D_X\",AUTHORITY[\"EPSG\",6326]]", 442},  // the authority read is deleted (ASan)
      {"DATUM[\"D_X\",SPHEROID[\"A\",6378137,298],SPHEROID[\"B\",6378137,298]]", 415},
      {"DATUM[\"D_X\",SPHEROID[\"A\",0,298]]", 420},
      {"DATUM[\"D_X\",SPHEROID[\"A\",6378137,298],DISPNAME[\"a\"],DISPNAME[\"b\"]]", 470},
      {"DATUM[]", 459},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_datum_from_string_errext(c.text, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    // Reading without a record must fail on the same texts. The zero axis does so because no other
    // spheroid follows it; the next test adds one.
    EXPECT_EQ(qv_datum_from_string(c.text), nullptr) << c.text;
  }
}

// Without a record the bad spheroid A is passed over and B is taken, and the two do not count as a
// duplicate. With a record the reader stops at A and reports 420, so the same text gives a datum
// in one form and NULL in the other.
TEST(DatumText, UnreadableSpheroidCountsAsAbsentWithoutRecord) {
  const char *text = "DATUM[\"D_X\",SPHEROID[\"A\",0,298],SPHEROID[\"B\",6378137,298]]";
  qv_datum *d = qv_datum_from_string(text);
  ASSERT_NE(d, nullptr);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_spheroid_name(qv_datum_spheroid(d), name), "B");
  qv_datum_del(d);
  qv_err err{};
  EXPECT_EQ(qv_datum_from_string_errext(text, &err), nullptr);
  EXPECT_EQ(err.code, 420);
}

// The new name needs the datum name, the spheroid name and the axis together. Names match loosely,
// but an axis of 6378388.5 instead of 6378388 or a spheroid called Hayford keeps the name as read.
TEST(DatumText, HongKongSpecialCase) {
  struct Case {
    const char *text;
    const char *name;
  } cases[] = {
      {"DATUM[\"D_Hong_Kong_1963\",SPHEROID[\"International_1924\",6378388,297]]",
       "D_Hong_Kong_1963_67"},
      {"DATUM[\"d hong kong 1963\",SPHEROID[\"international 1924\",6378388.0,297.0]]",
       "D_Hong_Kong_1963_67"},
      {"DATUM[\"D_Hong_Kong_1963\",SPHEROID[\"International_1924\",6378388.5,297]]",
       "D_Hong_Kong_1963"},
      {"DATUM[\"D_Hong_Kong_1963\",SPHEROID[\"Hayford\",6378388,297]]", "D_Hong_Kong_1963"},
  };
  for (const Case &c : cases) {
    qv_datum *d = qv_datum_from_string(c.text);
    char name[QV_NAME_SIZE];
    EXPECT_STREQ(qv_datum_name(d, name), c.name) << c.text;
    qv_datum_del(d);
  }
  // The clause reader, which a geographic system's reader uses, keeps the name.
  qv_objstring_tokens tokens;
  ASSERT_EQ(qv_objstring_to_tokens(&tokens, cases[0].text, "datum"), 0);
  qv_datum *d = qv_datum_from_tokens(&tokens, nullptr, 0, nullptr, nullptr);
  char name[QV_NAME_SIZE];
  EXPECT_STREQ(qv_datum_name(d, name), "D_Hong_Kong_1963");
  qv_datum_del(d);
}

TEST(DatumText, ConstructorReport) {
  qv_err err{};
  EXPECT_EQ(qv_datum_new_errext("D_X", nullptr, &err), nullptr);
  // The spheroid is missing, and the record names the constructor that was called, not an inner
  // helper.
  EXPECT_EQ(err.code, 327);
  EXPECT_STREQ(err.function, "qv_datum_new_errext");
  EXPECT_STREQ(err.message, "Null or invalid spheroid object argument");
}

}  // namespace
