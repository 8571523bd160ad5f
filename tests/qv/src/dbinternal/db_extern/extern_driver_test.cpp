// The plug-in database driver over the test plug-in library: the open
// errors, the three modes, write mode, outside records and two threads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "qv/src/dbinternal/db_extern/extern_internal.h"
#include "qv_factory.h"
#include "qv_generic.h"
#include "qv_memory_count.hpp"
#include "test_plugin_log.h"

// The plug-in finds its log in the test program when it is loaded.
extern "C" {
// C linkage keeps the name unmangled and default visibility keeps it exportable even when the
// build hides symbols; the loader could not bind the plug-in's reference to it otherwise. Nothing
// in the tests resets the counters, so expectations on absolute values, such as one load, need
// them to be zero when the test starts.
__attribute__((visibility("default"))) qv_test_plugin_log qv_test_plugin_log_data{};
}

namespace {

const std::string kPlugin = std::string(HX_TEST_PLUGIN_DIR) + "/libqvtestplugin.so";
const std::string kNoEntry = std::string(HX_TEST_PLUGIN_DIR) + "/libqvtestplugin_noentry.so";
constexpr const char *kLocation = "plugins";

qv_test_plugin_log &plugin_log() { return qv_test_plugin_log_data; }
// The read is atomic because two threads can be inside the driver at once. Relaxed order is
// enough: a test only compares a count taken before a step with one taken after it.
int calls(int slot) { return __atomic_load_n(&plugin_log().calls[slot], __ATOMIC_RELAXED); }

// RTLD_NOLOAD yields a handle only if the library is already resident, so asking does not load it.
// A successful dlopen adds a reference, which must be given back, or the check itself would keep
// the library mapped and spoil later checks.
bool mapped(const std::string &path) {
  void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// A handle as the registry gives it to a driver.
struct handle {
  qv_db db{};
  qv_err err{};
  // The driver gets a zeroed qv_db with only these fields set. The copies are unchecked, so the
  // strings must fit the fields of qv_db. The formatter has to be in place before open, which
  // reports its errors through it.
  handle(const std::string &kind, uint32_t flags, const char *useropts = "") {
    std::strcpy(db.kind, kind.c_str());
    std::strcpy(db.location, kLocation);
    std::strcpy(db.useropts, useropts);
    db.flags = flags;
    db.tables = QV_DB_ALL_TABLES;
    db.formatter = qv_err_fmt;
  }
  int open() { return qv_db_extern_vector()->open(&db, &err); }
  // Close runs whether or not open succeeded, and a second time where a test has already closed
  // the handle itself. The driver's close must therefore accept a handle without state.
  ~handle() { qv_db_extern_vector()->close(&db); }
};

const qv_db_vector &drv() { return *qv_db_extern_vector(); }

int32_t count(qv_db &db, uint32_t type, int32_t table) { return drv().count(&db, type, table); }

// The record is cleared first, so a test can tell whether a failed search left anything behind;
// after a refusal the code must still read 0.
int search(qv_db &db, uint32_t type, int32_t table, const void *key, int32_t kind,
           qv_database_rec &rec) {
  std::memset(&rec, 0, sizeof rec);
  return drv().search(&db, type, table, key, kind, &rec);
}

int index(qv_db &db, uint32_t type, int32_t table, int32_t i, qv_database_rec &rec) {
  std::memset(&rec, 0, sizeof rec);
  return drv().index(&db, type, table, i, &rec);
}

qv_db_synonym_key syn_key(const char *name, const char *authority) {
  qv_db_synonym_key k{};
  std::strcpy(k.name, name);
  std::strcpy(k.authority, authority);
  return k;
}

// Looks straight into the driver's state, so a test can see what is cached without making a driver
// call that might fill the cache. The result is null when the handle has no state or the type has
// no cache; the table belongs to the driver and must not be used after close.
const qv_db_extern_obj_tbl *cache_of(const qv_db &db, uint32_t type) {
  const auto *s = static_cast<const qv_db_extern_state *>(db.state);
  return s ? qv_db_extern_obj_tbl_find(s->caches, type) : nullptr;
}

// Table numbers start at 1 and the array at 0, hence the shift. The comparison is strict, so two
// rows with equal keys fail as well as misplaced ones. A table with no row or one row passes, so a
// count check is needed beside it where the number of rows matters.
bool sorted(const qv_db_extern_obj_tbl *cache, int32_t table) {
  const qv_vector *v = cache->tables[table - 1];
  const qv_compare_fn order = qv_db_extern_sort_compare(cache->type, table);
  for (int i = 1; i < v->count; ++i)
    if (order(qv_vector_get_ptr(v, i - 1), qv_vector_get_ptr(v, i)) >= 0) return false;
  return true;
}

}  // namespace

TEST(ExternOpen, ErrorsNameTheLocationAndLeaveNothingLoaded) {
  struct Case {
    const char *what;
    std::string kind;
    uint32_t flags;
    const char *useropts;
    // Passed to the plug-in through the shared log, not through the handle.
    int null_vector;
    int code;
    std::string message;
    bool stays_mapped;
  };
  // The nounload case must stay last: it leaves the plug-in mapped, and any case after it that
  // expects an unmapped library would fail.
  const Case cases[] = {
      {"empty kind", "", 0, "", 0, 503, "Invalid name syntax", false},
      {"no library", "/nonexistent/libqvnothing.so", 0, "", 0, 510,
       "Cannot load library: /nonexistent/libqvnothing.so", false},
      {"bare name not on the search path", "qvnothing", 0, "", 0, 510,
       "Cannot load library: qvnothing", false},
      {"no entry point", kNoEntry, 0, "", 0, 508, "Cannot find entry point: qv_database_vector",
       false},
      {"NULL vector", kPlugin, 0, "", 1, 511, "DLL returned NULL routine vector", false},
      {"plug-in refuses", kPlugin, QV_DB_FLAG_LOADDATA, "fail", 0, 501, "refused", false},
      {"plug-in refuses, nounload", kPlugin, QV_DB_FLAG_NOUNLOAD, "fail", 0, 501, "refused", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Set in every round because the log outlives the handle; the value 1 of one case would
    // otherwise carry over into the next.
    plugin_log().null_vector = c.null_vector;
    const int loads = plugin_log().loads;
    {
      // The inner scope ends the handle before the checks on mapping and unloads, so they see the
      // state after close, not just after the failed open.
      handle h(c.kind, c.flags, c.useropts);
      EXPECT_EQ(h.open(), -1);
      EXPECT_EQ(h.err.code, c.code);
      EXPECT_EQ(h.err.message, c.message);
      EXPECT_EQ(h.db.state, nullptr);
      // Code 501 is the plug-in's own refusal, with its own text. The category and the location as
      // function are checked only for the errors the driver raises itself.
      if (c.code != 501) {
        EXPECT_EQ(h.err.category, QV_CAT_DATABASE);
        EXPECT_STREQ(h.err.function, kLocation);
      }
    }
    EXPECT_EQ(mapped(kPlugin), c.stays_mapped);
    EXPECT_EQ(mapped(kNoEntry), false);
    if (!c.stays_mapped) {
      // The totals run over all cases so far, so equality means that each load up to here has been
      // matched by an unload.
      EXPECT_EQ(plugin_log().unloads, plugin_log().loads);
    }
    // One more load shows that this library was really loaded and then dropped for its missing
    // entry point, not rejected beforehand.
    if (c.kind == kNoEntry) {
      EXPECT_EQ(plugin_log().loads, loads + 1);
    }
    EXPECT_EQ(plugin_log().open_handles, 0);
  }
  plugin_log().null_vector = 0;
}

// loaddata with nounload, so that the call counters show what crosses into
// the library after open.
TEST(ExternLoaddata, AnswersFromCompleteCachesWithoutCalls) {
  handle h(kPlugin, QV_DB_FLAG_LOADDATA | QV_DB_FLAG_NOUNLOAD);
  ASSERT_EQ(h.open(), 0) << h.err.message;
  // Masking with three flags and expecting two also proves that write access was not granted.
  EXPECT_EQ(h.db.flags & (QV_DB_FLAG_LOADDATA | QV_DB_FLAG_LOADED | QV_DB_FLAG_WRITE_GRANTED),
            QV_DB_FLAG_LOADDATA | QV_DB_FLAG_LOADED);
  EXPECT_EQ(plugin_log().open_handles, 0);  // closed at the end of open
  EXPECT_EQ(calls(QV_TP_CLOSE), 1);
  // The baselines are taken after open, because filling the caches itself calls the plug-in. From
  // here to the end of the test the three counts must not move.
  const int searches = calls(QV_TP_SEARCH), indexes = calls(QV_TP_INDEX), counts = calls(QV_TP_COUNT);

  // Tables 1 to 4 hold the objects, the code changes, the deprecations and the synonyms, as the
  // record fields read below show; t - 1 maps the table number to the array.
  const int32_t counts_expected[] = {3, 3, 1, 3};
  for (int32_t t = 1; t <= 4; ++t) EXPECT_EQ(count(h.db, QV_TYPE_GEOGCS, t), counts_expected[t - 1]);
  qv_database_rec rec;
  const int32_t in_code_order[] = {4230, 4269, 4326};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(index(h.db, QV_TYPE_GEOGCS, 1, i, rec), 0);
    EXPECT_EQ(rec.data.code, in_code_order[i]);
  }
  // Row numbers start at 0, so with three rows 3 is the first one past the end.
  EXPECT_EQ(index(h.db, QV_TYPE_GEOGCS, 1, 3, rec), -1);
  int32_t code = 4326;
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), 0);
  EXPECT_STREQ(rec.name, "GCS_WGS_1984");
  EXPECT_STREQ(rec.definition, "GEOGCS[\"GCS_WGS_1984\"]");
  EXPECT_STREQ(rec.authority, "TEST");
  // The stored name has capitals, so finding it in lower case shows that names match without
  // regard to case.
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, "gcs_north_american_1983", QV_DB_SEARCH_NAME, rec), 0);
  EXPECT_EQ(rec.data.code, 4269);
  code = 9999;
  EXPECT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), -1);
  code = 4230;
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 3, &code, QV_DB_SEARCH_CODE, rec), 0);
  EXPECT_EQ(rec.data.deprecated.status, 2u);

  // Keys that are not the table's order key are scanned for.
  code = 4269;
  // The same table is searched from both ends: the row 104000 to 4269 is found here by its new
  // code, and the row 37001 to 4326 below by its old one.
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 2, &code, QV_DB_SEARCH_NEW_CODE, rec), 0);
  EXPECT_EQ(rec.data.codechange.old_code, 104000);
  code = 37001;
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 2, &code, QV_DB_SEARCH_OLD_CODE, rec), 0);
  EXPECT_EQ(rec.data.codechange.new_code, 4326);
  qv_db_synonym_key key = syn_key("GCS_European_1950", "*");
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_ACTUAL_NAME, rec), 0);
  EXPECT_STREQ(rec.data.synonym.synonym, "ED50");
  key = syn_key("wgs84", "epsg");
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, rec), 0);
  EXPECT_STREQ(rec.data.synonym.name, "GCS_WGS_1984");
  // The authority decides between these two searches: the same synonym is found with "!" and not
  // with "EPSG".
  key = syn_key("ED50", "!");
  EXPECT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, rec), 0);
  key = syn_key("ED50", "EPSG");
  EXPECT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, rec), -1);

  // Metadata by the object type each row belongs to.
  struct Meta {
    uint32_t type;
    // The area serves as a mark that tells the rows apart, and -1 means that no row may be found.
    // Code 4326 exists for two types with areas 1 and 2, so a search that ignored the type would
    // return the wrong one.
    int32_t code, area;
  };
  const Meta metas[] = {{QV_TYPE_GEOGCS, 4326, 1}, {QV_TYPE_PROJCS, 4326, 2},
                        {QV_TYPE_PROJCS, 3857, 3}, {QV_TYPE_GEOGCS, 4230, 4},
                        {QV_TYPE_METADATA, 4326, -1}, {QV_TYPE_GEOGCS, 3857, -1}};
  for (const Meta &m : metas) {
    const qv_db_type_code_key k{m.type, m.code};
    const int rc = search(h.db, QV_TYPE_METADATA, 1, &k, QV_DB_SEARCH_TYPE_CODE, rec);
    EXPECT_EQ(rc == 0 ? rec.data.metadata.area : -1, m.area) << m.type << " " << m.code;
  }
  // The areas spell out the order: geographic 4230 and 4326 give 4 and 1, then projected 3857 and
  // 4326 give 3 and 2.
  const int32_t meta_order[] = {4, 1, 3, 2};  // by type, then code
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(index(h.db, QV_TYPE_METADATA, 1, i, rec), 0);
    EXPECT_EQ(rec.data.metadata.area, meta_order[i]);
  }

  // Area units are never cached, and the plug-in is gone.
  EXPECT_EQ(cache_of(h.db, QV_TYPE_AREAUNIT), nullptr);
  EXPECT_EQ(count(h.db, QV_TYPE_AREAUNIT, 1), 0);
  code = 109402;
  EXPECT_EQ(search(h.db, QV_TYPE_AREAUNIT, 1, &code, QV_DB_SEARCH_CODE, rec), -1);
  EXPECT_EQ(index(h.db, QV_TYPE_AREAUNIT, 1, 0, rec), -1);

  EXPECT_EQ(calls(QV_TP_SEARCH), searches);
  EXPECT_EQ(calls(QV_TP_INDEX), indexes);
  EXPECT_EQ(calls(QV_TP_COUNT), counts);
  drv().close(&h.db);
  EXPECT_EQ(calls(QV_TP_CLOSE), 1);  // closing calls nothing
}

TEST(ExternLoaddata, UnloadsTheLibraryAtTheEndOfOpen) {
  handle h(kPlugin, QV_DB_FLAG_LOADDATA);
  ASSERT_EQ(h.open(), 0) << h.err.message;
  EXPECT_FALSE(mapped(kPlugin));
  EXPECT_EQ(plugin_log().loads, 1);
  EXPECT_EQ(plugin_log().unloads, 1);
  // The library is already unmapped, so this answer can only come from memory the driver owns.
  EXPECT_EQ(count(h.db, QV_TYPE_GEOGCS, 1), 3);
}

TEST(ExternLazy, SearchesFillTheCacheAtEachRowsOwnKey) {
  handle h(kPlugin, QV_DB_FLAG_LOADLAZY);
  ASSERT_EQ(h.open(), 0) << h.err.message;
  EXPECT_EQ(h.db.flags & (QV_DB_FLAG_LOADLAZY | QV_DB_FLAG_LOADED),
            QV_DB_FLAG_LOADLAZY | QV_DB_FLAG_LOADED);
  EXPECT_TRUE(mapped(kPlugin));
  qv_database_rec rec;
  int32_t code = 4269;
  // The first search must cost exactly one call into the plug-in, and the repeat none, because the
  // row then comes from the cache.
  const int searches = calls(QV_TP_SEARCH);
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), 0);
  EXPECT_EQ(calls(QV_TP_SEARCH), searches + 1);
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), 0);
  EXPECT_STREQ(rec.name, "GCS_North_American_1983");
  EXPECT_EQ(calls(QV_TP_SEARCH), searches + 1);

  // Found by new code, by old code, by actual name: each row sits at its own key.
  const int32_t new_code = 4230, old_code = 104000, other_old = 37001;
  // Three searches by different keys bring in three different rows. The cache orders this table by
  // old code, so a row found by its new code has to be placed by a key that was not the one
  // searched for.
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 2, &new_code, QV_DB_SEARCH_NEW_CODE, rec), 0);
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 2, &old_code, QV_DB_SEARCH_OLD_CODE, rec), 0);
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 2, &other_old, QV_DB_SEARCH_OLD_CODE, rec), 0);
  const qv_db_extern_obj_tbl *cache = cache_of(h.db, QV_TYPE_GEOGCS);
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->tables[1]->count, 3);
  EXPECT_TRUE(sorted(cache, 2));
  const int after_fill = calls(QV_TP_SEARCH);
  // Asking for 4100 without a further call proves that the row was filed under its old code. Had
  // it been placed by the new code 4230, an ordered lookup could miss it and go back to the
  // plug-in.
  const int32_t by_old = 4100;  // the row found by its new code
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 2, &by_old, QV_DB_SEARCH_OLD_CODE, rec), 0);
  EXPECT_EQ(rec.data.codechange.new_code, 4230);
  EXPECT_EQ(calls(QV_TP_SEARCH), after_fill);

  qv_db_synonym_key key = syn_key("GCS_North_American_1983", "*");
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_ACTUAL_NAME, rec), 0);
  key = syn_key("WGS84", "EPSG");
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, rec), 0);
  EXPECT_TRUE(sorted(cache, 4));
  const int before = calls(QV_TP_SEARCH);
  // This row was fetched by its actual name above; finding it by synonym without a call shows that
  // it sits at its synonym's place.
  key = syn_key("nad83", "EPSG");
  ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, rec), 0);
  EXPECT_STREQ(rec.data.synonym.name, "GCS_North_American_1983");
  EXPECT_EQ(calls(QV_TP_SEARCH), before);

  // Metadata found by {type, code} lands in {type, code} order.
  for (const qv_db_type_code_key k : {qv_db_type_code_key{QV_TYPE_PROJCS, 3857},
                                      qv_db_type_code_key{QV_TYPE_GEOGCS, 4326}})
    ASSERT_EQ(search(h.db, QV_TYPE_METADATA, 1, &k, QV_DB_SEARCH_TYPE_CODE, rec), 0);
  // The two rows were fetched in descending key order, projected before geographic, so a cache
  // that merely appended them would fail here.
  EXPECT_TRUE(sorted(cache_of(h.db, QV_TYPE_METADATA), 1));
}

TEST(ExternLazy, FirstIndexReadsTheWholeTable) {
  handle h(kPlugin, QV_DB_FLAG_LOADLAZY);
  ASSERT_EQ(h.open(), 0) << h.err.message;
  qv_database_rec rec;
  const int indexes = calls(QV_TP_INDEX);
  ASSERT_EQ(index(h.db, QV_TYPE_GEOGCS, 1, 0, rec), 0);
  EXPECT_EQ(rec.data.code, 4230);
  // Asking for row 0 reads all three rows at once, one call each. Row numbers only make sense on a
  // complete table, since a partly filled cache would number its rows differently.
  EXPECT_EQ(calls(QV_TP_INDEX), indexes + 3);
  ASSERT_EQ(index(h.db, QV_TYPE_GEOGCS, 1, 2, rec), 0);
  EXPECT_EQ(rec.data.code, 4326);
  EXPECT_EQ(calls(QV_TP_INDEX), indexes + 3);
  const int searches = calls(QV_TP_SEARCH);
  // Once the whole table is cached, a miss is final and needs no question to the plug-in. In a
  // partly filled cache the same miss would have to be forwarded.
  const int32_t code = 1234;
  EXPECT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), -1);
  EXPECT_EQ(calls(QV_TP_SEARCH), searches);  // the cache is complete
  // Area units are not cached: the plug-in answers.
  ASSERT_EQ(index(h.db, QV_TYPE_AREAUNIT, 1, 0, rec), 0);
  EXPECT_STREQ(rec.name, "Square_Meter");
}

TEST(ExternWrite, ForwardsUnderTheMutexWithoutCaches) {
  handle h(kPlugin, QV_DB_FLAG_WRITE | QV_DB_FLAG_LOADDATA);
  ASSERT_EQ(h.open(), 0) << h.err.message;
  // Write mode wins over loaddata: both load flags must be gone after open, since cached rows
  // could go stale once records are written.
  EXPECT_EQ(h.db.flags & (QV_DB_FLAG_WRITE | QV_DB_FLAG_WRITE_GRANTED | QV_DB_FLAG_LOADDATA |
                          QV_DB_FLAG_LOADED),
            QV_DB_FLAG_WRITE | QV_DB_FLAG_WRITE_GRANTED);
  const auto *s = static_cast<const qv_db_extern_state *>(h.db.state);
  EXPECT_EQ(s->caches, nullptr);
  EXPECT_NE(s->mutex, nullptr);
  EXPECT_TRUE(mapped(kPlugin));
  // The constructor set the bits for all tables, so a clear bit shows that open replaced the mask
  // with the plug-in's.
  EXPECT_EQ(h.db.tables & QV_TYPE_LINUNIT, 0u);
  qv_database_rec rec{};
  std::strcpy(rec.name, "Furlong");
  rec.data.code = 9093;
  ASSERT_EQ(drv().addrec(&h.db, QV_TYPE_LINUNIT, 1, &rec, &h.err), 0);
  EXPECT_NE(h.db.tables & QV_TYPE_LINUNIT, 0u);  // the plug-in's mask came out
  EXPECT_EQ(count(h.db, QV_TYPE_LINUNIT, 1), 1);
  const uint32_t mask = h.db.tables;
  const int32_t code = 9093;
  EXPECT_EQ(drv().delrec(&h.db, QV_TYPE_LINUNIT, 1, &code, &h.err), 0);
  // Deleting the only record does not take the type out of the mask again.
  EXPECT_EQ(h.db.tables, mask);
  // The three entries share one signature, so a loop over member pointers can call each of them.
  for (auto slot : {&qv_db_vector::create, &qv_db_vector::del, &qv_db_vector::flush})
    EXPECT_EQ((drv().*slot)(&h.db, QV_TYPE_GEOGCS, 1, &h.err), 0);
  EXPECT_EQ(calls(QV_TP_CREATE) + calls(QV_TP_DELETE) + calls(QV_TP_FLUSH), 3);
}

TEST(ExternWrite, ReadOnlyWithoutWriteMode) {
  for (uint32_t flags : {0u, QV_DB_FLAG_LOADLAZY, QV_DB_FLAG_LOADDATA}) {
    handle h(kPlugin, flags);
    ASSERT_EQ(h.open(), 0) << h.err.message;
    qv_database_rec rec{};
    const int32_t code = 1;
    // The count is taken before the attempt, so an unchanged value at the end shows that the
    // driver refuses by itself without asking the plug-in.
    const int adds = calls(QV_TP_ADDREC);
    EXPECT_EQ(drv().addrec(&h.db, QV_TYPE_GEOGCS, 1, &rec, &h.err), -1);
    EXPECT_EQ(h.err.code, 502);
    EXPECT_STREQ(h.err.message, "Database is read-only");
    EXPECT_STREQ(h.err.function, kLocation);
    EXPECT_EQ(drv().updrec(&h.db, QV_TYPE_GEOGCS, 1, &rec, &h.err), -1);
    EXPECT_EQ(drv().delrec(&h.db, QV_TYPE_GEOGCS, 1, &code, &h.err), -1);
    EXPECT_EQ(drv().create(&h.db, QV_TYPE_GEOGCS, 1, &h.err), -1);
    EXPECT_EQ(calls(QV_TP_ADDREC), adds);
  }
}

TEST(ExternRecords, OutsideTextsAndCountsAreBounded) {
  struct Case {
    const char *what;
    uint32_t flags;
    const char *useropts;
  };
  const Case cases[] = {{"direct", 0, "raw"},
                        {"lazy", QV_DB_FLAG_LOADLAZY, "raw"},
                        {"loaddata", QV_DB_FLAG_LOADDATA, "raw"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    handle h(kPlugin, c.flags, c.useropts);
    ASSERT_EQ(h.open(), 0) << h.err.message;
    qv_database_rec rec;
    const int32_t code = 4326;
    ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), 0);
    // A length of exactly one less than the field means that the text was cut to fit and the last
    // byte kept for the terminator. The search is repeated so that in lazy mode the cached copy is
    // measured too.
    EXPECT_EQ(std::strlen(rec.name), sizeof rec.name - 1);
    ASSERT_EQ(search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec), 0);
    EXPECT_EQ(std::strlen(rec.name), sizeof rec.name - 1);
  }
  {
    // A count no cache can hold leaves the kind uncached; the others cached.
    handle h(kPlugin, QV_DB_FLAG_LOADDATA | QV_DB_FLAG_NOUNLOAD, "huge");
    ASSERT_EQ(h.open(), 0) << h.err.message;
    EXPECT_EQ(cache_of(h.db, QV_TYPE_GEOGCS), nullptr);
    EXPECT_NE(cache_of(h.db, QV_TYPE_METADATA), nullptr);
  }
  {
    handle h(kPlugin, QV_DB_FLAG_LOADDATA, "negative");
    ASSERT_EQ(h.open(), 0) << h.err.message;
    qv_database_rec rec;
    // A negative row count must come out as an empty table, so that row 0 is already out of range.
    EXPECT_EQ(count(h.db, QV_TYPE_GEOGCS, 1), 0);
    EXPECT_EQ(index(h.db, QV_TYPE_GEOGCS, 1, 0, rec), -1);
  }
}

// What the handle's error formatter was last given.
struct reported_error {
  int code = 0;
  std::string place, message;
};
reported_error last_reported;

// Takes the place of qv_err_fmt and keeps code, place and finished text in a global. It leaves the
// qv_err untouched, so a test using it must read last_reported and not the handle's error. A null
// function becomes an empty string, because std::string cannot be built from null.
qv_err *capture(qv_err *, int, int, int code, const char *function, const char *format, ...) {
  char text[QV_ERR_TEXT_SIZE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  last_reported = {code, function ? function : "", text};
  return nullptr;
}

// A plug-in that answers with a record for another key than the one asked
// is not believed and nothing of it is cached; its answers for the keys
// asked still come through. The fixture answers every keyed search with the
// first row of the table.
TEST(ExternRecords, AnswersForAnotherKeyAreRefusedAndCachedNowhere) {
  struct Key {
    uint32_t type;
    int32_t table, search_kind, code;
    uint32_t key_type;  // {type, code} searches
    bool answered;      // the first row is the row asked for
    // Null where only the refusal is checked and not its wording.
    const char *why;
  };
  // The first rows are code 4326 in table 1, 104000 to 4269 in table 2, 4230 in table 3 and
  // projected 4326 in the metadata. Each key either fits that row or differs from it in code or in
  // type; geographic 4326 differs from the metadata row in type alone.
  const Key keys[] = {
      {QV_TYPE_GEOGCS, 1, QV_DB_SEARCH_CODE, 204001, 0, false, "record of code 4326 answers a search for code 204001"},
      {QV_TYPE_GEOGCS, 1, QV_DB_SEARCH_CODE, 4326, 0, true, nullptr},
      {QV_TYPE_METADATA, 1, QV_DB_SEARCH_TYPE_CODE, 4326, QV_TYPE_GEOGCS, false,
       "record of type 0x2 answers a search for type 0x1"},
      {QV_TYPE_METADATA, 1, QV_DB_SEARCH_TYPE_CODE, 4230, QV_TYPE_PROJCS, false, nullptr},
      {QV_TYPE_METADATA, 1, QV_DB_SEARCH_TYPE_CODE, 4326, QV_TYPE_PROJCS, true, nullptr},
      {QV_TYPE_GEOGCS, 2, QV_DB_SEARCH_OLD_CODE, 37001, 0, false, nullptr},
      {QV_TYPE_GEOGCS, 2, QV_DB_SEARCH_OLD_CODE, 104000, 0, true, nullptr},
      {QV_TYPE_GEOGCS, 2, QV_DB_SEARCH_NEW_CODE, 4326, 0, false, nullptr},
      {QV_TYPE_GEOGCS, 2, QV_DB_SEARCH_NEW_CODE, 4269, 0, true, nullptr},
      {QV_TYPE_GEOGCS, 3, QV_DB_SEARCH_CODE, 4326, 0, false, nullptr},
      {QV_TYPE_GEOGCS, 3, QV_DB_SEARCH_CODE, 4230, 0, true, nullptr},
  };
  for (uint32_t flags : {0u, static_cast<uint32_t>(QV_DB_FLAG_LOADLAZY)}) {
    SCOPED_TRACE(flags);
    handle h(kPlugin, flags, "wrongcode");
    h.db.formatter = capture;
    ASSERT_EQ(h.open(), 0) << h.err.message;
    for (const Key &k : keys) {
      SCOPED_TRACE(std::to_string(k.table) + " " + std::to_string(k.code));
      const qv_db_type_code_key typed{k.key_type, k.code};
      // A search by type and code reads a two-field key, the others a plain integer, so the
      // pointer must match the search kind.
      const void *key = k.search_kind == QV_DB_SEARCH_TYPE_CODE ? static_cast<const void *>(&typed) : &k.code;
      // Each key is asked twice. If a wrong record had been cached the first time, the second
      // search would be answered without a call, and the call count below would catch it.
      for (int again = 0; again < 2; ++again) {
        // Cleared so that a report left over from an earlier key cannot satisfy the checks.
        last_reported = {};
        const int searches = calls(QV_TP_SEARCH);
        qv_database_rec rec;
        const int rc = search(h.db, k.type, k.table, key, k.search_kind, rec);
        EXPECT_EQ(rc, k.answered ? 0 : -1);
        // The call count is not checked for good answers, because it depends on the mode: the
        // second one comes from the cache in lazy mode and from the plug-in in direct mode.
        if (k.answered) continue;
        // Refused every time and asked again: nothing was cached.
        EXPECT_EQ(calls(QV_TP_SEARCH), searches + 1);
        EXPECT_EQ(rec.data.code, 0);
        EXPECT_EQ(last_reported.code, 501);
        EXPECT_EQ(last_reported.place, kLocation);
        if (k.why) {
          EXPECT_EQ(last_reported.message, std::string("Database error: ") + k.why);
        }
      }
    }
    if (flags & QV_DB_FLAG_LOADLAZY) {
      // The cached rows are those asked for, each at its own key.
      const qv_db_extern_obj_tbl *geogcs = cache_of(h.db, QV_TYPE_GEOGCS);
      ASSERT_NE(geogcs, nullptr);
      EXPECT_EQ(geogcs->tables[0]->count, 1);
      EXPECT_EQ(geogcs->tables[1]->count, 1);  // 104000 to 4269, found by either code
      EXPECT_EQ(geogcs->tables[2]->count, 1);
      EXPECT_EQ(cache_of(h.db, QV_TYPE_METADATA)->tables[0]->count, 1);
    }
  }
}

// Each round makes one allocation during open fail, the first, then the second and so on, until
// open finishes before reaching the chosen one. Every round must give back all memory, and a
// failed open must also leave no library mapped and no plug-in handle open.
TEST(ExternOpen, AllocationFailureSweep) {
  ASSERT_TRUE(hxtest::QvMemoryCount::install());
  for (uint32_t flags : {QV_DB_FLAG_LOADDATA, QV_DB_FLAG_LOADLAZY, QV_DB_FLAG_WRITE}) {
    bool completed = false;
    for (long long nth = 1; nth < 400 && !completed; ++nth) {
      SCOPED_TRACE(nth);
      // Taken before the handle exists and compared after it is gone, so that whatever close must
      // free is counted as well.
      const long long live = hxtest::QvMemoryCount::live();
      {
        handle h(kPlugin, flags);
        hxtest::QvMemoryCount::failNth(nth);
        const long long before = hxtest::QvMemoryCount::allocations();
        const int rc = h.open();
        // An undisturbed open that makes 12 allocations ends the sweep at round 13, since 12 < 13.
        // The limit of 400 only stops the loop if that point is not reached, and the check on
        // completed then fails.
        completed = hxtest::QvMemoryCount::allocations() - before < nth;
        // Switched off right after open, so that the checks and the close run with a working
        // allocator.
        hxtest::QvMemoryCount::failNth(0);
        // Success is allowed even though an allocation failed; such a round is held only to the
        // leak check.
        if (rc != 0) {
          // The loader cannot tell a missing library from missing memory.
          EXPECT_TRUE(h.err.code == QV_ERR_NO_MEMORY || h.err.code == 510) << h.err.code;
          EXPECT_FALSE(mapped(kPlugin));
          EXPECT_EQ(plugin_log().open_handles, 0);
        }
      }
      EXPECT_EQ(hxtest::QvMemoryCount::live(), live);
    }
    EXPECT_TRUE(completed);
  }
}

TEST(ExternThreads, LazyAndWriteModesInterleave) {
  for (uint32_t flags : {QV_DB_FLAG_LOADLAZY, QV_DB_FLAG_WRITE}) {
    handle h(kPlugin, flags);
    ASSERT_EQ(h.open(), 0) << h.err.message;
    std::atomic<int> wrong{0};
    auto reader = [&] {
      qv_database_rec rec;
      const int32_t codes[] = {4326, 4230, 4269, 9999};
      for (int i = 0; i < 300; ++i) {
        const int32_t code = codes[i % 4];
        const int rc = search(h.db, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, rec);
        // Two faults are counted: a result that disagrees with whether the code exists, which is
        // so for all but 9999, and a hit that carries another row's code.
        if ((rc == 0) != (code != 9999) || (rc == 0 && rec.data.code != code)) ++wrong;
        const qv_db_synonym_key key = syn_key(i % 2 ? "WGS84" : "NAD83", "*");
        if (search(h.db, QV_TYPE_GEOGCS, 4, &key, QV_DB_SEARCH_SYNONYM, rec) != 0) ++wrong;
        // Every fiftieth round reads by row number, which in lazy mode makes the driver load a
        // whole table while the other thread may be searching.
        if (i % 50 == 0 && index(h.db, QV_TYPE_GEOGCS, 2, 1, rec) != 0) ++wrong;
      }
    };
    auto writer = [&] {
      // The writer has its own error and record, because the handle is all the two threads may
      // share.
      qv_err err{};
      qv_database_rec rec{};
      for (int i = 0; i < 12; ++i) {
        rec.data.code = 9000 + i;
        const int rc = drv().addrec(&h.db, QV_TYPE_LINUNIT, 1, &rec, &err);
        // In write mode each add must succeed; in lazy mode it must be refused with -1, even while
        // the other thread is reading.
        if ((flags & QV_DB_FLAG_WRITE) ? rc != 0 : rc != -1) ++wrong;
        // A full reading round follows each add, so the writes are spread among searches from both
        // threads.
        reader();
      }
    };
    std::thread a(reader), b(writer);
    // Both threads use the handle by reference and must have ended before it closes at the end of
    // the loop body.
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

TEST(ExternRegistry, ConfiguredEntryOpensThePlugin) {
  qv_database_desc desc;
  // The entry has the form library@location(options), so the mode comes from the text here and not
  // from flags set by hand.
  const std::string entry = kPlugin + "@plugins(loadlazy)";
  ASSERT_EQ(qv_database_name_parse(&desc, entry.c_str(), 0, 0), 0);
  qv_err err{};
  const int32_t id = qv_database_open(&desc, &err);
  ASSERT_GT(id, 0) << err.message;
  qv_database_rec rec{};
  const int32_t code = 4269;
  ASSERT_EQ(qv_database_search(id, nullptr, QV_TYPE_GEOGCS, 1, &code, QV_DB_SEARCH_CODE, &rec), 0);
  EXPECT_STREQ(rec.name, "GCS_North_American_1983");
  // Closing the registry's database must also release the plug-in: in lazy mode the library stays
  // loaded until then.
  qv_database_close(id);
  EXPECT_FALSE(mapped(kPlugin));
  EXPECT_EQ(plugin_log().open_handles, 0);
}

// Library names come from the configuration only: a definition text that
// names the plug-in's file, as authority or as object name, loads nothing.
TEST(ExternRegistry, DefinitionTextsNeverNameALibrary) {
  const std::string texts[] = {
      "GEOGCS[\"" + kPlugin + "\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                              "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
                              "0.0174532925199433],AUTHORITY[\"" + kPlugin + "\",4326]]",
      kPlugin,
      kPlugin + "@plugins(loaddata)",
  };
  for (const std::string &text : texts) {
    // What the parser makes of the text is not checked; only the load count and the mapping
    // afterwards matter. A count of 0 also requires that nothing loaded the plug-in earlier in the
    // process.
    void *object = qv_factory_object_from_string(text.c_str());
    qv_object_del(object);
  }
  EXPECT_EQ(plugin_log().loads, 0);
  EXPECT_FALSE(mapped(kPlugin));
}
