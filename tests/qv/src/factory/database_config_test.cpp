// Database entries, their options and tables lists, the language list and
// the limits of each text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qv_database.h"
#include "test_driver.h"

namespace {

using qvtest::Driver;

// Each row is parsed on its own and its texts, flags, tables and status are compared, so a text
// the entry leaves out must come back empty. The rows also fix the spelling rules: WKT becomes
// qv_db_wkt while drv stays as it is, blanks around kind and location are dropped, and only the
// first @ splits, so drv@a@b has the location a@b.
TEST(DatabaseConfig, EntriesAreParsedIntoDescriptions) {
  struct Case {
    const char *text;
    const char *kind, *location, *language, *useropts, *authname, *authver;
    uint32_t flags, tables, status;
  };
  const uint32_t all = QV_DB_ALL_TABLES;
  const Case cases[] = {
      {"objedit", "qv_db_objedit", "", "", "", "", "", 0, all, 8},
      {" Built-In @ builtin ", "qv_db_builtin", "builtin", "", "", "", "", 0, all, 8},
      {"dbf@/data/x.dbf", "qv_db_dbf", "/data/x.dbf", "", "", "", "", 0, all, 8},
      {"WKT@here(loaddata)", "qv_db_wkt", "here", "", "", "", "", QV_DB_FLAG_LOADDATA, all, 8},
      {"lib/my_db.so@loc(restrict, useronly,NOUNLOAD, load-lazy)", "lib/my_db.so", "loc", "", "",
       "", "",
       QV_DB_FLAG_RESTRICT | QV_DB_FLAG_USERONLY | QV_DB_FLAG_NOUNLOAD | QV_DB_FLAG_LOADLAZY, all,
       8},
      {"drv@a(language=french,useropts= a|b "
       ",authname=Mine,authver=1.2.3.4.5.6.7.8.9,status=QV_STATUS_CODE)",
       "drv", "a", "french", "a|b", "Mine", "1.2.3.4.5.6.7.8", 0, all, 4},
      {"drv@a(language=en)trailing text", "drv", "a", "en", "", "", "", 0, all, 8},
      {"drv@a(tables=gcs pcs)", "drv", "a", "", "", "", "", 0, QV_TYPE_GEOGCS | QV_TYPE_PROJCS, 8},
      {"drv@a(tables=nothing)", "drv", "a", "", "", "", "", 0, 0x5u,
       8},  // no tables: the argument's
      {"drv@a(status=discontinued, unknown=1)", "drv", "a", "", "", "", "", 0, 0x5u, 32},
      {"drv@a@b", "drv", "a@b", "", "", "", "", 0, 0x5u, 8},
  };
  for (const Case &c : cases) {
    qv_database_desc d;
    // 0x5 marks the rows that hand a mask of their own to the parser. It must come back unchanged
    // when the entry names no table, while the other rows pass 0, which turns into all tables
    // unless a tables list says otherwise.
    const uint32_t tables = c.tables == 0x5u ? 0x5u : 0;
    // The parse must succeed before anything is compared, because d has no initial value and a
    // refused entry could leave its texts unset.
    ASSERT_EQ(qv_database_name_parse(&d, c.text, tables, 0), 0) << c.text;
    EXPECT_STREQ(d.kind, c.kind) << c.text;
    EXPECT_STREQ(d.location, c.location) << c.text;
    EXPECT_STREQ(d.language, c.language) << c.text;
    EXPECT_STREQ(d.useropts, c.useropts) << c.text;
    EXPECT_STREQ(d.authname, c.authname) << c.text;
    EXPECT_STREQ(d.authver, c.authver) << c.text;
    EXPECT_EQ(d.flags, c.flags) << c.text;
    EXPECT_EQ(d.tables, c.tables) << c.text;
    EXPECT_EQ(d.status, c.status) << c.text;
  }
  qv_database_desc d;
  // The last argument gives starting flags, which an entry without options passes through to the
  // description.
  EXPECT_EQ(qv_database_name_parse(&d, "drv", 0, QV_DB_FLAG_WRITE), 0);
  EXPECT_EQ(d.flags, QV_DB_FLAG_WRITE);
  EXPECT_EQ(qv_database_name_parse(&d, "", 0, 0), -1);
  EXPECT_EQ(qv_database_name_parse(&d, nullptr, 0, 0), -1);
  EXPECT_EQ(qv_database_name_parse(nullptr, "drv", 0, 0), -1);
}

// Words add their bit to the mask from left to right and a minus takes one away, so "all-gcs-pcs"
// starts from the full mask and loses two bits. Unknown or overlong words add nothing and do not
// stop the list.
TEST(DatabaseConfig, TablesLists) {
  struct Case {
    const char *text;
    uint32_t mask;
  };
  const Case cases[] = {
      {"gcs", QV_TYPE_GEOGCS},
      {"geogcs+projcs", QV_TYPE_GEOGCS | QV_TYPE_PROJCS},
      {"all -gcs", QV_DB_ALL_TABLES & ~QV_TYPE_GEOGCS},
      {"all-gcs-pcs", QV_DB_ALL_TABLES & ~(QV_TYPE_GEOGCS | QV_TYPE_PROJCS)},
      {"gtf vtf, pcs", QV_TYPE_GEOGTRAN | QV_TYPE_VERTTRAN},  // a comma ends the list
      {"dat;lin;unknown", QV_TYPE_DATUM | QV_TYPE_LINUNIT},
      {"abcdefghijklmnopqrstuvw gcs", QV_TYPE_GEOGCS},  // 23 letters: skipped
      {"metadata def", QV_TYPE_METADATA | QV_TYPE_DEFSTRING},
      {"", 0},
      {nullptr, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(qv_database_tables_parse(c.text), c.mask) << (c.text ? c.text : "(null)");
}

TEST(DatabaseConfig, OverlongTextsAreRefusedOrCut) {
  qv_database_desc d;
  // 255 characters is the longest kind and the longest location, each with room for its
  // terminator. One more in either is refused rather than cut, since a shortened name would mean
  // another database.
  const std::string kind255(255, 'k'), loc255(255, 'l');
  ASSERT_EQ(qv_database_name_parse(&d, (kind255 + "@" + loc255).c_str(), 0, 0), 0);
  EXPECT_EQ(std::string(d.kind), kind255);
  EXPECT_EQ(std::string(d.location), loc255);
  EXPECT_EQ(qv_database_name_parse(&d, (kind255 + "k").c_str(), 0, 0), -1);
  EXPECT_EQ(qv_database_name_parse(&d, (kind255 + "k@l").c_str(), 0, 0), -1);
  EXPECT_EQ(qv_database_name_parse(&d, ("k@" + loc255 + "l").c_str(), 0, 0), -1);
  // The whole text may hold 3071 characters, however long its options.
  std::string options = "drv@a(useropts=" + std::string(300, 'u') +
                        ",language=" + std::string(20, 'g') + ",authname=" + std::string(100, 'n') +
                        ",authver=" + std::string(20, 'v') + ")";
  // The entry itself is 485 characters long, so 2586 blanks bring it to exactly 3071, the longest
  // text taken.
  options += std::string(3071 - options.size(), ' ');
  ASSERT_EQ(qv_database_name_parse(&d, options.c_str(), 0, 0), 0);
  // Option texts are cut where kind and location are refused: 300 characters of useropts become
  // 255, 20 of language 7, 100 of authname 79 and 20 of authver 15.
  EXPECT_EQ(std::string(d.useropts), std::string(255, 'u'));
  EXPECT_EQ(std::string(d.language), std::string(7, 'g'));
  EXPECT_EQ(std::string(d.authname), std::string(79, 'n'));
  EXPECT_EQ(std::string(d.authver), std::string(15, 'v'));
  // One more blank makes 3072 characters, which is refused even though the blank carries no
  // meaning.
  EXPECT_EQ(qv_database_name_parse(&d, (options + " ").c_str(), 0, 0), -1);

  // The language list keeps 127 characters.
  const std::string languages = "en;" + std::string(200, 'x');
  qv_database_language_set(languages.c_str());
  char buffer[QV_DB_LANGLIST_SIZE];
  // The list is 203 characters long, so "en;" and 124 of the 200 x's remain.
  EXPECT_EQ(std::string(qv_database_language_get(buffer)), languages.substr(0, 127));
  EXPECT_EQ(qv_database_language_get(nullptr), nullptr);
  qv_database_language_set(nullptr);
  EXPECT_STREQ(qv_database_language_get(buffer), "");
}

TEST(DatabaseConfig, LanguageListIsReadOnceFromTheEnvironment) {
  // This must come before the first language query of the process, because that query fixes the
  // list. The test therefore needs a process in which no earlier test has read or set it.
  setenv("QVDBLANG", "en; fr;;de", 1);
  char buffer[QV_DB_LANGLIST_SIZE];
  EXPECT_STREQ(qv_database_language_get(buffer), "en; fr;;de");
  setenv("QVDBLANG", "it", 1);
  EXPECT_STREQ(qv_database_language_get(buffer), "en; fr;;de");
  // Empty tokens add no language; each token gives at most 7 characters.
  setenv("QVDATABASE", "-", 1);
  Driver::install();
  // Setting the list by call replaces the one taken from the environment, which a changed variable
  // no longer can.
  qv_database_language_set("en; fr;;languagename");
  qv_factory_database_load_defs("drv@a", 0);
  std::vector<std::string> languages;
  for (int i = 0; i < qv_database_num_loaded(); ++i) {
    qv_database_desc desc;
    qv_database_info(qv_database_id(i), &desc);
    languages.push_back(desc.language);
  }
  // One entry gives four databases: one without a language, then one for each token, with the
  // blank before fr dropped and languagename cut to languag.
  EXPECT_EQ(languages, (std::vector<std::string>{"", "en", "fr", "languag"}));
}

TEST(DatabaseConfig, EntryListsAreBoundedInLengthAndCount) {
  // The dash keeps the automatic databases out, so the counts below come from the entries alone.
  setenv("QVDATABASE", "-", 1);
  unsetenv("QVDBLANG");
  Driver::install();
  ASSERT_EQ(qv_database_num_loaded(), 0);
  // 3072 characters or more: nothing is opened.
  std::string text = "drv@a;";
  // Six characters of entry and 3066 blanks make 3072, one too many; removing the last blank below
  // makes the same text acceptable.
  text += std::string(3072 - text.size(), ' ');
  qv_factory_database_load_defs(text.c_str(), 0);
  EXPECT_EQ(qv_database_num_loaded(), 0);
  text.pop_back();
  qv_factory_database_load_defs(text.c_str(), 0);
  EXPECT_EQ(qv_database_num_loaded(), 1);
  qv_database_close(0);
  // 260 entries: the 256th takes the rest of the text as its location.
  std::string many;
  // The 260 entries take 1970 characters, well under the length limit, so only the limit on their
  // number can stop them.
  for (int i = 0; i < 260; ++i) many += "drv@" + std::to_string(i) + ";";
  qv_factory_database_load_defs(many.c_str(), 0);
  EXPECT_EQ(qv_database_num_loaded(), 256);
  qv_database_desc desc;
  ASSERT_EQ(qv_database_info(qv_database_id(255), &desc), 0);
  // Counting from 0, index 255 is the 256th entry. Its location runs on through the semicolons, so
  // the entries numbered 256 to 259 end up inside it instead of being opened.
  EXPECT_EQ(std::string(desc.location).substr(0, 8), "255;drv@");
}

}  // namespace
