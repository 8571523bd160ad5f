// The built-in database: its driver routines through the registry, its
// lookups, macro names and areas of use, and the shape of its generated
// tables (counts against the generator's manifest, the orders every
// bisection relies on, and the small tables given in full).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "qv/src/dbinternal/db_builtin/builtin_tables.h"
#include "qv_database.h"
#include "qv_db_builtin.h"
#include "qv_authority.h"
#include "qv_object.h"
#include "qv_registry.h"
#include "qv_string.h"
#include "qv_units.h"

namespace {

// The digits go beyond what a double holds, so the constant is the double nearest to pi. The
// angular factors are compared exactly with quotients of it, and a shorter constant would make
// them fail.
constexpr double kPi = 3.14159265358979323846;

// The registry opens the built-in database by itself; nothing else here.
int32_t open_builtin() {
  // Both variables are removed before the initialisation, so that settings in the environment of
  // whoever runs the tests cannot reach it.
  unsetenv("QVDATABASE");
  unsetenv("QVOBJEDITHOME");
  qv_database_init(nullptr, 0);
  // The result is -1 unless exactly one database is loaded, so an additional one is noticed as
  // well as none.
  return qv_database_num_loaded() == 1 ? qv_database_id(0) : -1;
}

// Returns the status of the search, 0 when the code is found and -1 when it is not; rec is worth
// reading only after a 0. The key is passed by address and has to live only as long as the call.
int find_code(int32_t id, uint32_t type, int32_t code, qv_database_rec &rec) {
  return qv_database_search(id, nullptr, type, QV_DB_TABLE_DATA, &code, QV_DB_SEARCH_CODE, &rec);
}

// The key starts zeroed and each copy stops one byte short of its field, so both strings stay
// terminated. A longer name would be cut without notice.
qv_db_synonym_key synonym_key(const char *name, const char *authority) {
  qv_db_synonym_key key{};
  std::strncpy(key.name, name, sizeof key.name - 1);
  std::strncpy(key.authority, authority, sizeof key.authority - 1);
  return key;
}

// Brings the database's UTF-16 texts into a form that can be compared with plain literals; the
// conversion is told the size of the buffer.
std::string utf8(const qv_char16 *text) {
  char out[1024];
  qv_str_uni_to_utf8(out, text, sizeof out);
  return out;
}

double slot_value(const qv_db_parm_slot (&slots)[QV_DB_PARM_SLOTS], int32_t code) {
  for (const qv_db_parm_slot &s : slots)
    if (s.code == code) return s.value;
  // A missing parameter gives NaN, which equals nothing and is near nothing, so the caller's
  // comparison fails. A 0 could pass for a real value, such as a latitude of origin on the
  // equator.
  return NAN;
}

TEST(BuiltinDatabase, OpensReadOnlyAndRefusesEveryWrite) {
  // Starts with no database loaded, which the count of 0 after the refused open confirms, so that
  // the test can open the built-in one itself with flags of its choice.
  qv_database_init("-", 0);
  qv_database_desc desc{};
  std::strcpy(desc.kind, "qv_db_builtin");
  desc.flags = QV_DB_FLAG_WRITE;
  qv_err err{};
  EXPECT_EQ(qv_database_open(&desc, &err), -1);
  EXPECT_EQ(err.code, 502);
  EXPECT_EQ(err.category, QV_CAT_DATABASE);
  EXPECT_EQ(qv_database_num_loaded(), 0);

  // The same descriptor is used again with the write flag replaced, so the open now succeeds.
  desc.flags = QV_DB_FLAG_LOADDATA;
  desc.tables = QV_DB_ALL_TABLES;
  const int32_t id = qv_database_open(&desc, &err);
  ASSERT_GT(id, 0);
  EXPECT_EQ(qv_database_mask(id), 0x778FFFFu);
  // The mode reports the state reached, loaded and open to any location, and not the load flag
  // that was passed in.
  EXPECT_EQ(static_cast<uint32_t>(qv_database_mode(id)),
            QV_DB_FLAG_ANY_LOCATION | QV_DB_FLAG_LOADED);
  qv_database_desc info{};
  ASSERT_EQ(qv_database_info(id, &info), 0);
  EXPECT_STREQ(info.location, "builtin");
  // Any location finds the open database again.
  std::strcpy(desc.location, "elsewhere");
  // The second open returns the id already given, and the caller may pass null when it does not
  // want the error.
  EXPECT_EQ(qv_database_open(&desc, nullptr), id);

  qv_database_rec rec{};
  std::strcpy(rec.name, "x");
  rec.data.code = 4326;
  int32_t key = 4326;
  // The record and the key name a system that exists, so the refusals below do not come from empty
  // arguments. The six calls run while the array is being built, and their results are judged
  // afterwards.
  const struct {
    const char *what;
    int result;
  } writes[] = {
      {"create", qv_database_create(id, QV_TYPE_GEOGCS, 1, &err)},
      {"delete", qv_database_delete(id, QV_TYPE_GEOGCS, 1, &err)},
      {"flush", qv_database_flush(id, QV_TYPE_GEOGCS, 1, &err)},
      {"addrec", qv_database_addrec(id, QV_TYPE_GEOGCS, 1, &rec, &err)},
      {"updrec", qv_database_updrec(id, QV_TYPE_GEOGCS, 1, &rec, &err)},
      {"delrec", qv_database_delrec(id, QV_TYPE_GEOGCS, 1, &key, &err)},
  };
  for (const auto &w : writes) EXPECT_EQ(w.result, -1) << w.what;
  qv_db db{};
  std::strcpy(db.location, "builtin");
  // The error may still hold what the calls through the registry left, so it is cleared before the
  // driver's own routine is called directly.
  qv_err_clear(&err);
  EXPECT_EQ(qv_db_builtin_vector()->addrec(&db, QV_TYPE_GEOGCS, 1, &rec, &err), -1);
  EXPECT_EQ(err.code, 502);
  EXPECT_STREQ(err.function, "builtin");
}

TEST(BuiltinDatabase, GeographicSystemByCodeAndByName) {
  const int32_t id = open_builtin();
  ASSERT_GT(id, 0);
  qv_database_rec rec{};
  ASSERT_EQ(find_code(id, QV_TYPE_GEOGCS, 4326, rec), 0);
  EXPECT_STREQ(rec.name, "GCS_WGS_1984");
  EXPECT_EQ(rec.data.geogcs.code, 4326);
  EXPECT_EQ(rec.data.geogcs.datum, 6326);
  EXPECT_EQ(rec.data.geogcs.primem, 8901);
  EXPECT_EQ(rec.data.geogcs.angunit, 9102);
  EXPECT_STREQ(rec.authority, "EPSG");
  EXPECT_STREQ(rec.version, QV_EPSG_DEFAULT_VERSION);
  EXPECT_EQ(rec.status, QV_STATUS_CODE);
  EXPECT_EQ(rec.dbid, id);

  qv_database_rec by_name{};
  // Differs from the stored GCS_WGS_1984 in case and has spaces for the underscores; a search by
  // name has to see past both.
  const char name[] = "gcs wgs 1984";
  ASSERT_EQ(qv_database_search(id, nullptr, QV_TYPE_GEOGCS, QV_DB_TABLE_DATA, name,
                               QV_DB_SEARCH_NAME, &by_name),
            0);
  EXPECT_EQ(by_name.data.geogcs.code, 4326);

  // The kinds a geographic system reaches are there too.
  const struct {
    uint32_t type;
    int32_t code;
    const char *name;
  } parts[] = {{QV_TYPE_DATUM, 6326, "D_WGS_1984"},
               {QV_TYPE_SPHEROID, 7030, "WGS_1984"},
               {QV_TYPE_SPHEROID, 7022, "International_1924"},
               {QV_TYPE_PRIMEM, 8901, "Greenwich"},
               {QV_TYPE_ANGUNIT, 9102, "Degree"},
               {QV_TYPE_LINUNIT, 9001, "Meter"},
               {QV_TYPE_GEOGCS, 4269, "GCS_North_American_1983"},
               {QV_TYPE_GEOGCS, 4277, "GCS_OSGB_1936"}};
  for (const auto &p : parts) {
    qv_database_rec r{};
    ASSERT_EQ(find_code(id, p.type, p.code, r), 0) << p.code;
    EXPECT_STREQ(r.name, p.name);
  }
  qv_database_rec sph{};
  ASSERT_EQ(find_code(id, QV_TYPE_SPHEROID, 7030, sph), 0);
  EXPECT_EQ(sph.data.spheroid.axis, 6378137.0);
  // The record stores the flattening, not its inverse. Taking the reciprocal can shift the last
  // bits, so this comparison allows a few units in the last place, while the axis above must match
  // exactly.
  EXPECT_DOUBLE_EQ(1.0 / sph.data.spheroid.flattening, 298.257223563);

  // A code inside the ranges that the tables lack, and a registry kind.
  EXPECT_EQ(find_code(id, QV_TYPE_GEOGCS, 5999, rec), -1);
  // 43006 is the projection that system 27700 refers to in the next test, yet a search of the
  // database's data rows does not find it.
  EXPECT_EQ(find_code(id, QV_TYPE_PROJECTION, 43006, rec), -1);
}

TEST(BuiltinDatabase, ProjectedSystemsCarryValuesInTheSystemsUnits) {
  const int32_t id = open_builtin();
  // Values as projinfo gives them for EPSG:27700 and EPSG:2039.
  qv_database_rec rec{};
  ASSERT_EQ(find_code(id, QV_TYPE_PROJCS, 27700, rec), 0);
  EXPECT_EQ(rec.data.projcs.geogcs, 4277);
  EXPECT_EQ(rec.data.projcs.projection, 43006);
  EXPECT_EQ(rec.data.projcs.linunit, 9001);
  const struct {
    int32_t code;
    double value;
  } bng[] = {{100021, 49.0},
             {100010, -2.0},
             {100003, 0.9996012717},
             {100001, 400000.0},
             {100002, -100000.0}};
  for (const auto &p : bng) EXPECT_DOUBLE_EQ(slot_value(rec.data.projcs.parms, p.code), p.value);
  // Each parameter sits in its registry slot.
  for (int slot = 0; slot < QV_DB_PARM_SLOTS; ++slot) {
    // Code 0 marks an empty slot. Gaps are allowed, because a parameter's position follows from
    // its code and not from how many come before it.
    if (rec.data.projcs.parms[slot].code == 0) continue;
    EXPECT_EQ(qv_parmlist_index_from_code(rec.data.projcs.parms[slot].code), slot);
  }

  qv_database_rec itm{};
  ASSERT_EQ(find_code(id, QV_TYPE_PROJCS, 2039, itm), 0);
  // Given in sexagesimal degrees (31 44 03.817) by EPSG.
  EXPECT_NEAR(slot_value(itm.data.projcs.parms, 100021), 31.7343936111111, 1e-12);
  // EPSG's 35 12 16.261 is 35 + 12/60 + 16.261/3600, or 35.2045169444 degrees. The tolerance
  // leaves room for the rounding of that sum.
  EXPECT_NEAR(slot_value(itm.data.projcs.parms, 100010), 35.2045169444444, 1e-12);

  // A depth system points down (EPSG:5831 Instantaneous Water Level depth).
  qv_database_rec depth{};
  ASSERT_EQ(find_code(id, QV_TYPE_VERTCS, 5831, depth), 0);
  EXPECT_EQ(depth.data.vertcs.parms[0].code, 100006);
  EXPECT_EQ(depth.data.vertcs.parms[0].value, 0.0);
  EXPECT_EQ(depth.data.vertcs.parms[1].code, 100007);
  EXPECT_EQ(depth.data.vertcs.parms[1].value, -1.0);
  qv_database_rec navd{};
  ASSERT_EQ(find_code(id, QV_TYPE_VERTCS, 5703, navd), 0);
  EXPECT_EQ(navd.data.vertcs.datum, 5103);
  // The same slot that holds -1 for the depth system holds 1 for a system of heights, which points
  // up.
  EXPECT_EQ(navd.data.vertcs.parms[1].value, 1.0);

  qv_database_rec pm{};
  ASSERT_EQ(find_code(id, QV_TYPE_PRIMEM, 8903, pm), 0);
  // A grad is 0.9 of a degree, and 2.5969213 * 0.9 = 2.33722917; the record holds degrees.
  EXPECT_EQ(pm.data.primem.longitude, 2.33722917);  // EPSG's 2.5969213 grads
}

TEST(BuiltinDatabase, SynonymsByAuthority) {
  const int32_t id = open_builtin();
  // The cases fix how the authority narrows a search. "*" accepts a row of any authority and a
  // name accepts its own rows, while "" and "!" reach rows that have no authority. "WGS 84" is
  // therefore found with "*" but not with "!", since its row belongs to EPSG. "wgs-84" shows that
  // case and punctuation do not count.
  const struct {
    uint32_t type;
    const char *synonym, *authority;
    int found;
    const char *name, *row_authority;
  } cases[] = {
      {QV_TYPE_GEOGCS, "WGS 84", "*", 0, "GCS_WGS_1984", "EPSG"},
      {QV_TYPE_GEOGCS, "wgs-84", "EPSG", 0, "GCS_WGS_1984", "EPSG"},
      {QV_TYPE_GEOGCS, "WGS 84", "!", -1, nullptr, nullptr},
      {QV_TYPE_GEOGCS, "WGS 84", "", -1, nullptr, nullptr},
      {QV_TYPE_GEOGCS, "GCS_Carthage_Degree", "!", 0, "GCS_Carthage", ""},
      {QV_TYPE_ANGUNIT, "decimal degree", "", 0, "Degree", ""},
      {QV_TYPE_ANGUNIT, "decimal degree", "Oracle", 0, "Degree", "Oracle"},
      {QV_TYPE_ANGUNIT, "decimal degree", "EPSG", -1, nullptr, nullptr},
      {QV_TYPE_PROJECTION, "Albers Equal Area", "EPSG", 0, "Albers", "EPSG"},
      {QV_TYPE_PROJECTION, "Albers Equal Area", "!", -1, nullptr, nullptr},
      {QV_TYPE_PRIMEM, "Greenwich (degree)", "*", 0, "Greenwich", "Oracle"},
      {QV_TYPE_VTMETHOD, "EGM84_bl", "", 0, "EGM84", ""},
      {QV_TYPE_PARAMETER, "Latitude of natural origin", "EPSG", 0, "Latitude_Of_Origin", "EPSG"},
      {QV_TYPE_SPHEROID, "WGS 84", "EPSG", 0, "WGS_1984", "EPSG"},
  };
  for (const auto &c : cases) {
    qv_db_synonym_key key = synonym_key(c.synonym, c.authority);
    qv_database_rec rec{};
    ASSERT_EQ(qv_database_search(id, nullptr, c.type, QV_DB_TABLE_SYNONYM, &key,
                                 QV_DB_SEARCH_SYNONYM, &rec),
              c.found)
        << c.synonym << " / " << c.authority;
    // A case that expects no row has null for its names, so the comparisons must be skipped.
    if (c.found != 0) continue;
    EXPECT_STREQ(rec.data.synonym.name, c.name);
    EXPECT_STREQ(rec.data.synonym.authority, c.row_authority);
  }
  // Back from the library name to EPSG's spelling.
  qv_db_synonym_key key = synonym_key("GCS_WGS_1984", "EPSG");
  qv_database_rec rec{};
  ASSERT_EQ(qv_database_search(id, nullptr, QV_TYPE_GEOGCS, QV_DB_TABLE_SYNONYM, &key,
                               QV_DB_SEARCH_ACTUAL_NAME, &rec),
            0);
  EXPECT_STREQ(rec.data.synonym.synonym, "WGS 84");
  EXPECT_EQ(rec.data.synonym.flag, 0);
}

TEST(BuiltinDatabase, CodeChangesAndDeprecations) {
  const int32_t id = open_builtin();
  // The second codes of Yard, Chain and Link.
  const struct {
    int32_t old_code, new_code;
  } units[] = {{109001, 9096}, {109003, 9097}, {109004, 9098}};
  // Each pair is followed both ways: 109001 leads to 9096 by old code, and 9096 leads back to
  // 109001 by new code.
  for (const auto &u : units) {
    qv_database_rec rec{};
    ASSERT_EQ(qv_database_search(id, nullptr, QV_TYPE_LINUNIT, QV_DB_TABLE_CODECHANGE, &u.old_code,
                                 QV_DB_SEARCH_OLD_CODE, &rec),
              0);
    EXPECT_EQ(rec.data.codechange.new_code, u.new_code);
    qv_database_rec back{};
    ASSERT_EQ(qv_database_search(id, nullptr, QV_TYPE_LINUNIT, QV_DB_TABLE_CODECHANGE, &u.new_code,
                                 QV_DB_SEARCH_NEW_CODE, &back),
              0);
    EXPECT_EQ(back.data.codechange.old_code, u.old_code);
  }

  // Search by new code gives the first row in old-code order.
  const qv_db_builtin_obj *pcs = qv::builtin::kind_tables(QV_TYPE_PROJCS);
  ASSERT_TRUE(pcs && pcs->codechange);
  // Several old codes can lead to one new code. emplace keeps the first entry for a key, and the
  // rows ascend by old code, so the map ends up with the lowest old code for each new one, which
  // is what the lookup must return.
  std::map<int32_t, int32_t> first_old;
  for (int32_t i = 0; i < pcs->codechange->count; ++i)
    first_old.emplace(pcs->codechange->rows[i].new_code, pcs->codechange->rows[i].old_code);
  for (const auto &[new_code, old_code] : first_old) {
    const qv_db_builtin_codechange_row *row =
        qv_db_builtin_codechange_lookup_new(pcs->codechange, new_code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->old_code, old_code);
  }

  // A deprecated row that stays turns the status of its record into 32.
  const qv_db_builtin_obj *gcs = qv::builtin::kind_tables(QV_TYPE_GEOGCS);
  ASSERT_TRUE(gcs && gcs->deprecated && gcs->deprecated->count > 0);
  // The code is taken from the table itself, so the test is not bound to one deprecated system;
  // the count was checked above because row 0 is read.
  const int32_t code = gcs->deprecated->rows[0].code;
  qv_database_rec rec{};
  ASSERT_EQ(find_code(id, QV_TYPE_GEOGCS, code, rec), 0);
  EXPECT_EQ(rec.status, QV_STATUS_DISCONTINUED);
  // Codes that changed have no data row of their own.
  for (int32_t i = 0; i < gcs->codechange->count; ++i)
    EXPECT_NE(find_code(id, QV_TYPE_GEOGCS, gcs->codechange->rows[i].old_code, rec), 0);
}

TEST(BuiltinDatabase, MacroNames) {
  uint32_t types = 0;
  // Leading blanks are skipped, and the next name shows that lower case and hyphens are accepted
  // in place of capitals and underscores.
  EXPECT_EQ(qv_db_builtin_defstring_to_int("  QV_U_DEGREE", &types), 9102);
  EXPECT_EQ(types, QV_TYPE_ANGUNIT);
  EXPECT_EQ(qv_db_builtin_defstring_to_int("qv-u-meter", &types), 9001);
  EXPECT_EQ(types, QV_TYPE_LINUNIT);
  EXPECT_EQ(qv_db_builtin_defstring_to_int("QV_GCS_WGS_1984", &types), 4326);
  EXPECT_EQ(types, QV_TYPE_GEOGCS);
  // The expected code is asked of the projection registry, so the macro table and the registry are
  // held to the same value.
  EXPECT_EQ(qv_db_builtin_defstring_to_int("QV_PRJ_AITOFF", &types),
            qv_projlist_from_name("Aitoff")->code);
  EXPECT_EQ(types, QV_TYPE_PROJECTION);
  // The marker 77 tells two outcomes apart. A plain number is returned as the code and leaves
  // types alone, while an unknown name returns 0 and also sets types to 0.
  types = 77;
  EXPECT_EQ(qv_db_builtin_defstring_to_int("4326", &types), 4326);
  EXPECT_EQ(types, 77u);
  EXPECT_EQ(qv_db_builtin_defstring_to_int("QV_GCS_NO_SUCH_THING", &types), 0);
  EXPECT_EQ(types, 0u);
  EXPECT_EQ(qv_db_builtin_defstring_to_int("", &types), 0);
  EXPECT_EQ(qv_db_builtin_defstring_to_int(nullptr, &types), 0);

  EXPECT_STREQ(qv_db_builtin_int_to_defstring(QV_TYPE_GEOGCS, 4326), "QV_GCS_WGS_1984");
  // 9001 is a linear unit, but the general unit type does not lead to it. The wider types for
  // coordinate systems and datums do reach the narrower kinds, as the cases below show.
  EXPECT_EQ(qv_db_builtin_int_to_defstring(QV_TYPE_UNIT, 9001), nullptr);
  EXPECT_EQ(qv_db_builtin_int_to_defstring(QV_TYPE_GEOGCS, 0), nullptr);
  const char *pcs = qv_db_builtin_int_to_defstring(QV_TYPE_COORDSYS, 32633);
  ASSERT_NE(pcs, nullptr);
  EXPECT_EQ(std::strncmp(pcs, "QV_PCS_", 7), 0);
  EXPECT_STREQ(qv_db_builtin_int_to_defstring(QV_TYPE_HVDATUM, 6326), "QV_D_WGS_1984");

  // Through the registry: by name, by {type, code}, by index.
  const int32_t id = open_builtin();
  qv_database_rec rec{};
  const char text[] = "QV_PCS_OSGB36_BRITISH_NATIONAL_GRID";
  ASSERT_EQ(qv_database_search(id, nullptr, QV_TYPE_DEFSTRING, 1, text, QV_DB_SEARCH_NAME, &rec),
            0);
  EXPECT_EQ(rec.data.defstring.code, 27700);
  EXPECT_EQ(rec.data.defstring.types, QV_TYPE_PROJCS);
  // One code can occur under more than one type, so the key needs both; the search then leads from
  // the pair back to the macro name.
  qv_db_type_code_key key{QV_TYPE_GEOGCS, 4326};
  ASSERT_EQ(
      qv_database_search(id, nullptr, QV_TYPE_DEFSTRING, 1, &key, QV_DB_SEARCH_TYPE_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "QV_GCS_WGS_1984");
  const int32_t count = qv_database_count(id, nullptr, QV_TYPE_DEFSTRING, 1);
  EXPECT_EQ(count, qv_db_builtin_defstring_count());
  // Indexes run from 0 to count - 1. The last row is a parameter, and asking for row count itself
  // is refused.
  ASSERT_EQ(qv_database_index(id, QV_TYPE_DEFSTRING, 1, count - 1, &rec), 0);
  EXPECT_EQ(rec.data.defstring.types, QV_TYPE_PARAMETER);
  EXPECT_EQ(qv_database_index(id, QV_TYPE_DEFSTRING, 1, count, &rec), -1);
}

TEST(BuiltinDatabase, AreasOfUseDescriptionsAndFolders) {
  const int32_t id = open_builtin();
  qv_database_rec rec{};
  qv_db_type_code_key key{QV_TYPE_GEOGCS, 4326};
  ASSERT_EQ(
      qv_database_search(id, nullptr, QV_TYPE_METADATA, 1, &key, QV_DB_SEARCH_TYPE_CODE, &rec), 0);
  EXPECT_EQ(rec.data.metadata.code, 4326);
  EXPECT_EQ(rec.data.metadata.type, QV_TYPE_GEOGCS);
  // The first four values are west, south, east and north in degrees, here the whole world;
  // element 5 is the number of radians in a degree.
  EXPECT_EQ(rec.data.metadata.extent[0], -180.0);
  EXPECT_EQ(rec.data.metadata.extent[1], -90.0);
  EXPECT_EQ(rec.data.metadata.extent[2], 180.0);
  EXPECT_EQ(rec.data.metadata.extent[3], 90.0);
  EXPECT_EQ(rec.data.metadata.extent[5], kPi / 180.0);
  EXPECT_STREQ(rec.authority, "EPSG");
  EXPECT_STREQ(rec.version, QV_EPSG_DEFAULT_VERSION);

  // By area code alone the accuracy is unknown.
  qv_db_type_code_key area{QV_TYPE_METADATA, rec.data.metadata.area};
  qv_database_rec by_area{};
  ASSERT_EQ(
      qv_database_search(id, nullptr, QV_TYPE_METADATA, 1, &area, QV_DB_SEARCH_TYPE_CODE, &by_area),
      0);
  EXPECT_EQ(by_area.data.metadata.accuracy, 999.0);
  // No object was named in the key, so the record carries code 0, while its name is that of the
  // same area.
  EXPECT_EQ(by_area.data.metadata.code, 0);
  EXPECT_STREQ(by_area.name, rec.name);

  // A transformation carries its accuracy (EPSG:1150 GDA94 to WGS 84 (1): 3 m).
  qv_db_type_code_key gtf{QV_TYPE_GEOGTRAN, 1150};
  ASSERT_EQ(
      qv_database_search(id, nullptr, QV_TYPE_METADATA, 1, &gtf, QV_DB_SEARCH_TYPE_CODE, &rec), 0);
  EXPECT_EQ(rec.data.metadata.accuracy, 3.0);

  qv_db_type_code_key desc{QV_TYPE_GEOGCS, 4326};
  ASSERT_EQ(
      qv_database_search(id, nullptr, QV_TYPE_DESCRIPTION, 1, &desc, QV_DB_SEARCH_TYPE_CODE, &rec),
      0);
  EXPECT_EQ(utf8(rec.data.description.text), "WGS 84");

  // The catalogue begins with Africa's geographic systems.
  ASSERT_EQ(qv_database_index(id, QV_TYPE_AREAINFO, 1, 0, &rec), 0);
  EXPECT_EQ(rec.data.areainfo.type, QV_TYPE_GEOGCS);
  EXPECT_EQ(rec.data.areainfo.code, 4143);
  EXPECT_EQ(utf8(rec.data.areainfo.name), "Abidjan 1987");
  EXPECT_EQ(utf8(rec.data.areainfo.folder), "Geographic Coordinate Systems/Africa");
  // Row 0 has just shown that this type and code are in the catalogue; it can still only be walked
  // by index here, as a search by type and code is refused.
  qv_db_type_code_key any{QV_TYPE_GEOGCS, 4143};
  EXPECT_EQ(
      qv_database_search(id, nullptr, QV_TYPE_AREAINFO, 1, &any, QV_DB_SEARCH_TYPE_CODE, &rec), -1);
}

TEST(BuiltinDatabase, CountsIndexAndCopies) {
  const int32_t id = open_builtin();
  EXPECT_EQ(qv_database_count(id, nullptr, QV_TYPE_PROJECTION, 1), 76);
  EXPECT_EQ(qv_database_count(id, nullptr, QV_TYPE_METHOD, 1), 14);
  EXPECT_EQ(qv_database_count(id, nullptr, QV_TYPE_ANGUNIT, 1), 10);
  EXPECT_EQ(qv_database_count(id, nullptr, QV_TYPE_PRIMEM, 1), 15);
  // Table 2 holds the code changes; the three rows are the second codes of the yard, the chain and
  // the link.
  EXPECT_EQ(qv_database_count(id, nullptr, QV_TYPE_LINUNIT, 2), 3);
  EXPECT_EQ(qv_database_count(id, nullptr, QV_TYPE_GEOXYZCS, 4), 0);
  qv_db db{};
  // An unknown kind gives -1, unlike a known kind whose table is empty, which gives 0 as just
  // above.
  EXPECT_EQ(qv_db_builtin_count(&db, QV_TYPE_AUTHORITY, 1), -1);

  qv_database_rec rec{};
  // Projections are counted, 76 of them, but even the first cannot be fetched as a row.
  EXPECT_EQ(qv_database_index(id, QV_TYPE_PROJECTION, 1, 0, &rec), -1);
  EXPECT_EQ(qv_database_index(id, QV_TYPE_ANGUNIT, 1, -1, &rec), -1);
  EXPECT_EQ(qv_database_index(id, QV_TYPE_ANGUNIT, 1, 10, &rec), -1);
  // Units come with their texts as UTF-16.
  ASSERT_EQ(qv_database_index(id, QV_TYPE_ANGUNIT, 1, 7, &rec), 0);
  EXPECT_STREQ(rec.name, "Minute_Centesimal");
  EXPECT_EQ(utf8(rec.data.unit.display), "Centesimal Minute");
  EXPECT_EQ(utf8(rec.data.unit.plural), "Centesimal Minutes");
  EXPECT_EQ(utf8(rec.data.unit.abbreviation), "c");
  EXPECT_EQ(rec.status, QV_STATUS_CODE);
  qv_database_rec m{};
  ASSERT_EQ(find_code(id, QV_TYPE_LINUNIT, 9001, m), 0);
  qv_database_rec sqm{};
  // The metre's record refers to its area unit and that one refers back, so the link is followed
  // both ways without naming the area unit's code.
  ASSERT_EQ(find_code(id, QV_TYPE_AREAUNIT, m.data.unit.reference, sqm), 0);
  EXPECT_STREQ(sqm.name, "Square_Meter");
  EXPECT_EQ(sqm.data.unit.reference, 9001);

  // A geographic transformation by grid names its dataset.
  const qv_db_builtin_obj *gtf = qv::builtin::kind_tables(QV_TYPE_GEOGTRAN);
  ASSERT_TRUE(gtf && gtf->data);
  // The checks in the loop depend on the row. These two flags prove that at least one row of each
  // sort was met, without which the test could pass having checked nothing.
  bool grid = false, helmert = false;
  for (int32_t i = 0; i < gtf->data->count; ++i) {
    qv_database_rec r{};
    ASSERT_EQ(qv_database_index(id, QV_TYPE_GEOGTRAN, 1, i, &r), 0);
    if (r.data.geogtran.dataset[0]) {
      grid = true;
      EXPECT_EQ(std::strncmp(r.data.geogtran.dataset, "Dataset_", 8), 0);
    }
    if (r.data.geogtran.method == 9606) {
      helmert = true;
      // Method 9606 takes seven parameters, so slots 0 to 6 must be filled; a code of 0 would mean
      // an empty slot.
      for (int s = 0; s < 7; ++s) EXPECT_NE(r.data.geogtran.parms[s].code, 0) << r.name;
    }
  }
  EXPECT_TRUE(grid);
  EXPECT_TRUE(helmert);
  EXPECT_EQ(qv_db_builtin_obj_copy(&rec, gtf->data->rows, nullptr, nullptr, QV_TYPE_AUTHORITY), -1);
}

// ---- The generated tables ----------------------------------------------

std::map<std::string, long> manifest() {
  // The manifest is read from the source tree when the test runs. If it cannot be opened, the loop
  // reads nothing and the caller's check for an empty map reports it.
  std::ifstream in(std::string(HX_SOURCE_DIR) +
                   "/qv/src/dbinternal/db_builtin/tables/MANIFEST.txt");
  std::map<std::string, long> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    // A "kind" line has a name and then pairs of field and count. A line such as "kind datum data
    // 5 synonym 7" would give "datum.data" = 5 and "datum.synonym" = 7.
    if (first == "kind") {
      std::string kind, field;
      long n;
      words >> kind;
      while (words >> field >> n) out[kind + "." + field] = n;
    } else if (first == "defstring" || first == "metadata") {
      std::string kind;
      long n;
      words >> kind >> n;
      out[first + "." + kind] = n;
    } else {
      long n;
      // Any other line is kept only when a number follows its first word; the rest are passed
      // over.
      if (words >> n) out[first] = n;
    }
  }
  return out;
}

TEST(BuiltinTables, CountsEqualTheManifest) {
  const std::map<std::string, long> m = manifest();
  ASSERT_FALSE(m.empty());
  qv_db db{};
  int kinds = 0;
  // The list ends at an entry of type 0, so that entry is neither checked nor counted.
  for (const qv_db_builtin_obj *k = qv_db_builtin_obj_data; k->type != 0; ++k, ++kinds) {
    const std::string name = qv_type_to_name(k->type);
    SCOPED_TRACE(name);
    // Tables 1 to 4 are data, code changes, deprecations and synonyms. at() throws when the
    // manifest lacks a name, so a kind that is new to the tables but not to the manifest fails the
    // test.
    EXPECT_EQ(qv_db_builtin_count(&db, k->type, 1), m.at(name + ".data"));
    EXPECT_EQ(qv_db_builtin_count(&db, k->type, 2), m.at(name + ".codechange"));
    EXPECT_EQ(qv_db_builtin_count(&db, k->type, 3), m.at(name + ".deprecated"));
    EXPECT_EQ(qv_db_builtin_count(&db, k->type, 4), m.at(name + ".synonym"));
    if (k->data && k->data->parm_codes) {
      long parms = 0;
      // This loop only proves that each row can be built into a record; the number of parameters
      // is worked out below.
      for (int32_t i = 0; i < k->data->count; ++i) {
        qv_database_rec rec{};
        ASSERT_EQ(qv_db_builtin_index(&db, k->type, 1, i, &rec), 0);
      }
      const auto *rows = static_cast<const unsigned char *>(k->data->rows);
      // The rows share one list of parameters, laid out in row order, so the end of the last row's
      // share is the total: a start of 40 with 5 parameters would make 45.
      const void *last = rows + static_cast<size_t>(k->data->count - 1) * k->data->row_size;
      if (k->type == QV_TYPE_PROJCS) {
        const auto *r = static_cast<const qv_db_builtin_projcs_row *>(last);
        parms = r->first_parm + r->parm_count;
      } else {
        // Any kind with parameters other than the projected systems is read with this row layout;
        // a kind whose rows are laid out otherwise would need a branch of its own.
        const auto *r = static_cast<const qv_db_builtin_geogtran_row *>(last);
        parms = r->first_parm + r->parm_count;
      }
      EXPECT_EQ(parms, m.at(name + ".parameters"));
    }
  }
  EXPECT_EQ(kinds, 19);
  EXPECT_EQ(qv_db_builtin_defstring_count(), m.at("defstring.all"));
  EXPECT_EQ(qv_db_builtin_metadata_count(), m.at("metadata.all"));
  EXPECT_EQ(qv_db_builtin_areas.count, m.at("areas"));
  EXPECT_EQ(qv_db_builtin_descriptions.count, m.at("description"));
  // Every code with a macro name has a description.
  EXPECT_EQ(qv_db_builtin_descriptions.count, qv_db_builtin_defstring_count());
  EXPECT_EQ(qv_db_builtin_areainfo.count, m.at("areainfo"));
  for (const qv_db_builtin_deftbl *d = qv_deftbl_list; d->type != 0; ++d)
    EXPECT_EQ(d->table.count, m.at(std::string("defstring.") + qv_type_to_name(d->type)));
  // The registries' macro names are all there.
  const struct {
    uint32_t type;
    int count;
  } registries[] = {{QV_TYPE_METHOD, 14},
                    {QV_TYPE_HTMETHOD, 2},
                    {QV_TYPE_VTMETHOD, 9},
                    {QV_TYPE_PROJECTION, 76},
                    {QV_TYPE_PARAMETER, 44}};
  for (const auto &r : registries)
    EXPECT_EQ(m.at(std::string("defstring.") + qv_type_to_name(r.type)), r.count);
}

TEST(BuiltinTables, SmallTablesAsGivenInFull) {
  const int32_t id = open_builtin();
  // The rows stand in the order of the table, because they are compared by index. A factor is the
  // number of radians in the unit: a minute is pi / 180 / 60, written as kPi / 10800.
  const struct {
    int32_t code;
    const char *name, *display, *plural, *abbreviation;
    double factor;
  } angular[] = {
      {9101, "Radian", "Radian", "Radians", "rad", 1.0},
      {9102, "Degree", "Degree", "Degrees", "deg", kPi / 180},
      {9103, "Minute", "Minute", "Minutes", "min", kPi / 10800},
      {9104, "Second", "Second", "Seconds", "sec", kPi / 648000},
      {9105, "Grad", "Grad", "Grads", "gr", kPi / 200},
      {9106, "Gon", "Gon", "Gons", "g", kPi / 200},
      {9109, "Microradian", "Microradian", "Microradians", "urad", 1e-6},
      {9112, "Minute_Centesimal", "Centesimal Minute", "Centesimal Minutes", "c", kPi / 20000},
      {9113, "Second_Centesimal", "Centesimal Second", "Centesimal Seconds", "cc", kPi / 2000000},
      {9114, "Mil_6400", "Mil 6400", "Mils 6400", "mil6400", kPi / 3200},
  };
  for (int i = 0; i < 10; ++i) {
    qv_database_rec rec{};
    ASSERT_EQ(qv_database_index(id, QV_TYPE_ANGUNIT, 1, i, &rec), 0);
    EXPECT_EQ(rec.data.unit.code, angular[i].code);
    EXPECT_STREQ(rec.name, angular[i].name);
    EXPECT_EQ(utf8(rec.data.unit.display), angular[i].display);
    EXPECT_EQ(utf8(rec.data.unit.plural), angular[i].plural);
    EXPECT_EQ(utf8(rec.data.unit.abbreviation), angular[i].abbreviation);
    // Compared exactly, so the way each quotient is written matters: another order of operations
    // could round to a neighbouring double.
    EXPECT_EQ(rec.data.unit.factor, angular[i].factor) << angular[i].name;
  }
  // EPSG's longitudes: sexagesimal, Paris in grads.
  constexpr auto dms = [](double d, double m, double s) {
    return d < 0 ? -(-d + m / 60 + s / 3600) : d + m / 60 + s / 3600;
  };
  const struct {
    int32_t code;
    const char *name;
    double longitude;
  } meridians[] = {
      {8901, "Greenwich", 0},
      {8902, "Lisbon", dms(-9, 7, 54.862)},
      {8903, "Paris", 2.5969213 * 0.9},
      {8904, "Bogota", dms(-74, 4, 51.3)},
      {8905, "Madrid", dms(-3, 41, 14.55)},
      {8906, "Rome", dms(12, 27, 8.4)},
      {8907, "Bern", dms(7, 26, 22.5)},
      {8908, "Jakarta", dms(106, 48, 27.79)},
      {8909, "Ferro", dms(-17, 40, 0)},
      {8910, "Brussels", dms(4, 22, 4.71)},
      {8911, "Stockholm", dms(18, 3, 29.8)},
      {8912, "Athens", dms(23, 42, 58.815)},
      {8913, "Oslo", dms(10, 43, 22.5)},
      {8914, "Paris_RGS", dms(2, 20, 13.95)},
      {108900, "Reference_Meridian", 0},
  };
  for (int i = 0; i < 15; ++i) {
    qv_database_rec rec{};
    ASSERT_EQ(qv_database_index(id, QV_TYPE_PRIMEM, 1, i, &rec), 0);
    EXPECT_EQ(rec.data.primem.code, meridians[i].code);
    EXPECT_STREQ(rec.name, meridians[i].name);
    // Unlike the unit factors, these are sums of rounded parts, so the last bits may differ.
    EXPECT_NEAR(rec.data.primem.longitude, meridians[i].longitude, 1e-13) << meridians[i].name;
  }
  // The linear and area units are the unit vocabulary, less the second codes.
  qv_db db{};
  EXPECT_EQ(qv_db_builtin_count(&db, QV_TYPE_LINUNIT, 1), QV_LINUNIT_TBL_ROWS - 3);
  EXPECT_EQ(qv_db_builtin_count(&db, QV_TYPE_AREAUNIT, 1), QV_AREAUNIT_TBL_ROWS);
  for (const qv_unit_tbl_entry *u = qv_linunit_tbl; u->code != 0; ++u) {
    qv_database_rec rec{};
    // Skips 109001, 109003 and 109004, the three second codes, which have no data row of their
    // own. 109002 lies between them but is an ordinary unit and must be found.
    if (u->code > 109000 && u->code <= 109004 && u->code != 109002) continue;
    ASSERT_EQ(find_code(id, QV_TYPE_LINUNIT, u->code, rec), 0) << u->name;
    EXPECT_STREQ(rec.name, u->name);
    EXPECT_EQ(rec.data.unit.factor, u->factor);
  }
}

// Compares each row with the one before it. The comparison is strict, so a repeated key fails as
// well as one out of order, and a table of no rows or one row passes. A failed ASSERT leaves only
// this helper, and the calling test goes on to its next table.
template <class Key>
void expect_ascending(int32_t count, Key key, const char *what) {
  for (int32_t i = 1; i < count; ++i) ASSERT_LT(key(i - 1), key(i)) << what << " row " << i;
}

TEST(BuiltinTables, EveryTableInItsOrder) {
  for (const qv_db_builtin_obj *k = qv_db_builtin_obj_data; k->type != 0; ++k) {
    const char *name = qv_type_to_name(k->type);
    if (k->data) {
      const auto *rows = static_cast<const unsigned char *>(k->data->rows);
      // Rows differ in size from kind to kind but begin with the same head, so row i is reached by
      // its byte offset, i times row_size, and its code is read through the head.
      auto code = [&](int32_t i) {
        return static_cast<const qv_db_builtin_row_head *>(
                   static_cast<const void *>(rows + static_cast<size_t>(i) * k->data->row_size))
            ->code;
      };
      expect_ascending(k->data->count, code, name);
    }
    // A kind need not have each of these tables, so the pointers are tested first.
    if (k->deprecated)
      expect_ascending(
          k->deprecated->count, [&](int32_t i) { return k->deprecated->rows[i].code; }, name);
    if (k->codechange)
      expect_ascending(
          k->codechange->count, [&](int32_t i) { return k->codechange->rows[i].old_code; }, name);
    const qv_synonym_table *s = k->synonym;
    for (int32_t i = 1; s && i < s->count; ++i) {
      const int c = qv_strcmp_ci(s->rows[i - 1].synonym, s->rows[i].synonym);
      const char *a = s->rows[i - 1].authority, *b = s->rows[i].authority;
      // Synonyms are ordered by text and then by authority, with a missing authority counted as
      // the empty string. One text may thus appear once for each authority: "decimal degree"
      // without one comes before the same text for Oracle.
      ASSERT_TRUE(c < 0 || (c == 0 && qv_strcmp_ci(a ? a : "", b ? b : "") < 0))
          << name << " synonym row " << i << " " << s->rows[i].synonym;
    }
  }
  // Macro names are judged by qv_strcmp_i and synonyms above by qv_strcmp_ci. Each table has to be
  // sorted and searched with the same comparison, so the two must not be exchanged.
  for (const qv_db_builtin_deftbl *d = qv_deftbl_list; d->type != 0; ++d)
    for (int32_t i = 1; i < d->table.count; ++i)
      ASSERT_LT(qv_strcmp_i(d->table.rows[i - 1].name, d->table.rows[i].name), 0)
          << d->table.rows[i].name;
  const qv_db_builtin_desc_tbl &desc = qv_db_builtin_descriptions;
  // Codes need to ascend only within a type and may start low again when the type changes.
  for (int32_t i = 1; i < desc.count; ++i)
    ASSERT_TRUE(
        desc.rows[i - 1].type < desc.rows[i].type ||
        (desc.rows[i - 1].type == desc.rows[i].type && desc.rows[i - 1].code < desc.rows[i].code))
        << "description row " << i;
  for (const qv_db_builtin_mda_tbl *m = qv_mda_tbl_list; m->type != 0; ++m)
    expect_ascending(
        m->table.count, [&](int32_t i) { return m->table.rows[i].code; }, "metadata");
  expect_ascending(
      qv_db_builtin_areas.count, [](int32_t i) { return qv_db_builtin_areas.rows[i].code; },
      "areas");
  // Every metadata row's area is in the areas of use.
  qv_database_rec rec{};
  for (int32_t i = 0; i < qv_db_builtin_metadata_count(); ++i)
    ASSERT_EQ(qv_db_builtin_metadata_index(&rec, i), 0) << i;
}

// Every row is found by its name written otherwise under the name rule,
// both through the table's name order and by the walk a caller's own table
// gets; a name no row has finds nothing.
TEST(BuiltinTables, EveryRowIsFoundByItsName) {
  int tables = 0;
  for (const qv_db_builtin_obj *k = qv_db_builtin_obj_data; k->type != 0; ++k) {
    if (!k->data) continue;
    ++tables;
    // Copies the description of the table and not its rows. Both lookups see the same data, so a
    // difference between them can come only from the way they search.
    const qv_db_builtin_data_tbl own = *k->data;  // not one of the library's tables
    const auto *rows = static_cast<const unsigned char *>(k->data->rows);
    for (int32_t i = 0; i < k->data->count; ++i) {
      const auto *row = static_cast<const qv_db_builtin_row_head *>(
          static_cast<const void *>(rows + static_cast<size_t>(i) * k->data->row_size));
      // Respells the name with capitals and blanks, so that "Minute_Centesimal" becomes "MINUTE
      // CENTESIMAL". The cast to unsigned char is needed because toupper is not defined for
      // negative values.
      std::string respelled;
      for (const char *p = row->name; *p; ++p)
        respelled += *p == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      for (const qv_db_builtin_data_tbl *table : {k->data, &own}) {
        qv_database_rec rec{};
        ASSERT_EQ(qv_db_builtin_data_lookup(table, k->type, respelled.c_str(), QV_DB_SEARCH_NAME, &rec), 0)
            << qv_type_to_name(k->type) << " " << row->name;
        // Being found is not enough: the code shows that the lookup arrived at this row and not at
        // another with a similar name.
        ASSERT_EQ(rec.data.code, row->code) << row->name;
        // One letter at the end makes a near miss, such as "Gradq", which a lookup comparing only
        // the beginning of the name would wrongly accept.
        const std::string other = std::string(row->name) + "q";
        EXPECT_EQ(qv_db_builtin_data_lookup(table, k->type, other.c_str(), QV_DB_SEARCH_NAME, &rec), -1)
            << other;
      }
    }
  }
  // Kinds without a data table are skipped above, so this makes sure that the loop had real tables
  // to work on.
  EXPECT_GT(tables, 10);
}

TEST(BuiltinTables, NamesAreUniqueUnderTheNameRule) {
  for (const qv_db_builtin_obj *k = qv_db_builtin_obj_data; k->type != 0; ++k) {
    if (!k->data) continue;
    // The map is made anew for each kind: two kinds may share a name, but two rows of one kind may
    // not.
    std::map<std::string, int32_t> seen;
    qv_db db{};
    for (int32_t i = 0; i < k->data->count; ++i) {
      qv_database_rec rec{};
      ASSERT_EQ(qv_db_builtin_index(&db, k->type, 1, i, &rec), 0);
      EXPECT_LT(std::strlen(rec.name), 80u);
      // Only letters and digits are kept, in lower case: "GCS_WGS_1984" becomes "gcswgs1984". Two
      // names that differ only in case or punctuation fold to the same key, and a search by name
      // could not tell them apart.
      std::string folded;
      for (const char *p = rec.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
          folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
      // On a clash emplace changes nothing and returns the earlier entry, so the message can give
      // the codes of both rows.
      const auto [it, fresh] = seen.emplace(folded, rec.data.code);
      EXPECT_TRUE(fresh) << rec.name << " " << rec.data.code << " and " << it->second;
    }
  }
}

}  // namespace
