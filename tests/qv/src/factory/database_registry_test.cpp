// The database registry driven through the in-test driver. Each TEST runs
// in its own process: the registry, its language list and the settings it
// reads from the environment are process-wide and read once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qv_database.h"
#include "qv_datahome.h"
#include "qv_memory_count.hpp"
#include "test_driver.h"

namespace {

using qvtest::Driver;
using qvtest::Row;

// A null value removes the variable, so a setting inherited from the shell that runs the tests
// cannot reach the registry.
void set_or_unset(const char *name, const char *value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// The environment the registry reads on its first use, and the driver.
void configure(const char *database, const char *languages = nullptr,
               const char *objedit = nullptr) {
  // The variables must be set before the first registry query, which reads them and opens the
  // databases. Nothing here makes such a query, so a test can still fill Driver::content or change
  // the driver's settings before any database is opened.
  set_or_unset("QVDATABASE", database);
  set_or_unset("QVDBLANG", languages);
  set_or_unset("QVOBJEDITHOME", objedit);
  Driver::install();
  Driver::log.clear();
}

// Looks up one code in the data table. The defaults, id 0 and no language, ask the whole registry;
// an id or a language narrows the search to the databases that match.
int find(uint32_t type, int32_t code, qv_database_rec &rec, int32_t id = 0,
         const char *language = nullptr) {
  return qv_database_search(id, language, type, QV_DB_TABLE_DATA, &code, QV_DB_SEARCH_CODE, &rec);
}

// The data-table searches of the log, in order.
std::vector<std::string> searches() {
  std::vector<std::string> out;
  // Finding the prefix at position 0 keeps only lines that begin with it. Searches of other
  // tables, such as the deprecations in table 3, would otherwise mix with the order the tests
  // compare.
  for (const std::string &line : Driver::log)
    if (line.rfind("search 1 ", 0) == 0) out.push_back(line);
  return out;
}

// Gives a short label for comparisons: "a" for a database without a language, "a:fr" for one
// opened in French, and "?" for an id the registry does not know.
std::string location_of(int32_t id) {
  qv_database_desc desc;
  if (qv_database_info(id, &desc) != 0) return "?";
  return std::string(desc.location) + (desc.language[0] ? std::string(":") + desc.language : "");
}

// Oldest first, as qv_database_id counts.
std::vector<std::string> open_databases() {
  std::vector<std::string> out;
  for (int i = 0; i < qv_database_num_loaded(); ++i) out.push_back(location_of(qv_database_id(i)));
  return out;
}

TEST(DatabaseRegistry, LaterEntriesAreSearchedFirstThenTheAutomaticOnes) {
  configure("drv@a;drv@b", nullptr, "/objedit/home");
  Driver::content["builtin"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "GCS_WGS_1984"}};
  Driver::content["/objedit/home"] = {
      {QV_TYPE_GEOGCS, 1, 4267, 0, "EPSG", "GCS_North_American_1927"}};
  Driver::content["a"] = {{QV_TYPE_GEOGCS, 1, 4267, 0, "EPSG", "from a"}};

  qv_database_rec rec;
  // The first search opens everything. Code 4326 is held by the built-in database alone, the last
  // to be asked, so the log shows the full search order, newest to oldest.
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4326, rec), 0);
  EXPECT_STREQ(rec.name, "GCS_WGS_1984");
  EXPECT_EQ(rec.dbid, qv_database_id(0));
  EXPECT_EQ(searches(),
            (std::vector<std::string>{"search 1 4326 b", "search 1 4326 a",
                                      "search 1 4326 /objedit/home", "search 1 4326 builtin"}));
  // The automatic databases are opened before the listed entries, which is why they come first
  // here and last in a search.
  EXPECT_EQ(open_databases(), (std::vector<std::string>{"builtin", "/objedit/home", "a", "b"}));
  // Both a and the object-edit home hold 4267. The one opened later is asked first, and its record
  // ends the search.
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4267, rec), 0);
  EXPECT_STREQ(rec.name, "from a");
  EXPECT_EQ(find(QV_TYPE_GEOGCS, 4269, rec), -1);

  // Indexes run from 0 to the number loaded minus 1, and anything outside gives -1. Ids are
  // counted separately, starting from 1 in the order of opening.
  EXPECT_EQ(qv_database_id(qv_database_num_loaded()), -1);
  EXPECT_EQ(qv_database_id(-1), -1);
  EXPECT_EQ(qv_database_id(0), 1);
  EXPECT_EQ(qv_database_id(3), 4);
}

TEST(DatabaseRegistry, DashOpensNothingAndClosesWhatCameBefore) {
  // A dash alone leaves even the built-in database closed, so the search below fails without any
  // driver call reaching the log.
  configure("-");
  EXPECT_EQ(qv_database_num_loaded(), 0);
  qv_database_rec rec;
  EXPECT_EQ(find(QV_TYPE_GEOGCS, 4326, rec), -1);
  EXPECT_TRUE(Driver::log.empty());

  // Opening more later runs the automatic routines first; "-" closes them too.
  qv_database_init("drv@a; - ;drv@b;;drv@refuse;drv@d(", 0);
  // Only the entries after the dash remain. The empty entry between two semicolons is skipped, the
  // refused one does not stop the list, and d opens although its parenthesis is never closed.
  EXPECT_EQ(open_databases(), (std::vector<std::string>{"b", "d"}));
  // The dash closes a before builtin, newest first. The refused database has an open line but no
  // close line, because it never joined the registry.
  EXPECT_EQ(Driver::log,
            (std::vector<std::string>{"open builtin", "open a", "close a", "close builtin",
                                      "open b", "open refuse", "open d"}));
}

TEST(DatabaseRegistry, EntriesWithoutALanguageOpenOncePerListedLanguage) {
  configure("drv@a;drv@b(language=de)", "en;fr");
  // Entry a opens three times, without a language and then in en and fr. Entry b names its own
  // language and opens once, and the automatic built-in database is not multiplied either.
  EXPECT_EQ(open_databases(), (std::vector<std::string>{"builtin", "a", "a:en", "a:fr", "b:de"}));
  char list[QV_DB_LANGLIST_SIZE];
  EXPECT_STREQ(qv_database_language_get(list), "en;fr");
  Driver::content["a"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "any"}};
  qv_database_rec rec;
  // The log shows that only a:fr was asked. The three databases at a share the same content, so
  // the name of the record could not tell them apart; the id can.
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4326, rec, 0, "fr"), 0);
  EXPECT_EQ(location_of(rec.dbid), "a:fr");
  EXPECT_EQ(searches(), (std::vector<std::string>{"search 1 4326 a:fr"}));
  // No database was opened in this language, and the search does not fall back on those without
  // one.
  EXPECT_EQ(find(QV_TYPE_GEOGCS, 4326, rec, 0, "it"), -1);
}

TEST(DatabaseRegistry, OpeningTheSameDatabaseAgainGivesItsId) {
  // With QVDATABASE unset the built-in database still opens, unlike with a dash.
  configure(nullptr);
  ASSERT_EQ(open_databases(), (std::vector<std::string>{"builtin"}));
  qv_database_desc desc;
  ASSERT_EQ(qv_database_name_parse(&desc, "drv@Some_Place", 0, 0), 0);
  qv_err err{};
  const int32_t first = qv_database_open(&desc, &err);
  ASSERT_GT(first, 0);
  ASSERT_EQ(qv_database_name_parse(&desc, "DRV @ some place", 0, 0), 0);
  // The open database is recognised although case differs, blanks surround the @ and a blank
  // stands for the underscore. Its existing id comes back instead of a second handle.
  EXPECT_EQ(qv_database_open(&desc, &err), first);
  // The built-in driver says its location does not count.
  ASSERT_EQ(qv_database_name_parse(&desc, "builtin@elsewhere", 0, 0), 0);
  EXPECT_EQ(qv_database_open(&desc, &err), qv_database_id(0));
  // Four entries have been parsed or opened so far, counting the built-in one, but only two
  // databases exist: the built-in one and Some_Place.
  EXPECT_EQ(qv_database_num_loaded(), 2);
  // Unknown kinds go to the plug-in driver, which finds no such library.
  ASSERT_EQ(qv_database_name_parse(&desc, "dbf@/data", 0, 0), 0);
  EXPECT_STREQ(desc.kind, "qv_db_dbf");
  EXPECT_EQ(qv_database_open(&desc, &err), -1);
  EXPECT_EQ(err.code, 510);
  EXPECT_EQ(err.category, QV_CAT_DATABASE);
  EXPECT_STREQ(err.message, "Cannot load library: qv_db_dbf");
  // A driver that refuses to open leaves nothing behind.
  ASSERT_EQ(qv_database_name_parse(&desc, "drv@refuse", 0, 0), 0);
  EXPECT_EQ(qv_database_open(&desc, &err), -1);
  EXPECT_EQ(qv_database_num_loaded(), 2);
  EXPECT_EQ(qv_database_open(nullptr, &err), -1);
}

TEST(DatabaseRegistry, RestrictHidesTheKindsItServes) {
  configure("drv@r(restrict,tables=gcs)");
  Driver::content["builtin"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "builtin 4326"},
                                {QV_TYPE_GEOGCS, 1, 4267, 0, "EPSG", "builtin 4267"},
                                {QV_TYPE_PROJCS, 1, 3857, 0, "EPSG", "builtin 3857"}};
  Driver::content["r"] = {{QV_TYPE_GEOGCS, 1, 4267, 0, "EPSG", "r 4267"}};
  const int32_t r = qv_database_id(1);
  qv_database_rec rec;
  // Database r serves this kind but lacks the code. Its restrict flag ends the search there, and
  // the caller gets success with an empty name, r's id and a status of DONOTUSE. Callers must
  // check the status as well as the result.
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4326, rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_DONOTUSE);
  EXPECT_EQ(rec.dbid, r);
  EXPECT_STREQ(rec.name, "");
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4267, rec), 0);
  EXPECT_STREQ(rec.name, "r 4267");
  // The tables list of r names gcs only, so it neither answers nor blocks a search for a projcs,
  // which goes on to the built-in database.
  ASSERT_EQ(find(QV_TYPE_PROJCS, 3857, rec), 0);
  EXPECT_STREQ(rec.name, "builtin 3857");
  // Only r's single record counts; the two geogcs records behind it are hidden. The projcs count
  // below is untouched by the restriction.
  EXPECT_EQ(qv_database_count(0, nullptr, QV_TYPE_GEOGCS, 1), 1);
  EXPECT_EQ(qv_database_count(0, nullptr, QV_TYPE_PROJCS, 1), 1);
  // Disabled, it still hides what lies behind it.
  qv_database_enable(r, 0);
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4267, rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_DONOTUSE);
  EXPECT_EQ(qv_database_count(0, nullptr, QV_TYPE_GEOGCS, 1), 0);
  // Asked by id, the database behind it answers.
  EXPECT_EQ(find(QV_TYPE_GEOGCS, 4326, rec, qv_database_id(0)), 0);
  EXPECT_STREQ(rec.name, "builtin 4326");
  // Counting by id differs from searching by id: the built-in geogcs records can be found this
  // way, yet their count is still 0 while r restricts the kind.
  EXPECT_EQ(qv_database_count(qv_database_id(0), nullptr, QV_TYPE_GEOGCS, 1), 0);
}

TEST(DatabaseRegistry, UseronlyTakesOnlyCodesOfCustomRanges) {
  configure("drv@u(useronly)");
  Driver::content["builtin"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "builtin 4326"}};
  Driver::content["u"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "u 4326"},
                          {QV_TYPE_GEOGCS, 1, 204001, 0, "", "u 204001"},
                          {QV_TYPE_GEOGCS, 1, 104001, 0, "", "u 104001"},
                          {QV_TYPE_METHOD, 1, 9601, 0, "", "u method"}};
  qv_database_rec rec;
  // Database u is asked before the built-in one and holds this code too, but its useronly flag
  // rejects 4326, so the search must carry on to the older database.
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4326, rec), 0);
  EXPECT_STREQ(rec.name, "builtin 4326");
  EXPECT_STREQ(rec.authority, "EPSG");
  // The code lies in a range that useronly accepts. The record was stored with a blank authority,
  // and the registry fills in CUSTOM.
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 204001, rec), 0);
  EXPECT_STREQ(rec.name, "u 204001");
  EXPECT_STREQ(rec.authority, "CUSTOM");
  EXPECT_EQ(rec.dbid, qv_database_id(1));
  EXPECT_EQ(find(QV_TYPE_GEOGCS, 104001, rec), -1);  // the maker's range, not CUSTOM
  // Kinds that are not objects are taken as they come.
  ASSERT_EQ(find(QV_TYPE_METHOD, 9601, rec), 0);
  EXPECT_STREQ(rec.name, "u method");
  EXPECT_STREQ(rec.authority, "");
  // A search by type and code reads the kind from its key.
  qv_db_type_code_key key{QV_TYPE_GEOGCS, 4326};
  // The same rule has to hold when the code comes inside a key: 4326 from u is passed over again
  // in favour of the built-in record.
  ASSERT_EQ(qv_database_search(0, nullptr, QV_TYPE_GEOGCS, 1, &key, QV_DB_SEARCH_TYPE_CODE, &rec),
            0);
  EXPECT_STREQ(rec.name, "builtin 4326");
}

TEST(DatabaseRegistry, DeprecationsSetTheStatusOfFoundRecords) {
  configure(nullptr);
  // The rows with 1 in the second place are data records, and the one with 3 is a deprecation for
  // 4326. That code therefore has a row in each table, while 4267 and 4269 have data only.
  Driver::content["builtin"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "deprecated"},
                                {QV_TYPE_GEOGCS, 3, 4326, QV_STATUS_DISCONTINUED, "", ""},
                                {QV_TYPE_GEOGCS, 1, 4267, 0, "EPSG", "plain"},
                                {QV_TYPE_GEOGCS, 1, 4269, QV_STATUS_CODE, "EPSG", "own status"}};
  qv_database_rec rec;
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4326, rec), 0);
  // A data record with status 0 takes the status of its deprecation. Without one, 4267 gets
  // QV_STATUS_USER, and 4269 keeps the status it was stored with.
  EXPECT_EQ(rec.status, QV_STATUS_DISCONTINUED);
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4267, rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_USER);
  ASSERT_EQ(find(QV_TYPE_GEOGCS, 4269, rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_CODE);
  // Other tables are not looked up again.
  int32_t code = 4326;
  ASSERT_EQ(qv_database_search(0, nullptr, QV_TYPE_GEOGCS, 3, &code, QV_DB_SEARCH_CODE, &rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_DISCONTINUED);
  // A search without a key or without a record to fill is refused with -1.
  EXPECT_EQ(qv_database_search(0, nullptr, QV_TYPE_GEOGCS, 1, nullptr, QV_DB_SEARCH_CODE, &rec),
            -1);
  EXPECT_EQ(qv_database_search(0, nullptr, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, nullptr),
            -1);
}

TEST(DatabaseRegistry, CountAndIndex) {
  configure("drv@a;drv@b(tables=pcs)");
  Driver::content["builtin"] = {{QV_TYPE_GEOGCS, 1, 4326, 0, "EPSG", "one"},
                                {QV_TYPE_GEOGCS, 1, 4267, QV_STATUS_CODE, "EPSG", "two"}};
  Driver::content["a"] = {{QV_TYPE_GEOGCS, 1, 4269, 0, "EPSG", "three"}};
  Driver::content["b"] = {{QV_TYPE_GEOGCS, 1, 4258, 0, "EPSG", "not served"}};
  // Two records in builtin and one in a make 3. The row placed in b is not counted, because its
  // entry limits it to pcs.
  EXPECT_EQ(qv_database_count(0, nullptr, QV_TYPE_GEOGCS, 1), 3);
  const int32_t builtin = qv_database_id(0), a = qv_database_id(1);
  EXPECT_EQ(qv_database_count(builtin, nullptr, QV_TYPE_GEOGCS, 1), 2);
  qv_database_rec rec;
  // Rows are numbered from 0 within one database, so 1 is the second. A status of its own
  // survives, while the record of a, stored with 0, is reported below as QV_STATUS_USER.
  ASSERT_EQ(qv_database_index(builtin, QV_TYPE_GEOGCS, 1, 1, &rec), 0);
  EXPECT_STREQ(rec.name, "two");
  EXPECT_EQ(rec.dbid, builtin);
  EXPECT_EQ(rec.status, QV_STATUS_CODE);
  ASSERT_EQ(qv_database_index(a, QV_TYPE_GEOGCS, 1, 0, &rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_USER);
  // Database a has one geogcs record, so row 1 is past its end. Running off the end gives -1,
  // which a caller stepping through rows can use to stop.
  EXPECT_EQ(qv_database_index(a, QV_TYPE_GEOGCS, 1, 1, &rec), -1);
  EXPECT_EQ(qv_database_index(qv_database_id(2), QV_TYPE_GEOGCS, 1, 0, &rec),
            -1);  // b serves projcs only
  EXPECT_EQ(qv_database_index(99, QV_TYPE_GEOGCS, 1, 0, &rec), -1);
  qv_database_enable(a, 0);
  EXPECT_EQ(qv_database_is_enabled(a), 0);
  // A disabled database stays loaded but yields no rows, and the total falls from 3 to 2. No
  // restrict flag is set here, so the others are still counted.
  EXPECT_EQ(qv_database_index(a, QV_TYPE_GEOGCS, 1, 0, &rec), -1);
  EXPECT_EQ(qv_database_count(0, nullptr, QV_TYPE_GEOGCS, 1), 2);
}

TEST(DatabaseRegistry, DescriptionsModesAndMasks) {
  configure(
      "drv@a(tables=gcs pcs, authname=MINE, authver=2.1, useropts=x|y, status=code, loadlazy)");
  const int32_t a = qv_database_id(1);
  qv_database_desc desc;
  ASSERT_EQ(qv_database_info(a, &desc), 0);
  EXPECT_STREQ(desc.kind, "drv");
  EXPECT_STREQ(desc.location, "a");
  EXPECT_STREQ(desc.authname, "MINE");
  EXPECT_STREQ(desc.authver, "2.1");
  EXPECT_STREQ(desc.useropts, "x|y");
  EXPECT_EQ(desc.tables, QV_TYPE_GEOGCS | QV_TYPE_PROJCS);
  EXPECT_EQ(desc.flags, QV_DB_FLAG_LOADLAZY);
  // The entry gives status=code, yet the description reports 0. The value is kept in the handle,
  // where it is checked further down.
  EXPECT_EQ(desc.status, 0u);
  EXPECT_EQ(qv_database_info(99, &desc), -1);
  EXPECT_EQ(qv_database_info(a, nullptr), -1);
  // The mode is the set of flags given in the entry. An unknown id gives -1 here but 0 from the
  // mask, since an empty mask already means that no table is served.
  EXPECT_EQ(qv_database_mode(a), static_cast<int32_t>(QV_DB_FLAG_LOADLAZY));
  EXPECT_EQ(qv_database_mode(99), -1);
  EXPECT_EQ(qv_database_mask(a), QV_TYPE_GEOGCS | QV_TYPE_PROJCS);
  // Id 0 stands for the whole registry, so its mask covers all tables.
  EXPECT_EQ(qv_database_mask(0), QV_DB_ALL_TABLES);
  EXPECT_EQ(qv_database_mask(99), 0u);
  EXPECT_EQ(qv_database_enable(99, 0), -1);
  EXPECT_EQ(qv_database_is_enabled(99), 0);
  const qv_db *db = qv_factory_database_find(a);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db->enabled, 1);
  EXPECT_EQ(db->status, static_cast<uint32_t>(QV_STATUS_CODE));
  EXPECT_EQ(db->formatter, &qv_err_fmt);
}

TEST(DatabaseRegistry, WritesReportTheirErrors) {
  configure("drv@w");
  const int32_t w = qv_database_id(1);
  qv_database_rec rec{};
  std::strcpy(rec.name, "new");
  qv_err err{};
  EXPECT_EQ(qv_database_addrec(w, QV_TYPE_GEOGCS, 1, &rec, &err), 0);
  EXPECT_EQ(qv_database_updrec(w, QV_TYPE_GEOGCS, 1, &rec, &err), 0);
  // The expected 7 is neither 0 nor -1, so a call that stopped early in the registry could not
  // pass for one that went through.
  EXPECT_EQ(qv_database_create(w, QV_TYPE_GEOGCS, 1, &err), 7);

  struct Case {
    int result, code;
    const char *function, *message;
  };
  const int32_t zero = 0, negative = -5, good = 204001;
  // The lambda refers to err instead of receiving it. The database call is an argument of check,
  // so it has finished and filled err before the body reads it.
  auto check = [&](int result, int code, const char *function, const char *message) {
    EXPECT_EQ(result, -1) << message;
    EXPECT_EQ(err.code, code) << message;
    EXPECT_EQ(err.category, QV_CAT_DATABASE) << message;
    EXPECT_STREQ(err.function, function) << message;
    EXPECT_STREQ(err.message, message);
  };
  check(qv_database_addrec(w, QV_TYPE_GEOGCS, 1, nullptr, &err), 504, "qv_database_addrec",
        "NULL object pointer");
  check(qv_database_updrec(w, QV_TYPE_GEOGCS, 1, nullptr, &err), 504, "qv_database_updrec",
        "NULL object pointer");
  check(qv_database_delrec(w, QV_TYPE_GEOGCS, 1, nullptr, &err), 504, "qv_database_delrec",
        "NULL object pointer");
  // Codes must be positive: both zero and a negative number are refused, with the number repeated
  // in the message.
  check(qv_database_delrec(w, QV_TYPE_GEOGCS, 1, &zero, &err), 505, "qv_database_delrec",
        "Invalid code value: 0");
  check(qv_database_delrec(w, QV_TYPE_GEOGCS, 1, &negative, &err), 505, "qv_database_delrec",
        "Invalid code value: -5");
  // No database has the id 42. Record and table operations report it alike, each under its own
  // function name.
  check(qv_database_addrec(42, QV_TYPE_GEOGCS, 1, &rec, &err), 506, "qv_database_addrec",
        "Invalid database ID: 42");
  check(qv_database_delrec(42, QV_TYPE_GEOGCS, 1, &good, &err), 506, "qv_database_delrec",
        "Invalid database ID: 42");
  check(qv_database_create(42, QV_TYPE_GEOGCS, 1, &err), 506, "qv_database_create",
        "Invalid database ID: 42");
  check(qv_database_delete(42, QV_TYPE_GEOGCS, 1, &err), 506, "qv_database_delete",
        "Invalid database ID: 42");
  check(qv_database_flush(42, QV_TYPE_GEOGCS, 1, &err), 506, "qv_database_flush",
        "Invalid database ID: 42");
  qv_database_enable(w, 0);
  const std::string disabled = "Database is disabled: " + std::to_string(w);
  // For a disabled database the function field holds its location, "w", and not the name of the
  // function called. The id appears only in the message.
  check(qv_database_addrec(w, QV_TYPE_GEOGCS, 1, &rec, &err), 507, "w", disabled.c_str());
  check(qv_database_updrec(w, QV_TYPE_GEOGCS, 1, &rec, &err), 507, "w", disabled.c_str());
  check(qv_database_delrec(w, QV_TYPE_GEOGCS, 1, &good, &err), 507, "w", disabled.c_str());
  // Table operations do not ask whether the database is enabled.
  EXPECT_EQ(qv_database_flush(w, QV_TYPE_GEOGCS, 1, &err), 7);
  // The err still held 507 from the deletion above, so the 0 shows that a call that goes through
  // clears the old error.
  EXPECT_EQ(err.code, 0);
}

TEST(DatabaseRegistry, DriverRecordsAreTerminatedBeforeUse) {
  configure(nullptr);
  Driver::content["builtin"] = {{QV_TYPE_GEOGTRAN, 1, 108001, 0, "", ""},
                                {QV_TYPE_LINUNIT, 1, 109001, 0, "", ""},
                                {QV_TYPE_GEOGCS, 4, 0, 0, "", ""}};
  // From here on the driver fills text fields to their last byte. The registry must write the
  // terminators itself before a caller can treat them as strings.
  Driver::fill_unterminated = true;
  qv_database_rec rec;
  ASSERT_EQ(find(QV_TYPE_GEOGTRAN, 108001, rec), 0);
  // The length is bounded by the size of the field, so a missing terminator would give 80 instead
  // of 79 and fail the test without reading beyond the array.
  EXPECT_EQ(strnlen(rec.name, sizeof rec.name), 79u);
  EXPECT_EQ(strnlen(rec.authority, sizeof rec.authority), 79u);
  EXPECT_EQ(strnlen(rec.version, sizeof rec.version), 15u);
  EXPECT_EQ(strnlen(rec.definition, sizeof rec.definition), 3071u);
  EXPECT_EQ(rec.uname[79], 0);
  EXPECT_EQ(strnlen(rec.data.geogtran.dataset, sizeof rec.data.geogtran.dataset), 79u);
  // Reading by index takes another way into the registry than searching, so it needs its own check
  // that the unit texts are terminated.
  ASSERT_EQ(qv_database_index(qv_database_id(0), QV_TYPE_LINUNIT, 1, 0, &rec), 0);
  EXPECT_EQ(rec.data.unit.display[79], 0);
  EXPECT_EQ(rec.data.unit.plural[79], 0);
  EXPECT_EQ(rec.data.unit.abbreviation[15], 0);
  int32_t code = 0;
  // Synonym records have a different layout from data records, with two texts of 80 bytes and one
  // of 16, and each must end within its own field.
  ASSERT_EQ(qv_database_search(0, nullptr, QV_TYPE_GEOGCS, 4, &code, QV_DB_SEARCH_CODE, &rec), 0);
  EXPECT_EQ(strnlen(rec.data.synonym.synonym, 80), 79u);
  EXPECT_EQ(strnlen(rec.data.synonym.name, 80), 79u);
  EXPECT_EQ(strnlen(rec.data.synonym.authority, 16), 15u);
}

TEST(DatabaseRegistry, HandleTextsWrittenByADriverStayTerminated) {
  configure("-");
  // The table is static so that the pointer given to the registry stays valid after this test
  // returns. Only the opening routine is present; the other eleven are null, and opening,
  // describing and closing must manage without them.
  static const qv_db_vector scribbler = {[](qv_db *db, qv_err *) {
                                           std::memset(db->location, 'x', sizeof db->location);
                                           std::memset(db->language, 'x', sizeof db->language);
                                           return 0;
                                         },
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr};
  qv_factory_database_driver_register("scribbler", &scribbler);
  qv_database_desc desc;
  ASSERT_EQ(qv_database_name_parse(&desc, "scribbler@a", 0, 0), 0);
  const int32_t id = qv_database_open(&desc, nullptr);
  ASSERT_GT(id, 0);
  ASSERT_EQ(qv_database_info(id, &desc), 0);
  // The driver wrote over the whole array, terminator included, after the registry had filled it.
  // A length of 255 shows that the last byte is set to zero again once the opening routine
  // returns.
  EXPECT_EQ(std::string(desc.location), std::string(255, 'x'));
  EXPECT_EQ(std::string(desc.language), std::string(7, 'x'));
  // Looking for an open database compares them safely.
  ASSERT_EQ(qv_database_name_parse(&desc, "scribbler@b", 0, 0), 0);
  // The new entry is compared with the x's stored for the first database. They differ, so a second
  // handle with a higher id is made.
  EXPECT_GT(qv_database_open(&desc, nullptr), id);
  qv_database_close(0);
}

TEST(DatabaseRegistry, UninitClosesAllNewestFirstAndTheNextQueryStartsAgain) {
  configure("drv@a;drv@b");
  ASSERT_EQ(qv_database_num_loaded(), 3);
  // The openings are already in the log, so it is emptied to leave only the closings.
  Driver::log.clear();
  qv_database_uninit();
  EXPECT_EQ(qv_database_is_init(), 0);
  EXPECT_EQ(Driver::log, (std::vector<std::string>{"close b", "close a", "close builtin"}));
  // Asking for the count starts the registry again and opens the three databases anew, whereas the
  // is_init query before it left the registry closed.
  EXPECT_EQ(qv_database_num_loaded(), 3);
  EXPECT_EQ(qv_database_is_init(), 1);
  EXPECT_EQ(qv_database_id(0), 4);  // ids are not reused
  qv_database_close(qv_database_id(1));
  // Closing the middle database moves b down to index 1, so an index must not be kept across a
  // close; an id may.
  EXPECT_EQ(open_databases(), (std::vector<std::string>{"builtin", "b"}));
  qv_database_close(99);
  qv_database_close(0);
  // Closing with id 0 empties the registry but does not reset it, so this query does not open the
  // automatic databases again.
  EXPECT_EQ(qv_database_num_loaded(), 0);
}

// Hooks that fail the nth allocation go in before anything is allocated.
TEST(DatabaseRegistry, OpenSurvivesEveryFailedAllocation) {
  ASSERT_TRUE(hxtest::QvMemoryCount::install());
  configure("-");
  const long long at_start = hxtest::QvMemoryCount::live();
  qv_database_desc desc;
  ASSERT_EQ(qv_database_name_parse(&desc, "drv@keep", 0, 0), 0);
  // This first opening also starts the registry, so the loop below meets only the allocations of a
  // single open. It leaves one database in place to show that failures do not disturb it.
  ASSERT_GT(qv_database_open(&desc, nullptr), 0);
  ASSERT_EQ(qv_database_name_parse(&desc, "drv@a", 0, 0), 0);
  const long long with_keep = hxtest::QvMemoryCount::live();
  int failures = 0;
  // Each round makes a later allocation fail, until one round opens the database because it never
  // gets as far as the chosen allocation. Rounds 1 and 2 fail and round 3 succeeds.
  for (long long nth = 1;; ++nth) {
    // An upper bound keeps the loop from running forever should the open never succeed.
    ASSERT_LT(nth, 20);
    qv_err err{};
    hxtest::QvMemoryCount::failNth(nth);
    const int32_t id = qv_database_open(&desc, &err);
    // The failure is switched off at once. In the successful round it was never used up and would
    // otherwise strike a later allocation.
    hxtest::QvMemoryCount::failNth(0);
    if (id > 0) break;
    ++failures;
    EXPECT_EQ(err.code, QV_ERR_NO_MEMORY);
    EXPECT_EQ(err.category, QV_CAT_DATABASE);
    EXPECT_STREQ(err.message, "No memory");
    EXPECT_EQ(open_databases(), (std::vector<std::string>{"keep"}));
    // A failed open must return what it had already taken: when the list node fails, the handle
    // allocated before it has to be freed.
    EXPECT_EQ(hxtest::QvMemoryCount::live(), with_keep);
  }
  EXPECT_EQ(failures, 2);  // the handle and the list node
  EXPECT_EQ(open_databases(), (std::vector<std::string>{"keep", "a"}));
  qv_database_close(qv_database_id(1));
  EXPECT_EQ(hxtest::QvMemoryCount::live(), with_keep);
  qv_database_close(0);
  // With everything closed the count is back where it stood before the first open, so starting the
  // registry keeps no memory either.
  EXPECT_EQ(hxtest::QvMemoryCount::live(), at_start);
}

TEST(DatabaseRegistry, RecordSizes) {
  struct Case {
    uint32_t type;
    int32_t size;
  };
  const Case cases[] = {
      {QV_TYPE_GEOGCS, 16},    {QV_TYPE_PROJCS, 272},   {QV_TYPE_GEOGTRAN, 352},
      {QV_TYPE_VERTTRAN, 360}, {QV_TYPE_ANGUNIT, 368},  {QV_TYPE_LINUNIT, 376},
      {QV_TYPE_AREAUNIT, 376}, {QV_TYPE_AREAINFO, 680}, {QV_TYPE_DESCRIPTION, 520},
      {QV_TYPE_METADATA, 72},  {QV_TYPE_AUTHORITY, 0},  {QV_TYPE_COORDSYS, 0}};
  // An object is its data plus a common part of 3416 bytes. A geogcs gives 16 + 3416 = 3432, and a
  // kind without data, such as an authority, gives 3416 alone. A changed field in either structure
  // shows up here.
  for (const Case &c : cases) {
    EXPECT_EQ(qv_database_data_size(c.type), c.size) << c.type;
    EXPECT_EQ(qv_database_object_size(c.type), c.size + 3416) << c.type;
  }
}

}  // namespace
