// Routines the registry's files share and that stay inside the library.
#ifndef QV_FACTORY_DATABASE_INTERNAL_H
#define QV_FACTORY_DATABASE_INTERNAL_H

#include <cstddef>
#include <cstring>

#include "qv_database.h"
#include "qv_string.h"

extern "C" {

qv_db *qv_factory_database_load(const qv_database_desc *desc, qv_err *err);
void qv_factory_database_unload(qv_db *db);
const qv_db_vector *qv_factory_database_vector_find(const char *kind);
qv_db *qv_factory_database_find(int32_t id);
void qv_factory_database_load_defs(const char *text, uint32_t tables);
void qv_factory_database_lang_setup(void);
int qv_database_options_parse(qv_database_desc *desc, const char *text);
uint32_t qv_database_tables_parse(const char *text);

// The built-in drivers: kind name, routine-table getter, automatic-open
// routine (given the tables mask); ended by an empty row.
typedef struct qv_db_create_rtn {
  const char *kind;
  qv_db_vector_getter vector;
  void (*check)(uint32_t tables);
} qv_db_create_rtn;
extern const qv_db_create_rtn qv_factory_database_create_rtns[3];
void qv_db_builtin_check(uint32_t tables);
void qv_db_objedit_check(uint32_t tables);

// Gives the registry a driver for a kind name ahead of the built-in rows and
// the plug-in loader; a NULL vector takes it back. For the library's own
// tests, which drive the registry without a database of files.
void qv_factory_database_driver_register(const char *kind, const qv_db_vector *vector);

}  // extern "C"

namespace qv::database {

// One open database; the list runs from the newest.
struct node {
  node *next;
  qv_db *db;
};

node *newest();
void mark_initialised();

// qv_database_search for callers that discard the record on a miss: the
// record is not cleared again after the last database missed.
int search_unclear(int32_t id, const char *language, uint32_t type, int32_t table,
                   const void *key, int32_t search_kind, qv_database_rec *rec);

// A driver's record is outside bytes: ends every text field of the
// record's kind within its field.
void terminate_texts(qv_database_rec &rec, uint32_t type, int32_t table);

// The language list: its tokens in order (each at most 7 characters).
struct language_list {
  int count;
  const char *const *tokens;
};
language_list languages();

// The name rule: case, blanks, parentheses, hyphens and underscores ignored.
inline bool same_name(const char *a, const char *b) { return qv_strcmp_ci(a, b) == 0; }

// Copies at most N-1 bytes of a text that may lack its terminator and
// terminates the copy.
template <size_t N>
void copy_bounded(char (&dst)[N], const char *src) {
  const size_t n = src ? strnlen(src, N - 1) : 0;
  std::memmove(dst, src ? src : "", n);  // dst may be src
  dst[n] = 0;
}

// Copies the text fields that descriptions and handles share, each
// terminated within its field.
template <class To, class From>
void copy_texts(To &to, const From &from) {
  copy_bounded(to.kind, from.kind);
  copy_bounded(to.location, from.location);
  copy_bounded(to.language, from.language);
  copy_bounded(to.useropts, from.useropts);
  copy_bounded(to.authname, from.authname);
  copy_bounded(to.authver, from.authver);
}

}  // namespace qv::database

#endif
