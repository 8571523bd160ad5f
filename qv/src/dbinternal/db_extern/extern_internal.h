// The plug-in database driver's state and caches, shared by the driver
// (extern_driver.cpp), the caches (extern_cache.cpp), their tests and the
// fuzz target of the cache builder.
#ifndef QV_DBINTERNAL_DB_EXTERN_INTERNAL_H
#define QV_DBINTERNAL_DB_EXTERN_INTERNAL_H

#include <cstdint>

#include "qv_database.h"
#include "qv_loadlib.h"
#include "qv_mutex.h"
#include "qv_vector.h"

extern "C" {

// A cached data row; the kind data of its kind follows it (the element
// size is qv_db_extern_cache_size).
typedef struct qv_db_extern_row {
  char name[QV_DB_NAME_SIZE];
  qv_char16 uname[QV_DB_NAME_SIZE];
  char authority[QV_DB_NAME_SIZE];
  char version[QV_DB_VERSION_SIZE];
  char *definition; /* owned; NULL when empty */
  uint32_t type;    /* the table's kind */
  uint32_t status;
} qv_db_extern_row;

// The cache of one kind: the counts the plug-in reported and the rows read
// so far, each table kept in its order.
typedef struct qv_db_extern_obj_tbl {
  struct qv_db_extern_obj_tbl *next;
  uint32_t type;
  int32_t counts[4]; /* data, codechange, deprecated, synonym */
  qv_vector *tables[4];
} qv_db_extern_obj_tbl;

typedef struct qv_db_extern_state {
  qv_loadlib *library;
  qv_mutex *mutex; /* write and lazy mode only */
  qv_db *plugin;   /* NULL once the plug-in is closed (loaddata) */
  qv_db_extern_obj_tbl *caches;
  uint32_t flags; /* the handle's flags at the end of open */
  int nounload;
} qv_db_extern_state;

extern const qv_db_vector qv_db_extern_vector_tbl;

int qv_db_extern_open(qv_db *db, qv_err *err);
int qv_db_extern_close(qv_db *db);

qv_db_extern_obj_tbl *qv_db_extern_obj_tbl_find(qv_db_extern_obj_tbl *list, uint32_t type);
int32_t qv_db_extern_cache_size(uint32_t type, int32_t table);
void qv_db_extern_obj_to_cache(uint32_t type, int32_t table, void *row, const qv_database_rec *rec);
void qv_db_extern_cache_to_obj(uint32_t type, int32_t table, const void *row, qv_database_rec *rec);
void qv_db_extern_delvec(qv_vector *vector, int32_t table);
int qv_db_extern_obj_tbl_load_all(qv_db *plugin, qv_vector *vector, uint32_t type, int32_t table,
                                  int32_t count);
// A cached table with room for count rows; NULL when that is more than a
// cache may hold or the memory cannot be had.
qv_vector *qv_db_extern_table_create(uint32_t type, int32_t table, int32_t count);
void qv_db_extern_obj_tbl_load(qv_db_extern_state *state, uint32_t type, int whole);
void qv_db_extern_obj_tbl_free(qv_db_extern_obj_tbl *cache);
void qv_db_extern_close_dll(qv_db_extern_state *state);

// A record from the plug-in is outside bytes: every text field is ended
// within its field.
void qv_db_extern_terminate(uint32_t type, int32_t table, qv_database_rec *rec);

// Cache look-up: 0 and the row copied into rec, or -1. Insert places the
// row at its own key (replacing an equal one).
int qv_db_extern_cache_find(const qv_db_extern_obj_tbl *cache, int32_t table, const void *key,
                            int32_t search_kind, qv_database_rec *rec);
int qv_db_extern_cache_insert(qv_db_extern_obj_tbl *cache, int32_t table,
                              const qv_database_rec *rec);
// The order of a cached table: the sort compare of its rows.
qv_compare_fn qv_db_extern_sort_compare(uint32_t type, int32_t table);

int qv_db_extern_sort_compare_data_code(const void *a, const void *b);
int qv_db_extern_sort_compare_data_typecode(const void *a, const void *b);
int qv_db_extern_sort_compare_chgs(const void *a, const void *b);
int qv_db_extern_sort_compare_deps(const void *a, const void *b);
int qv_db_extern_sort_compare_syns(const void *a, const void *b);
int qv_db_extern_find_compare_data_code(const void *key, const void *row);
int qv_db_extern_find_compare_data_name(const void *key, const void *row);
int qv_db_extern_find_compare_data_typecode(const void *key, const void *row);
int qv_db_extern_find_compare_chgs(const void *key, const void *row);
int qv_db_extern_find_compare_deps(const void *key, const void *row);
int qv_db_extern_find_compare_syns(const void *key, const void *row);

}  // extern "C"

#endif
