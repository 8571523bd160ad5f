// The in-memory tables of an object-edit database: one record per kind
// with its four row tables, their file paths and dirty flags; loading them
// from the text files, saving them back, and the orders they are kept in.
#ifndef QV_DB_OBJEDIT_DB_H
#define QV_DB_OBJEDIT_DB_H

#include <cstdint>

#include "objedit_data.h"
#include "qv_database.h"
#include "qv_vector.h"

// The tables of one kind; index 0 to 3 is the table kind less one (data,
// codechange, deprecated, synonym).
struct qv_db_ff_obj_tbl {
  qv_db_ff_obj_tbl *next;
  uint32_t type;
  uint32_t size;  // of the kind data
  // Where each table is read from and saved to; empty for a table that has
  // no file for its kind.
  char path[4][qv::objedit::kPathSize];
  int32_t dirty[4];
  qv_vector *rows[4];  // NULL until the file is read or a row is added
};

// The storage routines the driver reaches its files through.
struct qv_db_ff_storage {
  int (*load)(qv_db *db, qv_err *err);
  int (*save)(qv_db *db, uint32_t type, int32_t table, qv_err *err);
  uint32_t (*opts)(const char *useropts);
};

namespace qv::objedit {

// The driver state of an open database: the list of kind tables.
struct State {
  qv_db_ff_obj_tbl *kinds;
};
inline State *state_of(const qv_db *db) { return static_cast<State *>(db->state); }

// Element size of a table's rows; data rows are padded to keep their
// numbers aligned.
int row_size(const qv_db_ff_obj_tbl &tables, int32_t table);
constexpr int kRowStep = 128;

// Whether the table kind has a file for the kind: every table for the
// kinds with records, only the data table for metadata and areainfo, only
// the synonym table for the registry kinds.
bool table_has_file(uint32_t type, int32_t table);

// Frees a list of kind tables.
void free_kinds(qv_db_ff_obj_tbl *list);

}  // namespace qv::objedit

extern "C" {

extern const qv_db_ff_storage qv_db_ff_vector;

// Reads every file of every kind in the handle's tables mask; afterwards
// the mask holds the kinds with at least one file. 0, or -1 when memory ran
// out (reported; the kinds read so far stay).
int qv_db_objedit_load(qv_db *db, qv_err *err);

// Writes the dirty tables (type 0 every kind, table 0 every table) of a
// database open for writing. A table is written to a temporary file beside
// its own and renamed over it; a table that fails stays dirty and is
// reported (501 naming the file). 0, or -1 when a table failed.
int qv_db_objedit_save(qv_db *db, uint32_t type, int32_t table, qv_err *err);

qv_db_ff_obj_tbl *qv_db_ff_obj_tbl_find(qv_db_ff_obj_tbl *list, uint32_t type);

// Comparisons of the tables' orders, (key, row) like every qv_vector
// callback. The sort ones compare two rows, ties broken by line number.
int qv_db_ff_sort_compare_data_code(const void *a, const void *b);
int qv_db_ff_sort_compare_data_type_code(const void *a, const void *b);
int qv_db_ff_sort_compare_data_name(const void *a, const void *b);
int qv_db_ff_sort_compare_areainfo(const void *a, const void *b);
int qv_db_ff_sort_compare_chgs(const void *a, const void *b);
int qv_db_ff_sort_compare_deps(const void *a, const void *b);
int qv_db_ff_sort_compare_syns(const void *a, const void *b);
int qv_db_ff_find_compare_data_code(const void *key, const void *row);
int qv_db_ff_find_compare_data_type_code(const void *key, const void *row);
int qv_db_ff_find_compare_data_name(const void *key, const void *row);
int qv_db_ff_find_compare_chgs_old(const void *key, const void *row);
int qv_db_ff_find_compare_chgs_new(const void *key, const void *row);
int qv_db_ff_find_compare_deps(const void *key, const void *row);
int qv_db_ff_find_compare_syns_s(const void *key, const void *row);
int qv_db_ff_find_compare_syns_a(const void *key, const void *row);

}  // extern "C"

#endif
