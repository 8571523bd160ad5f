// Loading the fixture directories: which files are read, what each line of
// a hand-edited file costs, and the rows and their order that remain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objedit_db.hpp"
#include "qv_object.h"
#include "qv_report_log.h"

namespace {

using namespace objedit_test;

// Opens fixture directories through the Db helper and compares what was loaded with expectations
// written out in the tests. A row is reached by its kind, a table number and an index from 0:
// table 1 holds the data rows, 3 the deprecated ones and 4 the synonyms. Some tests count rows and
// read them by index, others go through search, which gives 0 when a row is found and -1 when not.
// Each test opens databases of its own, so no state passes between them.
TEST(ObjeditLoad, FileNamesByAbbreviationKindNameAndLanguage) {
  struct Case {
    const char *language;
    int32_t code;
  } const cases[] = {{"", 204001}, {"en", 204003}};
  // The code tells which file was read: 204001 must come from the one without a language, 204003
  // from the English one.
  for (const Case &c : cases) {
    Db db(fixture("names"), 0, c.language);
    ASSERT_EQ(db.opened, 0);
    ASSERT_EQ(db.count(QV_TYPE_GEOGCS), 1) << c.language;
    EXPECT_EQ(db.at(QV_TYPE_GEOGCS, 1, 0).data.code, c.code) << c.language;
    EXPECT_EQ(db.v->mask(&db.h), QV_TYPE_GEOGCS) << "kinds with a file";
  }
}

TEST(ObjeditLoad, HandEditedFileCostsOnlyItsBadLines) {
  // The log has to exist before the database, because the reports are raised while the constructor
  // loads the files.
  qv_report_log log;
  Db db(fixture("records"));
  ASSERT_EQ(db.opened, 0);
  struct Expected {
    int code;
    std::string place;
  } const expected[] = {
      {103, "geogcs.txt: 7"},  // a single-quoted comma splits
      {206, "geogcs.txt: 10"},
      {103, "geogcs.txt: 12"},  // a control byte
      {129, "objedit file \"geogcs.txt\" line 8"},
      {102, "objedit file \"geogcs.txt\" line 9"},
      {103, "angunit.txt: 1"},
      {112, "spheroid.txt: 1"},
      {103, "spheroid.txt: 3"},  // a logical line over 3071 characters
      {134, "geogcs_dep.txt: 3"},
      {134, "geogcs_dep.txt: 4"},
  };
  std::vector<Expected> got;
  for (const qv_report &r : log.reports())
    if (r.category == QV_CAT_OBJEDIT) got.push_back({r.code, r.function});
  // Stops here on a missing or extra report, as the loop below only checks that each report is an
  // expected one.
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    // Kinds load in their table order; within a file reports follow the lines.
    bool seen = false;
    for (const Expected &e : expected) seen |= e.code == got[i].code && e.place == got[i].place;
    EXPECT_TRUE(seen) << got[i].code << " " << got[i].place;
  }

  struct Row {
    int32_t code;
    const char *name;
    int32_t line;
  };
  const Row rows[] = {{204010, "My GCS", 2},
                      {204011, "Three physical lines", 3},
                      {204012, "Comma, inside", 6},
                      {204017, "Last", 13}};
  ASSERT_EQ(db.count(QV_TYPE_GEOGCS), 4);
  for (int i = 0; i < 4; ++i) {
    const qv_database_rec rec = db.at(QV_TYPE_GEOGCS, 1, i);
    EXPECT_EQ(rec.data.code, rows[i].code);
    EXPECT_STREQ(rec.name, rows[i].name);
    EXPECT_STREQ(rec.authority, "CUSTOM");
    EXPECT_EQ(rec.status, QV_STATUS_USER);
  }

  ASSERT_EQ(db.count(QV_TYPE_ANGUNIT), 2);
  const qv_database_rec three = db.at(QV_TYPE_ANGUNIT, 1, 0);
  EXPECT_EQ(three.data.unit.display[0], 0) << "three fields load with empty texts";
  EXPECT_EQ(db.at(QV_TYPE_ANGUNIT, 1, 1).data.unit.display[3], u',');

  ASSERT_EQ(db.count(QV_TYPE_SPHEROID), 2);
  // The comparison is exact, so the loaded value must equal this division, about 0.00335, to the
  // last bit. The second spheroid is a sphere and holds a plain 0.
  EXPECT_EQ(db.at(QV_TYPE_SPHEROID, 1, 0).data.spheroid.flattening, 1 / 298.257223563);
  EXPECT_EQ(db.at(QV_TYPE_SPHEROID, 1, 1).data.spheroid.flattening, 0);

  ASSERT_EQ(db.count(QV_TYPE_GEOGCS, QV_DB_TABLE_DEPRECATED), 2);
  EXPECT_EQ(db.at(QV_TYPE_GEOGCS, 3, 0).data.deprecated.status, 128u);
  EXPECT_EQ(db.at(QV_TYPE_GEOGCS, 3, 1).data.deprecated.status, 128u);

  // Synonyms in synonym, then authority order; the flag from its first letter.
  ASSERT_EQ(db.count(QV_TYPE_GEOGCS, QV_DB_TABLE_SYNONYM), 3);
  const char *authorities[] = {"", "EPSG", "QV"};
  const int flags[] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    const auto s = db.at(QV_TYPE_GEOGCS, 4, i).data.synonym;
    EXPECT_STREQ(s.authority, authorities[i]);
    EXPECT_EQ(s.flag, flags[i]);
  }
}

TEST(ObjeditLoad, SynonymSearchAuthorityRule) {
  Db db(fixture("records"));
  struct Case {
    const char *authority;
    int result;
    // Null where no row is compared: "*" accepts more than one authority, and "ESRI" finds
    // nothing.
    const char *found;  // the actual name of the row found
  } const cases[] = {{"*", 0, nullptr},  {"!", 0, "My GCS"}, {"epsg", 0, "My GCS"},
                     {"QV", 0, "Other"}, {"", 0, "My GCS"},  {"ESRI", -1, nullptr}};
  for (const Case &c : cases) {
    qv_db_synonym_key key{};
    std::snprintf(key.name, sizeof key.name, "MINE");
    std::snprintf(key.authority, sizeof key.authority, "%s", c.authority);
    qv_database_rec rec{};
    EXPECT_EQ(db.search(QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, &rec), c.result)
        << c.authority;
    if (c.found) {
      EXPECT_STREQ(rec.data.synonym.name, c.found) << c.authority;
    }
  }
  qv_db_synonym_key by_name{};
  std::snprintf(by_name.name, sizeof by_name.name, "other");
  std::snprintf(by_name.authority, sizeof by_name.authority, "*");
  qv_database_rec rec{};
  // Here the key's name is matched with the actual name, not the synonym, so "other" leads to the
  // row "Other" of authority QV.
  EXPECT_EQ(db.search(QV_TYPE_GEOGCS, 4, &by_name, QV_DB_SEARCH_ACTUAL_NAME, &rec), 0);
  EXPECT_STREQ(rec.data.synonym.authority, "QV");
}

TEST(ObjeditLoad, SearchesByCodeNameAndIndexBounds) {
  Db db(fixture("records"));
  qv_database_rec rec{};
  const int32_t code = 204012;
  ASSERT_EQ(db.search(QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "Comma, inside");
  EXPECT_STREQ(rec.authority, "CUSTOM");
  EXPECT_EQ(rec.status, QV_STATUS_USER);
  // Case does not count in a name search, and an underscore matches a blank.
  ASSERT_EQ(db.search(QV_TYPE_GEOGCS, 1, "three_PHYSICAL lines", QV_DB_SEARCH_NAME, &rec), 0);
  EXPECT_EQ(rec.data.code, 204011);
  const int32_t missing = 204013;
  EXPECT_EQ(db.search(QV_TYPE_GEOGCS, 1, &missing, QV_DB_SEARCH_CODE, &rec), -1);
  // Code 204012 exists in the data table, yet an old-code search there must still fail.
  EXPECT_EQ(db.search(QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_OLD_CODE, &rec), -1);
  // Four rows have the indexes 0 to 3, so 4 is the first one out of range.
  EXPECT_EQ(db.v->index(&db.h, QV_TYPE_GEOGCS, 1, 4, &rec), -1);
  EXPECT_EQ(db.count(QV_TYPE_PROJCS), 0);
  EXPECT_EQ(db.v->index(&db.h, QV_TYPE_PROJCS, 1, 0, &rec), -1);
  // A table number past 4 counts as empty instead of raising an error.
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS, 5), 0);
}

}  // namespace
