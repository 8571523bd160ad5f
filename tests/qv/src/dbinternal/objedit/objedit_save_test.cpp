// Saving: the layouts and heading under each option set, random valid
// records of every kind saved and read back to the same rows, and writes
// that fail without losing the old file or the changes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "objedit_db.hpp"
#include "qv/src/dbinternal/db_objedit/objedit_data.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_report_log.h"
#include "qv_string.h"

namespace {

using namespace objedit_test;

// Adds records to a writable database, lets closing or flushing put them into files, and then
// compares the files as text or opens the directory again and compares the rows. RecordMaker draws
// random records from a fixed seed, and kKindCodes gives the code range for each kind. Expected
// rows are built once, in table order, because they are read back by index. A writing database has
// to be closed or flushed before its files are read. The eight option texts are all combinations
// of three words, placed so that the index equals the option bits: macro 1, ml 2, noname 4, hence
// index 5 is "macro|noname".
const char *const kOptionTexts[8] = {"",       "macro",        "ml",        "macro|ml",
                                     "noname", "macro|noname", "ml|noname", "macro|ml|noname"};

TEST(ObjeditSave, HeadingAndLayoutsOfTheOptions) {
  // Without options, or with macro alone, a file has no heading. Both ml and noname bring one, but
  // ml also spreads data and synonym records over several lines, while noname drops the leading
  // kind name.
  struct Case {
    const char *options;
    // Each text is a whole file, compared byte for byte, so blank lines and indents count.
    const char *data, *changes, *synonyms;
  } const cases[] = {
      {"", "GEOGCS, 204001, \"Mine\", 6326, 8901, 9122\n", "GEOGCS,   4326, 4230\n",
       "GEOGCS, \"Syn\", \"Mine\", TRUE, \"EPSG\"\n"},
      {"macro", "GEOGCS, 204001, \"Mine\", QV_D_WGS_1984, QV_PM_GREENWICH, 9122\n",
       "GEOGCS,   4326, QV_GCS_ED50\n", "GEOGCS, \"Syn\", \"Mine\", TRUE, \"EPSG\"\n"},
      {"ml",
       "#-------------------------\n# geogcs data table\n#-------------------------\n\n"
       "GEOGCS, 204001, \\\n   \"Mine\", \\\n   6326, \\\n   8901, \\\n   9122\n\n",
       "#-------------------------\n# geogcs codechange table\n#-------------------------\n\n"
       "GEOGCS,   4326, 4230\n",
       "#-------------------------\n# geogcs synonym table\n#-------------------------\n\n"
       "GEOGCS, \"Syn\", \\\n   \"Mine\", \\\n   TRUE, \\\n   \"EPSG\"\n\n"},
      {"NoName",
       "#-------------------------\n# geogcs data table\n#-------------------------\n\n"
       "204001, \"Mine\", 6326, 8901, 9122\n",
       "#-------------------------\n# geogcs codechange table\n#-------------------------\n\n"
       "  4326, 4230\n",
       "#-------------------------\n# geogcs synonym table\n#-------------------------\n\n"
       "\"Syn\", \"Mine\", TRUE, \"EPSG\"\n"},
  };
  for (const Case &c : cases) {
    // A new directory for each option set: with no file there yet, the writer picks the default
    // names such as geogcs_dat.txt.
    TempDir tmp;
    {
      // The inner scope ends before the files are read, since closing the database is what writes
      // them.
      Db db(tmp.path(), QV_DB_FLAG_WRITE, "", c.options);
      ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204001, "Mine")), 0);
      qv_database_rec rec{};
      // The old code comes first, then the new one. Under macro only the new code 4230 becomes a
      // name.
      rec.data.codechange = {4326, 4230};
      ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 2, rec), 0);
      // The members of data begin at the same address, so without this reset the second code would
      // stay behind the short synonym text.
      rec = {};
      std::snprintf(rec.data.synonym.synonym, 80, "Syn");
      std::snprintf(rec.data.synonym.name, 80, "Mine");
      std::snprintf(rec.data.synonym.authority, 16, "EPSG");
      rec.data.synonym.flag = 1;
      ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 4, rec), 0);
    }
    EXPECT_EQ(read_file(tmp.file("geogcs_dat.txt")), c.data) << c.options;
    // The old code of a code change is six columns wide, never a name.
    const std::string changes = read_file(tmp.file("geogcs_chg.txt"));
    EXPECT_EQ(changes, c.changes) << c.options;
    EXPECT_EQ(read_file(tmp.file("geogcs_syn.txt")), c.synonyms) << c.options;
  }
}

// Random valid records of every kind, their texts kept apart by the code
// that begins each name.
class RecordMaker {
 public:
  // The seed and the order of the calls decide every record, so one extra draw changes all that
  // follow.
  explicit RecordMaker(uint32_t seed) : rng_(seed) {}

  // Returns up to max characters, possibly none. The set has separators, a single quote, a
  // backslash and a comment sign, but no double quote. Blanks at both ends and backslashes at the
  // end are cut, so "ab \" becomes "ab". With ascii off, about one character in five takes two
  // bytes, so the byte length can exceed max.
  std::string text(size_t max, bool ascii = true) {
    static const char kChars[] = "abcXYZ 019_-(),.'\\/#:;";
    std::string t;
    const size_t n = pick(0, static_cast<int>(max));
    for (size_t i = 0; i < n; ++i) {
      if (!ascii && pick(0, 4) == 0) {
        t += "\xc3\xa9";  // two bytes, one code unit
        continue;
      }
      // The array has 22 characters and a terminator, so sizeof is 23 and the last usable index is
      // 21.
      t += kChars[pick(0, sizeof kChars - 2)];
    }
    while (!t.empty() && (t.back() == ' ' || t.back() == '\\')) t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
  }
  void text16(qv_char16 *out, int units) {
    // One place is kept for the terminator and the length stops at 20: 80 units give at most 20
    // characters, 16 units at most 15. Each character is one code unit, so the converted text
    // fits.
    const std::string t = text(units - 1 > 20 ? 20 : units - 1, false);
    qv_str_utf8_to_uni(out, t.c_str(), units);
  }
  // Both ends are included, so pick(0, 1) is an even choice between two.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  // The upper end is excluded. With a low end of 1 the result is never 0 and can be a divisor.
  double real(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng_);
  }
  // Taking the array by reference lets a braced list be passed directly and keeps the index within
  // its length.
  template <size_t N>
  int32_t one_of(const int32_t (&codes)[N]) {
    return codes[pick(0, N - 1)];
  }

  // Parameters usable in the kind, one per slot, with random values.
  void parms(qv_db_parm_slot *slots, uint32_t usage) {
    for (int i = 0; i < qv_parmlist_count(); ++i) {
      const qv_parmlist_entry &e = qv_parmlist_tbl[i];
      // Skips parameters whose usage bits do not include the kind, and about a third of the
      // others. The dataset is left out because make puts it in a text member of its own.
      if (!(e.usage & usage) || e.code == QV_PARM_DATASET_CODE || pick(0, 2) == 0) continue;
      // Code 0 marks a free slot, so the caller must pass zeroed slots. The first parameter to
      // take a slot keeps it.
      if (slots[e.slot].code != 0) continue;
      slots[e.slot] = {e.code, 0, real(-1e7, 1e7)};
    }
  }

  qv_database_rec make(uint32_t type, int32_t code) {
    // Zeroed in full, because the rows are later compared as raw bytes, including those behind
    // short texts.
    qv_database_rec rec{};
    // The code in front keeps names apart even if the random part is empty. Six digits, a colon
    // and 60 characters make at most 67.
    std::snprintf(rec.name, sizeof rec.name, "%d:%s", code, text(60).c_str());
    auto &d = rec.data;
    // References need not lead to an added row: 204999 lies outside the codes 204000 to 204099
    // made for this kind, and adding must still succeed.
    const int32_t geogcs[] = {4326, 4230, 204999};
    const int32_t vertcs[] = {5703, 205799};
    const int32_t linunits[] = {9001, 9002, 209099};
    switch (type) {
      case QV_TYPE_GEOGCS:
        d.geogcs = {code, one_of({6326, 6230, 206999}), one_of({8901, 8902, 208999}),
                    one_of({9102, 9105, 209199})};
        break;
      case QV_TYPE_PROJCS:
        d.projcs.code = code;
        d.projcs.geogcs = one_of(geogcs);
        d.projcs.projection = qv_projlist_from_indx(pick(0, qv_projlist_count() - 1))->code;
        d.projcs.linunit = one_of(linunits);
        parms(d.projcs.parms, QV_TYPE_PROJCS);
        break;
      case QV_TYPE_VERTCS:
        d.vertcs.code = code;
        d.vertcs.datum = one_of({5101, 6326, 205299});
        d.vertcs.linunit = one_of(linunits);
        d.vertcs.parms[0] = {100006, 0, real(-100, 100)};
        d.vertcs.parms[1] = {100007, 0, pick(0, 1) ? 1.0 : -1.0};
        break;
      case QV_TYPE_HVCOORDSYS:
        // About half of these records have 0 as their first reference, which covers a record
        // without one.
        d.hvcoordsys = {code, pick(0, 1) ? one_of(geogcs) : 0, one_of(vertcs)};
        break;
      case QV_TYPE_DATUM:
        d.datum = {code, one_of({7030, 7004, 207999})};
        break;
      case QV_TYPE_VDATUM:
        d.vdatum = {code};
        break;
      case QV_TYPE_GEOGTRAN:
        d.geogtran.code = code;
        d.geogtran.geogcs1 = one_of(geogcs);
        d.geogtran.geogcs2 = one_of(geogcs);
        d.geogtran.method = qv_methlist_from_indx(pick(0, qv_methlist_count() - 1))->code;
        // The leading letter keeps a dataset from being empty when there is one. The other half of
        // the records cover the empty text.
        if (pick(0, 1)) std::snprintf(d.geogtran.dataset, 80, "g%s", text(40).c_str());
        parms(d.geogtran.parms, QV_TYPE_GEOGTRAN);
        break;
      case QV_TYPE_VERTTRAN:
        d.verttran.code = code;
        d.verttran.geogcs = one_of(geogcs);
        d.verttran.vertcs1 = one_of(vertcs);
        d.verttran.vertcs2 = one_of(vertcs);
        d.verttran.vtmethod = qv_vtmethlist_from_indx(pick(0, qv_vtmethlist_count() - 1))->code;
        if (pick(0, 1)) std::snprintf(d.verttran.dataset, 80, "v%s", text(40).c_str());
        parms(d.verttran.parms, QV_TYPE_VERTTRAN);
        break;
      case QV_TYPE_ANGUNIT:
      case QV_TYPE_LINUNIT:
      case QV_TYPE_AREAUNIT:
        d.unit.code = code;
        d.unit.factor = real(1e-9, 1e3);
        text16(d.unit.display, 80);
        text16(d.unit.plural, 80);
        text16(d.unit.abbreviation, 16);
        // The reference is optional for these two kinds and stays 0 for angular units.
        if (type == QV_TYPE_LINUNIT && pick(0, 1)) d.unit.reference = 209499;
        if (type == QV_TYPE_AREAUNIT && pick(0, 1)) d.unit.reference = 9001;
        break;
      case QV_TYPE_PRIMEM:
        d.primem = {code, 0, real(-180, 180)};
        break;
      case QV_TYPE_SPHEROID:
        // One record in four is a sphere with flattening 0. For the rest the flattening is the
        // inverse of a number from 1 to 1e9, so it must survive the file with its exact bits.
        d.spheroid = {code, 0, real(1, 1e7), pick(0, 3) ? 1 / real(1, 1e9) : 0.0};
        break;
      case QV_TYPE_METADATA:
        // Rebuilds a code of the kind being described: 204057 % 1000 is 57, which gives 204057
        // again.
        d.metadata.code = 204000 + code % 1000;
        d.metadata.type = QV_TYPE_GEOGCS;
        d.metadata.area = pick(-5, 5000);
        for (double &v : d.metadata.extent) v = real(-1e3, 1e3);
        d.metadata.accuracy = real(0, 10);
        break;
      case QV_TYPE_AREAINFO:
        d.areainfo.code = 202000 + code % 1000;
        d.areainfo.type = QV_TYPE_PROJCS;
        // This name replaces the one made above from the code, so areainfo names may be empty or
        // alike.
        text16(d.areainfo.name, 80);
        text16(d.areainfo.folder, 256);
        // The file holds one name: the areainfo name is the record's.
        qv_str_uni_to_utf8(rec.name, d.areainfo.name, sizeof rec.name);
        break;
    }
    return rec;
  }

 private:
  std::mt19937 rng_;
};

struct KindCodes {
  uint32_t type;
  int32_t low;  // codes low .. low + 99 of the kind's custom range
};
// Metadata shares its range with GEOGCS and areainfo with PROJCS. The codes do not collide, as
// each kind has its own tables.
const KindCodes kKindCodes[] = {
    {QV_TYPE_GEOGCS, 204000},     {QV_TYPE_PROJCS, 202000},   {QV_TYPE_VERTCS, 205600},
    {QV_TYPE_HVCOORDSYS, 207400}, {QV_TYPE_DATUM, 206000},    {QV_TYPE_VDATUM, 205100},
    {QV_TYPE_GEOGTRAN, 208000},   {QV_TYPE_VERTTRAN, 210000}, {QV_TYPE_ANGUNIT, 209100},
    {QV_TYPE_LINUNIT, 209000},    {QV_TYPE_AREAUNIT, 209400}, {QV_TYPE_PRIMEM, 208900},
    {QV_TYPE_SPHEROID, 207000},   {QV_TYPE_METADATA, 204000}, {QV_TYPE_AREAINFO, 202000},
};

TEST(ObjeditSave, RandomRecordsOfEveryKindReadBackUnderEveryOptionSet) {
  constexpr uint32_t kSeed = 20261227;
  std::printf("seed %u\n", kSeed);
  RecordMaker maker(kSeed);
  // What each kind's tables must hold, by table and then in table order.
  struct Expected {
    uint32_t type;
    int32_t table;
    std::vector<qv_database_rec> rows;
  };
  std::vector<Expected> expected;
  for (const KindCodes &k : kKindCodes) {
    // The map sorts by code, which is the order the data table must return.
    std::map<int32_t, qv_database_rec> by_code;
    const int n = maker.pick(1, 12);
    // Counts distinct codes, not draws. A repeated code replaces the earlier record, and with at
    // most 12 wanted out of 100 the loop ends soon.
    while (static_cast<int>(by_code.size()) < n) {
      const int32_t code = k.low + maker.pick(0, 99);
      by_code[code] = maker.make(k.type, code);
    }
    Expected e{k.type, 1, {}};
    for (auto &[code, rec] : by_code) e.rows.push_back(rec);
    expected.push_back(e);
    // These two kinds are tested with a data table only.
    if (k.type == QV_TYPE_METADATA || k.type == QV_TYPE_AREAINFO) continue;
    Expected chg{k.type, 2, {}}, dep{k.type, 3, {}}, syn{k.type, 4, {}};
    for (int i = 0; i < 3; ++i) {
      qv_database_rec r{};
      // Steps of ten keep the old codes distinct and ascending, for example 204000, 204010 and
      // 204020, so the rows are already in table order.
      r.data.codechange = {k.low + 10 * i, k.low + maker.pick(0, 99)};
      chg.rows.push_back(r);
      r = {};
      r.data.deprecated = {k.low + 10 * i, static_cast<uint32_t>(maker.pick(1, 255))};
      dep.rows.push_back(r);
      r = {};
      // The leading digit makes the synonyms differ and sort as 0S, 1S, 2S. With 70 random
      // characters they reach 72 and fit into 80.
      std::snprintf(r.data.synonym.synonym, 80, "%dS%s", i, maker.text(70).c_str());
      std::snprintf(r.data.synonym.name, 80, "%s", maker.text(79).c_str());
      // The middle row surely has no authority. The others have up to 15 characters, which fills
      // the 16 bytes with the terminator.
      std::snprintf(r.data.synonym.authority, 16, "%s", i == 1 ? "" : maker.text(15).c_str());
      r.data.synonym.flag = maker.pick(0, 1);
      syn.rows.push_back(r);
    }
    expected.push_back(chg);
    expected.push_back(dep);
    expected.push_back(syn);
  }

  for (const char *options : kOptionTexts) {
    TempDir tmp;
    {
      Db db(tmp.path(), QV_DB_FLAG_WRITE, "", options);
      ASSERT_EQ(db.opened, 0);
      for (const Expected &e : expected)
        for (const qv_database_rec &rec : e.rows)
          ASSERT_EQ(db.add(e.type, e.table, rec), 0) << e.type << " " << db.err.message;
    }
    qv_report_log log;
    // Opened without options: the reader must understand every layout by itself.
    Db db(tmp.path());
    // Valid records must load silently, so any report is a failure.
    for (const qv_report &r : log.reports()) ADD_FAILURE() << r.function << " " << r.message;
    for (const Expected &e : expected) {
      ASSERT_EQ(db.count(e.type, e.table), static_cast<int32_t>(e.rows.size()))
          << options << " kind " << e.type << " table " << e.table;
      // Compares only the member that the table uses. Tables 2 and 3 share one size, as both hold
      // a code and one number.
      const size_t size = e.table == 1   ? qv::objedit::kind_row(e.type)->size
                          : e.table == 4 ? sizeof(qv_db_rec_data::synonym)
                                         : sizeof(qv_db_rec_data::codechange);
      for (size_t i = 0; i < e.rows.size(); ++i) {
        const qv_database_rec got = db.at(e.type, e.table, static_cast<int32_t>(i));
        const qv_database_rec *want = &e.rows[i];
        // The name lies outside data, so the byte comparison below does not cover it.
        if (e.table == 1) {
          EXPECT_STREQ(got.name, want->name) << options;
        }
        // Doubles must return bit for bit, so the file has to carry enough digits, and the bytes
        // behind each text must be zero.
        EXPECT_EQ(std::memcmp(&got.data, &want->data, size), 0)
            << options << " kind " << e.type << " table " << e.table << " row " << i << " "
            << want->name;
      }
    }
  }
}

TEST(ObjeditSave, FailedWriteKeepsTheOldFileAndTheChanges) {
  TempDir tmp;
  copy_fixture("records", tmp);
  const std::string before = read_file(tmp.file("geogcs.txt"));
  Db db(tmp.path(), QV_DB_FLAG_WRITE);
  ASSERT_EQ(db.add(QV_TYPE_GEOGCS, 1, geogcs(204099, "New")), 0);
  // Something that is no file stands where the temporary file would go.
  fs::create_directory(tmp.file("geogcs.txt.tmp"));
  // With something inside, the directory cannot be removed or replaced like an empty one, so the
  // write has to fail.
  fs::create_directory(tmp.file("geogcs.txt.tmp/inside"));
  EXPECT_EQ(db.flush(), -1);
  EXPECT_EQ(db.err.code, 501);
  EXPECT_NE(std::string(db.err.message).find("geogcs.txt"), std::string::npos) << db.err.message;
  EXPECT_EQ(read_file(tmp.file("geogcs.txt")), before);
  {
    // Close reports through the message routine and leaves the file alone.
    qv_report_log log;
    // A second database on the same directory, while the first still holds its unsaved row.
    Db other(tmp.path(), QV_DB_FLAG_WRITE);
    ASSERT_EQ(other.add(QV_TYPE_GEOGCS, 1, geogcs(204098, "Other")), 0);
    other.close();
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(log.reports().empty());
    EXPECT_EQ(log.reports().back().code, 501);
    EXPECT_EQ(read_file(tmp.file("geogcs.txt")), before);
  }
  // The table stayed dirty: once the way is clear the next flush writes it.
  fs::remove_all(tmp.file("geogcs.txt.tmp"));
  // Nothing is added in between, so finding 204099 in the file proves that the failed flush kept
  // the change.
  EXPECT_EQ(db.flush(), 0);
  EXPECT_NE(read_file(tmp.file("geogcs.txt")).find("204099"), std::string::npos);
  EXPECT_FALSE(fs::exists(tmp.file("geogcs.txt.tmp")));
}

}  // namespace
