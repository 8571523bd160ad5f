// The object-edit driver's routines: open and its directory checks, the
// write routines and their refusals, keys of every table, and the wiring
// into the database registry.
#include <gtest/gtest.h>

#include <string>

#include "objedit_db.hpp"
#include "qv_datahome.h"
#include "qv_factory.h"
#include "qv_object.h"

namespace {

using namespace objedit_test;

// A directory whose path has exactly the given length.
std::string path_of_length(const TempDir &base, size_t length) {
  std::string path = base.path();
  while (path.size() + 1 < length) {
    // Each round adds a slash and up to 60 characters and creates that level, as mkdir makes only
    // one at a time. From a base of 19 the sizes go 80, 141, 202, and then 36 characters end at
    // 239. An existing level makes mkdir fail unnoticed, so a second call with the same length
    // returns the same path.
    const size_t part = std::min<size_t>(60, length - path.size() - 1);
    path += "/" + std::string(part, 'd');
    ::mkdir(path.c_str(), 0777);
  }
  return path;
}

// The limit lies between 239 and 240 characters: the longer path is refused with 126 even with the
// write bit. A missing directory is 127 when reading, while the write bit creates it, but only its
// last level. The order of the cases matters: "made" exists by the time "made/two/levels" is
// tried, so what is missing there is "two".
TEST(ObjeditDriver, OpenChecksItsDirectory) {
  TempDir tmp;
  struct Case {
    std::string location;
    uint32_t flags;
    int result, code;
  } const cases[] = {
      {"", 0, -1, 125},
      {path_of_length(tmp, 239), 0, 0, 0},
      {path_of_length(tmp, 239) + "x", QV_DB_FLAG_WRITE, -1, 126},
      {tmp.file("missing"), 0, -1, 127},
      {tmp.file("made"), QV_DB_FLAG_WRITE, 0, 0},
      {tmp.file("made/two/levels"), QV_DB_FLAG_WRITE, -1, 127},
  };
  // Each handle closes at the end of its round, before the next location is opened.
  for (const Case &c : cases) {
    Db db(c.location, c.flags);
    EXPECT_EQ(db.opened, c.result) << c.location.size();
    EXPECT_EQ(db.err.code, c.code) << c.location.size();
    if (c.code) {
      EXPECT_EQ(db.err.category, QV_CAT_OBJEDIT);
    }
    if (c.result == 0) {
      // For "made" this proves that the open itself created the directory, since nothing else here
      // does.
      EXPECT_TRUE(fs::is_directory(c.location));
    }
  }
  // Opened read-only, which works now because the case above left the directory behind.
  Db again(tmp.file("made"));
  EXPECT_EQ(again.v->open(&again.h, &again.err), 0) << "a second open changes nothing";
}

TEST(ObjeditDriver, WritesNeedTheWriteBit) {
  TempDir tmp;
  copy_fixture("records", tmp);
  const std::string before = read_file(tmp.file("geogcs.txt"));
  {
    Db db(tmp.path());
    // A code the fixture does contain, so delrec is refused for the missing write bit and not for
    // a missing row, which would be 501.
    const int32_t code = 204010;
    const qv_database_rec rec = geogcs(204099, "New");
    // The six calls run in order while the array is filled, before the loop looks at any result.
    // They share one err, so the 502 checked below is the one left by the last call, delrec.
    struct Call {
      const char *name;
      int result;
    } const calls[] = {
        {"create", db.v->create(&db.h, QV_TYPE_GEOGCS, 1, &db.err)},
        {"delete", db.v->del(&db.h, QV_TYPE_GEOGCS, 1, &db.err)},
        {"flush", db.v->flush(&db.h, 0, 0, &db.err)},
        {"addrec", db.v->addrec(&db.h, QV_TYPE_GEOGCS, 1, &rec, &db.err)},
        {"updrec", db.v->updrec(&db.h, QV_TYPE_GEOGCS, 1, &rec, &db.err)},
        {"delrec", db.v->delrec(&db.h, QV_TYPE_GEOGCS, 1, &code, &db.err)},
    };
    for (const Call &c : calls) EXPECT_EQ(c.result, -1) << c.name;
    EXPECT_EQ(db.err.code, 502);
    EXPECT_EQ(db.count(QV_TYPE_GEOGCS), 4);
  }
  // Read after the inner scope ends, so the close has already happened.
  EXPECT_EQ(read_file(tmp.file("geogcs.txt")), before)
      << "closing a read-only database writes nothing";
}

TEST(ObjeditDriver, AddUpdateDeleteByKey) {
  TempDir tmp;
  copy_fixture("records", tmp);
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  ASSERT_EQ(db.opened, 0);
  // addrec of an existing code replaces; of a new one inserts in code order.
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204011, "Replaced")), 0);
  // 204000 sorts before all the fixture's rows and 204099 after them, which covers insertion at
  // both ends.
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204000, "First")), 0);
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204099, "Last of all")), 0);
  // The fixture brings 204010, 204011, 204012 and 204017. Two inserts and one replacement make six
  // rows.
  const int32_t order[] = {204000, 204010, 204011, 204012, 204017, 204099};
  ASSERT_EQ(db.count(QV_TYPE_GEOGCS), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(db.at(QV_TYPE_GEOGCS, 1, i).data.code, order[i]);
  EXPECT_STREQ(db.at(QV_TYPE_GEOGCS, 1, 2).name, "Replaced");
  // updrec of a missing code adds it.
  qv_database_rec rec = geogcs(204050, "Updated in");
  ASSERT_EQ(db.v->updrec(&db.h, QV_TYPE_GEOGCS, 1, &rec, &db.err), 0);
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS), 7);
  // 204050 falls between 204017 at index 4 and 204099, which moves up to index 6.
  EXPECT_EQ(db.at(QV_TYPE_GEOGCS, 1, 5).data.code, 204050);
  // delrec of a missing code is 501; of a present one removes it.
  const int32_t missing = 204051, present = 204050;
  EXPECT_EQ(db.v->delrec(&db.h, QV_TYPE_GEOGCS, 1, &missing, &db.err), -1);
  EXPECT_EQ(db.err.code, 501);
  EXPECT_EQ(db.v->delrec(&db.h, QV_TYPE_GEOGCS, 1, &present, &db.err), 0);
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS), 6);

  // Code changes by old code, synonyms by synonym and authority.
  qv_database_rec chg{};
  // The old code alone is the key: the second record has the same 204010 and a different new code,
  // so it takes the place of the first and the count stays at 1.
  chg.data.codechange = {204010, 204011};
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 2, chg), 0);
  chg.data.codechange = {204010, 204012};
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 2, chg), 0);
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS, 2), 1);
  EXPECT_EQ(db.at(QV_TYPE_GEOGCS, 2, 0).data.codechange.new_code, 204012);
  qv_database_rec found{};
  const int32_t new_code = 204012;
  // The new code can be searched too, although it is not the key that decides on replacement.
  EXPECT_EQ(db.search(QV_TYPE_GEOGCS, 2, &new_code, QV_DB_SEARCH_NEW_CODE, &found), 0);
  qv_database_rec syn{};
  std::snprintf(syn.data.synonym.synonym, 80, "mine");
  std::snprintf(syn.data.synonym.name, 80, "Replaced");
  std::snprintf(syn.data.synonym.authority, 16, "qv");
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 4, syn), 0);
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS, 4), 3) << "same synonym and authority (name rule) replaces";
  EXPECT_STREQ(db.at(QV_TYPE_GEOGCS, 4, 2).data.synonym.name, "Replaced");
  // Table 4 has no numeric key; delrec takes a whole synonym record, and the one just added serves
  // as its own key.
  EXPECT_EQ(db.v->delrec(&db.h, QV_TYPE_GEOGCS, 4, &syn.data.synonym, &db.err), 0);
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS, 4), 2);

  // Bad table numbers.
  EXPECT_EQ(db.add(QV_TYPE_GEOGCS, 5, geogcs(204098, "x")), -1);
  EXPECT_EQ(db.err.code, 501);
  EXPECT_EQ(db.v->delrec(&db.h, QV_TYPE_GEOGCS, 0, &present, &db.err), -1);
}

TEST(ObjeditDriver, CreateDeleteAndFlushOfTables) {
  TempDir tmp;
  copy_fixture("records", tmp);
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  const std::string data = read_file(tmp.file("geogcs.txt"));
  // create on a table with rows changes nothing and marks nothing dirty.
  EXPECT_EQ(db.v->create(&db.h, QV_TYPE_GEOGCS, 1, &db.err), 0);
  EXPECT_EQ(db.flush(), 0);
  EXPECT_EQ(read_file(tmp.file("geogcs.txt")), data);
  // An emptied synonym table loses its file at flush; the data file stays.
  EXPECT_EQ(db.v->del(&db.h, QV_TYPE_GEOGCS, 4, &db.err), 0);
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS, 4), 0);
  // Flushes this one table only. Up to here the deletion is seen in memory through count.
  EXPECT_EQ(db.flush(QV_TYPE_GEOGCS, 4), 0);
  EXPECT_FALSE(fs::exists(tmp.file("geogcs_syn.txt")));
  EXPECT_EQ(read_file(tmp.file("geogcs.txt")), data);
  // The last data row deleted: the data file goes at the flush of everything.
  for (int32_t code : {204010, 204011, 204012, 204017})
    ASSERT_EQ(db.v->delrec(&db.h, QV_TYPE_GEOGCS, 1, &code, &db.err), 0);
  EXPECT_EQ(db.flush(), 0);
  EXPECT_FALSE(fs::exists(tmp.file("geogcs.txt")));
  // Emptying one kind must leave the files of the others alone.
  EXPECT_TRUE(fs::exists(tmp.file("spheroid.txt")));
}

TEST(ObjeditDriver, CloseWritesDirtyTablesToTheirFiles) {
  TempDir tmp;
  {
    // Nothing in this scope calls flush, so the file checked after it can only come from the close
    // in the destructor.
    Db db(tmp.path(), QV_DB_FLAG_WRITE);
    ASSERT_EQ(db.opened, 0);
    EXPECT_EQ(db.v->mask(&db.h), 0u) << "no files";
    ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204001, "Mine")), 0);
    // The bit appears as soon as the table has a row, before any file exists.
    EXPECT_EQ(db.v->mask(&db.h), QV_TYPE_GEOGCS);
  }
  // Without a file to start from, the data goes to geogcs_dat.txt, whereas the fixture keeps its
  // rows in geogcs.txt. The full text is compared, including the leading word and the quotes round
  // the name.
  EXPECT_EQ(read_file(tmp.file("geogcs_dat.txt")), "GEOGCS, 204001, \"Mine\", 6326, 8901, 9122\n");
  Db db(tmp.path());
  ASSERT_EQ(db.count(QV_TYPE_GEOGCS), 1);
  EXPECT_STREQ(db.at(QV_TYPE_GEOGCS, 1, 0).name, "Mine");
}

TEST(ObjeditDriver, MetadataRowsKeyedByObjectTypeAndCode) {
  TempDir tmp;
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  // Builds a row whose area name tells it apart, so that a test can see which of two rows with the
  // same key survived.
  auto metadata = [](uint32_t type, int32_t code, const char *area) {
    qv_database_rec rec{};
    std::snprintf(rec.name, sizeof rec.name, "%s", area);
    rec.data.metadata.code = code;
    rec.data.metadata.type = type;
    rec.data.metadata.area = 1262;
    return rec;
  };
  ASSERT_EQ(db.add(QV_TYPE_METADATA, 1, metadata(QV_TYPE_PROJCS, 3857, "P")), 0);
  ASSERT_EQ(db.add(QV_TYPE_METADATA, 1, metadata(QV_TYPE_GEOGCS, 4326, "G")), 0);
  ASSERT_EQ(db.add(QV_TYPE_METADATA, 1, metadata(QV_TYPE_GEOGCS, 4258, "E")), 0);
  const qv_database_rec update = metadata(QV_TYPE_GEOGCS, 4326, "G2");
  ASSERT_EQ(db.v->updrec(&db.h, QV_TYPE_METADATA, 1, &update, &db.err), 0);
  ASSERT_EQ(db.count(QV_TYPE_METADATA), 3) << "the update replaced its row";
  // Type sorts before code: the two geographic rows come first as 4258 and 4326, and 3857 is last
  // although it is the lowest code and was added first.
  const int32_t codes[] = {4258, 4326, 3857};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(db.at(QV_TYPE_METADATA, 1, i).data.code, codes[i]);
  const qv_db_type_code_key key{QV_TYPE_GEOGCS, 4326};
  qv_database_rec rec{};
  ASSERT_EQ(db.search(QV_TYPE_METADATA, 1, &key, QV_DB_SEARCH_TYPE_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "G2");
  // The key for searching also serves for deleting, and the search after it must then fail.
  ASSERT_EQ(db.v->delrec(&db.h, QV_TYPE_METADATA, 1, &key, &db.err), 0);
  EXPECT_EQ(db.search(QV_TYPE_METADATA, 1, &key, QV_DB_SEARCH_TYPE_CODE, &rec), -1);
}

TEST(ObjeditDriver, AreainfoRowsAddedAfterTheFileRows) {
  TempDir tmp;
  // The rows are out of code order on purpose: 4326 stands first in the file but comes back at
  // index 1, after 4230.
  write_file(tmp.file("areainfo.txt"), "4326, geogcs, B, \"Z\"\n4230, geogcs, A, \"Y\"\n");
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  qv_database_rec rec{};
  rec.data.areainfo.code = 4001;
  rec.data.areainfo.type = QV_TYPE_GEOGCS;
  rec.data.areainfo.name[0] = u'N';
  ASSERT_EQ(db.add(QV_TYPE_AREAINFO, 1, rec), 0);
  ASSERT_EQ(db.count(QV_TYPE_AREAINFO), 3);
  EXPECT_EQ(db.at(QV_TYPE_AREAINFO, 1, 0).data.code, 4230);
  // 4001 is lower than both file rows and still stands last, so added rows are not sorted in. A
  // search that trusted the order of the whole table would miss it.
  EXPECT_EQ(db.at(QV_TYPE_AREAINFO, 1, 2).data.code, 4001);
  const qv_db_type_code_key key{QV_TYPE_GEOGCS, 4001};
  EXPECT_EQ(db.search(QV_TYPE_AREAINFO, 1, &key, QV_DB_SEARCH_TYPE_CODE, &rec), 0)
      << "an added row is found, though it stands after the sorted ones";
}

TEST(ObjeditDriver, TablesWithoutAFileTakeNoRows) {
  TempDir tmp;
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  qv_database_rec dep{};
  dep.data.deprecated = {4326, 128};
  qv_database_rec syn{};
  std::snprintf(syn.data.synonym.synonym, 80, "TM");
  std::snprintf(syn.data.synonym.name, 80, "Transverse_Mercator");
  struct Case {
    uint32_t type;
    int32_t table;
    // A reference, so dep and syn must outlive the array. The record has to suit its table,
    // because the same storage is read as a deprecation or as a synonym.
    const qv_database_rec &rec;
    int result;
  } const cases[] = {
      {QV_TYPE_METADATA, 3, dep, -1},   {QV_TYPE_AREAINFO, 4, syn, -1},
      {QV_TYPE_PROJECTION, 3, dep, -1}, {QV_TYPE_METHOD, 1, dep, -1},
      {QV_TYPE_PROJECTION, 4, syn, 0},  {QV_TYPE_GEOGCS, 3, dep, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(db.add(c.type, c.table, c.rec), c.result) << c.type << " " << c.table;
    // The accepted rows follow the refused ones on the same handle, so the 0 expected for them
    // also shows that a successful addrec clears the old error.
    EXPECT_EQ(db.err.code, c.result ? 501 : 0);
    // updrec would add a missing row, so it has to refuse the same tables as addrec.
    EXPECT_EQ(db.v->updrec(&db.h, c.type, c.table, &c.rec, &db.err), c.result);
  }
  EXPECT_EQ(db.flush(), 0);
  // The suffix names the table: _syn for table 4 and _dep for table 3.
  EXPECT_TRUE(fs::exists(tmp.file("projection_syn.txt")));
  EXPECT_TRUE(fs::exists(tmp.file("geogcs_dep.txt")));
}

// The message says which text of the record would not read back from its
// file and what in it.
TEST(ObjeditDriver, TextsThatWouldNotReadBackAreRefused) {
  TempDir tmp;
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  struct Case {
    const char *name;
    const char *why;
  };
  // Positions count from 1 and name the first offending character: in a "quoted" name the quote is
  // the third. Texts are written between double quotes with one record to a line, so an inner
  // quote would end the text early and a line feed would cut the record in two.
  const Case names[] = {
      {"a \"quoted\" name", "name: a double quote at character 3"},
      {"two\nlines", "name: control character 0x0A at character 4"},
      {"ends in \\", "name: a backslash at its end"},
      {" leading", "name: a blank at its start"},
      {"trailing ", "name: a blank at its end"},
      {"tab\tinside", "name: control character 0x09 at character 4"},
      {"del\x7f", "name: control character 0x7F at character 4"},
  };
  for (const Case &c : names) {
    EXPECT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204001, c.name)), -1) << c.name;
    EXPECT_EQ(db.err.code, 501);
    EXPECT_EQ(std::string(db.err.message), std::string("Database error: ") + c.why);
    // There is no file line to point at here, so the place of the error is the database's
    // directory.
    EXPECT_EQ(std::string(db.err.function), tmp.path());
  }
  qv_database_rec unit{};
  std::snprintf(unit.name, sizeof unit.name, "Grad");
  unit.data.unit = {209101, 0, 0.0157, {}, {}, {}, 0, 0};
  unit.data.unit.abbreviation[0] = u'g';
  unit.data.unit.abbreviation[1] = u'"';
  EXPECT_EQ(db.add(QV_TYPE_ANGUNIT, 1, unit), -1);
  EXPECT_STREQ(db.err.message, "Database error: abbreviation: a double quote at character 2");
  // Ends the abbreviation before the quote, making it valid again, so the next refusal can only
  // come from the plural.
  unit.data.unit.abbreviation[1] = 0;
  unit.data.unit.plural[0] = u'g';
  unit.data.unit.plural[1] = u'\n';
  EXPECT_EQ(db.add(QV_TYPE_ANGUNIT, 1, unit), -1);
  EXPECT_STREQ(db.err.message, "Database error: plural: control character 0x0A at character 2");
  qv_database_rec syn{};
  std::snprintf(syn.data.synonym.synonym, 80, "xy");
  std::snprintf(syn.data.synonym.name, 80, "x\"y");
  EXPECT_EQ(db.add(QV_TYPE_GEOGCS, 4, syn), -1);
  // The message calls the name field of a synonym "library name", which keeps it apart from the
  // synonym text itself; here that text is valid.
  EXPECT_STREQ(db.err.message, "Database error: library name: a double quote at character 2");
  // None of the refused records left a row behind, not even a partly filled one.
  EXPECT_EQ(db.count(QV_TYPE_GEOGCS), 0);
  // Commas and single quotes are harmless inside a quoted text, so they must not be refused along
  // with the double quote.
  EXPECT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204001, "a, comma 'and' quotes")), 0);
}

TEST(ObjeditDriver, LongestFileNameFitsItsPath) {
  // A location of 239 characters, the longest kind name with a suffix and a
  // language of seven: 266 characters of path.
  TempDir tmp;
  const std::string location = path_of_length(tmp, 239);
  {
    Db db(location, QV_DB_FLAG_WRITE, "abcdefg");
    ASSERT_EQ(db.opened, 0);
    qv_database_rec syn{};
    std::snprintf(syn.data.synonym.synonym, 80, "Both");
    std::snprintf(syn.data.synonym.name, 80, "Mine");
    // Adding a synonym to this kind is what brings the longest file name into play; the close at
    // the end of the scope writes it.
    ASSERT_EQ(db.add(QV_TYPE_HVCOORDSYS, 4, syn), 0);
  }
  const std::string file = location + "/hvcoordsys_syn_abcdefg.txt";
  // 239 for the location, 1 for the slash and 26 for hvcoordsys_syn_abcdefg.txt.
  EXPECT_EQ(file.size(), 266u);
  EXPECT_TRUE(fs::exists(file));
  // Opening again with the same language checks that the long path survives reading as well as
  // writing.
  Db db(location, 0, "abcdefg");
  EXPECT_EQ(db.count(QV_TYPE_HVCOORDSYS, 4), 1);
}

TEST(ObjeditDriver, RegistryOpensItAndTheHomeOpensOnItsOwn) {
  TempDir tmp;
  copy_fixture("records", tmp);
  // Has to come before qv_database_init, which gets an empty list and so has only the home
  // directory to open.
  qv_objedithome_setdir(tmp.path().c_str());
  qv_database_init(nullptr, 0);
  qv_database_rec rec{};
  const int32_t code = 204012;
  // The home database answers under id 0. The name found contains a comma, so it also went through
  // the quoting of the file.
  ASSERT_EQ(qv_database_search(0, nullptr, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "Comma, inside");
  EXPECT_STREQ(rec.authority, "CUSTOM");
  EXPECT_EQ(rec.status, QV_STATUS_USER);
  qv_database_desc desc{};
  std::snprintf(desc.kind, sizeof desc.kind, "qv_db_objedit");
  // This directory does not exist yet; the write flag lets the open create it.
  std::snprintf(desc.location, sizeof desc.location, "%s", tmp.file("second").c_str());
  desc.flags = QV_DB_FLAG_WRITE;
  desc.tables = QV_DB_ALL_TABLES;
  qv_err err{};
  const int32_t id = qv_database_open(&desc, &err);
  // A positive id keeps the new database apart from the home at 0.
  ASSERT_GT(id, 0) << err.message;
  // Adds the record just found in the home, so a row read from one database can go straight into
  // another.
  EXPECT_EQ(qv_database_addrec(id, QV_TYPE_GEOGCS, 1, &rec, &err), 0);
  // Closing 0 also closes the second database, as its file is expected on disk without a flush or
  // a close of its own id.
  qv_database_close(0);
  EXPECT_TRUE(fs::exists(tmp.file("second/geogcs_dat.txt")));
}

}  // namespace
