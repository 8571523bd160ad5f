// Code-change, deprecation and synonym records: their checks, messages
// with their places, and what the writers give back to the readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "objedit_capture.hpp"
#include "qv/src/dbinternal/db_objedit/objedit_records.h"
#include "qv_database.h"
#include "qv_object.h"

namespace {

using qv::objedit::Fields;
using qv::objedit::Place;

using Loader = int (*)(void *, uint32_t, const Fields *, const Place *, qv_err *);
using Saver = int (*)(FILE *, const void *, uint32_t, uint32_t);

// The record starts from empty braces, as the expected rows of the round-trip test do, so that the
// memcmp there can also compare bytes a loader leaves unset.
struct Result {
  int status;
  qv_err err;
  qv_db_rec_data row;
};

Result load(Loader loader, uint32_t kind, const char *line) {
  Result r{};
  Fields fields;
  EXPECT_TRUE(qv::objedit::split_fields(fields, line, kind));
  const Place place("/some/dir/geogcs_dep.txt", 12);
  r.status = loader(&r.row, kind, &fields, &place, &r.err);
  return r;
}

std::string save(Saver saver, const qv_db_rec_data &row, uint32_t kind, uint32_t options) {
  return objedit_capture([&](FILE *f) { return saver(f, &row, kind, options); });
}

TEST(ObjeditTables, DeprecationStatusWordsNumbersAndRejections) {
  // An empty message on a refused row means that the text is not compared, as for the empty line.
  // The value counts only where status is 0.
  struct Case {
    const char *line;
    int status;
    int code;
    uint32_t value;
    const char *message;
  } const cases[] = {
      {"4326, do_not_use", 0, 0, 128, ""},
      {"GEOGCS, 4326, 128", 0, 0, 128, ""},
      {"4326, discontinued", 0, 0, 32, ""},
      {"4326, 0", -1, 134, 0, "Invalid status: 0"},
      {"4326, retired", -1, 134, 0, "Invalid status: retired"},
      {"4326", -1, 103, 0, "Invalid token/keyword count for object in objedit entry: 0"},
      {"GEOGCS, 4326, 32, x", -1, 103, 0, "Invalid token/keyword count for object in objedit entry: 4"},
      {"", -1, 103, 0, ""},
      {"banana, 32", -1, 101, 0, "Code value in objedit entry is out of range: banana"},
  };
  for (const Case &c : cases) {
    const Result r = load(qv_db_objedit_load_deprecated, QV_TYPE_GEOGCS, c.line);
    EXPECT_EQ(r.status, c.status) << c.line;
    EXPECT_EQ(r.err.code, c.code) << c.line;
    if (c.status == 0) {
      EXPECT_EQ(r.row.deprecated.code, 4326) << c.line;
      EXPECT_EQ(r.row.deprecated.status, c.value) << c.line;
    } else {
      // The error carries the place in its function field: the directory is dropped and the line
      // number added, so "/some/dir/geogcs_dep.txt" with 12 gives "geogcs_dep.txt: 12".
      EXPECT_STREQ(r.err.function, "geogcs_dep.txt: 12") << c.line;
      if (*c.message) {
        EXPECT_STREQ(r.err.message, c.message) << c.line;
      }
    }
  }
}

// The same two numbers pass as geographic systems and fail with 101 as spheroids, so the codes are
// checked against the kind asked for and not merely read as integers.
TEST(ObjeditTables, CodeChangesNeedCodesOfTheFilesKind) {
  Result r = load(qv_db_objedit_load_codechange, QV_TYPE_GEOGCS, "4267, 4326");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.row.codechange.old_code, 4267);
  EXPECT_EQ(r.row.codechange.new_code, 4326);
  r = load(qv_db_objedit_load_codechange, QV_TYPE_SPHEROID, "4267, 4326");
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.err.code, 101);
}

TEST(ObjeditTables, SynonymLimitsFlagAndAuthority) {
  // The comma inside the quotes belongs to the text and the quotes are removed. With three fields
  // the authority stays empty.
  Result r = load(qv_db_objedit_load_synonym, QV_TYPE_GEOGCS, "\"My WGS, 84\", GCS_WGS_1984, true");
  ASSERT_EQ(r.status, 0);
  EXPECT_STREQ(r.row.synonym.synonym, "My WGS, 84");
  EXPECT_STREQ(r.row.synonym.name, "GCS_WGS_1984");
  EXPECT_STREQ(r.row.synonym.authority, "");
  EXPECT_EQ(r.row.synonym.flag, 1);
  // The flag is read without regard to case, and a fifth field is passed over without an error.
  r = load(qv_db_objedit_load_synonym, QV_TYPE_GEOGCS, "a, b, False, EPSG, ignored");
  ASSERT_EQ(r.status, 0);
  EXPECT_STREQ(r.row.synonym.authority, "EPSG");
  EXPECT_EQ(r.row.synonym.flag, 0);

  // The longest synonym is 79 characters and the longest authority 15; one more of either is
  // refused with 133 and not cut short. The last line has no flag, which is a wrong field count,
  // 103.
  const std::string s79(79, 's'), s80(80, 's');
  EXPECT_EQ(load(qv_db_objedit_load_synonym, QV_TYPE_GEOGCS, (s79 + ", b, t, 123456789012345").c_str()).status, 0);
  EXPECT_EQ(load(qv_db_objedit_load_synonym, QV_TYPE_GEOGCS, (s80 + ", b, t").c_str()).err.code, 133);
  EXPECT_EQ(load(qv_db_objedit_load_synonym, QV_TYPE_GEOGCS, "a, b, t, 1234567890123456").err.code, 133);
  EXPECT_EQ(load(qv_db_objedit_load_synonym, QV_TYPE_GEOGCS, "a, b").err.code, 103);
}

TEST(ObjeditTables, WritersReadBackUnderEveryOptionSet) {
  qv_db_rec_data chg{}, dep{}, syn{};
  chg.codechange = {4267, 4326};
  dep.deprecated = {4326, 128};
  std::strcpy(syn.synonym.synonym, "My WGS, 84");
  std::strcpy(syn.synonym.name, "GCS_WGS_1984");
  std::strcpy(syn.synonym.authority, "EPSG");
  syn.synonym.flag = 1;
  // With options 0 the line leads with the type keyword and pads the first code; 4 leaves the
  // keyword out; 2 breaks a synonym into physical lines that each end in a backslash until the
  // last.
  EXPECT_EQ(save(qv_db_objedit_save_codechange, chg, QV_TYPE_GEOGCS, 0), "GEOGCS,   4267, 4326\n");
  EXPECT_EQ(save(qv_db_objedit_save_deprecated, dep, QV_TYPE_GEOGCS, 4), "4326, do_not_use\n");
  qv_db_rec_data both = dep;
  both.deprecated.status = 144;  // do-not-use with another bit: no single word
  EXPECT_EQ(save(qv_db_objedit_save_deprecated, both, QV_TYPE_GEOGCS, 4), "4326, 144\n");
  EXPECT_EQ(save(qv_db_objedit_save_synonym, syn, QV_TYPE_GEOGCS, 2),
            "GEOGCS, \"My WGS, 84\", \\\n   \"GCS_WGS_1984\", \\\n   TRUE, \\\n   \"EPSG\"\n\n");

  // Pairs each loader with the saver whose text it must accept, and with the row that has to
  // survive the trip.
  struct Kind {
    Loader load;
    Saver save;
    const qv_db_rec_data *row;
  } const kinds[] = {{qv_db_objedit_load_codechange, qv_db_objedit_save_codechange, &chg},
                     {qv_db_objedit_load_deprecated, qv_db_objedit_save_deprecated, &dep},
                     {qv_db_objedit_load_synonym, qv_db_objedit_save_synonym, &syn}};
  for (const Kind &k : kinds) {
    // The values 0 to 7 are every combination of the three low option bits.
    for (uint32_t options = 0; options < 8; ++options) {
      std::string text = save(k.save, *k.row, QV_TYPE_GEOGCS, options);
      FILE *f = ::fmemopen(text.data(), text.size(), "r");
      // The reader has to join the continued lines that option 2 produces into one logical line,
      // since the loader gets a single line with all the fields. That line has its own buffer, so
      // the stream can be closed before the load.
      qv::objedit::LineReader reader(f);
      char line[qv::objedit::kLineSize];
      ASSERT_EQ(reader.next(line), qv::objedit::LineStatus::kLine) << text;
      std::fclose(f);
      const Result r = load(k.load, QV_TYPE_GEOGCS, line);
      EXPECT_EQ(r.status, 0) << text;
      // The whole record is compared, including what lies behind the end of each text, so a loader
      // that left stray bytes there would fail even with equal strings.
      EXPECT_EQ(std::memcmp(&r.row, k.row, sizeof r.row), 0) << text;
    }
  }
}

// Place matters as well as character: a backslash is refused at the end but not in the middle, and
// a blank at either edge but not inside. Commas and apostrophes pass.
TEST(ObjeditTables, TextsThatCannotReadBack) {
  for (const char *bad : {"a\"b", " lead", "trail ", "line\nbreak", "back\\"})
    EXPECT_FALSE(qv::objedit::text_round_trips(bad)) << bad;
  for (const char *good : {"", "a, b", "it's", "mid\\dle"})
    EXPECT_TRUE(qv::objedit::text_round_trips(good)) << good;
}

// Quiet silences only the unknown name, which then gives 0 without an error. A known name of the
// wrong type still gives -1 and 101, quiet or not. Digits come back as the number they spell.
TEST(ObjeditTables, MacroNamesToCodes) {
  struct Case {
    uint32_t type;
    int32_t quiet;
    const char *text;
    int32_t code;
    int error;
  } const cases[] = {
      {QV_TYPE_GEOGCS, 0, "QV_GCS_WGS_1984", 4326, 0},
      {QV_TYPE_GEOGCS, 0, "204001", 204001, 0},
      {QV_TYPE_GEOGCS, 0, "QV_NO_SUCH_NAME", 0, 131},
      {QV_TYPE_GEOGCS, 1, "QV_NO_SUCH_NAME", 0, 0},
      {QV_TYPE_DATUM, 1, "QV_GCS_WGS_1984", -1, 101},
  };
  for (const Case &c : cases) {
    qv_err err{};
    EXPECT_EQ(qv_db_ff_mname_to_macro(c.type, c.quiet, c.text, &err), c.code) << c.text;
    EXPECT_EQ(err.code, c.error) << c.text;
    if (c.error) {
      EXPECT_STREQ(err.function, "qv_db_ff_mname_to_macro");
    }
  }
}

}  // namespace
