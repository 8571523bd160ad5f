// Kind, status and auxiliary-sphere lookups.
#include <gtest/gtest.h>

#include <string>

#include "qv_string.h"

namespace {

// Checks the lookups that turn object kinds, statuses and auxiliary-sphere codes into words and
// back. Each test feeds fixed values to the lookup functions. The first two also walk the
// library's own tables, qv_name_types and qv_name_statuses, up to the row whose text pointer is
// null. A row added to either table is thus tested without a new case, but a new kind also changes
// the expected row count.
TEST(Vocabulary, KindNamesAndAbbreviations) {
  EXPECT_EQ(qv_name_to_type("geogcs"), QV_TYPE_GEOGCS);
  EXPECT_EQ(qv_name_to_type("HVDATUM"), QV_TYPE_HVDATUM);
  EXPECT_EQ(qv_name_to_type("gcs"), 0u);
  EXPECT_EQ(qv_name_to_type(nullptr), 0u);
  EXPECT_EQ(qv_abbr_to_type("gcs"), QV_TYPE_GEOGCS);
  EXPECT_EQ(qv_abbr_to_type("ARE"), QV_TYPE_AREAUNIT);
  EXPECT_EQ(qv_abbr_to_type("projcs"), QV_TYPE_PROJCS);
  EXPECT_EQ(qv_abbr_to_type("xyzzy"), 0u);
  // The whole mask has to match a row. 0x3 has one and gives "coordsys", while 0x5, also two bits,
  // has none and gives an empty string, not null.
  EXPECT_STREQ(qv_type_to_name(0x3), "coordsys");
  EXPECT_STREQ(qv_type_to_name(0x300), "unit");
  EXPECT_STREQ(qv_type_to_name(0x5), "");
  EXPECT_STREQ(qv_type_to_name(0), "");
  EXPECT_STREQ(qv_type_to_abbr(0x800000), "dsp");
  // Every row round-trips through its name and its abbreviation.
  int rows = 0;
  for (const auto *row = qv_name_types; row->name; ++row, ++rows) {
    EXPECT_EQ(qv_name_to_type(row->name), row->type);
    EXPECT_EQ(qv_abbr_to_type(row->abbr), row->type);
    EXPECT_STREQ(qv_type_to_name(row->type), row->name);
  }
  EXPECT_EQ(rows, 30);
}

TEST(Vocabulary, Statuses) {
  // 0x84 is 128 + 4 and has no row of its own, so the low part decides and it reads as status 4.
  // 0x100 leaves nothing in the low part, and 3 is no status.
  struct Case {
    int status;
    const char *word, *macro;
  } cases[] = {
      {0, "", ""},
      {1, "new", "QV_STATUS_NEW"},
      {0x84, "code", "QV_STATUS_CODE"},
      {128, "do_not_use", "QV_STATUS_DONOTUSE"},  // exact value first: not masked to "none"
      {0x100, "", ""},
      {3, "", ""},
  };
  for (const auto &c : cases) {
    EXPECT_STREQ(qv_status_to_string(c.status), c.word) << c.status;
    EXPECT_STREQ(qv_status_to_macro(c.status), c.macro) << c.status;
  }
  EXPECT_EQ(qv_string_to_status("do_not_use"), 128);
  EXPECT_EQ(qv_string_to_status("DO-NOT-USE"), 128);
  // Digits are read as a number and then reduced: 260 is 256 + 4, which gives 4.
  EXPECT_EQ(qv_string_to_status("260"), 4);
  EXPECT_EQ(qv_string_to_status("code"), 4);
  EXPECT_EQ(qv_string_to_status("qv_status_code"), 4);
  EXPECT_EQ(qv_string_to_status("bogus"), 0);
  EXPECT_EQ(qv_string_to_status(""), 0);
  // Every word written reads back to its value.
  for (const auto *row = qv_name_statuses + 1; row->word; ++row)
    EXPECT_EQ(qv_string_to_status(qv_status_to_string(row->value)), row->value);
}

TEST(Vocabulary, AuxiliarySphere) {
  EXPECT_EQ(qv_auxiliary_sphere_name_to_code("use_authalic_sphere"), 3);
  EXPECT_EQ(qv_auxiliary_sphere_name_to_code("Use_Semi_Major_Radius"), 0);
  // Failure is -1 because 0 is a valid code here.
  EXPECT_EQ(qv_auxiliary_sphere_name_to_code("x"), -1);
  EXPECT_EQ(qv_auxiliary_sphere_name_to_code(nullptr), -1);
  // Code 0 is written as an empty string although a name reads as 0, so the two lookups are not
  // inverses for it.
  EXPECT_STREQ(qv_auxiliary_sphere_code_to_name(0), "");
  EXPECT_STREQ(qv_auxiliary_sphere_code_to_name(2), "Use_Authalic_Radius_Only");
  EXPECT_STREQ(qv_auxiliary_sphere_code_to_name(4), "");
}

}  // namespace
