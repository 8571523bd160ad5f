/* The test plug-in database: the twelve routines over small tables held in
   memory, written in C as a plug-in library would be. Options in the
   handle's useropts: "fail" refuses the open with an error of its own,
   "raw" answers records whose texts fill their fields without an end,
   "huge" and "negative" make the geogcs data count absurd, "wrongcode"
   answers every search by code (data, code changes, deprecations) and by
   {type, code} with the first row of the table, whatever was asked. Built without
   its entry point (QV_TEST_PLUGIN_NO_ENTRY) it is a library that is not a
   plug-in. */
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "qv_database.h"
#include "test_plugin_log.h"

/* Keeps the entry point visible to the loader of the library even when the rest is built with
   hidden visibility. */
#define EXPORT __attribute__((visibility("default")))
/* The capacity of every single table. Nothing grows, so an insert from outside must ask full
   first. */
#define ROWS 16

/* These run when the library is loaded and unloaded. They stand before the entry point condition,
   so the build that is not a plug-in is counted too. */
__attribute__((constructor)) static void loaded(void) { qv_test_plugin_log_data.loads++; }
__attribute__((destructor)) static void unloaded(void) { qv_test_plugin_log_data.unloads++; }

#ifndef QV_TEST_PLUGIN_NO_ENTRY

/* Relaxed order is enough: calls from several threads must not lose a count, but no other data is
   published through it. */
static void count_call(int slot) { __atomic_fetch_add(&qv_test_plugin_log_data.calls[slot], 1, __ATOMIC_RELAXED); }

/* The tables of one record type. Table numbers run from 1 to 4 and the arrays from 0, so table t
   is found at count[t - 1] and rows[t - 1]. */
typedef struct kind_tables {
  uint32_t type;
  int count[4];
  qv_database_rec rows[4][ROWS];
} kind_tables;

/* Indexes into kinds, with KINDS as their number; fill_tables gives each index its type. */
enum { GEOGCS, METADATA, AREAUNIT, LINUNIT, KINDS };
/* One set of tables for all handles. A successful open refills it, so rows added through any
   handle last only until the next open. */
static kind_tables kinds[KINDS];
/* LINUNIT has a place in kinds but is left out here, so it starts unserved and joins a handle's
   mask only when tp_addrec stores a record of it. */
#define SERVED (QV_TYPE_GEOGCS | QV_TYPE_METADATA | QV_TYPE_AREAUNIT)

/* The options of one handle, read once in tp_open and freed in tp_close. */
typedef struct plugin_state {
  int raw, huge, negative, wrong_code;
} plugin_state;

static int full(uint32_t kind, int table) { return kinds[kind].count[table - 1] >= ROWS; }

/* The caller has checked that the table has room. */
static qv_database_rec *add_row(uint32_t kind, int table) {
  /* Takes the next free row and raises the count in one step: the first data row goes to
     rows[0][0] and count[0] becomes 1. The row is cleared, so a caller sets only the fields it
     needs. */
  kind_tables *k = &kinds[kind];
  qv_database_rec *r = &k->rows[table - 1][k->count[table - 1]++];
  memset(r, 0, sizeof *r);
  return r;
}

/* The texts are copied without a length check, so they must fit the record's fields; the callers
   pass short literals. */
static void add_data(uint32_t kind, int32_t code, const char *name, const char *definition) {
  qv_database_rec *r = add_row(kind, QV_DB_TABLE_DATA);
  strcpy(r->name, name);
  strcpy(r->authority, "TEST");
  strcpy(r->definition, definition);
  r->status = 1;
  r->data.code = code;
}

static void add_metadata(int32_t code, uint32_t type, int32_t area) {
  qv_database_rec *r = add_row(METADATA, QV_DB_TABLE_DATA);
  r->data.metadata.code = code;
  r->data.metadata.type = type;
  r->data.metadata.area = area;
}

static void add_synonym(const char *synonym, const char *name, const char *authority) {
  qv_database_rec *r = add_row(GEOGCS, QV_DB_TABLE_SYNONYM);
  strcpy(r->data.synonym.synonym, synonym);
  strcpy(r->data.synonym.name, name);
  strcpy(r->data.synonym.authority, authority);
}

/* Starts from cleared tables, so repeated opens do not pile up rows and earlier additions are
   dropped. */
static void fill_tables(void) {
  memset(kinds, 0, sizeof kinds);
  kinds[GEOGCS].type = QV_TYPE_GEOGCS;
  kinds[METADATA].type = QV_TYPE_METADATA;
  kinds[AREAUNIT].type = QV_TYPE_AREAUNIT;
  kinds[LINUNIT].type = QV_TYPE_LINUNIT;
  /* Out of code order on purpose: the caches sort them. */
  add_data(GEOGCS, 4326, "GCS_WGS_1984", "GEOGCS[\"GCS_WGS_1984\"]");
  add_data(GEOGCS, 4230, "GCS_European_1950", "");
  add_data(GEOGCS, 4269, "GCS_North_American_1983", "GEOGCS[\"GCS_North_American_1983\"]");
  qv_database_rec *r;
  r = add_row(GEOGCS, QV_DB_TABLE_CODECHANGE);
  r->data.codechange.old_code = 104000, r->data.codechange.new_code = 4269;
  r = add_row(GEOGCS, QV_DB_TABLE_CODECHANGE);
  r->data.codechange.old_code = 37001, r->data.codechange.new_code = 4326;
  r = add_row(GEOGCS, QV_DB_TABLE_CODECHANGE);
  r->data.codechange.old_code = 4100, r->data.codechange.new_code = 4230;
  r = add_row(GEOGCS, QV_DB_TABLE_DEPRECATED);
  r->data.deprecated.code = 4230, r->data.deprecated.status = 2;
  add_synonym("WGS84", "GCS_WGS_1984", "EPSG");
  add_synonym("ED50", "GCS_European_1950", "");
  add_synonym("NAD83", "GCS_North_American_1983", "EPSG");
  /* Code 4326 is there under two types, with the PROJCS row first. A search by code alone would
     give area 2 for the geographic system, whose own row has area 1, so the type must be part of
     the key. */
  add_metadata(4326, QV_TYPE_PROJCS, 2);
  add_metadata(4326, QV_TYPE_GEOGCS, 1);
  add_metadata(4230, QV_TYPE_GEOGCS, 4);
  add_metadata(3857, QV_TYPE_PROJCS, 3);
  add_data(AREAUNIT, 109402, "Square_Meter", "");
}

/* Compares for equality, so a mask of several types finds nothing and gives NULL, as an unknown
   type does. */
static kind_tables *kind_of(uint32_t type) {
  for (int i = 0; i < KINDS; ++i)
    if (kinds[i].type == type) return &kinds[i];
  return NULL;
}

/* A plain substring test: the options may be joined in any order with any separator. */
static int has_option(const qv_db *db, const char *word) { return strstr(db->useropts, word) != NULL; }

static int tp_open(qv_db *db, qv_err *err) {
  count_call(QV_TP_OPEN);
  /* Refused before anything is allocated, so a failed open leaves no state to free and does not
     count as an open handle. */
  if (has_option(db, "fail")) {
    db->formatter(err, QV_SEV_ERROR, QV_CAT_DATABASE, 501, "test plugin", "%s", "refused");
    return -1;
  }
  plugin_state *s = calloc(1, sizeof *s);
  if (!s) return -1;
  s->raw = has_option(db, "raw");
  s->huge = has_option(db, "huge");
  s->negative = has_option(db, "negative");
  s->wrong_code = has_option(db, "wrongcode");
  db->state = s;
  /* Narrows the mask the caller asked for and never widens it: GEOGCS with LINUNIT becomes GEOGCS
     alone. */
  db->tables &= SERVED;
  fill_tables();
  __atomic_fetch_add(&qv_test_plugin_log_data.open_handles, 1, __ATOMIC_RELAXED);
  return 0;
}

/* Undoes one successful open, so that open_handles returns to zero when opens and closes are
   paired. */
static int tp_close(qv_db *db) {
  count_call(QV_TP_CLOSE);
  free(db->state);
  db->state = NULL;
  __atomic_fetch_sub(&qv_test_plugin_log_data.open_handles, 1, __ATOMIC_RELAXED);
  return 0;
}

static uint32_t tp_mask(qv_db *db) {
  count_call(QV_TP_MASK);
  return db->tables;
}

/* This routine, like delete, flush and updrec below, only counts the call and reports success; the
   tables stay as they are. */
static int tp_create(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  (void)db, (void)type, (void)table, (void)err;
  count_call(QV_TP_CREATE);
  return 0;
}

static int tp_delete(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  (void)db, (void)type, (void)table, (void)err;
  count_call(QV_TP_DELETE);
  return 0;
}

static int tp_flush(qv_db *db, uint32_t type, int32_t table, qv_err *err) {
  (void)db, (void)type, (void)table, (void)err;
  count_call(QV_TP_FLUSH);
  return 0;
}

static int tp_addrec(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec, qv_err *err) {
  (void)err;
  count_call(QV_TP_ADDREC);
  kind_tables *k = kind_of(type);
  if (!k || table < 1 || table > 4) return -1;
  /* The pointer difference turns the table set back into its index. This test must come before
     add_row, which does not check for room. */
  if (full((uint32_t)(k - kinds), table)) return -1;
  qv_database_rec *r = add_row((uint32_t)(k - kinds), table);
  memcpy(r, rec, sizeof *r);
  db->tables |= type;
  return 0;
}

static int tp_updrec(qv_db *db, uint32_t type, int32_t table, const qv_database_rec *rec, qv_err *err) {
  (void)db, (void)type, (void)table, (void)rec, (void)err;
  count_call(QV_TP_UPDREC);
  return 0;
}

static int tp_delrec(qv_db *db, uint32_t type, int32_t table, const void *key, qv_err *err) {
  (void)db, (void)type, (void)table, (void)key, (void)err;
  count_call(QV_TP_DELREC);
  db->tables = 0; /* must not reach the outer handle */
  return 0;
}

/* The absurd counts are only what is reported. The stored count stays at its real value, and
   tp_index still refuses an index beyond it. */
static int32_t tp_count(qv_db *db, uint32_t type, int32_t table) {
  count_call(QV_TP_COUNT);
  const plugin_state *s = db->state;
  const kind_tables *k = kind_of(type);
  if (!k || table < 1 || table > 4) return 0;
  if (type == QV_TYPE_GEOGCS && table == QV_DB_TABLE_DATA) {
    if (s->huge) return 0x7FFFFFFF;
    if (s->negative) return -5;
  }
  return k->count[table - 1];
}

/* The name is overwritten in the caller's copy after the copying, so the stored row keeps its
   terminated text and later searches by name still work. */
static int answer(const plugin_state *s, const qv_database_rec *row, qv_database_rec *rec) {
  memcpy(rec, row, sizeof *rec);
  if (s->raw) memset(rec->name, 'N', sizeof rec->name);
  return 0;
}

/* The index counts from 0 in the order of insertion, so index 0 of the geogcs data is 4326
   although 4230 is the lowest code. */
static int tp_index(qv_db *db, uint32_t type, int32_t table, int32_t index, qv_database_rec *rec) {
  count_call(QV_TP_INDEX);
  const kind_tables *k = kind_of(type);
  if (!k || table < 1 || table > 4 || index < 0 || index >= k->count[table - 1]) return -1;
  return answer(db->state, &k->rows[table - 1][index], rec);
}

static int authority_is(const char *row, const char *key) {
  return strcmp(key, "*") == 0 || strcasecmp(row, key) == 0;
}

static int matches(const qv_database_rec *row, int32_t table, const void *key, int32_t kind) {
  const int32_t code = *(const int32_t *)key;
  const qv_db_synonym_key *syn = key;
  const qv_db_type_code_key *tc = key;
  /* Table and search kind are folded into one number, the tens being the table: table 4 with kind
     5 is 45, a synonym record sought by its proper name. The pair also decides what the key points
     to. An unknown pair matches nothing. */
  switch (table * 10 + kind) {
    case 11: return row->data.code == code;
    case 12: return strcasecmp(row->name, key) == 0;
    case 13: return row->data.metadata.type == tc->type && row->data.code == tc->code;
    case 21: case 26: return row->data.codechange.old_code == code;
    case 27: return row->data.codechange.new_code == code;
    case 31: return row->data.deprecated.code == code;
    case 44: return strcasecmp(row->data.synonym.synonym, syn->name) == 0 &&
                    authority_is(row->data.synonym.authority, syn->authority);
    case 45: return strcasecmp(row->data.synonym.name, syn->name) == 0 &&
                    authority_is(row->data.synonym.authority, syn->authority);
    default: return 0;
  }
}

static int tp_search(qv_db *db, uint32_t type, int32_t table, const void *key, int32_t search_kind,
                     qv_database_rec *rec) {
  count_call(QV_TP_SEARCH);
  const kind_tables *k = kind_of(type);
  if (!k || table < 1 || table > 4) return -1;
  const plugin_state *s = db->state;
  /* Synonyms, as table 4, and searches by name stay honest. With the option set, a search for 4269
     in the geogcs data is answered with 4326, and a caller has to notice that itself. An empty
     table falls through to the ordinary search. */
  if (s->wrong_code && table < 4 && search_kind != QV_DB_SEARCH_NAME && k->count[table - 1] > 0)
    return answer(s, &k->rows[table - 1][0], rec);
  /* The first match in insertion order wins; without one the record is left untouched. */
  for (int i = 0; i < k->count[table - 1]; ++i)
    if (matches(&k->rows[table - 1][i], table, key, search_kind))
      return answer(db->state, &k->rows[table - 1][i], rec);
  return -1;
}

/* The initialiser goes by position, so the order must follow the members of qv_db_vector. */
static const qv_db_vector vector = {tp_open,   tp_close,  tp_mask,   tp_create, tp_delete, tp_flush,
                                    tp_addrec, tp_updrec, tp_delrec, tp_count,  tp_index,  tp_search};

/* The test program can set null_vector to see how a library is treated whose entry point exists
   but gives no table. */
EXPORT const qv_db_vector *qv_database_vector(void) {
  return qv_test_plugin_log_data.null_vector ? NULL : &vector;
}

#else

/* Gives this build some exported symbol while the name qv_database_vector stays absent from the
   library. */
EXPORT int qv_test_plugin_not_a_database(void) { return 0; }

#endif
