// Parameter objects: construction from names and registry rows, text form,
// equality, clone, slots, defaults and checks through the registries.
#include <gtest/gtest.h>

#include <string>

#include "qv_authority.h"
#include "qv_err.h"
#include "qv_method.h"
#include "qv_parameter.h"
#include "qv_projection.h"

namespace {

// The size passed on is that of the local buffer, so a text of 512 characters or more would make
// the writer return nonzero and fail the calling test. The check is an EXPECT because an ASSERT
// would need a function returning void.
std::string text_of(qv_parameter *p, int flags = 0) {
  char buf[512];
  EXPECT_EQ(qv_parameter_to_string_len(p, flags, sizeof buf, buf), 0);
  return buf;
}

// Each name yields an object, known or not. Matching ignores case and takes a space or hyphen for
// an underscore. Index and code are separate results: a dataset name with a file part keeps index
// 15 but has code -1, while the bare prefix also finds code 100047.
TEST(Parameter, NamesFindTheirRegistryRow) {
  struct Case {
    const char *name;
    int code;
    int index;
  };
  const Case cases[] = {
      {"Central_Meridian", 100010, 2},
      {"central meridian", 100010, 2},
      {"Unknown_Thing", -1, -1},
      {"Dataset_conus", -1, 15},
      {"DATASET-alaska", -1, 15},
      {"Dataset_", 100047, 15},
      {"", -1, -1},
  };
  for (const Case &c : cases) {
    qv_parameter *p = qv_parameter_new(c.name, 1.5);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(qv_parameter_code(p), c.code) << c.name;
    EXPECT_EQ(qv_parameter_index(p), c.index) << c.name;
    EXPECT_EQ(qv_parameter_value(p), 1.5);
    EXPECT_EQ(qv_parameter_status(p), QV_STATUS_NEW);
    char auth[QV_NAME_SIZE];
    qv_authority *a = qv_parameter_authority(p);
    // An authority is attached exactly when the lookup gave a positive code, so "Dataset_conus"
    // has a registry index and still no authority.
    EXPECT_EQ(a != nullptr, c.code > 0) << c.name;
    if (a) {
      EXPECT_STREQ(qv_authority_name(a, auth), "VORN");
      EXPECT_EQ(qv_authority_authcode(a), c.code);
    }
    qv_parameter_del(p);
  }
  // A null object reads as value 0.0 and index -2, which keeps it apart from the -1 of a name that
  // matches no row.
  EXPECT_EQ(qv_parameter_value(nullptr), 0.0);
  EXPECT_EQ(qv_parameter_index(nullptr), -2);
  EXPECT_EQ(qv_parameter_index_from_code(100025), 3);
  EXPECT_EQ(qv_parameter_index_from_code(7), -1);
}

TEST(Parameter, LongNamesAreCutWithAWarning) {
  std::string name(100, 'p');
  // The record carries a warning although the object is built, so a caller must judge success by
  // the returned pointer or the severity, not by a nonzero code. Of the 100 characters 79 are
  // kept.
  qv_err err{};
  qv_parameter *p = qv_parameter_new_errext(name.c_str(), 0, &err);
  ASSERT_NE(p, nullptr);
  char buf[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_parameter_name(p, buf)), name.substr(0, 79));
  EXPECT_EQ(err.severity, QV_SEV_WARNING);
  EXPECT_EQ(err.code, 354);
  qv_parameter_del(p);
}

// The factories differ in where the value comes from and in the status they set. A code alone
// takes the row's default value and QV_STATUS_CODE; a code with a value, or a name, gives
// QV_STATUS_STRING.
TEST(Parameter, FromTheRegistry) {
  qv_err err{};
  qv_parameter *p = qv_parmlist_parameter_from_code(100022, &err);
  ASSERT_NE(p, nullptr);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_parameter_name(p, buf), "Latitude_Of_Center");
  EXPECT_EQ(qv_parameter_value(p), 40.0);
  EXPECT_EQ(qv_parameter_status(p), QV_STATUS_CODE);
  EXPECT_EQ(qv_parameter_code(p), 100022);
  qv_parameter_del(p);

  // The status is QV_STATUS_STRING here although the row was found by its code: the value came
  // from the caller, not from the row.
  p = qv_parmlist_parameter_from_code_value(100003, 0.9996, &err);
  EXPECT_EQ(qv_parameter_value(p), 0.9996);
  EXPECT_EQ(qv_parameter_status(p), QV_STATUS_STRING);
  qv_parameter_del(p);

  // A failed lookup returns null and fills the whole record, with the factory itself as the
  // function and the rejected code at the end of the message.
  EXPECT_EQ(qv_parmlist_parameter_from_code(12, &err), nullptr);
  EXPECT_EQ(err.severity, QV_SEV_ERROR);
  EXPECT_EQ(err.category, QV_CAT_FACTORY);
  EXPECT_EQ(err.code, 218);
  EXPECT_STREQ(err.function, "qv_parmlist_parameter_from_code");
  EXPECT_STREQ(err.message, "Invalid parameter factory code: 12");

  // The value 60.0 comes from the registry row, since a lookup by name is given none.
  p = qv_parmlist_parameter_from_name("standard parallel 1", &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qv_parameter_code(p), 100025);
  EXPECT_EQ(qv_parameter_value(p), 60.0);
  EXPECT_EQ(qv_parameter_status(p), QV_STATUS_STRING);
  qv_parameter_del(p);

  // A grid-file name keeps its file part.
  p = qv_parmlist_parameter_from_name("Dataset_conus", &err);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(qv_parameter_name(p, buf), "Dataset_conus");
  EXPECT_EQ(qv_parameter_index(p), 15);
  qv_parameter_del(p);

  // The registry lookup refuses an unknown name, whereas qv_parameter_new builds an object with
  // index -1 for one.
  EXPECT_EQ(qv_parmlist_parameter_from_name("Nothing_Such", &err), nullptr);
  EXPECT_EQ(err.code, 308);
  EXPECT_EQ(err.category, QV_CAT_ARGUMENT);
  EXPECT_STREQ(err.message, "Invalid parameter name argument: Nothing_Such");
}

// Path separators at the start of the file part, parent directories and wildcards are refused on
// each of the three ways in: the constructor, the registry lookup and the text reader.
TEST(Parameter, DatasetNamesThatCouldLeaveTheDataHomeAreRefused) {
  const char *refused[] = {"Dataset_../../etc/passwd",
                           "Dataset_*",
                           "Dataset_con?s",
                           "DATASET-..",
                           "Dataset_/abs"};
  for (const char *name : refused) {
    qv_err err{};
    EXPECT_EQ(qv_parameter_new_errext(name, 0, &err), nullptr) << name;
    EXPECT_EQ(err.code, 308) << name;
    // The record still holds 308 from the call above, so only the null result is checked for this
    // second way in.
    EXPECT_EQ(qv_parmlist_parameter_from_name(name, &err), nullptr) << name;
    char text[200];
    snprintf(text, sizeof text, "PARAMETER[\"%s\",0]", name);
    EXPECT_EQ(qv_parameter_from_string(text), nullptr) << name;
  }
  // A backslash cannot be written back in any name.
  EXPECT_EQ(qv_parameter_new("Dataset_c\\d", 0), nullptr);
  // An underscore, digits and a dot inside the file part are all allowed; it is the two dots
  // together that the refused names above contain.
  qv_parameter *p = qv_parameter_new("Dataset_ntv2_0.gsb", 0);
  ASSERT_NE(p, nullptr);
  // Renaming applies the same rule as construction. The refusal returns 0 and must leave the old
  // name whole, which the next check confirms.
  EXPECT_EQ(qv_parameter_name_set(p, "Dataset_../x"), 0);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_parameter_name(p, buf), "Dataset_ntv2_0.gsb");
  qv_parameter_del(p);
  // Other parameters may hold such characters in their names.
  p = qv_parameter_new("a/b", 0);
  EXPECT_NE(p, nullptr);
  qv_parameter_del(p);
}

// The constructor and the text reader judge a dataset name as it is kept,
// cut to 79 characters and without the white space a reader drops; what
// either accepts writes a text that reads back to an equal parameter.
TEST(Parameter, DatasetNamesJudgedAsKeptAndAsReadBack) {
  struct Case {
    std::string name;
    bool accepted;
  };
  // "Dataset_a/" has 10 characters, so 69 blanks fill the 79 that are kept and the "n" is cut off.
  // Dropping the trailing blanks then leaves a name that ends in a slash, which is refused. With
  // 68 blanks the "n" is character 79 and stays, so the file part no longer ends in the slash.
  const Case cases[] = {
      {"Dataset_a/" + std::string(69, ' ') + "n", false},  // cut leaves "Dataset_a/" and blanks
      {"Dataset_a/" + std::string(69, '\n') + "n", false},
      {"Dataset_a/  ", false},
      {"Dataset_a/\t", false},
      {"  Dataset_a/b  ", true},
      {"Dataset_a/ b", true},
      {"Dataset_ ", true},  // a bare prefix names no file
      {"Dataset_a/" + std::string(68, ' ') + "n", true},  // 79 characters: kept whole
  };
  for (const Case &c : cases) {
    qv_err err{};
    qv_parameter *made = qv_parameter_new_errext(c.name.c_str(), 1, &err);
    EXPECT_EQ(made != nullptr, c.accepted) << '[' << c.name << ']';
    if (!made) {
      EXPECT_EQ(err.code, 308) << c.name;
    }
    // The uncut name goes into the text, so both ways in are judged on the same input and must
    // agree on each row.
    std::string text = "PARAMETER[\"" + c.name + "\",1]";
    qv_parameter *read = qv_parameter_from_string(text.c_str());
    EXPECT_EQ(read != nullptr, c.accepted) << text;
    // The constructed and the read object are each written and read again, since the two could
    // keep different forms of the name, for example with or without the leading blanks.
    for (qv_parameter *p : {made, read}) {
      if (!p) continue;
      qv_parameter *again = qv_parameter_from_string(text_of(p).c_str());
      // EXPECT rather than ASSERT lets the loop go on to free all three objects. For refused rows
      // both pointers are null, and the delete calls below must accept that.
      EXPECT_NE(again, nullptr) << text_of(p);
      EXPECT_EQ(qv_parameter_eq(p, again), 1) << text_of(p);
      qv_parameter_del(again);
    }
    qv_parameter_del(made);
    qv_parameter_del(read);
  }
}

// The reader cuts a name as the constructor does: 90 characters become 79, code 354 is recorded
// and the object is still returned.
TEST(Parameter, LongNameReadFromText) {
  std::string text = "PARAMETER[\"" + std::string(90, 'q') + "\",1]";
  qv_err err{};
  qv_parameter *p = qv_parameter_from_string_errext(text.c_str(), &err);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(err.code, 354);
  char buf[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_parameter_name(p, buf)), std::string(79, 'q'));
  qv_parameter_del(p);
}

// The setters return 1 when they change the object and 0 for a null object or a null name. A
// rename that has to cut its argument still counts as a success.
TEST(Parameter, SettersAndOriginalName) {
  qv_parameter *p = qv_parameter_new("False_Easting", 1);
  EXPECT_EQ(qv_parameter_value_set(p, 2.5), 1);
  EXPECT_EQ(qv_parameter_value(p), 2.5);
  EXPECT_EQ(qv_parameter_value_set(nullptr, 1), 0);
  EXPECT_EQ(qv_parameter_name_set(p, nullptr), 0);
  std::string longname(90, 'n');
  EXPECT_EQ(qv_parameter_name_set(p, longname.c_str()), 1);
  char buf[QV_NAME_SIZE];
  EXPECT_EQ(std::string(qv_parameter_name(p, buf)).size(), 79u);
  EXPECT_EQ(qv_parameter_code(p), 100001);  // not looked up again
  // The original name is held apart from the name and is not touched by the rename above; setting
  // it to null empties it.
  qv_parameter_set_orig_name(p, "FE");
  EXPECT_STREQ(qv_parameter_orig_name(p, buf), "FE");
  qv_parameter_set_orig_name(p, nullptr);
  EXPECT_STREQ(qv_parameter_orig_name(p, buf), "");
  qv_parameter_del(p);
}

TEST(Parameter, TextFormReadAndWritten) {
  qv_parameter *p = qv_parameter_from_string("PARAMETER[\"False_Easting\",500000.0]");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(qv_parameter_value(p), 500000.0);
  EXPECT_EQ(qv_parameter_status(p), QV_STATUS_STRING);
  EXPECT_EQ(qv_parameter_code(p), 100001);
  EXPECT_EQ(text_of(p), "PARAMETER[\"False_Easting\",500000.0]");
  EXPECT_EQ(text_of(p, QV_WKT_AUTHORITY_HERE),
            "PARAMETER[\"False_Easting\",500000.0,AUTHORITY[\"VORN\",100001]]");
  // The text with its extra clauses must read back to an equal object, so the flags may add to the
  // text but not change what it means.
  qv_parameter *q =
      qv_parameter_from_string(text_of(p, QV_WKT_AUTHORITY_HERE | QV_WKT_DISPNAME_HERE).c_str());
  EXPECT_EQ(qv_parameter_eq(p, q), 1);
  qv_parameter_del(q);
  qv_parameter_del(p);

  struct Case {
    const char *text;
    int code;  // 0: read, value as given
    double value;
  };
  // An absent value, or nothing after a single comma, is too few tokens. An empty token between
  // two commas counts as present and reads as 0. A decimal comma splits "0,9996" into the tokens 0
  // and 9996: the value is 0 and the surplus token is ignored. An unknown clause such as TOWGS84
  // is skipped, but a repeated AUTHORITY or DISPNAME is an error.
  const Case cases[] = {
      {"PARAMETER[\"Scale_Factor\"]", 459, 0},
      {"PARAMETER[\"Scale_Factor\",]", 459, 0},
      {"PARAMETER[\"Scale_Factor\",,1]", 0, 0.0},
      {"PARAMETER[\"Scale_Factor\",0,9996]", 0, 0.0},
      {"PARAMETER[Scale_Factor[\"k\"]]", 450, 0},
      {"PARAMETER[\"Scale_Factor\",DISPNAME[\"k\"]]", 450, 0},
      {"PARAMETER[\"Scale_Factor\",1,AUTHORITY[\"VORN\",100003],AUTHORITY[\"VORN\",100003]]", 403,
       0},
      {"PARAMETER[\"Scale_Factor\",1,DISPNAME[\"k\"],DISPNAME[\"k\"]]", 470, 0},
      {"PARAMETER[\"Scale_Factor\",0.9996,TOWGS84[1,2,3]]", 0, 0.9996},
      {"UNIT[\"Scale_Factor\",1]", 466, 0},
  };
  for (const Case &c : cases) {
    qv_err err{};
    p = qv_parameter_from_string_errext(c.text, &err);
    EXPECT_EQ(p != nullptr, c.code == 0) << c.text;
    // The record is compared only in rows that expect a failure; for the others both sides are 0,
    // so a warning would not fail the row.
    EXPECT_EQ(c.code ? err.code : 0, c.code) << c.text << " " << err.message;
    // In the failing rows the object is null and reads as 0.0, which is why their value column is
    // 0.
    EXPECT_EQ(qv_parameter_value(p), c.value) << c.text;
    qv_parameter_del(p);
  }
}

TEST(Parameter, EqualityAndClone) {
  qv_parameter *a = qv_parameter_new("False_Easting", 100.0);
  // The offset is about 8.9e-14, some six steps between neighbouring doubles near 100, and must
  // count as equal. The 1e-9 on the next line must not, so the tolerance at this size lies between
  // the two.
  qv_parameter *b = qv_parameter_new("false easting", 100.0 + 100.0 * 0x1p-50);
  qv_parameter *c = qv_parameter_new("false easting", 100.0 + 1e-9);
  EXPECT_EQ(qv_parameter_eq(a, b), 1);
  EXPECT_EQ(qv_parameter_eq(a, c), 0);
  EXPECT_EQ(qv_parameter_eq(a, nullptr), 0);
  // The original name and the status are changed before cloning so that a clone which left them at
  // their initial values would be noticed. Neither takes part in equality, as the clone check and
  // the first comparison together allow.
  qv_parameter_set_orig_name(b, "FALSE EASTING");
  qv_parameter_status_set(b, QV_STATUS_STRING);
  qv_parameter *d = qv_parameter_clone(b);
  char buf[QV_NAME_SIZE];
  EXPECT_STREQ(qv_parameter_orig_name(d, buf), "FALSE EASTING");
  EXPECT_EQ(qv_parameter_status(d), QV_STATUS_STRING);
  EXPECT_EQ(qv_parameter_eq(b, d), 1);
  EXPECT_EQ(qv_parameter_code(d), 100001);
  for (qv_parameter *p : {a, b, c, d}) qv_parameter_del(p);
}

TEST(Parameter, ChecksThroughTheRegistries) {
  qv_parameter *none[16] = {};
  qv_err err{};
  // Code 0 means there is nothing to check against and passes even with empty slots. A real code
  // with no slot array at all fails with 330, and the name passed in is recorded as the function.
  EXPECT_EQ(qv_parameter_projection_valid(none, "x", 0, &err), 1);
  EXPECT_EQ(qv_parameter_projection_valid(nullptr, "x", 43004, &err), 0);
  EXPECT_EQ(err.code, 330);
  EXPECT_STREQ(err.function, "x");
  struct Case {
    int (*check)(qv_parameter_slots, const char *, int, qv_err *);
    int code;
    int expected;
  };
  // Code 12 is in none of the registries, and each reports this under its own number. The 347 rows
  // are registered kinds that need parameters the empty slots do not have, while method 109600
  // passes with none.
  const Case cases[] = {
      {qv_parameter_projection_valid, 12, 349},
      {qv_parameter_method_valid, 12, 350},
      {qv_parameter_vtmethod_valid, 12, 351},
      {qv_parameter_projection_valid, 43004, 347},
      {qv_parameter_method_valid, 9603, 347},
      {qv_parameter_vtmethod_valid, 129616, 347},
      {qv_parameter_method_valid, 109600, 0},
      {qv_projection_valid, 12, 349},
      {qv_method_valid, 12, 350},
  };
  for (const Case &c : cases) {
    // Without clearing, the row that passes would still see the 347 left by the row before it.
    qv_err_clear(&err);
    EXPECT_EQ(c.check(none, "chk", c.code, &err), c.expected ? 0 : 1) << c.code;
    EXPECT_EQ(err.code, c.expected) << c.code;
  }
  EXPECT_EQ(qv_method_valid(none, "x", 0, &err), 1);
  // A caller's own algorithm under an unregistered name carries code -1 and
  // has nothing in the registry to be checked against.
  EXPECT_EQ(qv_method_valid(none, "x", -1, &err), 1);
  EXPECT_EQ(qv_projection_valid(none, "x", -1, &err), 1);
  EXPECT_EQ(qv_parameter_vtmethod_valid(none, "x", -1, &err), 1);
  // Of the negative codes, -1 is let through as the caller's own kind; -2 is refused, so the test
  // must not be loosened to all negative values.
  EXPECT_EQ(qv_projection_valid(none, "x", -2, &err), 0);
}

TEST(Parameter, DefaultsThroughObjects) {
  qv_parameter *slots[16];
  for (auto &s : slots)
    s = reinterpret_cast<qv_parameter *>(&slots);  // garbage the call must clear
  qv_method *mb = qv_methlist_method_from_name("Molodensky_Badekas", nullptr);
  // The return value is the number of parameters made. The caller owns them and frees them below,
  // passing the null slots to the delete call as well.
  EXPECT_EQ(qv_parameter_method_defaults(mb, slots), 10);
  for (int i = 10; i < 16; ++i) EXPECT_EQ(slots[i], nullptr);
  for (auto &s : slots) qv_parameter_del(s);
  EXPECT_EQ(qv_method_defaults(mb, nullptr), 0);
  EXPECT_EQ(qv_method_defaults(nullptr, slots), 0);
  qv_method_del(mb);
  // The horizons' default routines: Aitoff's makes the false origin and
  // the central meridian.
  qv_projection *aitoff = qv_projlist_projection_from_code(43043, nullptr);
  EXPECT_EQ(qv_projection_defaults(aitoff, slots), 3);
  // The three defaults must lie in slots 0 to 2, with the remaining slots null.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(slots[i] != nullptr, i < 3) << i;
  for (auto &s : slots) qv_parameter_del(s);
  qv_projection_del(aitoff);
}

}  // namespace
