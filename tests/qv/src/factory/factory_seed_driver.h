// An in-test database driver of kind "seed" whose rows are whole definition
// records, so that the factory's lookups and builders run against a small
// database the test writes: data, code changes, deprecations and synonyms.
// Each open database serves the rows filed under its location.
#pragma once

#include <strings.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qv/src/factory/database_internal.h"
#include "qv_database.h"
#include "qv_generic.h"

namespace qvtest {

// An object a test made, deleted however the test ends.
struct Obj {
  // Owned by this struct; null when the factory returned no object.
  void *p;
  explicit Obj(void *object) : p(object) {}
  ~Obj() {
    if (p) qv_object_del(p);
  }
  // A copy would hold the same pointer, and the object would be deleted twice.
  Obj(const Obj &) = delete;
  Obj &operator=(const Obj &) = delete;
  explicit operator bool() const { return p != nullptr; }
};

struct SeedRow {
  // A kind bit, tested with a bitwise and, so a request for several kinds at once finds rows of
  // each.
  uint32_t type;
  int32_t table;
  qv_database_rec rec;
};

// Builders of rows, every field not named left zero.
inline qv_database_rec seed_record(const char *name, int32_t code) {
  qv_database_rec rec;
  // Clearing the whole record also supplies the terminator for the strncpy below, which copies at
  // most one character less than the field holds and cuts longer names.
  std::memset(&rec, 0, sizeof rec);
  std::strncpy(rec.name, name, sizeof rec.name - 1);
  rec.data.code = code;
  return rec;
}
inline SeedRow data_row(uint32_t type, const qv_database_rec &rec) {
  return {type, QV_DB_TABLE_DATA, rec};
}
inline SeedRow change_row(uint32_t type, int32_t old_code, int32_t new_code) {
  qv_database_rec rec = seed_record("", 0);
  rec.data.codechange.old_code = old_code;
  rec.data.codechange.new_code = new_code;
  return {type, QV_DB_TABLE_CODECHANGE, rec};
}
inline SeedRow deprecated_row(uint32_t type, int32_t code, uint32_t status) {
  qv_database_rec rec = seed_record("", code);
  rec.data.deprecated.status = status;
  return {type, QV_DB_TABLE_DEPRECATED, rec};
}
inline SeedRow synonym_row(uint32_t type, const char *synonym, const char *name,
                           const char *authority, int32_t flag = 0) {
  qv_database_rec rec = seed_record("", 0);
  std::strncpy(rec.data.synonym.synonym, synonym, QV_DB_NAME_SIZE - 1);
  std::strncpy(rec.data.synonym.name, name, QV_DB_NAME_SIZE - 1);
  std::strncpy(rec.data.synonym.authority, authority, 15);
  rec.data.synonym.flag = flag;
  return {type, QV_DB_TABLE_SYNONYM, rec};
}

struct SeedDriver {
  // Keyed by location: a database opened as "seed@main" reads the rows under "main". They are read
  // again on every call, so a test can add rows after the database is open.
  static inline std::map<std::string, std::vector<SeedRow>> content;
  // Counts calls of search, misses included. A test sets it to 0 before the step it wants to
  // measure.
  static inline int searches = 0;

  // Has to come before a database of kind "seed" is opened, since the kind is resolved through
  // this registration.
  static void install() { qv_factory_database_driver_register("seed", &vector); }

  static int open(qv_db *, qv_err *) { return 0; }
  static int close(qv_db *) { return 0; }
  static uint32_t mask(qv_db *db) { return db->tables; }
  // The refuse functions fill the entries this driver does not support: they fail with -1 and
  // leave the error record alone.
  static int refuse(qv_db *, uint32_t, int32_t, qv_err *) { return -1; }
  static int refuse_rec(qv_db *, uint32_t, int32_t, const qv_database_rec *, qv_err *) {
    return -1;
  }
  static int refuse_del(qv_db *, uint32_t, int32_t, const void *, qv_err *) { return -1; }

  // Keeps the order in which the rows were filed. The pointers lead into content and go stale once
  // a row is added there, so callers use them at once.
  static std::vector<const SeedRow *> rows(const qv_db *db, uint32_t type, int32_t table) {
    std::vector<const SeedRow *> out;
    auto it = content.find(db->location);
    if (it == content.end()) return out;
    for (const SeedRow &r : it->second)
      if ((r.type & type) && r.table == table) out.push_back(&r);
    return out;
  }
  static int32_t count(qv_db *db, uint32_t type, int32_t table) {
    return static_cast<int32_t>(rows(db, type, table).size());
  }
  static int index(qv_db *db, uint32_t type, int32_t table, int32_t i, qv_database_rec *rec) {
    // The position counts within the rows of the requested kind and table, not within everything
    // filed under the location.
    auto found = rows(db, type, table);
    if (i < 0 || i >= static_cast<int32_t>(found.size())) return -1;
    *rec = found[i]->rec;
    return 0;
  }

  static bool same(const char *a, const char *b) { return strcasecmp(a, b) == 0; }

  static bool matches(const SeedRow &r, const void *key, int32_t kind) {
    const qv_db_rec_data &d = r.rec.data;
    // Read only for kinds whose key is a number; for the others the key points to a string or a
    // struct, and copying an int from it would be meaningless.
    int32_t code = 0;
    if (kind == QV_DB_SEARCH_CODE || kind == QV_DB_SEARCH_OLD_CODE || kind == QV_DB_SEARCH_NEW_CODE)
      std::memcpy(&code, key, sizeof code);
    switch (kind) {
      case QV_DB_SEARCH_CODE:
        return d.code == code;
      case QV_DB_SEARCH_NAME:
        return same(r.rec.name, static_cast<const char *>(key));
      case QV_DB_SEARCH_TYPE_CODE: {
        qv_db_type_code_key typed;
        std::memcpy(&typed, key, sizeof typed);
        // The code must be equal, but the type needs only one bit in common with the row's.
        return d.dispname.code == typed.code && (d.dispname.type & typed.type);
      }
      case QV_DB_SEARCH_OLD_CODE:
        return d.codechange.old_code == code;
      case QV_DB_SEARCH_NEW_CODE:
        return d.codechange.new_code == code;
      case QV_DB_SEARCH_SYNONYM:
      // Both directions share one key and differ in the column compared. Authority "*" accepts any
      // row, while an empty authority matches only rows filed with an empty one.
      case QV_DB_SEARCH_ACTUAL_NAME: {
        const auto *k = static_cast<const qv_db_synonym_key *>(key);
        const char *column = kind == QV_DB_SEARCH_SYNONYM ? d.synonym.synonym : d.synonym.name;
        return same(column, k->name) &&
               (std::strcmp(k->authority, "*") == 0 || same(k->authority, d.synonym.authority));
      }
      default:
        return false;
    }
  }

  static int search(qv_db *db, uint32_t type, int32_t table, const void *key, int32_t kind,
                    qv_database_rec *rec) {
    ++searches;
    // The first matching row wins, so of two rows with the same key the one filed earlier hides
    // the later.
    for (const SeedRow *r : rows(db, type, table))
      if (matches(*r, key, kind)) {
        *rec = r->rec;
        return 0;
      }
    return 1;
  }

  // Filled by position, so the order must follow the members of qv_db_vector.
  static inline const qv_db_vector vector = {open,       close,  mask,       refuse,
                                             refuse,     refuse, refuse_rec, refuse_rec,
                                             refuse_del, count,  index,      search};
};

}  // namespace qvtest
