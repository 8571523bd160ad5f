// An in-test database driver: each open database's rows come from the
// content filed under its location, and every routine call is logged, so
// that a test sees which databases the registry asked and in what order.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qv/src/factory/database_internal.h"
#include "qv_database.h"

namespace qvtest {

// One canned record. The type is a set of bits, matched when it shares at least one with the type
// asked for. Both strings must be non-null and fit the record's fields, because fill copies them
// with strcpy.
struct Row {
  uint32_t type;
  int32_t table;
  int32_t code;
  uint32_t status;
  const char *authority;
  const char *name;
};

// Stands in for a real database through a table of static routines. The content, log and fill
// switch are static, so all databases and tests in the program share them, and nothing here resets
// them: a test sets content before it queries and clears what an earlier test left.
struct Driver {
  static inline std::map<std::string, std::vector<Row>> content;
  static inline std::vector<std::string> log;
  static inline bool fill_unterminated = false;  // every text field full, no terminator

  // Registers the driver for the kind names used by the tests.
  static void install() {
    for (const char *kind : {"drv", "qv_db_builtin", "qv_db_objedit"})
      qv_factory_database_driver_register(kind, &vector);
  }
  // The label that ends each log entry: location "a" with language "en" gives "a:en", and an empty
  // language gives just "a".
  static std::string where(const qv_db *db) {
    return std::string(db->location) + (db->language[0] ? std::string(":") + db->language : "");
  }
  static void note(const qv_db *db, const std::string &what) {
    log.push_back(what + " " + where(db));
  }

  // Logged before the refusal, so a refused open still shows in the log. Only the first six
  // characters are compared, so "refuse" and "refuse2" are both refused.
  static int open(qv_db *db, qv_err *) {
    note(db, "open");
    if (std::strncmp(db->location, "refuse", 6) == 0) return -1;
    // As the built-in driver does: its location does not count.
    if (std::strcmp(db->kind, "qv_db_builtin") == 0)
      db->flags |= QV_DB_FLAG_ANY_LOCATION | QV_DB_FLAG_LOADED;
    return 0;
  }
  static int close(qv_db *db) {
    note(db, "close");
    return 0;
  }
  static uint32_t mask(qv_db *db) { return db->tables; }
  // Fills three slots of the vector, so the log shows the table number but not which of the three
  // operations ran. The result 7 differs from the 0 of the record routines.
  static int table_op(qv_db *db, uint32_t, int32_t table, qv_err *) {
    note(db, "table " + std::to_string(table));
    return 7;
  }
  static int record_op(qv_db *db, uint32_t, int32_t, const qv_database_rec *rec, qv_err *) {
    note(db, std::string("record ") + rec->name);
    return 0;
  }
  static int delrec(qv_db *db, uint32_t, int32_t, const void *key, qv_err *) {
    int32_t code;
    std::memcpy(&code, key, sizeof code);
    note(db, "delrec " + std::to_string(code));
    return 0;
  }
  // Rows are found by location alone, so databases differing only in language share them. The
  // pointers lead into content and last only until that location's rows change. Using find keeps
  // an unknown location from being added.
  static std::vector<const Row *> rows(const qv_db *db, uint32_t type, int32_t table) {
    std::vector<const Row *> out;
    auto it = content.find(db->location);
    if (it == content.end()) return out;
    for (const Row &r : it->second)
      if ((r.type & type) && r.table == table) out.push_back(&r);
    return out;
  }
  static void fill(const Row &r, qv_database_rec *rec) {
    if (fill_unterminated) {
      // The filler goes in first, so that the code and status written below survive it; the row's
      // own strings are then skipped.
      std::memset(rec, 'x', offsetof(qv_database_rec, status));
      std::memset(&rec->data, 'x', sizeof rec->data);
    }
    if (r.table != QV_DB_TABLE_SYNONYM) rec->data.code = r.code;
    rec->status = r.status;
    if (r.table == QV_DB_TABLE_DEPRECATED) rec->data.deprecated.status = r.status;
    if (!fill_unterminated) {
      std::strcpy(rec->authority, r.authority);
      std::strcpy(rec->name, r.name);
    }
  }
  static int32_t count(qv_db *db, uint32_t type, int32_t table) {
    note(db, "count");
    return static_cast<int32_t>(rows(db, type, table).size());
  }
  // The position counts matching rows, not all rows: with three matches, 0 to 2 succeed and 3
  // gives -1 with rec untouched. Unlike count and search, this call is not logged.
  static int index(qv_db *db, uint32_t type, int32_t table, int32_t i, qv_database_rec *rec) {
    auto found = rows(db, type, table);
    if (i < 0 || i >= static_cast<int32_t>(found.size())) return -1;
    fill(*found[i], rec);
    return 0;
  }
  static int search(qv_db *db, uint32_t type, int32_t table, const void *key, int32_t kind,
                    qv_database_rec *rec) {
    int32_t code;
    // This kind of key carries its own type, which replaces the type argument; otherwise the key
    // is a bare 32-bit code.
    if (kind == QV_DB_SEARCH_TYPE_CODE) {
      qv_db_type_code_key typed;
      std::memcpy(&typed, key, sizeof typed);
      type = typed.type;
      code = typed.code;
    } else {
      std::memcpy(&code, key, sizeof code);
    }
    note(db, "search " + std::to_string(table) + " " + std::to_string(code));
    // With duplicate codes the first row in content order wins. No match gives 1, not the -1 used
    // for a bad index.
    for (const Row *r : rows(db, type, table))
      if (r->code == code) {
        fill(*r, rec);
        return 0;
      }
    return 1;
  }

  // The initialisers are positional, so their order must follow the members of qv_db_vector.
  static inline const qv_db_vector vector = {open,     close,    mask,      table_op,
                                             table_op, table_op, record_op, record_op,
                                             delrec,   count,    index,     search};
};

}  // namespace qvtest
